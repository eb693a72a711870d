// Feeds arbitrary bytes to the command list reader as the body of an event
// action or an effects block, then copies the list, puts every command's
// arguments back to the file's and builds effect messages from them: no crash,
// hang or sanitizer report, whatever the words, numbers and nesting.
#include "FuzzFolder.h"
#include "core/Parser.h"
#include "events/EffectMessages.h"
#include "world/CommandList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("command_list");
    CCommandList list;
    {
        CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
        list.Read(parser);
    }
    CCommandList copy = list;
    for (int i = 0; i < copy.GetCommandCount(); ++i) {
        CCommand& c = copy.GetCommand(i);
        c.ResetArguments();
        const CObjectId country(kIdTypeCountry, 1);
        CEffectEvent relation(261, country, {c.GetValue(), 0, c.GetWhich(), c.GetWhere()});
        CEffectEvent pop(332, country,
                         {c.GetWhichToken(), c.GetValueToken(), static_cast<float>(c.GetWhich()),
                          c.GetValue(), c.GetWhen(), c.GetWhere()});
        CEffectEvent flag(227, country, {std::string_view(c.GetText())});
        CEffectEvent level(298, country, {c.GetValue()});
        if (flag.GetText(20, 64).size() > 63 || relation.GetPayloadSize() != 36 ||
            pop.GetPayloadSize() != 44 || level.GetPayloadSize() != 24)
            __builtin_trap();
    }
    return 0;
}

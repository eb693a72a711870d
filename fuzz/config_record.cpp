// The options record over arbitrary bytes, read as config.zu at start-up and
// as a save's option file; and the scenario option block reader over
// arbitrary text. The first input byte chooses the reader. Whatever the
// bytes, config.zu is afterwards a whole record with every option in range
// and both texts ending inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "core/ConfigFile.h"
#include "core/MessageKinds.h"
#include "core/Parser.h"

namespace {

void CheckRecord(const CConfigFile& config) {
    const ConfigRecord& r = config.Record();
    if (r.header1 != 256 || r.header2 != 692 || r.header3 != 154) std::abort();
    if (r.gameSpeed < 0 || r.gameSpeed > 7 || r.difficulty < 0 || r.difficulty > 4) std::abort();
    if (r.effectsVolume < 0 || r.effectsVolume > 100 || r.autosave < 0 || r.autosave > 4) std::abort();
    if (std::memchr(r.playerName, 0, sizeof r.playerName) == nullptr) std::abort();
    if (std::memchr(r.serverAddress, 0, sizeof r.serverAddress) == nullptr) std::abort();
    for (uint8_t b : r.autoTradeGoods)
        if (b > 1) std::abort();
    for (const MessageKindInfo& k : MessageKindTable)
        if (k.show > 1 || k.box > 1 || k.pause > 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("config_record");
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CConfigFile config;
    switch (data[0] % 3) {
    case 0:
        folder.write("config.zu", bytes);
        config.Load();
        CheckRecord(config);
        break;
    case 1:
        folder.write("config.zu", std::string_view());
        config.Load();
        folder.write("saves\\one.zug.cfg", bytes);
        config.LoadFrom("saves\\one.zug.cfg");
        CheckRecord(config);
        break;
    default: {
        CParser parser("option", bytes.data(), bytes.size());
        CScenarioOption option;
        option.Read(parser);
        if (option.tag.size() > CScenarioOption::kMaxText || option.name.size() > CScenarioOption::kMaxText ||
            option.status > 1)
            std::abort();
        config.AddOption(option);
        if (option.status == 1 && !config.IsOptionSet(option.tag)) std::abort();
        break;
    }
    }
    ResetMessageKindTable();
    return 0;
}

// Feeds arbitrary bytes to the reader of the report book's "eyr" block, as a
// save a peer sent would bring it: the bytes are the block's text after its
// opening brace. The book is made anew for every input, its pages built by
// the reader, and the block is written back afterwards. Every path must end
// without a crash, a hang, a leak or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "report/EyrWindow.h"
#include "session/SaveLayout.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Country.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("eyr");
    static const bool ready = [] {
        // Three nations whose lines the technology graphs hold.
        for (int index : {3, 5, 7}) {
            CCountry::Create(index);
            ScenarioHeader().nations[index] = new CSelectableNation(index);
        }
        InstallReport();
        return true;
    }();
    (void)ready;
    std::string text = "eyr = {";
    text.append(reinterpret_cast<const char*>(data), size);
    CreateEyrWindow();
    CParser parser("fuzz", text.data(), text.size());
    if (parser.ReadStatement() == 1) ReadEyrBlock(parser);
    CFieldDescriptor* block = BuildEyrBlock();
    block->Hold();
    CFieldDescriptor::Release(block);
    DeleteEyrWindow();
    return 0;
}

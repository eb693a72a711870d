// Feeds arbitrary bytes to the script tokenizer and statement reader: every
// path must end without a crash, a hang or a sanitizer report.
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "platform/Files.h"
#include "platform/System.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Options whose name has an odd length count as set, so that both branches of
// the conditional sections are explored.
bool OddOption(const char* name) {
    std::size_t n = 0;
    while (name[n])
        ++n;
    return (n & 1) != 0;
}

// A reader of any block: statements, nested blocks, and lists under "list".
int ReadAny(CParser& p, int depth) {
    const auto statement = [&]() -> int {
        if (!p.RhsIsBlock())
            return 0;
        if (p.Lhs().kind == KW_list) {
            CList<int> numbers;
            p.ReadIntList(numbers);
        } else if (p.Lhs().kind == KW_tag) {
            CList<int> tags;
            p.ReadTagList(tags);
        } else if (p.Lhs().kind == KW_id) {
            CList<CObjectId> ids;
            p.ReadIdList(7, ids);
        } else if (p.Lhs().kind == KW_archivedgameevents) {
            CList<CDatedId> dated;
            p.ReadDatedIntList(7, dated);
        } else if (depth > 50) {
            p.SkipBlock();
        } else if (ReadAny(p, depth + 1) == -1) {
            return -1;
        }
        return 0;
    };
    // Blocks at odd depths stop at a statement without "=", so that both
    // ways of the block reader are explored.
    return p.ReadBlock(statement, depth & 1 ? CParser::kFailAtMissingEquals
                                            : CParser::kPassOverMissingEquals);
}

int ReadTop(CParser& p) { return p.RhsIsBlock() ? ReadAny(p, 0) : 0; }

int ReadHistory(CParser& p) {
    CList<CObjectId> ids;
    return p.RhsIsBlock() ? p.ReadIdList(7, ids) : 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Includes resolve under a folder that does not exist: they are refused
    // or fail to open, and the fuzzer never reads files of its own machine.
    platform::setGameFolder("/nonexistent-halbrent-fuzz-folder");
    // Parse errors go on, as the user's Ignore would have them, and quietly.
    platform::setMessageBoxHandler(
        [](const platform::MessageBoxRequest&) { return platform::BoxAnswer::Ignore; });
    SetScriptOptionLookup(OddOption);
    IndexKeywords();
    for (int kw : {KW_country, KW_province, KW_globaldata, KW_header, KW_eyr, KW_interface, KW_combat})
        CParser::SetTopLevelReader(kw, ReadTop);
    CParser::SetTopLevelReader(KW_history, ReadHistory);
    CParser::SetTopLevelReader(KW_sleepevent, ReadHistory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);

    // The token stream alone.
    {
        CTokenizer tok("fuzz", bytes, size);
        std::size_t count = 0;
        while (tok.NextToken() == 1)
            if (++count > size + 1)
                __builtin_trap(); // every token takes at least one byte
        tok.PeekToken();
    }

    // The whole top level, as a scenario or a save is read.
    {
        CParser parser("fuzz", bytes, size);
        parser.ReadAll();
        parser.StoppedOnError();
    }

    // Statements and lists straight from the start, as a data file is read.
    {
        CParser parser("fuzz", bytes, size);
        ReadAny(parser, 0);
        CList<int> numbers;
        parser.ReadIntList(numbers);
    }
    return 0;
}

// The block reader the block-form trigger leaves share.
#pragma once

#include "core/Parser.h"

#include <string>

class CFlagTable;

// The country index of a tag's text; 0 for a text that is no tag.
int CountryIndexOfTag(const CToken& token);

// The flag conditions: a flag not in the table is added with 0, then its
// value is compared (at least the value).
bool FlagAtLeast(CFlagTable& table, const std::string& name, int value);

// Reads "key = value" statements up to and including the closing brace,
// handing each (key, value) to onKey. A statement whose value is a block is
// passed over whole, and so is a statement without "=". 0, or -1 when the
// input ends inside the block (reported).
template <class F> int ReadTriggerArguments(CParser& parser, F&& onKey) {
    for (;;) {
        const int got = parser.ReadStatement();
        if (got == -1) {
            parser.Error("Trigger block ends with the file");
            return -1;
        }
        if (got == 1) {
            if (parser.RhsIsBlock()) {
                if (parser.SkipBlock() != 0) {
                    parser.Error("Trigger block ends with the file");
                    return -1;
                }
                continue;
            }
            onKey(parser.Lhs(), parser.Rhs());
            continue;
        }
        if (parser.PeekToken().kind == TOKEN_CLOSE_BRACE) {
            parser.NextToken();
            return 0;
        }
    }
}

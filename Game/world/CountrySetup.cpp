/*
 * Reads one country's setup record from a parser block. Read first sets defaults, then handles
 * each statement by its left-hand keyword: plain values are stored directly, nested blocks go to
 * their own readers. Their result codes decide whether reading goes on.
 */
#include "world/CountrySetup.h"

#include "core/CriticalError.h"
#include "core/Parser.h"
#include "world/CountryTag.h"
#include "world/Culture.h"

namespace {

constexpr size_t kMaxAiFile = 255;

bool IsYes(const CParser& parser) {
    return parser.Rhs().kind == KW_yes;
}

} // namespace

int CCountrySetup::Read(CParser& parser) {
    // Statements may be absent, so these values stand for them. Capital, country, dates, lists and
    // cultures are not reset here and keep what they held before the call.
    aiFile = "default.ai";
    religion = 1;
    revolution = false;
    revolt = true;
    civilised = true;
    vassal = true;
    slaves = false;
    dayCount = 1080;
    literacy = -1.0f;

    return parser.ReadBlock([&]() -> int {
        const CToken& value = parser.Rhs();
        const bool block = parser.RhsIsBlock();
        int result = 0;
        switch (parser.Lhs().kind) {
        case KW_ai:
            aiFile.assign(value.Text());
            // Longer names are cut to 255 characters, not refused.
            if (aiFile.size() > kMaxAiFile) aiFile.resize(kMaxAiFile);
            break;
        case KW_religion:
            religion = ReligionFromKeyword(value.kind);
            if (religion == kReligionNone) CriticalError("Unknown religion '%s'", value.Text());
            break;
        case KW_revolution:
            revolution = IsYes(parser);
            break;
        case KW_revolt:
            revolt = IsYes(parser);
            break;
        case KW_primitive:
            // Turned round from the keyword: primitive = no makes the country civilised, and any
            // other value does not.
            civilised = value.kind == KW_no;
            break;
        case KW_vassal:
            vassal = IsYes(parser);
            break;
        case KW_slaves:
            slaves = IsYes(parser);
            break;
        case KW_day:
            dayCount = value.GetInt();
            break;
        case KW_literacy:
            literacy = value.GetFloat();
            break;
        case KW_capital:
            capital = value.GetInt();
            break;
        // On the left side this keyword introduces the country's tag; as a value it is the plain
        // negative tested above.
        case KW_no:
            country = GetCountryIdByTag(value.Text());
            break;
        case KW_date:
            // A plain value where a block is expected is ignored and leaves the result at 0; the
            // same holds for the block statements below.
            if (block) result = startDate.Read(&parser);
            break;
        case KW_expirydate:
            if (block) result = expiryDate.Read(&parser);
            break;
        case KW_minimum:
            if (block) result = parser.ReadIntList(minimum);
            break;
        case KW_extra:
            if (block) result = parser.ReadIntList(extra);
            break;
        case KW_culture:
            if (block) result = cultures.Read(parser);
            break;
        default:
            result = parser.Reject("Unknown statement.", 0);
            break;
        }
        // A nested block that stopped on an error is passed over to its own
        // closing brace, so that the record goes on after it.
        if (result == -2) result = parser.SkipBlock();
        if (result == -1) return -1; // the file ended inside a nested block
        return 0;
    });
}

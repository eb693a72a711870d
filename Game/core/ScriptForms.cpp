// The script forms of the base library's values: dates and object ids.
#include "core/Date.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/ObjectId.h"
#include "core/Parser.h"

// A field the block leaves out keeps the value the date had before, and a repeated field takes the
// last one given.
int CDate::Read(CParser* parser) {
    return parser->ReadBlock([&]() -> int {
        const CToken& value = parser->Rhs();
        switch (parser->Lhs().kind) {
        case KW_year:
            if (value.kind == TOKEN_NUMBER) year = static_cast<int16_t>(value.GetInt());
            break;
        case KW_month: {
            // Months count from 0: january gives 0, december 11. This relies on the twelve month
            // keywords being consecutive. Other tokens go through GetInt and are clamped, so 14
            // becomes 11.
            int m = value.kind >= KW_january && value.kind <= KW_december ? value.kind - KW_january
                                                                          : value.GetInt();
            month = static_cast<int8_t>(m < 0 ? 0 : m > 11 ? 11 : m);
            break;
        }
        case KW_day: {
            // A value that is no number keeps the current day; either way the result is clamped to
            // 0..29, so 31 becomes 29.
            int d = value.kind == TOKEN_NUMBER ? value.GetInt() : day;
            day = static_cast<int8_t>(d < 0 ? 0 : d > 29 ? 29 : d);
            break;
        }
        default:
            parser->Error("Date : Unexpected field");
            // Ends the block with its rest unread; ReadValueBlock answers this by skipping to the
            // closing brace.
            return -2;
        }
        return 0;
    });
}

CFieldDescriptor* CDate::BuildDescriptor() const {
    auto* block = new CBlockField;
    block->AddPair(KW_year, new CIntField(year));
    // A month outside 0..11 is written as january, so the sum stays within the month keywords.
    const int m = month >= 0 && month <= 11 ? month : 0;
    block->AddPair(KW_month, new CKeywordField(KW_january + m));
    block->AddPair(KW_day, new CIntField(day));
    return block;
}

int CObjectId::Read(CParser* parser) {
    return parser->ReadBlock([&]() -> int {
        switch (parser->Lhs().kind) {
        case KW_type: {
            const int t = parser->Rhs().GetInt();
            // Types 1 to 32759 pass without a report.
            if (t < 1 || t >= 32760) parser->Error("ID type out of range >32760");
            type = static_cast<int16_t>(t);
            break;
        }
        case KW_id:
            id = parser->Rhs().GetInt();
            break;
        default:
            parser->Error("unexpected field in ID");
            return -2;
        }
        return 0;
    });
}

CFieldDescriptor* CObjectId::BuildDescriptor() const { return new CObjectIdField(*this); }

/*
 * Answers what a pop type is called, how it is coloured and which rule values it has, with the
 * type number 0 to 9 as the index into its tables. Names and colours are fixed in the code, while
 * conversion costs, literacy and reform weights sit in one set of tables reached through Tables().
 * LoadPopTypes fills that set from two rule files and ResetPopTypes puts the defaults back. A type
 * out of range gets a neutral answer instead of a read outside the tables.
 */
#include "world/PopTypes.h"

#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "gfx/GfxAccess.h"
#include "world/Price.h"
#include "world/RuleFiles.h"

// The literacy weights are read for every pop every day: a plain table,
// ready before any code runs, saves the guarded table below.
static_assert(kPopTypeCount == 10);
float poptypes::detail::g_Literacy[kPopTypeCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                     1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

namespace {

constexpr int kKeywordNone = KW_none;
constexpr int kKeywordFirstPopType = KW_aristocrats; // aristocrats .. slaves are 1013..1022

struct PopTypeEntry {
    const char* word;
    const char* key;
    PopTypeRgb colour;
};

// The row order must follow the PopType values and the keyword order, because one number serves as
// type, row and offset from the first keyword.
const PopTypeEntry kPopTypes[kPopTypeCount] = {
    {"aristocrats", "WF_ARISTOCRATS", {0, 0, 128}},
    {"officers", "WF_OFFICERS", {0, 0, 0}},
    {"clergymen", "WF_CLERGYMEN", {0, 0, 255}},
    {"capitalists", "WF_CAPITALISTS", {255, 255, 0}},
    {"clerks", "WF_CLERKS", {255, 255, 255}},
    {"craftsmen", "WF_CRAFTSMEN", {255, 0, 0}},
    {"soldiers", "WF_SOLDIERS", {192, 192, 192}},
    {"farmers", "WF_FARMERS", {0, 240, 0}},
    {"labourers", "WF_LABOURERS", {128, 0, 0}},
    {"slaves", "WF_SLAVES", {190, 160, 100}},
};

bool Valid(int type) {
    return type >= 0 && type < kPopTypeCount;
}

struct PopTypeTables {
    CPrice conversion[kPopTypeCount];
    // A reference, so loading and resetting write straight into the table that PopTypeLiteracy
    // reads inline.
    float (&literacy)[kPopTypeCount] = poptypes::detail::g_Literacy;
    float reform[kPopTypeCount];
    PopTypeTables() { Reset(); }
    void Reset() {
        for (int t = 0; t < kPopTypeCount; ++t) {
            conversion[t].Clear();
            literacy[t] = 1.0f;
            reform[t] = 0.0f;
        }
    }
};

PopTypeTables& Tables() {
    static PopTypeTables tables;
    return tables;
}

} // namespace

int PopTypeKeyword(int type) {
    return Valid(type) ? kKeywordFirstPopType + type : kKeywordNone;
}

// Keyword 1020 gives 1020 - 1013 = 7, farmers; a keyword below 1013 gives a negative number and
// fails the same range check as one above 1022.
int PopTypeFromKeyword(int keyword) {
    const int type = keyword - kKeywordFirstPopType;
    return Valid(type) ? type : kPopTypeNone;
}

const char* PopTypeWord(int type) {
    return Valid(type) ? kPopTypes[type].word : "none";
}
const char* PopTypeNameKey(int type) {
    return Valid(type) ? kPopTypes[type].key : nullptr;
}
const char* PopTypeName(int type) {
    return Valid(type) ? CTextDb::GetText(kPopTypes[type].key) : nullptr;
}

PopTypeRgb PopTypeColourRgb(int type) {
    return Valid(type) ? kPopTypes[type].colour : PopTypeRgb{0, 0, 0};
}

const CPrice& PopConversionCost(int type) {
    static const CPrice empty;
    return Valid(type) ? Tables().conversion[type] : empty;
}
float PopTypeReformWeight(int type) {
    return Valid(type) ? Tables().reform[type] : 0.0f;
}

void ResetPopTypes() {
    Tables().Reset();
}

uint16_t PopTypeColour(int type) {
    if (!Valid(type)) return 0;
    const PopTypeRgb c = kPopTypes[type].colour;
    return CGfxAccess::PackColor(c.r, c.g, c.b);
}

// Only the literacy weights go back to their default here; costs and reform weights keep earlier
// values unless the files overwrite them.
void LoadPopTypes() {
    PopTypeTables& t = Tables();
    for (float& l : t.literacy)
        l = 1.0f;
    ReadRuleFile("db\\economy\\conversion-costs.txt", [&t](CParser& p) {
        const int type = PopTypeFromKeyword(p.Lhs().kind);
        if (!Valid(type) || !p.RhsIsBlock()) return false;
        t.conversion[type].Read(p);
        return true;
    });
    ReadRuleFile("db\\economy\\pops.txt", [&t](CParser& p) {
        const int type = PopTypeFromKeyword(p.Lhs().kind);
        if (!Valid(type) || !p.RhsIsBlock()) return false;
        // Other keys with a plain value are ignored, and blocks are skipped whole so that a nested
        // literacy or reform is not taken for the pop type's own. A failed skip returns -1.
        p.ReadBlock([&]() -> int {
            if (p.Lhs().kind == KW_literacy && !p.RhsIsBlock())
                t.literacy[type] = p.Rhs().GetFloat();
            else if (p.Lhs().kind == KW_reform && !p.RhsIsBlock())
                t.reform[type] = p.Rhs().GetFloat();
            else if (p.RhsIsBlock() && p.SkipBlock() < 0)
                return -1;
            return 0;
        });
        return true;
    });
}

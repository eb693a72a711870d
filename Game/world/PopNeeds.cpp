/*
 * Loads the need records and the reform effect table, then turns a country's reform levels into
 * numbers for a pop type. A reform term goes through three steps: TermLevel picks the country's
 * level, ReformEffectRow maps it to a table row, and ReformRowEffect scales that row's value by
 * plurality. The version counter is shared state beside the table: loading and resetting move it
 * on, so that values worked out earlier can be told from current ones.
 */
#include "world/PopNeeds.h"

#include <string>
#include <vector>

#include "core/ExcelFile.h"
#include "core/Parser.h"
#include "world/Country.h"
#include "world/RuleFiles.h"

CPrice LifeNeeds[kPopTypeCount];
CPrice EverydayNeeds[kPopTypeCount];
CPrice LuxuryNeeds[kPopTypeCount];
float ReformEffectsTable[kReformLevelCount][kPopTypeCount];

namespace {

unsigned g_ReformEffectsVersion = 1;

// The block's keyword picks the record and the block's body is read straight into it. An unknown
// keyword or an entry that is not a block is answered with false and changes no record.
void LoadNeedFile(const char* path, CPrice (&needs)[kPopTypeCount]) {
    ReadRuleFile(path, [&needs](CParser& p) {
        const int type = PopTypeFromKeyword(p.Lhs().kind);
        if (type >= kPopTypeCount || !p.RhsIsBlock()) return false;
        needs[type].Read(p);
        return true;
    });
}

// Heading line, then one row per data-file row: a label and ten numbers.
// Each row is read to its own line end, so a row that lacks its last ";" or
// has fewer numbers never moves the rows after it.
void LoadReformEffects() {
    // The version moves on before the file is opened, so it changes even when no row can be read.
    ReformEffectsChanged();
    CExcelFile table("db\\reform_effects.csv");
    std::vector<std::string> row;
    // This first read takes the heading line and drops it; without one the table stays as it was.
    if (!ReadTableRow(table, row)) return;
    // A file with fewer rows leaves the remaining table rows at their former values. Field 0 is
    // the label, so pop type t comes from field 1 + t; a field of 25 is stored as 0.25.
    for (int r = 0; r < kReformLevelCount && ReadTableRow(table, row); ++r)
        for (int t = 0; t < kPopTypeCount; ++t)
            ReformEffectsTable[r][t] = FieldFloat(row, 1 + t) * 0.01f;
}

float Scaled(const CCountry& country, float value) {
    return value * country.plurality * 2.0f;
}

// A level outside 1 to 4 after the shift falls to 0 and is not clamped to the nearest end: level 3
// with shift 1 gives 2, level 2 with shift 2 gives 0, and level 4 with shift -1 gives 0 as well.
int WelfareLevel(int level, int shift) {
    const int d = level - shift;
    return d >= 1 && d <= 4 ? d : 0;
}

} // namespace

void ResetPopNeeds() {
    for (int t = 0; t < kPopTypeCount; ++t) {
        LifeNeeds[t].Clear();
        EverydayNeeds[t].Clear();
        LuxuryNeeds[t].Clear();
    }
    for (auto& row : ReformEffectsTable)
        for (float& v : row)
            v = 0.0f;
    ReformEffectsChanged();
}

unsigned ReformEffectsVersion() {
    return g_ReformEffectsVersion;
}

void ReformEffectsChanged() {
    // 0 stays free: it marks terms that were never worked out.
    if (++g_ReformEffectsVersion == 0) g_ReformEffectsVersion = 1;
}

void LoadPopNeeds() {
    LoadNeedFile("db\\economy\\life-need.txt", LifeNeeds);
    LoadNeedFile("db\\economy\\everyday-need.txt", EverydayNeeds);
    LoadNeedFile("db\\economy\\luxury-need.txt", LuxuryNeeds);
    LoadReformEffects();
}

// The bare table value, without the plurality scaling that ReformRowEffect applies.
float ReformEffect(int reform, int level, int popType) {
    const int row = ReformFileRow(reform, level);
    if (row < 0 || popType < 0 || popType >= kPopTypeCount) return 0.0f;
    return ReformEffectsTable[row][popType];
}

namespace {

// The level each of the eleven reform terms takes, in term order.
int TermLevel(const CCountry& c, int term, int shift) {
    // The case numbers must keep the order of kTermReform, since ReformEffectRow uses one term
    // number for both. Cases 0 to 4 ignore the shift.
    switch (term) {
    case 0:
        return c.votingRights;
    case 1:
        return c.pressRights;
    case 2:
        return c.politicalParties;
    case 3:
        return c.tradeUnions;
    case 4:
        return c.publicMeetings ? 1 : 0;
    case 5:
        return WelfareLevel(c.maximumWorkhours, shift);
    case 6:
        return WelfareLevel(c.welfare[WELFARE_MINIMUM_WAGES], shift);
    case 7:
        return WelfareLevel(c.welfare[WELFARE_SAFETY_REGULATIONS], shift);
    case 8:
        return WelfareLevel(c.welfare[WELFARE_HEALTH_CARE], shift);
    case 9:
        return WelfareLevel(c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES], shift);
    case 10:
        return WelfareLevel(c.welfare[WELFARE_PENSION_FUNDS], shift);
    default:
        return -1;
    }
}

constexpr int kTermReform[kReformTermCount] = {
    kReformVotingRights,          kReformPressRights,       kReformPoliticalParties,
    kReformTradeUnions,           kReformPublicMeetings,    kReformMaximumWorkhours,
    kReformMinimumWages,          kReformSafetyRegulations, kReformHealthCare,
    kReformUnemploymentSubsidies, kReformPensionFunds};

float TermEffect(const CCountry& c, int term, int popType, int shift) {
    return ReformRowEffect(c, ReformEffectRow(c, term, shift), popType);
}

} // namespace

int ReformEffectRow(const CCountry& c, int term, int shift) {
    // Checked before kTermReform is indexed with the term.
    if (term < 0 || term >= kReformTermCount) return -1;
    return ReformFileRow(kTermReform[term], TermLevel(c, term, shift));
}

float ReformRowEffect(const CCountry& c, int row, int popType) {
    // Callers may pass in a row they stored, -1 included, so both ends are checked here.
    if (row < 0 || row >= kReformLevelCount || popType < 0 || popType >= kPopTypeCount) return 0.0f;
    return Scaled(c, ReformEffectsTable[row][popType]);
}

// The political terms pass shift 0 only to fill the parameter.
float ReformEffectVotingRights(const CCountry& c, int popType) {
    return TermEffect(c, 0, popType, 0);
}
float ReformEffectPressRights(const CCountry& c, int popType) {
    return TermEffect(c, 1, popType, 0);
}
float ReformEffectPoliticalParties(const CCountry& c, int popType) {
    return TermEffect(c, 2, popType, 0);
}
float ReformEffectTradeUnions(const CCountry& c, int popType) {
    return TermEffect(c, 3, popType, 0);
}
float ReformEffectPublicMeetings(const CCountry& c, int popType) {
    return TermEffect(c, 4, popType, 0);
}
// From here on the shift counts: maximumWorkhours 3 with shift 1 takes the row of level 2.
float ReformEffectMaxWorkhours(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 5, popType, shift);
}
float ReformEffectMinimumWages(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 6, popType, shift);
}
float ReformEffectSafetyRegulations(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 7, popType, shift);
}
float ReformEffectHealthCare(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 8, popType, shift);
}
float ReformEffectUnemploymentSubsidies(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 9, popType, shift);
}
float ReformEffectPensionFunds(const CCountry& c, int popType, int shift) {
    return TermEffect(c, 10, popType, shift);
}

// The rows depend on the country's levels and the shift but not on pop type or plurality, so one
// set serves every pop type through ReformRowEffect until a level or the shift changes.
void ReformEffectRows(const CCountry& c, int shift, int (&rows)[kReformTermCount]) {
    for (int term = 0; term < kReformTermCount; ++term)
        rows[term] = ReformEffectRow(c, term, shift);
}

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
    CExcelFile table("db\\reform_effects.csv");
    std::vector<std::string> row;
    if (!ReadTableRow(table, row)) return;
    for (int r = 0; r < kReformLevelCount && ReadTableRow(table, row); ++r)
        for (int t = 0; t < kPopTypeCount; ++t)
            ReformEffectsTable[r][t] = FieldFloat(row, 1 + t) * 0.01f;
}

float Scaled(const CCountry& country, float value) {
    return value * country.plurality * 2.0f;
}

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
}

void LoadPopNeeds() {
    LoadNeedFile("db\\economy\\life-need.txt", LifeNeeds);
    LoadNeedFile("db\\economy\\everyday-need.txt", EverydayNeeds);
    LoadNeedFile("db\\economy\\luxury-need.txt", LuxuryNeeds);
    LoadReformEffects();
}

float ReformEffect(int reform, int level, int popType) {
    const int row = ReformFileRow(reform, level);
    if (row < 0 || popType < 0 || popType >= kPopTypeCount) return 0.0f;
    return ReformEffectsTable[row][popType];
}

float ReformEffectVotingRights(const CCountry& c, int popType) {
    return Scaled(c, ReformEffect(kReformVotingRights, c.votingRights, popType));
}
float ReformEffectPressRights(const CCountry& c, int popType) {
    return Scaled(c, ReformEffect(kReformPressRights, c.pressRights, popType));
}
float ReformEffectPoliticalParties(const CCountry& c, int popType) {
    return Scaled(c, ReformEffect(kReformPoliticalParties, c.politicalParties, popType));
}
float ReformEffectTradeUnions(const CCountry& c, int popType) {
    return Scaled(c, ReformEffect(kReformTradeUnions, c.tradeUnions, popType));
}
float ReformEffectPublicMeetings(const CCountry& c, int popType) {
    return Scaled(c, ReformEffect(kReformPublicMeetings, c.publicMeetings ? 1 : 0, popType));
}
float ReformEffectMaxWorkhours(const CCountry& c, int popType, int shift) {
    return Scaled(
        c, ReformEffect(kReformMaximumWorkhours, WelfareLevel(c.maximumWorkhours, shift), popType));
}
float ReformEffectMinimumWages(const CCountry& c, int popType, int shift) {
    return Scaled(c, ReformEffect(kReformMinimumWages,
                                  WelfareLevel(c.welfare[WELFARE_MINIMUM_WAGES], shift), popType));
}
float ReformEffectSafetyRegulations(const CCountry& c, int popType, int shift) {
    return Scaled(c, ReformEffect(kReformSafetyRegulations,
                                  WelfareLevel(c.welfare[WELFARE_SAFETY_REGULATIONS], shift),
                                  popType));
}
float ReformEffectHealthCare(const CCountry& c, int popType, int shift) {
    return Scaled(c, ReformEffect(kReformHealthCare,
                                  WelfareLevel(c.welfare[WELFARE_HEALTH_CARE], shift), popType));
}
float ReformEffectUnemploymentSubsidies(const CCountry& c, int popType, int shift) {
    return Scaled(c, ReformEffect(kReformUnemploymentSubsidies,
                                  WelfareLevel(c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES], shift),
                                  popType));
}
float ReformEffectPensionFunds(const CCountry& c, int popType, int shift) {
    return Scaled(c, ReformEffect(kReformPensionFunds,
                                  WelfareLevel(c.welfare[WELFARE_PENSION_FUNDS], shift), popType));
}

void ReformEffectRows(const CCountry& c, int shift, int (&rows)[11]) {
    rows[0] = ReformFileRow(kReformVotingRights, c.votingRights);
    rows[1] = ReformFileRow(kReformPressRights, c.pressRights);
    rows[2] = ReformFileRow(kReformPoliticalParties, c.politicalParties);
    rows[3] = ReformFileRow(kReformTradeUnions, c.tradeUnions);
    rows[4] = ReformFileRow(kReformPublicMeetings, c.publicMeetings ? 1 : 0);
    rows[5] = ReformFileRow(kReformMaximumWorkhours, WelfareLevel(c.maximumWorkhours, shift));
    rows[6] =
        ReformFileRow(kReformMinimumWages, WelfareLevel(c.welfare[WELFARE_MINIMUM_WAGES], shift));
    rows[7] = ReformFileRow(kReformSafetyRegulations,
                            WelfareLevel(c.welfare[WELFARE_SAFETY_REGULATIONS], shift));
    rows[8] = ReformFileRow(kReformHealthCare, WelfareLevel(c.welfare[WELFARE_HEALTH_CARE], shift));
    rows[9] = ReformFileRow(kReformUnemploymentSubsidies,
                            WelfareLevel(c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES], shift));
    rows[10] =
        ReformFileRow(kReformPensionFunds, WelfareLevel(c.welfare[WELFARE_PENSION_FUNDS], shift));
}

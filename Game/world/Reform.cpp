/*
 * Maps reform levels between the row order of the data file and the slot order of the world table,
 * loads the level records and prices them for a country. The kShapes table drives the mapping: row
 * and slot are converted by way of a {reform, level} pair, and -1 marks whatever is out of range.
 * LoadReforms makes a record for each row, stores it by slot and then fills in its factors. The
 * look-ups hand out pointers to these records, whose cost methods walk the pops of a country's
 * owned provinces.
 */
#include "world/Reform.h"

#include <memory>
#include <string>
#include <vector>

#include "core/ExcelFile.h"
#include "core/Keywords.h"
#include "world/Country.h"
#include "world/EconomyMisc.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/RuleFiles.h"

namespace {

// The level counts add up to kReformLevelCount (46), and the slot ranges and the row ranges each
// cover 0..45 without gap or overlap. LoadReforms relies on this: each row must land in a slot of
// its own, or a slot would stay null.
struct ReformShape {
    int levels;
    int firstSlot;
    int firstFileRow;
};

// Indexed by Reform. Slots follow the enum; file rows follow the data files.
constexpr ReformShape kShapes[kReformCount] = {
    {4, 0, 0},   // voting rights
    {3, 4, 6},   // press rights
    {3, 7, 9},   // political parties
    {4, 10, 12}, // trade unions
    {2, 14, 4},  // public meetings: the file has "allowed" first, the slot table "not allowed"
    {5, 16, 21}, // maximum workhours
    {5, 21, 16}, // minimum wage
    {5, 26, 26}, // safety
    {5, 31, 31}, // health
    {5, 36, 36}, // unemployment
    {5, 41, 41}, // pensions
};

bool ValidReform(int reform) {
    return reform >= 0 && reform < kReformCount;
}

std::unique_ptr<CReform> gSlots[kReformLevelCount];

} // namespace

int ReformLevelCount(int reform) {
    return ValidReform(reform) ? kShapes[reform].levels : 0;
}
int ReformFirstSlot(int reform) {
    return ValidReform(reform) ? kShapes[reform].firstSlot : -1;
}

int ReformSlot(int reform, int level) {
    if (!ValidReform(reform) || level < 0 || level >= kShapes[reform].levels) return -1;
    return kShapes[reform].firstSlot + level;
}

// Minimum wage level 3 is row 16 + 3 = 19, though its slot is 21 + 3 = 24.
int ReformFileRow(int reform, int level) {
    if (!ValidReform(reform) || level < 0 || level >= kShapes[reform].levels) return -1;
    if (reform == kReformPublicMeetings) // row 4 allowed (level 1), row 5 not allowed (level 0)
        return kShapes[reform].firstFileRow + (1 - level);
    return kShapes[reform].firstFileRow + level;
}

// Searches by way of ReformFileRow, so the swapped rows of public meetings are covered too: row 5
// gives level 0.
ReformLevel ReformLevelOfFileRow(int row) {
    for (int r = 0; r < kReformCount; ++r)
        for (int l = 0; l < kShapes[r].levels; ++l)
            if (ReformFileRow(r, l) == row) return {r, l};
    return {-1, -1};
}

ReformLevel ReformLevelOfSlot(int slot) {
    for (int r = 0; r < kReformCount; ++r)
        if (slot >= kShapes[r].firstSlot && slot < kShapes[r].firstSlot + kShapes[r].levels)
            return {r, slot - kShapes[r].firstSlot};
    return {-1, -1};
}

// An unknown row becomes {-1, -1}, which ReformSlot turns into -1. Row 16, the first of minimum
// wage, gives slot 21.
int ReformFileRowToSlot(int row) {
    const ReformLevel l = ReformLevelOfFileRow(row);
    return ReformSlot(l.reform, l.level);
}

int ReformSlotToFileRow(int slot) {
    const ReformLevel l = ReformLevelOfSlot(slot);
    return ReformFileRow(l.reform, l.level);
}

bool IsSocialReform(int reform) {
    return reform == kReformMinimumWages || reform == kReformSafetyRegulations ||
           reform == kReformHealthCare || reform == kReformUnemploymentSubsidies ||
           reform == kReformPensionFunds;
}

// The table keeps ownership; the pointer is good until ClearReforms or the next LoadReforms.
const CReform* GetReformBySlot(int slot) {
    return slot >= 0 && slot < kReformLevelCount ? gSlots[slot].get() : nullptr;
}

const CReform* GetReformLevel(int reform, int level) {
    return GetReformBySlot(ReformSlot(reform, level));
}

void ClearReforms() {
    for (auto& s : gSlots)
        s.reset();
}

namespace {

// The national value `equality`, under which social reforms cost less.
constexpr int kNationalValueEquality = 2;

template <class Visit> void ForEachOwnedPop(const CCountry& country, Visit visit) {
    for (int id : country.ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (!province) continue;
        for (const CPop* pop : province->pops)
            visit(*province, *pop);
    }
}

} // namespace

float CReform::OneTimeCost(int countryIndex) const {
    const CCountry* country = GetCountryByIndex(countryIndex);
    if (!country) return 0.0f;
    float size = 0.0f;
    ForEachOwnedPop(*country, [&](const CProvince&, const CPop& pop) { size += pop.size; });
    return size * oneTimeFactor;
}

float CReform::MonthlyCost(int countryIndex) const {
    const CCountry* country = GetCountryByIndex(countryIndex);
    // The negated comparison also gives 0 for a factor that is NaN.
    if (!country || !(monthlyFactor > 0.0f)) return 0.0f;
    float sum = 0.0f;
    ForEachOwnedPop(*country, [&](const CProvince& province, const CPop& pop) {
        bool taken = false;
        switch (basis) {
        case kReformBasisAllPops: taken = true; break;
        case kReformBasisEmployed: taken = pop.employer != nullptr; break;
        case kReformBasisUnemployed: taken = pop.employer == nullptr; break;
        // The aristocrat and capitalist efficiency basis ends here and counts nobody, so its
        // upkeep is 0.
        default: break;
        }
        if (!taken) return;
        if (popsupport::StateIsColony(province.state) &&
            !popsupport::AcceptsCulture(*country, pop.culture))
            return;
        sum += PopTypeReformWeight(pop.type) * pop.size;
    });
    // A weighted sum of 1000 falls to 900 here, before the factors are applied.
    if (country->nationalValue == kNationalValueEquality && social) sum *= 0.9f;
    return monthlyFactor * sum * Economy().reform;
}

int ReformBasisFromWord(const char* word) {
    switch (LookupKeyword(word ? word : "")) {
    case KW_aristo_cap_eff:
        return kReformBasisAristoCapEff;
    case KW_per_employed_pop:
        return kReformBasisEmployed;
    case KW_per_unemployed_pop:
        return kReformBasisUnemployed;
    default:
        return kReformBasisAllPops;
    }
}

void LoadReforms(const char* path) {
    ClearReforms();
    // The records are made before the file is read, so an early return below still leaves a record
    // in each slot.
    for (int row = 0; row < kReformLevelCount; ++row) {
        auto reform = std::make_unique<CReform>();
        reform->id = row;
        reform->social = IsSocialReform(ReformLevelOfFileRow(row).reform);
        gSlots[ReformFileRowToSlot(row)] = std::move(reform);
    }
    CExcelFile table(path);
    std::vector<std::string> fields;
    if (!ReadTableRow(table, fields) || !ReadTableRow(table, fields)) return;
    for (int row = 0; row < kReformLevelCount; ++row) {
        // A separator line stands before every reform's group but the first.
        const bool newGroup =
            row > 0 && ReformLevelOfFileRow(row - 1).reform != ReformLevelOfFileRow(row).reform;
        // Row 4 opens public meetings after voting rights, so a separator is read before it. With
        // two headings and ten separators, a full file takes 58 lines.
        if (newGroup && !ReadTableRow(table, fields)) return;
        if (!ReadTableRow(table, fields)) return;
        CReform& reform = *gSlots[ReformFileRowToSlot(row)];
        reform.oneTimeFactor = FieldFloat(fields, 1);
        reform.monthlyFactor = FieldFloat(fields, 2);
        reform.thirdFactor = FieldFloat(fields, 3);
        reform.basis = ReformBasisFromWord(FieldText(fields, 4).c_str());
    }
}

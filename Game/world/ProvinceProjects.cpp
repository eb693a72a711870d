// Province projects and colonial claims: starting projects (messages 106, 293
// and 294), completing them on their due date, and what a claim does to the
// natives of unowned land.
#include <cmath>

#include "core/MessageHooks.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Geography.h"
#include "world/Harbour.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/ProvinceProject.h"
#include "world/State.h"

namespace {

CDate Today() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

CDate DaysFromToday(int days) {
    CDate due = Today();
    due.AddDays(days);
    return due;
}

void ReplaceProject(CProvince& p, CProvinceProject* project) {
    delete p.project;
    p.project = project;
}

// The claimant's country, or null for an index without one.
CCountry* Claimant(const CProvince& p) { return GetCountryByIndex(p.claimant); }

// Adds delta to the militancy of every pop whose culture the country does
// not accept, kept within 0..10.
void ShiftNativeMilitancy(CProvince& p, const CCountry& claimant, float delta) {
    for (CPop* pop : p.pops) {
        if (claimant.cultures && claimant.cultures->Contains(pop->culture)) continue;
        float m = pop->militancy + delta;
        pop->SetMilitancy(m < 0.0f ? 0.0f : m > 10.0f ? 10.0f : m);
    }
}

// The same change for the natives of every land neighbour without owner.
void ShiftNeighbourMilitancy(CProvince& p, const CCountry& claimant, float delta) {
    for (int i = 0; i < p.GetAdjacencyCount(); ++i) {
        CProvince* n = FindProvince(p.GetAdjacency(i).neighbour);
        if (n && n != &p && n->IsLand() && !n->owner) ShiftNativeMilitancy(*n, claimant, delta);
    }
}

// A trade post angers the natives: less so under social anthropology.
void TradePostUnrest(CProvince& p) {
    if (const CCountry* c = Claimant(p)) ShiftNativeMilitancy(p, *c, c->socialAnthropology ? 0.5f : 1.0f);
}

void RaiseNavalBase(CProvince& p) {
    // Only a harbour carries a naval base level; elsewhere there is nothing
    // to raise.
    if (!p.harbour) return;
    p.harbour->SetLevel(p.harbour->GetLevel() + 1);
    p.navalBaseLevel = p.harbour->GetLevel();
}

void Pay(CCountry& payer, int kind, const CProvince& p) {
    CPrice price;
    payer.GetProjectPrice(price, kind, p.number);
    price.Pay(payer, 1.0f, EXPENSE_DEVELOPMENT);
}

struct SCompletion {
    const char* textKey;
    int sound;
};
constexpr SCompletion kCompletion[kProjectKindCount] = {
    {"FB_CS", 24}, {"FB_MS", 28}, {"FB_LF", 26}, {"FB_TP", 32}, {"FB_RR", 27}, {"FB_NB", 27},
};

} // namespace

// ---- Queries --------------------------------------------------------------------------

bool CProvince::HasUsablePort() const {
    if (!harbour) return false;
    if (controller) return true;
    // Unheld land: a coaling station on a coast that does not open on a lake.
    if (!coastal || claimant == 0 || claim != kClaimCoalingStation) return false;
    const CProvince* sea = FindProvince(portSeaZone);
    return !(sea && sea->area == kAreaLake);
}

void CCountry::GetProjectPrice(CPrice& out, int kind, int provinceId) const {
    out = ProjectPriceEntry(kind);
    if (!IsProjectKind(kind)) return;
    out.Scale(kind == kProjectRailroad ? railroadCostMod : factoryCostMod);
    if (kind == kProjectRailroad) {
        const CProvince* p = FindProvince(provinceId);
        out.Scale(static_cast<float>(p ? p->railroadLevel : 0) * 0.5f + 1.0f);
    }
}

// ---- Colonial effects ------------------------------------------------------------------

void CProvince::ApplyFortUnrest() {
    const CCountry* c = Claimant(*this);
    if (!c) return;
    const float a = c->socialAnthropology ? 1.0f : 2.0f;
    ShiftNativeMilitancy(*this, *c, a);
    ShiftNeighbourMilitancy(*this, *c, a * 0.5f);
}

void CProvince::ApplyMissionCalming() {
    const CCountry* c = Claimant(*this);
    if (!c) return;
    ShiftNativeMilitancy(*this, *c, -2.0f);
    ShiftNeighbourMilitancy(*this, *c, -1.0f);
}

void CProvince::EaseClaimPopMilitancy() {
    if (const CCountry* c = Claimant(*this)) ShiftNativeMilitancy(*this, *c, -1.0f);
}

// ---- Starting projects ------------------------------------------------------------------

void CProvince::StartColonialProject(int kind, int countryIndex, bool immediate) {
    // The kind and the country come from a message: anything out of range
    // changes nothing.
    if (!IsProjectKind(kind)) return;
    CCountry* country = GetCountryByIndex(countryIndex);
    if (!country) return;

    const CDate due = DaysFromToday(ProjectCost(number, kind));
    ReplaceProject(*this, nullptr);

    if (immediate) {
        if (!owner) {
            // The claim standing so far acts once more, with its claimant,
            // before the claim passes to the new country.
            switch (claim) {
            case kClaimCoalingStation:
                ApplyFortUnrest();
                break;
            case kClaimMission:
                ApplyMissionCalming();
                break;
            case kClaimFort:
                if (const CCountry* c = Claimant(*this)) ShiftNativeMilitancy(*this, *c, -1.0f);
                break;
            default:
                break;
            }
            SetClaimant(countryIndex);
        }
        switch (kind) {
        case kProjectCoalingStation:
            claim = kClaimCoalingStation;
            break;
        case kProjectMission:
            claim = kClaimMission;
            if (!owner) ApplyMissionCalming();
            break;
        case kProjectFort:
            claim = kClaimFort;
            SetLandFortLevel(static_cast<float>(landFort + 1));
            if (!owner) ApplyFortUnrest();
            break;
        case kProjectTradePost:
            claim = kClaimTradePost;
            if (!owner) TradePostUnrest(*this);
            break;
        case kProjectRailroad:
            ++railroadLevel;
            break;
        default:
            break;
        }
    } else {
        ReplaceProject(*this, new CProvinceProject(kind, due));
        CCountry* payer = controller ? controller : country;
        Pay(*payer, kind, *this);
    }

    if (!owner) SetClaimant(countryIndex);
}

void CProvince::StartRailroadProject(bool immediate, bool free) {
    if (!controller) return;
    if (immediate) {
        ++railroadLevel;
        return;
    }
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < adjacencyCount; ++i) {
        const CProvince* n = FindProvince(adjacency[i].neighbour);
        if (!n || !n->IsLand()) continue;
        sum += ProvinceDistance(number, n->number);
        ++count;
    }
    const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    const int days = railroadLevel * 100 + 10 + static_cast<int>(mean * 50.0f);
    ReplaceProject(*this, new CProvinceProject(kProjectRailroad, DaysFromToday(days)));
    if (!free) Pay(*controller, kProjectRailroad, *this);
}

void CProvince::StartNavalBaseProject(bool immediate) {
    if (!controller) return;
    // Without a harbour there is no naval base to build: neither at once nor
    // as a project that would be paid for and never raise anything.
    if (!harbour) return;
    if (immediate) {
        RaiseNavalBase(*this);
        return;
    }
    const int days = railroadLevel * 100 + 10;
    ReplaceProject(*this, new CProvinceProject(kProjectNavalBase, DaysFromToday(days)));
    Pay(*controller, kProjectNavalBase, *this);
}

// ---- Completion ---------------------------------------------------------------------

void CProvince::CompleteProject() {
    if (!project) return;
    CCountry* responsible = controller ? controller : Claimant(*this);
    if (!responsible || !project->IsDue(responsible)) return;

    const int kind = project->kind;
    switch (kind) {
    case kProjectCoalingStation:
        claim = kClaimCoalingStation;
        break;
    case kProjectMission:
        claim = kClaimMission;
        ApplyMissionCalming();
        break;
    case kProjectFort:
        claim = kClaimFort;
        SetLandFortLevel(static_cast<float>(landFort + 1));
        ApplyFortUnrest();
        break;
    case kProjectTradePost:
        claim = kClaimTradePost;
        TradePostUnrest(*this);
        break;
    case kProjectRailroad:
        ++railroadLevel;
        break;
    case kProjectNavalBase:
        RaiseNavalBase(*this);
        break;
    default:
        break;
    }

    const CProvinceHooks& h = ProvinceHooks();
    if (responsible->IsLocalHuman() && h.projectFinished) {
        if (IsProjectKind(kind))
            h.projectFinished(*responsible, *this, kCompletion[kind].textKey, kCompletion[kind].sound);
        else
            h.projectFinished(*responsible, *this, "NONE", -1);
    }

    ReplaceProject(*this, nullptr);
    if (state) state->UpdateAverage();
}

int ReadProvinceProject(CProvince& p, CParser& parser) {
    auto* project = new CProvinceProject;
    const int result = project->Read(parser);
    if (IsProjectKind(project->kind)) {
        ReplaceProject(p, project);
    } else {
        delete project;
    }
    return result;
}

// ---- Province hooks ------------------------------------------------------------------

void ProjectHookComplete(CProvince& p) { p.CompleteProject(); }
void ProjectHookColonial(CProvince& p, int kind, int country, bool immediate) {
    p.StartColonialProject(kind, country, immediate);
}
void ProjectHookRailroad(CProvince& p, bool immediate, bool free) { p.StartRailroadProject(immediate, free); }
void ProjectHookNavalBase(CProvince& p, bool immediate) { p.StartNavalBaseProject(immediate); }
void ProjectHookDelete(CProvinceProject* project) { delete project; }

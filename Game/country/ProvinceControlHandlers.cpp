// The handlers of a province changing controller or owner, and of the
// battle and siege results that raise the winner's war score.
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Division.h"
#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/AgentNotices.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

using namespace warpeace;

namespace {

// Moves control and ownership of a province between countries and turns won battles and sieges
// into war score. Each handler reads the province from the message and returns 3, also when the
// message is null or names no known province. A change of control may hand the province on to its
// owner instead of the taker, while a change of owner also clears unrest and sends the former
// owner's units away. Battle and siege results share one reader of the message and credit the
// winner in its war with each listed country. Posted orders and agent notices go out only where
// the simulation is allowed to run.
constexpr int kRebels = 296;
constexpr int kAgentKindControl = 18;
constexpr int kMsgUnitDelete = 51;
constexpr int kBattlePoints = 3;
constexpr int kSiegePoints = 1;
// The battle and siege results: province id at 20, u16 count at 24, the
// countries from 28.
constexpr int kResultProvinceOffset = 20;
constexpr int kResultCountOffset = 24;
constexpr int kResultListOffset = 28;

// Gives the ships in the province's harbour a move to the harbour's sea zone, with a default date.
// Without a usable port or a harbour nothing happens.
void DockOrder(CProvince& p) {
    if (!HookSimulationAllowed() || !p.HasUsablePort() || !p.harbour) return;
    p.harbour->ships.AddMoveDestinationAt(p.harbour->GetSeaZone(), CDate());
}

// 107: N takes control of the province.
int OnProvinceControlChange(CCountry& n, CZUEvent* m) {
    if (!m) return 3;
    CProvince* p = FindProvince(m->GetInt(CValueEvent::kValueOffset));
    if (!p) return 3;
    const int ni = n.GetIndex();
    CCountry* k = p->controller;
    // The full takeover runs only when another country held control. If N already controls the
    // province, just the claim and the ships are dealt with in the else branch.
    if (k && k != &n) {
        const int ki = k->GetIndex();
        if (HookSimulationAllowed()) {
            // The ids are gathered before the first cancel is posted, so the walk over the
            // constructions cannot be disturbed by what a cancel does to that list.
            std::vector<CObjectId> building;
            for (CConstruction* c : p->constructions)
                if (c && ProvinceHooks().constructionId) building.push_back(ProvinceHooks().constructionId(c));
            for (const CObjectId& id : building) n.PostCancelConstruction(id);
        }
        if (CWar* war = WarBetween(ni, ki)) {
            war->lastBattleDate = MilitaryToday();
            CParticipantRecord& record = war->SideRecord(ni);
            // SetScore receives the points already stored against the former controller, so taking
            // the province adds no points of its own here.
            CWar::SetScore(record, ki, record.points[ki]);
        }
        CCountry* owner = p->owner;
        CCountry* t = &n;
        // Decides who really ends up in control. Rebels who drive out an occupier return the
        // province to its owner, but keep it when they take it from the owner itself. A country
        // that frees an ally's province gives it back too, unless the two are at war with each
        // other. In the remaining cases the taker keeps control.
        if (ni == kRebels && owner && owner != k) {
            t = owner;
        } else if (owner && owner != &n && n.relationTable && n.relationTable->IsAllied(owner->GetIndex()) &&
                   !n.IsAtWarWith(owner->GetIndex())) {
            t = owner;
        }
        if (k->IsLocalHuman())
            Show("PROVOWNOCC", ki, {"", p->GetName(), Name(&n)}, p->GetName());
        else if (n.IsLocalHuman())
            Show("LIBPROV", ni, {"", p->GetName(), Name(k)}, p->GetName());
        p->SetControllerAndUpdate(t);
        NotifyMapChanged();
        DockOrder(*p);
        // The index of the former controller was read before the switch, since the province no
        // longer points to that country by now.
        if (HookSimulationAllowed())
            NotifyAgents(kAgentKindControl, &NotifyAgentProvinceControl, ki, p->number);
    } else {
        // A standing claim of another country passes to N. Claimant 0 means no claim, and none is
        // created here.
        if (p->claimant != 0 && p->claimant != ni) p->SetClaimant(ni);
        DockOrder(*p);
    }
    return 3;
}

// 108: N becomes the province's owner.
int OnProvinceOwnerChange(CCountry& n, CZUEvent* m) {
    if (!m) return 3;
    CProvince* p = FindProvince(m->GetInt(CValueEvent::kValueOffset));
    if (!p) return 3;
    const int ni = n.GetIndex();
    // The former owner must be read before the transfer, because the messages and the removal of
    // its units below still need it.
    CCountry* o = p->owner;
    // Only a real change of owner moves anything: the owner's own units in
    // its own province stay where they are.
    if (o == &n) return 3;
    const bool hadOwner = o != nullptr;
    // The change of control inside the transfer drops any claim; a coaling
    // station of the new owner is kept.
    const bool keepsStation = p->claim == kClaimCoalingStation && p->claimant == ni;
    p->TransferTo(&n);
    p->nationalism = CDate();
    p->revoltRisk = 0;
    if (keepsStation) {
        p->claim = kClaimCoalingStation;
    } else {
        p->claim = kClaimNone;
        p->SetClaimant(0);
    }
    // A province under rebel control at the transfer is reported as a defection. At most one text
    // is shown on a machine: the loser's view comes first, then the gainer's, then that of an
    // onlooker. Index 0 is passed where there was no former owner.
    if (p->controller && p->controller->GetIndex() == kRebels) {
        if (o && o->IsLocalHuman())
            Show("DEFECTU", ni, {"", p->GetName(), Name(&n)}, p->GetName());
        else if (n.IsLocalHuman())
            Show("DEFECTTU", o ? o->GetIndex() : 0, {"", p->GetName(), Name(o)}, p->GetName());
        else
            Show("DEFECTO", o ? o->GetIndex() : 0, {"", p->GetName(), Name(&n)}, p->GetName());
    }
    // A province that had no owner until now gets its resource building here, unless it already
    // has one.
    if (!hadOwner && !p->resourceBuilding) p->CreateResourceBuilding();
    if (!o) return 3;
    // Units of the former owner are collected first and ordered away afterwards. Units of third
    // countries in the province are not touched.
    std::vector<CUnit*> leaving;
    ForEachUnitOf(*p, [&](CUnit* u) {
        if (u && u->OwnerIndex() == o->GetIndex()) leaving.push_back(u);
    });
    if (!HookSimulationAllowed()) return 3;
    for (CUnit* u : leaving) {
        // The division list is copied before any detach is posted, as a detach may change the
        // unit's own list. The detaches go out ahead of the message that deletes the unit.
        std::vector<const CDivision*> divisions;
        for (const CDivision* d : u->divisions) divisions.push_back(d);
        for (const CDivision* d : divisions) o->PostDetachDivision(*d);
        QueueBroadcastEvent(new CObjectIdEvent(kMsgUnitDelete, CountryId(o->GetIndex()), u->GetId()));
    }
    return 3;
}

// The countries keep the order of the message, and the first one is the opponent named in the
// winner's text.
struct BattleResult {
    CProvince* province = nullptr;
    std::vector<int> countries;
};

// The province and the listed countries; a count beyond the received size
// reads only what arrived.
BattleResult ReadResult(const CZUEvent& m) {
    BattleResult r;
    r.province = FindProvince(m.GetInt(kResultProvinceOffset));
    const int listed = m.GetU16(kResultCountOffset);
    // Each country takes 4 bytes. With a payload size of 36 there is room for (36 - 28) / 4 = 2,
    // so a count of 5 is cut to 2. A payload that ends before the list gives none.
    const int room = (m.GetPayloadSize() - kResultListOffset) / 4;
    const int n = listed < room ? listed : (room > 0 ? room : 0);
    for (int i = 0; i < n; ++i) r.countries.push_back(m.GetInt(kResultListOffset + 4 * i));
    return r;
}

// 109: W won a battle in the province against the listed countries.
int OnProvinceBattleWon(CCountry& w, CZUEvent* m) {
    if (!m) return 3;
    const BattleResult r = ReadResult(*m);
    if (!r.province || r.countries.empty()) return 3;
    CProvince& p = *r.province;
    const bool sea = p.IsWater();
    const int wi = w.GetIndex();
    for (int l : r.countries) {
        CCountry* cl = Country(l);
        // An index that names no country is passed over, and the others still count.
        if (!cl) continue;
        if (cl->IsLocalHuman()) Show(sea ? "NBLOSS" : "LBLOSS", wi, {"", Name(&w), p.GetName()}, p.GetName());
        if (CWar* war = WarBetween(wi, l)) {
            // A sea battle adds points but leaves the war's last battle date alone; only a land
            // battle renews it.
            if (!sea) war->lastBattleDate = MilitaryToday();
            // The points are given per listed country: a win over two enemies adds 3 against each
            // of them.
            war->AddPoints(wi, l, kBattlePoints);
        }
    }
    const int first = r.countries.front();
    if (Country(first)) {
        if (w.IsLocalHuman())
            Show(sea ? "NBWIN" : "LBWIN", wi, {"", Name(first), p.GetName()}, p.GetName());
        else
            Show(sea ? "NBWINOTHER" : "LBWINOTHER", wi, {Name(&w), Name(&w), Name(first), p.GetName()},
                 p.GetName());
    }
    return 3;
}

// 111: W took the province by siege from the listed countries.
int OnProvinceSiegeWon(CCountry& w, CZUEvent* m) {
    if (!m) return 3;
    const BattleResult r = ReadResult(*m);
    if (!r.province) return 3;
    const int wi = w.GetIndex();
    // An empty list is no error here, unlike for a battle: the message is skipped and the loop
    // below has nothing to do.
    if (!r.countries.empty() && w.IsLocalHuman())
        Show("SBWIN", wi, {"", r.province->GetName(), Name(r.countries.front())}, r.province->GetName());
    for (int x : r.countries) {
        if (!Country(x)) continue;
        if (CWar* war = WarBetween(wi, x)) {
            war->lastBattleDate = MilitaryToday();
            war->AddPoints(wi, x, kSiegePoints);
        }
    }
    return 3;
}

} // namespace

// The slot numbers are not the message numbers: 107 to 109 sit in slots 94 to 96, and 111 follows
// directly in 97.
void InstallProvinceControlHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[94] = &OnProvinceControlChange;
    slot[95] = &OnProvinceOwnerChange;
    slot[96] = &OnProvinceBattleWon;
    slot[97] = &OnProvinceSiegeWon;
}

// The fog of war of the local player: which provinces the map shows with
// what stands in them. It is this machine's view only and never enters the
// simulation.
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "screen/MapModes.h"
#include "screen/MapPicking.h"
#include "screen/PlayerCountry.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/Globals.h"

namespace {

// Needs the province array, which UpdateVisibility checks before it gets here; ids start at 1.
void SetAll(bool visible) {
    for (int id = 1; id <= kProvinceLastId; ++id) GetProvince(id)->SetVisible(visible);
}

void ShowWithNeighbours(CProvince& p) {
    p.SetVisible(true);
    for (int k = 0; k < p.GetAdjacencyCount(); ++k)
        if (CProvince* q = FindProvince(p.GetAdjacency(k).neighbour)) q->SetVisible(true);
}

} // namespace

void SetFogOfWarOff(bool off) { Globals().switches.fogOff = off; }
bool IsFogOfWarOff() { return Globals().switches.fogOff; }

// Settles the cases that show everything first, then hides all provinces and from there only adds
// to what is seen. Since nothing is hidden again after that, neither the order of the provinces
// nor overlap between their neighbours can change the result.
void CPlayerCountry::UpdateVisibility() {
    if (!g_ProvinceArray) return;
    const SPickGeometry& g = PickGeometry();
    // seeAll is an optional hook, so it is tested for being set before it is called.
    if (IsFogOfWarOff() || (g.seeAll && g.seeAll())) {
        SetAll(true);
        return;
    }
    const int me = GetIndex();
    const int mode = MapModeState().mode;
    auto handedToMe = [me](const CCountry* c) { return c && c->HasControlFlag(me); };
    auto mine = [this](const CProvince& p) { return p.controller == this || p.owner == this; };
    // In this mode only land the player owns or controls counts, with its neighbours; units,
    // allies and constructions reveal nothing.
    if (mode == 10) {
        SetAll(false);
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (CProvince* p = GetProvince(id); mine(*p)) ShowWithNeighbours(*p);
        return;
    }
    if (mode != 0 && mode != 1 && mode != 4 && mode != 11) {
        SetAll(true);
        return;
    }
    SetAll(false);
    const CRelationTable* relations = GetRelationTable();
    auto allied = [&](const CCountry* c) { return c && relations && relations->IsAllied(c->GetIndex()); };
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (mine(*p)) {
            ShowWithNeighbours(*p);
            continue;
        }
        // Such a province shows itself alone, without the neighbours that the player's own land
        // brings with it.
        bool seen = allied(p->controller) || allied(p->owner) || handedToMe(p->controller);
        if (!seen) ForEachUnitIn(*p, [&](CUnit* u) { seen = seen || u->owner == this || handedToMe(u->owner); });
        if (!seen)
            for (const CConstruction* c : p->constructions)
                if (c->country == me) seen = true;
        if (seen) p->SetVisible(true);
    }
    // Units see further than allied land: those of the player, of countries handed over and of the
    // same war side reveal their province and its neighbours. A unit without a province is passed
    // over.
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        const CRelation* relation = relations && c != this ? relations->Get(i) : nullptr;
        if (c != this && !handedToMe(c) && !(relation && relation->sameWarSide)) continue;
        for (const CUnit* u : c->units)
            if (CProvince* p = u->GetProvince()) ShowWithNeighbours(*p);
    }
}

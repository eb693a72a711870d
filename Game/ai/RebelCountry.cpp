/*
 * Drives the rebel pseudo-country through two country messages. On each day message the armies are
 * gathered per province: several are asked to merge, while a single ready one gets a march order
 * toward the province ChooseDestination picks. On a control change the rebels in an occupied
 * province are disbanded. Both paths act only where the simulation is allowed, and both handlers
 * then pass the message on to CCountry.
 */
#include "ai/RebelCountry.h"
#include "ai/AIAdmiral.h"

#include <vector>

#include "core/EventClasses.h"
#include "core/ZUEvent.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountrySetup.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

bool Neighbours(const CProvince& a, int b) {
    for (int k = 0; k < a.adjacencyCount; ++k)
        if (a.adjacency[k].neighbour == b) return true;
    return false;
}

} // namespace

int CRebelCountry::OnDay(CZUEvent* message) {
    PreDayStep();
    return CCountry::OnDay(message);
}

// Prefers land of a country that could rise here, then the first adjacent province that qualifies,
// then the owner's capital. The capital is returned without the qualifies test, so it may be the
// province itself; MoveRebels checks for that.
int CRebelCountry::ChooseDestination(int province) const {
    const CProvince* here = FindProvince(province);
    if (!here || !here->owner) return 0;
    const CCountry* owner = here->owner;
    auto qualifies = [&](int id) {
        const CProvince* p = FindProvince(id);
        return p && p->owner && p->owner == owner && p->controller != this;
    };
    // The first core country of the province that does not exist now: its
    // revolt record's provinces first.
    int rising = -1;
    for (int c : here->indexList)
        if (IsCountryIndex(c) && !GetCountryByIndex(c)) {
            rising = c;
            break;
        }
    if (rising >= 0) {
        const CCountrySetup& setup = Globals().GetRevoltSetup(rising);
        int best = 0;
        int bestScore = 0;
        auto look = [&](const CList<int>& list, int near, int far) {
            for (int id : list) {
                if (!qualifies(id)) continue;
                // Adjacent provinces outrank distant ones across both lists: 2000 and 1500 against
                // 1000 and 500. An adjacent extra province thus beats a distant minimum one, and
                // on equal scores the earlier entry stays.
                const int score = Neighbours(*here, id) ? near : far;
                if (score > bestScore) {
                    bestScore = score;
                    best = id;
                }
            }
        };
        look(setup.minimum, 2000, 1000);
        look(setup.extra, 1500, 500);
        if (best) return best;
    }
    for (int k = 0; k < here->adjacencyCount; ++k)
        if (qualifies(here->adjacency[k].neighbour)) return here->adjacency[k].neighbour;
    return owner->capital;
}

void CRebelCountry::MoveRebels() {
    if (!IsSimulationAllowed() || NavalAndRebelStepsPaused()) return;
    CNavalStepScope scope;
    // The ids are copied first, so the loop does not walk controlledProvinces while it posts
    // merges and moves.
    std::vector<int> provinces;
    for (int id : controlledProvinces) provinces.push_back(id);
    for (int id : provinces) {
        CProvince* p = FindProvince(id);
        if (!p || !p->units) continue;
        std::vector<CUnit*> rebels;
        for (CUnit* u : *p->units)
            if (u && !u->deleted && u->owner == this) rebels.push_back(u);
        // Two or more armies never march on this pass, even when the merge is refused.
        if (rebels.size() >= 2) {
            CUnitList together;
            for (CUnit* u : rebels) together.AddTail(u);
            if (CanMergeUnitList(*this, together)) {
                std::vector<const CUnit*> merged(rebels.begin(), rebels.end());
                PostMergeRequest(merged);
            }
        } else if (rebels.size() == 1 && p->controller == this && rebels.front()->IsReady()) {
            const int destination = ChooseDestination(id);
            if (destination && destination != id) {
                CUnitList one;
                one.AddTail(rebels.front());
                one.AddMoveDestinationAt(destination, CDate());
            }
        }
    }
}

int CRebelCountry::OnProvinceControlChange(CZUEvent* message) {
    // Only the simulating machine decides; the others apply its disbands.
    const CProvince* p = message ? FindProvince(message->GetInt(CValueEvent::kValueOffset)) : nullptr;
    if (IsSimulationAllowed() && p && p->owner != p->controller && p->units) {
        // Collected before any disband is posted, so that p->units is not being walked meanwhile.
        std::vector<CUnit*> rebels;
        for (CUnit* u : *p->units)
            if (u && !u->deleted && u->owner == this) rebels.push_back(u);
        for (CUnit* u : rebels) PostDisbandUnit(*u);
    }
    return CCountry::OnProvinceControlChange(message);
}

void InstallRebelCountry() {
    RegisterCountryFactory(CountryClass::Rebels, [](int index) -> CCountry* { return new CRebelCountry(index); });
}

// Migration and emigration: twice a month an owned province moves part of
// one pop, once within its own country and once abroad. A desire score
// picks the pop, a ranking the destination countries and a score of the
// candidate provinces the destination.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// ScoreMigrationTarget lets people into a continent 2 province only from a continent 2 province,
// and Emigrate applies the same rule to the capitals of the destination countries.
constexpr int kContinentOverseas = 2;
constexpr int kTooltipLimit = 7900;

// Compares strictly, so a building whose workers equal kWorkersPerLevel times its level is full,
// and one at level 0 has no room.
bool HasRoom(const CBuilding* b) {
    return static_cast<float>(b->GetWorkerCount()) <
           static_cast<float>(CBuilding::kWorkersPerLevel) * b->level;
}

bool HasRoomFor(const CBuilding* b, const CPop* pop) { return HasRoom(b) && b->AcceptsPopType(pop); }

// Gives -1 when the country is null or its capital is not found. ScoreMigrationTarget then drops
// its continent test, while in Emigrate a -1 matches no real continent.
int CapitalContinent(const CCountry* country) {
    const CProvince* capital = country ? FindProvince(country->capital) : nullptr;
    return capital ? capital->continent : -1;
}

// Pairs (pop ideology, party ideology) that clash.
bool IdeologiesClash(int pop, int party) {
    // Each clashing pair is listed in both orders, so swapping the two arguments gives the same
    // answer. A new pair needs both entries to keep that.
    static constexpr int kPairs[][2] = {{1, 5}, {0, 5}, {0, 3}, {5, 0}, {5, 1}, {3, 0}};
    for (const auto& pair : kPairs)
        if (pair[0] == pop && pair[1] == party) return true;
    return false;
}

// Only part of the bar: Emigrate adds 7.25 to it, so a pop's score must exceed 12.25 before 1850
// and 7.25 from 1880 on.
float EmigrationThreshold(int year) {
    if (year < 1850) return 5.0f;
    if (year < 1855) return 4.0f;
    if (year < 1860) return 3.0f;
    if (year < 1865) return 2.0f;
    if (year < 1880) return 1.5f;
    return 0.0f;
}

// Some factory of one of the country's states has room and takes the pop.
bool CountryHasFactoryRoom(const CCountry& country, const CPop* pop) {
    // Only factories count here; a free place in a province's resource building does not.
    for (const CState* state : country.states)
        for (const CBuilding* factory : state->factories)
            if (HasRoomFor(factory, pop)) return true;
    return false;
}

// Turns a missing name into an empty string, because the result goes to a %s in Line, which must
// not receive null.
const char* TypeName(int type) {
    const char* name = PopTypeName(type);
    return name ? name : "";
}

// The format must take a string, a double and a string, in that order. Sizes are scaled by 100000,
// so an amount of 0.001 prints as 100. Text beyond 511 characters is cut off.
std::string Line(const char* format, const char* name, float amount, const char* type) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, name, static_cast<double>(amount) * 100000.0,
                  type);
    return buffer;
}

} // namespace

// ---- Target provinces -------------------------------------------------------------------

int CProvince::ScoreMigrationTarget(const CList<int>& candidates, const CPop& pop, bool* needsJob,
                                    bool classJobs, bool jobSearch) const {
    CProvince* best = nullptr;
    // Starting at 0 with a strict comparison means a candidate needs a positive score, and the
    // earlier one in the list wins a tie.
    float bestValue = 0.0f;
    bool metFactoryRoom = false;
    const bool factoryWorker = pop.type == kPopClerks || pop.type == kPopCraftsmen;

    for (int id : candidates) {
        CProvince* r = FindProvince(id);
        if (!r || r == this || !r->owner) continue;
        if (continent != kContinentOverseas && r->continent == kContinentOverseas) continue;
        // A candidate must lie on the continent of its owner's capital. The test is waived when
        // that capital is unknown or itself on continent 2.
        const int capitalContinent = CapitalContinent(r->owner);
        if (capitalContinent >= 0 && capitalContinent != kContinentOverseas &&
            capitalContinent != r->continent)
            continue;

        float m = 0.0f;
        bool reason = false;
        // With jobSearch set, a worker pop also counts a building that does not take its type,
        // provided there is room. The goods' price then sets the base: a price of 2 gives 2 * 20 +
        // 20 = 60.
        if (r->resourceBuilding && HasRoom(r->resourceBuilding) &&
            (r->resourceBuilding->AcceptsPopType(&pop) || (pop.IsWorkerType() && jobSearch))) {
            reason = true;
            m = GoodsWorldPrice(r->goods) * 20.0f + 20.0f;
        }
        if (r->state) {
            // Factories with room but for other types give 5 each until one that takes the pop
            // gives 100 and ends the walk. Two unsuitable ones followed by a suitable one make
            // 110; with the suitable one first it is 100.
            for (const CBuilding* factory : r->state->factories) {
                if (!HasRoom(factory)) continue;
                reason = true;
                metFactoryRoom = true;
                if (factory->AcceptsPopType(&pop)) {
                    m += 100.0f;
                    break;
                }
                m += 5.0f;
            }
            if (r->state->colony) {
                m += 10.0f;
                reason = true;
            }
        }
        // For rich pops the job and colony points are thrown away and the local population
        // decides, though a reason found above still stands. For an aristocrat, one resident
        // aristocrat and six farmer pops give -50 + 60 = 10.
        if (classJobs && IsRichPopType(pop.type)) {
            m = 0.0f;
            for (const CPop* other : r->pops) {
                if (pop.type == kPopAristocrats) {
                    if (other->type == kPopAristocrats) m -= 50.0f;
                    if (other->type == kPopFarmers || other->type == kPopLabourers ||
                        other->type == kPopSlaves) {
                        m += 10.0f;
                        reason = true;
                    }
                } else {
                    if (other->type == kPopCapitalists) m -= 50.0f;
                    if (other->type == kPopClerks) {
                        m += 15.0f;
                        reason = true;
                    }
                    if (other->type == kPopCraftsmen) {
                        m += 10.0f;
                        reason = true;
                    }
                }
            }
        }
        // Without a job, a colony or a fitting population the province is dropped here, so climate
        // or coast alone can never attract anyone.
        if (!reason) continue;

        // At home distance counts: 30 away costs 3 points, and a pop whose culture is not mobile
        // goes no further than 10. Abroad distance is ignored.
        if (r->owner == owner) {
            const float u = ProvinceDistance(number, r->number);
            if (!IsMobileCulture(pop.culture) && u > 10.0f) continue;
            m -= u * 0.1f;
        } else {
            if (r->coastal) m += 5.0f;
            if (r->area == 251) {
                if (pop.culture == 15 || pop.culture == 16) m += 100.0f;
                if (pop.culture == 18) m += 75.0f;
                if (pop.culture == 17) m += 35.0f;
            }
        }

        // Crowding is measured by the number of pops, not their sizes: 20 pops cost 4 points.
        float v = m - static_cast<float>(r->pops.GetCount()) * 0.2f;
        if (r->climate == climate) v += 5.0f;
        if (r->vegetation == vegetation) v += 5.0f;
        if (r->owner->capital == r->number) v += 5.0f;
        // This reads the sustainability of the province being left, so the term is equal for all
        // candidates. It shifts whether the leader gets above 0, not who leads: at 35 it is
        // nothing, at 30 it takes off 50.
        v -= static_cast<float>(35 - lifeSustainability) * 10.0f;
        if (!jobSearch && factoryWorker && (!r->state || r->state->factories.IsEmpty()))
            v -= 100.0f;
        if (r->state && r->state->colony && r->owner == owner)
            v += owner->colonialMigration * 10.0f;
        if (v > bestValue) {
            bestValue = v;
            best = r;
        }
    }

    // Covers all candidates that reached the factory check, not just the best one, and is written
    // even when no target is found.
    if (needsJob) *needsJob = jobSearch && factoryWorker && !metFactoryRoom;
    if (!best) return 0;
    CState* state = best->state;
    if (!state || state->IsEmpty()) return best->number;
    const CDate today = popsupport::Today();
    // The people go to one province of the winner's state, picked by pop id and date rather than
    // by score. Pop 1000 in May 1850 gives 2855, and in a state of 4 provinces 2855 % 4 picks
    // index 3. The second modulo keeps the index from going negative.
    const long long key = static_cast<long long>(pop.GetIdNumber()) + today.year + today.month;
    const int count = state->GetCount();
    const int index = static_cast<int>(((key % count) + count) % count);
    return state->ListItemAt(index)->number;
}

// ---- Moving people ----------------------------------------------------------------------

void CProvince::MovePopShare(CPop& pop, int type, float amount, float fill, bool fromPop,
                             bool capConsciousness) {
    // Pops of the moving type and culture in this province take what fits
    // below the fill size; a remainder becomes a new pop.
    float left = amount;
    // This province is the destination and pop the source. With fill 1.0, a matching pop of 0.9
    // takes 0.1 of an amount of 0.3 and leaves 0.2 for the next one.
    for (CPop* q : pops) {
        if (left <= 0.0f) break;
        if (q->type != type || q->culture != pop.culture) continue;
        const float room = fill - q->size;
        if (room <= 0.0f) continue;
        const float part = std::min(room, left);
        q->SetSize(std::clamp(q->size + part, 0.0f, 1.0f));
        left -= part;
        // When fromPop is false the caller must already have taken the amount off the source, or
        // the people would exist twice.
        if (fromPop) pop.SetSize(std::max(0.0f, pop.size - part));
    }
    if (left > 0.0f) {
        CPop* fresh = MakeDerivedPop(pop, type, left);
        fresh->SetMilitancy(std::min<float>(fresh->militancy, 5.0f));
        if (capConsciousness) fresh->SetConsciousness(std::min<float>(fresh->consciousness, 5.0f));
        pops.AddTail(fresh);
        if (fromPop) pop.SetSize(std::max(0.0f, pop.size - left));
    }
    // Makes the day step call the mergeSmallPops hook for this province.
    popsChanged = true;
}

// Both kinds of move clear the record first, so it describes only the latest attempt, and an
// attempt that ends early leaves an amount of 0 and target 0, meaning none.
void CProvince::ClearMigrationRecord() {
    migrationType = kNoMigrationType;
    migrationAmount = 0.0f;
    migrationTarget = 0;
}

void CProvince::Emigrate() {
    ClearMigrationRecord();
    // At most one pop is deleted per move, so requiring two keeps the move from emptying the
    // province.
    if (!owner || pops.GetCount() < 2) return;
    const CParty* party = popsupport::RulingParty(*owner);
    if (!party) return;
    if (owner->primitive) {
        bool port = false;
        if (state)
            for (const CProvince* p : *state)
                if (p->HasUsablePort()) port = true;
        if (!port) return;
    }

    const CDate today = popsupport::Today();
    const int ownerCapitalContinent = CapitalContinent(owner);
    const bool colony = popsupport::StateIsColony(state);
    const int citizenship = party->citizenshipPolicy;
    // Whether some factory of the owner takes a pop of each type; worked
    // out once per type.
    int factoryRoom[kPopTypeSlots];
    // -1 marks a type not asked about yet; the first worker pop of that type fills in 0 or 1,
    // which spares repeated walks over the country's factories.
    std::fill(std::begin(factoryRoom), std::end(factoryRoom), -1);

    CPop* winner = nullptr;
    float best = 0.0f;
    for (CPop* pop : pops) {
        if (pop->type == kPopSlaves || pop->religion == 11) continue;
        if (!IsMobileCulture(pop->culture) || pop->size < 0.01f) continue;
        // Militancy is weighted more steeply as it rises: 4 gives 0.8, 6 gives 2.1 and 9 gives
        // 4.5. The factors below multiply this value.
        float w = pop->militancy * (pop->militancy > 8.0f   ? 0.5f
                                    : pop->militancy > 5.0f ? 0.35f
                                                            : 0.2f);
        // Pops of a culture the owner does not accept leave only from provinces outside colonies
        // and on the capital's continent; there, policy and minorityEmigration raise their score.
        if (!popsupport::AcceptsCulture(*owner, pop->culture)) {
            if (colony || continent != ownerCapitalContinent) continue;
            if (citizenship != kPolicyLimitedCitizenship && citizenship != kPolicyFullCitizenship)
                w *= 2.0f;
            w *= owner->minorityEmigration + 1.0f;
            if (pop->culture == 10) w += owner->minorityEmigration * 5.0f;
        }
        if (IdeologiesClash(pop->ideology, party->ideology)) w *= pop->consciousness * 0.1f + 1.0f;
        if (pop->religion != owner->religion && pop->religion != party->religion &&
            party->religiousPolicy == kPolicyMoralism)
            w *= 2.0f;
        if (pop->IsWorkerType()) {
            if (!pop->employer) w *= 1.1f;
            int& room = factoryRoom[pop->type];
            if (room < 0) room = CountryHasFactoryRoom(*owner, pop) ? 1 : 0;
            if (room == 0) w *= 2.0f;
        }
        // Full life satisfaction leaves the weight as it is and none at all doubles it.
        float g = (2.0f - pop->lifeSatisfaction) * w;
        if (pop->cash < 1.0f) g += 1.0f;
        if (owner->GetIndex() == 141 && continent == 1) g *= 0.5f;
        if (g > best) {
            best = g;
            winner = pop;
        }
    }
    // A pop with militancy 9, no life satisfaction and no other factor scores 9: enough in 1870,
    // where the bar is 8.75, but not in 1860, where it is 9.25.
    if (!winner || !(best > EmigrationThreshold(today.year) + 7.25f)) return;
    CPop& pop = *winner;

    // Destination countries, best first; equal scores keep index order.
    struct SChoice {
        CCountry* country;
        int score;
    };
    std::vector<SChoice> choices;
    const bool ownerOverseas = ownerCapitalContinent == kContinentOverseas;
    for (int index = 1; index < kCountryCount; ++index) {
        CCountry* p = GetCountryByIndex(index);
        if (!p || p == owner) continue;
        const CParty* pp = popsupport::RulingParty(*p);
        if (!pp) continue;
        const int pCapitalContinent = CapitalContinent(p);
        if (pCapitalContinent == kContinentOverseas && !ownerOverseas) continue;

        int w = pp->ideology == pop.ideology ? static_cast<int>(pop.consciousness * 5.0f) : 0;
        const bool poor = IsPoorPopType(pop.type);
        if (poor || IsMiddlePopType(pop.type)) {
            if (p->government == 0) w += static_cast<int>(p->plurality * 40.0f);
            if (p->government == 1) w += static_cast<int>(p->plurality * 10.0f);
            // Workhours and welfare attract people only to a country without a loan. Levels adding
            // up to 6 at a plurality of 0.5 give a poor pop 12 points and a middle one 6.
            if (p->loan <= 0.0f) {
                int s = p->maximumWorkhours;
                for (int level : p->welfare) s += level;
                w += static_cast<int>(p->plurality * static_cast<float>(s) * (poor ? 4.0f : 2.0f));
            }
        }
        if (pp->religion == pop.religion || p->religion == pop.religion)
            w += 20;
        else if (pp->religiousPolicy == kPolicyPluralism)
            w += 30;
        if (popsupport::AcceptsCulture(*p, pop.culture))
            w += 30;
        else
            w += (pp->citizenshipPolicy - kPolicySlavery) * 10;
        if (pop.culture == pp->culture) w += 10;
        if (ownerOverseas) {
            if (pCapitalContinent == 1)
                w += static_cast<int>(static_cast<float>(p->nationalProvinces.GetCount()) * 0.2f) +
                     25;
            if (index == 138) w += 25;
            if (index == 139) w += 25;
        } else if (index == 141) {
            w += 100;
        }
        // This wipes the points gathered so far but not the spread added next, so a clashing
        // country can still be chosen with a low score.
        if (IdeologiesClash(pop.ideology, pp->ideology)) w = 0;
        // A spread of 0 to 30 computed from date, pop and country instead of a random draw, so the
        // same state gives the same choice. 1850 + 5 + 1000 + 3 = 2858 gives 6.
        w += static_cast<int>((static_cast<long long>(today.year) + today.month +
                               pop.GetIdNumber() + index) %
                              31);
        // Comes after the spread so that the score really ends at 0 and the country is left out.
        if (p->primitive && !owner->primitive) w = 0;
        if (w > 0) choices.push_back({p, w});
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const SChoice& a, const SChoice& b) { return a.score > b.score; });

    bool needsJob = false;
    CProvince* destination = nullptr;
    for (const SChoice& c : choices) {
        // The first country with any target wins, even if a later one has a better province.
        // needsJob is rewritten by each call and so ends up describing the chosen country.
        const int d = ScoreMigrationTarget(c.country->ownedProvinces, pop, &needsJob, true, true);
        if (d != 0) {
            destination = FindProvince(d);
            break;
        }
    }
    if (!destination) return;

    float amount = best * 0.0001f;
    const int k = owner->GetIndex();
    if (k == 11 || k == 15 || k == 25) amount *= 0.33f;
    // The floor of 0.001 comes after the reduction: a score of 12 gives 0.0012, a third of that is
    // about 0.0004, and 0.001 moves. The pop's size is the upper limit.
    amount = std::min<float>(std::max(amount, 0.001f), pop.size);
    pop.SetSize(std::max(0.0f, pop.size - amount));
    // Clerks and craftsmen become farmers when no candidate province of the chosen country had
    // factory room.
    const int movingType = needsJob ? kPopFarmers : pop.type;
    destination->MovePopShare(pop, movingType, amount, 1.0f, false, true);

    // Records the type the pop had here, not the one it arrives as. The pop may be deleted below,
    // so it has to be read first.
    migrationType = pop.type;
    migrationAmount = amount;
    migrationTarget = destination->number;
    if (pop.size <= 0.0f) DeletePop(&pop);
}

void CProvince::MigrateInternally() {
    ClearMigrationRecord();
    if (!owner || pops.GetCount() < 2) return;

    CPop* winner = nullptr;
    // The starting value is the bar itself. A jobless craftsman with every need met and no job
    // nearby reaches exactly 6 and stays, while a farmer's extra 0.5 lets him go.
    float best = 6.0f;
    bool won = false;
    for (CPop* pop : pops) {
        if (pop->type == kPopSlaves) continue;
        float o = (1.0f - pop->lifeSatisfaction) * 4.0f + (1.0f - pop->everydaySatisfaction) * 2.0f;
        if (pop->IsWorkerType() && !pop->employer) {
            bool job = resourceBuilding && HasRoomFor(resourceBuilding, pop);
            if (!job && state)
                for (const CBuilding* factory : state->factories)
                    if (HasRoomFor(factory, pop)) {
                        job = true;
                        break;
                    }
            if (pop->type == kPopFarmers || pop->type == kPopLabourers) o += 0.5f;
            if (!job) o += 6.0f;
            if (pop->cash <= 0.0f) o += 0.5f;
        } else {
            // With satisfactions between 0 and 1 the sum is at most 6, so this brings it to 4 or
            // less and below the bar: in that range only jobless workers move.
            o *= 2.0f / 3.0f;
        }
        if (o > best) {
            best = o;
            winner = pop;
            won = true;
        }
    }
    if (!won) return;
    CPop& pop = *winner;

    const int d = ScoreMigrationTarget(owner->ownedProvinces, pop, nullptr, false, false);
    CProvince* destination = FindProvince(d);
    if (!destination) return;
    // A score of 7 moves 0.007, shown as 700 people. MovePopShare takes them off the source itself
    // and tops up matching pops only to 0.5.
    const float amount = std::min<float>(best * 0.001f, pop.size);
    destination->MovePopShare(pop, pop.type, amount, 0.5f, true, false);

    migrationType = pop.type;
    migrationAmount = amount;
    migrationTarget = destination->number;
    if (pop.size <= 0.0f) DeletePop(&pop);
}

// ---- Display --------------------------------------------------------------------------------

float CProvince::NetMigration() const {
    float in = 0.0f;
    if (ProvinceArrayExists())
        for (int id = 1; id <= kFirstMapObjectSlot; ++id) {
            const CProvince* p = GetProvince(id);
            // A province whose last attempt moved nobody has an amount of 0, so it adds nothing
            // even if its target matches.
            if (p->migrationTarget == number) in += p->migrationAmount;
        }
    return in - migrationAmount;
}

std::string CProvince::MigrationTooltip() const {
    std::string text;
    if (ProvinceArrayExists())
        for (int id = 1; id <= kFirstMapObjectSlot; ++id) {
            // Tested before each line is added, so the text can pass the limit by one line; the
            // line for this province's own departures is added regardless.
            if (static_cast<int>(text.size()) >= kTooltipLimit) break;
            const CProvince* p = GetProvince(id);
            // Target 0 means no move, so without the test on number, province 0 would list every
            // province that sent nobody.
            if (p->migrationTarget != number || number == 0) continue;
            text += Line("%s : %.f %s\n", p->GetName(), p->migrationAmount,
                         TypeName(p->migrationType));
        }
    if (migrationTarget != 0)
        if (const CProvince* target = FindProvince(migrationTarget))
            text += Line("> %s : %.f %s\n", target->GetName(), migrationAmount,
                         TypeName(migrationType));
    return text;
}

// ---- The province steps behind the hooks ----------------------------------------------------

void ProvinceStepEmigrate(CProvince& p) { p.Emigrate(); }
void ProvinceStepMigrate(CProvince& p) { p.MigrateInternally(); }

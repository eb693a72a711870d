// The research teams of the export: up to 34 per country, generated from a
// fixed list of definitions with draws from the exporter's own generator.
#include "exporter/Exporter.h"

#include "ai/AIPrefs.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/Division.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/State.h"

#include <algorithm>
#include <set>

namespace {

// Number that the next team or skipped slot takes. The ExportTechTeam constructor and SkipSlot
// both advance it, so it has to go back to 0 before each country, or the slots of one country
// would run on into the next.
int g_SlotCounter = 0;
// Ids are taken when a team is written, not when it is built, so they follow the order of writing.
// ResetSlots leaves this counter alone, and the ids run on from country to country until
// ResetTechTeamIdCounter is called.
int g_TeamIdCounter = 17000;

using Types = std::vector<std::string>;

// Collects what the team definitions ask about a country once, in the constructor, and then offers
// the random choices, the name sources and the list of finished teams. GenerateTechTeams works
// through the definitions in order and calls either Add or Skip for each. Nearly everything random
// passes through Draw, so a draw added, removed or moved changes the results of all draws after
// it, in this country and in those generated later from the same generator.
class TeamBuilder {
public:
    TeamBuilder(CCountry& c, ExportRandom& random) : m_Country(c), m_Random(random) {
        m_Rank = c.GetTotalRank();
        m_IndustryRank = c.GetIndustryRank();
        // True for rank 8 and below. Some definitions test m_Rank < 8 instead, so a country of
        // rank 8 counts here but does not pass those.
        m_GP = m_Rank < 9;
        m_Literacy = c.literacy;
        // The archive may be null. The set then stays empty, E answers false for every event, and
        // P is left with its unconditional share.
        if (c.archivedGameEvents)
            for (const CDatedId& e : *c.archivedGameEvents) m_Fired.insert(e.id.id);
        for (const CUnit* u : c.units) {
            if (!u) continue;
            // The counters count divisions, not units. The type and extra tests are independent of
            // each other and of IsNavy, so one division can raise several counters.
            for (const CDivision* d : u->divisions) {
                if (!d) continue;
                if (u->IsNavy()) ++m_Ships;
                if (d->type >= 13 && d->type <= 15) ++m_Carriers;
                if (d->type == 22) ++m_Submarines;
                if (d->extra == 9) ++m_Fighters;
                if (d->extra == 10) ++m_Bombers;
            }
        }
    }

    int Draw() { return m_Random.Next(); }
    bool E(int n) const { return m_Fired.count(n) != 0; }
    int Cap(int type) const {
        // A type outside the table counts as level 0, which keeps the index within buildingLevels.
        return type >= 0 && type < kBuildingCounterSlots ? m_Country.buildingLevels[type] : 0;
    }
    bool Flag(const char* name) const {
        const CAIPrefs* prefs = AiPrefsOf(m_Country);
        if (!prefs) return false;
        const FlagEntry* e = prefs->GetFlags().Find(name);
        // A country without preferences, a flag that was not found and a flag with value 0 or less
        // all give false.
        return e && e->value > 0;
    }

    // L x k plus an adjustment of D3, D5 or D7, truncated, at least 1.
    int Base(float k, int set) {
        static const float kD3[] = {0.0f, 1.5f, -0.5f};
        static const float kD5[] = {0.0f, 1.5f, 2.5f, -0.5f, -1.5f};
        static const float kD7[] = {0.0f, 1.5f, 2.5f, 3.5f, -0.5f, -1.5f, -2.5f};
        const float* table = set == 3 ? kD3 : set == 5 ? kD5 : kD7;
        const float d = table[Draw() % set];
        // With literacy 0.8, k = 5 and d = 2.5 the sum is 6.5 and the base 6. With literacy 0.1, k
        // = 3 and d = -1.5 the sum is -1.2, truncated to -1 and raised to 1 below.
        const int base = static_cast<int>(m_Literacy * k + d);
        return std::max(base, 1);
    }
    void P(Types& t, const char* type, int event) {
        // Remainders 0 to 2 add the type in any case, 3 to 7 only if the event has fired, 8 and 9
        // not at all: 3 in 10 without the event, 8 in 10 with it. The draw is taken either way, so
        // the event does not shift later draws.
        const int r = Draw() % 10;
        if (r <= 2 || (r <= 7 && E(event))) t.push_back(type);
    }
    bool Percent(int p) {
        // 40 and 50 are decided on the last digit of the draw, other values on the last two. The
        // two ways disagree on single draws: 47 fails for 50 here because 7 is not below 5, though
        // 47 is below 50. Merging the branches would change the generated teams.
        if (p == 40 || p == 50) return Draw() % 10 < p / 10;
        return Draw() % 100 < p;
    }
    void OneOf(Types& t, const std::vector<const char*>& pool) {
        // The pool must not be empty, since its size is the divisor.
        const int k = Draw() % static_cast<int>(pool.size());
        t.push_back(pool[static_cast<size_t>(k)]);
    }
    void PercentOneOf(Types& t, int p, const std::vector<const char*>& pool) {
        // Uses one draw when the chance fails and two when it succeeds, so the outcome also moves
        // the position of all later draws.
        if (Percent(p)) OneOf(t, pool);
    }
    // Pick n different members; n from a draw r = rand() % 100 by the rule.
    template <class Rule> void Pick(Types& t, Rule rule, const std::vector<const char*>& pool) {
        const int r = Draw() % 100;
        // The limit to the pool size is what lets the loop below end: it runs until n different
        // indexes are taken, and a pool cannot give more than it has.
        const int n = std::min(rule(r), static_cast<int>(pool.size()));
        std::set<int> taken;
        while (static_cast<int>(taken.size()) < n) {
            const int k = Draw() % static_cast<int>(pool.size());
            // An index that was already taken is drawn again, so the number of draws varies. Only
            // repeats within the pool are caught; the pool must not name a type that the caller
            // has already put into t.
            if (taken.insert(k).second) t.push_back(pool[static_cast<size_t>(k)]);
        }
    }
    // Slots 28 and 29: both, one of the two (an odd draw gives the first), or
    // none.
    void BothOrOne(Types& t, const char* first, const char* second) {
        // 0 to 24 gives both, 25 to 74 one of them by a second draw, 75 to 99 neither.
        const int r = Draw() % 100;
        if (r < 25) {
            t.push_back(first);
            t.push_back(second);
        } else if (r < 75) {
            t.push_back((Draw() & 1) ? first : second);
        }
    }

    // The name of the last state with a building of the type; "" for none.
    std::string StateWith(int type) const {
        std::string name;
        for (const CState* s : m_Country.states) {
            if (!s) continue;
            for (const CBuilding* b : s->factories)
                if (b && b->GetType() == type) {
                    name = s->GetName();
                    // Leaves only the loop over the buildings. The states after this one are still
                    // searched, and a later match replaces the name.
                    break;
                }
        }
        return name;
    }
    // An empty result means that no state has the building. Callers rely on it to fall back to
    // another name, so the text must not be returned without a state name before it.
    std::string StateName(int type, const char* key) const {
        const std::string s = StateWith(type);
        return s.empty() ? std::string() : s + CTextDb::GetText(key);
    }
    std::string MostBuiltState(const char* key) const {
        const CState* best = nullptr;
        // Starting below 0 lets a state without any factories be chosen, so the result is empty
        // only if the country has no state. With the >= below, the later of two equal states wins.
        int most = -1;
        for (const CState* s : m_Country.states) {
            if (!s) continue;
            const int n = s->factories.GetCount();
            if (n >= most) {
                most = n;
                best = s;
            }
        }
        return best ? std::string(best->GetName()) + CTextDb::GetText(key) : std::string();
    }
    // A random owned province's name and the text (only while the name is
    // still empty and the country owns provinces).
    void ProvinceName(std::string& name, const std::string& suffix) {
        // Both conditions return before the draw. A name already found from a state therefore
        // costs no draw, while the province fallback costs one.
        if (!name.empty() || m_Country.ownedProvinces.IsEmpty()) return;
        const int count = m_Country.ownedProvinces.GetCount();
        const int pick = Draw() % count;
        int k = 0;
        for (int id : m_Country.ownedProvinces) {
            if (k++ != pick) continue;
            const CProvince* p = FindProvince(id);
            // If the province cannot be found, the name consists of the suffix alone.
            name = std::string(p ? p->GetName() : "") + suffix;
            break;
        }
    }
    std::string Leader() {
        // One draw is the seed for the name picker, so the name of a leader depends on how many
        // draws came before it.
        const int seed = Draw();
        return UnitSeams().pickLeaderName(m_Country.GetIndex(), seed);
    }

    void Add(std::string name, int skill, Types types, const char* picture) {
        // A definition that found no name takes the name of the team added before it. Skipped
        // slots do not touch m_LastName, so that team may lie several slots back. For the first
        // team of a country an empty name stays empty.
        if (name.empty()) name = m_LastName;
        m_LastName = name;
        // Building the element in place runs the numbering constructor once, which gives the team
        // its slot.
        teams.emplace_back(name, skill, std::move(types), picture);
    }
    // Uses up a slot number without a team. Each definition that does not apply must call it, or
    // the later teams would move down and take the wrong names and pictures in Write.
    void Skip() { ExportTechTeam::SkipSlot(); }

    CCountry& m_Country;
    // A reference to the exporter's generator, not a copy: the draws made for one country advance
    // the sequence for the next.
    ExportRandom& m_Random;
    int m_Rank = 0;
    int m_IndustryRank = 0;
    bool m_GP = false;
    float m_Literacy = 0.0f;
    std::set<int> m_Fired;
    int m_Ships = 0;
    int m_Carriers = 0;
    int m_Submarines = 0;
    int m_Fighters = 0;
    int m_Bombers = 0;
    std::string m_LastName;
    std::vector<ExportTechTeam> teams;
};

int B(bool condition) { return condition ? 1 : 0; }
std::string Text(const char* key) { return CTextDb::GetText(key); }

} // namespace

// Constructing a team has a side effect: it takes the current slot number and advances the
// counter, so even a temporary built this way would use one up. A skill of 0 is stored as 1.
ExportTechTeam::ExportTechTeam(std::string n, int s, std::vector<std::string> types,
                               std::string p)
    : name(std::move(n)), skill(s == 0 ? 1 : s), researchTypes(std::move(types)),
      picture(std::move(p)), slot(g_SlotCounter++) {}

void ExportTechTeam::SkipSlot() { ++g_SlotCounter; }
void ExportTechTeam::ResetSlots() { g_SlotCounter = 0; }

// Each call uses up an id; PeekTechTeamId reads the next one without taking it.
int NextTechTeamId() { return g_TeamIdCounter++; }
int PeekTechTeamId() { return g_TeamIdCounter; }
void ResetTechTeamIdCounter() { g_TeamIdCounter = 17000; }

// Appends one tech_team block to out. The generated name and picture are only defaults, and a row
// for the tag in names can replace either of them. The call also takes an id, so writing the same
// team twice gives two blocks with different ids.
void ExportTechTeam::Write(std::string& out,
                           const std::map<std::string, std::vector<std::string>>& names,
                           const std::string& tag) const {
    std::string n = name;
    std::string p = picture;
    auto it = names.find(tag);
    if (it != names.end() && !it->second.empty()) {
        const std::vector<std::string>& row = it->second;
        // The row holds a name and a picture for each slot, in turn and without the tag in front:
        // slot 3 reads fields 6 and 7. Skipped slots keep their pair in the row.
        const size_t k = static_cast<size_t>(slot) * 2;
        // A row may stop early. With 7 fields, slot 3 takes its name from field 6 and keeps its
        // generated picture, and slots from 4 on keep both.
        if (row.size() > k) n = row[k];
        // The word "unknown" keeps the generated picture while still letting the row set the name.
        if (row.size() > k + 1 && row[k + 1] != "unknown") p = row[k + 1];
    }
    out += "\ttech_team = {\n";
    out += "\t\tname = \"" + QuoteSafe(n) + "\"\n";
    out += "\t\tid = { type = 10 id = " + std::to_string(NextTechTeamId()) + " } \n";
    out += "\t\tskill = " + std::to_string(skill) + "\n";
    out += "\t\tresearch_types = { ";
    for (const std::string& t : researchTypes) out += " " + t;
    out += " }\n";
    out += "\t\tpicture =\"" + QuoteSafe(p) + "\"\n";
    out += "\t\tstartyear = 1930\n\t\tendyear = 1970\n\t}\n";
}

// Runs through definitions 0 to 33, whose numbers equal the slot numbers because each one ends in
// exactly one Add or Skip. Within a definition the order is skill, then research types, then name.
// Each of these steps may draw, so that order is part of the result. Conditions on rank,
// buildings, events and divisions decide which definitions apply.
void CExporter::GenerateTechTeams(CCountry& c, ExportCountryRecord& record) {
    ExportTechTeam::ResetSlots();
    TeamBuilder b(c, m_Random);
    const bool GP = b.m_GP;
    const std::string country = c.GetName();
    auto leaderNamed = [&](const std::string& prefix) { return prefix + b.Leader(); };

    { // 0
        // The building bonuses stack by threshold. With level 3 of type 24 and level 1 of type 25
        // the base rises by 3: two for the first, one for the second.
        const int skill = b.Base(3, 5) + B(b.Cap(24) > 0) + B(b.Cap(24) > 2) + B(b.Cap(25) > 0) +
                          B(b.Cap(25) > 2);
        Types t{"artillery", "general_equipment"};
        b.P(t, "mechanics", 171);
        b.P(t, "electronics", 559);
        b.P(t, "training", 165);
        std::string name = Text("zr_national_arsenal");
        const std::string s = b.StateName(24, "zr_arsenal");
        if (!s.empty()) name = s;
        b.Add(name, skill, t, "t1912");
    }
    { // 1
        const int skill = b.Base(6, 3) + B(GP) + B(b.E(170));
        Types t{"management", "general_equipment"};
        // Each of the two types below has its own draw, with 6 chances in 10 for a GP country and
        // 3 in 10 otherwise.
        const int limit = GP ? 6 : 3;
        if (b.Draw() % 10 < limit) t.push_back("centralized_execution");
        if (b.Draw() % 10 < limit) t.push_back("large_unit_tactics");
        if (b.Percent(40)) t.push_back("mathematics");
        std::string name;
        for (const CLeader* leader : c.leaders) {
            if (leader) name = leader->GetName();
            // Only the first entry of the list is looked at. If it is null or there are no
            // leaders, the name stays empty and a leader name is drawn below.
            break;
        }
        if (name.empty()) name = b.Leader();
        b.Add(name, skill, t, "t11");
    }
    if (GP) { // 2
        const int skill = b.Base(5, 5) + B(b.Cap(24) > 2) + B(b.Cap(25) > 2);
        Types t{"mechanics", "electronics", "training", "artillery"};
        b.P(t, "general_equipment", 559);
        std::string name = country + Text("zr_national_small_arms");
        const std::string s = b.StateName(25, "zr_small_arms");
        if (!s.empty()) name = s;
        b.Add(name, skill, t, "t2906");
    } else {
        b.Skip();
    }
    { // 3
        const int skill = b.Base(3, 5) + B(b.Cap(27) > 0) + B(b.Cap(27) > 2) + B(b.Cap(34) > 0) +
                          B(b.Cap(33) > 2);
        Types t{"mechanics", "artillery"};
        b.P(t, "electronics", 557);
        b.P(t, "technical_efficiency", 560);
        std::string name = b.StateName(34, "zr_motors");
        b.ProvinceName(name, "motors");
        b.Add(name, skill, t, "t316");
    }
    // Definitions named after a state's building, else a province.
    auto stateOrProvince = [&](int type, const char* stateKey, const char* provinceKey) {
        // The state is asked first and costs no draw; only an empty result leads to a random
        // province. If the country owns no provinces either, the empty name reaches Add, which
        // repeats the previous team's name.
        std::string name = b.StateName(type, stateKey);
        b.ProvinceName(name, Text(provinceKey));
        return name;
    };
    // A GP country gets this team in any case, others only with the building and the event
    // together.
    if (GP || (b.Cap(27) > 0 && b.E(172))) { // 4
        const int skill = b.Base(5, 5) + B(b.Cap(34) > 2) + B(b.Cap(27) > 2);
        Types t{"mechanics", "artillery", "electronics"};
        b.P(t, "technical_efficiency", 560);
        b.Add(stateOrProvince(27, "zr_tanks", "zr_tanks"), skill, t, "t1410");
    } else {
        b.Skip();
    }
    if (GP || (b.Cap(26) > 0 && b.E(178))) { // 5
        const int skill = b.Base(5, 5) + B(b.Cap(29) > 2) + B(b.Cap(26) > 2);
        Types t{"artillery", "training", "chemistry"};
        b.P(t, "electronics", 563);
        b.P(t, "mechanics", 557);
        b.Add(stateOrProvince(26, "zr_guns", "zr_guns"), skill, t, "t3701");
    } else {
        b.Skip();
    }
    if (GP) { // 6
        const int skill = b.Base(5, 5) + B(b.Cap(29) > 2) + B(b.Cap(26) > 2);
        Types t{"artillery", "mechanics", "technical_efficiency"};
        b.P(t, "electronics", 557);
        b.P(t, "chemistry", 561);
        b.Add(stateOrProvince(29, "zr_guns", "zr_engineering"), skill, t, "t13");
    } else {
        b.Skip();
    }
    { // 7
        const int skill = b.Base(3, 5) + B(b.Cap(32) > 0) + B(b.Cap(32) > 2) + B(b.m_Ships > 25) +
                          B(b.m_Ships > 50);
        Types t{"naval_engineering", "naval_artillery"};
        b.P(t, "electronics", 591);
        // Taking this call out would shift every later draw and so change the remaining teams.
        b.Draw(); // drawn and not used
        t.push_back("technical_efficiency");
        b.Add(stateOrProvince(32, "zr_naval_engineering", "zr_naval_engineering"), skill, t,
              "t3003");
    }
    if (GP || b.m_Ships > 25) { // 8
        const int skill = b.Base(3, 5) + B(b.Cap(32) > 2) + B(b.m_Ships > 50);
        Types t{"naval_engineering", "naval_artillery", "technical_efficiency"};
        b.P(t, "electronics", 591);
        b.P(t, "general_equipment", 592);
        b.Add(country + Text("zr_dock_yards"), skill, t, "t3711");
    } else {
        b.Skip();
    }
    if (b.m_Carriers >= 1) { // 9
        // The carrier bonuses add up: four carriers give 3 on top of the base, and GP one more.
        const int skill = b.Base(3, 5) + B(b.m_Carriers > 1) + B(b.m_Carriers > 2) +
                          B(b.m_Carriers > 3) + B(GP);
        Types t{"naval_engineering", "aeronautics", "technical_efficiency"};
        b.P(t, "electronics", 591);
        std::string name;
        b.ProvinceName(name, Text("zr_naval_yards"));
        b.Add(name, skill, t, "t307");
    } else {
        b.Skip();
    }
    { // 10
        const int skill = b.Base(3, 5) + B(b.Cap(35) > 0) + B(b.Cap(33) > 0) + B(b.Cap(36) > 0) +
                          B(b.Cap(35) > 2);
        Types t{"aeronautics", "electronics"};
        b.P(t, "chemistry", 180);
        b.P(t, "artillery", 182);
        b.P(t, "technical_efficiency", 562);
        b.Add(stateOrProvince(35, "zr_aircraft_company", "zr_aircraft_company"), skill, t,
              "t1409");
    }
    if (GP || (b.m_Bombers > 5 && b.E(180))) { // 11
        const int skill = b.Base(5, 5) + B(b.Cap(35) > 2) + B(GP);
        Types t{"aeronautics", "electronics", "chemistry"};
        b.P(t, "technical_efficiency", 562);
        std::string name;
        b.ProvinceName(name, Text("zr_aeronautics"));
        b.Add(name, skill, t, "t100");
    } else {
        b.Skip();
    }
    if (GP || (b.m_Fighters > 5 && b.E(182))) { // 12
        const int skill = b.Base(5, 5) + B(GP) + B(b.Cap(35) > 2);
        Types t{"aeronautics", "electronics", "artillery"};
        b.P(t, "technical_efficiency", 562);
        std::string name;
        b.ProvinceName(name, Text("zr_aircraft"));
        b.Add(name, skill, t, "t102");
    } else {
        b.Skip();
    }
    { // 13
        const int skill = b.Base(3, 5) + B(b.Cap(23) > 0) + B(b.Cap(21) > 0) + B(b.Cap(40) > 3) +
                          B(b.Cap(20) > 4);
        Types t{"industrial_engineering", "mechanics"};
        b.P(t, "chemistry", 562);
        b.P(t, "management", 388);
        b.PercentOneOf(t, 30, {"aeronautics", "naval_engineering", "general_equipment"});
        // MostBuiltState draws nothing and has no province to fall back on. A country without
        // states gets the previous team's name here.
        b.Add(b.MostBuiltState("zr_heavy_engineering"), skill, t, "t703");
    }
    if (!GP) { // 14
        const int skill = b.Base(3, 5) + B(b.Cap(37) > 0) + B(b.Cap(36) > 0) + B(b.Cap(48) > 2) +
                          B(b.Cap(48) > 0);
        Types t{"electronics", "mechanics"};
        if (b.Percent(50)) t.push_back("mathematics");
        // Both nuclear types come with the event and without a draw.
        if (b.E(475)) {
            t.push_back("nuclear_engineering");
            t.push_back("nuclear_physics");
        }
        b.Add(b.Leader(), skill, t, "t113");
    } else {
        b.Skip();
    }
    // Stricter than GP: a country of rank 8 is GP, so it skips slot 14, and it does not pass this
    // test either.
    if (b.m_Rank < 8) { // 15
        const int skill = b.Base(5, 5) + B(b.Cap(37) > 2) + B(b.Cap(48) > 2);
        Types t{"electronics", "mechanics", "mathematics"};
        b.PercentOneOf(t, 50, {"management", "training", "chemistry"});
        b.Add(b.Leader(), skill, t, "t300");
    } else {
        b.Skip();
    }
    if (GP) { // 16
        const int skill = b.Base(5, 7) + B(b.E(475));
        Types t{"nuclear_engineering", "nuclear_physics"};
        // r = 10 gives three types, r = 30 two and r = 80 one.
        b.Pick(t, [](int r) { return 1 + B(r < 25) + B(r < 50); },
               {"mathematics", "chemistry", "management", "electronics", "naval_training",
                "naval_engineering"});
        b.Add(b.Leader(), skill, t, "t114");
    } else {
        b.Skip();
    }
    if (b.m_Rank < 8) { // 17
        const int skill = b.Base(4, 7) + B(b.Cap(35) > 2) + B(b.Cap(35) > 4);
        Types t{"rocketry", "aeronautics"};
        if (b.Percent(75)) t.push_back("technical_efficiency");
        b.PercentOneOf(t, 50, {"mechanics", "management", "electronics"});
        b.Add(b.Leader(), skill, t, "t17");
    } else {
        b.Skip();
    }
    if (GP && b.Cap(23) >= 3) { // 18
        const int skill = b.Base(6, 7);
        Types t{"industrial_engineering", "chemistry"};
        b.P(t, "management", 388);
        // This rule can give none: r = 10 picks two types, r = 50 one and r = 90 nothing.
        b.Pick(t, [](int r) { return B(r < 25) + B(r < 75); },
               {"mechanics", "technical_efficiency", "general_equipment", "naval_engineering",
                "aeronautics"});
        b.Add(stateOrProvince(23, "zr_oil", "zr_aircraft_company"), skill, t, "t2202");
    } else {
        b.Skip();
    }
    { // 19
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"training"};
        // Between one and four types: r = 10 gives four, 40 three, 60 two and 90 one.
        b.Pick(t, [](int r) { return 1 + B(r < 25) + B(r < 50) + B(r < 75); },
               {"infantry_focus", "large_unit_tactics", "individual_courage",
                "centralized_execution", "technical_efficiency", "combined_arms_focus",
                "small_unit_tactics", "decentralized_execution"});
        b.Add(leaderNamed("Colonel "), skill, t, "t3007");
    }
    // One row for each team that depends on a flag. The types in always are given without a draw,
    // and pool feeds Pick by the rule. No pool repeats a type from always in its own row, and new
    // rows must keep to this, because Pick does not compare with what is already in the list.
    struct Doctrine {
        const char* flag;
        const char* title;
        std::vector<const char*> always;
        int rule; // 0: 1 + [r<50] + [r<75]; 1: 1 + [r<75]
        std::vector<const char*> pool;
        const char* picture;
    };
    const Doctrine doctrines[] = {
        {"flg_Firepower", "zr_general", {"training", "infantry_focus"}, 0,
         {"large_unit_tactics", "individual_courage", "centralized_execution",
          "technical_efficiency", "combined_arms_focus", "small_unit_tactics",
          "decentralized_execution"},
         "t1423"},
        {"flg_Grandbattle", "zr_field_marshall", {"training", "infantry_focus", "large_unit_tactics"},
         1,
         {"centralized_execution", "individual_courage", "technical_efficiency",
          "combined_arms_focus", "small_unit_tactics"},
         "t317"},
        {"flg_Superiorfire", "zr_field_marshall", {"training", "infantry_focus", "small_unit_tactics"},
         1,
         {"centralized_execution", "individual_courage", "technical_efficiency",
          "combined_arms_focus", "decentralized_execution"},
         "t123"},
        {"flg_mobility", "zr_General", {"training", "combined_arms_focus"}, 0,
         {"small_unit_tactics", "centralized_execution", "individual_courage",
          "technical_efficiency", "decentralized_execution", "infantry_focus"},
         "t8302"},
        {"flg_Humanwave", "zr_field_marshall", {"training", "combined_arms_focus", "infantry_focus"},
         1,
         {"centralized_execution", "individual_courage", "large_unit_tactics",
          "small_unit_tactics", "decentralized_execution"},
         "t3707"},
        {"flg_Spearhead", "zr_field_marshall",
         {"training", "combined_arms_focus", "small_unit_tactics"}, 1,
         {"centralized_execution", "individual_courage", "large_unit_tactics",
          "technical_efficiency", "decentralized_execution"},
         "t3707"},
    };
    // The position of a row decides its slot, so reordering the table would pair teams with other
    // names in Write. A flag that is not set uses a slot but no draws.
    for (const Doctrine& d : doctrines) { // 20 to 25
        if (!b.Flag(d.flag)) {
            b.Skip();
            continue;
        }
        const int skill = b.Base(5, 7) + B(GP);
        Types t(d.always.begin(), d.always.end());
        // Rule 0 gives three types for r = 40, two for 60 and one for 80. Rule 1 gives two below
        // 75 and one otherwise.
        if (d.rule == 0) b.Pick(t, [](int r) { return 1 + B(r < 50) + B(r < 75); }, d.pool);
        else b.Pick(t, [](int r) { return 1 + B(r < 75); }, d.pool);
        b.Add(leaderNamed(Text(d.title)), skill, t, d.picture);
    }
    { // 26
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"small_taskforce_tactics", "decentralized_execution", "seamanship"};
        b.PercentOneOf(t, 50, {"naval_artillery", "naval_training", "naval_engineering"});
        b.Add(leaderNamed(Text("zr_commodore")), skill, t, "t22");
    }
    if (GP || b.m_Ships > 25) { // 27
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"large_taskforce_tactics", "centralized_execution", "naval_training"};
        b.PercentOneOf(t, 50, {"naval_artillery", "seamanship", "naval_engineering"});
        b.Add(leaderNamed(Text("zr_rear_admiral")), skill, t, "t14602");
    } else {
        b.Skip();
    }
    if (b.m_Carriers >= 1) { // 28
        const int skill = b.Base(5, 5) + B(GP) + B(b.m_Carriers > 2);
        Types t{"carrier_tactics", "large_taskforce_tactics", "naval_training"};
        b.BothOrOne(t, "small_taskforce_tactics", "naval_engineering");
        b.Add(leaderNamed(Text("zr_admiral")), skill, t, "t124");
    } else {
        b.Skip();
    }
    if (b.m_Submarines >= 11) { // 29
        // Above 20 submarines the skill rises by one; 11 to 20 are enough for the team but not for
        // the bonus.
        const int skill = b.Base(5, 5) + B(GP) + B(b.m_Submarines > 20);
        Types t{"submarine_tactics", "seamanship", "centralized_execution"};
        b.BothOrOne(t, "management", "naval_engineering");
        b.Add(leaderNamed(Text("zr_admiral")), skill, t, "t1916");
    } else {
        b.Skip();
    }
    // Countries with an industry rank below 11 get a further chance of a technical type in slots
    // 30 to 33. It costs at least one draw each time, so the rank also shifts the draws after it.
    const bool industrial = b.m_IndustryRank < 11;
    { // 30
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"fighter_tactics", "aircraft_testing"};
        if (b.Percent(75)) t.push_back("piloting");
        b.PercentOneOf(t, 25,
                       {"centralized_execution", "decentralized_execution", "large_unit_tactics"});
        if (industrial) b.PercentOneOf(t, 25, {"electronics", "aeronautics"});
        b.Add(leaderNamed(Text("zr_wing_commander")), skill, t, "t25");
    }
    { // 31
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"bomber_tactics", "aircraft_testing"};
        if (b.Percent(75)) t.push_back("piloting");
        b.PercentOneOf(t, 25,
                       {"centralized_execution", "decentralized_execution", "combined_arms_focus"});
        if (industrial)
            b.PercentOneOf(t, 25, {"electronics", "aeronautics", "mechanics", "chemistry",
                                   "general_equipment"});
        b.Add(leaderNamed(Text("zr_wing_commander")), skill, t, "t122");
    }
    if (GP || b.m_Fighters > 5) { // 32
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"fighter_tactics", "aircraft_testing", "piloting"};
        b.PercentOneOf(t, 50,
                       {"centralized_execution", "decentralized_execution", "combined_arms_focus"});
        if (industrial) b.PercentOneOf(t, 25, {"electronics", "aeronautics", "mechanics"});
        b.Add(leaderNamed(Text("zr_squadron_leader")), skill, t, "t21");
    } else {
        b.Skip();
    }
    if (GP || b.m_Bombers >= 6) { // 33
        // Drawn before the skill, and it must stay there to keep the sequence. An even draw gives
        // one tactics type for certain, an odd one only at 50 percent; the technical pool and the
        // picture differ too.
        const bool variantB = (b.Draw() & 1) != 0;
        const int skill = b.Base(5, 7) + B(GP);
        Types t{"bomber_tactics", "aircraft_testing", "piloting"};
        if (!variantB) {
            b.OneOf(t, {"centralized_execution", "fighter_tactics", "combined_arms_focus"});
            if (industrial)
                b.PercentOneOf(t, 25, {"electronics", "aeronautics", "mechanics", "artillery",
                                       "training", "chemistry"});
        } else {
            b.PercentOneOf(t, 50, {"centralized_execution", "decentralized_execution",
                                   "combined_arms_focus"});
            if (industrial)
                b.PercentOneOf(t, 25, {"electronics", "aeronautics", "mechanics", "chemistry"});
        }
        b.Add(leaderNamed(Text("zr_squadron_leader")), skill, t, variantB ? "t3716" : "t319");
    } else {
        b.Skip();
    }
    // Hands the whole list over and replaces what the record held. The teams carry their slot
    // numbers with them, so the gaps left by skipped definitions are still known when they are
    // written.
    record.techTeams = std::move(b.teams);
}

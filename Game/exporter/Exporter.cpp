// The exporter's driver, the conversion of countries and provinces, and the
// writers of the scenario text.
#include "exporter/Exporter.h"

#include "ai/AIPrefs.h"
#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/Date.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/TextDb.h"
#include "country/AIEvaluations.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CultureSet.h"
#include "world/Harbour.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"
#include "platform/Files.h"
#include "platform/System.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Highest source province id, inclusive: the loops run with <= and SourceProvince accepts this id
// itself.
constexpr int kLastSourceProvince = 2863;
// Run's world totals and BuildAlliances' numbered alliances cover countries 1 to 296 inclusive,
// while ConvertCountries walks the whole index range from 0.
constexpr int kFirstCountry = 1;
constexpr int kLastCountry = 296;
// WriteProvinces writes no province block for this target id. Its record is still built, and the
// id can still appear in the ownership lists.
constexpr int kNeverWrittenProvince = 2609;
constexpr int kTopologyOcean = 5;
constexpr int kTopologyLake = 6;
constexpr int kPopClerks = 4;
constexpr int kPopCraftsmen = 5;
// Upper bound on the team ids one row of the dead team table may expand to. A row spanning exactly
// 100000 ids passes and one more is reported and skipped, which keeps a bad row from flooding the
// text.
constexpr int kMaxDeadTeamRange = 100000;

// Governments and ideologies the conversion asks about.
constexpr int kGovDemocracy = 0;
constexpr int kGovConstitutionalMonarchy = 1;
constexpr int kGovPresidentialDictatorship = 3;
constexpr int kGovProletarianDictatorship = 4;
constexpr int kIdeoCommunist = 5;
constexpr int kIdeoFascist = 6;

void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into the stack buffer first and goes to the heap only for long text. The result length
// excludes the terminator, so 511 characters still fit and 512 take the second path. A formatting
// error appends nothing.
void Appendf(std::string& out, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long text needs this copy. It has
    // to be ended on each way out of the function.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
    } else {
        // One byte more than the text, because vsnprintf also writes a terminator; the append then
        // leaves that byte out.
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, copy);
        out.append(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
}

// A quotient whose zero divisor gives 0 rather than nan or inf.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

bool IsWaterTopology(int topology) {
    return topology == kTopologyOcean || topology == kTopologyLake;
}

// Gives null for an id outside 0 to 2863 or before the province array exists, so callers test the
// pointer instead of the id.
CProvince* SourceProvince(int id) {
    if (!ProvinceArrayExists() || id < 0 || id > kLastSourceProvince) return nullptr;
    return GetProvinceAt(id);
}

// Prefers the resolved object and falls back to looking the party up by its id. The result is null
// when the id is not of the party type, and callers have to allow for that.
CParty* RulingParty(const CCountry& c) {
    if (c.rulingPartyObject) return c.rulingPartyObject;
    if (c.rulingParty.type == kIdTypeParty) return FindParty(c.rulingParty.id);
    return nullptr;
}

// The -1 for a country without a ruling party equals neither ideology constant, so such a country
// cannot be picked as leader of the Axis or the Comintern on ideology.
int RulingIdeology(const CCountry& c) {
    const CParty* p = RulingParty(c);
    return p ? p->ideology : -1;
}

// Alliances that are merely a side in a war are passed over, as are empty ones, so that GetLeader
// is asked only of an alliance with members.
bool LeadsOwnAlliance(int index) {
    for (const CAlliance* a : WorldAlliances())
        if (a && !a->warSide && !a->members.IsEmpty() && a->GetLeader() == index) return true;
    return false;
}

// Indexed by a month counted from 0. The same words go straight into the scenario's guarantee
// dates and serve as text keys in ProposeExportName, so changing one affects both uses.
const char* const kExportMonthNames[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                     "MAY",     "JUNE",     "JULY",      "AUGUST",
                                     "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// What the export recounts in the countries, put back when it ends so that
// the simulation reads what it read before.
class CountryValuesGuard {
public:
    CountryValuesGuard() {
        for (int i = 0; i < kCountryCount; ++i) {
            CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            Saved s;
            s.country = c;
            s.totalPopulation = c->totalPopulation;
            std::copy(std::begin(c->popSizeByType), std::end(c->popSizeByType), s.popSize);
            std::copy(std::begin(c->effectiveSizeByType), std::end(c->effectiveSizeByType),
                      s.effectiveSize);
            s.industryScore = c->industryScore;
            // Saved by position in the state list, without the state's identity. The destructor
            // walks the list in the same order, so states must not be added, removed or reordered
            // while the guard lives.
            for (CState* state : c->states) s.infrastructure.push_back(state->infrastructure);
            m_Saved.push_back(std::move(s));
        }
    }
    ~CountryValuesGuard() {
        for (Saved& s : m_Saved) {
            CCountry* c = s.country;
            c->totalPopulation = s.totalPopulation;
            std::copy(std::begin(s.popSize), std::end(s.popSize), c->popSizeByType);
            std::copy(std::begin(s.effectiveSize), std::end(s.effectiveSize),
                      c->effectiveSizeByType);
            c->industryScore = s.industryScore;
            size_t k = 0;
            // The size test keeps the walk inside the saved values if the list has grown since;
            // states past the saved count keep what they have.
            for (CState* state : c->states)
                if (k < s.infrastructure.size()) state->infrastructure = s.infrastructure[k++];
        }
    }
    // A copy would put the values back a second time, at the end of its own life, so copying is
    // ruled out.
    CountryValuesGuard(const CountryValuesGuard&) = delete;
    CountryValuesGuard& operator=(const CountryValuesGuard&) = delete;

private:
    struct Saved {
        CCountry* country = nullptr;
        float totalPopulation = 0.0f;
        float popSize[kPopTypeSlots] = {};
        float effectiveSize[kPopTypeSlots] = {};
        float industryScore = 0.0f;
        std::vector<float> infrastructure;
    };
    std::vector<Saved> m_Saved;
};

const std::vector<int> kNoTargets;

} // namespace

// Names are written between double quotes, and a quote inside one would end the string early for
// the reader of the scenario. A name like Fort "A" is written as Fort 'A'.
std::string QuoteSafe(const std::string& text) {
    std::string s = text;
    std::replace(s.begin(), s.end(), '"', '\'');
    return s;
}

// ---- Division and unit records --------------------------------------------

ExportDivisionRecord::ExportDivisionRecord(const CDivision& d)
    : name(d.GetName()), model(d.model), type(d.type), extra(d.extra), strength(d.strength),
      organisation(d.EffectiveOrganisation()), morale(organisation), experience(d.experience) {}

// Maps the source type and its attachment to a target unit type in a first switch and picks the
// model in a second. The constructor sets morale to the organisation, so those two lines carry the
// same number.
void ExportDivisionRecord::Write(std::string& out, ExportRandom& random) const {
    const std::string safeName = QuoteSafe(name);
    out += "\tdivision = {\n";
    Appendf(out, "\t\tname = \"%s\"\n", safeName.c_str());
    Appendf(out, "\t\tbrigade_model = %d\n", model);
    // Stays 0 unless the second switch raises it. Where three source types share one target type,
    // the model tells them apart: types 4, 7 and 8 all become battlecruisers, with models 0, 1 and
    // 2.
    int targetModel = 0;
    switch (type) {
    case 0:
        if (extra == 1) {
            // One draw is dropped and the low bit of the next decides. Each such division
            // therefore uses two draws from the shared generator, and changing that number shifts
            // the later choices made from the same seed.
            random.Next();
            out += (random.Next() & 1) ? "\t\ttype = armor\n" : "\t\ttype = light_armor\n";
        } else if (extra == 6) {
            out += "\t\ttype = hq\n";
        } else {
            out += "\t\ttype = infantry\n";
            const char* brigade = nullptr;
            // Attachments without a counterpart here leave the division as plain infantry. Values
            // 9 and 10 are picked up separately by ConvertUnits as air divisions, and 11 to 15 add
            // a destroyer block at the end of this method.
            if (extra == 8) brigade = "engineer";
            else if (extra == 3) brigade = "police";
            else if (extra == 7) brigade = "armored_car";
            else if (extra == 2) brigade = "artillery";
            if (brigade) {
                Appendf(out, "\t\textra = %s\n", brigade);
                out += "\t\tbrigade_model = 1\n";
            }
        }
        break;
    case 1: out += "\t\ttype = cavalry\n"; break;
    case 2: out += "\t\ttype = bergsjaeger\n"; break;
    case 3: out += "\t\ttype = militia\n"; break;
    case 4:
    case 7:
    case 8: out += "\t\ttype = battlecruiser\n"; break;
    case 5:
    case 6:
    case 16: out += "\t\ttype = battleship\n"; break;
    case 9:
    case 10:
    case 12: out += "\t\ttype = heavy_cruiser\n"; break;
    case 11: out += "\t\ttype = light_cruiser\n"; break;
    case 13:
    case 14:
    case 15:
        out += "\t\ttype = carrier\n";
        out += "\t\textra = cag\n";
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: out += "\t\ttype = destroyer\n"; break;
    case 22: out += "\t\ttype = submarine\n"; break;
    default: out += "\t\ttype = transport\n"; break;
    }
    // A carrier's brigade_model follows its source type, so type 15 gets brigade model 2 and model
    // 2. The battleship, battlecruiser and heavy cruiser variants change the model alone.
    switch (type) {
    case 13: out += "\t\tbrigade_model = 0\n"; break;
    case 14:
        out += "\t\tbrigade_model = 1\n";
        targetModel = 1;
        break;
    case 15:
        out += "\t\tbrigade_model = 2\n";
        targetModel = 2;
        break;
    case 5:
    case 7:
    case 9: targetModel = 1; break;
    case 6:
    case 8:
    case 10: targetModel = 2; break;
    default: break;
    }
    Appendf(out, "\t\tmodel = %d\n", targetModel);
    Appendf(out, "\t\tstrength = %f\n", strength);
    Appendf(out, "\t\torganisation = %f\n", organisation);
    Appendf(out, "\t\tMorale = %f\n", morale);
    Appendf(out, "\t\texperience = %f\n", experience);
    out += "\t}\n";
    // An attachment of 11 to 15 turns into a second division of its own, a destroyer that repeats
    // the name, strength, organisation and experience of the division it came with. One source
    // division then yields two blocks.
    if (extra >= 11 && extra <= 15) {
        out += "\tdivision = {\n";
        Appendf(out, "\t\tname = \"%s\"\n", safeName.c_str());
        Appendf(out, "\t\tbrigade_model = %d\n", model);
        out += "\t\ttype = destroyer\n";
        Appendf(out, "\t\tstrength = %f\n", strength);
        Appendf(out, "\t\torganisation = %f\n", organisation);
        Appendf(out, "\t\tMorale = %f\n", morale);
        Appendf(out, "\t\texperience = %f\n", experience);
        out += "\t}\n";
    }
}

ExportUnitRecord::ExportUnitRecord(const CUnit& unit, int loc)
    : kind(unit.IsArmy() ? "landunit" : "navalunit"), name(unit.GetName()), location(loc),
      previous(loc) {
    for (const CDivision* d : unit.divisions) {
        // Types 17 to 21 are left out of the unit. A unit made up of nothing else ends with an
        // empty division list, and Write then emits nothing for it.
        if (!d || (d->type >= 17 && d->type <= 21)) continue;
        divisions.emplace_back(*d);
    }
}

void ExportUnitRecord::Write(std::string& out, ExportRandom& random) const {
    // A unit block without divisions is not written, which covers units whose divisions were all
    // filtered out by the constructor.
    if (divisions.empty()) return;
    Appendf(out, "\t%s = {\n", kind.c_str());
    Appendf(out, "\t\tname = \"%s\"\n", QuoteSafe(name).c_str());
    Appendf(out, "\t\tlocation = %d\n", location);
    Appendf(out, "\t\tprevprov = %d\n", previous);
    out += "\t\tdevelopment= no\n";
    for (const ExportDivisionRecord& d : divisions) d.Write(out, random);
    out += "\t}\n";
}

// ---- Alliance table ---------------------------------------------------------

ExportAllianceTable::ExportAllianceTable() {
    // Indexing creates the three entries even if no country joins them, so WriteGlobalData finds
    // them and writes their blocks with an empty participant list.
    m_Alliances["Axis"];
    m_Alliances["Allies"];
    m_Alliances["Comintern"];
}

// An empty string means the source tag has no target; callers treat that as a country outside the
// export.
std::string ExportAllianceTable::Target(const CCountry& country) const {
    auto it = m_TagTable.find(country.tag);
    return it == m_TagTable.end() ? std::string() : it->second;
}

// Adds the leader and then its allies under the given name. A target tag joins one alliance at
// most, the first that takes it, so the order of the calls decides where a country in two
// alliances ends up.
void ExportAllianceTable::AddAlliance(const std::string& name, const CCountry& leader,
                                      const std::set<std::string>& exportedTags) {
    const std::string t = Target(leader);
    // An unmapped leader is no country of the export.
    if (t.empty()) return;
    auto assigned = m_Assigned.find(t);
    if (assigned != m_Assigned.end() && assigned->second) return;
    std::vector<std::string>& members = m_Alliances[name];
    members.push_back(t);
    // Marked before the allies are walked, so a leader that appears in its own list of allies is
    // not entered twice.
    m_Assigned[t] = true;
    if (!leader.allies) return;
    for (int member : *leader.allies) {
        const CCountry* m = GetCountryByIndex(member);
        if (!m) continue;
        const std::string tm = Target(*m);
        auto a = m_Assigned.find(tm);
        // Besides tags already placed, this drops tags without a record. An unmapped ally has an
        // empty tag, which ConvertCountries does not put among the exported tags, so it falls out
        // here too.
        if ((a != m_Assigned.end() && a->second) || !exportedTags.count(tm)) continue;
        members.push_back(tm);
        m_Assigned[tm] = true;
    }
}

// ---- Country record ---------------------------------------------------------

void ExportCountryRecord::WriteRelation(const CRelation& relation, std::string& out) const {
    const CCountry* other = GetCountryByIndex(relation.countryIndex);
    if (!other) return;
    auto it = tagTable.find(other->tag);
    if (it == tagTable.end() || it->second.empty()) return;
    out += "relation = {\n";
    Appendf(out, "tag = %s \n", it->second.c_str());
    Appendf(out, "value = %f\n", relation.GetValue());
    Appendf(out, "frustration = %f\n", relation.GetFrustration());
    // The guarantee is written only while it passes the five year test; otherwise the relation
    // carries just its value, frustration and any military access.
    if (IsWithinFiveYears(relation)) {
        // Clamped because the month indexes a table of twelve names, and a date that was never set
        // may hold something outside it.
        const int m = std::clamp<int>(relation.guaranteed.month, 0, 11);
        Appendf(out, "guaranteed = { year = %d month = %s day = %d hour = 0 }\n",
                static_cast<int>(relation.guaranteed.year), kExportMonthNames[m],
                static_cast<int>(relation.guaranteed.day));
    }
    if (relation.militaryAccess) out += "access = yes\n";
    out += "\n}\n";
}

// ---- The exporter -------------------------------------------------------------

CExporter::CExporter(const std::string& path) { Run(path, GetGameRandomState()); }

// Takes the seed from the caller, so the choices left to chance, such as armor or light_armor, can
// be repeated for the same game state.
CExporter::CExporter(const std::string& path, uint32_t seed) { Run(path, seed); }

CExporter::~CExporter() = default;

std::string CExporter::Target(const std::string& sourceTag) const {
    auto it = m_Tables.tags.find(sourceTag);
    return it == m_Tables.tags.end() ? std::string() : it->second;
}

std::string CExporter::Target(const CCountry& country) const { return Target(country.tag); }

// Lists the target provinces a source province turns into. An id outside the table gives a shared
// empty list, so callers can loop over the result without testing the id, but must check for
// emptiness before taking front().
const std::vector<int>& CExporter::Row(int sourceProvince) const {
    if (sourceProvince < 0 || sourceProvince >= static_cast<int>(m_Tables.provinceTargets.size()))
        return kNoTargets;
    return m_Tables.provinceTargets[static_cast<size_t>(sourceProvince)];
}

// An empty result means no country has taken the target yet. CollectColonialClaims and
// ConvertCountries rely on this to let the first taker win.
std::string CExporter::OwnerOf(int target) const {
    auto it = m_ProvinceOwners.find(target);
    return it == m_ProvinceOwners.end() ? std::string() : it->second;
}

std::string CExporter::ControllerOf(int target) const {
    auto it = m_ProvinceControllers.find(target);
    return it == m_ProvinceControllers.end() ? std::string() : it->second;
}

// Run asks for countries 1 to 296 while it sums the world's industry, so BuildProvinceRecords
// normally finds the score of a controller already stored. The key is the country's address, valid
// as long as the countries stay in place.
float CExporter::IndustryScoreOf(CCountry& country) {
    // The score depends on nothing the export changes: one computation per
    // country serves every province it controls.
    auto it = m_IndustryScores.find(&country);
    if (it != m_IndustryScores.end()) return it->second;
    const float score = country.ComputeIndustryScore(true);
    m_IndustryScores[&country] = score;
    return score;
}

// The steps build on each other: the world totals and the tag table come before the province
// records, colonial claims before the owners, owners before alliances, and the writers last.
// ConvertCountries still alters province records, so WriteProvinces must not move ahead of it.
void CExporter::Run(const std::string& path, uint32_t seed) {
    m_Random = ExportRandom(seed);
    // Must exist before the first recount below, since it saves the values as they stand when it
    // is constructed. Its destructor puts them back when Run ends, whether or not the file could
    // be written.
    CountryValuesGuard guard;

    m_Tables.ReadTechnologies("db\\hal2kesTech.csv");
    m_WorldPopulation = 0.0f;
    m_WorldIndustry = 0.0f;
    for (int i = kFirstCountry; i <= kLastCountry; ++i) {
        CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        c->RecountPopulation();
        m_WorldPopulation += c->GetTotalPopulation();
        const float score = IndustryScoreOf(*c);
        // Scores of zero or less stay out of the divisor, so they cannot shrink the sum and
        // inflate the shares of the other countries.
        if (score > 0.0f) m_WorldIndustry += score;
    }
    m_Tables.ReadProvinces("db\\hal2kesProvince.csv");
    // The amount of industrial capacity shared out over the world by score. A country with 2
    // percent of m_WorldIndustry gets 0.02 * 1900 = 38.
    m_IndustryScale = 1900.0f;
    m_Tables.ReadCountries("db\\hal2kescountry.csv");
    const CCountry* russia = GetCountryByIndex(25);
    // Set after the country table is read, so that this choice stands, and before any country is
    // converted, because records, alliances and relations all take their tags from the table.
    m_Tables.tags["RUS"] =
        russia && russia->government == kGovProletarianDictatorship ? "SOV" : "RUS";
    m_Tables.ReadTechTeams("db\\techteams.csv");

    CollectColonialClaims();
    BuildProvinceRecords();
    ConvertCountries();
    BuildAlliances();

    m_Out.clear();
    m_Out.reserve(1u << 20);
    WriteHeader();
    WriteGlobalData();
    WriteMap();
    WriteProvinces();
    WriteCountries();

    // Written whole to a temporary file and renamed, so that a failed export
    // leaves neither a partial file nor a damaged earlier one.
    const std::string temporary = path + ".tmp";
    m_Succeeded = platform::writeTextFile(temporary, m_Out) &&
                  platform::renameFile(temporary, path);
    if (!m_Succeeded) {
        // Clears away the temporary file whether the write or the rename failed, and then tells
        // the player.
        platform::removeFile(temporary);
        platform::messageBox("The game could not be exported to " + path, "EXPORT",
                             platform::BoxButtons::Ok, platform::BoxIcon::Error);
    }
    // The text is no longer needed once written, while the exporter may live on to be asked for
    // its result, so the memory is offered back here.
    m_Out.clear();
    m_Out.shrink_to_fit();
}

// Gives uncontrolled source provinces that carry a claim to the claimant, before ConvertCountries
// hands out ownership. The claims are kept apart from the country records and added to the lists
// in WriteCountries.
void CExporter::CollectColonialClaims() {
    for (int s = 0; s <= kLastSourceProvince; ++s) {
        const std::vector<int>& row = Row(s);
        const CProvince* p = SourceProvince(s);
        if (row.empty() || !p || p->controller || p->claim == kClaimNone) continue;
        const CCountry* claimant = GetCountryByIndex(p->claimant);
        if (!claimant) continue;
        const std::string tag = Target(*claimant);
        if (tag.empty()) continue;
        for (int t : row) {
            // The first claim on a target wins, in order of source province id. This matters when
            // several source provinces lead to the same target.
            if (!OwnerOf(t).empty() || m_ClaimedProvinces.count(t)) continue;
            m_ColonialClaims[tag].push_back(t);
            m_ClaimedProvinces.insert(t);
            // Entering the owner now makes ConvertCountries pass the target over. The controller
            // stays open, so a country that controls the province can still take that place.
            m_ProvinceOwners[t] = tag;
        }
    }
}

// Spreads each source province over its targets and merges sources that share a target. Manpower
// and industrial capacity are divided by the number of targets, while points and building levels
// go to each target in full.
void CExporter::BuildProvinceRecords() {
    for (int s = 0; s <= kLastSourceProvince; ++s) {
        const std::vector<int>& row = Row(s);
        CProvince* p = SourceProvince(s);
        if (row.empty() || !p) continue;
        const float m = static_cast<float>(row.size());
        for (int t : row) {
            ExportProvinceRecord r;
            r.location = t;
            r.source = s;
            // A claimed colony without a controller keeps the record's default values: no
            // buildings, manpower or industry are computed for it.
            const bool claimedColony = !p->controller && GetCountryByIndex(p->claimant) &&
                                       p->claim != kClaimNone;
            if (!claimedColony) {
                r.navalBase = p->harbour ? p->harbour->GetLevel() : 0;
                r.landFort = p->GetLandFortLevel();
                // Levels above the first count 0.2 each, so a railroad of level 4 gives 0.6.
                r.infrastructure = static_cast<float>(p->railroadLevel - 1) * 0.2f;
                if (r.infrastructure < 0.0f) r.infrastructure = 0.2f;
                if (CCountry* controller = p->controller) {
                    float recruit = 0.0f;
                    float workers = 0.0f;
                    for (const CPop* pop : p->pops) {
                        const bool accepted =
                            controller->cultures && controller->cultures->Contains(pop->culture);
                        // Pops of a culture the controller accepts weigh thirty times as much as
                        // others: 100 of them count as 150, and 100 others as 5.
                        recruit += pop->size * (accepted ? 1.5f : 0.05f);
                        if (pop->type == kPopClerks || pop->type == kPopCraftsmen)
                            workers += pop->size;
                    }
                    // The controller's part of the world's industry, but at least 10, so even a
                    // country with no score has something to distribute over its provinces.
                    const float share = std::max(
                        SafeDiv(IndustryScoreOf(*controller), m_WorldIndustry) * m_IndustryScale,
                        10.0f);
                    const float staff = controller->popSizeByType[kPopClerks] +
                                        controller->popSizeByType[kPopCraftsmen];
                    // The province gets the country's share in proportion to its clerks and
                    // craftsmen. With 25 of the country's 100 and a share of 38, capacity is 9.5,
                    // points are 2 after truncation, and two targets get 4.75 each. A country
                    // without such workers gets 0.
                    const float capacity = std::max(SafeDiv(workers, staff) * share, 0.0f);
                    r.points = static_cast<int>(capacity * 0.3f);
                    r.manpower = SafeDiv(recruit, m_WorldPopulation) * 1524.0f / m;
                    r.industrialCapacity = capacity / m;
                }
            }
            // When a second source reaches the same target, only manpower and industrial capacity
            // are added. Location, source, buildings, infrastructure and points remain those of
            // the first source, the one with the lowest id.
            auto it = m_ProvinceRecords.find(t);
            if (it == m_ProvinceRecords.end()) {
                m_ProvinceRecords.emplace(t, r);
            } else {
                it->second.manpower += r.manpower;
                it->second.industrialCapacity += r.industrialCapacity;
            }
        }
    }
}

// Turns the mapped countries into records and settles who owns and controls each target. Several
// source countries may share a tag: the first sets policies, stocks and technologies, and later
// ones add their provinces and units to the same record.
void CExporter::ConvertCountries() {
    for (int i = 0; i < kCountryCount; ++i) {
        CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        const std::string tag = Target(*c);
        if (tag.empty()) continue;
        m_ExportedTags.insert(tag);
        // The list's size stands for "not found", so an unchanged index after the search means a
        // new record has to be appended.
        size_t index = m_Records.size();
        for (size_t k = 0; k < m_Records.size(); ++k)
            if (m_Records[k].tag == tag) index = k;
        if (index == m_Records.size()) {
            ExportCountryRecord r = ConvertForExport(*c);
            r.tag = tag;
            m_Records.push_back(std::move(r));
        }
        // Taken after the possible push_back, which could move the records. Nothing is appended
        // during the rest of this pass, so the reference holds.
        ExportCountryRecord& p = m_Records[index];

        for (int s : c->ownedProvinces) {
            for (int u : Row(s)) {
                // Ids of zero or below name no target. One that already has an owner, through a
                // colonial claim or an earlier country, stays with it.
                if (u <= 0 || !OwnerOf(u).empty()) continue;
                p.ownedProvinces.insert(u);
                m_ProvinceOwners[u] = tag;
            }
        }
        // Unlike ownership this is not exclusive: the same target may be a national province of
        // several countries.
        for (int s : c->nationalProvinces)
            for (int u : Row(s)) p.nationalProvinces.insert(u);
        for (int s : c->controlledProvinces) {
            std::string occupier;
            if (CProvince* province = SourceProvince(s)) {
                ForEachUnitOf(*province, [&](CUnit* unit) {
                    const CCountry* owner = unit ? unit->owner : nullptr;
                    if (!owner || owner == c) return;
                    // The last foreign unit visited decides. If its owner is at war with this
                    // country the province counts as occupied by that owner; if not, the occupier
                    // is cleared again. Units of the country itself and units without an owner
                    // have no say.
                    occupier = owner->IsAtWarWith(i) ? Target(*owner) : std::string();
                });
            }
            for (int u : Row(s)) {
                if (u <= 0 || !ControllerOf(u).empty()) continue;
                // Set aside by the occupier's tag, because the occupier's own record may not exist
                // yet; the loop at the end of the method merges these lists.
                if (!occupier.empty()) m_Occupied[occupier].push_back(u);
                else p.controlledProvinces.insert(u);
                // Marks the target as taken, even when it went to an occupier. The callers of
                // ControllerOf test only whether an entry exists.
                m_ProvinceControllers[u] = tag;
            }
        }
        // Comes after this country's ownership is entered, because a unit's location is chosen by
        // asking who owns the possible targets.
        ConvertUnits(*c, p);

        if (!p.ownedProvinces.empty()) {
            // A fallback, replaced further down if the country holds a target of its real capital.
            p.capital = *p.ownedProvinces.begin();
            p.noProvinces = false;
        } else {
            p.noProvinces = true;
        }
        const std::vector<int>& capitalRow = Row(c->capital);
        bool ownsCapital = false;
        for (int t : capitalRow)
            if (OwnerOf(t) == tag) ownsCapital = true;
        // The capital province is strengthened in its record: 2 fort levels, 5 industrial
        // capacity, 5 naval base levels if coastal, and 20 points for a country ranked below 9,
        // otherwise 10. These add to what the source province already gave.
        if (ownsCapital) {
            p.capital = capitalRow.front();
            auto rec = m_ProvinceRecords.find(p.capital);
            if (rec != m_ProvinceRecords.end()) {
                const CProvince* cp = SourceProvince(c->capital);
                if (cp && cp->coastal) rec->second.navalBase += 5;
                rec->second.landFort += 2;
                rec->second.industrialCapacity += 5.0f;
                rec->second.points += c->GetTotalRank() < 9 ? 20 : 10;
            }
        }
        // Looks for a naval base after the capital bonus, so that one just added to an owned
        // capital counts. If there is none, the first owned province with a coastal source gets a
        // base of size 5.
        bool hasBase = false;
        for (int u : p.ownedProvinces) {
            auto rec = m_ProvinceRecords.find(u);
            if (rec != m_ProvinceRecords.end() && rec->second.navalBase > 0) hasBase = true;
        }
        if (!hasBase) {
            for (int u : p.ownedProvinces) {
                auto rec = m_ProvinceRecords.find(u);
                if (rec == m_ProvinceRecords.end()) continue;
                const CProvince* sp = SourceProvince(rec->second.source);
                if (sp && sp->coastal) {
                    rec->second.navalBase = 5;
                    break;
                }
            }
        }
    }
    // A separate pass, because an occupier can come later in the country order than the country
    // whose provinces it holds.
    for (ExportCountryRecord& r : m_Records) {
        auto it = m_Occupied.find(r.tag);
        if (it == m_Occupied.end()) continue;
        r.controlledProvinces.insert(it->second.begin(), it->second.end());
    }
}

// Derives the parts of a record that depend on the source country alone; provinces and units are
// added by ConvertCountries afterwards.
ExportCountryRecord CExporter::ConvertForExport(CCountry& c) {
    ExportCountryRecord r;
    const int rank = c.GetTotalRank();
    // A presidential dictatorship ranked below 9 gets the full war value at once. Others get 15
    // per combat target, capped at 100, so three targets give 45 and seven give 100.
    r.war = c.government == kGovPresidentialDictatorship && rank < 9 ? 100 : 0;
    // Combat targets are the countries that control one of this country's national provinces. The
    // set holds each tag once, however many provinces that country has.
    for (int s : c.nationalProvinces) {
        const CProvince* p = SourceProvince(s);
        if (!p || !p->controller || p->controller == &c) continue;
        // An unmapped holder is no country of the export.
        const std::string t = Target(*p->controller);
        if (!t.empty()) r.combatTargets.insert(t);
    }
    if (r.war == 0) r.war = 15 * static_cast<int>(r.combatTargets.size());
    r.war = std::min(r.war, 100);

    // Voting rights of 1 to 3 add 2, 4 or 6, and the party laws add 2 or 4, so the two together
    // add at most 10.
    if (c.votingRights >= 1 && c.votingRights <= 3) r.democratic += 2 * c.votingRights;
    if (c.politicalParties == 1) r.democratic += 2;
    else if (c.politicalParties == 2) r.democratic += 4;
    // The settings in this block need a ruling party. Without one they keep the record's defaults,
    // including those that come from the country's laws.
    if (const CParty* party = RulingParty(c)) {
        // Indexed by ideology, from 10 for the communists at 5 to 0 for the fascists at 6. The
        // range test guards the table, and an ideology outside it leaves the default.
        static const int kLeft[7] = {2, 3, 4, 7, 8, 10, 0};
        if (party->ideology >= 0 && party->ideology < 7) r.politicalLeft = kLeft[party->ideology];
        if (c.publicMeetings) r.freedom += 3;
        if (c.pressRights == 1) r.freedom += 3;
        else if (c.pressRights == 2) r.freedom += 6;
        if (c.tradeUnions == 3) r.freedom += 1;
        static const int kMarket[4] = {10, 7, 4, 0};
        if (party->economicPolicy >= 0 && party->economicPolicy < 4)
            r.freeMarket = kMarket[party->economicPolicy];
        const int divisor = c.GetMaxReserves() + c.units.GetCount();
        // Multiplied by 10 before the integer division, or the ratio would mostly truncate to 0.
        // With 3 mobilized and a divisor of 12 the result is 30 / 12 = 2. A negative count is
        // taken as 0.
        r.professionalArmy = divisor == 0 ? 0 : 10 * std::max(c.mobilization, 0) / divisor;
        static const int kLobby[4] = {10, 7, 4, 0};
        // War policies are numbered from 14, hence the offset: 14 gives 10 and 17 gives 0.
        if (party->warPolicy >= 14 && party->warPolicy < 18)
            r.defenseLobby = kLobby[party->warPolicy - 14];
        // Each three allies are worth one point, rounded down, and the government shifts the
        // result before the clamp. Seven allies give 2; a constitutional monarchy then drops to -1
        // and is written as 0.
        int inter = (c.allies ? c.allies->GetCount() : 0) / 3;
        if (c.government == kGovPresidentialDictatorship) inter += 10;
        else if (c.government == kGovConstitutionalMonarchy) inter -= 3;
        else if (c.government == kGovDemocracy) inter -= 2;
        r.interventionism = std::clamp(inter, 0, 10);
    }
    if (CRelationTable* table = c.GetRelationTable())
        for (int i = 0; i < kRelationCount; ++i) r.relations.push_back(table->Get(i));
    // A copy, so that WriteRelation can map tags without the exporter. It is taken after Run has
    // settled the entry for RUS.
    r.tagTable = m_Tables.tags;

    r.manpower = c.manpower > 0.0f ? 65.0f + c.manpower : 65.0f;
    r.oil = 499.99899f;
    r.supplies = 499.65659f;
    r.rareMaterials = 500.0f;
    r.metal = 1000.0f;
    r.energy = 1000.0f;
    // One hundredth of the cash on top of a base of 100: cash of 5000 gives 150, and a debt still
    // leaves 100.
    r.money = std::max(c.cash * 0.01f + 100.0f, 100.0f);

    for (const CObjectId& id : c.techApps) {
        auto it = m_Tables.technologies.find(id.id);
        if (it != m_Tables.technologies.end()) r.technologies.insert(it->second.begin(), it->second.end());
    }
    // Table keys below 1000 are also matched against events that have fired, and those grant their
    // target technologies. The ids are gathered in a set first so that the archive is walked once
    // rather than for each key.
    if (c.archivedGameEvents) {
        std::set<int> fired;
        for (const CDatedId& e : *c.archivedGameEvents) fired.insert(e.id.id);
        for (const auto& [key, targets] : m_Tables.technologies)
            if (key < 1000 && fired.count(key)) r.technologies.insert(targets.begin(), targets.end());
    }
    if (const CAIPrefs* prefs = AiPrefsOf(c)) {
        // Some technologies depend on a named flag in the country's AI preferences. The flag has
        // to be present with a value above 0.
        for (const auto& [flag, targets] : m_Tables.flagTechnologies) {
            const FlagEntry* e = prefs->GetFlags().Find(flag.c_str());
            if (e && e->value > 0) r.technologies.insert(targets.begin(), targets.end());
        }
    }
    r.dissent = GetDebtPressure(c) * 100.0f;
    // Industry rank 14 is still major. The flag selects the larger of the two sets of starting
    // stocks in WriteCountries.
    r.major = c.GetIndustryRank() <= 14;
    // Zero stands for "no capital". It remains for a country that receives no provinces, and
    // WriteCountries then leaves the line out.
    r.capital = 0;
    GenerateTechTeams(c, r);
    return r;
}

// Places the country's units on target provinces and collects its air divisions. The targets'
// owners must be entered before this is called.
void CExporter::ConvertUnits(CCountry& c, ExportCountryRecord& record) {
    for (const CUnit* unit : c.units) {
        if (!unit) continue;
        const std::vector<int>& row = Row(unit->province);
        // A unit where the province table names no target has no place in
        // the export.
        if (row.empty()) continue;
        const std::string ownerTag = unit->owner ? Target(*unit->owner) : std::string();
        // The row's first target is the default; a target held by the unit's owner is preferred.
        // For a row of 10 and 11 where the owner holds just 11, the unit goes to 11.
        int location = row.front();
        for (int t : row) {
            if (OwnerOf(t) == ownerTag) {
                location = t;
                break;
            }
        }
        record.units.emplace_back(*unit, location);
    }
    // A second walk, because the first skips units whose province has no target. Attachments 9 and
    // 10 on their divisions still become air divisions, which are written without a location.
    for (const CUnit* unit : c.units) {
        if (!unit) continue;
        const std::string ownerTag = unit->owner ? Target(*unit->owner) : std::string();
        for (const CDivision* d : unit->divisions)
            if (d && (d->extra == 9 || d->extra == 10)) m_AirDivisions[ownerTag].emplace_back(*d);
    }
}

// Fills the alliance table in the order Allies, Axis, Comintern, then the remaining alliances. A
// country already placed is not added again, so this order is also the order of precedence. It
// needs the complete set of exported tags.
void CExporter::BuildAlliances() {
    m_Alliances.SetTagTable(m_Tables.tags);
    auto bestBy = [](auto&& fits) -> CCountry* {
        CCountry* best = nullptr;
        // A lower rank number is better, and the strict comparison below gives a tie to the lower
        // country index. A country ranked 4000 or worse is not considered.
        int bestRank = 4000;
        for (int i = 0; i < kCountryCount; ++i) {
            CCountry* c = GetCountryByIndex(i);
            if (!c || !fits(*c)) continue;
            const int r = c->GetTotalRank();
            if (r < bestRank) {
                best = c;
                bestRank = r;
            }
        }
        return best;
    };
    auto democratic = [](const CCountry& c) {
        return c.government == kGovDemocracy || c.government == kGovConstitutionalMonarchy;
    };
    CCountry* leader = GetCountryByIndex(69);
    // Country 69 leads if it is democratic and ranked below 10. Otherwise the best ranked
    // democracy takes over, and if there is none, country 69 stays leader where it exists.
    if (!(leader && leader->GetTotalRank() < 10 && democratic(*leader))) {
        if (CCountry* best = bestBy(democratic)) leader = best;
    }
    if (leader) m_Alliances.AddAlliance("Allies", *leader, m_ExportedTags);

    // The named country leads while its ruling party has the wanted ideology; otherwise the best
    // ranked country that has it does. If nobody fits, the named country is used after all, and if
    // it does not exist the alliance gets no members.
    auto byIdeology = [&](const char* name, int index, int ideology) {
        CCountry* candidate = GetCountryByIndex(index);
        if (!candidate) return;
        CCountry* l = candidate;
        if (RulingIdeology(*candidate) != ideology) {
            CCountry* best =
                bestBy([ideology](const CCountry& c) { return RulingIdeology(c) == ideology; });
            if (best) l = best;
        }
        m_Alliances.AddAlliance(name, *l, m_ExportedTags);
    };
    byIdeology("Axis", 30, kIdeoFascist);
    byIdeology("Comintern", 25, kIdeoCommunist);

    // The number only forms the name under which the table keeps the alliance; the ids in the text
    // are given out by WriteGlobalData. A number is used up even if AddAlliance turns the leader
    // down, so names can have gaps.
    int number = 10;
    for (int i = kFirstCountry; i <= kLastCountry; ++i) {
        CCountry* c = GetCountryByIndex(i);
        if (!c || !LeadsOwnAlliance(i)) continue;
        m_Alliances.AddAlliance("Alliance" + std::to_string(number++), *c, m_ExportedTags);
    }
}

// Opens the header block on the first line and closes it on the last, so the per-country blocks of
// WriteSelectableCountries lie inside it.
void CExporter::WriteHeader() {
    m_Out += "name = \"Halbrent 1936 Converted From Halbrent\" saved = ENG header = { \n";
    m_Out += "name = \"The World of 1936\" \n";
    m_Out += "which = \"Scenario text 1\" \n";
    m_Out += "tutorial = no \n";
    m_Out += "startdate =  { year = 1936 month = january day = 0 hour = 1 } \n";
    m_Out += "combat = no \n";
    m_Out += "free = yes \n";
    m_Out += "optionmode = 0 \n";
    Appendf(m_Out, "set_ai_aggresive = %d \nset_difficulty = %d \n", ConfigAiAggressiveness(),
            GetDifficultyOption());
    m_Out += "set_gamespeed = 3 \nshare_country = 0 \n";
    m_Out += "selectable = {";
    for (const ExportCountryRecord& r : m_Records) Appendf(m_Out, " %s ", r.tag.c_str());
    m_Out += " } \n";
    m_Out += "id = { type = 4712 id = 4039 } \n";
    WriteSelectableCountries();
    m_Out += "} \n";
}

void CExporter::WriteSelectableCountries() {
    // One slot for each of the ranks 0 to 9. A slot nobody fills stays 0 and refers to country 0,
    // which the loop below drops if it is missing or unmapped.
    std::vector<int> list(10, 0);
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        const int r = c->GetTotalRank();
        if (r >= 0 && r < 10) list[static_cast<size_t>(r)] = i;
    }
    const int player = LocalPlayerIndex();
    // The player's country must be on offer whatever its rank, so it takes the last slot if it is
    // not among the first ten. A negative index means there is no local player.
    if (player >= 0 && std::find(list.begin(), list.end(), player) == list.end()) {
        list.pop_back();
        list.push_back(player);
    }
    // Two source countries can share a target tag, and an unfilled slot can repeat index 0. The
    // set makes sure a tag gets one block.
    std::set<std::string> written;
    for (int index : list) {
        const CCountry* c = GetCountryByIndex(index);
        if (!c) continue;
        const std::string t = Target(*c);
        if (t.empty() || written.count(t)) continue;
        Appendf(m_Out, "%s = { \n", t.c_str());
        m_Out += "\tsongs = \"\" \n";
        Appendf(m_Out, "\tdesc = \"%s_DESC\" \n", t.c_str());
        Appendf(m_Out, "\tpicture = \"scenarios\\data\\propaganda_%s.bmp\" \n", t.c_str());
        Appendf(m_Out, "\tcountrytactics = \"%s_DESC\" \n", t.c_str());
        m_Out += "} \n";
        written.insert(t);
    }
}

void CExporter::WriteGlobalData() {
    for (const char* file : {"halbrent_history.txt", "halbrent_politics.txt", "halbrent_wars.txt"})
        Appendf(m_Out, "event = \"db\\events\\%s\"\n", file);
    m_Out += "globaldata={ \nstartdate={\nyear=1936\nmonth=january\nday=6 \nhour=0 \n} \n"
             "enddate = { \nyear = 1954 \nmonth = january \nday = 0 \nhour = 0 \n} \n"
             "rules = { \nproduction = yes \ndiplomacy = yes \ntechnology = yes \n"
             "convoy = yes \nintelligence = yes \n} \n";
    // Ids 1 to 3 are fixed for the three named alliances below, so the others count up from 4.
    int id = 4;
    for (const auto& [name, members] : m_Alliances.GetAlliances()) {
        if (name == "Allies")
            m_Out += "allies = { id = { type = 15000 id = 1 } defensive = no participant = {";
        else if (name == "Axis")
            m_Out += "axis = { id = { type = 15000 id = 2 } defensive = no participant = {";
        else if (name == "Comintern")
            m_Out += "comintern = { id = { type = 15000 id = 3 } defensive = no participant = {";
        else
            Appendf(m_Out,
                    "alliance = { id = { type = 15000 id = %d } defensive = no participant = {",
                    id++);
        for (const std::string& t : members) Appendf(m_Out, " %s ", t.c_str());
        m_Out += "}\n}\n";
    }
    // Wars belong inside the globaldata block, which the next line closes.
    WriteWars();
    m_Out += "}\n";
}

// Writes one block per war with the same fixed dates. A missing side still gets its participant
// list, but an empty one.
void CExporter::WriteWars() {
    auto side = [&](const CAlliance* a) {
        if (!a) return;
        for (int member : a->members) {
            const CCountry* c = GetCountryByIndex(member);
            // An unmapped participant is no country of the export.
            const std::string t = c ? Target(*c) : std::string();
            if (!t.empty()) Appendf(m_Out, " %s ", t.c_str());
        }
    };
    for (const CWar* war : WorldWars()) {
        if (!war) continue;
        m_Out += "war = {";
        m_Out += "date = {\nyear = 1940 \nmonth = september \nday = 21 \nhour = 8 \n} \n"
                 "enddate = { \nyear = 1942 \nmonth = january \nday = 13 \nhour = 5 \n} \n";
        m_Out += " attackers = { defensive = no participant = {";
        side(war->attackers);
        m_Out += "} }\n";
        m_Out += " defenders = { defensive = no participant = {";
        side(war->defenders);
        m_Out += "} }\n";
        m_Out += "}\n";
    }
}

// Enables the whole map and then excludes the targets of land provinces that have neither a
// controller nor a claim.
void CExporter::WriteMap() {
    m_Out += "map = {\n";
    m_Out += "yes = all";
    for (int s = 0; s <= kLastSourceProvince; ++s) {
        const std::vector<int>& row = Row(s);
        const CProvince* p = SourceProvince(s);
        if (row.empty() || !p || p->controller || p->claim != kClaimNone ||
            IsWaterTopology(p->topology))
            continue;
        // A target can also be reached from another source province that is claimed, and it must
        // then stay on the map.
        for (int t : row)
            if (!m_ClaimedProvinces.count(t)) Appendf(m_Out, " no = %d ", t);
    }
    m_Out += "}\n";
}

// The record's source, the first source province that reached the target, decides whether the
// target counts as water and is left out.
void CExporter::WriteProvinces() {
    for (const auto& [key, r] : m_ProvinceRecords) {
        const int id = key;
        const CProvince* source = SourceProvince(r.source);
        if (id == kNeverWrittenProvince || !source || IsWaterTopology(source->topology)) continue;
        m_Out += " province = {  \n";
        Appendf(m_Out, "id = %d \n", id);
        auto building = [&](const char* block, const char* type, int size) {
            Appendf(m_Out, "\t%s = {\n", block);
            Appendf(m_Out, "\t\ttype = %s\n", type);
            Appendf(m_Out, "\t\tlocation = %d\n", id);
            Appendf(m_Out, "\t\tsize = %d \n", size);
            Appendf(m_Out, "\t\tcurrent_size = %d \n", size);
            m_Out += "\t}\n";
        };
        // The same block as above for fractional sizes; infrastructure and industry would lose
        // their decimals with the integer version.
        auto sized = [&](const char* block, const char* type, float size) {
            Appendf(m_Out, "\t%s = {\n", block);
            Appendf(m_Out, "\t\ttype = %s\n", type);
            Appendf(m_Out, "\t\tlocation = %d\n", id);
            Appendf(m_Out, "\t\tsize = %f \n", size);
            Appendf(m_Out, "\t\tcurrent_size = %f \n", size);
            m_Out += "\t}\n";
        };
        if (r.navalBase > 0) building("naval_base", "naval_base", r.navalBase);
        if (r.landFort > 0) building("landfort", "land_fort", r.landFort);
        // The air base is twice the size of the naval base, or of the fort where there is no naval
        // base, up to 10. A naval base of 3 gives 6, one of 7 gives 10, and a fort of 2 alone
        // gives 4.
        if (r.navalBase > 0 || r.landFort > 0)
            building("air_base", "air_base",
                     std::min(r.navalBase > 0 ? 2 * r.navalBase : 2 * r.landFort, 10));
        if (r.infrastructure > 0.0f) sized("infra", "infrastructure", r.infrastructure);
        Appendf(m_Out, "\tmanpower = %f\n", r.manpower);
        if (r.points > 0) Appendf(m_Out, "\tpoints = %d\n", r.points);
        sized("ic", "ic", r.industrialCapacity);
        m_Out += "}\n";
    }
}

// Keeps relations whose other side is itself converted, so the diplomacy block names no country
// without a record. The rebels are excluded.
bool CExporter::IsRelationExported(const CRelation& relation) const {
    const CCountry* other = GetCountryByIndex(relation.countryIndex);
    if (!other) return false;
    const std::string t = Target(*other);
    return !t.empty() && m_ExportedTags.count(t) && t != "REB";
}

// Writes the records in the order they were created. Within a country, air divisions come before
// units, and both draw from the one generator, so reordering these steps changes the random
// choices for a given seed.
void CExporter::WriteCountries() {
    for (ExportCountryRecord& r : m_Records) {
        const bool rebels = r.tag == "REB";
        // A country that owns no target province is left out, even if it has colonial claims. The
        // rebels are written regardless, since they carry the dead tech teams.
        if (r.ownedProvinces.empty() && !rebels) continue;
        m_Out += "country = {\n";
        Appendf(m_Out, "\tTag = %s  \n", r.tag.c_str());
        m_Out += "\tai = \"default.ai\"\n";
        m_Out += "\tai = {\n";
        Appendf(m_Out, "\twar = %d\n", r.war);
        if (!r.combatTargets.empty()) {
            m_Out += "\tcombat = {\n";
            for (const std::string& t : r.combatTargets) Appendf(m_Out, "\t\t%s = 100\n", t.c_str());
            m_Out += "\t}\n";
        }
        m_Out += "\t}\n";
        m_Out += "policy = {date = {\tyear = 1936\n\tmonth = january\n\tday = 6\n\thour = 0\n}\n";
        Appendf(m_Out, "\tdemocratic = %d\n", r.democratic);
        Appendf(m_Out, "\tpolitical_left = %d\n", r.politicalLeft);
        Appendf(m_Out, "\tfreedom = %d\n", r.freedom);
        Appendf(m_Out, "\tfree_market = %d\n", r.freeMarket);
        Appendf(m_Out, "\tprofessional_army = %d\n", r.professionalArmy);
        Appendf(m_Out, "\tdefense_lobby = %d\n", r.defenseLobby);
        Appendf(m_Out, "\tinterventionism = %d\n", r.interventionism);
        m_Out += "}\n";

        const auto claims = m_ColonialClaims.find(r.tag);
        // Has to outlive the reference on the next line, which refers to it when the country has
        // no claims.
        const std::vector<int> noClaims;
        const std::vector<int>& claimed = claims == m_ColonialClaims.end() ? noClaims : claims->second;
        m_Out += "\townedprovinces = { \t";
        for (int id : r.ownedProvinces) Appendf(m_Out, " %d", id);
        for (int id : claimed)
            if (!r.ownedProvinces.count(id)) Appendf(m_Out, " %d", id);
        m_Out += "\t} \n";
        m_Out += "\tcontrolledprovinces = { \t";
        for (int id : r.controlledProvinces) Appendf(m_Out, " %d ", id);
        for (int id : claimed) {
            // The claimant controls a claimed colony unless ConvertCountries already found a
            // controller for it. Recording it here keeps the target from being listed as
            // controlled again.
            if (!ControllerOf(id).empty()) continue;
            Appendf(m_Out, " %d", id);
            m_ProvinceControllers[id] = r.tag;
        }
        m_Out += " \t} \n";
        m_Out += "\t nationalprovinces = { \t";
        for (int id : r.nationalProvinces) Appendf(m_Out, " %d", id);
        m_Out += "\t} \n";
        m_Out += "\ttechapps = {\t";
        for (int id : r.technologies) Appendf(m_Out, " %d", id);
        m_Out += "\t} \n";
        if (r.capital != 0) Appendf(m_Out, "\tcapital = %d\n", r.capital);
        if (r.major)
            m_Out += "energy = 10000\nmetal = 10000\nrare_materials = 5000\noil = 5000\n"
                     "supplies = 5000\nmoney = 70\ntransports = 1000.0000 \nescorts = 200.0000 \n";
        else
            m_Out += "energy = 1000\nmetal = 1000\nrare_materials = 500\noil = 1000\n"
                     "supplies = 1000\nmoney = 70\ntransports = 100.0000 \nescorts = 50.0000 \n";

        // The rebels receive the teams of the dead team table in place of tech teams of their own.
        // The table is read into a separate object, so m_Tables is left untouched.
        if (rebels) {
            ExportTables dead;
            dead.ReadDeadTechTeams("db\\deadTechTeams.csv");
            for (const ExportTables::DeadTeams& row : dead.deadTeams) {
                if (row.last < row.first) continue;
                // Widened before subtracting, because the difference of two int values far apart
                // can overflow int.
                if (static_cast<long long>(row.last) - row.first >= kMaxDeadTeamRange) {
                    CriticalError("db\\deadTechTeams.csv: the team range %d to %d is too long",
                                  row.first, row.last);
                    continue;
                }
                // The end test sits inside the loop: with a condition of id <= last, a range
                // ending at the largest int would increment past it and overflow.
                for (int id = row.first;; ++id) {
                    m_Out += "\ttech_team = {\n";
                    Appendf(m_Out, "\t id = { type = 10 id = %d }\n", id);
                    m_Out += "\t}\n";
                    if (id == row.last) break;
                }
            }
        } else {
            for (const ExportTechTeam& team : r.techTeams)
                team.Write(m_Out, m_Tables.techTeamNames, r.tag);
        }

        auto air = m_AirDivisions.find(r.tag);
        if (air != m_AirDivisions.end()) {
            for (const ExportDivisionRecord& d : air->second) {
                m_Out += "\tairdivision = {\n";
                m_Out += "\t\tmodel = 0\n";
                m_Out += "\t\tbrigade_model = 0\n";
                // Attachment 10 becomes a bomber of one of two kinds, using two draws as in
                // ExportDivisionRecord::Write; attachment 9 becomes an interceptor and uses none.
                // Strength and organisation are fixed, whatever the source division had.
                if (d.extra == 10) {
                    m_Random.Next();
                    m_Out += (m_Random.Next() & 1) ? "\t\ttype = tactical_bomber\n"
                                                   : "\t\ttype = cas\n";
                } else {
                    m_Out += "\t\ttype = interceptor\n";
                }
                m_Out += "\t\tstrength = 100.0000\n";
                m_Out += "\t\torganisation = 20.0000\n";
                m_Out += "\t}\n";
            }
        }
        for (const ExportUnitRecord& u : r.units) u.Write(m_Out, m_Random);

        m_Out += "\tdiplomacy = {  \n";
        for (const CRelation* rel : r.relations)
            if (rel && IsRelationExported(*rel)) r.WriteRelation(*rel, m_Out);
        m_Out += "\t} \n";
        Appendf(m_Out, "\tmanpower = %f \n", r.manpower);
        Appendf(m_Out, "\toil = %f \n", r.oil);
        Appendf(m_Out, "\tsupplies = %f \n", r.supplies);
        Appendf(m_Out, "\trare_materials = %f \n", r.rareMaterials);
        Appendf(m_Out, "\tmetal = %f \n", r.metal);
        Appendf(m_Out, "\tenergy =  %f \n", r.energy);
        Appendf(m_Out, "\tmoney =  %f \n", r.money);
        Appendf(m_Out, "\tdissent =  %f \n", r.dissent);
        m_Out += " } \n";
    }
}

// ---- Entry of the export buttons ------------------------------------------------

std::string ProposeExportName() {
    const CCountry* player = GetCountryByIndex(LocalPlayerIndex());
    const CDate* today = HookCurrentDate();
    // Falls back to a default date when there is no current one, so a name can still be proposed.
    const CDate date = today ? *today : CDate();
    const int month = std::clamp<int>(date.month, 0, 11);
    // The name is built as country, year, month text and day. The day is stored from 0, so a
    // stored 4 appears as 5. Longer text is cut off at the end of the buffer.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s_%d_%s_%d", player ? player->GetName() : "",
                  static_cast<int>(date.year), CTextDb::GetText(kExportMonthNames[month]),
                  date.day + 1);
    return buffer;
}

// Reduces the typed name to a bare file name, refuses what does not fit, and runs the export under
// the fixed folder and extension. Returns false both for a refused name and for a failed export.
bool ExportRunningGame(const std::string& name) {
    std::string plain = name;
    const size_t dot = plain.find_last_of('.');
    const size_t slash = plain.find_last_of("\\/");
    // Drops the last extension, but only if the dot belongs to the file name and not to a folder
    // before it. "game.zug" becomes "game", and ".zug" becomes empty and is refused below.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) plain.resize(dot);
    const size_t cut = plain.find_last_of("\\/");
    // The dialog keeps to its folder; a name with a folder of its own, or none
    // at all, is refused.
    if (plain.empty() || cut != std::string::npos || plain == "." || plain == "..") {
        platform::messageBox("The name '" + name + "' cannot be used for an export", "EXPORT",
                             platform::BoxButtons::Ok, platform::BoxIcon::Error);
        return false;
    }
    // The exporter writes its temporary file straight into this folder, so the folder has to be
    // there first.
    platform::createDirectories(kExportFolder);
    CExporter exporter(std::string(kExportFolder) + "\\" + plain + ".zug");
    return exporter.Succeeded();
}

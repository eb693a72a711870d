/*
 * Reads the AI preference records from the parser and writes them back as trees of field
 * descriptors under the same keys. A Read gives ReadBlock a callback that finds the member for a
 * statement's key and stores the value; it answers 0 to go on, -1 when the input ends inside a
 * block and -2 for a refused key. A key that does not occur leaves its member alone, apart from
 * the colony lists, which are emptied at the start, and the military shares, which are always
 * brought to 100. A list key starts its list anew.
 */
#include "ai/AIPrefRecords.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "military/UnitTypes.h"
#include "world/BuildingTypes.h"
#include "world/CountryTag.h"
#include "world/Geography.h"

namespace aiprefs {

// Ignores case, and a null text matches nothing; key itself must not be null.
bool KeyIs(const char* text, const char* key) { return text && strcasecmp(text, key) == 0; }

namespace {

bool InProvinceRange(int id) { return id >= kPrefFirstProvince && id <= kPrefLastProvince; }

void AddPair(CBlockField& block, const char* key, CFieldDescriptor* value) {
    block.AddChild(new CPairField(new CKeywordField(key), value));
}

} // namespace

// Appends without clearing, so the records empty their list first. A nested block, a key that is
// no number and an id out of range are passed over without a message. Two entries for one province
// are both kept, in the order they were read.
int ReadProvinceValues(CParser& parser, std::vector<ProvinceValue>& list) {
    return parser.ReadBlock([&]() -> int {
        if (parser.RhsIsBlock()) return parser.SkipBlock() == 0 ? 0 : -1;
        const int id = parser.Lhs().GetInt();
        if (parser.Lhs().IsNumber() && InProvinceRange(id)) list.push_back({id, parser.Rhs().GetInt()});
        return 0;
    });
}

int ReadProvinceWeights(CParser& parser, std::vector<ProvinceWeight>& list) {
    return parser.ReadBlock([&]() -> int {
        if (parser.RhsIsBlock()) return parser.SkipBlock() == 0 ? 0 : -1;
        const int id = parser.Lhs().GetInt();
        if (parser.Lhs().IsNumber() && InProvinceRange(id)) list.push_back({id, parser.Rhs().GetFloat()});
        return 0;
    });
}

int ReadCountryValues(CParser& parser, std::vector<CountryValue>& list) {
    return parser.ReadBlock([&]() -> int {
        if (parser.RhsIsBlock()) return parser.SkipBlock() == 0 ? 0 : -1;
        const int country = GetCountryIdByTag(parser.Lhs().Text());
        // An unknown tag drops the entry, and reading goes on.
        if (country != kCountryNone) list.push_back({country, parser.Rhs().GetInt()});
        return 0;
    });
}

// The entries are written in list order, duplicates included, so for ids in range
// ReadProvinceValues gives the same list back.
CFieldDescriptor* ProvinceValuesBlock(const std::vector<ProvinceValue>& list) {
    auto* b = new CBlockField;
    for (const ProvinceValue& e : list) b->AddChild(new CPairField(new CIntField(e.province), new CIntField(e.value)));
    return b;
}

CFieldDescriptor* ProvinceWeightsBlock(const std::vector<ProvinceWeight>& list) {
    auto* b = new CBlockField;
    for (const ProvinceWeight& e : list)
        b->AddChild(new CPairField(new CIntField(e.province), new CFloatField(e.value)));
    return b;
}

CFieldDescriptor* CountryValuesBlock(const std::vector<CountryValue>& list) {
    auto* b = new CBlockField;
    // The country is written as its tag, the form that ReadCountryValues looks up.
    for (const CountryValue& e : list) AddPair(*b, GetCountryTagById(e.country), new CIntField(e.value));
    return b;
}

} // namespace aiprefs

using aiprefs::KeyIs;

namespace {

// A second copy, because the one above sits inside namespace aiprefs and only KeyIs is brought
// over by the using line.
void AddPair(CBlockField& block, const char* key, CFieldDescriptor* value) {
    block.AddChild(new CPairField(new CKeywordField(key), value));
}

// The record's message for a key it does not take. The statement's own block,
// if it has one, is passed over; the statements after it are left for the
// holder. -2, or -1 when the input ends inside the passed-over block.
int Refuse(CParser& parser, const char* message) {
    parser.Error(message);
    if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
    return -2;
}

// A statement whose value should be one token but is a block: the block is
// passed over. 0, or -1 at the end of the input.
int PassOverBlock(CParser& parser) { return parser.SkipBlock() == 0 ? 0 : -1; }

// Compares exactly, without tolerance: a weight that loses digits on its way through text no
// longer counts as equal.
bool SameFloats(const float* a, const float* b, int n) { return std::equal(a, a + n, b); }

} // namespace

// ---------------------------------------------------------------------------
// Reform rows

namespace {
// The position is the row index in weights, used by RowKey, Read and Write alike, so names and
// rows must keep the same order.
const char* const kReformRows[CZUReformPrefs::kRows] = {
    "voting_rights", "press_rights",   "political_parties",      "trade_unions",
    "public_meetings", "maximum_workhours", "minimum_wages",     "safety_regulations",
    "unemployment_subsidies", "health_care", "pension_funds"};
}

CZUReformPrefs::CZUReformPrefs() {
    // Rows that the input leaves out keep this 1.0.
    for (auto& row : weights) std::fill(std::begin(row), std::end(row), 1.0f);
}

const char* CZUReformPrefs::RowKey(int row) { return row >= 0 && row < kRows ? kReformRows[row] : ""; }

bool CZUReformPrefs::operator==(const CZUReformPrefs& o) const {
    for (int r = 0; r < kRows; ++r)
        if (!SameFloats(weights[r], o.weights[r], kWeights)) return false;
    return true;
}

int CZUReformPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        int row = -1;
        for (int r = 0; r < kRows; ++r)
            if (KeyIs(parser.Lhs().Text(), kReformRows[r])) row = r;
        if (row < 0) return Refuse(parser, "unknown lhs in CZUReformPrefs");
        if (!parser.RhsIsBlock()) return 0; // a row is a block of numbers
        // A row shorter than kWeights changes only its first numbers: with "2 3" the third and
        // later weights stay as they were.
        int filled = 0;
        for (;;) {
            const CToken& t = parser.PeekToken();
            if (t.kind == TOKEN_END) return -1;
            if (t.kind == TOKEN_CLOSE_BRACE) {
                parser.NextToken();
                return 0;
            }
            if (t.kind == TOKEN_OPEN_BRACE) { // a block inside a row is passed over
                // The opening brace is consumed before SkipBlock runs, as ReadAreaNames does too.
                parser.NextToken();
                if (parser.SkipBlock() != 0) return -1;
                continue;
            }
            // The number is read while it is still the next token; NextToken below moves past it.
            if (t.kind == TOKEN_NUMBER && filled < kWeights) weights[row][filled++] = t.GetFloat();
            // numbers past the fifth, commas and stray words are passed over
            parser.NextToken();
        }
    });
}

CFieldDescriptor* CZUReformPrefs::Write() const {
    auto* b = new CBlockField;
    for (int r = 0; r < kRows; ++r) {
        auto* row = new CBlockField;
        for (float w : weights[r]) row->AddChild(new CFloatField(w));
        AddPair(*b, kReformRows[r], row);
    }
    return b;
}

// ---------------------------------------------------------------------------
// Colony

namespace {
// A block of area names up to its closing brace. 0, or -1 at the end.
int ReadAreaNames(CParser& parser, std::vector<int>& list) {
    // The names follow one another with or without commas, and the list is only added to. Names
    // read before the input ends stay in the list although the answer is -1.
    for (;;) {
        const CToken& t = parser.PeekToken();
        if (t.kind == TOKEN_END) return -1;
        parser.NextToken();
        const CToken& got = parser.GetToken();
        if (got.kind == TOKEN_CLOSE_BRACE) return 0;
        if (got.kind == TOKEN_COMMA) continue;
        if (got.kind == TOKEN_OPEN_BRACE) {
            if (parser.SkipBlock() != 0) return -1;
            continue;
        }
        // An unknown name is reported by the lookup and kept as area 0.
        list.push_back(FindAreaByName(got.Text()));
    }
}

CFieldDescriptor* AreaBlock(const std::vector<int>& list) {
    auto* b = new CBlockField;
    // An area that was read from an unknown name is stored as 0, so it comes out under the name of
    // area 0, not as it was spelled.
    for (int area : list) b->AddChild(new CStringField(GetAreaName(area)));
    return b;
}
} // namespace

int CZUColonyPrefs::Read(CParser& parser) {
    // Both lists are emptied even if the block names neither of them, while size keeps its value
    // when it is not given.
    primary.clear();
    secondary.clear();
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        if (KeyIs(key, "size")) {
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            size = parser.Rhs().GetFloat();
            return 0;
        }
        const bool isPrimary = KeyIs(key, "primary");
        if (isPrimary || KeyIs(key, "secondary")) {
            std::vector<int>& list = isPrimary ? primary : secondary;
            // A second statement for the same key replaces the first. If the value is a single
            // word, the list stays empty.
            list.clear();
            if (!parser.RhsIsBlock()) return 0;
            return ReadAreaNames(parser, list);
        }
        return Refuse(parser, "unknown lhs in CZUColonyPrefs");
    });
}

CFieldDescriptor* CZUColonyPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "size", new CFloatField(size));
    AddPair(*b, "primary", AreaBlock(primary));
    AddPair(*b, "secondary", AreaBlock(secondary));
    return b;
}

// ---------------------------------------------------------------------------
// Peace

int CZUPeacePrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        // quiet_factor is what ConsiderPeace multiplies the months of a war by, so 2 makes six
        // months weigh like twelve.
        float* field = KeyIs(key, "quiet_factor") ? &quietFactor : KeyIs(key, "ferocity") ? &ferocity : nullptr;
        if (!field) return Refuse(parser, "unknown lhs in CZUPeacePrefs");
        if (parser.RhsIsBlock()) return PassOverBlock(parser);
        *field = parser.Rhs().GetFloat();
        return 0;
    });
}

CFieldDescriptor* CZUPeacePrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "quiet_factor", new CFloatField(quietFactor));
    AddPair(*b, "ferocity", new CFloatField(ferocity));
    return b;
}

// ---------------------------------------------------------------------------
// Factory weights

CZUFactoryPrefs::CZUFactoryPrefs() { std::fill(std::begin(weights), std::end(weights), 1.0f); }

bool CZUFactoryPrefs::operator==(const CZUFactoryPrefs& o) const { return SameFloats(weights, o.weights, kTypes); }

// The type comes from the token's kind, not its text, so a factory word must be a keyword of the
// parser. Types from kReadable up are refused and not written either; they keep the 1.0 of the
// constructor, though the comparison runs over all kTypes.
int CZUFactoryPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const int type = BuildingTypeFromKeyword(parser.Lhs().kind);
        if (type < 0 || type >= kReadable) return Refuse(parser, "unknown lhs in CZUFactoryPrefs");
        if (parser.RhsIsBlock()) return PassOverBlock(parser);
        weights[type] = parser.Rhs().GetFloat();
        return 0;
    });
}

CFieldDescriptor* CZUFactoryPrefs::Write() const {
    auto* b = new CBlockField;
    for (int type = 0; type < kReadable; ++type)
        AddPair(*b, BuildingTypeWord(type), new CFloatField(weights[type]));
    return b;
}

// ---------------------------------------------------------------------------
// Invasion and Admiral

namespace {
// A key's position is the index of its weight, which Read, Write and WeightKey rely on.
const char* const kInvasionKeys[CAIInvasionPrefs::kWeights] = {
    "base", "random", "coastal", "beach", "distance", "pocket", "island", "enemy", "adjacentenemy"};
}

CAIInvasionPrefs::CAIInvasionPrefs() { std::fill(std::begin(weights), std::end(weights), 1.0f); }

const char* CAIInvasionPrefs::WeightKey(int i) { return i >= 0 && i < kWeights ? kInvasionKeys[i] : ""; }

// Targets are compared in order, so the same provinces in another order count as different.
bool CAIInvasionPrefs::operator==(const CAIInvasionPrefs& o) const {
    return SameFloats(weights, o.weights, kWeights) && targets == o.targets;
}

int CAIInvasionPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        if (KeyIs(key, "target")) {
            // Emptied before the block test, so a single word after the key clears the list
            // instead of keeping the old one.
            targets.clear();
            if (!parser.RhsIsBlock()) return 0;
            return aiprefs::ReadProvinceValues(parser, targets);
        }
        for (int i = 0; i < kWeights; ++i) {
            if (!KeyIs(key, kInvasionKeys[i])) continue;
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            weights[i] = parser.Rhs().GetFloat();
            return 0;
        }
        // Reached only when no key matched, since a match returns from inside the loop.
        return Refuse(parser, "ai-prefs : Unexpected field");
    });
}

CFieldDescriptor* CAIInvasionPrefs::Write() const {
    auto* b = new CBlockField;
    for (int i = 0; i < kWeights; ++i) AddPair(*b, kInvasionKeys[i], new CFloatField(weights[i]));
    AddPair(*b, "target", aiprefs::ProvinceValuesBlock(targets));
    return b;
}

int CAIAdmiralPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        // target is the one key this record takes; a block under another key is passed over by
        // Refuse.
        if (!KeyIs(parser.Lhs().Text(), "target")) return Refuse(parser, "ai-prefs : Unexpected field");
        targets.clear();
        if (!parser.RhsIsBlock()) return 0;
        return aiprefs::ReadProvinceValues(parser, targets);
    });
}

CFieldDescriptor* CAIAdmiralPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "target", aiprefs::ProvinceValuesBlock(targets));
    return b;
}

// ---------------------------------------------------------------------------
// Garrison

int CAIGarrisonPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        // The value is fetched before the key is known, but it is read only after RhsIsBlock has
        // ruled out a block.
        const CToken& v = parser.Rhs();
        struct IntKey {
            const char* key;
            int* field;
        };
        // The tables tie keys to members, so a new number needs an entry here and a line of its
        // own in Write.
        const IntKey ints[] = {{"capital", &capital},
                               {"human_border", &humanBorder},
                               {"war_target", &warTarget},
                               {"claim_threat", &claimThreat},
                               {"home_peace_cap", &homePeaceCap}};
        for (const IntKey& k : ints) {
            if (!KeyIs(key, k.key)) continue;
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            *k.field = v.GetInt();
            return 0;
        }
        struct FloatKey {
            const char* key;
            float* field;
        };
        const FloatKey floats[] = {{"militancy_multiplier", &militancyMultiplier},
                                   {"war_zone_odds", &warZoneOdds},
                                   {"home_multiplier", &homeMultiplier},
                                   {"overseas_multiplier", &overseasMultiplier}};
        for (const FloatKey& k : floats) {
            if (!KeyIs(key, k.key)) continue;
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            *k.field = v.GetFloat();
            return 0;
        }
        if (KeyIs(key, "country_priorities")) {
            countryPriorities.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadCountryValues(parser, countryPriorities) : 0;
        }
        if (KeyIs(key, "province_priorities")) {
            provincePriorities.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadProvinceValues(parser, provincePriorities) : 0;
        }
        // The keys in this block are numbers in the province range, read by the same rules as the
        // provinces above; an area name would be passed over.
        if (KeyIs(key, "area_multiplier")) {
            areaMultipliers.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadProvinceWeights(parser, areaMultipliers) : 0;
        }
        return Refuse(parser, "unknown lhs in garrisonprefs");
    });
}

CFieldDescriptor* CAIGarrisonPrefs::Write() const {
    // The order differs from that in Read, which goes by key and does not depend on it.
    auto* b = new CBlockField;
    AddPair(*b, "capital", new CIntField(capital));
    AddPair(*b, "human_border", new CIntField(humanBorder));
    AddPair(*b, "war_target", new CIntField(warTarget));
    AddPair(*b, "claim_threat", new CIntField(claimThreat));
    AddPair(*b, "militancy_multiplier", new CFloatField(militancyMultiplier));
    AddPair(*b, "country_priorities", aiprefs::CountryValuesBlock(countryPriorities));
    AddPair(*b, "province_priorities", aiprefs::ProvinceValuesBlock(provincePriorities));
    AddPair(*b, "war_zone_odds", new CFloatField(warZoneOdds));
    AddPair(*b, "home_multiplier", new CFloatField(homeMultiplier));
    AddPair(*b, "overseas_multiplier", new CFloatField(overseasMultiplier));
    AddPair(*b, "home_peace_cap", new CIntField(homePeaceCap));
    AddPair(*b, "area_multiplier", aiprefs::ProvinceWeightsBlock(areaMultipliers));
    return b;
}

// ---------------------------------------------------------------------------
// Military

namespace {
// The position is the index into land, and for the next list into naval. Normalise counts on
// infantry being 0 and transport being 3.
const char* const kLandKeys[4] = {"infantry", "cavalry", "dragoon", "irregular"};
const char* const kNavalKeys[4] = {"line", "fast", "submarine", "transport"};
// The extra keywords by index, with the plural spellings the reader takes.
const char* const kExtraKeys[CAIMilitaryPrefs::kExtras][2] = {
    {"none", nullptr},           {"barrel", "barrels"},     {"artillery", nullptr},   {"regular", "regulars"},
    {"cuirassier", "cuirassiers"}, {"hussar", "hussars"},   {"hq", nullptr},          {"guard", "guards"},
    {"engineer", "engineers"},   {"fighter", nullptr},      {"bomber", nullptr},      {"torpedo_boat", nullptr},
    {"destroyer", nullptr},      {"corvette", nullptr},     {"minelayer", nullptr},   {"minesweeper", nullptr}};

// Brings four percent shares to 100 (see CAIMilitaryPrefs::Normalise).
void NormaliseShares(float (&s)[4], int shortfallTo) {
    // Added up anew at each call, because the shares change while the loop below runs.
    const auto sum = [&s]() { return s[0] + s[1] + s[2] + s[3]; };
    if (sum() > 100.0f) {
        for (float& share : s) {
            // The excess comes off the shares in order, not in proportion: 30, 60, 30, 20 make
            // 140, so the first falls to 0 and the second to 50. std::min keeps a share from being
            // pushed below zero.
            const float excess = sum() - 100.0f;
            if (excess <= 0.0f) break;
            share -= std::min(excess, share);
        }
    }
    const float total = sum();
    // Shares of 40, 20, 10 and 10 are 20 short, so for land the first becomes 60. Shares just cut
    // down to 100 are left as they are.
    if (total < 100.0f) s[shortfallTo] += 100.0f - total;
}
} // namespace

CAIMilitaryPrefs::CAIMilitaryPrefs() {
    // The extras stand outside the shares that must add up to 100; slots not named below stay at
    // 0.
    std::fill(std::begin(extras), std::end(extras), 0.0f);
    extras[2] = 20.0f;                                         // artillery
    for (int e : {6, 7, 8, 9, 10}) extras[e] = 5.0f;           // hq, guard, engineer, fighter, bomber
    for (int e : {11, 12, 13}) extras[e] = 10.0f;              // torpedo boat, destroyer, corvette
}

bool CAIMilitaryPrefs::operator==(const CAIMilitaryPrefs& o) const {
    return relativeBuildScheme == o.relativeBuildScheme && desiredArmySize == o.desiredArmySize &&
           desiredNavySize == o.desiredNavySize && mobInfantryShare == o.mobInfantryShare &&
           SameFloats(land, o.land, 4) && SameFloats(naval, o.naval, 4) && SameFloats(extras, o.extras, kExtras);
}

void CAIMilitaryPrefs::Normalise() {
    // Missing land shares go to infantry, missing naval shares to transports.
    NormaliseShares(land, 0);
    NormaliseShares(naval, 3);
}

// More lenient than the other records: unknown keys and blocks are passed over without a message.
// The shares are brought to 100 at the end even when the block broke off, so land and naval are
// adjusted whatever was read.
int CAIMilitaryPrefs::Read(CParser& parser) {
    const int answer = parser.ReadBlock([&]() -> int {
        if (parser.RhsIsBlock()) return PassOverBlock(parser); // no key of this record takes a block
        const char* key = parser.Lhs().Text();
        const CToken& v = parser.Rhs();
        if (KeyIs(key, "relative_build_scheme")) {
            // Only "yes", in upper or lower case, switches this on; another word switches it off.
            relativeBuildScheme = KeyIs(v.Text(), "yes");
        } else if (KeyIs(key, "desired_army_size")) {
            desiredArmySize = v.GetInt();
        } else if (KeyIs(key, "desired_navy_size")) {
            desiredNavySize = v.GetInt();
        } else if (KeyIs(key, "mob_inf_perc")) {
            // Kept as a fraction: 25 in the input is 0.25 here, and Write turns it back into
            // percent.
            mobInfantryShare = v.GetFloat() / 100.0f;
        } else {
            for (int i = 0; i < 4; ++i) {
                if (KeyIs(key, kLandKeys[i])) land[i] = v.GetFloat();
                if (KeyIs(key, kNavalKeys[i])) naval[i] = v.GetFloat();
            }
            // The plural is tested for null first, because KeyIs cannot take a null key.
            for (int e = 0; e < kExtras; ++e)
                if (KeyIs(key, kExtraKeys[e][0]) || (kExtraKeys[e][1] && KeyIs(key, kExtraKeys[e][1])))
                    extras[e] = v.GetFloat();
            // any other key is passed over without a word
        }
        return 0;
    });
    Normalise();
    return answer;
}

CFieldDescriptor* CAIMilitaryPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "relative_build_scheme", new CBoolField(relativeBuildScheme));
    AddPair(*b, "desired_army_size", new CIntField(desiredArmySize));
    AddPair(*b, "desired_navy_size", new CIntField(desiredNavySize));
    AddPair(*b, "mob_inf_perc", new CFloatField(mobInfantryShare * 100.0f));
    for (int i = 0; i < 4; ++i) AddPair(*b, kLandKeys[i], new CFloatField(land[i]));
    for (int i = 0; i < 4; ++i) AddPair(*b, kNavalKeys[i], new CFloatField(naval[i]));
    // Starts at 1, so "none" is accepted by the reader but not written. Extras read in the plural
    // come out in the singular.
    for (int e = 1; e < kExtras; ++e) AddPair(*b, kExtraKeys[e][0], new CFloatField(extras[e]));
    return b;
}

// ---------------------------------------------------------------------------
// Front

namespace {
int DistributionOf(const char* word) {
    if (KeyIs(word, "even")) return CAIFrontPrefs::kEven;
    if (KeyIs(word, "reactive")) return CAIFrontPrefs::kReactive;
    // A word that is neither of the two, a misspelled one included, falls back to defensive.
    return CAIFrontPrefs::kDefensive;
}
const char* DistributionWord(int d) {
    return d == CAIFrontPrefs::kEven ? "even" : d == CAIFrontPrefs::kReactive ? "reactive" : "defensive";
}
} // namespace

int CAIFrontPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        const CToken& v = parser.Rhs();
        if (KeyIs(key, "enemy_handicap")) {
            enemyHandicap.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadCountryValues(parser, enemyHandicap) : 0;
        }
        // As with the area multipliers of the garrison, the keys inside are numbers in the
        // province range, not names.
        if (KeyIs(key, "state_multiplier")) {
            stateMultipliers.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadProvinceWeights(parser, stateMultipliers) : 0;
        }
        struct FloatKey {
            const char* key;
            float* field;
        };
        const FloatKey floats[] = {{"reserve_prop", &reserveShare},         {"panic_ratio_vs_ai", &panicRatioVsAi},
                                   {"panic_ratio_vs_human", &panicRatioVsHuman}, {"base_attack_odds", &baseAttackOdds},
                                   {"min_attack_odds", &minAttackOdds},       {"max_attack_odds", &maxAttackOdds},
                                   {"reinforce_odds", &reinforceOdds},        {"withdraw_odds", &withdrawOdds}};
        for (const FloatKey& k : floats) {
            if (!KeyIs(key, k.key)) continue;
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            *k.field = v.GetFloat();
            return 0;
        }
        // The key is settled before the value is looked at, so an unknown key is reported even
        // when it has a block, and one block test serves these four keys.
        const bool known = KeyIs(key, "enemy_reinf_days") || KeyIs(key, "recklessness") ||
                           KeyIs(key, "distrib_vs_ai") || KeyIs(key, "distrib_vs_human");
        if (!known) return Refuse(parser, "unknown lhs in frontprefs");
        if (parser.RhsIsBlock()) return PassOverBlock(parser);
        if (KeyIs(key, "enemy_reinf_days")) {
            enemyReinforcementDays = v.GetInt();
        } else if (KeyIs(key, "recklessness")) {
            const int r = v.GetInt();
            // Only 0 to 3 is taken: a 5 leaves the earlier value standing.
            if (r >= 0 && r <= 3) recklessness = r;
        } else if (KeyIs(key, "distrib_vs_ai")) {
            distributionVsAi = DistributionOf(v.Text());
        } else {
            // Of the known keys just distrib_vs_human is left here.
            distributionVsHuman = DistributionOf(v.Text());
        }
        return 0;
    });
}

CFieldDescriptor* CAIFrontPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "enemy_reinf_days", new CIntField(enemyReinforcementDays));
    AddPair(*b, "reserve_prop", new CFloatField(reserveShare));
    AddPair(*b, "panic_ratio_vs_ai", new CFloatField(panicRatioVsAi));
    AddPair(*b, "panic_ratio_vs_human", new CFloatField(panicRatioVsHuman));
    AddPair(*b, "base_attack_odds", new CFloatField(baseAttackOdds));
    AddPair(*b, "min_attack_odds", new CFloatField(minAttackOdds));
    AddPair(*b, "max_attack_odds", new CFloatField(maxAttackOdds));
    AddPair(*b, "reinforce_odds", new CFloatField(reinforceOdds));
    AddPair(*b, "withdraw_odds", new CFloatField(withdrawOdds));
    AddPair(*b, "recklessness", new CIntField(recklessness));
    // Written as a bare word that DistributionOf reads back; a value that is neither even nor
    // reactive comes out as defensive.
    AddPair(*b, "distrib_vs_ai", new CKeywordField(DistributionWord(distributionVsAi)));
    AddPair(*b, "distrib_vs_human", new CKeywordField(DistributionWord(distributionVsHuman)));
    AddPair(*b, "enemy_handicap", aiprefs::CountryValuesBlock(enemyHandicap));
    AddPair(*b, "state_multiplier", aiprefs::ProvinceWeightsBlock(stateMultipliers));
    return b;
}

// ---------------------------------------------------------------------------
// Construction

int CAIConstructionPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        if (KeyIs(key, "fortress")) {
            fortresses.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadProvinceWeights(parser, fortresses) : 0;
        }
        if (KeyIs(key, "fort_borders")) {
            fortBorders.clear();
            if (!parser.RhsIsBlock()) return 0;
            // ReadTagList fills a CList while the record keeps a vector, hence the copy. Tags read
            // before a failure are kept, and a failure of whatever kind is passed on as -1.
            CList<int> tags;
            const int r = parser.ReadTagList(tags);
            for (int country : tags) fortBorders.push_back(country);
            return r == 0 ? 0 : -1;
        }
        struct FloatKey {
            const char* key;
            float* field;
        };
        const FloatKey floats[] = {{"fortress_pref", &fortressWeight},
                                   {"railroad_pref", &railroadWeight},
                                   {"colonize_pref", &colonizeWeight},
                                   {"factory_pref", &factoryWeight}};
        for (const FloatKey& k : floats) {
            if (!KeyIs(key, k.key)) continue;
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            *k.field = parser.Rhs().GetFloat();
            return 0;
        }
        return Refuse(parser, "unknown lhs in construction prefs");
    });
}

CFieldDescriptor* CAIConstructionPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "fortress", aiprefs::ProvinceWeightsBlock(fortresses));
    // A plain row of tags without values, unlike the pair lists, to suit ReadTagList.
    auto* tags = new CBlockField;
    for (int country : fortBorders) tags->AddChild(new CKeywordField(GetCountryTagById(country)));
    AddPair(*b, "fort_borders", tags);
    AddPair(*b, "fortress_pref", new CFloatField(fortressWeight));
    AddPair(*b, "railroad_pref", new CFloatField(railroadWeight));
    AddPair(*b, "colonize_pref", new CFloatField(colonizeWeight));
    AddPair(*b, "factory_pref", new CFloatField(factoryWeight));
    return b;
}

// ---------------------------------------------------------------------------
// Railroad

int CAIRailroadPrefs::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        // These targets carry float weights, where the invasion and admiral targets carry whole
        // numbers, so the block needs the other reader.
        if (KeyIs(key, "target")) {
            targets.clear();
            return parser.RhsIsBlock() ? aiprefs::ReadProvinceWeights(parser, targets) : 0;
        }
        if (KeyIs(key, "max")) {
            // A block after max is passed over, and max keeps its earlier value.
            if (parser.RhsIsBlock()) return PassOverBlock(parser);
            max = parser.Rhs().GetInt();
            return 0;
        }
        return Refuse(parser, "ai-prefs : Unexpected field");
    });
}

CFieldDescriptor* CAIRailroadPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "max", new CIntField(max));
    AddPair(*b, "target", aiprefs::ProvinceWeightsBlock(targets));
    return b;
}

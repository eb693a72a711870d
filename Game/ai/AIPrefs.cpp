/*
 * Reads a country's AI preferences from a brace-delimited block of key = value statements and
 * writes them back as a tree of fields under the same keys. The reading loop takes one statement
 * at a time: plain numbers and lists are stored directly, while nested blocks go to the record
 * that owns them, with the parser standing after the opening brace. Results pass upwards as 0, -1
 * at the end of the input or -2 at a refused key. The rest looks up per-country values, compares
 * two holders and registers the factory that creates them.
 */
#include "ai/AIPrefs.h"

#include <algorithm>
#include <atomic>

#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "world/Country.h"
#include "world/CountryTag.h"

using aiprefs::KeyIs;

namespace {

// Builds one "key = value" entry. The key becomes a keyword field, so pairs keyed by a technology
// id, as in WriteTechnology, are put together by hand instead.
void AddPair(CBlockField& block, const char* key, CFieldDescriptor* value) {
    block.AddChild(new CPairField(new CKeywordField(key), value));
}

// The first match wins, so of two entries for one country the later one has no effect. 0 stands
// for an unlisted country and cannot be told from a stored 0.
int ValueOf(const std::vector<CountryValue>& list, int country) {
    for (const CountryValue& e : list)
        if (e.country == country) return e.value;
    return 0;
}

// A block of country tags, each optionally followed by "= integer" (1 when
// not). Unknown tags are passed over. 0 after the closing brace, -1 at the
// end of the input.
int ReadCountryList(CParser& parser, std::vector<CountryValue>& list) {
    for (;;) {
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.NextToken();
        // Held as a copy, because the parser moves on over the value before the tag is looked up.
        const CToken tag = parser.GetToken();
        if (tag.kind == TOKEN_CLOSE_BRACE) return 0;
        // Separators carry no entry; passing over them lets tags be parted by commas or by blanks
        // alone.
        if (tag.kind == TOKEN_COMMA || tag.kind == TOKEN_EQUALS) continue;
        if (tag.kind == TOKEN_OPEN_BRACE) {
            if (parser.SkipBlock() != 0) return -1;
            continue;
        }
        // A bare tag counts as 1: "AAA BBB = 5" gives AAA the value 1 and BBB the value 5.
        int value = 1;
        if (parser.PeekToken().kind == TOKEN_EQUALS) {
            parser.NextToken();
            const CToken& v = parser.PeekToken();
            if (v.kind == TOKEN_END) return -1;
            // A brace after the equals sign is only peeked at, not consumed. The entry keeps the
            // value 1, and the next pass of the loop ends the list at a closing brace or skips the
            // block at an opening one.
            if (v.kind != TOKEN_CLOSE_BRACE && v.kind != TOKEN_OPEN_BRACE) {
                parser.NextToken();
                value = parser.GetToken().GetInt();
            }
        }
        const int country = GetCountryIdByTag(tag.Text());
        // The tag is checked only after its value has been consumed, so an unknown tag takes its
        // number with it. Repeated tags are all kept here, unlike repeated ids in
        // ReadTechPreferences.
        if (country != kCountryNone) list.push_back({country, value});
    }
}

// The "preference" block: technology ids, each optionally followed by
// "= integer". An id listed already keeps its first weight.
int ReadTechPreferences(CParser& parser, std::vector<TechPreference>& list) {
    for (;;) {
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.NextToken();
        const CToken id = parser.GetToken();
        if (id.kind == TOKEN_CLOSE_BRACE) return 0;
        if (id.kind == TOKEN_OPEN_BRACE) {
            if (parser.SkipBlock() != 0) return -1;
            continue;
        }
        if (id.kind != TOKEN_NUMBER) continue; // commas and stray words
        float weight = 1.0f;
        if (parser.PeekToken().kind == TOKEN_EQUALS) {
            parser.NextToken();
            const CToken& v = parser.PeekToken();
            if (v.kind == TOKEN_END) return -1;
            // Same handling as in ReadCountryList: a brace is left for the next pass and the
            // weight stays 1.
            if (v.kind != TOKEN_CLOSE_BRACE && v.kind != TOKEN_OPEN_BRACE) {
                parser.NextToken();
                // The weight is taken as a whole number although it is stored as a float, so 2.7
                // becomes 2.0.
                weight = static_cast<float>(parser.GetToken().GetInt());
            }
        }
        const CObjectId tech(CAIPrefs::kTechnologyIdType, id.GetInt());
        // "7 = 3 7 = 9" leaves technology 7 at 3. The second weight has been consumed by now, so
        // the parser stays in step with the list.
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&](const TechPreference& p) { return p.technology == tech; });
        if (!listed) list.push_back({tech, weight});
    }
}

// The position of a key here is its index in techWeights, for both ReadTechnology and
// WriteTechnology. Reordering the keys would attach the weights to other categories.
const char* const kTechKeys[CAIPrefs::kTechCategories] = {"army", "navy", "commerce", "culture", "industry"};

} // namespace

namespace {
// The atomic increment gives each call its own number, even across threads, until the counter
// wraps. The first stamp is 1. The constructor and Read both draw from it, so a stamp changes
// whenever a holder is read again.
unsigned NextStamp() {
    static std::atomic<unsigned> stamps{0};
    return ++stamps;
}
} // namespace

CAIPrefs::CAIPrefs() : m_Stamp(NextStamp()) { std::fill(std::begin(techWeights), std::end(techWeights), 1.0f); }

CAIPrefs::~CAIPrefs() = default;

// These three lookups answer 0 for a country missing from the list, and 1 for one that was listed
// by its tag alone.
int CAIPrefs::GetCombatValue(int country) const { return ValueOf(combat, country); }
int CAIPrefs::GetBefriendValue(int country) const { return ValueOf(befriend, country); }
int CAIPrefs::GetProtectValue(int country) const { return ValueOf(protect, country); }

int CAIPrefs::ReadTechnology(CParser& parser) {
    // The callback answers 0 for a statement it has dealt with, including a value of the wrong
    // shape, -1 when the input ends inside a nested block and -2 for a key it does not accept.
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        if (KeyIs(key, "preference")) {
            // A later "preference" replaces the earlier list instead of adding to it, and one
            // given a single value leaves the list empty.
            techPreferences.clear();
            return parser.RhsIsBlock() ? ReadTechPreferences(parser, techPreferences) : 0;
        }
        for (int i = 0; i < kTechCategories; ++i) {
            if (!KeyIs(key, kTechKeys[i])) continue;
            // A block in place of a number is skipped whole and the category keeps the weight it
            // had.
            if (parser.RhsIsBlock()) return parser.SkipBlock() == 0 ? 0 : -1;
            // Read as a whole number: a fraction is dropped.
            techWeights[i] = static_cast<float>(parser.Rhs().GetInt());
            return 0;
        }
        parser.Error("ai-prefs : Unexpected field");
        // The unknown key's block is skipped before -2 is returned, so that the holder does not
        // take its contents for statements of its own. Running out of input there counts as -1
        // instead.
        if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
        return -2;
    });
}

int CAIPrefs::Read(CParser& parser) {
    // Renewed before anything is read, so the stamp changes even when the reading stops early at
    // an unexpected key.
    m_Stamp = NextStamp();
    for (;;) {
        const int r = parser.ReadStatement();
        if (r == 0) {
            parser.NextToken(); // the closing brace ends the block
            return 0;
        }
        // Reaching the end of the input counts as success here, so callers see only 0 or -2.
        // Fields without a statement keep the values they had before the call.
        if (r == -1) return 0; // the end of the file ends the reading
        if (r != 1) continue;  // a statement without an equals sign is passed over

        const char* key = parser.Lhs().Text();
        const bool block = parser.RhsIsBlock();
        const CToken& v = parser.Rhs();
        int sub = 0;
        // Scalars; a block where a number belongs is passed over.
        struct FloatKey {
            const char* key;
            float* field;
        };
        // Pairs each key with the member it sets, so another float setting needs only a row here
        // and a line in Write. The keys differ from one another, so at most one row matches.
        const FloatKey floats[] = {{"neutrality", &neutrality},
                                   {"max_front_ratio", &maxFrontRatio},
                                   {"max_garrison_prop", &maxGarrisonShare},
                                   {"min_garrison_prop", &minGarrisonShare}};
        bool done = false;
        for (const FloatKey& k : floats) {
            if (!KeyIs(key, k.key)) continue;
            if (block) sub = parser.SkipBlock() == 0 ? 0 : -1;
            else *k.field = v.GetFloat();
            done = true;
        }
        // The empty branch keeps a key handled by the table from falling through to the final
        // else, which would report it as unexpected.
        if (done) {
        } else if (KeyIs(key, "war") || KeyIs(key, "strat_redeploy_threshold")) {
            // The two integer settings share one branch; the reference selects the member to be
            // set.
            int& field = KeyIs(key, "war") ? war : redeployThreshold;
            if (block) sub = parser.SkipBlock() == 0 ? 0 : -1;
            else field = v.GetInt();
        } else if (KeyIs(key, "ferocity")) {
            // The key is accepted but its number is not stored. Without this branch it would reach
            // the final else and end the whole reading with -2.
            if (block) sub = parser.SkipBlock() == 0 ? 0 : -1;
        } else if (KeyIs(key, "target")) {
            // Cleared first, so the last "target" statement wins; a single value instead of a
            // block leaves the list empty.
            targets.clear();
            if (block) sub = aiprefs::ReadProvinceValues(parser, targets);
        } else if (KeyIs(key, "combat") || KeyIs(key, "befriend") || KeyIs(key, "protect")) {
            // One branch serves three lists that share a format. As with "target", each statement
            // replaces what its list held.
            std::vector<CountryValue>& list = KeyIs(key, "combat") ? combat : KeyIs(key, "befriend") ? befriend : protect;
            list.clear();
            if (block) sub = ReadCountryList(parser, list);
        } else if (!block && (KeyIs(key, "reform") || KeyIs(key, "invasion") || KeyIs(key, "railroad") ||
                              KeyIs(key, "admiral") || KeyIs(key, "colony") || KeyIs(key, "peace") ||
                              KeyIs(key, "military") || KeyIs(key, "construction") || KeyIs(key, "flags") ||
                              KeyIs(key, "factory") || KeyIs(key, "technology") || KeyIs(key, "garrison") ||
                              KeyIs(key, "front"))) {
            // a block key given a single value: nothing to read
        } else if (KeyIs(key, "reform")) {
            // The branch above has taken the block keys that came with a single value, so this and
            // the following record branches start after an opening brace, as the records' Read
            // requires.
            sub = reform.Read(parser);
        } else if (KeyIs(key, "invasion")) {
            sub = invasion.Read(parser);
        } else if (KeyIs(key, "railroad")) {
            sub = railroad.Read(parser);
        } else if (KeyIs(key, "admiral")) {
            sub = admiral.Read(parser);
        } else if (KeyIs(key, "colony")) {
            sub = colony.Read(parser);
        } else if (KeyIs(key, "peace")) {
            sub = peace.Read(parser);
        } else if (KeyIs(key, "military")) {
            sub = military.Read(parser);
        } else if (KeyIs(key, "construction")) {
            sub = construction.Read(parser);
        } else if (KeyIs(key, "flags")) {
            sub = flags.Read(parser);
        } else if (KeyIs(key, "factory")) {
            sub = factory.Read(parser);
        } else if (KeyIs(key, "technology")) {
            sub = ReadTechnology(parser);
        } else if (KeyIs(key, "garrison")) {
            sub = garrison.Read(parser);
        } else if (KeyIs(key, "front")) {
            sub = front.Read(parser);
        } else {
            // An unknown key at this level ends the reading, unlike one inside a sub-block, whose
            // -2 lets the loop go on. What was read before it stays in place, and the rest of the
            // input is left unread.
            parser.Error("ai-prefs : Unexpected field");
            if (block) parser.SkipBlock();
            return -2;
        }
        // A sub-block that ended at the end of the input ends the reading;
        // one that stopped on a key it does not take goes on here, with the
        // statements after that key read at this level.
        if (sub == -1) return 0;
    }
}

// Writes the block ReadTechnology takes. The "preference" entry is present even when no technology
// is listed, as an empty block.
CFieldDescriptor* CAIPrefs::WriteTechnology() const {
    auto* b = new CBlockField;
    auto* prefs = new CBlockField;
    for (const TechPreference& p : techPreferences)
        prefs->AddChild(new CPairField(new CIntField(p.technology.id), new CFloatField(p.weight)));
    AddPair(*b, "preference", prefs);
    for (int i = 0; i < kTechCategories; ++i) AddPair(*b, kTechKeys[i], new CFloatField(techWeights[i]));
    return b;
}

// Returns the bare block without a key of its own. Keys must match those Read compares against;
// their order is free, since Read accepts statements in any order. No "ferocity" is written at
// this level because Read does not keep one.
CFieldDescriptor* CAIPrefs::Write() const {
    auto* b = new CBlockField;
    AddPair(*b, "max_front_ratio", new CFloatField(maxFrontRatio));
    AddPair(*b, "max_garrison_prop", new CFloatField(maxGarrisonShare));
    AddPair(*b, "min_garrison_prop", new CFloatField(minGarrisonShare));
    // Kept with the other thresholds so that a save does not lose it.
    AddPair(*b, "strat_redeploy_threshold", new CIntField(redeployThreshold));
    AddPair(*b, "neutrality", new CFloatField(neutrality));
    AddPair(*b, "war", new CIntField(war));
    AddPair(*b, "combat", aiprefs::CountryValuesBlock(combat));
    AddPair(*b, "protect", aiprefs::CountryValuesBlock(protect));
    AddPair(*b, "befriend", aiprefs::CountryValuesBlock(befriend));
    AddPair(*b, "target", aiprefs::ProvinceValuesBlock(targets));
    AddPair(*b, "admiral", admiral.Write());
    AddPair(*b, "invasion", invasion.Write());
    AddPair(*b, "garrison", garrison.Write());
    AddPair(*b, "military", military.Write());
    AddPair(*b, "front", front.Write());
    AddPair(*b, "construction", construction.Write());
    AddPair(*b, "technology", WriteTechnology());
    AddPair(*b, "factory", factory.Write());
    AddPair(*b, "railroad", railroad.Write());
    AddPair(*b, "reform", reform.Write());
    AddPair(*b, "colony", colony.Write());
    AddPair(*b, "peace", peace.Write());
    AddPair(*b, "flags", flags.Write());
    return b;
}

// Compares contents only: the stamp is left out, so two holders with equal settings match although
// their stamps differ. Lists must agree in order as well as in entries, and floats must be exactly
// equal.
bool CAIPrefs::SameAs(const CAIPrefs& o) const {
    std::vector<std::pair<std::string, int>> mine, theirs;
    // Flags are reduced to name and value pairs in the order ForEach visits them, so the same
    // flags visited in a different order compare as different.
    flags.ForEach([&](const FlagEntry& e) { mine.emplace_back(e.name, e.value); });
    o.flags.ForEach([&](const FlagEntry& e) { theirs.emplace_back(e.name, e.value); });
    // The weights are a plain array, for which == would compare addresses, so the elements are
    // compared one by one.
    return std::equal(std::begin(techWeights), std::end(techWeights), std::begin(o.techWeights)) &&
           mine == theirs && techPreferences == o.techPreferences && war == o.war &&
           redeployThreshold == o.redeployThreshold && maxFrontRatio == o.maxFrontRatio &&
           maxGarrisonShare == o.maxGarrisonShare && minGarrisonShare == o.minGarrisonShare &&
           neutrality == o.neutrality && reform == o.reform && colony == o.colony && invasion == o.invasion &&
           admiral == o.admiral && garrison == o.garrison && military == o.military && front == o.front &&
           construction == o.construction && railroad == o.railroad && peace == o.peace && factory == o.factory &&
           targets == o.targets && combat == o.combat && befriend == o.befriend && protect == o.protect;
}

// Answers null when the country has no preferences or holds an object of another type, so callers
// must check the result before using it.
CAIPrefs* AiPrefsOf(const CCountry& country) { return dynamic_cast<CAIPrefs*>(country.aiPrefs); }

void InstallAiPrefs() {
    // Each call of the factory creates a new holder with default settings and its own stamp. The
    // return type is spelled out because deduction would give CAIPrefs* instead of the base
    // pointer.
    SetAiPrefsFactory([]() -> CCountryAiPrefs* { return new CAIPrefs; });
}

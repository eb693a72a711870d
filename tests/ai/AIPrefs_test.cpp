// The AI preference holder and its records: reading rules, overlaying,
// messages and writing back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ai/AIEconomyPrefs.h"
#include "ai/AIPrefs.h"
#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "country/AIPrefsQuery.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"

namespace {

// Feeds preference text to a CAIPrefs holder and checks the fields it sets, the messages it raises
// and the text it writes back. Tests pass strings through Read, which runs a CParser over them as
// if they were a file; Written and RoundTrip take the way back through a real file in a temporary
// game folder. Errors are judged by the growth of a global message count, so a test notes the
// count before it reads. The economy tests put a holder into a country and ask AIPrefsFor between
// InstallAIEconomyPrefs and UninstallAIEconomyPrefs.
class AIPrefsTest : public ::testing::Test {
protected:
    // The game folder points into the temporary folder, which is how Written can open a bare file
    // name and then find that file through dir.
    void SetUp() override { platform::setGameFolder(dir.path()); }
    // Runs before the members are destroyed, so the game folder is reset while the temporary
    // folder still exists.
    void TearDown() override { platform::setGameFolder({}); }

    // Reads the text as a whole file into the holder.
    int Read(CAIPrefs& prefs, const std::string& text) {
        // The parser is given a pointer into the stored string. A later push_back may move the
        // strings, so none may happen while a parser is alive; here the parser is local and gone
        // before the next call can add a text.
        texts.push_back(text);
        const std::string& t = texts.back();
        CParser parser("test.ai", t.data(), t.size());
        return prefs.Read(parser);
    }
    // The text the holder writes.
    std::string Written(const CAIPrefs& prefs) {
        CFieldDescriptor* node = prefs.Write();
        // Held for as long as it is being written and given up again by the Release below; the two
        // calls must stay paired.
        node->Hold();
        {
            // The inner scope ends the parser's life before the file is read back, so the text
            // returned is complete and no longer open for writing.
            CParser out("written.txt", "w");
            node->Write(out, 0);
            out.Close();
        }
        CFieldDescriptor::Release(node);
        return dir.read("written.txt");
    }
    // Written, then read back into a fresh holder.
    void RoundTrip(const CAIPrefs& prefs, CAIPrefs& copy) {
        // The holder writes its block with the opening brace, while Read expects to start inside
        // the block. Dropping the first character bridges the two, and the closing brace left at
        // the end is what stops the reading. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        const std::string text = Written(prefs);
        ASSERT_EQ(text.front(), '{');
        ASSERT_EQ(Read(copy, text.substr(1)), 0) << text;
    }
    // Gives the country a holder that has read nothing.
    static CAIPrefs& FreshHolder(CCountry& country) {
        // The old holder is deleted before the pointer is replaced, so references to it from an
        // earlier call are dead from here on. Deleting a null pointer does nothing, so a country
        // without a holder may be passed too.
        delete country.aiPrefs;
        auto* holder = new CAIPrefs;
        country.aiPrefs = holder;
        return *holder;
    }
    // The counter is global and is not reset between tests, so only the difference from an earlier
    // reading says anything.
    int ErrorsSince(int before) const { return GetCriticalErrorCount() - before; }

    // The test framework builds a new fixture for each test, so a written file cannot be seen by
    // the next one.
    halbrent::test::TempDir dir;
    // Keeps each text that was read until the test ends, beyond the life of the parser that used
    // it.
    std::vector<std::string> texts;
    // Looked up while the fixture is being constructed, before SetUp runs, so the tag table has to
    // be loaded by then.
    const int ENG = GetCountryIdByTag("ENG");
    const int FRA = GetCountryIdByTag("FRA");
    const int SPA = GetCountryIdByTag("SPA");
};

// Other tests lean on these starting values: a key that a text leaves out must still show its
// default, such as war at 50 after a reading that broke off before reaching it.
TEST_F(AIPrefsTest, DefaultsOfEveryRecord) {
    CAIPrefs p;
    EXPECT_EQ(p.war, 50);
    EXPECT_EQ(p.redeployThreshold, 30);
    EXPECT_FLOAT_EQ(p.maxFrontRatio, 4.0f);
    EXPECT_FLOAT_EQ(p.maxGarrisonShare, 0.2f);
    EXPECT_FLOAT_EQ(p.minGarrisonShare, 0.1f);
    EXPECT_FLOAT_EQ(p.techWeights[CAIPrefs::kIndustry], 1.0f);
    EXPECT_FLOAT_EQ(p.reform.weights[10][4], 1.0f);
    EXPECT_FLOAT_EQ(p.factory.weights[58], 1.0f);
    EXPECT_FLOAT_EQ(p.peace.quietFactor, 1.0f);
    EXPECT_EQ(p.garrison.homePeaceCap, 10000);
    EXPECT_FLOAT_EQ(p.garrison.overseasMultiplier, 0.15f);
    EXPECT_FLOAT_EQ(p.military.mobInfantryShare, 0.75f);
    EXPECT_FLOAT_EQ(p.military.extras[2], 20.0f);  // artillery
    EXPECT_FLOAT_EQ(p.military.extras[7], 5.0f);   // guard
    EXPECT_FLOAT_EQ(p.military.extras[12], 10.0f); // destroyer
    EXPECT_FLOAT_EQ(p.military.extras[1], 0.0f);
    EXPECT_EQ(p.military.desiredArmySize, -1);
    EXPECT_EQ(p.front.recklessness, 1);
    EXPECT_EQ(p.front.distributionVsAi, CAIFrontPrefs::kDefensive);
    EXPECT_FLOAT_EQ(p.construction.railroadWeight, 10.0f);
    EXPECT_EQ(p.railroad.max, 5);
}

// A file names only what it changes; a later file or block overlays the
// earlier one; a list it names is replaced, not merged.
TEST_F(AIPrefsTest, ReadingOverlaysWhatItNames) {
    CAIPrefs p;
    // Sets one value of each kind, a country list, a flag, a number and a province list, so that
    // the next reading, which names only war, can show that none of them is disturbed.
    ASSERT_EQ(Read(p, "combat = { ENG }\nflags = { a = 1 }\nneutrality = 0.5\ntarget = { 12 = 3 }\n"), 0);
    ASSERT_EQ(Read(p, "war = 80\n"), 0);
    EXPECT_EQ(p.war, 80);
    EXPECT_FLOAT_EQ(p.neutrality, 0.5f);
    ASSERT_EQ(p.combat.size(), 1u);
    EXPECT_EQ(p.GetFlags().Find("a")->value, 1);
    ASSERT_EQ(p.targets.size(), 1u);

    // An inline block: ends at its brace; what follows is not its own.
    ASSERT_EQ(Read(p, "combat = { FRA = 2 } } war = 1"), 0);
    EXPECT_EQ(p.war, 80);
    ASSERT_EQ(p.combat.size(), 1u);
    EXPECT_EQ(p.combat[0], (CountryValue{FRA, 2}));
    EXPECT_EQ(p.targets.size(), 1u);
}

// Readers keep copies of the values keyed by holder and stamp: a holder of a
// later game built where an earlier one lay must not look like it.
TEST_F(AIPrefsTest, EveryHolderAndEveryReadHasItsOwnStamp) {
    // The optional keeps its value inside itself, so reset and emplace build the second holder at
    // the very address of the first, without depending on what the heap does.
    std::optional<CAIPrefs> slot;
    slot.emplace();
    const CAIPrefs* first = &*slot;
    const unsigned built = slot->ReadStamp();
    ASSERT_EQ(Read(*slot, "war = 80\n"), 0);
    const unsigned read = slot->ReadStamp();
    EXPECT_NE(read, built);

    slot.reset();
    slot.emplace();
    // Makes sure the address really was reused; otherwise the stamp checks below would prove
    // nothing. The old pointer is only compared, not followed.
    ASSERT_EQ(&*slot, first);
    // The new holder must differ from both stamps of the old one, the one from its construction
    // and the one from its reading, as a reader may have kept a copy under either.
    EXPECT_NE(slot->ReadStamp(), built);
    EXPECT_NE(slot->ReadStamp(), read);
}

TEST_F(AIPrefsTest, CountryListsTakeBareAndValuedTags) {
    CAIPrefs p;
    // A bare tag counts as 1, so ENG and ENG = 1 mean the same. XXX is dropped together with its
    // value, and the 9 does not become an entry or end up with a neighbour.
    ASSERT_EQ(Read(p, "combat = { ENG FRA = 3 XXX = 9 }\nbefriend = { SPA = 2 SPA = 5 }\nprotect = { FRA }\n"), 0);
    ASSERT_EQ(p.combat.size(), 2u); // the unknown tag is passed over
    EXPECT_EQ(p.combat[0], (CountryValue{ENG, 1}));
    EXPECT_EQ(p.combat[1], (CountryValue{FRA, 3}));
    EXPECT_EQ(p.GetCombatValue(FRA), 3);
    // A country that is not in the list answers 0.
    EXPECT_EQ(p.GetCombatValue(SPA), 0);
    EXPECT_EQ(p.GetBefriendValue(SPA), 2); // the first entry answers
    EXPECT_EQ(p.GetProtectValue(FRA), 1);
}

TEST_F(AIPrefsTest, ProvinceListsKeepTheMapRange) {
    CAIPrefs p;
    // Valid province numbers run from 1 to 2863, both ends included. Zero, 2864, a negative
    // number, a word and a number too large for an int are each dropped with their value, and the
    // reading goes on to the next entry and still returns 0. The railroad list, though its values
    // are fractions, keeps the same range.
    ASSERT_EQ(Read(p, "target = { 0 = 5 1 = 6 2863 = 7 2864 = 8 -3 = 1 abc = 2 99999999999 = 1 }\n"
                      "railroad = { target = { 2864 = 1.0 40 = 0.5 } }\n"),
              0);
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(p.targets[0], (ProvinceValue{1, 6}));
    EXPECT_EQ(p.targets[1], (ProvinceValue{2863, 7}));
    ASSERT_EQ(p.railroad.targets.size(), 1u);
    EXPECT_EQ(p.railroad.targets[0], (ProvinceWeight{40, 0.5f}));
}

TEST_F(AIPrefsTest, FactoryWeightsAndTheirMessage) {
    CAIPrefs p;
    const int before = GetCriticalErrorCount();
    // The text stops after the factory block's brace, with no brace for the holder; the end of the
    // input ends the reading just as well and gives 0.
    ASSERT_EQ(Read(p, "factory = { steel_factory = 2.5 }"), 0);
    EXPECT_FLOAT_EQ(p.factory.weights[20], 2.5f);
    EXPECT_EQ(ErrorsSince(before), 0);
    // A corruption building ends the factory block at that statement; the
    // rest of that block is read at the top level, where glass_factory is
    // no key: the whole reading ends.
    ASSERT_EQ(Read(p, "factory = { spoil_system = 1 glass_factory = 3 } war = 5"), -2);
    // One message comes from the corruption building inside the factory block, the second from
    // glass_factory at the top level. Only the second is still there to be looked at.
    EXPECT_EQ(ErrorsSince(before), 2);
    EXPECT_NE(GetLastCriticalError().find("ai-prefs : Unexpected field"), std::string::npos);
    // Index 22 keeps its default and war stays at 50, because the reading ended before either
    // value was assigned.
    EXPECT_FLOAT_EQ(p.factory.weights[22], 1.0f);
    EXPECT_EQ(p.war, 50);
}

// A sub-block that stops on a key it does not take goes on at the top level:
// top-level keys after it are still read, and its brace ends the reading.
TEST_F(AIPrefsTest, SubBlockErrorGoesOnAtTheTopLevel) {
    CAIPrefs p;
    const int before = GetCriticalErrorCount();
    // The result is still 0: after bogus the remaining keys are ones the top level knows. A key
    // unknown there as well would end the reading with -2, as in the factory test.
    EXPECT_EQ(Read(p, "peace = { ferocity = 2 bogus = 1 war = 70 } neutrality = 3"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_NE(GetLastCriticalError().find("unknown lhs in CZUPeacePrefs"), std::string::npos);
    EXPECT_FLOAT_EQ(p.peace.ferocity, 2.0f);
    EXPECT_EQ(p.war, 70);
    EXPECT_FLOAT_EQ(p.neutrality, 0.0f); // after the closing brace: not read

    struct Case {
        const char* text;
        const char* message;
    };
    // One text for each reader that can stop on a key. The last three raise the top-level message,
    // so it does not tell which block was at fault; the others name their own record.
    const Case cases[] = {
        {"reform = { nonsense = { 1 } }", "unknown lhs in CZUReformPrefs"},
        {"colony = { big = 1 }", "unknown lhs in CZUColonyPrefs"},
        {"garrison = { x = 1 }", "unknown lhs in garrisonprefs"},
        {"front = { x = 1 }", "unknown lhs in frontprefs"},
        {"construction = { x = 1 }", "unknown lhs in construction prefs"},
        {"invasion = { x = 1 }", "ai-prefs : Unexpected field"},
        {"technology = { x = 1 }", "ai-prefs : Unexpected field"},
        {"navy = 0.25", "ai-prefs : Unexpected field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int n = GetCriticalErrorCount();
        CAIPrefs q;
        Read(q, c.text);
        // A lower bound only, because the key that stopped a sub-block may be followed by a second
        // message from the top level. The text is compared with the last message raised.
        EXPECT_GE(ErrorsSince(n), 1);
        EXPECT_NE(GetLastCriticalError().find(c.message), std::string::npos) << GetLastCriticalError();
    }
    // The military block passes over keys it does not know without a word.
    const int n = GetCriticalErrorCount();
    CAIPrefs q;
    // The block is left at its own brace and not at the unknown key, which is why war after it is
    // still read as a top-level key.
    EXPECT_EQ(Read(q, "military = { nonsense = 4 } war = 3"), 0);
    EXPECT_EQ(ErrorsSince(n), 0);
    EXPECT_EQ(q.war, 3);
}

TEST_F(AIPrefsTest, TechnologyBlock) {
    CAIPrefs p;
    // The bare 1002 gets weight 1, as a bare tag does in the country lists. The second 1001 is not
    // stored at all, so the list has two entries in the order of the file and the 9 is lost.
    ASSERT_EQ(Read(p, "technology = { army = 2.7 navy = 3 preference = { 1001 = 4 1002 1001 = 9 } }"), 0);
    EXPECT_FLOAT_EQ(p.techWeights[CAIPrefs::kArmy], 2.0f); // read as a whole number
    EXPECT_FLOAT_EQ(p.techWeights[CAIPrefs::kNavy], 3.0f);
    ASSERT_EQ(p.techPreferences.size(), 2u);
    EXPECT_EQ(p.techPreferences[0], (TechPreference{CObjectId(17, 1001), 4.0f})); // the first stays
    EXPECT_EQ(p.techPreferences[1], (TechPreference{CObjectId(17, 1002), 1.0f}));
}

TEST_F(AIPrefsTest, MilitarySharesAreNormalised) {
    struct Case {
        const char* block;
        float land[4];
        float naval[4];
    };
    // Unnamed shares keep their defaults, 60 30 10 0 on land and 10 30 0 60 at sea, and then each
    // group is brought to 100. An excess is taken from the first share down to 0, then from the
    // next. In the third case 10 + 120 + 50 + 5 is 185: infantry gives its 10, cavalry the other
    // 75 and ends at 45. In the fourth, 50 + 50 + 50 + 60 is 210: line and fast give 50 each,
    // submarine the last 10.
    const Case cases[] = {
        {"infantry = 80 cavalry = 40", {50, 40, 10, 0}, {10, 30, 0, 60}},
        {"infantry = 30 cavalry = 30 dragoon = 10", {60, 30, 10, 0}, {10, 30, 0, 60}}, // 70: 30 to infantry
        {"infantry = 10 cavalry = 120 dragoon = 50 irregular = 5", {0, 45, 50, 5}, {10, 30, 0, 60}},
        {"line = 50 fast = 50 submarine = 50", {60, 30, 10, 0}, {0, 0, 40, 60}},
        {"transport = 0", {60, 30, 10, 0}, {10, 30, 0, 60}}, // 40: 60 to transport
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        CAIPrefs p;
        ASSERT_EQ(Read(p, std::string("military = { ") + c.block + " }"), 0);
        // Both groups are checked in each case, so a land key that disturbed the naval shares, or
        // the reverse, would show.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.military.land[i], c.land[i]) << i;
            EXPECT_FLOAT_EQ(p.military.naval[i], c.naval[i]) << i;
        }
    }
    CAIPrefs p;
    // The file gives the mobilised infantry as a percentage and the record holds a share: 60 is
    // stored as 0.6 and has to be written as 60.000 again. Without the factor on the way out, each
    // save and load would shrink it a hundredfold.
    ASSERT_EQ(Read(p, "military = { mob_inf_perc = 60 relative_build_scheme = no barrels = 7 guard = 2 "
                      "desired_army_size = 12 }"),
              0);
    EXPECT_FLOAT_EQ(p.military.mobInfantryShare, 0.6f);
    EXPECT_FALSE(p.military.relativeBuildScheme);
    EXPECT_FLOAT_EQ(p.military.extras[1], 7.0f);
    EXPECT_FLOAT_EQ(p.military.extras[7], 2.0f);
    EXPECT_EQ(p.military.desiredArmySize, 12);
    EXPECT_NE(Written(p).find("mob_inf_perc = 60.000"), std::string::npos);
}

TEST_F(AIPrefsTest, ReformRows) {
    CAIPrefs p;
    // A row takes five numbers; the 7 and 8 of voting_rights are surplus and are read past. Commas
    // separate nothing and may be left out. In health_care the inner block is skipped whole, so
    // its 7 is not taken as a weight and 3 becomes the third value.
    ASSERT_EQ(Read(p, "reform = { voting_rights = { 2, 3 4 5 6 7 8 } press_rights = { 9 } "
                      "health_care = { 1 word 2 , { 7 } 3 } }"),
              0);
    const float voting[5] = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.reform.weights[0][i], voting[i]);
    EXPECT_FLOAT_EQ(p.reform.weights[1][0], 9.0f);
    EXPECT_FLOAT_EQ(p.reform.weights[1][1], 1.0f); // fewer numbers leave the rest
    const float health[5] = {1, 2, 3, 1, 1};        // a stray word and block are passed over
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.reform.weights[9][i], health[i]);
}

TEST_F(AIPrefsTest, FrontWords) {
    struct Case {
        const char* word;
        int distribution;
    };
    // The words are matched without regard to case, and a word that is not known gives the same
    // result as defensive, without failing the reading.
    const Case cases[] = {{"even", 0}, {"reactive", 1}, {"defensive", 2}, {"whatever", 2}, {"EVEN", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CAIPrefs p;
        ASSERT_EQ(Read(p, std::string("front = { distrib_vs_ai = ") + c.word + " }"), 0);
        EXPECT_EQ(p.front.distributionVsAi, c.distribution);
    }
    CAIPrefs p;
    // A value outside the range leaves the earlier one standing. After 3 was read, both 4 and -1
    // change nothing; that -1 does not end as 0 shows that it is dropped and not moved to the
    // nearest bound.
    ASSERT_EQ(Read(p, "front = { recklessness = 3 }"), 0);
    ASSERT_EQ(Read(p, "front = { recklessness = 4 }"), 0);
    EXPECT_EQ(p.front.recklessness, 3);
    ASSERT_EQ(Read(p, "front = { recklessness = -1 }"), 0);
    EXPECT_EQ(p.front.recklessness, 3);
}

TEST_F(AIPrefsTest, ColonyAndFortBorders) {
    CAIPrefs p;
    ASSERT_EQ(Read(p, "colony = { size = 2 primary = { \"Abyssinia\" } secondary = { \"Afghanistan\" } }"), 0);
    EXPECT_EQ(p.colony.primary, (std::vector<int>{FindAreaByName("Abyssinia")}));
    // This block is an exception to the overlay rule: reading any colony block clears both area
    // lists first, so a file that changes only the size must repeat the areas it wants to keep.
    ASSERT_EQ(Read(p, "colony = { size = 4 }"), 0);
    EXPECT_FLOAT_EQ(p.colony.size, 4.0f);
    EXPECT_TRUE(p.colony.primary.empty()); // emptied though not named
    EXPECT_TRUE(p.colony.secondary.empty());

    const int before = GetCriticalErrorCount();
    // An unknown area raises a message but still takes its place in the list, as 0. The second
    // name shows that quotes are not required and that case does not matter.
    ASSERT_EQ(Read(p, "colony = { primary = { \"Nowhere Land\" abyssinia } }"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_NE(GetLastCriticalError().find("Unknown area 'Nowhere Land'"), std::string::npos);
    EXPECT_EQ(p.colony.primary, (std::vector<int>{0, FindAreaByName("Abyssinia")}));

    // Unlike combat or befriend, this list keeps a place for an unknown tag, held as 0, so whoever
    // walks it must expect entries that are no country.
    ASSERT_EQ(Read(p, "construction = { fort_borders = { ENG, QQQ FRA } fortress_pref = 3 }"), 0);
    EXPECT_EQ(p.construction.fortBorders, (std::vector<int>{ENG, 0, FRA}));
    EXPECT_FLOAT_EQ(p.construction.fortressWeight, 3.0f);
}

// The computer economy keeps a copy of each country's preferences: every
// reading of the holder, and a holder put in the place of another, shows in
// the next answer; between them the copy stays as it was read.
TEST_F(AIPrefsTest, TheEconomyCopyFollowsEveryReading) {
    InstallAIEconomyPrefs();
    CCountry country(ENG);
    delete country.aiPrefs;
    auto* holder = new CAIPrefs;
    country.aiPrefs = holder;
    const int area = FindAreaByName("Abyssinia");
    ASSERT_EQ(Read(*holder, "colony = { size = 3 primary = { \"Abyssinia\" } }"), 0);
    EXPECT_FLOAT_EQ(AIPrefsFor(country).colonySize, 3.0f);
    EXPECT_EQ(AIPrefsFor(country).primaryAreas, std::vector<int>{area});
    // The same holder at the same address is read again, so only its changed stamp can tell the
    // economy that the copy it made for size 3 is out of date. The area list must go empty with
    // it.
    ASSERT_EQ(Read(*holder, "colony = { size = 5 }"), 0);
    EXPECT_FLOAT_EQ(AIPrefsFor(country).colonySize, 5.0f);
    EXPECT_TRUE(AIPrefsFor(country).primaryAreas.empty());
    // Flags change during play without a reading; the copy has none of them.
    holder->GetFlags().Set("war_plan", 2);
    EXPECT_FLOAT_EQ(AIPrefsFor(country).colonySize, 5.0f);

    // The next holder may well be placed where this one lay. A copy recognised by address alone
    // would then answer 5 instead of 2.
    delete country.aiPrefs;
    auto* next = new CAIPrefs;
    country.aiPrefs = next;
    ASSERT_EQ(Read(*next, "colony = { size = 2 }"), 0);
    EXPECT_FLOAT_EQ(AIPrefsFor(country).colonySize, 2.0f);
    UninstallAIEconomyPrefs();
}

// Every block the economy reads reaches its copy, next to the long target
// and country lists it has no use for.
TEST_F(AIPrefsTest, TheEconomyCopyTakesEveryBlockItReads) {
    InstallAIEconomyPrefs();
    CCountry country(ENG);
    delete country.aiPrefs;
    auto* holder = new CAIPrefs;
    country.aiPrefs = holder;
    // Gives each block a value different from its default, so a block that failed to reach the
    // copy would show up as the default below.
    ASSERT_EQ(Read(*holder, "target = { 10 = 5 11 = 6 } combat = { FRA = 3 } befriend = { SPA } "
                            "military = { desired_army_size = 12 } construction = { fortress_pref = 3 } "
                            "railroad = { target = { 10 = 2 } } technology = { army = 2 preference = { 1001 = 4 } } "
                            "factory = { steel_factory = 2.5 } reform = { press_rights = { 9 } } "
                            "colony = { size = 3 } peace = { ferocity = 4 }"),
              0);
    // Taken only after the reading, as the first query is what fills the copy.
    const SAIEconomyPrefs& e = AIPrefsFor(country);
    EXPECT_EQ(e.fixedArmySize, 12);
    EXPECT_FLOAT_EQ(e.fortWeight, 3.0f);
    EXPECT_EQ(e.railroadProvinces, (std::vector<std::pair<int, float>>{{10, 2.0f}}));
    EXPECT_FLOAT_EQ(e.researchWeights[0], 2.0f);
    // The copy carries the plain number 1001, while the record holds it inside a CObjectId.
    EXPECT_EQ(e.techWeights, (std::vector<std::pair<int, float>>{{1001, 4.0f}}));
    EXPECT_FLOAT_EQ(e.factoryWeights[20], 2.5f);
    EXPECT_FLOAT_EQ(e.reformWeights[1][0], 9.0f);
    EXPECT_FLOAT_EQ(e.colonySize, 3.0f);
    // The peace record's ferocity arrives in the copy under the name warMorale.
    EXPECT_FLOAT_EQ(e.warMorale, 4.0f);
    UninstallAIEconomyPrefs();
}

// The economy takes what the records hold: values that no rule of the
// records bounds arrive as read, without a message, and the military shares
// arrive as the military record brought them to 100. A fort border tag that
// the tag table did not know is held as no country and borders nothing.
TEST_F(AIPrefsTest, TheEconomyCopyTakesTheRecordsAsTheyHoldThem) {
    struct Case {
        const char* text;
        // A pointer to member lets one loop check a different field of the copy in each case.
        float SAIEconomyPrefs::*field;
        float expected;
    };
    // The military results follow from the defaults and the rule of 100. With cavalry = 150 the
    // land sum is 60 + 150 + 10 = 220, so infantry gives 60 and cavalry the other 60, leaving 90.
    // Infantry at -10 with cavalry 100 and dragoon 10 already makes 100, so the negative share
    // stays as it is. With transport = 120 the sum at sea is 160, and line and fast give up their
    // 10 and 30 before transport loses the last 20.
    const Case cases[] = {
        {"peace = { ferocity = 1500 }", &SAIEconomyPrefs::warMorale, 1500.0f},
        {"peace = { ferocity = -2 }", &SAIEconomyPrefs::warMorale, -2.0f},
        {"construction = { fortress_pref = 2000 }", &SAIEconomyPrefs::fortWeight, 2000.0f},
        {"construction = { railroad_pref = -1 }", &SAIEconomyPrefs::railroadWeight, -1.0f},
        {"construction = { factory_pref = 1001.5 }", &SAIEconomyPrefs::factoryWeight, 1001.5f},
        {"colony = { size = 200000 }", &SAIEconomyPrefs::colonySize, 200000.0f},
        {"colony = { size = -3 }", &SAIEconomyPrefs::colonySize, -3.0f},
        {"military = { infantry = 80 cavalry = 40 }", &SAIEconomyPrefs::infantry, 50.0f},
        {"military = { infantry = 150 cavalry = 0 dragoon = 0 }", &SAIEconomyPrefs::infantry,
         100.0f},
        {"military = { infantry = -10 cavalry = 100 }", &SAIEconomyPrefs::infantry, -10.0f},
        {"military = { cavalry = 150 }", &SAIEconomyPrefs::cavalry, 90.0f},
        {"military = { line = 50 fast = 50 submarine = 50 }", &SAIEconomyPrefs::submarines, 40.0f},
        {"military = { transport = 120 }", &SAIEconomyPrefs::transports, 100.0f},
        {"military = { transport = 0 }", &SAIEconomyPrefs::transports, 60.0f},
    };
    InstallAIEconomyPrefs();
    // Each case has its own country and holder, so no value is left over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCountry country(ENG);
        const int before = GetCriticalErrorCount();
        ASSERT_EQ(Read(FreshHolder(country), c.text), 0);
        EXPECT_FLOAT_EQ(AIPrefsFor(country).*c.field, c.expected);
        // Counted after the query, so a message raised while the copy is being made would be
        // caught as well as one from the reading.
        EXPECT_EQ(ErrorsSince(before), 0);
    }

    CCountry country(ENG);
    CAIPrefs& holder = FreshHolder(country);
    ASSERT_EQ(Read(holder, "military = { desired_army_size = 20000000 desired_navy_size = -7 } "
                           "technology = { army = 250000 } factory = { steel_factory = -4 } "
                           "reform = { press_rights = { 1000000 } } "
                           "construction = { fort_borders = { QQQ ENG, XXX FRA } }"),
              0);
    const SAIEconomyPrefs& e = AIPrefsFor(country);
    EXPECT_EQ(e.fixedArmySize, 20000000);
    EXPECT_EQ(e.fixedNavySize, -7);
    EXPECT_FLOAT_EQ(e.researchWeights[0], 250000.0f);
    EXPECT_FLOAT_EQ(e.factoryWeights[20], -4.0f);
    EXPECT_FLOAT_EQ(e.reformWeights[1][0], 1e6f);
    // The record keeps four entries with the unknown tags in their places, and the copy keeps only
    // the two real countries in the same order. The filtering therefore belongs to the making of
    // the copy, not to the reader.
    EXPECT_EQ(holder.construction.fortBorders,
              (std::vector<int>{kCountryNone, ENG, kCountryNone, FRA}));
    EXPECT_EQ(e.fortBorders, (std::vector<int>{ENG, FRA}));
    UninstallAIEconomyPrefs();
}

// A country without a holder answers the query's own defaults; a holder
// that has read nothing must answer the same.
TEST_F(AIPrefsTest, AFreshHolderAnswersTheQueryDefaults) {
    // Default-constructed and not touched again, so the expected values come from the query's own
    // type; a default changed there without the matching change in the records makes this test
    // fail.
    const SAIEconomyPrefs none;
    InstallAIEconomyPrefs();
    CCountry country(ENG);
    FreshHolder(country);
    const SAIEconomyPrefs& e = AIPrefsFor(country);
    EXPECT_EQ(e.resetCount, none.resetCount);
    EXPECT_EQ(e.fixedArmySize, none.fixedArmySize);
    EXPECT_EQ(e.fixedNavySize, none.fixedNavySize);
    // The names go with the fields so that a failure says which default has drifted apart.
    const std::pair<const char*, float SAIEconomyPrefs::*> floats[] = {
        {"infantry", &SAIEconomyPrefs::infantry},
        {"cavalry", &SAIEconomyPrefs::cavalry},
        {"dragoon", &SAIEconomyPrefs::dragoon},
        {"irregular", &SAIEconomyPrefs::irregular},
        {"capitalShips", &SAIEconomyPrefs::capitalShips},
        {"cruisers", &SAIEconomyPrefs::cruisers},
        {"submarines", &SAIEconomyPrefs::submarines},
        {"transports", &SAIEconomyPrefs::transports},
        {"factoryWeight", &SAIEconomyPrefs::factoryWeight},
        {"railroadWeight", &SAIEconomyPrefs::railroadWeight},
        {"fortWeight", &SAIEconomyPrefs::fortWeight},
        {"warMorale", &SAIEconomyPrefs::warMorale},
        {"colonySize", &SAIEconomyPrefs::colonySize}};
    for (const auto& [name, field] : floats)
        EXPECT_FLOAT_EQ(e.*field, none.*field) << name;
    for (int i = 0; i < SAIEconomyPrefs::kBuildingTypes; ++i)
        EXPECT_FLOAT_EQ(e.factoryWeights[i], none.factoryWeights[i]) << "building type " << i;
    for (int i = 0; i < SAIEconomyPrefs::kTechCategories; ++i)
        EXPECT_FLOAT_EQ(e.researchWeights[i], none.researchWeights[i]) << "category " << i;
    for (int r = 0; r < SAIEconomyPrefs::kReformRows; ++r)
        for (int l = 0; l < 5; ++l)
            EXPECT_FLOAT_EQ(e.reformWeights[r][l], none.reformWeights[r][l]) << r << "," << l;
    EXPECT_TRUE(e.techWeights.empty() && e.railroadProvinces.empty() && e.fortProvinces.empty() &&
                e.fortBorders.empty() && e.primaryAreas.empty() && e.secondaryAreas.empty());
    UninstallAIEconomyPrefs();
}

TEST_F(AIPrefsTest, RedeployThresholdIsWrittenBack) {
    CAIPrefs p;
    ASSERT_EQ(Read(p, "strat_redeploy_threshold = 44"), 0);
    const std::string text = Written(p);
    const size_t min = text.find("min_garrison_prop");
    const size_t threshold = text.find("strat_redeploy_threshold = 44");
    ASSERT_NE(threshold, std::string::npos) << text;
    // The place in the text counts too. A search without a hit gives npos, the largest size_t, so
    // a missing min_garrison_prop would fail this comparison.
    EXPECT_LT(min, threshold);
    EXPECT_LT(threshold, text.find("neutrality"));
    CAIPrefs copy;
    RoundTrip(p, copy);
    EXPECT_EQ(copy.redeployThreshold, 44);
}

TEST_F(AIPrefsTest, WrittenHolderReadsBackEqual) {
    CAIPrefs p;
    // Reaches into each kind of block with values that mostly differ from the defaults, because a
    // value lost in writing would otherwise come back as its default and go unnoticed.
    ASSERT_EQ(Read(p, "war = 77 neutrality = 0.25 max_front_ratio = 3 strat_redeploy_threshold = 12\n"
                      "combat = { ENG = 2 FRA } befriend = { SPA = 4 } protect = { ENG }\n"
                      "target = { 5 = 1 7 = 2 }\n"
                      "technology = { army = 2 preference = { 1001 = 3 } }\n"
                      "factory = { steel_factory = 2.5 glass_factory = 0.5 }\n"
                      "reform = { voting_rights = { 1 2 3 4 5 } }\n"
                      "colony = { size = 2 primary = { \"Abyssinia\" } }\n"
                      "peace = { quiet_factor = 0.5 ferocity = 2 }\n"
                      "invasion = { beach = 2 target = { 9 = 3 } }\n"
                      "admiral = { target = { 11 = 1 } }\n"
                      "garrison = { capital = 3 country_priorities = { FRA = 2 } province_priorities = { 4 = 5 } "
                      "area_multiplier = { 8 = 1.5 } }\n"
                      "military = { relative_build_scheme = no desired_navy_size = 4 infantry = 70 cavalry = 20 "
                      "dragoon = 10 hussars = 3 }\n"
                      "front = { distrib_vs_human = reactive recklessness = 0 enemy_handicap = { ENG = 2 } "
                      "state_multiplier = { 3 = 0.5 } }\n"
                      "construction = { fortress = { 6 = 2 } fort_borders = { FRA } }\n"
                      "railroad = { max = 9 target = { 10 = 1.5 } }\n"
                      "flags = { b = 2 a = 1 }\n"),
              0);
    CAIPrefs copy;
    RoundTrip(p, copy);
    EXPECT_TRUE(copy.SameAs(p)) << Written(p) << "\n---\n" << Written(copy);
    // Compares the text as well as the fields: writing, reading and writing again must settle on
    // the same output.
    EXPECT_EQ(Written(copy), Written(p));

    // Fractional technology weights come back as whole numbers.
    p.techWeights[CAIPrefs::kNavy] = 2.5f;
    CAIPrefs again;
    RoundTrip(p, again);
    EXPECT_FLOAT_EQ(again.techWeights[CAIPrefs::kNavy], 2.0f);
}

// The generated preference files read without a message and give the
// countries different characters.
TEST_F(AIPrefsTest, GeneratedFilesReadCleanly) {
    const std::filesystem::path folder = halbrent::test::sampleWorld() / "ai";
    ASSERT_TRUE(std::filesystem::exists(folder / "default.ai"));
    int files = 0, warlike = 0, neutral = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        // Opened as binary so that the parser receives the bytes as they lie in the file, with no
        // line end conversion.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CAIPrefs p;
        const int before = GetCriticalErrorCount();
        EXPECT_EQ(Read(p, text), 0);
        EXPECT_EQ(ErrorsSince(before), 0) << GetLastCriticalError();
        ++files;
        // War starts at 50 and the combat list empty, so a file is counted here only if it names
        // both itself. The two counts are independent, and one file may add to both.
        if (p.war >= 70 && !p.combat.empty()) ++warlike;
        if (p.neutrality > 0.0f && !p.befriend.empty()) ++neutral;
    }
    // Guards against an empty or nearly empty folder, for which the loop would pass without having
    // checked much.
    EXPECT_GT(files, 40);
    EXPECT_GT(warlike, 10);
    EXPECT_GT(neutral, 10);
}

// The input may end anywhere: every reader stops with what it read so far.
TEST_F(AIPrefsTest, EndOfInputInsideBlocks) {
    // War comes first in each text, so finding 3 afterwards shows that what was read before the
    // cut is kept. The cuts fall after an opening brace, a key, an equals sign or a value. In the
    // last text the first brace ends the reading and the surplus ones do no harm.
    const char* const texts[] = {
        "war = 3 reform = { voting_rights = { 1 2",
        "war = 3 combat = { ENG = ",
        "war = 3 technology = { preference = { 1001 =",
        "war = 3 colony = { primary = { abyssinia",
        "war = 3 construction = { fort_borders = { ENG",
        "war = 3 garrison = { area_multiplier = { 4 = 1",
        "war = 3 military = { infantry = 10",
        "war = 3 flags = { a = 1",
        "war = 3 front = { enemy_handicap = { ENG = 1",
        "war = 3 target = {",
        "war = 3 peace = { ferocity",
        "war = 3 }}}}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CAIPrefs p;
        // Running out of input counts as a normal end and gives 0, even in the middle of an entry.
        EXPECT_EQ(Read(p, text), 0);
        EXPECT_EQ(p.war, 3);
    }
}

} // namespace

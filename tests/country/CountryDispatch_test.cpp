// The country's dispatcher: which operation each message id reaches, the
// answers, the fallback to the units and the relation table, and god mode.
#include "world/Country.h"

#include "core/ObjectId.h"
#include "core/OwningList.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Relation.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/CountryHandlers.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

// Slot of the main interface, the answer while no handler is installed, and
// the message ids that reach it.
struct SlotRow {
    int slot;
    int answer;
    // Several ids may share a slot: 155 and 156 both reach slot 37, and slot 170 takes a long list
    // of them.
    std::vector<int> ids;
};
// Expected routing, used both to check the id lookup and to drive real dispatches. Slots 76 and
// 134 have no row, and neither has message 275, which is routed without a slot. No id may exceed
// 458 unless the `mapped` array in the first test grows with it.
const std::vector<SlotRow> kSlotRows = {
    {29, 3, {165}},
    {30, 3, {141}},
    {31, 3, {351}},
    {32, 3, {352}},
    {33, 3, {228}},
    {34, 3, {162}},
    {35, 3, {334}},
    {36, 3, {164}},
    {37, 0, {155, 156}},
    {38, 3, {219}},
    {39, 3, {280}},
    {40, 3, {281}},
    {41, 3, {284}},
    {42, 0, {388}},
    {43, 3, {117}},
    {44, 3, {452}},
    {45, 3, {238}},
    {46, 3, {435}},
    {47, 3, {436}},
    {48, 3, {437}},
    {49, 3, {438}},
    {50, 0, {144}},
    {51, 0, {73}},
    {52, 3, {416}},
    {53, 3, {295}},
    {54, 3, {296}},
    {55, 3, {353}},
    {56, 3, {335}},
    {57, 3, {231}},
    {58, 3, {232}},
    {59, 3, {233}},
    {60, 3, {234}},
    {61, 3, {235}},
    {62, 3, {236}},
    {63, 3, {200}},
    {64, 3, {201}},
    {65, 3, {202}},
    {66, 3, {181}},
    {67, 3, {210}},
    {68, 3, {211}},
    {69, 3, {212}},
    {70, 3, {203}},
    {71, 3, {204}},
    {72, 3, {205}},
    {73, 3, {206}},
    {74, 3, {207}},
    {75, 3, {208}},
    {77, 3, {209}},
    {78, 3, {171}},
    {79, 3, {172}},
    {80, 3, {170}},
    {81, 3, {213}},
    {82, 3, {176}},
    {83, 3, {177}},
    {84, 3, {180}},
    {85, 3, {173}},
    {86, 3, {175}},
    {87, 3, {265}},
    {88, 3, {178}},
    {89, 3, {214}},
    {90, 3, {215}},
    {91, 3, {179}},
    {92, 3, {216}},
    {93, 3, {217}},
    {94, 3, {107}},
    {95, 3, {108}},
    {96, 3, {109}},
    {97, 3, {111}},
    {98, 3, {110}},
    {99, 3, {112}},
    {100, 3, {137}},
    {101, 0, {51}},
    {102, 3, {291}},
    {103, 3, {61}},
    {104, 0, {126}},
    {105, 3, {55}},
    {106, 3, {120}},
    {107, 3, {123}},
    {108, 3, {81}},
    {109, 3, {82}},
    {110, 3, {84}},
    {111, 0, {26}},
    {112, 0, {25}},
    {113, 0, {24}},
    {114, 0, {23}},
    {115, 3, {122}},
    {116, 3, {239}},
    {117, 3, {96}},
    {118, 3, {99}},
    {119, 3, {98}},
    {120, 3, {100}},
    {121, 3, {101}},
    {122, 3, {103}},
    {123, 3, {105}},
    {124, 3, {102}},
    {125, 3, {104}},
    {126, 3, {431}},
    {127, 3, {430}},
    {128, 3, {427}},
    {129, 3, {282}},
    {130, 3, {432}},
    {131, 3, {150}},
    {132, 3, {151}},
    {133, 3, {152}},
    {135, 3, {145}},
    {136, 3, {153}},
    {137, 3, {154}},
    {138, 3, {428}},
    {139, 3, {429}},
    {140, 3, {241}},
    {141, 3, {253}},
    {142, 3, {254}},
    {143, 3, {227}},
    {144, 3, {276}},
    {145, 3, {261}},
    {146, 3, {93}},
    {147, 3, {79}},
    {148, 3, {80}},
    {149, 3, {289}},
    {150, 3, {288}},
    {151, 3, {290}},
    {152, 3, {360}},
    {153, 3, {361}},
    {154, 3, {362}},
    {155, 3, {363}},
    {156, 3, {417}},
    {157, 3, {418}},
    {158, 3, {419}},
    {159, 3, {420}},
    {160, 3, {421}},
    {161, 3, {422}},
    {162, 3, {423}},
    {163, 3, {424}},
    {164, 3, {425}},
    {165, 3, {301}},
    {166, 3, {302}},
    {167, 3, {426}},
    {168, 3, {404}},
    {169, 3, {405}},
    {170, 3, {299, 300, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 323, 324, 325, 326, 327, 328, 329, 330, 339, 340, 341, 342, 343, 344, 345, 387, 447, 448, 449, 451, 455}},
    {171, 3, {450}},
    {172, 3, {297}},
    {173, 3, {298}},
    {174, 3, {364, 365, 366, 367, 368, 369, 370, 371, 372, 374, 375, 376, 377, 378, 379}},
    {175, 3, {333}},
    {176, 3, {456}},
    {177, 3, {386}},
    {178, 3, {62}},
    {179, 3, {380}},
    {180, 3, {381}},
    {181, 3, {382}},
    {182, 3, {383}},
    {183, 3, {373}},
    {184, 3, {402}},
    {185, 3, {403}},
    {186, 3, {338}},
    {187, 3, {454}},
    {188, 3, {347}},
    {189, 3, {348}},
    {190, 3, {349}},
    {191, 3, {354}},
    {192, 3, {355}},
    {193, 3, {356}},
    {194, 3, {357}},
    {195, 3, {350}},
    {196, 3, {358}},
    {197, 3, {359}},
    {198, 3, {331}},
    {199, 3, {332}},
    {200, 3, {319}},
    {201, 3, {320}},
    {202, 3, {321}},
    {203, 3, {322}},
    {204, 3, {453}},
    {205, 3, {392}},
    {206, 3, {393}},
    {207, 3, {394}},
    {208, 3, {433}},
    {209, 3, {406}},
    {210, 3, {407}},
    {211, 3, {408}},
    {212, 3, {409}},
    {213, 3, {411, 412, 413}},
    {214, 3, {410}},
    {215, 3, {414}},
    {216, 3, {415}},
    {217, 3, {442}},
    {218, 3, {443}},
    {219, 3, {444}},
    {220, 3, {445}},
    {221, 3, {446}},
    {222, 3, {396}},
    {223, 3, {395}},
    {224, 3, {398}},
    {225, 3, {397}},
    {226, 3, {399}},
    {227, 3, {400}},
    {228, 3, {401}},
    {229, 3, {384}},
    {230, 3, {385}},
    {231, 3, {458}},
};

// The slot whose hook ran last, and what it answers.
int g_LastSlot = -1;
// Compared by address only, to show that the hook was given the very country that received the
// message.
CCountry* g_LastCountry = nullptr;
// The hook signature carries no slot number, so each slot gets its own instantiation with the
// number built in. The answer 7 occurs in no row of the table, so a 7 coming back from a dispatch
// shows that a recorder ran and that its answer was passed on unchanged.
template <int S> int RecordSlot(CCountry& country, CZUEvent*) {
    g_LastSlot = S;
    g_LastCountry = &country;
    return 7;
}
// The fold expands to one assignment for each index in the sequence, so slot 0 gets
// `RecordSlot<0>`, slot 1 gets `RecordSlot<1>` and so on. Whatever was installed before is
// overwritten.
template <std::size_t... S> void InstallRecorders(std::index_sequence<S...>) {
    ((CountryHandlers().slot[S] = &RecordSlot<static_cast<int>(S)>), ...);
}

// Slots run by the country itself, not through the hook table.
bool OwnSlot(int slot) {
    // A recorder installed in one of these slots would not run, so the recorder test has to skip
    // their rows. The test without handlers still checks the answers of these slots.
    for (int s : {37, 50, 63, 91, 137, 144, 168, 191, 231})
        if (s == slot) return true;
    return false;
}

// Records the order of the receivers a message reaches.
struct Trace {
    // Tags in order of arrival: units count up from 0, the relation table is `kRelationsTag`.
    std::vector<int> seen;
};

// A unit that notes its tag and gives a fixed answer, without calling the base class's handling.
// It keeps a reference to the trace, so the trace must outlive it.
struct RecordingArmy : CArmy {
    RecordingArmy(CCountry* owner, Trace& trace, int tag, int answer)
        : CArmy(owner), trace(trace), tag(tag), answer(answer) {}
    int HandleEvent(CZUEvent*) override {
        trace.seen.push_back(tag);
        return answer;
    }
    Trace& trace;
    int tag;
    int answer;
};

// Far above the unit tags, which start at 0, so the two cannot be confused in a trace.
constexpr int kRelationsTag = 100;

struct RecordingRelations : CRelationTable {
    RecordingRelations(CCountry* owner, Trace& trace, int answer)
        : CRelationTable(owner), trace(trace), answer(answer) {}
    int HandleEvent(CZUEvent*) override {
        trace.seen.push_back(kRelationsTag);
        return answer;
    }
    Trace& trace;
    int answer;
};

class CountryDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        // Resetting before the test as well as after it keeps handlers left by earlier tests out;
        // the tests of the default answers depend on that.
        ResetCountryHandlers();
        // -1 matches no slot, so it means that no hook has run.
        g_LastSlot = -1;
        g_LastCountry = nullptr;
    }
    void TearDown() override {
        ResetCountryHandlers();
        platform::setGameFolder({});
    }

    // Gives the country a recording relation table and units that answer as
    // listed (tags 0, 1, ... in list order).
    void Equip(CCountry& c, const std::vector<int>& unitAnswers, int relationsAnswer = 0) {
        // The old table is deleted before its pointer is overwritten, or it would leak. `Disarm`
        // deletes only the units and leaves the new table with the country.
        delete c.relationTable;
        c.relationTable = new RecordingRelations(&c, trace, relationsAnswer);
        for (std::size_t i = 0; i < unitAnswers.size(); ++i)
            c.units.AddTail(new RecordingArmy(&c, trace, static_cast<int>(i), unitAnswers[i]));
    }
    // Call this while the country still exists. The list is emptied after the deletes so that it
    // holds no pointers to freed units.
    static void Disarm(CCountry& c) {
        for (CUnit* u : c.units) delete u;
        c.units.RemoveAll();
    }

    // Hands the message straight to the country, bypassing any receiver list, so the result is
    // this one country's answer.
    static int Dispatch(CCountry& c, int id) {
        CCatalogueEvent message(id, CObjectId(3, c.GetIndex()), 0, 256);
        return c.HandleEvent(&message);
    }

    Trace trace;
};

// Checks the routing twice: first the lookup from id to slot by itself, then the whole path
// through `HandleEvent` into the installed hook.
TEST_F(CountryDispatchTest, EveryMappedIdReachesItsSlot) {
    std::array<bool, 459> mapped{};
    for (const SlotRow& row : kSlotRows)
        for (int id : row.ids) {
            EXPECT_EQ(CountrySlotOfMessage(id), row.slot) << "message " << id;
            mapped[id] = true;
        }
    EXPECT_EQ(CountrySlotOfMessage(275), kCountryRouteTaken);
    // The range test must come first: `mapped` ends at 458, and for ids 459 to 470 the short
    // circuit avoids reading past it.
    for (int id = 0; id <= 470; ++id)
        if ((id > 458 || !mapped[id]) && id != 275) {
            EXPECT_EQ(CountrySlotOfMessage(id), 0) << "message " << id << " has no row";
        }

    InstallRecorders(std::make_index_sequence<kCountrySlotCount>{});
    CCountry c(40);
    for (const SlotRow& row : kSlotRows) {
        if (OwnSlot(row.slot)) continue;
        for (int id : row.ids) {
            // Without this reset, an id that ran no hook could pass on the slot left by the id
            // before it, as in a row where many ids share one slot.
            g_LastSlot = -1;
            EXPECT_EQ(Dispatch(c, id), 7) << "message " << id;
            EXPECT_EQ(g_LastSlot, row.slot) << "message " << id;
            EXPECT_EQ(g_LastCountry, &c);
        }
    }
}

// Without installed handlers every slot answers as the table says and passes
// nothing to the units (the time messages reach them through the steps).
TEST_F(CountryDispatchTest, SlotsAnswerAsListedAndKeepMessagesFromTheUnits) {
    CCountry c(40);
    Equip(c, {3});
    for (const SlotRow& row : kSlotRows)
        for (int id : row.ids) {
            trace.seen.clear();
            EXPECT_EQ(Dispatch(c, id), row.answer) << "message " << id;
            // These four are exempt only from the check on the units; their answer, 0 in the
            // table, is still compared.
            const bool step = id == 23 || id == 24 || id == 25 || id == 73;
            if (!step) {
                EXPECT_TRUE(trace.seen.empty()) << "message " << id;
            }
        }
    Disarm(c);
}

TEST_F(CountryDispatchTest, RefreshWindowsGoesNowhere) {
    CCountry c(40);
    Equip(c, {3, 3}, 3);
    EXPECT_EQ(Dispatch(c, 71), kEventNotTaken);
    // The answer alone would not tell this apart from the fallback, which also ends in 0. The
    // empty trace does, since two units and a relation table were there to be reached.
    EXPECT_TRUE(trace.seen.empty());
    Disarm(c);
}

// Ids without a row: the units in list order until one answers non-zero,
// then the relation table whatever the units said; the answer is 0.
TEST_F(CountryDispatchTest, UnclaimedIdsGoToTheUnitsThenTheRelations) {
    struct Case {
        int id;
        std::vector<int> unitAnswers;
        std::vector<int> reached;
    };
    // In the second row unit 0 answers 0, so unit 1 is asked; its 3 ends the walk and unit 2 sees
    // nothing, yet the relation table still gets the message.
    const std::vector<Case> cases = {
        {74, {0, 0, 0}, {0, 1, 2, kRelationsTag}},
        {74, {0, 3, 0}, {0, 1, kRelationsTag}},
        {460, {1, 0}, {0, kRelationsTag}},
        {22, {0, 2, 3}, {0, 1, kRelationsTag}},
        {460, {}, {kRelationsTag}},
    };
    for (const Case& k : cases) {
        CCountry c(40);
        // The relation table answers 3 so that the expected 0 proves its answer is dropped too.
        Equip(c, k.unitAnswers, 3);
        trace.seen.clear();
        EXPECT_EQ(Dispatch(c, k.id), kEventNotTaken) << "message " << k.id;
        EXPECT_EQ(trace.seen, k.reached) << "message " << k.id;
        Disarm(c);
    }
}

TEST_F(CountryDispatchTest, MessageTakenWithoutHandlerChangesNothing) {
    CCountry c(40);
    // Both receivers would take the message if it reached them, so the empty trace shows that the
    // country answered by itself.
    Equip(c, {3}, 3);
    const float cash = c.cash;
    EXPECT_EQ(Dispatch(c, 275), kEventTaken);
    EXPECT_TRUE(trace.seen.empty());
    EXPECT_EQ(c.cash, cash);
    Disarm(c);
}

// The fallback as an operation: month to the units only; year and game
// started to the relation table first; everything else the units first.
TEST_F(CountryDispatchTest, PassToUnitsAndRelationsKeepsItsThreeOrders) {
    struct Case {
        int id;
        std::vector<int> reached;
        // In these rows it is the answer of the last receiver reached: 2 from unit 1 where the
        // units come last, 3 where the relation table does.
        int answer;
    };
    // Units answer 0 then 2; the relation table answers 3.
    const std::vector<Case> cases = {
        {24, {0, 1}, 2},
        {25, {kRelationsTag, 0, 1}, 2},
        {73, {kRelationsTag, 0, 1}, 2},
        {23, {0, 1, kRelationsTag}, 3},
        {460, {0, 1, kRelationsTag}, 3},
    };
    for (const Case& k : cases) {
        CCountry c(40);
        // Unit 1's answer of 2 ends the walk, so unit 2 never appears. The table's 3 does not end
        // it: for 25 and 73 the units are still asked afterwards.
        Equip(c, {0, 2, 0}, 3);
        trace.seen.clear();
        CCatalogueEvent message(k.id, CObjectId(3, 40), 0, 64);
        // Called directly, because `HandleEvent` would answer 0 for 460 where this operation
        // returns the table's 3.
        EXPECT_EQ(c.PassToUnitsAndRelations(&message), k.answer) << "message " << k.id;
        EXPECT_EQ(trace.seen, k.reached) << "message " << k.id;
        Disarm(c);
    }
}

TEST_F(CountryDispatchTest, GodModeMessagesSetTheFlagAndGoOn) {
    CCountry c(40);
    EXPECT_FALSE(c.IsGodMode());
    EXPECT_EQ(Dispatch(c, 155), kEventNotTaken);
    EXPECT_TRUE(c.IsGodMode());
    // A second 155 must leave the flag set; a plain toggle would clear it here.
    EXPECT_EQ(Dispatch(c, 155), kEventNotTaken);
    EXPECT_TRUE(c.IsGodMode());
    EXPECT_EQ(Dispatch(c, 156), kEventNotTaken);
    EXPECT_FALSE(c.IsGodMode());
}

// Over the game's receiver list an answer 0 goes on to the next country: the
// god-mode and time messages reach every country once.
TEST_F(CountryDispatchTest, GameWideMessagesReachEveryCountry) {
    // Static because the hook lambda captures nothing and could not otherwise reach it. It
    // therefore outlives the test and is cleared before use.
    static std::vector<int> days;
    days.clear();
    // Slot 114 is the row of message 23. Returning 0 matters: a non-zero answer would claim the
    // message and keep it from the countries after this one.
    CountryHandlers().slot[114] = [](CCountry& c, CZUEvent*) {
        days.push_back(c.GetIndex());
        return 0;
    };
    COwningList& list = GetCountryReceiverList();
    std::vector<CCountry*> countries;
    for (int i : {3, 17, 40}) {
        countries.push_back(new CCountry(i));
        list.AddTail(countries.back());
    }
    for (int id : {155, 23}) {
        CCatalogueEvent message(id, kGameId, 0, 64);
        EXPECT_EQ(list.Broadcast(&message), kEventNotTaken);
    }
    for (CCountry* c : countries) EXPECT_TRUE(c->IsGodMode());
    // Only message 23 fills this list, so three entries mean one call for each of the three
    // countries.
    EXPECT_EQ(days.size(), 3u);
    CCatalogueEvent off(156, kGameId, 0, 64);
    EXPECT_EQ(list.Broadcast(&off), kEventNotTaken);
    for (CCountry* c : countries) EXPECT_FALSE(c->IsGodMode());
    for (CCountry* c : countries) delete c;
}

} // namespace

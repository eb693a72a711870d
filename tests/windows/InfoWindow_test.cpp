// The window base: gauge frames, ordinals, the stable record sort, merging
// empty units, the occupation line, the arrows, and the selection kept or
// emptied as windows open.
#include "military/UnitFixture.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "../gfx/GfxTest.h"
#include "core/LayerList.h"
#include "core/TextDb.h"
#include "world/Pop.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/InputAccess.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapModes.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "windows/InfoWindow.h"

namespace {

TEST(InfoWindowRoutines, GaugeFrames) {
    struct Row {
        float value;
        int frame;
    } rows[] = {{0.0f, 15}, {0.5f, 8}, {2.0f, 0}, {-2.0f, 29}, {1.0f, 1}, {-1.0f, 29}, {0.01f, 14}, {-0.01f, 15}};
    for (const Row& r : rows) EXPECT_EQ(GaugeFrame(r.value), r.frame) << r.value;
}

TEST(InfoWindowRoutines, OrdinalSuffixes) {
    // The scope is declared before the load, so it is still alive when the texts are unloaded at
    // the end.
    gfxtest::GameFolderScope folder(halbrent::test::sampleWorldSmall());
    CTextDb::Load(0);
    // The key starts with the last digit of the number, and the last two digits decide the ending.
    // So 111 and 211 give 1TH like 11, while 21 and 101 give 1ST. Digits without a form of their
    // own take TH, as 14 gives 4TH and 0 gives 0TH.
    struct Row {
        int n;
        const char* key;
        const char* text;
    } rows[] = {{11, "1TH", "11th"}, {111, "1TH", "111th"}, {211, "1TH", "211th"}, {12, "2TH", "12th"},
                {13, "3TH", "13th"}, {1, "1ST", "1st"},     {21, "1ST", "21st"},   {101, "1ST", "101st"},
                {2, "2ND", "2nd"},   {23, "3RD", "23rd"},   {0, "0TH", "0th"},     {14, "4TH", "14th"}};
    for (const Row& r : rows) {
        EXPECT_STREQ(OrdinalSuffixKey(r.n), r.key) << r.n;
        EXPECT_EQ(FormatOrdinal(r.n), r.text);
    }
    CTextDb::Unload();
}

TEST(InfoWindowRoutines, RecordsSortLargestFirstAndKeepTiesInOrder) {
    std::vector<SFloatRecord> records;
    // Keys rise in the order of insertion and the values repeat 0, 1, 2, so each value has 13 or
    // 14 records in its tie. A handful of records could keep its order by luck even under an
    // unstable sort.
    for (int i = 0; i < 40; ++i) records.push_back({i, static_cast<float>(i % 3)});
    SortRecordsByFloat(records);
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_GE(records[i - 1].value, records[i].value);
        if (records[i - 1].value == records[i].value) {
            // Within a tie the smaller key was pushed earlier, so rising keys mean that the sort
            // kept the order of arrival.
            EXPECT_LT(records[i - 1].key, records[i].key);
        }
    }
    // Key 2 is the first record pushed with the largest value, 2.0, so it must lead the list.
    EXPECT_EQ(records.front().key, 2);
}

// Two countries, two ordinary provinces and an ocean one, for tests that place armies through
// CreateArmy. Such armies stand in their country's own list, so TearDown moves them to the
// fixture's list before the base class cleans up.
class WindowUnitsTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        for (int id : {1, 2}) Prov(id);
        Prov(10, kTopologyOcean);
        a = Country(5);
        b = Country(6);
    }
    void TearDown() override {
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) {
                // A unit may already be in the fixture's list, so it is added only when the search
                // misses it. The country's list is emptied afterwards, which leaves each unit
                // listed in one place when the base TearDown runs.
                for (CUnit* u : c->units)
                    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
                c->units.RemoveAll();
            }
        UnitWorldTest::TearDown();
    }
    // Builds an army with the given number of default divisions; zero gives the empty unit that
    // merging looks for. The counter rises before each use, so no two armies of one test share an
    // id.
    CArmy* Army(CCountry* c, int province, int divisions) {
        CArmy* army = c->CreateArmy(province, "Army", today, nullptr, nullptr, CObjectId(5298, ++next));
        for (int d = 0; d < divisions; ++d) {
            auto* division = new CLandDivision();
            army->AddDivision(division);
        }
        return army;
    }
    // What MergeEmptyUnits asked for. In each merge pair the first unit receives and the second is
    // the empty one.
    struct Requests {
        std::vector<std::pair<const CUnit*, const CUnit*>> merges;
        std::vector<const CUnit*> disbands;
    };
    // Runs the merge for one province with callbacks that only write the requests down. Nothing is
    // carried out, so the empty units are still there on the next call.
    Requests Merge(CCountry* c, int province) {
        Requests r;
        MergeEmptyUnits(
            *c, province, [&](const CUnit& into, const CUnit& empty) { r.merges.push_back({&into, &empty}); },
            [&](const CUnit& empty) { r.disbands.push_back(&empty); });
        return r;
    }
    CCountry* a = nullptr;
    CCountry* b = nullptr;
    int next = 0;
};

TEST_F(WindowUnitsTest, AnEmptyUnitMergesIntoTheLargestOfItsFamilyOrIsDisbanded) {
    // Alone: disbanded.
    CArmy* lone = Army(a, 1, 0);
    Requests r = Merge(a, 1);
    EXPECT_TRUE(r.merges.empty());
    EXPECT_EQ(r.disbands, std::vector<const CUnit*>{lone});
    // Two empty ones: both disbanded, neither merged.
    CArmy* second = Army(a, 1, 0);
    // The lone army was only reported the first time, not removed, so it is reported again
    // together with the second one.
    r = Merge(a, 1);
    EXPECT_TRUE(r.merges.empty());
    EXPECT_EQ(r.disbands.size(), 2u);
    // With units that hold divisions: the largest, the first of a tie.
    CArmy* small = Army(a, 1, 1);
    // This army ties with the next one at three divisions and was created first, so it is the one
    // that must receive both empty units.
    CArmy* big = Army(a, 1, 3);
    CArmy* alsoBig = Army(a, 1, 3);
    (void)small;
    (void)alsoBig;
    r = Merge(a, 1);
    // An assertion that stops the test, because the lines below index the two entries.
    ASSERT_EQ(r.merges.size(), 2u);
    EXPECT_EQ(r.merges[0].first, big);
    EXPECT_EQ(r.merges[0].second, lone);
    EXPECT_EQ(r.merges[1].second, second);
    EXPECT_TRUE(r.disbands.empty());
    // Another province, or another country's units: nothing.
    r = Merge(a, 2);
    EXPECT_TRUE(r.merges.empty() && r.disbands.empty());
    r = Merge(b, 1);
    EXPECT_TRUE(r.merges.empty() && r.disbands.empty());
}

// The window base over a headless screen with a player country.
class WindowScreenTest : public WindowUnitsTest {
protected:
    // Builds the screen in order of need: game folder and pixel format, then the back buffer,
    // layers, fonts and texts, then the interface root and the windows. The player country comes
    // last, after InstallPlayerCountry and the controller kind of country 7 are in place. The cast
    // of its result is unchecked, so those steps must not move below Create.
    void SetUp() override {
        WindowUnitsTest::SetUp();
        folder = std::make_unique<gfxtest::GameFolderScope>(halbrent::test::sampleWorldSmall());
        format = std::make_unique<gfxtest::FormatScope>(0);
        // The global back buffer is remembered here and put back in TearDown, after the one made
        // for this test is deleted.
        previousBack = BackImage;
        BackImage = new CImage(1024, 768, 16, kImageSystem);
        BackImage->Fill(0);
        g_pLayerList = &layers;
        LoadGameFonts();
        CTextDb::Load(0);
        ResetScreenParts();
        InstallInterfaceRoot();
        CreateInterfaceRoot();
        InstallPlayerCountry();
        InstallWindows();
        SetControllerKind(7, 1);
        player = static_cast<CPlayerCountry*>(CCountry::Create(7));
    }
    // The player's units and selection are taken away first, while the country still exists; after
    // DestroyAllCountries the player pointer must not be used. The two scopes are reset by hand
    // because as members they would otherwise outlast the base TearDown.
    void TearDown() override {
        for (CUnit* u : player->units)
            if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
        player->units.RemoveAll();
        player->Selection().RemoveAll();
        DestroyAllCountries();
        DeleteInterfaceRoot();
        ResetScreenParts();
        ResetMapModeState();
        CTextDb::Unload();
        FreeGameFontIcons();
        g_pLayerList = nullptr;
        delete BackImage;
        BackImage = previousBack;
        FreeAllPalettes();
        format.reset();
        folder.reset();
        WindowUnitsTest::TearDown();
    }
    std::unique_ptr<gfxtest::GameFolderScope> folder;
    std::unique_ptr<gfxtest::FormatScope> format;
    CImage* previousBack = nullptr;
    CLayerList layers;
    CPlayerCountry* player = nullptr;
};

TEST_F(WindowScreenTest, TheUnitWindowKeepsTheSelectionAndTheProvinceWindowEmptiesIt) {
    CArmy* army = Army(player, 1, 1);
    struct Case {
        int window;
        bool kept;
    } cases[] = {{8, true}, {3, true}, {4, true}, {7, false}, {32, false}};
    for (const Case& c : cases) {
        // Selected anew for every case, since the window of the case before may have emptied the
        // selection. The assertion below makes sure that an empty result comes from opening the
        // window.
        player->Selection().Select(army);
        ASSERT_FALSE(player->Selection().IsEmpty());
        player->OpenWindow(c.window, true);
        EXPECT_EQ(!player->Selection().IsEmpty(), c.kept) << c.window;
    }
}

TEST_F(WindowScreenTest, WindowsShowTheirTitleAndWindowZeroIsThePlainBase) {
    player->OpenWindow(33, true);
    EXPECT_EQ(player->GetTitleText(), "Budget");
    player->OpenWindow(2, true);
    EXPECT_EQ(player->GetTitleText(), "Diplomacy");
    auto* base = dynamic_cast<CInfoWindow*>(player->GetWindow(0));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->HasArrows());
    EXPECT_STREQ(base->GetImageName(), "gfx\\interface\\middle.bmp");
    // Thirty frames match the range 0 to 29 that GaugeFrame returns.
    EXPECT_EQ(base->gauge->frameCount, 30);
    EXPECT_EQ(base->symbols->frameCount, 7);
    // Commands 28..33 stop at the window; the rest reach the button bar.
    player->OpenWindow(33, true);
    base->OnCommand(30);
    EXPECT_EQ(player->GetCurrentWindowId(), 33);
    // Command 1 lies outside that range, so it passes through the window to the bar, which opens
    // window 32.
    base->OnCommand(1);
    EXPECT_EQ(player->GetCurrentWindowId(), 32);
}

// Only window 0 is the plain base: every other id has a window of its own,
// which sets its title when it opens.
TEST_F(WindowScreenTest, EveryWindowIdButZeroHasAWindowOfItsOwn) {
    for (int id = 1; id < CPlayerCountry::kWindowCount; ++id) {
        CPanelWindow* w = player->GetWindow(id);
        ASSERT_NE(w, nullptr) << id;
        // typeid of the dereferenced pointer gives the real class of the window. A dynamic_cast to
        // CInfoWindow would not do, because it also succeeds for classes derived from it.
        EXPECT_NE(typeid(*w), typeid(CInfoWindow)) << id;
    }
    CPanelWindow* base = player->GetWindow(0);
    EXPECT_EQ(typeid(*base), typeid(CInfoWindow));
}

TEST_F(WindowScreenTest, TheArrowsStepTheSubject) {
    // A window with arrows that counts the steps instead of changing a subject, so the test can
    // tell which way each key went.
    struct CBrowser : CInfoWindow {
        using CInfoWindow::CInfoWindow;
        bool HasArrows() const override { return true; }
        void ShowNext() override { ++next; }
        void ShowPrevious() override { ++previous; }
        int next = 0, previous = 0;
    } window(player);
    window.SetPosition(0, 40);
    window.DrawArrows(0, 60);
    EXPECT_EQ(window.back->x, 11);
    EXPECT_EQ(window.forward->x, 226);
    EXPECT_EQ(window.forward->y, 62);
    // Builds a key message with the code at the offset where the handler reads it. In the calls
    // below the temporary pointer lives until the whole expression ends, so get() stays valid
    // during the call.
    auto key = [](int code) {
        auto m = std::make_unique<CUiInputEvent>(kInputKey);
        m->SetInt(CUiInputEvent::kCodeOffset, code);
        return m;
    };
    // The full stop steps forward and the comma back, and both return 3. Any other key, here x,
    // returns 0 and leaves the counters at one each.
    EXPECT_EQ(window.HandleArrowButtons(key('.').get()), 3);
    EXPECT_EQ(window.HandleArrowButtons(key(',').get()), 3);
    EXPECT_EQ(window.HandleArrowButtons(key('x').get()), 0);
    EXPECT_EQ(window.next, 1);
    EXPECT_EQ(window.previous, 1);
}

TEST_F(WindowScreenTest, TheOccupationLineAndThePopCounts) {
    auto* base = dynamic_cast<CInfoWindow*>(player->GetWindow(0));
    ASSERT_NE(base, nullptr);
    CProvince& p = Prov(2);
    Own(p, a);
    BackImage->Fill(0);
    EXPECT_FALSE(base->DrawOccupation(2, 10, 100)); // the owner holds it, no siege
    // Country a still owns the province but b now controls it, and that difference alone is enough
    // for the line to be drawn.
    p.controller = b;
    EXPECT_TRUE(base->DrawOccupation(2, 10, 100));
    // Neither 0 nor 99999 gets a line; the call returns false for both.
    EXPECT_FALSE(base->DrawOccupation(0, 10, 100));
    EXPECT_FALSE(base->DrawOccupation(99999, 10, 100));
    // Pops counted by type.
    for (int type : {3, 3, 9, 0}) {
        auto* pop = new CPop(type);
        p.AddPop(pop);
    }
    // The counts are kept by pop type: 3, 3, 9, 0 gives two of type 3 and one each of 9 and 0.
    // Type 0 counts like the others, and type 5, which has no pop, reads zero.
    base->DrawPopCounts(p, 10, 200, true);
    EXPECT_EQ(base->lastPopCounts[3], 2);
    EXPECT_EQ(base->lastPopCounts[9], 1);
    EXPECT_EQ(base->lastPopCounts[0], 1);
    EXPECT_EQ(base->lastPopCounts[5], 0);
    // The swatch recolours its own copy only, and each swatch shows its own
    // colour: a row of them (as the share lines draw) differs swatch by swatch.
    const uint16_t colours[3] = {CGfxAccess::PackColor(255, 0, 0), CGfxAccess::PackColor(0, 0, 255),
                                 CGfxAccess::PackColor(0, 200, 100)};
    // The swatches are drawn 20 pixels apart, at 300, 320 and 340, and read back only after all
    // three are done. A later colour that leaked into an earlier swatch would show.
    for (int i = 0; i < 3; ++i) base->DrawColourSwatch(20, 300 + 20 * i, colours[i]);
    EXPECT_NE(base->swatch->GetImage(), base->swatchSource->GetImage());
    uint8_t* pixels = BackImage->Lock();
    ASSERT_NE(pixels, nullptr);
    // Reads one 16-bit pixel: whole rows are stepped over by the pitch, which may be wider than
    // the picture, then two bytes for each pixel. memcpy avoids reading through a cast pointer.
    auto at = [&](int px, int py) {
        uint16_t v;
        std::memcpy(&v, pixels + static_cast<size_t>(py) * BackImage->pitch + 2 * px, 2);
        return v;
    };
    for (int i = 0; i < 3; ++i) {
        // Two pixels in from the corner lies the filled inside, so (22, 302) has the first colour,
        // while the corner itself at (20, 300) belongs to the frame and must not take it.
        EXPECT_EQ(at(22, 302 + 20 * i), colours[i]) << "swatch " << i;
        EXPECT_NE(at(20, 300 + 20 * i), colours[i]) << "the frame stays";
    }
    BackImage->Unlock();
    // The shared picture itself is never filled.
    CSprite fresh("gfx\\interface\\color.bmp");
    // The same inner pixel that the swatches filled is still transparent in a sprite newly made
    // from the picture's file, so the colouring did not reach the source.
    EXPECT_TRUE(fresh.GetImage()->IsTransparentAt(2, 2));
}

} // namespace

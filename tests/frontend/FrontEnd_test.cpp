// The front end: the manager's screens and back stack, the screen base and
// its shared widgets, the simple screens, the progress bar and the loading
// overlay, and the single-player set-up with its panels; driven by input
// messages as the input layer posts them, on the small generated world.
#include <gtest/gtest.h>

#include "gfx/VideoStream.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/LoadGame.h"
#include "frontend/LobbyScreen.h"
#include "frontend/NetSession.h"
#include "frontend/ProgressBar.h"
#include "frontend/ScenarioPanel.h"
#include "frontend/SimpleScreens.h"
#include "gfx/WidgetTest.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Rankings.h"

namespace {

using widgettest::Input;

// A front end of the program's kind on a 1024 x 768 back buffer.
class FrontEndTest : public ::testing::Test {
protected:
    FrontEndTest() : bench(0, 1024, 768) {
        // The clock is replaced before any screen opens, so the game seed comes out the same on
        // each run.
        CFrontEnd::SetTimeSource(&FixedTime);
        frontEnd = new CFrontEnd;
        g_pFrontEnd = frontEnd;
    }
    ~FrontEndTest() override {
        // The screen goes while g_pFrontEnd still points at its manager. The pointer is then
        // cleared before the delete, so it never names a dead object.
        frontEnd->DestroyScreen();
        g_pFrontEnd = nullptr;
        delete frontEnd;
        CFrontEnd::SetTimeSource(nullptr);
        // What follows is process-wide state that screens and panels fill; left in place it would
        // leak into the next test.
        SetConfigFile(nullptr);
        DeleteScenarioHeader();
        ClearMovedNationTargets();
        ClearCountryRankings();
        GetScheduler().Clear();
    }
    // The time words multiply to 2006 * 1 * 1 * 2 * 1 * 1 * 1 * 1 = 4012, the seed the
    // single-player test expects.
    static SSystemTimeWords FixedTime() {
        SSystemTimeWords t;
        t.year = 2006, t.month = 1, t.dayOfWeek = 1, t.day = 2, t.hour = 1, t.minute = 1,
        t.second = 1, t.millisecond = 1;
        return t;
    }
    // Five messages the new screen swallows.
    void PassGuard() {
        // The count comes from the screen class, so the next message after this loop is the first
        // one the screen acts on.
        for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
            frontEnd->HandleEvent(Input(kInputMouseMove).get());
    }
    // Returns what the release gave; the result of the press is dropped. The release can replace
    // the screen, so callers fetch GetScreen() again afterwards.
    int Click(int x, int y) {
        frontEnd->HandleEvent(Input(kInputLeftDown, x, y).get());
        return frontEnd->HandleEvent(Input(kInputLeftUp, x, y).get());
    }
    // The centre of a button.
    static std::pair<int, int> Centre(const CButton& b) {
        // The image holds the button's frames side by side, so the width of one frame is used and
        // not that of the whole image.
        return {b.x + b.GetFrameWidth() / 2, b.y + b.GetHeight() / 2};
    }

    widgettest::WidgetBench bench;
    // Owned by the fixture; g_pFrontEnd is a second pointer to the same object.
    CFrontEnd* frontEnd = nullptr;
};

// ---- manager ----------------------------------------------------------------------------

TEST_F(FrontEndTest, ForwardToTheSinglePlayerScreenPushesTheMenuAndBackPopsIt) {
    frontEnd->ShowScreen(kScreenMainMenu);
    ASSERT_TRUE(frontEnd->active);
    PassGuard();
    auto* menu = dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen());
    ASSERT_NE(menu, nullptr);
    auto [x, y] = Centre(*menu->buttons[0]);
    // The click both reports the message as taken and has the manager swap the screen, so menu is
    // not used after this line.
    EXPECT_EQ(Click(x, y), kEventTaken);
    ASSERT_NE(dynamic_cast<CFELoadGame*>(frontEnd->GetScreen()), nullptr);
    EXPECT_EQ(frontEnd->currentScreen, kScreenSinglePlayer);
    EXPECT_EQ(frontEnd->GetStackDepth(), 1);
    EXPECT_EQ(frontEnd->GetStackEntry(0), kScreenMainMenu);
    EXPECT_EQ(frontEnd->gameSeed, 4012u); // taken from the clock as the screen opened
    PassGuard();
    auto* setup = dynamic_cast<CFELoadGame*>(frontEnd->GetScreen());
    // Button 3 is the way back. The bindings x and y are reused through std::tie for the new
    // centre.
    std::tie(x, y) = Centre(*setup->buttons[3]);
    EXPECT_EQ(Click(x, y), kEventTaken);
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
    // Going back takes the menu's id off the stack and does not push the screen being left.
    EXPECT_EQ(frontEnd->GetStackDepth(), 0);
    EXPECT_TRUE(frontEnd->active);
}

TEST_F(FrontEndTest, StartFromTheSinglePlayerScreenEmptiesTheBackStack) {
    frontEnd->ShowScreen(kScreenMainMenu);
    PassGuard();
    auto* menu = dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen());
    ASSERT_NE(menu, nullptr);
    auto [x, y] = Centre(*menu->buttons[0]);
    Click(x, y);
    auto* setup = dynamic_cast<CFELoadGame*>(frontEnd->GetScreen());
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(frontEnd->GetStackDepth(), 1); // the menu's id
    PassGuard();
    CFEFileEntry* scenario = nullptr;
    // The entry is looked up by base name, so the test does not depend on the order of the list.
    for (int i = 0; i < setup->lists[0]->Count(); ++i)
        if (setup->lists[0]->EntryAt(i)->baseName == "1836") scenario = setup->lists[0]->EntryAt(i);
    ASSERT_NE(scenario, nullptr);
    // File and nation are chosen by direct calls. The mouse move then gives the screen a message
    // in which to bring its start button up to date before it is read.
    setup->ChooseFile(scenario);
    setup->SelectNation(0);
    frontEnd->HandleEvent(Input(kInputMouseMove).get());
    ASSERT_FALSE(setup->buttons[1]->disabled);
    std::tie(x, y) = Centre(*setup->buttons[1]);
    EXPECT_EQ(Click(x, y), kEventTaken);
    // Starting a game closes the front end: no active screen, an empty stack, and the chosen file
    // left behind for whoever starts the game.
    EXPECT_FALSE(frontEnd->active);
    EXPECT_EQ(frontEnd->GetScreen(), nullptr);
    EXPECT_EQ(frontEnd->GetStackDepth(), 0);
    EXPECT_EQ(frontEnd->chosenFile, "scenarios\\1836");
    // The start has handed a country to the local player in tables outside the front end. The
    // fixture does not clear those, so each test that starts a game does it here.
    ResetPlayerAssignments();
}

TEST_F(FrontEndTest, IdsWithoutAScreenBuildNothing) {
    for (int id : {10, 14, 20, -1}) {
        frontEnd->ShowScreen(id);
        EXPECT_FALSE(frontEnd->active) << id;
        EXPECT_EQ(frontEnd->GetScreen(), nullptr) << id;
        // With no screen to pass it to, the manager answers a message with 0.
        EXPECT_EQ(frontEnd->HandleEvent(Input(kInputLeftUp).get()), 0) << id;
    }
}

TEST_F(FrontEndTest, TheBackStackDropsItsOldestWhenFullAndAnEmptyOneGoesToTheMenu) {
    // Ids 0 to 11 go onto a stack of ten, so 0 and 1 fall off the bottom: the lowest entry is 2
    // and the top one 11.
    for (int i = 0; i < 12; ++i)
        frontEnd->PushBack(i);
    EXPECT_EQ(frontEnd->GetStackDepth(), CFrontEnd::kBackStackSize);
    EXPECT_EQ(frontEnd->GetStackEntry(0), 2);
    EXPECT_EQ(frontEnd->PopBack(), 11);
    // The first pop took 11; these nine take 10 down to 2 and leave the stack empty.
    for (int i = 0; i < 9; ++i)
        frontEnd->PopBack();
    EXPECT_EQ(frontEnd->GetStackDepth(), 0);
    EXPECT_EQ(frontEnd->PopBack(), kScreenMainMenu);
    // A screen that goes back with nothing on the stack shows the menu.
    frontEnd->ShowScreen(kScreenCredits);
    PassGuard();
    // The credits go back on a button release alone, wherever it falls; no press is needed.
    frontEnd->HandleEvent(Input(kInputLeftUp, 5, 5).get());
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
}

TEST_F(FrontEndTest, MultiplayerLeadsToTheConnectionScreenAndALobbyThatCannotBeBuiltToTheMenu) {
    frontEnd->ShowScreen(kScreenMainMenu);
    PassGuard();
    auto* menu = dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen());
    auto [x, y] = Centre(*menu->buttons[1]);
    Click(x, y);
    EXPECT_EQ(frontEnd->currentScreen, kScreenConnection);
    // A further message leaves the connection screen where it is, so the change above was not a
    // passing one.
    frontEnd->HandleEvent(Input(kInputMouseMove).get());
    EXPECT_EQ(frontEnd->currentScreen, kScreenConnection);
    // Without a lobby host the lobby screen cannot be built: the box says
    // so and the main menu takes its place; the back stack stays as it was.
    std::vector<std::string> boxes;
    // The hook stands in for the message box and records its arguments. It refers to a local
    // vector, so it has to be taken out again before the test returns.
    FrontEndBoxes() = [&](const std::string& title, const std::string& text, int timeout) {
        boxes.push_back(title + " / " + text + " / " + std::to_string(timeout));
    };
    // The setting is one shared object reached by reference; a copy is kept so that the emptied
    // host can be put back for later tests.
    const LobbyServerSetting saved = LobbyServerSettings();
    LobbyServerSettings().host.clear();
    // The depth must be above 0, or the later comparison could not tell a kept stack from an
    // emptied one.
    const int depth = frontEnd->GetStackDepth();
    ASSERT_GT(depth, 0);
    frontEnd->ShowScreen(kScreenLobby);
    LobbyServerSettings() = saved;
    FrontEndBoxes() = nullptr;
    EXPECT_EQ(frontEnd->currentScreen, kScreenMainMenu);
    EXPECT_TRUE(frontEnd->active);
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
    EXPECT_EQ(frontEnd->GetStackDepth(), depth);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(CTextDb::GetText("MN_NO_NAME_SERVER")) +
                                              " / " + CTextDb::GetText("MN_NAME") + " / 666"});
}

TEST_F(FrontEndTest, ANewScreenIgnoresItsFirstFiveMessages) {
    frontEnd->ShowScreen(kScreenMainMenu);
    auto* menu = dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen());
    auto [x, y] = Centre(*menu->buttons[0]);
    // A click in the first five messages does nothing (down, up, down, up, move).
    Click(x, y);
    Click(x, y);
    frontEnd->HandleEvent(Input(kInputMouseMove, x, y).get());
    EXPECT_EQ(frontEnd->GetScreen(), menu);
    // Five messages have gone, so this press is the sixth and the release after it the seventh.
    // Both now reach the button.
    Click(x, y);
    EXPECT_EQ(frontEnd->currentScreen, kScreenSinglePlayer);
}

TEST_F(FrontEndTest, TheBaseScreenReportsItsDefaults) {
    // A base screen on its own: no id, no successor, and a default file name.
    CFrontEndScreen screen(nullptr);
    EXPECT_EQ(screen.GetId(), -1);
    EXPECT_EQ(screen.GetNextId(), -1);
    EXPECT_EQ(screen.GetFileName(), "scenarios\\testscen");
    // Swallowed messages are reported as taken. The sixth gets through to the base class, which
    // has no use for it, so the answer changes to not taken.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen.HandleEvent(Input(kInputKey).get()), kEventTaken);
    EXPECT_EQ(screen.HandleEvent(Input(kInputKey).get()), kEventNotTaken);
}

TEST(FrontEndSeed, TheSeedIsTheProductOfTheTimeWordsAndNeverZero) {
    struct Case {
        SSystemTimeWords time;
        uint32_t seed;
    };
    // The words run year, month, day of week, day, hour, minute, second, millisecond, and a zero
    // word counts as 1. In the wrapping case 4096 is 2^12 and five words of 16 make 2^20, together
    // 2^32, which is 0 in 32 bits and is turned into 1. The last case also overflows; its 2024u
    // keeps the expected product unsigned, so it wraps the same way.
    const Case cases[] = {
        {{2006, 1, 1, 2, 1, 1, 1, 1}, 4012},
        {{2006, 1, 0, 1, 1, 1, 1, 1}, 2006},   // a Sunday: its word counts as 1
        {{2006, 1, 1, 2, 0, 0, 0, 0}, 4012},   // midnight
        {{4096, 16, 1, 16, 16, 16, 16, 1}, 1}, // a product that wraps to 0
        {{2024, 5, 3, 17, 10, 20, 30, 400}, 2024u * 5 * 3 * 17 * 10 * 20 * 30 * 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeedFromTime(c.time), c.seed) << c.time.year;
}

TEST_F(FrontEndTest, TutorialChapterThreeStartsItsFileWithCountryThirty) {
    frontEnd->ShowScreen(kScreenTutorial);
    PassGuard();
    auto* tutorial = dynamic_cast<CFETutorialChoice*>(frontEnd->GetScreen());
    ASSERT_NE(tutorial, nullptr);
    // Buttons count from 0, so index 2 is the third chapter.
    auto [x, y] = Centre(*tutorial->buttons[2]);
    EXPECT_EQ(Click(x, y), kEventTaken);
    EXPECT_FALSE(frontEnd->active);
    EXPECT_EQ(frontEnd->chosenFile, "Tutorial\\Chapter3");
    EXPECT_EQ(frontEnd->GetStackDepth(), 0);
    // The tutorial picks the country itself: country 30 goes to the local player without any
    // nation panel.
    EXPECT_EQ(GetControllerKind(30), CONTROLLER_LOCAL_HUMAN);
    ResetPlayerAssignments();
}

// ---- file list, player entry, country button -----------------------------------------

TEST_F(FrontEndTest, TheFileListTakesFilesOfTheExtensionWithTheirCaptions) {
    halbrent::test::TempDir dir;
    const std::string folder = dir.path().string();
    CFEFileList list(202, 220);
    // The extension is given without its dot. A false result means that no entry was added.
    EXPECT_FALSE(list.FillFromFolder(folder.c_str(), "zug", true)); // empty folder
    dir.write("notes.txt", "no scenario\n");
    EXPECT_FALSE(list.FillFromFolder(folder.c_str(), "zug", true));
    EXPECT_EQ(list.Count(), 0);
    // None of these may be listed: a folder whose name ends in the extension, and a file that is
    // nothing but the extension. With notes.txt that leaves alpha and broken.
    std::filesystem::create_directories(dir / "x.zug");
    dir.write(".zug", "name = \"NONAME\"\n");
    dir.write("alpha.zug", "name = \"Alpha campaign\"\nheader = { tag = \"a\" }\n");
    // The text breaks off inside its header. Such a file is still listed, because the caption is
    // the only thing read from it that the list needs.
    dir.write("broken.zug", "header = { tag = \"b\"");
    EXPECT_TRUE(list.FillFromFolder(folder.c_str(), "zug", true));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.EntryAt(0)->baseName, "alpha");
    EXPECT_TRUE(list.EntryAt(0)->hasReplacement);
    EXPECT_EQ(list.EntryAt(0)->replacementCaption, "Alpha campaign");
    EXPECT_EQ(list.EntryAt(1)->baseName, "broken");
    EXPECT_FALSE(list.EntryAt(1)->hasReplacement); // no header name: the file's own
}

TEST_F(FrontEndTest, APlayerEntryWithoutACountryShowsNoSelectionInOrange) {
    CFEPlayerEntry entry(0, &FontProforma12,
                         "Somebody with a name far too long for the column of names");
    uint16_t colour = 0;
    // CountryText() returns the text and hands the colour back through its argument, which starts
    // at 0 so that a missing write would show.
    EXPECT_EQ(entry.CountryText(colour), CTextDb::GetText("FESTR_NOSELECTION"));
    EXPECT_EQ(colour, CGfxAccess::PackColor(192, 64, 0));
    // The name is shortened until it about fits its column; the 20 pixels leave room for the three
    // dots put on its end.
    EXPECT_LT(FontProforma12.GetTextWidth(entry.displayName.c_str()),
              CFEPlayerEntry::kNameWidth + 20);
    EXPECT_EQ(entry.displayName.substr(entry.displayName.size() - 3), "...");
    entry.SetPosition(10, 10);
    // The point lies inside the entry, five pixels right of and two below its corner. A release
    // alone selects it.
    entry.HandleEvent(Input(kInputLeftUp, 15, 12).get());
    EXPECT_TRUE(entry.selected);
}

TEST(FrontEndLag, LagBarsByTicks) {
    // Pairs of lag and bars. Each bar stands for 20 ticks and the upper edge belongs to the better
    // band: 20 still gives five bars, 21 gives four, 100 gives one and 101 none.
    const int cases[][2] = {{0, 5},  {20, 5}, {21, 4},  {40, 4}, {60, 3},
                            {80, 2}, {81, 1}, {100, 1}, {101, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CFECountryButton::LagBars(c[0]), c[1]) << c[0];
}

// ---- credits and the end-game panel -----------------------------------------------------

TEST(FrontEndCredits, TheCreditsTextReadsAsTheScreenShowsIt) {
    // Longer than a credits line may be: 300 characters are cut to 254.
    const std::string longLine(300, 'x');
    // A leading "-" drops the line. "#3" is taken off and becomes the font, while "#9" names no
    // font, so that line keeps its text and has font -1. "!gap" passes through unchanged, and the
    // last line counts although no newline ends it.
    const auto lines =
        ParseCredits("-comment\n#3Title\n#9not a font\n" + longLine + "\r\n!gap\nlast");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Title");
    EXPECT_EQ(lines[0].font, 3);
    EXPECT_EQ(lines[1].text, "#9not a font");
    EXPECT_EQ(lines[1].font, -1);
    EXPECT_EQ(lines[2].text.size(), 254u);
    EXPECT_EQ(lines[3].text, "!gap");
    EXPECT_EQ(lines[4].text, "last"); // no "-END": read to the end, once
    // "-END" also starts with the comment sign but stops the reading, so "b" is not seen.
    EXPECT_EQ(ParseCredits("a\n-END\nb\n").size(), 1u);
    EXPECT_TRUE(ParseCredits("").empty());
}

TEST_F(FrontEndTest, TheCreditsScrollOnePixelATickAndGoBackOnAClick) {
    frontEnd->ShowScreen(kScreenMainMenu);
    PassGuard();
    auto* menu = dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen());
    auto [x, y] = Centre(*menu->buttons[2]);
    Click(x, y);
    auto* credits = dynamic_cast<CFECredits*>(frontEnd->GetScreen());
    ASSERT_NE(credits, nullptr);
    ASSERT_FALSE(credits->list.empty());
    EXPECT_EQ(credits->rows.size(), static_cast<size_t>(CFECredits::kRows));
    PassGuard();
    // The first tick puts the first line into the last row and already counts one pixel of it: a
    // row 20 high leaves a countdown of 19, and the next tick 18.
    frontEnd->HandleEvent(widgettest::Message(widgettest::kTick).get());
    const int height = credits->rows.back().height;
    EXPECT_EQ(credits->rows.back().text, credits->list[0].text);
    EXPECT_EQ(credits->countdown, height - 1);
    frontEnd->HandleEvent(widgettest::Message(widgettest::kTick).get());
    EXPECT_EQ(credits->countdown, height - 2);
    // Drawn in the middle of a row's scroll, to run that path; nothing is compared.
    credits->Draw(0);
    frontEnd->HandleEvent(Input(kInputLeftUp, 100, 100).get());
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
}

TEST(FrontEndEndGame, ThePopulationLineAndTheLeaderStrip) {
    // The value counts in units of 100 000: 1234.5 is 123 450 000, written with a comma after the
    // millions. Later groups keep their zeros, as the 0 case shows.
    EXPECT_EQ(CFEEndGamePanel::PopulationText("Population", 1234.5f), "Population: 123, 450 000");
    EXPECT_EQ(CFEEndGamePanel::PopulationText("P", 0.0f), "P: 0, 000 000");
}

TEST_F(FrontEndTest, TheEndGameLeaderStripShowsNothingPastItsEnd) {
    // The place in the ranking is the frame of the strip. Place 99 is the last with a picture;
    // beyond it the result is null and not a sprite with a frame that does not exist.
    auto first = CFEEndGamePanel::LeaderSprite(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame, 0);
    EXPECT_NE(CFEEndGamePanel::LeaderSprite(99), nullptr);
    EXPECT_EQ(CFEEndGamePanel::LeaderSprite(100), nullptr);
    EXPECT_EQ(CFEEndGamePanel::LeaderSprite(250), nullptr);
}

TEST_F(FrontEndTest, TheIntroVideoGivesTheEffectsDeviceBack) {
    // A device that does nothing. Only its address matters here: the pointer has to be the same
    // after the video as before it.
    struct Device : CSoundDevice {
        bool Load(int, const std::string&, bool) override { return true; }
        void Free(int) override {}
        void Play(int, int, int, int) override {}
        void Stop(int) override {}
        void Pause(int) override {}
        void Resume(int) override {}
        void SetFrequency(int, int) override {}
        void SetPan(int, int) override {}
        void SetVolume(int, int) override {}
        bool IsPlaying(int) const override { return false; }
    } device;
    g_pSoundDevice = &device;
    frontEnd->ShowScreen(kScreenIntroVideo);
    EXPECT_EQ(g_pSoundDevice, nullptr); // set aside while the video plays
    // One message is enough, without PassGuard(), and with an empty back stack going back means
    // the main menu.
    frontEnd->HandleEvent(Input(kInputKey).get());
    EXPECT_EQ(g_pSoundDevice, &device);
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
    // The device is a local object, so the global pointer must be cleared before the test returns.
    g_pSoundDevice = nullptr;
}

TEST_F(FrontEndTest, TheIntroPlaysTheGeneratedVideoThenGoesBack) {
    // This test makes the player itself and deletes it at the end; the fixture knows nothing of
    // it.
    CreateVideoPlayer();
    frontEnd->ShowScreen(kScreenIntroVideo);
    frontEnd->HandleEvent(Input(kInputMouseMove).get());
    ASSERT_NE(GetVideoPlayer(), nullptr);
    // By the time a single message has been handled the whole video has run, so no further
    // messages are needed to advance it.
    EXPECT_EQ(GetVideoPlayer()->GetFramesShown(), 16) << "played to its end";
    EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
    EXPECT_NE(dynamic_cast<CFEMainMenu*>(frontEnd->GetScreen()), nullptr);
    DeleteVideoPlayer();
}

// ---- progress bar and loading overlay -----------------------------------------------

int FilledColumns(CImageBase& image, int row, uint16_t background) {
    // Counts the pixels of one row that differ from the background, which for a plain bar is the
    // number of columns filled.
    int n = 0;
    uint8_t* p = image.Lock();
    for (int x = 0; x < image.width; ++x) {
        uint16_t v;
        std::memcpy(&v, p + static_cast<size_t>(row) * image.pitch + 2 * x, 2);
        n += v != background;
    }
    image.Unlock();
    return n;
}

TEST_F(FrontEndTest, TheProgressBarFillsItsShare) {
    struct Case {
        int percent, value, columns;
    };
    // The bar is 200 wide and its right edge is drawn too: half is columns 0 to 100, which makes
    // 101, and the full bar makes 201. A value of 0 draws nothing even at 50 percent.
    const Case cases[] = {{0, 5, 0}, {50, 50, 101}, {100, 100, 201}, {150, 150, 201}, {50, 0, 0}};
    for (const Case& c : cases) {
        const uint16_t background = CGfxAccess::PackColor(200, 0, 200);
        BackImage->Fill(background);
        CFEProgressBar bar(100, 200, 255, 255, 255);
        // Frame and number would add pixels of their own to the count, so both are off.
        bar.frame = bar.number = false;
        bar.x = 10, bar.y = 20;
        // The percentage is capped here, before it is handed over, while the value of 150 goes in
        // as it is.
        bar.percent = std::min(c.percent, 100);
        bar.value = c.value;
        bar.Draw(0);
        // Row 25 is five rows below the bar's top at 20, so it runs through the filled part.
        EXPECT_EQ(FilledColumns(*BackImage, 25, background), c.columns) << c.percent;
    }
}

TEST_F(FrontEndTest, TheOverlayRedrawsItsBandAlikeOnA1024Screen) {
    BackImage->Fill(CGfxAccess::PackColor(10, 20, 30));
    CLoadingOverlay overlay(300);
    overlay.Init();
    EXPECT_EQ(overlay.GetTop(), 518);
    overlay.SetProgress(40);
    overlay.SetText("Loading");
    overlay.Draw();
    ASSERT_NE(overlay.GetBar(), nullptr);
    EXPECT_EQ(overlay.GetBar()->y, 624);
    EXPECT_EQ(overlay.GetBar()->height, 12);
    // The whole back buffer is copied, since the second Draw() writes over it. Equal copies show
    // that drawing twice adds nothing, as blending over an already blended band would.
    const std::string first(reinterpret_cast<const char*>(BackImage->Lock()),
                            BackImage->pitch * 768u);
    BackImage->Unlock();
    overlay.Draw();
    const std::string second(reinterpret_cast<const char*>(BackImage->Lock()),
                             BackImage->pitch * 768u);
    BackImage->Unlock();
    EXPECT_EQ(first, second);
    // Above the band nothing changed.
    uint16_t above;
    // Row 517 is the last one above the band's top at 518. The offset of 100 is in bytes, so this
    // is pixel 50.
    std::memcpy(&above, BackImage->Lock() + 517 * BackImage->pitch + 100, 2);
    BackImage->Unlock();
    EXPECT_EQ(above, CGfxAccess::PackColor(10, 20, 30));
}

// ---- the single-player set-up and its panels --------------------------------------------

std::string Header(int nations, const std::string& extra = "") {
    // Writes the text of a small scenario file. The extra lines go inside the header block, ahead
    // of the selectable list.
    std::string s = "name = \"Fixture\"\nheader = {\n    tag = \"fx\"\n    startdate = { year = "
                    "1836 month = january day = 0 }\n";
    s += extra + "    selectable = {";
    // The list names two tags more than get a block below: for 20 nations it holds 22 tags against
    // 20 blocks, and the panel is expected to count 20.
    for (int i = 0; i < nations + 2; ++i)
        s += std::string(" ") + GetCountryTagById(1 + i);
    s += " }\n";
    for (int i = 0; i < nations; ++i)
        s += std::string("    ") + GetCountryTagById(1 + i) + " = { desc = \"d\" }\n";
    return s + "}\n";
}

TEST_F(FrontEndTest, TwentyNationsFillTheRowAndAChangeToTheSameCountryRebuildsItsButton) {
    halbrent::test::TempDir dir;
    dir.write("twenty.zug", Header(20));
    // The path is given without its extension, which the panel adds itself.
    CFEScenarioPanel panel((dir / "twenty").string());
    ASSERT_TRUE(panel.IsValid());
    ASSERT_EQ(panel.nationCount, 20);
    EXPECT_EQ(panel.Button(0)->x, 296);
    // Buttons stand 64 pixels apart, so the last is at 296 + 1216 = 1512. That is past the right
    // edge of the 1024 buffer, yet it is built like the rest.
    EXPECT_EQ(panel.Button(19)->x, 296 + 64 * 19);
    CFECountryButton* before = panel.Button(3);
    // The index is copied now because the change below rebuilds the button, after which the old
    // pointer must not be used.
    const int country = before->countryIndex;
    panel.Select(country);
    EXPECT_EQ(panel.selected, 3);
    auto change = std::make_unique<CCatalogueEvent>(kIdFrontEndCountryChange, kGameId);
    // Old and new country are the same, so no nation moves. The button is still replaced at its
    // old position, and the selection, which was 3, is dropped.
    change->SetInt(20, country);
    change->SetInt(24, country);
    EXPECT_EQ(panel.HandleEvent(change.get()), kEventTaken);
    EXPECT_NE(panel.Button(3), nullptr);
    EXPECT_EQ(panel.Button(3)->countryIndex, country);
    EXPECT_EQ(panel.Button(3)->x, 296 + 64 * 3);
    EXPECT_EQ(panel.selected, -1);
    // Out of range, or an old country that is no nation: dropped.
    EXPECT_FALSE(panel.ChangeNation(297, country));
    EXPECT_FALSE(panel.ChangeNation(5, -1));
    EXPECT_FALSE(panel.ChangeNation(5, 150));
    // A real change moves the nation and fills the replacement table.
    EXPECT_TRUE(panel.ChangeNation(150, panel.NationCountry(0)));
    EXPECT_EQ(panel.NationCountry(0), 150);
    // The table is asked with 0, the nation's place in the row, and gives the country that now
    // stands there.
    EXPECT_EQ(MovedNationTarget(0), 150);
}

// Pixels of one colour in the rows from top to bottom (exclusive).
int CountColour(CImageBase& image, int top, int bottom, uint16_t colour) {
    int n = 0;
    uint8_t* p = image.Lock();
    // The rows are clamped to the image, so a button that reaches past the top or bottom edge can
    // be measured without reading outside the pixels.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x) {
            uint16_t v;
            std::memcpy(&v, p + static_cast<size_t>(y) * image.pitch + 2 * x, 2);
            n += v == colour;
        }
    image.Unlock();
    return n;
}

TEST_F(FrontEndTest, AnotherPlayersNationShowsItsLagAsBarsOrLagging) {
    halbrent::test::TempDir dir;
    dir.write("two.zug", Header(2));
    CFEScenarioPanel panel((dir / "two").string());
    ASSERT_TRUE(panel.IsValid());
    CFECountryButton* button = panel.Button(0);
    ASSERT_NE(button, nullptr);
    const int bottom = button->y + button->GetHeight();
    // The indicator sits at the button's foot. The strip covers the last 12 rows and one line of
    // text above them, enough for either the bars or the word.
    const int top = bottom - 12 - FontProformaB12.GetLineHeight();
    const uint16_t background = CGfxAccess::PackColor(0, 0, 64);
    const uint16_t red = CGfxAccess::PackColor(255, 0, 0);
    // The colour runs from red to green with the number of bars: one bar is 224, 48, 32 and five
    // are 224 - 176 = 48, 48 + 152 = 200, 32. There is no colour for no bars, so draw() does not
    // ask for one.
    auto barColour = [](int bars) {
        const int f = bars - 1;
        return CGfxAccess::PackColor(224 - 44 * f, 48 + 38 * f, 32);
    };
    // Without a session the marked button is drawn in the same frame, with no
    // indicator: what the indicator adds is counted against it.
    auto draw = [&](int bars) {
        // Refilled on each call, so that the counts of one draw do not carry into the next.
        BackImage->Fill(background);
        button->Draw(0);
        return std::pair{bars ? CountColour(*BackImage, top, bottom, barColour(bars)) : 0,
                         CountColour(*BackImage, top, bottom, red)};
    };
    struct Case {
        int lag, bars;
    };
    const Case cases[] = {{0, 5}, {20, 5}, {21, 4}, {60, 3}, {80, 2}, {100, 1}, {101, 0}, {5000, 0}};
    for (const Case& c : cases) {
        button->marked = true;
        const auto [barsBefore, redBefore] = draw(c.bars);
        button->marked = false;
        auto* session = new CNetSession;
        g_pNetSession = session;
        session->active = true;
        // Two players, of whom the local one is 0. Player 1 holds the button's country, which
        // makes it another player's nation and brings out the indicator.
        session->playerCount = 2;
        session->localIndex = 0;
        session->players[1].country = button->countryIndex;
        session->players[1].lag = c.lag;
        const auto [barsAfter, redAfter] = draw(c.bars);
        // The pointer is cleared before the session is deleted, so the next case draws its
        // baseline without a session again.
        g_pNetSession = nullptr;
        delete session;
        // Each bar is the inner 6 x 10 of its frame.
        EXPECT_EQ(barsAfter - barsBefore, c.bars * 60) << c.lag;
        // The word's pure red differs from the 224, 48, 32 of a single bar, so even one bar must
        // leave this count unchanged.
        if (c.bars == 0)
            EXPECT_GT(redAfter - redBefore, 10) << c.lag << ": the word in red";
        else
            EXPECT_EQ(redAfter, redBefore) << c.lag;
    }
}

TEST_F(FrontEndTest, AFileWithoutAHeaderBuildsNoPanel) {
    halbrent::test::TempDir dir;
    dir.write("none.zug", "name = \"x\"\nglobaldata = { }\n");
    // The text ends inside a nation's block, so there is a header but it never closes. It is
    // refused just like a file with no header or no file at all.
    dir.write("cut.zug", "header = { tag = \"x\" AAA = { desc = \"d\"");
    EXPECT_FALSE(CFEScenarioPanel((dir / "none").string()).IsValid());
    EXPECT_FALSE(CFEScenarioPanel((dir / "missing").string()).IsValid());
    CFEScenarioPanel cut((dir / "cut").string());
    EXPECT_FALSE(cut.IsValid());
}

TEST_F(FrontEndTest, TheNationPanelsFlagFrameAndAMissingRanking) {
    EXPECT_EQ(CFENationPanel::FlagFrame(5), 0); // sixth place
    EXPECT_EQ(CFENationPanel::FlagFrame(8), 1); // ninth place
    // The arguments are the category, the place from 0, the country and its score: country 7 leads
    // with 50 and country 9 follows with 40.
    SetRankingEntry(RANKING_PRESTIGE, 0, 7, 50.0f);
    SetRankingEntry(RANKING_PRESTIGE, 1, 9, 40.0f);
    int position = -1, value = -1;
    CFENationPanel::RankOf(RANKING_PRESTIGE, 9, position, value);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(value, 40);
    // Nothing was entered for this category. Both results are written as 0, over the 1 and 40 left
    // from the call before, so a caller cannot tell this from a first place by position alone.
    CFENationPanel::RankOf(RANKING_MILITARY, 9, position, value);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(value, 0);
}

// The set-up screen past its guard, with an options record.
class LoadGameTest : public FrontEndTest {
protected:
    LoadGameTest() {
        // The record as the defaults would make it, without writing config.zu
        // into the shared world.
        config.Record() = ConfigRecord{};
        config.Record().gameSpeed = 4;
        SetConfigFile(&config);
        // The screen is built directly and not shown by the manager. Its results can then be read
        // from the screen itself, but its guard has to be used up here as well.
        screen = std::make_unique<CFELoadGame>();
        for (int i = 0; i < 5; ++i)
            screen->HandleEvent(Input(kInputMouseMove).get());
    }
    ~LoadGameTest() override {
        // The screen goes first, while the options record is still reachable through the global
        // pointer. The pointer is cleared before the config member it names is destroyed.
        screen.reset();
        SetConfigFile(nullptr);
    }
    int ClickOn(CButton& b) {
        const auto [x, y] = Centre(b);
        screen->HandleEvent(Input(kInputLeftDown, x, y).get());
        return screen->HandleEvent(Input(kInputLeftUp, x, y).get());
    }
    // List 0 holds the scenarios and list 1 the saved games. Null means that no entry has that
    // base name.
    CFEFileEntry* Entry(int list, const std::string& base) {
        for (int i = 0; i < screen->lists[list]->Count(); ++i)
            if (screen->lists[list]->EntryAt(i)->baseName == base)
                return screen->lists[list]->EntryAt(i);
        return nullptr;
    }
    int DescriptionLines() const { return screen->description->GetCount(); }

    CConfigFile config;
    std::unique_ptr<CFELoadGame> screen;
};

TEST_F(LoadGameTest, StartWaitsForANationAndThenHandsTheFileOver) {
    EXPECT_TRUE(screen->buttons[1]->disabled);
    EXPECT_EQ(ClickOn(*screen->buttons[1]), kEventTaken); // swallowed: nothing chosen
    ASSERT_NE(Entry(0, "1836"), nullptr);
    screen->ChooseFile(Entry(0, "1836"));
    ASSERT_NE(screen->scenarioPanel, nullptr);
    EXPECT_EQ(screen->fileName, "scenarios\\1836");
    // A file alone is not enough: even after another message the start button stays disabled until
    // a nation is chosen.
    screen->HandleEvent(Input(kInputMouseMove).get());
    EXPECT_TRUE(screen->buttons[1]->disabled);
    CFECountryButton* nation = screen->scenarioPanel->Button(1);
    // The click goes through the screen and not straight to the button, so it also tests that the
    // screen hears of the panel's choice.
    ClickOn(*nation);
    EXPECT_EQ(screen->selectedNation, 1);
    ASSERT_NE(screen->nationPanel, nullptr);
    screen->HandleEvent(Input(kInputMouseMove).get());
    EXPECT_FALSE(screen->buttons[1]->disabled);
    // The screen does not start anything itself. It answers that it has finished, and its owner
    // then reads the next id and the file name from it.
    EXPECT_EQ(ClickOn(*screen->buttons[1]), kScreenFinished);
    EXPECT_EQ(screen->GetNextId(), kScreenStartGame);
    EXPECT_EQ(screen->GetFileName(), "scenarios\\1836");
    // The button belongs to the panel of the screen, which is still alive, so the pointer can
    // still be read.
    EXPECT_EQ(GetControllerKind(nation->countryIndex), CONTROLLER_LOCAL_HUMAN);
    ResetPlayerAssignments();
}

TEST_F(LoadGameTest, ASaveWhosePlayerLineNamesThePlayerSelectsItsNation) {
    // The name in the options record is compared with the player line in the save, so it must be
    // set before the file is chosen.
    config.SetPlayerName("PLAYER");
    ASSERT_NE(Entry(1, "player campaign"), nullptr);
    screen->ChooseFile(Entry(1, "player campaign"));
    ASSERT_NE(screen->scenarioPanel, nullptr);
    EXPECT_EQ(screen->selectedNation, 0);
    EXPECT_EQ(screen->scenarioPanel->selected, 0);
    EXPECT_NE(screen->nationPanel, nullptr);
    EXPECT_EQ(DescriptionLines(), 1);
    // Another player's line selects nothing.
    config.SetPlayerName("Someone else");
    // Choosing the same save again works the selection out afresh; the nation found the first time
    // does not stay selected.
    screen->ChooseFile(Entry(1, "player campaign"));
    EXPECT_EQ(screen->selectedNation, -1);
}

TEST(FrontEndPlayerLine, TheLineSplitsAtTheFirstSeparator) {
    std::string country, player;
    // Only the first " : " divides the line, so a player's name may hold the separator itself and
    // comes out as "Anna : B".
    EXPECT_TRUE(SplitPlayerLine("Albenia : Anna : B", country, player));
    EXPECT_EQ(country, "Albenia");
    EXPECT_EQ(player, "Anna : B");
    EXPECT_FALSE(SplitPlayerLine("no separator", country, player));
}

TEST_F(LoadGameTest, OptionsAcceptedUnchangedAddNoLineAndAChangedDifficultyOne) {
    // No choice stands for a speed of 1. The panel shows its first choice, which means 2, so
    // accepting without touching anything still changes the record and adds a line.
    config.Record().gameSpeed = 1;
    screen->ChooseFile(Entry(0, "1836"));
    const int before = DescriptionLines();
    ClickOn(*screen->buttons[0]);
    // Button 0 opens the options, and while they are open button 2 accepts them.
    ASSERT_TRUE(screen->optionsOpen);
    CRadioList* speed = screen->optionsPanel->Control(2);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetSelected(), 0); // a record speed of 1 shows the first choice
    ClickOn(*screen->buttons[2]);       // Accept
    EXPECT_FALSE(screen->optionsOpen);
    EXPECT_EQ(config.Record().gameSpeed, 2);
    EXPECT_EQ(DescriptionLines(), before + 1); // the speed moved from 1 to 2
    // The record now holds 2, the same as the choice shown, so this second round finds nothing to
    // report.
    ClickOn(*screen->buttons[0]);
    ClickOn(*screen->buttons[2]);
    EXPECT_EQ(DescriptionLines(), before + 1); // nothing changed
    ClickOn(*screen->buttons[0]);
    // Control 0 is the difficulty. Here the index of the choice is the value stored, unlike the
    // speed, whose choice 0 is stored as 2.
    screen->optionsPanel->Control(0)->group.Select(4);
    ClickOn(*screen->buttons[2]);
    EXPECT_EQ(config.Record().difficulty, 4);
    EXPECT_EQ(DescriptionLines(), before + 2);
}

TEST_F(LoadGameTest, AHeaderThatFixesTheDifficultyLocksIt) {
    halbrent::test::TempDir dir;
    dir.write("fixed.zug", Header(2, "    optionmode = 1\n    set_difficulty = 1\n"));
    // The panel is built for its side effect: reading the file sets the shared scenario header,
    // which the options panel of the other screen consults when it opens.
    CFEScenarioPanel panel((dir / "fixed").string());
    ASSERT_TRUE(panel.IsValid());
    config.Record().difficulty = 3;
    screen->optionsPanel->Open();
    // The fixed value replaces the player's 3 in the record as soon as the panel opens, before
    // anything is accepted.
    EXPECT_EQ(config.Record().difficulty, 1);
    ASSERT_NE(screen->optionsPanel->Control(0), nullptr);
    // The locked control is still there but cannot be changed, while the one next to it stays
    // free.
    EXPECT_FALSE(screen->optionsPanel->Control(0)->editable);
    EXPECT_TRUE(screen->optionsPanel->Control(1)->editable);
    // Accept in single player writes the values back and sends nothing.
    const auto [x, y] = Centre(*screen->buttons[2]);
    // The messages go straight to the panel, which recognises the accept button by its position
    // and answers 1 on the release.
    screen->optionsPanel->HandleEvent(Input(kInputLeftDown, x, y).get());
    EXPECT_EQ(screen->optionsPanel->HandleEvent(Input(kInputLeftUp, x, y).get()), 1);
    EXPECT_EQ(config.Record().difficulty, 1);
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), 0);
}

} // namespace

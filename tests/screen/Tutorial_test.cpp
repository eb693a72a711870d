// The tutorial: the script reader's names, numbers and reports; the step
// runner's waits and actions; the count of steps begun through a save; the
// arrows and notes a script makes; all on the game screen's headless bench
// with the tutorial country made by the country factory.
#include "ScreenBench.h"

#include <cstring>
#include <filesystem>

#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/MessageKinds.h"
#include "core/Parser.h"
#include "core/ShowMessageHooks.h"
#include "core/ZUEvent.h"
#include "gfx/HintWidget.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "platform/Files.h"
#include "screen/MessageLog.h"
#include "screen/MessageShow.h"
#include "screen/PauseControl.h"
#include "screen/TutorialCountry.h"
#include "screen/TutorialScript.h"
#include "session/SaveLayout.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/CountryTag.h"

namespace {

using screentest::ScreenBench;

// Relative to the bench's game folder. The scenario header names this file, Rewrite replaces it,
// and tests also hand it straight to ReadTutorialScript.
constexpr const char* kScript = "tutorial_script.csv";
constexpr const char* kHeader = "command;flag;value;value2;a1;a2;a3\n";

// The bench with the message display, the tutorial wiring and a tutorial
// scenario whose script is the given text (after the header line).
class TutorialBench : public ScreenBench {
public:
    // ScreenBench has already made a player country by the time this body runs. The order here
    // matters: the factory, the scenario seam, the header and the script file must be in place
    // before Remake, because the new country has its steps loaded as soon as it is made.
    explicit TutorialBench(const std::string& lines) {
        ResetMessageKindTable();
        InstallMessageDisplay();
        CreateMessageLog();
        // The tutorial kind opens a plain box that does not hold time itself.
        MessageKindInfo& kind = MessageKindTable[1];
        kind.show = 1;
        kind.box = 1;
        // With no pause from the box, a pause seen in the ShowMessage test comes from the step and
        // its messages.
        kind.pause = 0;
        kind.style = 0;
        InstallTutorialCountry();
        Seams().isTutorialScenario = [] { return true; };
        ScenarioHeader().tutorial = true;
        ScenarioHeader().tutorialFile = kScript;
        Rewrite(lines);
        Remake();
    }
    // Runs before the ScreenBench destructor, so the interface root, the fonts and the text table
    // still exist while boxes and countries go. The seam set in the constructor is not undone
    // here, since the base destructor resets the seams.
    ~TutorialBench() {
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
        DestroyAllCountries();
        DeleteMessageLog();
        UninstallMessageShowHooks();
        ResetMessageKindTable();
        DeleteScenarioHeader();
        // Without this the factory for tutorial countries would outlive the bench and reach into
        // later tests.
        RegisterCountryFactory(CountryClass::Tutorial, nullptr);
        TutorialBlockHooks() = STutorialBlockHooks{};
    }
    // Changes the file only. A country that already exists keeps the steps it loaded until Remake
    // or LoadScript is called.
    void Rewrite(const std::string& lines) {
        ASSERT_TRUE(platform::writeFile(kScript, std::string(kHeader) + lines));
    }
    // The country made again, as a loaded game makes it.
    void Remake() {
        // Destroys the old country, so pointers taken from it before, such as steps, arrows or
        // notes, must not be used afterwards. The assignment of kPlayer to the local human made by
        // ScreenBench is relied on again here.
        DestroyAllCountries();
        // The cast gives null if the factory made another class of country, which the assertion
        // below reports.
        tutorial = dynamic_cast<CTutorialCountry*>(CCountry::Create(kPlayer));
        player = tutorial;
        ASSERT_NE(tutorial, nullptr);
    }
    // One loop tick, then the messages it queued for this machine.
    void Tick() {
        // Message 26 is the loop tick. It goes straight to the country without passing through the
        // scheduler, so its id does not appear in queued.
        auto tick = screentest::Message(26);
        tutorial->HandleEvent(tick.get());
        // Runs until nothing is due, so a message queued while another is handled is also
        // delivered in this tick if it is due. A popped message belongs to the caller, hence the
        // delete.
        while (CZUEvent* m = GetScheduler().PopDue()) {
            queued.push_back(m->GetId());
            tutorial->HandleEvent(m);
            delete m;
        }
    }
    int CurrentLine() const { return tutorial->CurrentStep() ? tutorial->CurrentStep()->line : 0; }

    // The same object as player, not owned here: DestroyAllCountries frees it, and Remake replaces
    // both pointers.
    CTutorialCountry* tutorial = nullptr;
    // Ids in order of delivery, gathered over the whole life of the bench and not cleared between
    // ticks or by Remake.
    std::vector<int> queued;
};

// Takes the error count when it is made and gives the reports since then when called. It has to be
// made right before the code under test, or earlier reports are counted too.
struct ReportCount {
    int before = GetCriticalErrorCount();
    int operator()() const { return GetCriticalErrorCount() - before; }
};

// ---- the script reader ------------------------------------------------------------------------

TEST(TutorialScript, CommandNamesAndCodes) {
    // Names match without regard to case but otherwise exactly: an empty name, an unknown one and
    // one with a trailing space all give -1.
    struct Row {
        const char* name;
        int code;
    } rows[] = {{"ShowMessage", 0},  {"showmessage", 0},     {"SelectArmy", 10},
                {"selectarmy", 10},  {"GameSpeed", 28},      {"DisableSelections", 30},
                {"FinishBuild", 43}, {"CheckForCities", 11}, {"", -1},
                {"Jump", -1},        {"ShowMessage ", -1}};
    for (const Row& r : rows)
        EXPECT_EQ(TutorialCommandCode(r.name), r.code) << r.name;
    // Turns each code into its name and back, so a name listed under two codes would fail. Code 29
    // is left out, as it is in the check of the generated script at the end.
    for (int code = 0; code < kTutorialCommandCount; ++code) {
        if (code == 29) continue;
        EXPECT_EQ(TutorialCommandCode(TutorialCommandName(code)), code) << code;
    }
}

TEST(TutorialScript, ArgumentsAreCheckedAndBadOnesReportedWithTheirLine) {
    TutorialBench bench("");
    // The tag is taken from the loaded world, so the expected index 1 holds whatever that
    // country's tag is.
    const std::string tag1 = GetCountryTagById(1);
    struct Case {
        const char* what;
        std::string line;
        int code;
        // What is left of the columns from the fifth on. For BuildArmy, 5;2864;-3;2863;0;12 gives
        // {5, 2863, 12}: 2864 and -3 are reported and dropped, while 0 is dropped without a
        // report. In a list of points the pair 0;5 ends the reading, so the 6;7 after it is not
        // kept.
        std::vector<int> numbers;
        // The third column as the reader keeps it. ShowMessage gives -1 although its column says
        // 9, ArmyIn with 2864 falls back to 0, and the unknown Teleport keeps its 5.
        int value;
        // A bad point counts once for the pair: 5000;10 and -4;9 make two reports, not four.
        int reports;
        // Part of the expected text, or null when nothing should be reported. It is compared with
        // the last error only, so where two are reported the first is merely counted.
        const char* report;
    } cases[] = {
        {"a message takes its stem", "ShowMessage;1;9;4;TUT_A;junk", 0, {}, -1, 0, nullptr},
        {"provinces outside the map are left out",
         "BuildArmy;0;0;0;5;2864;-3;2863;0;12",
         21,
         {5, 2863, 12},
         0,
         2,
         "province out of range"},
        {"numbers of other commands are not provinces",
         "AlwaysSuccess;0;0;0;9000;0;1",
         3,
         {9000, 1},
         0,
         0,
         nullptr},
        {"button names map to bar numbers",
         "IsButtonPress;0;0;0;BUTTON_MERGE;button_pause;NOPE",
         18,
         {11, 27},
         0,
         1,
         "unknown button"},
        {"tags map to country indices",
         "DeclareWar;0;0;0;" + tag1 + ";QQQ",
         13,
         {1},
         0,
         1,
         "unknown country"},
        {"point pairs end at a zero member",
         "AddArrowsPos;0;0;0;100;200;700;300;0;5;6;7",
         5,
         {100, 200, 700, 300},
         0,
         0,
         nullptr},
        {"points off the screen are refused",
         "AddArrowsPos;0;0;0;5000;10;-4;9;30;40",
         5,
         {30, 40},
         0,
         2,
         "point off the screen"},
        {"a province value outside the map",
         "ArmyIn;0;2864",
         26,
         {},
         0,
         1,
         "province out of range"},
        {"an unknown command is kept as code -1",
         "Teleport;0;5",
         -1,
         {},
         5,
         1,
         "unknown command 'Teleport'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bench.Rewrite("AlwaysSuccess\n" + c.line + "\n");
        std::vector<TutorialStep> steps;
        const ReportCount reports;
        ASSERT_TRUE(ReadTutorialScript(kScript, steps));
        // A line with bad arguments or an unknown command still makes a step, so the count stays 2
        // in every case.
        ASSERT_EQ(steps.size(), 2u);
        const TutorialStep& s = steps[1];
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.numbers, c.numbers);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.line, 3);
        EXPECT_EQ(reports(), c.reports);
        if (c.report) {
            EXPECT_NE(GetLastCriticalError().find(c.report), std::string::npos)
                << GetLastCriticalError();
            EXPECT_NE(GetLastCriticalError().find("line 3"), std::string::npos)
                << GetLastCriticalError();
        }
    }
    std::vector<TutorialStep> steps;
    bench.Rewrite("ShowMessage;1;9;4;TUT_A\n");
    ASSERT_TRUE(ReadTutorialScript(kScript, steps));
    // A message step holds two text keys made from its stem: TUT_A gives TUT_A_NAME and
    // TUT_A_DESC.
    EXPECT_EQ(steps[0].texts, (std::vector<std::string>{"TUT_A_NAME", "TUT_A_DESC"}));
    EXPECT_TRUE(steps[0].flag);
    EXPECT_EQ(steps[0].value2, 4);
}

TEST(TutorialScript, LinesAndFiles) {
    TutorialBench bench("");
    // In the first case a line with missing columns must not take them from the line below. The
    // second shows why the script bodies in these tests end with a line feed: StartTime without
    // one is lost.
    struct Case {
        const char* what;
        std::string body;
        std::vector<int> codes;
    } cases[] = {
        {"a short line keeps to itself",
         "CheckNumArmies;1\nStopTime\nWaitForScroll;0;3\n",
         {1, 22, 19}},
        {"a last line without a line feed is not read", "StopTime\nStartTime", {22}},
        {"CR LF lines", "StopTime\r\nStartTime\r\n", {22, 23}},
        {"only the header", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bench.Rewrite(c.body);
        std::vector<TutorialStep> steps;
        // The reader returns true only if it found a step, so a file with just the header counts
        // as a failure.
        EXPECT_EQ(ReadTutorialScript(kScript, steps), !c.codes.empty());
        std::vector<int> codes;
        for (const TutorialStep& s : steps)
            codes.push_back(s.code);
        EXPECT_EQ(codes, c.codes);
    }
    // Names that lead out of the game folder by a parent step, by an absolute path, or by a parent
    // step hidden behind a folder are refused with one report each.
    for (const char* outside : {"..\\tutorial.csv", "/etc/passwd", "db\\..\\..\\x.csv"}) {
        SCOPED_TRACE(outside);
        const ReportCount reports;
        EXPECT_FALSE(bench.tutorial->LoadScript(outside));
        EXPECT_EQ(reports(), 1);
        EXPECT_EQ(bench.tutorial->StepsLeft(), 0u);
    }
    const ReportCount reports;
    EXPECT_FALSE(bench.tutorial->LoadScript("no_such_script.csv"));
    EXPECT_GE(reports(), 1);
    // A header without a name: db\tutorial.csv. The bench's db folder links
    // the shared world's files; the link goes, a file of the test's own
    // takes its place.
    std::filesystem::remove(std::filesystem::path(platform::gameFolder()) / "db" / "tutorial.csv");
    ASSERT_TRUE(
        platform::writeFile("db\\tutorial.csv", std::string(kHeader) + "StopTime\nStartTime\n"));
    EXPECT_TRUE(bench.tutorial->LoadScript(""));
    EXPECT_EQ(bench.tutorial->StepsLeft(), 2u);
}

// ---- the step runner --------------------------------------------------------------------------

TEST(TutorialSteps, StepsWithoutAnActionOrWithAnUnknownNameDoNotStopTheScript) {
    TutorialBench bench(
        "GameSpeed;0;3\nDisableSelections\nTeleport;0;1\nEnableCavalry\nStopTime\n");
    EXPECT_EQ(bench.tutorial->StepsLeft(), 5u);
    // A step that does not wait begins and ends within one tick, so five ticks use up five steps.
    for (int i = 0; i < 5; ++i)
        bench.Tick();
    EXPECT_EQ(bench.tutorial->StepsLeft(), 0u);
    EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    // The unknown Teleport counts as begun as well. Leaving it out would shift the number a save
    // stores against the lines of the script.
    EXPECT_EQ(bench.tutorial->StepsBegun(), 5);
    EXPECT_TRUE(IsLocalPlayerTimeHeld()); // the fifth step ran
}

TEST(TutorialSteps, NothingRunsBeforeTheGameStarts) {
    TutorialBench bench("StopTime\n");
    // ScreenBench starts the game in its constructor, so it has to be switched off again. The tick
    // made meanwhile must not use up the step.
    g_pGame->gameStarted = 0;
    bench.Tick();
    EXPECT_EQ(bench.tutorial->StepsBegun(), 0);
    g_pGame->gameStarted = 1;
    bench.Tick();
    EXPECT_EQ(bench.tutorial->StepsBegun(), 1);
}

TEST(TutorialSteps, ASaveDuringStepFiveResumesAtStepFive) {
    TutorialBench bench("AlwaysSuccess\nAlwaysSuccess\nAlwaysSuccess\nAlwaysSuccess\n"
                        "WaitForScroll;0;2\nStopTime\n");
    // Four ticks finish the four AlwaysSuccess steps and the fifth begins WaitForScroll. The other
    // three show that it stays active while no scroll comes.
    for (int i = 0; i < 8; ++i)
        bench.Tick();
    ASSERT_EQ(bench.CurrentLine(), 6); // step 5, after the header
    EXPECT_EQ(TutorialBlockHooks().stepsBegun(), 5);

    // Saved and loaded twice: each load starts step 5 again and a save made
    // then still says step 5.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int saved = TutorialBlockHooks().stepsBegun();
        bench.Remake();
        // The text starts inside the block, after its opening brace, because ReadInterfaceBlock is
        // called at that point and reads up to the closing one.
        const std::string block = "tutorial = " + std::to_string(saved) + " }";
        CParser parser("interface", block.c_str(), block.size());
        EXPECT_EQ(ReadInterfaceBlock(parser), 0);
        // Of six steps only the four finished ones are skipped. The saved 5 counts steps begun, so
        // step 5 itself must be queued again; skipping five would lose the wait the player was in.
        EXPECT_EQ(bench.tutorial->StepsLeft(), 2u);
        bench.Tick();
        EXPECT_EQ(bench.CurrentLine(), 6);
        EXPECT_EQ(TutorialBlockHooks().stepsBegun(), 5);
    }
    bench.tutorial->NoteMapScroll();
    bench.tutorial->NoteMapScroll();
    // The first tick sees two scrolls and ends the wait, the second begins StopTime as step 6.
    bench.Tick();
    bench.Tick();
    EXPECT_EQ(bench.tutorial->StepsBegun(), 6);
    EXPECT_TRUE(IsLocalPlayerTimeHeld());
}

TEST(TutorialSteps, ShowMessageHoldsTheGameUntilItsBoxCloses) {
    TutorialBench bench("ShowMessage;0;0;0;TUT_HELLO\nStopTime\n");
    // The overlay may hold other widgets already, so only the difference is tested.
    const int before = GetInterfaceRoot()->Overlay()->GetCount();
    bench.Tick();
    ASSERT_EQ(GetInterfaceRoot()->Overlay()->GetCount(), before + 1);
    CGfxObject* box = bench.tutorial->OpenBox();
    ASSERT_NE(box, nullptr);
    // 159 is queued when the step begins and handled within the same Tick, which is why the pause
    // already holds here. Its counterpart 160 follows once the box is gone.
    EXPECT_EQ(bench.queued, std::vector<int>{159});
    EXPECT_TRUE(bench.tutorial->Pause()->IsPaused());
    for (int i = 0; i < 3; ++i)
        bench.Tick();
    EXPECT_TRUE(bench.tutorial->Pause()->IsPaused());
    EXPECT_EQ(bench.CurrentLine(), 2);

    // The box is taken out of the overlay before it is freed, so the root does not keep a pointer
    // to a deleted widget.
    GetInterfaceRoot()->RemoveWidget(box);
    delete box;
    bench.Tick();
    EXPECT_EQ(bench.queued, (std::vector<int>{159, 160}));
    EXPECT_FALSE(bench.tutorial->Pause()->IsPaused());
    EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    // StopTime has not run yet: the tick that ends a step does not begin the next one.
    EXPECT_FALSE(IsLocalPlayerTimeHeld());
    bench.Tick(); // the next step starts on the tick after
    EXPECT_TRUE(IsLocalPlayerTimeHeld());
}

TEST(TutorialSteps, WaitForScrollCompletesOnTheThirdScrollAndResetsTheCount) {
    TutorialBench bench("WaitForScroll;0;3\nWaitForScroll;0;1\n");
    for (int scrolls = 0; scrolls < 3; ++scrolls) {
        // Ticking before each scroll tests the counts 0, 1 and 2 in turn, none of which may
        // complete a step that asks for 3.
        bench.Tick();
        EXPECT_EQ(bench.CurrentLine(), 2) << scrolls;
        MapHooks().countMapScroll();
    }
    bench.Tick();
    EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    EXPECT_EQ(bench.tutorial->scrollCount, 0);
    bench.Tick();
    // The second step asks for a single scroll, so a count left over from the first would have
    // completed it at once.
    EXPECT_EQ(bench.CurrentLine(), 3); // the count starts again from 0
}

TEST(TutorialSteps, IsButtonPressCompletesOnEitherListedButton) {
    for (const int pressed : {11, 27}) {
        SCOPED_TRACE(pressed);
        // A new bench for each button, since one press ends the step. The names stand for 11 and
        // 27.
        TutorialBench bench("IsButtonPress;0;0;0;BUTTON_MERGE;BUTTON_PAUSE\n");
        bench.Tick();
        // Button 4 is not in the list, so pressing it must leave the step waiting.
        ButtonBarHooks().notePressed(4);
        bench.Tick();
        EXPECT_EQ(bench.CurrentLine(), 2);
        ButtonBarHooks().notePressed(pressed);
        bench.Tick();
        EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    }
}

TEST(TutorialSteps, DisabledButtonsStayDisabledUntilEnabled) {
    TutorialBench bench(
        "DisableButtons;0;0;0;BUTTON_MERGE;BUTTON_ZOOM_OUT\nEnableButtons;0;0;0;button_merge\n");
    bench.Tick();
    // The numbers keep the order of the script: BUTTON_MERGE is 11 and BUTTON_ZOOM_OUT is 4.
    // Enabling takes out only the buttons it lists, so 4 remains after the next step.
    EXPECT_EQ(bench.tutorial->DisabledButtons(), (std::vector<int>{11, 4}));
    EXPECT_TRUE(ButtonBarHooks().isDisabledInTutorial(11));
    EXPECT_TRUE(ButtonBarHooks().isDisabledInTutorial(4));
    EXPECT_FALSE(ButtonBarHooks().isDisabledInTutorial(27));
    bench.Tick();
    EXPECT_EQ(bench.tutorial->DisabledButtons(), std::vector<int>{4});
    EXPECT_FALSE(ButtonBarHooks().isDisabledInTutorial(11));
}

TEST(TutorialSteps, ArrowsAreMadeOnTheNextDrawAndRemoved) {
    TutorialBench bench(
        "AddArrowsPos;0;0;0;100;200;700;300\nAddArrows;0;0;0;BUTTON_ZOOM_IN\nRemoveArrows\n");
    bench.Tick();
    EXPECT_EQ(bench.CurrentLine(), 2);
    bench.Tick();
    EXPECT_EQ(bench.CurrentLine(), 2); // waits for the draw
    bench.tutorial->Draw(2);
    EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    ASSERT_EQ(bench.tutorial->ArrowCount(), 2u);
    // The screen is 1024 wide: points left of 600 move by half of 224.
    EXPECT_EQ(bench.tutorial->Arrows()[0]->pointX, 212);
    // 700 lies right of 600 and moves by the full 224 to 924, while 100 moves by 112 to 212.
    EXPECT_EQ(bench.tutorial->Arrows()[1]->pointX, 924);
    // Drawn on layer 5 beside their points.
    BackImage->Fill(0);
    bench.tutorial->Draw(5);
    const CInfoArrow& first = *bench.tutorial->Arrows()[0];
    int painted = 0;
    // Looks at the 64 by 64 pixels around the arrow's centre. The image was cleared to 0 just
    // before, so a pixel that is not 0 was painted by this draw.
    for (int y = first.arrowY - 32; y < first.arrowY + 32; ++y)
        for (int x = first.arrowX - 32; x < first.arrowX + 32; ++x)
            painted += gfxtest::Pixel(*BackImage, x, y) != 0;
    EXPECT_GT(painted, 100);

    CInterfaceButton* zoom = bench.tutorial->ButtonBar().GetButton(3);
    ASSERT_NE(zoom, nullptr);
    // The bar must be laid out before the arrow is made, because the arrow takes its target from
    // the button's position.
    bench.tutorial->LayoutButtonBar();
    bench.Tick();
    bench.tutorial->Draw(2);
    // The new arrow is added to the two from the first step; they stay until RemoveArrows.
    ASSERT_EQ(bench.tutorial->ArrowCount(), 3u);
    // The arrow points at the bar button, not at a province of that number.
    const CInfoArrow& onButton = *bench.tutorial->Arrows()[2];
    EXPECT_EQ(onButton.button, 3);
    EXPECT_EQ(onButton.province, 0);
    EXPECT_EQ(onButton.targetX, zoom->x + zoom->GetFrameWidth() / 2);
    EXPECT_EQ(onButton.targetY, zoom->y + zoom->GetHeight() / 2);
    bench.tutorial->Draw(5);
    bench.Tick();
    EXPECT_EQ(bench.tutorial->ArrowCount(), 0u);
}

TEST(TutorialSteps, CheckForArmiesCountsTheSelectedProvince) {
    TutorialBench bench("CheckForArmies;0;2\n");
    auto* army = new CArmy(bench.tutorial);
    // One army with two divisions satisfies a value of 2, so it is the divisions that are counted.
    for (int i = 0; i < 2; ++i) {
        auto* d = new CLandDivision;
        d->owner = bench.tutorial;
        army->AddDivision(d);
    }
    army->SetOwner(bench.tutorial);
    // Guards against listing the army twice in case it is already among the country's units.
    if (!bench.tutorial->units.Contains(army)) bench.tutorial->units.AddTail(army);
    army->province = 12;
    bench.Tick();
    EXPECT_EQ(bench.CurrentLine(), 2) << "nothing selected";
    SelectProvince(11);
    bench.Tick();
    EXPECT_EQ(bench.CurrentLine(), 2) << "another province";
    SelectProvince(12);
    bench.Tick();
    EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr);
    // The units refer to the bench's country, so they go while it still exists.
    DeleteAllUnits();
}

TEST(TutorialSteps, SetProvinceIWOpensTheDetailWindowAlsoOnTheSelectedProvince) {
    // The game start selects the capital: pointing the player at it must
    // still open its detail window, or IsIW waits for good.
    for (const bool selectedBefore : {false, true}) {
        SCOPED_TRACE(selectedBefore ? "already selected" : "another selected");
        TutorialBench bench("SetProvinceIW;0;0;0;12\nIsIW;0;5\n");
        // The province is given to the player so that its detail window, number 5, can be opened
        // on it.
        GetProvince(12)->owner = bench.tutorial;
        SelectProvince(selectedBefore ? 12 : 11);
        bench.Tick();
        EXPECT_EQ(SelectedProvince(), 12);
        EXPECT_EQ(bench.tutorial->GetCurrentWindowId(), 5);
        bench.Tick();
        EXPECT_EQ(bench.tutorial->CurrentStep(), nullptr) << "IsIW 5 done";
        EXPECT_EQ(bench.tutorial->StepsLeft(), 0u);
        // Provinces must not keep a pointer to the country, which is destroyed with the bench at
        // the end of this round.
        GetProvince(12)->owner = nullptr;
        DeselectProvince();
    }
}

TEST(TutorialSteps, NotesAreOpenedAndRemoved) {
    TutorialBench bench("AddMessage;0;0;0;TUT_NOTE\nAddMessage;0;0;0;TUT_NOTE2\nRemoveMessage\n");
    // Only the first note gets its texts. TUT_NOTE2 has none inserted, and its note must open all
    // the same.
    CTextDb::Instance().Insert("TUT_NOTE_NAME", new std::string("Title"));
    CTextDb::Instance().Insert("TUT_NOTE_DESC",
                               new std::string("A longer description of the step"));
    bench.Tick();
    ASSERT_EQ(bench.tutorial->Messages().size(), 1u);
    const CTutorialMessage& note = *bench.tutorial->Messages()[0];
    EXPECT_EQ(note.width, CTutorialMessage::kWidth);
    // The height depends on the text but comes in steps of 16 and is at least 96.
    EXPECT_EQ(note.height % 16, 0);
    EXPECT_GE(note.height, 96);
    bench.Tick();
    EXPECT_EQ(bench.tutorial->Messages().size(), 2u);
    bench.tutorial->Draw(5);
    bench.Tick();
    EXPECT_TRUE(bench.tutorial->Messages().empty());
}

TEST(TutorialSteps, EndTutorialNamesThePlayerTheWinner) {
    TutorialBench bench("EndTutorial\n");
    bench.Tick();
    // gameOver holds the number of the winning country, here 5, with 0 meaning that the game goes
    // on.
    EXPECT_EQ(g_pGame->gameOver, ScreenBench::kPlayer);
    g_pGame->gameOver = 0;
}

} // namespace

namespace {

// ---- the generated tutorial -------------------------------------------------------------------

TEST(GeneratedTutorial, ChapterOneRunsAScriptThatUsesEveryCommand) {
    // There is no bench here: the test reads the shared generated world directly, so it loads and
    // unloads the texts itself.
    gfxtest::GameFolderScope folder{halbrent::test::sampleWorld()};
    // A missing chapter becomes an empty string, so the searches below fail instead of the test
    // stopping on an absent value.
    const std::string chapter = platform::readFile("Tutorial\\Chapter1.zug").value_or("");
    EXPECT_NE(chapter.find("tutorial = yes"), std::string::npos);
    EXPECT_NE(chapter.find("tutorialfile = \"db\\tutorial.csv\""), std::string::npos);

    CTextDb::Load(0);
    const ReportCount reports;
    std::vector<TutorialStep> steps;
    ASSERT_TRUE(ReadTutorialScript("db\\tutorial.csv", steps));
    EXPECT_EQ(reports(), 0) << GetLastCriticalError();
    std::vector<bool> used(kTutorialCommandCount, false);
    for (const TutorialStep& s : steps) {
        // Has to be an assertion that stops the test: a code of -1 would become a huge index into
        // used on the next line.
        ASSERT_GE(s.code, 0) << "line " << s.line;
        used[static_cast<size_t>(s.code)] = true;
        switch (s.code) {
        case kTutShowMessage:
        case kTutAddMessage:
            // A missing text is recognised by comparing with what GetText returns for a key that
            // is known not to exist.
            for (const std::string& key : s.texts)
                EXPECT_STRNE(CTextDb::GetText(key), CTextDb::GetText("NO_SUCH_TUTORIAL_KEY"))
                    << key;
            break;
        case kTutAddArrows:
        case kTutAddArrowsPos:
        case kTutAddArrowsPid:
        case kTutSetProvinceIW:
        case kTutDisableButtons:
        case kTutEnableButtons:
        case kTutIsButtonPress:
        case kTutBuildArmy:
        case kTutCheckMilAlliance:
        case kTutDeclareWar:
        case kTutOfferAlliance:
        case kTutOfferRoyalMarriage:
        case kTutTerritorialClaim:
            // The reader drops arguments it cannot resolve, so an empty list means the step would
            // have nothing to act on.
            EXPECT_FALSE(s.numbers.empty()) << TutorialCommandName(s.code);
            break;
        default:
            if (TutorialValueIsProvince(s.code)) {
                EXPECT_TRUE(IsProvinceId(s.value)) << TutorialCommandName(s.code);
            }
            break;
        }
    }
    for (int code = 0; code < kTutorialCommandCount; ++code) {
        if (code == 29) continue;
        EXPECT_TRUE(used[static_cast<size_t>(code)]) << TutorialCommandName(code);
    }
    // A successful read guarantees at least one step, so back() is valid here.
    EXPECT_EQ(steps.back().code, kTutEndTutorial);
    CTextDb::Unload();
}

} // namespace

// The button bar file: its kinds, names, shortcuts, captions and up lists,
// the reader's reports on bad input, and the buttons' press, hold and radio
// behaviour.
#include "ScreenBench.h"

#include <map>

namespace {

using screentest::Input;

// Counts how often each command code arrives. Reading a code that never came gives 0, since the
// map's operator[] inserts a zero, so a test can compare runs[8] without looking it up first.
struct CCounter : CCommandTarget {
    std::map<int, int> runs;
    void OnCommand(int code) override { ++runs[code]; }
};

// Members are built in the order they are declared, so the game folder and the pixel format are in
// place before the bar exists, and they outlast it on destruction. Both are also active by the
// time SetUp() loads the texts.
class ButtonBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setVirtualTime(true);
        ResetWidgetHooks();
        CInputAccess::Reset();
        ButtonBarHooks() = SButtonBarHooks{};
        CTextDb::Load(0);
    }
    // The bar is freed first, while the texts are still loaded and the hooks a test installed are
    // still set; the hooks are cleared only by the next SetUp().
    void TearDown() override {
        bar.Free();
        CTextDb::Unload();
        CInputAccess::Reset();
        platform::setVirtualTime(false);
    }
    // The critical error count is shared and keeps growing, so only its rise since errorsBefore
    // matters. A test that loads several files moves errorsBefore forward itself.
    int Errors() const { return GetCriticalErrorCount() - errorsBefore; }

    gfxtest::GameFolderScope folder{halbrent::test::sampleWorldSmall()};
    gfxtest::FormatScope format{0};
    CInterfaceButtonBar bar;
    int errorsBefore = GetCriticalErrorCount();
};

TEST(ButtonNames, IndicesAndShortcutCodes) {
    // Case does not matter in a name, and an unknown or empty one gives -1.
    struct Row {
        const char* name;
        int index;
    } names[] = {{"BUTTON_STATES", 0}, {"button_zoom_out", 4}, {"BUTTON_MERGE", 11}, {"BUTTON_PAUSE", 27},
                 {"BUTTON_EDITOR_DELETE", 33}, {"BUTTON_NOTHING", -1}, {"", -1}};
    for (const Row& r : names) EXPECT_EQ(ButtonIndexOf(r.name), r.index) << r.name;
    // A single character stands for its own code, so x is 120. The function keys count down from
    // the top: f1 is 255 and f10 is 255 - 9 = 246. f11 is past that range and yields just its
    // first letter.
    struct Key {
        const char* word;
        int code;
    } keys[] = {{"x", 120}, {"enter", 13}, {"ESC", 14}, {"del", 7}, {"f1", 255}, {"f10", 246},
                {"f11", 'f'}, {"+", '+'}, {"", 0}};
    for (const Key& k : keys) EXPECT_EQ(ShortcutCode(k.word), k.code) << k.word;
}

TEST_F(ButtonBarTest, ReadsKindsNamesShortcutsCaptionsAndUpLists) {
    bar.LoadFrom("buttons.txt", "press = { id = BUTTON_ZOOM_IN background = btn_zoomin.bmp shortcut = x\n"
                                "          upper = BUTTON_ZOOM_IN_UP up = { BUTTON_ZOOM_OUT NO_SUCH_BUTTON } }\n"
                                "hold = { id = button_create_unit }\n"
                                "lighted = { id = BUTTON_BUILD_ARMY background = build_army.bmp }\n"
                                "generic = { id = BUTTON_UNLOAD_ARMY bitmap = BUTTON_UNLOAD_ARMY_CAPTION generic = yes }\n");
    EXPECT_EQ(Errors(), 0);
    CInterfaceButton* zoom = bar.GetButton(3);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->kind, ButtonKind::Press);
    EXPECT_EQ(zoom->command, 3);
    EXPECT_EQ(zoom->shortcut, 120);
    // The upper key is looked up in the text table and kept with its %d; TooltipText() puts in the
    // button's number, here 3.
    EXPECT_EQ(zoom->upper, "Button %d");
    EXPECT_EQ(zoom->TooltipText(false), "Button 3");
    EXPECT_EQ(zoom->upList, std::vector<int>{4}); // the unknown name is left out
    EXPECT_EQ(zoom->frameCount, 4);
    // A freshly read button stays far off to the left until SetPosition() places it.
    EXPECT_EQ(zoom->x, -1000);
    ASSERT_NE(bar.GetButton(8), nullptr);
    EXPECT_EQ(bar.GetButton(8)->kind, ButtonKind::Hold);
    ASSERT_NE(bar.GetButton(13), nullptr);
    EXPECT_EQ(bar.GetButton(13)->frameCount, 1);
    ASSERT_NE(bar.GetButton(12), nullptr);
    EXPECT_TRUE(bar.GetButton(12)->generic);
    EXPECT_EQ(bar.GetButton(12)->caption, "Unload");
    // Slot 0 is null because no block named it; an index outside the slots gives null as well, so
    // callers have to check.
    EXPECT_EQ(bar.GetButton(0), nullptr);
    EXPECT_EQ(bar.GetButton(34), nullptr);
    EXPECT_EQ(bar.GetButton(-1), nullptr);
}

TEST_F(ButtonBarTest, BadInputIsReportedAndTheRestStillRead) {
    struct Case {
        const char* what;
        const char* file;
        // An unknown key costs more at the top level than in a block: "button" ends the reading,
        // so slot 1 stays empty, while "colour" skips only the rest of its block. Slot 0 is kept
        // there because its id came earlier, BUTTON_MERGE is never reached, and the next block
        // still fills slot 1.
        int errors;
        std::vector<int> slots; // filled afterwards
        const char* report;
    } cases[] = {
        {"a block without its brace", "press = BUTTON_STATES\npress = { id = BUTTON_COUNTRY }\n", 1, {1},
         "No Left Curly"},
        {"an unknown name takes no slot", "press = { id = BUTTON_NONE }\npress = { id = BUTTON_STATES }\n", 0, {0},
         nullptr},
        {"an unknown top-level key ends the file", "press = { id = BUTTON_STATES }\nbutton = { }\npress = { id = BUTTON_COUNTRY }\n",
         1, {0}, "Unexpected field"},
        {"an unknown key ends the block", "press = { id = BUTTON_STATES colour = red id = BUTTON_MERGE }\npress = { id = BUTTON_COUNTRY }\n",
         1, {0, 1}, "InterfaceButton : Unexpected Field"},
        {"generic is yes or no", "press = { id = BUTTON_STATES generic = maybe }\n", 1, {0}, "Illegal Argument"},
        {"images are plain names", "press = { id = BUTTON_STATES background = ..\\..\\secret.bmp }\n", 1, {0},
         "Illegal Argument"},
        {"a stray closing brace", "}\npress = { id = BUTTON_STATES }\n", 0, {0}, nullptr},
        {"the file ends inside a block", "press = { id = BUTTON_STATES up = { BUTTON_COUNTRY", 0, {0}, nullptr},
    };
    // The cases share one bar, so each LoadFrom() must drop the buttons of the one before: the
    // first case fills slot 1 and the second expects slot 0 alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errorsBefore = GetCriticalErrorCount();
        bar.LoadFrom("buttons.txt", c.file);
        EXPECT_EQ(Errors(), c.errors);
        if (c.report) {
            EXPECT_NE(GetLastCriticalError().find(c.report), std::string::npos) << GetLastCriticalError();
        }
        std::vector<int> filled;
        // Slots are collected in rising order, so the lists in the table must be sorted too.
        for (int i = 0; i < kButtonSlots; ++i)
            if (bar.GetButton(i)) filled.push_back(i);
        EXPECT_EQ(filled, c.slots);
    }
}

TEST_F(ButtonBarTest, ASecondBlockForOneSlotReplacesTheFirstAndUnregistersIt) {
    // Static, so the lambdas reach it without a capture and it is still there when TearDown()
    // frees the bar after the test body has ended.
    static std::vector<CButton*> registered;
    registered.clear();
    ButtonBarHooks().addButton = [](CButton* b) { registered.push_back(b); };
    ButtonBarHooks().removeButton = [](CButton* b) { std::erase(registered, b); };
    bar.LoadFrom("buttons.txt", "press = { id = BUTTON_STATES shortcut = a }\npress = { id = BUTTON_STATES shortcut = b }\n"
                                "press = { id = BUTTON_NONE }\n");
    ASSERT_NE(bar.GetButton(0), nullptr);
    EXPECT_EQ(bar.GetButton(0)->shortcut, 'b');
    // Two buttons were added and the replaced one removed, 2 - 1 = 1; the block with the unknown
    // name must not register anything.
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0], bar.GetButton(0));
    bar.Free();
    EXPECT_TRUE(registered.empty());
}

TEST_F(ButtonBarTest, AHoldButtonHeldTwentyTicksRunsTwentyOneTimes) {
    bar.LoadFrom("buttons.txt", "hold = { id = BUTTON_CREATE_UNIT }\n");
    CInterfaceButton* b = bar.GetButton(8);
    ASSERT_NE(b, nullptr);
    CCounter counter;
    b->listener = &counter;
    b->SetPosition(10, 10);
    // The tick messages below carry no position or button state, so both are set in the shared
    // input state as well as in the press event.
    CInputAccess::SetMousePos(12, 12);
    LeftButtonDown = true;
    b->HandleEvent(Input(kInputLeftDown, 12, 12).get());
    ASSERT_TRUE(b->IsDown());
    for (int tick = 0; tick < 20; ++tick) b->HandleEvent(screentest::Message(26).get());
    // Twenty ticks after the press give 21 runs, one more than the ticks.
    EXPECT_EQ(counter.runs[8], 21);
    // Released, the counter starts again.
    LeftButtonDown = false;
    // No left-up event is sent: the cleared flag is noticed on the next tick, and that resets the
    // counter.
    b->HandleEvent(screentest::Message(26).get());
    EXPECT_EQ(b->repeatCounter, 0);
}

TEST_F(ButtonBarTest, PressingAButtonRaisesItsUpListAndStaysDown) {
    bar.LoadFrom("buttons.txt", "press = { id = BUTTON_MAPMODE_NORMAL up = { BUTTON_MAPMODE_POLITICAL BUTTON_MAPMODE_D } }\n"
                                "press = { id = BUTTON_MAPMODE_POLITICAL up = { BUTTON_MAPMODE_NORMAL BUTTON_MAPMODE_D } }\n"
                                "press = { id = BUTTON_MAPMODE_D up = { BUTTON_MAPMODE_NORMAL BUTTON_MAPMODE_POLITICAL } }\n"
                                "press = { id = BUTTON_STATES }\n");
    CCounter counter;
    for (int i : {0, 20, 21, 22}) bar.GetButton(i)->listener = &counter;
    // Both neighbours start down, so finding them up afterwards shows that the press raised them.
    bar.GetButton(20)->SetDown();
    bar.GetButton(22)->SetDown();
    CInterfaceButton* normal = bar.GetButton(21);
    normal->SetPosition(8, 666);
    const int px = 8 + normal->GetFrameWidth() / 2, py = 666 + normal->GetHeight() / 2;
    normal->HandleEvent(Input(kInputLeftDown, px, py).get());
    normal->HandleEvent(Input(kInputLeftUp, px, py).get());
    EXPECT_EQ(counter.runs[21], 1);
    EXPECT_TRUE(normal->IsDown());
    EXPECT_TRUE(bar.GetButton(20)->IsUp());
    EXPECT_TRUE(bar.GetButton(22)->IsUp());
    // The next loop tick after the release leaves it down.
    normal->HandleEvent(screentest::Message(26).get());
    EXPECT_TRUE(normal->IsDown());
    // Without an up list a button pops up at once; the shortcut presses it.
    CInterfaceButton* states = bar.GetButton(0);
    // The block gave no shortcut, so the key is set by hand. The event's position 0, 0 lies
    // outside the button at 32, 15, which leaves the key alone to trigger it.
    states->hotKey = 's';
    states->SetPosition(32, 15);
    states->HandleEvent(Input(kInputKey, 0, 0, 's').get());
    EXPECT_EQ(counter.runs[0], 1);
    EXPECT_TRUE(states->IsUp());
    // A disabled button runs nothing.
    bar.Disable(0);
    states->HandleEvent(Input(kInputKey, 0, 0, 's').get());
    // Still 1 from the key press before Disable(), so the second one added nothing.
    EXPECT_EQ(counter.runs[0], 1);
}

TEST_F(ButtonBarTest, TheGeneratedFileFillsEverySlotTheScreenUses) {
    // The inner scope takes the place of the fixture's folder for one round. errorsBefore is not
    // moved, so the second round's check covers both loads.
    for (const auto& world : {halbrent::test::sampleWorldSmall(), halbrent::test::sampleWorld()}) {
        gfxtest::GameFolderScope here(world);
        ASSERT_TRUE(bar.Load("db\\buttons.txt"));
        EXPECT_EQ(Errors(), 0);
        // Slots 5, 6, 15, 16, 18 and those from 28 up are not required here.
        for (int i : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27}) {
            CInterfaceButton* b = bar.GetButton(i);
            ASSERT_NE(b, nullptr) << i;
            // Having a button is not enough; one that shows the dummy image fails too.
            EXPECT_STRNE(b->GetImageName(), "gfx\\dummy.bmp") << i;
        }
        // The map-mode buttons raise each other.
        EXPECT_EQ(bar.GetButton(21)->upList.size(), 5u);
        EXPECT_EQ(bar.GetButton(8)->kind, ButtonKind::Hold);
        EXPECT_EQ(bar.GetButton(13)->kind, ButtonKind::Lighted);
        EXPECT_EQ(bar.GetButton(12)->kind, ButtonKind::Generic);
    }
}

} // namespace

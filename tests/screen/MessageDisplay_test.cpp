// The game messages on the screen: the show calls by kind flags and style,
// the message log, the boxes and the confirmation box, the settings dialogs,
// the event popup and the start box, on the game screen's headless bench.
#include "ScreenBench.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/EventClasses.h"
#include "core/Log.h"
#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"
#include "core/ZUEvent.h"
#include "gfx/ButtonGroup.h"
#include "gfx/ScrollList.h"
#include "screen/EventPopup.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/MessageSettings.h"
#include "screen/MessageShow.h"
#include "screen/ScenarioInfoBox.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {

using screentest::ScreenBench;

// The string goes to the text database as a new heap object and is not deleted here. Tests that
// need a different text for a key call this before the code that looks the key up.
void SetText(const std::string& key, const std::string& text) {
    CTextDb::Instance().Insert(key.c_str(), new std::string(text));
}

// A kind's texts: log line, header and box lines (an empty one ends them).
void KindTexts(int kind, const std::string& log, const std::vector<std::string>& lines) {
    // The table is indexed directly, so the kind must be one of its rows; the out-of-range kinds
    // in the tests below are not passed through here.
    const std::string stem = MessageKindTable[kind].key;
    SetText(stem + "_LOG", log);
    SetText(stem + "_HEADER", "Head");
    // All six line slots are written, the unused ones with an empty text, so lines that an earlier
    // call or the loaded texts hold for the kind cannot lengthen the box. With {"one %s", "two
    // %s"}, _1 and _2 are filled and _3 to _6 are emptied, and the box text ends after the second
    // line.
    for (size_t i = 0; i < 6; ++i) SetText(stem + "_" + std::to_string(i + 1), i < lines.size() ? lines[i] : "");
    SetText(stem + "_BTN1", "One");
    SetText(stem + "_BTN2", "Two");
}

// Writes straight into the global kind table. The bench resets that table when it is built and
// again when it is destroyed, so this has to be called after the bench exists and lasts no longer
// than it.
void SetKind(int kind, uint8_t show, uint8_t box, uint8_t pause, int style) {
    MessageKindInfo& k = MessageKindTable[kind];
    k.show = show;
    k.box = box;
    k.pause = pause;
    k.style = style;
}

// Collects the overlay's objects of type T in overlay order. The match is by dynamic_cast, so
// asking for a base class such as CMessageBoxBase counts every box derived from it. The pointers
// are borrowed: once a box closes, its pointer may only be compared, not followed. Without an
// interface root the result is empty.
template <class T> std::vector<T*> OverlayOf() {
    std::vector<T*> found;
    if (CInterfaceRoot* root = GetInterfaceRoot())
        for (CGfxObject* o : *root->Overlay())
            if (auto* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

// The bench with the message display installed, a log, and a record of the
// sounds played and of the order of log lines and boxes.
class MessageBench : public ScreenBench {
public:
    // The base bench is built first, so the hooks set here replace whatever it put in the same
    // places. The format number picks the pixel layout of the screen, which the golden pictures
    // name _565 for 0 and _555 for 1.
    explicit MessageBench(int format = 0) : ScreenBench(1024, 768, format) {
        ResetMessageKindTable();
        InstallMessageDisplay();
        // A fixed date text makes the log lines predictable: a kind whose line is "L B" is logged
        // as "D : L B" whatever the game clock says.
        ScreenParts().formatDate = [](const CDate&) { return std::string("D"); };
        WidgetHooks().playSound = [this](int effect) {
            // Button clicks are kept out of the sounds list, so a test can press buttons and still
            // compare the list with the messages' sounds alone. The events list gets an entry for
            // every sound, clicks included.
            if (effect != CButton::kClickSound) sounds.push_back(effect);
            events.push_back("sound");
        };
        CreateMessageLog();
    }
    // Takes things down in an order that matters: the widgets go while the log and the hooks still
    // exist, then the log, then the hooks, and last the kind table and the log files. The root is
    // checked because a test may end without one.
    ~MessageBench() {
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
        DeleteMessageLog();
        UninstallMessageShowHooks();
        ResetMessageKindTable();
        CloseLogs();
    }
    CMessageLog& Log() { return *GetMessageLog(); }
    std::vector<std::string> LogTexts() {
        std::vector<std::string> out;
        for (size_t i = 0; i < Log().GetCount(); ++i) out.push_back(Log().GetEntry(i).text);
        return out;
    }
    std::vector<int> sounds;
    std::vector<std::string> events;
};

// Presses a button of a window with the mouse (press and release on it).
void Press(CButton* b) {
    // A fatal assertion in a void helper returns from the helper alone, so the calling test
    // carries on after a null button and reports its own failures as well.
    ASSERT_NE(b, nullptr);
    // A button's position is relative to its parent, so the parent's offset is added to reach
    // screen coordinates, and half the frame size to hit the middle. With a parent offset of 300,
    // x 20 and a frame 100 wide, the press lands at 300 + 20 + 50 = 370.
    const int px = b->parentOffsetX + b->x + b->GetFrameWidth() / 2;
    const int py = b->parentOffsetY + b->y + b->GetHeight() / 2;
    CInputAccess::SetMousePos(px, py);
    auto down = screentest::Input(kInputLeftDown, px, py);
    auto up = screentest::Input(kInputLeftUp, px, py);
    // As the display list offers input: the overlay's boxes first.
    const auto offer = [](CZUEvent* m) {
        // The root gets the message when the overlay answers kEventNotTaken; any other answer,
        // kEventDeleteMe included, stops it there. The message itself stays with the caller's
        // smart pointer.
        if (GetInterfaceRoot()->Overlay()->HandleEvent(m) == kEventNotTaken) GetInterfaceRoot()->HandleInput(m);
    };
    // The global button state is kept in step with the messages: down while the press is offered,
    // up again before the release. Code that looks at the state and code that looks at the message
    // then agree.
    LeftButtonDown = true;
    offer(down.get());
    LeftButtonDown = false;
    // The release is what can close a box, and the button goes with it, so b must not be used
    // after this line. Callers fetch boxes again through OverlayOf or compare old pointers without
    // following them.
    offer(up.get());
}

// The messages queued for this machine: id and value.
std::vector<std::pair<int, int>> TakeQueued() {
    std::vector<std::pair<int, int>> out;
    // Popping hands the message to the caller, so each one is deleted once its id and value are
    // copied. The loop runs until nothing is due and so leaves no due message for the next check.
    while (CZUEvent* m = GetScheduler().PopDue()) {
        // For message 262 a 0 is recorded in place of a value and nothing is read from the
        // message, which is why the start box test expects the pair {262, 0}.
        out.push_back({m->GetId(), m->GetId() == 262 ? 0 : m->GetInt(CValueEvent::kValueOffset)});
        delete m;
    }
    return out;
}

// The map view's centre, and where it stands after a scroll to a point.
using Centre = std::pair<int, int>;
Centre CentreNow() {
    return {MapView().centreX, MapView().centreY};
}
// Really moves the view and reports where it ends up. The expected centre thereby passes through
// the same clamping, wrapping and rounding as the scroll being tested, and no test has to work
// those out by hand.
Centre CentreAfterScroll(int x, int y) {
    ScrollMapTo(x, y);
    return CentreNow();
}

// The text colours a drawn log line left on the back buffer: the colours of
// its rectangle other than the background's.
std::vector<uint16_t> LineColours(const CMessageLogLine& line) {
    std::vector<uint16_t> found;
    // The bench's pixels are 16 bits wide in both formats, so two bytes are copied out; memcpy
    // avoids reading the buffer through a pointer of another type.
    const auto at = [](int x, int y) {
        uint16_t c = 0;
        std::memcpy(&c, BackImage->PixelAddress(x, y), 2);
        return c;
    };
    // The screen's top left pixel stands for the background. The result is therefore meaningful as
    // long as the line is drawn over that same colour; otherwise the real background would be
    // listed as a text colour.
    const uint16_t background = at(0, 0);
    for (int y = line.y; y < line.y + line.GetHeight(); ++y)
        for (int x = line.x; x < line.x + line.GetWidth(); ++x) {
            const uint16_t c = at(x, y);
            // Each colour is recorded once, in the order a scan by rows meets it, so callers test
            // for membership and not for a position.
            if (c != background && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
        }
    return found;
}

// Hands the message straight to one object, past the overlay and the root, and returns its raw
// answer. Nobody acts on that answer: after kEventDeleteMe the object still exists, and a test
// that created it must delete it.
int Offer(CGfxObject* o, int id, int x = 0, int y = 0, int code = 0) {
    auto m = screentest::Input(id, x, y, code);
    return o->HandleEvent(m.get());
}

// --- the show calls ------------------------------------------------------------------------------

TEST(ShowCalls, ByKindFlagsAndStyle) {
    // The show flag gates everything, so with show 0 and box 1 nothing happens at all. The box
    // flag brings the sound as well as the box, and the style selects the box. Style 4 still
    // writes its line and plays its sound but opens no message box.
    struct Case {
        const char* name;
        uint8_t show, box;
        int style;
        size_t logLines;
        size_t boxes;
        bool sound;
    } cases[] = {
        {"not shown", 0, 1, 1, 0, 0, false},
        {"log only", 1, 0, 1, 1, 0, false},
        {"boxed plain", 1, 1, 0, 1, 1, true},
        {"boxed province", 1, 1, 1, 1, 1, true},
        {"boxed window", 1, 1, 2, 1, 1, true},
        {"request kind", 1, 1, 4, 1, 0, true},
    };
    constexpr int kKind = 12; // a failure-sound kind
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBench bench;
        KindTexts(kKind, "L %s", {"one %s", "two %s"});
        SetKind(kKind, c.show, c.box, 0, c.style);
        // A log format with a single %s takes the second text, not the first: "L %s" with "A" and
        // "B" becomes "L B". The final 7 is the province the log entry leads to.
        ShowGameMessage2i(kKind, ScreenBench::kPlayer, "A", "B", 7);
        EXPECT_EQ(bench.Log().GetCount(), c.logLines);
        EXPECT_EQ(OverlayOf<CMessageBoxBase>().size(), c.boxes);
        EXPECT_EQ(bench.sounds, c.sound ? std::vector<int>{15} : std::vector<int>{});
        if (c.logLines) {
            EXPECT_EQ(bench.Log().GetEntry(0).text, "D : L B");
            EXPECT_EQ(bench.Log().GetEntry(0).province, 7);
        }
    }
}

TEST(ShowCalls, ABoxedKindWritesItsLineBeforeTheSoundAndTheBox) {
    MessageBench bench;
    constexpr int kKind = 12;
    KindTexts(kKind, "L %s", {"one %s", "two %s"});
    SetKind(kKind, 1, 1, 0, 0);
    // The history line hook writes "line" into the same list that the sound hook writes "sound"
    // into, so one comparison checks the order. The box leaves no mark in that list and is looked
    // for in the overlay afterwards.
    ScreenParts().addHistoryLine = [&](const std::string&) { bench.events.push_back("line"); };
    ShowGameMessage2(kKind, ScreenBench::kPlayer, "A", "B");
    EXPECT_EQ(bench.events, (std::vector<std::string>{"line", "sound"}));
    auto boxes = OverlayOf<CMessageBoxPlain>();
    ASSERT_EQ(boxes.size(), 1u);
    // The box's texts: header, line 1 with a, line 2 with b.
    EXPECT_EQ(boxes[0]->GetArea(1)->GetCount(), 1);
    EXPECT_EQ(MessageKindTable[kKind].box, 1); // the flag is back
}

// With the box flag set, the header and the lines are joined by semicolons up to the first empty
// line, so "l4" behind the empty third line is dropped. With the flag cleared the same call gives
// the log format instead. With show cleared it returns false and leaves the caller's string as it
// was.
TEST(ShowCalls, BuildMessageTextEndsAtTheFirstEmptyLineAndReplacesTheFormOfAddress) {
    MessageBench bench;
    constexpr int kKind = 30;
    SetText("MESS_MASTERCALL1", "Sire %t");
    KindTexts(kKind, "%t and %t", {"l1", "l2", "", "l4"});
    SetKind(kKind, 1, 1, 0, 1);
    std::string text;
    ASSERT_TRUE(BuildMessageText(kKind, text));
    EXPECT_EQ(text, "Head;l1;l2");
    MessageKindTable[kKind].box = 0;
    ASSERT_TRUE(BuildMessageText(kKind, text));
    // One pass: the inserted text is not scanned again.
    EXPECT_EQ(text, "Sire %t and Sire %t");
    MessageKindTable[kKind].show = 0;
    text = "kept";
    EXPECT_FALSE(BuildMessageText(kKind, text));
    EXPECT_EQ(text, "kept");
}

// The cases fit one step for each 100 points, held between 1 and 6: 99 gives 1, 100 gives 2 and
// 450 gives 5. A standing of 900 would be step 10 and is held at 6, and -50 is held at 1.
TEST(ShowCalls, FormsOfAddressByStanding) {
    const std::pair<float, const char*> cases[] = {{-50.0f, "MESS_MASTERCALL1"}, {0.0f, "MESS_MASTERCALL1"},
                                                   {99.0f, "MESS_MASTERCALL1"}, {100.0f, "MESS_MASTERCALL2"},
                                                   {450.0f, "MESS_MASTERCALL5"}, {900.0f, "MESS_MASTERCALL6"}};
    for (const auto& [standing, key] : cases) EXPECT_STREQ(MasterCallKey(standing), key) << standing;
}

// Both kinds get the same format "%s|%s" and the same texts a, b and c. Kind 146 logs c before b
// and kind 147 logs b before c; the first text does not appear in either line.
TEST(ShowCalls, TheyAttackKindsSwapTheirLogTextsButNotTheBox) {
    MessageBench bench;
    for (int kind : {146, 147}) {
        KindTexts(kind, "%s|%s", {"%s", "%s", "%s"});
        SetKind(kind, 1, 1, 0, 1);
        ShowGameMessage3i(kind, ScreenBench::kPlayer, "a", "b", "c", 3);
    }
    EXPECT_EQ(bench.LogTexts(), (std::vector<std::string>{"D : c|b", "D : b|c"}));
}

TEST(ShowCalls, OutsideInputNeverReadsAMissingArgumentOrAKindOutsideTheTable) {
    MessageBench bench;
    constexpr int kKind = 40;
    KindTexts(kKind, "%s %d %s %n", {});
    SetKind(kKind, 1, 0, 0, 1);
    // The second text is itself full of format marks. It replaces the first %s as plain data and
    // is not scanned again. No number was given, so %d stays as written; the second %s has no text
    // left and stays too, and so does %n.
    ShowGameMessage2(kKind, ScreenBench::kPlayer, "a", "%s%s%n");
    ASSERT_EQ(bench.Log().GetCount(), 1u);
    EXPECT_EQ(bench.Log().GetEntry(0).text, "D : %s%s%n %d %s %n");
    // One kind below the table and two past its end. Each of the three calls must return without
    // indexing the table, and the log still holding its single line shows that nothing was written
    // for them.
    for (int kind : {-1, 154, 100000}) {
        ShowGameMessage2(kind, 0, "a", "b");
        ShowGameMessage3i(kind, 0, "a", "b", "c", 1);
        CreateMessageWindow(kind, 0, "t", -1, -1);
    }
    EXPECT_EQ(bench.Log().GetCount(), 1u);
}

// An effect of -1 stands for no sound. Kinds outside the table, here -3 and 200, get 18, the same
// effect as kinds 0 and 133.
TEST(ShowCalls, SoundsOfEachKindGroup) {
    const std::pair<int, int> cases[] = {{12, 15}, {153, 15}, {0, 18}, {133, 18}, {31, 20}, {144, 20},
                                         {8, -1},  {131, -1}, {2, 23}, {152, 23}, {-3, 18}, {200, 18}};
    for (const auto& [kind, effect] : cases) EXPECT_EQ(MessageKindSound(kind), effect) << kind;
    MessageBench bench;
    // Style 4 keeps message boxes off the screen while the sound still plays. Five kinds are shown
    // but four sounds are expected, because kind 8 has none.
    for (int kind : {12, 0, 31, 8, 2}) {
        KindTexts(kind, "x", {"y"});
        SetKind(kind, 1, 1, 0, 4);
        ShowGameMessage1(kind, ScreenBench::kPlayer, "");
    }
    EXPECT_EQ(bench.sounds, (std::vector<int>{15, 18, 20, 23}));
}

TEST(ShowCalls, EventStyleKindsOpenThePopupOrTheEventBoxes) {
    MessageBench bench;
    constexpr int kKind = 50;
    KindTexts(kKind, "L %s", {"%s", "%s", "%s", "four"});
    SetKind(kKind, 1, 1, 0, 3);
    // The call with three texts opens the popup for an event kind and skips both the log line and
    // the sound. The log and the sounds are checked before the next calls, so that what those do
    // cannot blur the result.
    ShowGameMessage3i(kKind, ScreenBench::kPlayer, "Title", "short", "body", 5);
    EXPECT_EQ(OverlayOf<CEventPopup>().size(), 1u);
    EXPECT_EQ(bench.Log().GetCount(), 0u);
    EXPECT_TRUE(bench.sounds.empty());
    // With two texts the call itself selects the event box: a province number gives the province
    // box, a country the window box, and neither of them the plain box.
    ShowGameMessage2i(kKind, ScreenBench::kPlayer, "a", "b", 5);
    ShowGameMessageCountry(kKind, ScreenBench::kPlayer, "a", "b", 3);
    ShowGameMessage2(kKind, ScreenBench::kPlayer, "a", "b");
    EXPECT_EQ(OverlayOf<CEventBoxProvince>().size(), 1u);
    EXPECT_EQ(OverlayOf<CEventBoxWindow>().size(), 1u);
    EXPECT_EQ(OverlayOf<CEventBoxPlain>().size(), 1u);
    CEventBoxProvince* box = OverlayOf<CEventBoxProvince>()[0];
    ASSERT_EQ(box->GetButtonCount(), 3u);
    const int w = box->width;
    // The centres are listed by button number, not from left to right: button 0 is in the middle,
    // button 1 on the right and button 2 on the left. For a width of 400 that is 200, 300 and 100.
    EXPECT_EQ(box->ButtonCentres(), (std::vector<int>{w / 2, 3 * (w / 4), w / 4}));
}

TEST(ShowCalls, TheSimulationsHooksReachTheLog) {
    MessageBench bench;
    KindTexts(12, "corrupt %s", {});
    SetKind(12, 1, 0, 0, 1);
    ShowMessageHooks().show2i(12, ScreenBench::kPlayer, "", "Paris", -1);
    // A line sent this way is logged exactly as given, while a kind's line gets the date and " : "
    // in front.
    ShowMessageHooks().logLine("plain line");
    EXPECT_EQ(bench.LogTexts(), (std::vector<std::string>{"D : corrupt Paris", "plain line"}));
}

// The province notices of the day's simulation: each shows its kind with its
// texts and the province it leads to, and plays the sound asked for.
TEST(ShowCalls, TheProvinceNoticesShowTheirKindWithTheProvinceAndPlayTheirSound) {
    constexpr int kProvince = 12;
    constexpr int kType = 3;
    const CDate today(14, 4, 1840);
    struct Case {
        const char* name;
        int kind;
        const char* logFormat;
        std::function<void(CProvince&)> call;
        const char* line;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"resource building finished", 5, "L %s|%s",
         [](CProvince& p) { ProvinceHooks().announceResourceBuilding(p); }, "D : L Mine|Ashford", {27}},
        {"project finished", 8, "L %s|%s",
         [](CProvince& p) { ProvinceHooks().projectFinished(*p.owner, p, "TEST_PROJECT_DONE", 22); },
         "D : L Fort built|Ashford", {22}},
        {"project finished without a sound", 8, "L %s|%s",
         [](CProvince& p) { ProvinceHooks().projectFinished(*p.owner, p, "NONE", -1); }, "D : L nothing|Ashford",
         {}},
        {"natives took the claim", 133, "L %s", [](CProvince& p) { ProvinceHooks().nativesKill(*p.owner, p); },
         "D : L Ashford", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBench bench;
        KindTexts(c.kind, c.logFormat, {"%s", "%s", "%s"});
        // With the box flag off, showing the kind plays no sound of its own. Whatever is recorded
        // therefore comes from the notice: 27 and 22 in the first two cases, and nothing for the
        // project with -1 or for kind 133, which would play 18 if it were boxed.
        SetKind(c.kind, 1, 0, 0, 1);
        SetText(BuildingTypeNameKey(kType), "Mine");
        SetText("TEST_PROJECT_DONE", "Fort built");
        SetText("NONE", "nothing");
        // The clock is set to the same day as the building's completion date below, because a
        // resource building is announced on that day alone.
        GetGameClock()->SetDate(today);
        // The notice receives the province and works out the rest from it, so its number, name,
        // owner and building are all set before the call.
        CProvince* p = GetProvince(kProvince);
        p->SetTypeAndId(kIdTypeProvince, kProvince);
        p->SetName("Ashford");
        p->owner = bench.player;
        p->resourceBuilding = new CBuilding(); // the province owns it
        p->resourceBuilding->SetType(kType);
        p->resourceBuilding->completionDate = today;
        c.call(*p);
        ASSERT_EQ(bench.Log().GetCount(), 1u);
        EXPECT_EQ(bench.Log().GetEntry(0).text, c.line);
        EXPECT_EQ(bench.Log().GetEntry(0).province, kProvince);
        EXPECT_EQ(bench.sounds, c.sounds);
    }
}

// A resource building is announced on the day it is finished and on no other.
TEST(ShowCalls, AResourceBuildingIsAnnouncedOnlyOnItsCompletionDay) {
    const CDate today(14, 4, 1840);
    // Besides the neighbouring days, the dates tried lie a whole year back and a whole month
    // ahead. A check that compared just the day of the month, or the day and month without the
    // year, would announce the building in one of those cases and fail. The same count serves for
    // lines and sounds, since one announcement makes one of each.
    const struct {
        int daysFromToday;
        size_t lines;
    } cases[] = {{0, 1}, {-1, 0}, {1, 0}, {-CDate::kDaysPerYear, 0}, {CDate::kDaysPerMonth, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysFromToday);
        MessageBench bench;
        KindTexts(5, "L %s|%s", {});
        SetKind(5, 1, 0, 0, 1);
        GetGameClock()->SetDate(today);
        CProvince* p = GetProvince(9);
        p->owner = bench.player;
        p->resourceBuilding = new CBuilding(); // the province owns it
        p->resourceBuilding->completionDate = today;
        p->resourceBuilding->completionDate.AddDays(c.daysFromToday);
        ProvinceHooks().announceResourceBuilding(*p);
        EXPECT_EQ(bench.Log().GetCount(), c.lines);
        EXPECT_EQ(bench.sounds.size(), c.lines);
    }
}

// What the message display installs is gone once it is uninstalled.
TEST(ShowCalls, UninstallingEmptiesTheProvinceNotices) {
    {
        // The inner block exists so that the bench is destroyed, and the display uninstalled with
        // it, before the hooks are looked at again.
        MessageBench bench;
        const CProvinceHooks& h = ProvinceHooks();
        EXPECT_TRUE(h.showCapitalistFactory && h.announceResourceBuilding && h.projectFinished && h.nativesKill);
    }
    const CProvinceHooks& h = ProvinceHooks();
    EXPECT_FALSE(h.showCapitalistFactory || h.announceResourceBuilding || h.projectFinished || h.nativesKill);
    EXPECT_FALSE(ShowMessageHooks().show2i);
}

// The generated world's texts: every kind's log line, box header, first
// line, button and settings description, the forms of address, and the
// words the simulation's handlers put into messages.
TEST(ShowCalls, TheGeneratedWorldHasEveryKindsTexts) {
    MessageBench bench;
    // A text counts as missing if it is empty or holds the phrase "UNKNOWN STRING", which is how a
    // lookup of a key without a text is recognised here.
    const auto known = [](const std::string& key) {
        const std::string text = CTextDb::GetText(key);
        return !text.empty() && text.find("UNKNOWN STRING") == std::string::npos;
    };
    for (int kind = 0; kind < kMessageKindCount; ++kind) {
        const std::string stem = MessageKindTable[kind].key;
        // Of the six possible box lines just the first is required, because a box's text may end
        // at any empty line after it. The second button's text is not asked for either.
        for (const char* part : {"_LOG", "_HEADER", "_1", "_BTN1", "_SETUP"})
            EXPECT_TRUE(known(stem + part)) << kind << " " << stem << part;
    }
    for (const char* key :
         {"MESS_MASTERCALL1", "MESS_MASTERCALL6", "STANDARDGAME_HEADER", "SCENARIO_STANDSUP_INFO1",
          "BOX_BUTTON", "EVENTBUTTON_INFO", "SUCC_HARDLY", "SUCC_BARELY", "SUCC_OK", "SUCC_GOOD",
          "SUCC_VGOOD", "SUCC_EXTREMELY"})
        EXPECT_TRUE(known(key)) << key;
}

// --- the boxes -----------------------------------------------------------------------------------

TEST(MessageBoxes, SecondButtonsAndRightClicks) {
    MessageBench bench;
    KindTexts(5, "x", {"y"});
    KindTexts(9, "x", {"y"});
    SetKind(5, 1, 1, 0, 1);
    SetKind(9, 1, 1, 0, 2);
    ShowGameMessage2i(5, ScreenBench::kPlayer, "a", "b", 3);
    auto* province = OverlayOf<CMessageBoxProvince>().at(0);
    // The two buttons sit a quarter of the width either side of the middle: a box 400 wide has
    // them at 100 and 300. Written as half minus a quarter and half plus a quarter, the expected
    // values round the same way on both sides.
    EXPECT_EQ(province->ButtonCentres(),
              (std::vector<int>{province->width / 2 - province->width / 4, province->width / 2 + province->width / 4}));
    // The second button centres the map on the province and the box stays.
    const SPoint centre = GetProvinceCentre(3);
    // The view is first moved well away from the province. Otherwise it might already stand there,
    // and the button would seem to work without doing anything.
    const Centre away = CentreAfterScroll(centre.x + 3000, centre.y + 1500);
    Press(province->GetButton(1));
    const Centre centred = CentreNow();
    EXPECT_NE(centred, away);
    EXPECT_EQ(centred, CentreAfterScroll(centre.x, centre.y));
    EXPECT_EQ(OverlayOf<CMessageBoxProvince>().size(), 1u);
    // A right click inside opens the kind's settings box, and the box stays.
    const int rx = province->x + 10, ry = province->y + 10;
    EXPECT_EQ(Offer(province, kInputRightUp, rx, ry), kEventTaken);
    auto settings = OverlayOf<CMessageKindSettingsBox>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->kind, 5);
    EXPECT_EQ(OverlayOf<CMessageBoxProvince>().size(), 1u);
    Press(settings[0]->GetOk());
    EXPECT_TRUE(OverlayOf<CMessageKindSettingsBox>().empty());
    // B1 closes.
    Press(province->GetButton(0));
    EXPECT_TRUE(OverlayOf<CMessageBoxProvince>().empty());

    // Opening a second window puts the first into the history. The assertion that the history is
    // not empty is what gives meaning to the later check that the message box's button cleared it.
    bench.player->OpenWindow(4, false);
    bench.player->OpenWindow(6, false);
    ASSERT_FALSE(bench.player->History().empty());
    // The last argument, 11, is the number of the window that the box's second button opens.
    ShowGameMessageCountry(9, ScreenBench::kPlayer, "a", "b", 11);
    auto* window = OverlayOf<CMessageBoxWindow>().at(0);
    Press(window->GetButton(1));
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 11);
    EXPECT_TRUE(bench.player->History().empty()) << "the window opens with a fresh history";
    EXPECT_EQ(OverlayOf<CMessageBoxWindow>().size(), 1u);
}

// The chat line is reported open in both rounds; what changes is whether others are playing.
// Alone, Enter (code 13) closes the box. With others the box answers kEventNotTaken, which leaves
// the key free for the chat line.
TEST(MessageBoxes, EnterAndSpaceExceptWhileTheChatLineOfASharedGameIsOpen) {
    for (bool chat : {false, true}) {
        SCOPED_TRACE(chat);
        MessageBench bench;
        WidgetHooks().othersPlaying = [chat] { return chat; };
        ScreenParts().chatLineOpen = [] { return true; };
        KindTexts(5, "x", {"y"});
        SetKind(5, 1, 1, 0, 1);
        ShowGameMessage2i(5, ScreenBench::kPlayer, "a", "b", 3);
        auto* box = OverlayOf<CMessageBoxProvince>().at(0);
        EXPECT_EQ(Offer(box, kInputKey, 0, 0, 13), chat ? kEventNotTaken : kEventDeleteMe);
    }
}

TEST(MessageBoxes, PausingBoxesHoldTimeUntilTheLastClosesAndNotWithOtherPlayers) {
    // Alone, time is held once both boxes are open, stays held after the first closes and is
    // released by the second. With other players it is not held at any of these points, although
    // the kind's pause flag is set.
    for (bool others : {false, true}) {
        SCOPED_TRACE(others);
        MessageBench bench;
        WidgetHooks().othersPlaying = [others] { return others; };
        KindTexts(5, "x", {"y"});
        SetKind(5, 1, 1, 1, 1);
        ShowGameMessage2i(5, ScreenBench::kPlayer, "a", "b", 3);
        ShowGameMessage2i(5, ScreenBench::kPlayer, "a", "b", 4);
        auto boxes = OverlayOf<CMessageBoxProvince>();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(IsLocalPlayerTimeHeld(), !others);
        // The top box closes first; the other still holds.
        Press(boxes[1]->GetButton(0));
        // The closed box's pointer is not followed here; the overlay's remaining content is
        // compared with the address of the box that should still be open.
        ASSERT_EQ(OverlayOf<CMessageBoxProvince>(), std::vector<CMessageBoxProvince*>{boxes[0]});
        EXPECT_EQ(IsLocalPlayerTimeHeld(), !others);
        Press(boxes[0]->GetButton(0));
        EXPECT_TRUE(OverlayOf<CMessageBoxProvince>().empty());
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
    }
}

TEST(ConfirmBox, AnswersQueueTheirMessagesWithTheValue) {
    for (int button : {0, 1}) {
        MessageBench bench;
        SetText("QUIT_HEADER", "Quit?");
        SetText("QUIT_1", "Really");
        SetText("QUIT_2", "");
        SetText("QUIT_BTN1", "Yes");
        SetText("QUIT_BTN2", "No");
        EXPECT_EQ(ConfirmBoxText("QUIT"), "Quit?;Really");
        // Empties the queue after the bench's set-up, so that the single message counted below can
        // come from nothing but the answer.
        GetScheduler().Reset();
        // The constructor itself puts the box on the overlay and holds time, so the test neither
        // adds the box nor deletes it. Either answer closes it and releases time, and both carry
        // the 42 given here: 266 for the first button, 267 for the second.
        auto* box = new CConfirmBox("QUIT", 42);
        EXPECT_TRUE(IsLocalPlayerTimeHeld());
        Press(box->GetButton(button));
        EXPECT_TRUE(OverlayOf<CConfirmBox>().empty());
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
        const auto queued = TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0], std::make_pair(button == 0 ? 266 : 267, 42));
    }
}

// --- the log -------------------------------------------------------------------------------------

TEST(MessageLog, TrimsToAHundredOneEntryATickOldestFirst) {
    MessageBench bench;
    for (int i = 0; i < 130; ++i) ScreenParts().addLogLine("line " + std::to_string(i));
    EXPECT_EQ(bench.Log().GetCount(), 130u);
    for (int tick = 0; tick < 30; ++tick) bench.Deliver(26);
    EXPECT_EQ(bench.Log().GetCount(), 100u);
    EXPECT_EQ(bench.Log().GetEntry(0).text, "line 30");
    EXPECT_EQ(bench.Log().GetList()->GetCount(), 100);
    bench.Deliver(26);
    EXPECT_EQ(bench.Log().GetCount(), 100u);
}

TEST(MessageLog, WrapsAtLineFeedsAndIndentsContinuations) {
    MessageBench bench; // the fonts
    const std::vector<std::string> two = CMessageLogLine::Wrap(&FontProforma12, "first\nsecond", 700);
    EXPECT_EQ(two, (std::vector<std::string>{"first", "second"}));
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "word" + std::to_string(i) + " ";
    const std::vector<std::string> lines = CMessageLogLine::Wrap(&FontProforma12, longText, 200);
    ASSERT_GT(lines.size(), 2u);
    // rfind with start position 0 can match nowhere but at the beginning, so this tests whether a
    // continuation line starts with four spaces.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("    ", 0), 0u) << lines[i];
    for (const std::string& l : lines) EXPECT_LT(FontProforma12.GetTextWidth(l.c_str()), 180 + 60);
    std::string joined;
    // Taking the four-space indent off again and joining the pieces must give back the input
    // exactly, its trailing space included, so wrapping may neither drop nor add a character.
    for (const std::string& l : lines) joined += l.substr(l.rfind("    ", 0) == 0 ? 4 : 0);
    EXPECT_EQ(joined, longText);
}

TEST(MessageLog, DoubleClicksCentreThenOpenAndOnlyLeadingLinesLightUp) {
    MessageBench bench;
    auto* plain = new CMessageLogEntry("plain");
    auto* leading = new CMessageLogEntry("leading");
    leading->province = 3;
    leading->window = 12;
    bench.Log().AddEntry(plain, 5);
    bench.Log().AddEntry(leading, 5);
    auto* first = static_cast<CMessageLogLine*>(bench.Log().GetList()->First()->value);
    auto* second = static_cast<CMessageLogLine*>(CScrollList::Next(bench.Log().GetList()->First())->value);
    bench.Log().Draw(0);
    const int before = bench.player->GetCurrentWindowId();
    const SPoint centre = GetProvinceCentre(3);
    // The view is moved away from province 3 first. The plain line must take the double click and
    // still leave this centre and the current window alone, while the line with a province and a
    // window changes both.
    const Centre away = CentreAfterScroll(centre.x + 3000, centre.y + 1500);
    EXPECT_EQ(Offer(first, kInputLeftDoubleClick, first->x + 5, first->y + 2), kEventTaken);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), before);
    EXPECT_EQ(CentreNow(), away);
    EXPECT_EQ(Offer(second, kInputLeftDoubleClick, second->x + 5, second->y + 2), kEventTaken);
    EXPECT_EQ(CentreNow(), CentreAfterScroll(centre.x, centre.y));
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 12);
    // Under the mouse only the line that leads somewhere takes its colour.
    ASSERT_NE(first->hoverColour, first->normalColour);
    // The hover state is set by hand on both lines, so neither the mouse nor the hit test is
    // involved. A line that leads nowhere must keep its normal colour in that state. Each line is
    // checked for the colour it should show and for the absence of the other one.
    for (CMessageLogLine* line : {first, second}) {
        line->hover = true;
        line->Draw(0);
    }
    const auto has = [](const std::vector<uint16_t>& colours, uint16_t c) {
        return std::find(colours.begin(), colours.end(), c) != colours.end();
    };
    const std::vector<uint16_t> plainColours = LineColours(*first),
                                leadingColours = LineColours(*second);
    EXPECT_TRUE(has(plainColours, first->normalColour));
    EXPECT_FALSE(has(plainColours, first->hoverColour));
    EXPECT_TRUE(has(leadingColours, second->hoverColour));
    EXPECT_FALSE(has(leadingColours, second->normalColour));
    // A right click opens the settings box of the line's kind.
    EXPECT_EQ(Offer(first, kInputRightUp, first->x + 5, first->y + 2), kEventTaken);
    EXPECT_EQ(OverlayOf<CMessageKindSettingsBox>().size(), 1u);
}

TEST(MessageLog, WithTheToggleDownClicksOnTheStripReachTheMap) {
    MessageBench bench;
    std::vector<int> map;
    // Stands in for the map's handling of a left release and counts the calls. The first click on
    // the strip must not reach it; after the toggle key hides the strip, the same click at the
    // same point must reach it once.
    ScreenParts().mapLeftUp = [&](CZUEvent*) {
        map.push_back(1);
        return 3;
    };
    const int y = CGfxAccess::GetScreenHeight() - 20;
    EXPECT_TRUE(bench.Log().IsOver(600, y));
    bench.Send(kInputLeftUp, 600, y);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, CMessageLog::kToggleKey), kEventTaken);
    EXPECT_FALSE(bench.Log().IsVisible());
    EXPECT_FALSE(bench.Log().IsOver(600, y));
    bench.Send(kInputLeftUp, 600, y);
    EXPECT_EQ(map.size(), 1u);
}

TEST(MessageLog, LinesGoToHistoryTxt) {
    MessageBench bench;
    KindTexts(12, "corrupt %s", {});
    SetKind(12, 1, 0, 0, 1);
    ShowGameMessage2(12, ScreenBench::kPlayer, "", "Rome");
    // The file is closed before it is read, so that the line is on disk and not still in a buffer.
    // The bench's destructor closes the logs once more, so a second call has to do no harm.
    CloseLogs();
    std::ifstream in(platform::resolvePath("history.txt"));
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("D : corrupt Rome"), std::string::npos);
}

// --- the settings ------------------------------------------------------------------------------

TEST(MessageSettings, TheSmallBoxSetsModesAndCancelRestoresOnlyItsKind) {
    MessageBench bench;
    const int start = GetMessageKindMode(12);
    // Kind 20 is set before the box for kind 12 opens and changed again while it is open. If
    // Cancel put back the whole table as it was at opening, kind 20 would return to 2 in place of
    // 4.
    SetMessageKindMode(20, 2);
    auto* box = new CMessageKindSettingsBox(12, 300, 200);
    EXPECT_EQ(box->GetRadio()->GetCount(), 4);
    // A choice button's id equals the mode it sets, so the button is found by id and not by its
    // place among the members. Pressing it changes the table at once, before OK or Cancel.
    const auto choose = [&](int id) {
        for (CButtonGroup::Member& m : box->GetRadio()->members)
            if (m.button->id == id) Press(m.button);
    };
    choose(1);
    EXPECT_EQ(GetMessageKindMode(12), 1);
    // Mode 1 and then 3: shown in a box.
    choose(3);
    EXPECT_EQ(GetMessageKindMode(12), 3);
    EXPECT_EQ(MessageKindTable[12].box, 1);
    EXPECT_EQ(MessageKindTable[12].show, 1);
    choose(1);
    SetMessageKindMode(20, 4); // another kind changed meanwhile
    Press(box->GetCancel());
    EXPECT_TRUE(OverlayOf<CMessageKindSettingsBox>().empty());
    EXPECT_EQ(GetMessageKindMode(12), start);
    EXPECT_EQ(GetMessageKindMode(20), 4);
    // OK keeps the choice.
    box = new CMessageKindSettingsBox(12, 300, 200);
    for (CButtonGroup::Member& m : box->GetRadio()->members)
        if (m.button->id == 2) Press(m.button);
    Press(box->GetOk());
    EXPECT_EQ(GetMessageKindMode(12), 2);
}

// Kind 24 has three choices and kind 12 has four, because the first choice is left out for a
// request kind. The label of the second choice differs as well.
TEST(MessageSettings, RequestKindsOfferNoFirstChoice) {
    MessageBench bench;
    auto* request = new CMessageKindSettingsBox(24, 100, 100);
    EXPECT_FALSE(request->HasFirstChoice());
    EXPECT_STREQ(request->SecondLabel(), "DISPLAY_TAB");
    EXPECT_EQ(request->GetRadio()->GetCount(), 3);
    auto* plain = new CMessageKindSettingsBox(12, 100, 100);
    EXPECT_TRUE(plain->HasFirstChoice());
    EXPECT_STREQ(plain->SecondLabel(), "DISPLAY_IN_LOG");
}

TEST(MessageSettings, TheListHoldsItsRowsAndTheDialogRestoresEverythingOnCancel) {
    // The counts add up: 142 rows for kinds, 4 headings and the closing row of type 2 make 147.
    // Adding or removing a settings row means changing these numbers too.
    const auto& list = MessageSettingsList();
    EXPECT_EQ(list.size(), 147u);
    int kinds = 0, headings = 0;
    for (const MessageSettingsRecord& r : list) {
        kinds += r.type == 0;
        headings += r.type == 1;
        // Written as "not a kind row, or not one of these": kinds 0, 1, 2, 46 and 117 must have no
        // row, while rows of other types may hold any number there.
        EXPECT_TRUE(r.type != 0 || (r.kind != 0 && r.kind != 1 && r.kind != 2 && r.kind != 46 && r.kind != 117));
    }
    EXPECT_EQ(kinds, 142);
    EXPECT_EQ(headings, 4);
    EXPECT_EQ(list.back().type, 2);

    MessageBench bench;
    CMessageSettingsDialog& dialog = CMessageSettingsDialog::Instance();
    // The options dialog offers its page the input.
    const auto click = [&](CButton* b) {
        // Unlike Press, this adds no parent offset and gives the messages straight to the dialog,
        // then returns the dialog's answer to the release so that kEventDeleteMe can be checked.
        const int px = b->x + b->GetFrameWidth() / 2, py = b->y + b->GetHeight() / 2;
        CInputAccess::SetMousePos(px, py);
        auto down = screentest::Input(kInputLeftDown, px, py);
        auto up = screentest::Input(kInputLeftUp, px, py);
        LeftButtonDown = true;
        dialog.HandleEvent(down.get());
        LeftButtonDown = false;
        return dialog.HandleEvent(up.get());
    };
    dialog.Open(300, 100, 400, 500);
    // DEFAULT with nothing selected changes nothing.
    SetMessageKindMode(12, 1);
    click(dialog.GetDefault());
    EXPECT_EQ(GetMessageKindMode(12), 1);
    dialog.Select(dialog.FindRow(30));
    EXPECT_EQ(dialog.selectedKind, 30);
    SetMessageKindMode(30, 4);
    SetMessageKindMode(40, 1);
    // The dialog is a single shared instance. Its kEventDeleteMe is a request to close the page,
    // so the test calls Close and does not delete it.
    EXPECT_EQ(click(dialog.GetCancel()), kEventDeleteMe);
    dialog.Close();
    ResetMessageKindTable();
    // The modes are read after the table is reset and before the dialog opens, since what Cancel
    // brings back is the state at opening. Two kinds are then changed to show that it restores
    // more than one.
    const int shipped12 = GetMessageKindMode(12), shipped30 = GetMessageKindMode(30);
    dialog.Open(300, 100, 400, 500);
    SetMessageKindMode(12, 1);
    SetMessageKindMode(30, 4);
    EXPECT_EQ(click(dialog.GetCancel()), kEventDeleteMe);
    EXPECT_EQ(GetMessageKindMode(12), shipped12);
    EXPECT_EQ(GetMessageKindMode(30), shipped30);
    dialog.Close();
    // OK stores the table into the options record.
    dialog.Open(300, 100, 400, 500);
    SetMessageKindMode(30, 1);
    EXPECT_EQ(click(dialog.GetOk()), kEventDeleteMe);
    // Mode 1 means not shown, so the options record must hold 0 in the show entry of kind 30.
    EXPECT_EQ(GetConfigFile()->Record().messageShow[30], 0);
    dialog.Close();
}

// --- the event popup -----------------------------------------------------------------------------

TEST(EventPopup, PagesOfTenLines) {
    // Pages count from 0 and hold ten lines: 10 lines end on page 0 and an eleventh begins page 1.
    // A province of 0 means the event has no place, and the popup then has no button to go there.
    struct Case {
        int lines;
        int province;
        int lastPage;
    } cases[] = {{10, 5, 0}, {11, 5, 1}, {11, 0, 1}};
    for (const Case& c : cases) {
        MessageBench bench;
        std::string body;
        // Every line ends with a line feed, the last one too. That final feed must not count as
        // another line, or ten lines would need a second page.
        for (int i = 0; i < c.lines; ++i) body += "line\n";
        auto* popup = new CEventPopup("T", "short", body, c.province);
        EXPECT_EQ(popup->lastPage, c.lastPage);
        EXPECT_EQ(popup->GetGoto() != nullptr, c.province > 0);
        // The popup opens rolled up, so it is unrolled before its pages are turned.
        Press(popup->GetUnroll());
        EXPECT_FALSE(popup->rolledUp);
        if (c.lastPage == 1) {
            // The second press to the right comes when the last page is already showing and must
            // leave it there, so one press to the left is enough to return to page 0.
            Press(popup->GetPageRight());
            Press(popup->GetPageRight());
            EXPECT_EQ(popup->page, 1);
            Press(popup->GetPageLeft());
            EXPECT_EQ(popup->page, 0);
        }
        Press(popup->GetClose());
        EXPECT_TRUE(OverlayOf<CEventPopup>().empty());
    }
}

// --- the start box -------------------------------------------------------------------------------

TEST(ScenarioInfoBox, TextsAndTheButtonByMachineRole) {
    MessageBench bench;
    SetText("STANDARDGAME_HEADER", "Head");
    SetText("STANDARDGAME_1", "One %d");
    SetText("STANDARDGAME_2", "");
    SetText("STANDARDGAME_3", "Three");
    SetText("SCENARIO_STANDSUP_INFO1", "Ends %s");
    {
        CScenarioInfoBox box(ScreenBench::kPlayer);
        box.SetTexts("STANDARDGAME");
        // The header and the first line fill segments 0 and 1, and the %d stays as written. The
        // empty second line ends the texts, so "Three" is not used: segment 2 holds the end date
        // line with two line feeds, and segment 3 stays empty.
        EXPECT_EQ(box.segments[0], "Head");
        EXPECT_EQ(box.segments[1], "One %d");
        EXPECT_EQ(box.segments[2], "Ends D\n\n");
        EXPECT_EQ(box.segments[3], "");
    }
    int hints = 0;
    ScreenParts().openHintWindow = [&] { ++hints; };
    for (int hintsOn : {0, 1}) {
        GetConfigFile()->Record().hintsShown = hintsOn;
        auto* box = new CScenarioInfoBox(ScreenBench::kPlayer);
        box->SetTexts("STANDARDGAME");
        box->CreateButton();
        // Enter presses the button.
        EXPECT_EQ(Offer(box, kInputKey, 0, 0, 13), kEventDeleteMe);
        // The key was offered directly to the box, so no list acts on its kEventDeleteMe and the
        // test frees the box itself.
        delete box;
        // The start message 262 is queued once in either round; the hint setting decides just
        // whether the hint window opens. Taking the messages out also leaves the queue empty for
        // the second round.
        EXPECT_EQ(TakeQueued(), (std::vector<std::pair<int, int>>{{262, 0}}));
        EXPECT_EQ(hints, hintsOn);
    }
}

// In a game with other players the button reports this player ready
// (message 263 with the slot): queued here on the host, broadcast from a
// client, whose start the host decides.
class CSharedSession : public CNetAccessBase {
public:
    // A session with two players and the local one in slot 3, where the host flag is all that
    // varies between the rounds.
    explicit CSharedSession(bool host) : host_(host) {}
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return host_; }
    int PlayerCount() const override { return 2; }
    int LocalSlot() const override { return 3; }

private:
    bool host_;
};

TEST(ScenarioInfoBox, AGameWithOthersReportsThePlayerReadyByMachineRole) {
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        MessageBench bench;
        CSharedSession session(host);
        g_pNetAccess = &session;
        GetScheduler().Reset();
        auto* box = new CScenarioInfoBox(ScreenBench::kPlayer);
        box->SetTexts("STANDARDGAME");
        box->CreateButton();
        EXPECT_EQ(Offer(box, kInputKey, 0, 0, 13), kEventDeleteMe);
        delete box;
        int ready = 0;
        while (CZUEvent* m = GetScheduler().PopDue()) {
            EXPECT_EQ(m->GetId(), 263);
            // The expectation above does not stop the test, so the id is tested again before the
            // value is read; a message of another kind might have no value at that offset.
            if (m->GetId() == 263) {
                ++ready;
                EXPECT_EQ(m->GetInt(CValueEvent::kValueOffset), 3);
                EXPECT_EQ(m->GetSendFlag(), !host);
            }
            delete m;
        }
        EXPECT_EQ(ready, 1);
        // The session is declared after the bench and so is destroyed before it. The global
        // pointer has to be cleared here, or it would still point to the dead session while the
        // bench is being taken down.
        g_pNetAccess = nullptr;
    }
}

// --- pictures ------------------------------------------------------------------------------------

void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS, name, rows);
}

// A province box: its shield and header, and its two buttons; the log strip
// with three lines over the map's corner, its toggle button at the left.
TEST(MessageGoldens, AProvinceBoxAndTheLogStripInBothFormats) {
    // The same scene is drawn once in each pixel format and compared with pictures of its own,
    // told apart by the suffix.
    for (int format : {0, 1}) {
        const std::string suffix = format == 0 ? "_565" : "_555";
        MessageBench bench(format);
        KindTexts(5, "Built in %s", {"The works at %s", "stand ready in %s."});
        SetKind(5, 1, 1, 0, 1);
        ShowGameMessage2i(5, ScreenBench::kPlayer, "Alpha", "Beta", 3);
        auto boxes = OverlayOf<CMessageBoxProvince>();
        ASSERT_EQ(boxes.size(), 1u);
        CMessageBoxProvince* box = boxes[0];
        box->Draw(0);
        ExpectGolden("province_box_top" + suffix, screentest::WindowCrop(box, 8, 12, 168, 56));
        // The button row is measured from the bottom of the box: a box 200 high with buttons 20
        // high has them at 200 - 16 - 20 = 164, and the crop runs from 162 to 178. It therefore
        // follows the box if the text makes it taller.
        const int buttonsY = box->height - 16 - box->GetButton(0)->GetHeight();
        ExpectGolden("province_box_buttons" + suffix,
                     screentest::WindowCrop(box, 20, buttonsY - 2, box->width - 20, buttonsY + 14));

        for (const char* line :
             {"1 January 1836 : first line", "2 January 1836 : second line\nwith a break"})
            bench.Log().AddEntry(new CMessageLogEntry(line), 5);
        bench.Log().Draw(0);
        // The crop starts 16 pixels above the strip, so the map behind it is in the picture too.
        // On this 768 pixel screen a strip 100 high would be cropped from 652 to 700.
        const int top = CGfxAccess::GetScreenHeight() - bench.Log().GetStripHeight() - 16;
        ExpectGolden("log_strip" + suffix,
                     screentest::ImageCrop(BackImage, 244, top, 244 + 180, top + 48));
    }
}

} // namespace

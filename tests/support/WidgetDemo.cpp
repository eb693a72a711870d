// The widgets on a real screen: a message box, a text window with its
// shields and eight areas, a choice window and a scroll list of wrapped
// text open over the generated world, and the platform injector drives them
// through the same event queue as the window system (hover, press, drag a
// window, wheel the list, Enter closes the box). After each step the frame
// is written as a screenshot and read back to check what it shows. Headless
// it also compares cropped regions with golden images of the pixel format.
//   halbrent_widgetdemo [--headless] [--format 565|555] [--goldens DIR]
//                       [--write-goldens DIR]
// Runs in a copy of the small sample world; exit code 0 when every check
// holds.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/TextWindow.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Input.h"
#include "platform/Platform.h"

namespace {

int g_Failures = 0;
std::string g_Format = "565";
std::string g_Goldens, g_WriteGoldens;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_Failures;
}

// Stand-in: the map window draws the map here once it exists; until then
// the generated map's tile picture is laid over the whole screen.
class CMapBackdrop : public CDrawable {
public:
    CMapBackdrop() : tiles("map\\tiles.bmp") {}
    int Draw(int) override {
        const int w = std::max(tiles.GetFrameWidth(), 1), h = std::max(tiles.GetHeight(), 1);
        BackImage->Fill(CGfxAccess::PackColor(24, 40, 72)); // the sea under the tiles
        for (int y = 0; y < CGfxAccess::GetScreenHeight(); y += h)
            for (int x = 0; x < CGfxAccess::GetScreenWidth(); x += w) {
                tiles.SetPosition(x, y);
                tiles.Draw(0);
            }
        return 0;
    }
    CSprite tiles;
};

// A plain window holding a scroll list of wrapped text as its child.
class CListWindow : public CWindow {
public:
    CListWindow() {
        const WindowPos at{40, 400};
        Init(&at, 320, 240, 16);
        list = new CScrollList(260, 200, 0, 0);
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += "Line " + std::to_string(i + 1) +
                    ": the river provinces report a good harvest and the granaries are full.\n";
        list->AddWrappedText(text, CGfxAccess::PackColor(255, 255, 255));
        children->AddTail(list);
        Place();
        AddOverlayWidget(this);
    }
    ~CListWindow() override { RemoveOverlayWidget(this); }
    void Place() { list->SetPosition(x + 16, y + 20); }
    int HandleEvent(CZUEvent* m) override {
        Place();
        return CWindow::HandleEvent(m);
    }
    int Draw(int pass) override {
        Place();
        return CWindow::Draw(pass);
    }
    CScrollList* list = nullptr;
};

void Frame() {
    platform::Event e;
    while (platform::pollEvent(e)) CInputAccess::HandleWindowEvent(e);
    CInputAccess::PollMouse();
    GetScheduler().RunInput();
    ExecuteEvent(new CSimpleEvent(26, kGameId));
    g_pLayerList->DrawAll();
    CGfxAccess::Present();
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    // r, g, b of a pixel (bottom-up 24-bit rows).
    void At(int x, int y, int& r, int& g, int& b) const {
        const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        const size_t at = offset + static_cast<size_t>(height - 1 - y) * row + static_cast<size_t>(x) * 3;
        b = bytes[at];
        g = bytes[at + 1];
        r = bytes[at + 2];
    }
};

// Saves the frame as the game's screenshot and reads the file back.
Shot TakeShot() {
    Shot s;
    std::string name;
    for (int n = 0;; ++n) {
        name = "ScreenSave" + std::to_string(n) + ".bmp";
        if (!platform::fileExists(name)) break;
    }
    if (!CGfxAccess::SaveScreenshot()) {
        Fail("no screenshot written");
        return s;
    }
    std::ifstream in(name, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (s.bytes.size() < 54) {
        Fail("screenshot unreadable");
        return s;
    }
    s.width = static_cast<int>(LoadLe32(&s.bytes[18]));
    s.height = static_cast<int>(LoadLe32(&s.bytes[22]));
    s.offset = LoadLe32(&s.bytes[10]);
    return s;
}

bool Same(int a, int b) { return (a >> 3) == (b >> 3); }

void ExpectColour(const Shot& s, int x, int y, int r, int g, int b, const std::string& what) {
    int pr = 0, pg = 0, pb = 0;
    s.At(x, y, pr, pg, pb);
    if (!Same(pr, r) || !Same(pg, g) || !Same(pb, b))
        Fail(what + ": (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(pr) +
             "," + std::to_string(pg) + "," + std::to_string(pb));
}

// Counts the pixels of one colour in a rectangle.
int Count(const Shot& s, int l, int t, int r, int b, int cr, int cg, int cb) {
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            int pr = 0, pg = 0, pb = 0;
            s.At(x, y, pr, pg, pb);
            n += Same(pr, cr) && Same(pg, cg) && Same(pb, cb);
        }
    return n;
}

// A cropped golden: the back buffer's 16-bit pixels as hexadecimal rows.
void Golden(const std::string& name, int l, int t, int w, int h) {
    if (g_Goldens.empty() && g_WriteGoldens.empty()) return;
    std::ostringstream text;
    uint8_t* p = BackImage->Lock();
    for (int y = t; y < t + h; ++y) {
        for (int x = l; x < l + w; ++x) {
            uint16_t v;
            std::memcpy(&v, p + static_cast<size_t>(y) * BackImage->pitch + 2 * x, 2);
            char hex[6];
            std::snprintf(hex, sizeof hex, "%04x", v);
            text << hex << (x + 1 < l + w ? " " : "\n");
        }
    }
    BackImage->Unlock();
    const std::string file = name + "_" + g_Format + ".txt";
    if (!g_WriteGoldens.empty()) {
        std::ofstream(g_WriteGoldens + "/" + file, std::ios::binary) << text.str();
        return;
    }
    std::ifstream in(g_Goldens + "/" + file, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected != text.str()) Fail("golden " + file + " differs");
}

int Run() {
    CGfxAccess::Init(false);
    if (!CGfxAccess::SetMode(1024, 768, 16)) {
        Fail("no 1024 x 768 mode");
        return 1;
    }
    g_pLayerList = new CLayerList;
    MessageHooks().frontEnd = [](CZUEvent* m) { return g_pLayerList->Broadcast(m); };
    if (!LoadGameFonts()) Fail("fonts");
    CTextDb::Load(0);
    LoadButtonSkins();
    CreateWindowFrames();
    CreateRowSpanTable();
    CGameClock::Start(15);
    CMapBackdrop backdrop;
    g_pLayerList->InsertSorted(&backdrop, 100, 0);

    Frame();
    const Shot plain = TakeShot();

    // Open the four widgets.
    auto* box = new CMessageBox("The harvest was good in every river province. "
                                "The granaries are full and the people are content.",
                                666);
    auto* text = new CTextWindow(4);
    text->SetTexts("Report;Harvest;The river provinces report a good harvest.;granaries;"
                   "Prices of grain fall.;workers;Wages hold.");
    text->GetArea(7)->AddText("Area seven, filled by its owner.");
    text->Layout();
    auto* choice = new CChoiceWindow(false, 7);
    choice->SetTexts("A question;Choose");
    auto* accept = new CTextButton("Accept", &FontProformaB12, 120);
    accept->id = 1;
    choice->AddChoice(accept);
    choice->Layout();
    const WindowPos choiceAt{700, 380};
    choice->x = choiceAt.x;
    choice->y = choiceAt.y;
    auto* listWindow = new CListWindow;
    for (int i = 0; i < 3; ++i) Frame();
    Shot s = TakeShot();
    // Outline of each window's frame at its top-left corner.
    for (const CWindow* w : {static_cast<const CWindow*>(box), static_cast<const CWindow*>(text),
                             static_cast<const CWindow*>(choice), static_cast<const CWindow*>(listWindow)})
        ExpectColour(s, w->x, w->y, 51, 51, 51, "window outline");
    // The OK button in the box, the shields in the text window.
    CButton* ok = box->GetOkButton();
    if (Count(s, ok->x, ok->y, ok->x + ok->GetFrameWidth(), ok->y + ok->GetHeight(), 255, 255, 255) < 20)
        Fail("the OK caption");
    ExpectColour(s, text->x + 12, text->y + 14, 40, 32, 28, "left shield");
    ExpectColour(s, text->x + 254, text->y + 14, 40, 32, 28, "right shield");
    if (Count(s, text->x + 80, text->y + 17, text->x + 240, text->y + text->height - 16, 255, 255, 255) < 200)
        Fail("the text window's areas");
    if (Count(s, listWindow->x + 16, listWindow->y + 20, listWindow->x + 276, listWindow->y + 220, 255, 255,
              255) < 300)
        Fail("the scroll list's text");
    Golden("ok_button", ok->x - 4, ok->y - 4, ok->GetFrameWidth() + 8, ok->GetHeight() + 8);
    Golden("shield", text->x, text->y, 56, 64);

    // Hover over the choice: its button shows the hover frame.
    const int cx = choice->x + accept->x + 60, cy = choice->y + accept->y + 10;
    platform::inject::mouseMove(cx, cy);
    Frame();
    Frame();
    s = TakeShot();
    if (Count(s, choice->x + accept->x, choice->y + accept->y, choice->x + accept->x + 120,
              choice->y + accept->y + 20, 190, 165, 145) < 100)
        Fail("the hovered choice");
    Golden("choice_hover", choice->x + accept->x, choice->y + accept->y, 120, 20);

    // Press on the text window and drag it 100 right and 60 down.
    const int tx = text->x, ty = text->y;
    platform::inject::mouseMove(tx + 100, ty + 6);
    Frame();
    platform::inject::mouseDown(platform::MouseButton::Left, tx + 100, ty + 6);
    Frame();
    platform::inject::mouseMove(tx + 200, ty + 66);
    Frame();
    platform::inject::mouseUp(platform::MouseButton::Left, tx + 200, ty + 66);
    Frame();
    if (text->x != tx + 100 || text->y != ty + 60) Fail("the drag");
    s = TakeShot();
    ExpectColour(s, text->x + 12, text->y + 14, 40, 32, 28, "the shield moved with its window");
    {
        int r = 0, g = 0, b = 0;
        plain.At(tx + 4, ty + 4, r, g, b);
        ExpectColour(s, tx + 4, ty + 4, r, g, b, "the map shows where the window was");
    }

    // Wheel the list down three notches: one item.
    CScrollList* list = listWindow->list;
    const int knobBefore = list->GetKnob()->y;
    platform::inject::wheel(-3, listWindow->x + 100, listWindow->y + 100);
    Frame();
    if (list->GetFirstVisible() != list->Next(list->First())) Fail("the wheel");
    if (list->GetKnob()->y <= knobBefore) Fail("the knob");
    s = TakeShot();
    ExpectColour(s, list->GetKnob()->x + 8, list->GetKnob()->y + 12, 205, 151, 73, "the knob after the wheel");

    // Enter closes the box: the map shows again at its corner.
    const int bx = box->x, by = box->y;
    platform::inject::keyPress(platform::key::Return);
    Frame();
    Frame();
    if (GetOverlayStandIn()->Contains(box)) Fail("Enter did not close the box");
    s = TakeShot();
    {
        int r = 0, g = 0, b = 0;
        plain.At(bx + 300, by + 2, r, g, b);
        ExpectColour(s, bx + 300, by + 2, r, g, b, "the map where the box was");
    }

    FreeOverlayStandIn();
    g_pLayerList->RemoveAllFor(&backdrop);
    StopGameClock();
    FreeRowSpanTable();
    FreeWindowFrames();
    FreeButtonSkins();
    CTextDb::Unload();
    FreeGameFontIcons();
    delete g_pLayerList;
    g_pLayerList = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    platform::Options options;
    options.headless = platform::headlessRequested(argc, argv);
    options.title = "Halbrent widgets";
    options.audio = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--format" && i + 1 < argc) g_Format = argv[++i];
        else if (a == "--goldens" && i + 1 < argc) g_Goldens = argv[++i];
        else if (a == "--write-goldens" && i + 1 < argc) g_WriteGoldens = argv[++i];
    }
    const platform::Backend backend = platform::init(options);
    if (g_Format == "555") {
        if (backend == platform::Backend::Headless)
            platform::headless::setPixelFormat(platform::PixelFormat::Rgb555);
    }
    Run();
    CGfxAccess::Shutdown();
    platform::shutdown();
    std::printf("widget demo: %s, %s, %d failures\n",
                backend == platform::Backend::Sdl ? "window" : "headless", g_Format.c_str(), g_Failures);
    return g_Failures == 0 ? 0 : 1;
}

// The second set of controls on a real screen: the save and load dialog on
// the generated save folder beside a drop-down, a production slider and a
// radio list, over the generated world's map tiles. The platform injector
// drives them through the same event queue as the window system: open the
// list and pick an entry, type a name, drag and lock the slider, expand the
// radio list. After each step the frame is written as a screenshot and read
// back to check what it shows. Headless it also compares cropped regions
// with golden images of the pixel format.
//   halbrent_controldemo [--headless] [--format 565|555] [--goldens DIR]
//                        [--write-goldens DIR]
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
#include "gfx/ButtonGroup.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/LabelledControl.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/ScrollList.h"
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

// The controls as one display object: drawn in order, offered input from
// the last drawn back.
class CControlsScene : public CDrawable {
public:
    CControlsScene()
        : anchor(320, 420, 16),
          dropDown(200, 120, 0),
          radio(&FontProforma12, "Fog of war", 0, 3, {"YES", "NO", "OK"}, 1) {
        anchor.GetImage()->Fill(CGfxAccess::PackColor(60, 50, 44));
        anchor.SetTargetSurface(BackImage);
        anchor.SetPosition(40, 60);
        dialog = std::make_unique<CSaveLoadDialog>("Load a game", &anchor, "", "scenarios\\save games", "zug");
        dropDown.AddHeading("Land units");
        dropDown.AddItem("Infantry", 1, true);
        dropDown.AddItem("Cavalry", 2, true);
        dropDown.AddItem("Artillery", 3, true);
        dropDown.SetPosition(760, 100);
        slider = std::make_unique<CRangeSlider>(0.0f, 1000.0f, 500.0f, 1.0f,
                                                "gfx\\interface\\button area\\btn_minus_Small.bmp",
                                                "gfx\\interface\\button area\\btn_plus_small.bmp",
                                                "gfx\\interface\\button area\\btn_slider.bmp",
                                                "gfx\\interface\\sprite_slider.bmp");
        slider->SetTargetSurface(BackImage);
        slider->SetPosition(560, 520);
        radio.SetPosition(440, 420);
    }
    int HandleEvent(CZUEvent* m) override {
        int answer = radio.HandleEvent(m);
        if (answer) return answer;
        if ((answer = slider->HandleEvent(m))) return answer;
        if ((answer = dropDown.HandleEvent(m))) return answer;
        return dialog->HandleEvent(m);
    }
    int Draw(int pass) override {
        anchor.Draw(pass);
        dialog->Draw(pass);
        slider->Draw(pass);
        radio.Draw(pass);
        dropDown.Draw(pass);
        return 0;
    }

    CSprite anchor;
    std::unique_ptr<CSaveLoadDialog> dialog;
    CDropDown dropDown;
    std::unique_ptr<CRangeSlider> slider;
    CRadioList radio;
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

void Click(int x, int y) {
    platform::inject::mouseMove(x, y);
    Frame();
    platform::inject::mouseDown(platform::MouseButton::Left, x, y);
    Frame();
    platform::inject::mouseUp(platform::MouseButton::Left, x, y);
    Frame();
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
    CGameClock::Start(15);
    // The demo links the widgets alone: the dialog's buttons get plain
    // captions where the program installs the front end's four-frame labels.
    WidgetHooks().drawLabel4 = [](const char* key, CButton* b, CFont* f) {
        b->DrawCaptionFrames(CTextDb::GetText(key), f, CGfxAccess::PackColor(255, 255, 255));
    };
    CMapBackdrop backdrop;
    g_pLayerList->InsertSorted(&backdrop, 100, 0);
    auto* scene = new CControlsScene;
    g_pLayerList->InsertSorted(scene, 2500, 0);

    Frame();
    Shot s = TakeShot();
    const int ax = scene->anchor.x, ay = scene->anchor.y;
    ExpectColour(s, ax + 40, ay + 58, 255, 255, 255, "the dialog panel's top line");
    if (scene->dialog->GetList()->GetCount() < 3) Fail("the save folder's entries");
    // The sub-folder in green, the saves in their own colour.
    if (Count(s, ax + 42, ay + 64, ax + 302, ay + 330, 255, 255, 255) +
            Count(s, ax + 42, ay + 64, ax + 302, ay + 330, 96, 224, 96) == 0 &&
        Count(s, ax + 42, ay + 64, ax + 302, ay + 330, 60, 50, 44) > 60000)
        Fail("the dialog's list");
    if (Count(s, 760, 100, 960, 118, 255, 255, 255) < 10) Fail("the drop-down's selection in white");
    Golden("dropdown_closed", 760, 100, 200, 18);

    // Open the list and pick the third entry.
    CDropDown& dd = scene->dropDown;
    CButton* open = dd.GetOpenButton();
    Click(open->x + 4, open->y + 4);
    if (dd.IsClosed()) Fail("the drop-down did not open");
    s = TakeShot();
    if (Count(s, 760, 120, 960, 220, 168, 148, 137) < 1000) Fail("the open list's box");
    CScrollList* list = dd.GetList();
    const int fh = FontProforma12.GetLineHeight();
    Click(list->x + 10, list->y + 3 * fh + fh / 2);
    if (!dd.IsClosed() || dd.GetSelectedValue() != 3) Fail("picking an entry");

    // Type a name into the dialog's field.
    CEditField* name = scene->dialog->GetNameField();
    Click(name->x + 20, name->y + 4);
    platform::inject::text("spring.x");
    Frame();
    if (name->Text() != "springx") Fail("typing a name: " + name->Text());

    // Drag the slider's knob to the right, then lock it with a right click.
    CRangeSlider& slider = *scene->slider;
    CSliderKnob* knob = slider.knob.get();
    const int kx = knob->x + knob->GetFrameWidth() / 2, ky = knob->y + 4;
    platform::inject::mouseMove(kx, ky);
    Frame();
    platform::inject::mouseDown(platform::MouseButton::Left, kx, ky);
    Frame();
    platform::inject::mouseMove(kx + 30, ky);
    Frame();
    Frame();
    platform::inject::mouseUp(platform::MouseButton::Left, kx + 30, ky);
    Frame();
    if (slider.value <= 600.0f) Fail("the drag: " + std::to_string(slider.value));
    const float dragged = slider.value;
    const int lx = knob->x + 3, ly = knob->y + 3;
    platform::inject::mouseMove(lx, ly);
    Frame();
    platform::inject::mouseDown(platform::MouseButton::Right, lx, ly);
    platform::inject::mouseUp(platform::MouseButton::Right, lx, ly);
    Frame();
    Frame();
    if (!knob->IsLocked() || !slider.rightArrow->disabled) Fail("the lock");
    CButton* plus = slider.rightArrow.get();
    Click(plus->x + 3, plus->y + 3);
    if (slider.value != dragged) Fail("a locked slider moved");
    s = TakeShot();
    Golden("slider_locked", slider.leftArrow->x - 2, slider.y - 4, 180, 20);

    // Expand the radio list: its buttons appear at their fixed places.
    Click(scene->radio.x + 4, scene->radio.y + 4);
    if (!scene->radio.active) Fail("the radio list did not open");
    s = TakeShot();
    for (int i = 0; i < 3; ++i) ExpectColour(s, 634 + 1, 176 + 24 * i + 8, 208, 232, 248, "a radio button's ring");
    Click(634 + 8, 200 + 8);
    if (scene->radio.GetSelected() != 1) Fail("choosing a radio button");
    Frame();
    Golden("radio_list", 630, 172, 80, 72);

    g_pLayerList->RemoveAllFor(scene);
    delete scene;
    g_pLayerList->RemoveAllFor(&backdrop);
    StopGameClock();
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
    options.title = "Halbrent controls";
    options.audio = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--format" && i + 1 < argc) g_Format = argv[++i];
        else if (a == "--goldens" && i + 1 < argc) g_Goldens = argv[++i];
        else if (a == "--write-goldens" && i + 1 < argc) g_WriteGoldens = argv[++i];
    }
    const platform::Backend backend = platform::init(options);
    if (g_Format == "555" && backend == platform::Backend::Headless)
        platform::headless::setPixelFormat(platform::PixelFormat::Rgb555);
    Run();
    CGfxAccess::Shutdown();
    platform::shutdown();
    std::printf("control demo: %s, %s, %d failures\n",
                backend == platform::Backend::Sdl ? "window" : "headless", g_Format.c_str(), g_Failures);
    return g_Failures == 0 ? 0 : 1;
}

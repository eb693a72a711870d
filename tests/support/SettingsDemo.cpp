// The settings dialog on a real screen in the generated game folder: its
// captions and lists show, the platform injector picks 1024X768 (a virtual X
// server offers its one screen size: run it at 1024 x 768), music off
// and the second server and presses OK; the bytes of settings.cfg and the
// screenshots of the dialog are checked.
//   halbrent_settingsdemo [--headless]
// Runs in a copy of the small sample world; exit code 0 when every check
// holds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "gfx/Button.h"
#include "gfx/GfxAccess.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "settings/SettingsDialog.h"

namespace {

int g_Failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_Failures;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    // Pixels of one colour (to 5 bits a channel) in a rectangle.
    int Count(int l, int t, int r, int b, int cr, int cg, int cb) const {
        const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                const size_t at = offset + static_cast<size_t>(height - 1 - y) * row + static_cast<size_t>(x) * 3;
                n += (bytes[at] >> 3) == (cb >> 3) && (bytes[at + 1] >> 3) == (cg >> 3) &&
                     (bytes[at + 2] >> 3) == (cr >> 3);
            }
        return n;
    }
};

// The last frame shown, written as a BMP and read back.
Shot TakeShot(const char* name) {
    Shot s;
    if (!platform::writeBmp24(name, platform::display().frontBuffer(), platform::display().pixelFormat())) {
        Fail(std::string("no screenshot ") + name);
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
    if (s.width != settings::CSettingsDialog::kWidth || s.height != settings::CSettingsDialog::kHeight)
        Fail("the screenshot is not the dialog's size");
    return s;
}

void Frames(settings::CSettingsDialog& d, int n) {
    for (int i = 0; i < n; ++i) {
        d.Frame();
        platform::sleepMs(5);
    }
}

void Click(settings::CSettingsDialog& d, int x, int y) {
    platform::inject::mouseMove(x, y);
    platform::inject::mouseDown(platform::MouseButton::Left, x, y);
    platform::inject::mouseUp(platform::MouseButton::Left, x, y);
    Frames(d, 2);
}

void Choose(settings::CSettingsDialog& d, int list, int entry) {
    settings::CSettingsList& l = d.List(list);
    Click(d, l.CentreX(), l.BoxCentreY());
    if (!l.IsOpen()) Fail("list " + std::to_string(list) + " did not open");
    Click(d, l.CentreX(), l.RowCentreY(entry));
    if (l.Selected() != entry) Fail("list " + std::to_string(list) + " did not take the entry");
}

constexpr int kWhite[3] = {255, 255, 255}, kBlack[3] = {0, 0, 0};

void ExpectText(const Shot& s, int l, int t, int r, int b, const int* rgb, int atLeast,
                const std::string& what) {
    if (s.bytes.empty()) return;
    const int n = s.Count(l, t, r, b, rgb[0], rgb[1], rgb[2]);
    if (n < atLeast) Fail(what + ": " + std::to_string(n) + " pixels");
}

void Run() {
    // The dialog starts without a settings.cfg of its own.
    std::remove("settings.cfg");
    std::printf("desktop modes:");
    for (const platform::DisplayMode& m : platform::display().desktopModes())
        std::printf(" %dx%dx%d", m.width, m.height, m.bitsPerPixel);
    std::printf("\n");
    const settings::SPaths paths = settings::DefaultPaths({});
    settings::CSettingsDialog dialog(paths);
    dialog.Create();
    Frames(dialog, 3);
    Shot s = TakeShot("settings_start.bmp");
    // The title in white on its band, the three labels in black, the
    // selected resolution in white in its field, white captions on the
    // buttons.
    ExpectText(s, 0, 0, 200, 26, kWhite, 40, "the title");
    for (int i = 0; i < 3; ++i)
        ExpectText(s, 16, 36 + 56 * i, 200, 52 + 56 * i, kBlack, 20, "label " + std::to_string(i));
    // Both of the game's sizes offered: the larger one selected; one
    // offered (a virtual X server has one mode): index 1 is out of range.
    settings::CSettingsList& res = dialog.List(0);
    if (res.Count() >= 2) {
        ExpectText(s, 17, 55, 196, 75, kWhite, 30, "the resolution 1280X1024");
        if (res.Text() != "1280X1024") Fail("1280X1024 not selected at start");
    } else if (res.Selected() != -1) {
        Fail("a resolution selected at start with a single one offered");
    }
    int small = -1;
    for (int i = 0; i < res.Count(); ++i)
        if (res.Entry(i) == "1024X768") small = i;
    if (small < 0) {
        Fail("1024X768 is not offered");
        return;
    }
    ExpectText(s, 17, 111, 196, 131, kWhite, 20, "the music entry");
    if (s.bytes.size() && s.Count(17, 167, 196, 187, 255, 255, 255) != 0) Fail("a server shown before one is chosen");
    CTextButton* ok = dialog.OkButton();
    ExpectText(s, ok->x, ok->y, ok->x + ok->GetFrameWidth(), ok->y + ok->GetHeight(), kWhite, 10,
               "the OK caption");

    // The server list open shows both hosts.
    settings::CSettingsList& servers = dialog.List(2);
    Click(dialog, servers.CentreX(), servers.BoxCentreY());
    s = TakeShot("settings_servers.bmp");
    ExpectText(s, 17, 188, 215, 224, kBlack, 60, "the open server list");
    Click(dialog, 300, 200); // closes it again

    Choose(dialog, 0, small);
    Choose(dialog, 1, 1);
    Choose(dialog, 2, 1);
    s = TakeShot("settings_chosen.bmp");
    ExpectText(s, 17, 167, 196, 187, kWhite, 40, "the chosen server");
    Click(dialog, ok->x + ok->GetFrameWidth() / 2, ok->y + ok->GetHeight() / 2);
    if (dialog.Result() != settings::CSettingsDialog::EResult::Ok) {
        Fail("OK did not end the dialog");
        return;
    }
    if (!dialog.WriteSettings()) Fail("settings.cfg not written");
    std::ifstream in("settings.cfg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string want = "0\r\n1\r\n1\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n"
                             "\"MUSIC_OFF\"\r\n\"lobby.halbrent.test\"\r\n";
    if (bytes != want) Fail("settings.cfg holds:\n" + bytes);
}

} // namespace

int main(int argc, char** argv) {
    const bool headless = platform::headlessRequested(argc, argv);
    const platform::Backend backend = settings::OpenSettingsScreen("Halbrent Settings", headless);
    Run();
    settings::CloseSettingsScreen();
    std::printf("settings demo: %s, %d failures\n",
                backend == platform::Backend::Sdl ? "window" : "headless", g_Failures);
    return g_Failures == 0 ? 0 : 1;
}

// The settings dialog on the headless screen over the small generated
// world's fonts and skins, driven through the platform injector.
#include "settings/SettingsDialog.h"

#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using halbrent::test::TempDir;
using settings::CSettingsDialog;
using Result = CSettingsDialog::EResult;
namespace inject = platform::inject;

constexpr const char* kCaptions =
    "Halbrent Settings\r\nScreen Resolution\r\nMusic\r\nLobby Server\r\nMusic on\r\nOK\r\n"
    "Cancel\r\nMusic off\r\n";
// The place in this list is the server index used below: 0 is localhost and 1 is
// lobby.halbrent.test, the same number that goes into the third line of settings.cfg.
constexpr const char* kServers = "localhost\r\nlobby.halbrent.test\r\n";

// A headless screen of the dialog's size in a pixel format, the generated
// fonts and button skins, and the dialog's files in a folder of the test.
class DialogBench {
public:
    // The order matters. The platform is shut down first so that nothing of an earlier test's
    // platform is reused, the pixel format is chosen before SetMode, and the game folder is set
    // before the fonts and skins are loaded from it.
    explicit DialogBench(platform::PixelFormat format = platform::PixelFormat::Rgb565) {
        platform::shutdown();
        platform::Options o;
        o.headless = true;
        o.audio = false;
        platform::init(o);
        platform::headless::setPixelFormat(format);
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CGfxAccess::Init(false);
        // A constructor cannot use ASSERT macros, so the result is kept for Ready() and the test
        // does the asserting.
        ok_ = CGfxAccess::SetMode(CSettingsDialog::kWidth, CSettingsDialog::kHeight, 16, false);
        LoadGameFonts();
        LoadButtonSkins();
        // Only the names are set here; no file exists yet. A test that writes none of them
        // therefore runs the dialog with that file missing.
        paths.settingsFile = dir / "settings.cfg";
        paths.captionFile = dir / "language.txt";
        paths.serverFile = dir / "net.cfg";
    }
    // Skins, fonts and palettes go before the platform does, and the process-wide game folder is
    // cleared last. The body runs before the members are destroyed, so the temporary folder still
    // exists throughout.
    ~DialogBench() {
        FreeButtonSkins();
        FreeGameFontIcons();
        CGfxAccess::Shutdown();
        FreeAllPalettes();
        platform::clearEvents();
        platform::shutdown();
        platform::setGameFolder({});
    }
    // The destructor tears down global state, so a copy would tear it down a second time.
    DialogBench(const DialogBench&) = delete;
    DialogBench& operator=(const DialogBench&) = delete;

    bool Ready() const { return ok_; }
    // Leaves settings.cfg out, so the dialog starts from its default selections unless the test
    // writes that file too. Call it before Open.
    void WriteStandardFiles() const {
        dir.write("language.txt", kCaptions);
        dir.write("net.cfg", kServers);
    }
    // Runs one frame after Create, so the dialog has been through a full frame before any input is
    // injected. The caller owns the dialog and must declare it after the bench: locals are
    // destroyed in reverse order, so the dialog then goes while the screen still exists.
    std::unique_ptr<CSettingsDialog> Open() const {
        auto d = std::make_unique<CSettingsDialog>(paths);
        d->Create();
        d->Frame();
        return d;
    }

    TempDir dir;
    settings::SPaths paths;

private:
    bool ok_ = false;
};

// Each event gets a frame of its own, so the dialog meets the pointer's arrival, the press and the
// release as three separate states. Injecting them all before a single frame would not test the
// same path.
void Click(CSettingsDialog& d, int x, int y) {
    inject::mouseMove(x, y);
    d.Frame();
    inject::mouseDown(platform::MouseButton::Left, x, y);
    d.Frame();
    inject::mouseUp(platform::MouseButton::Left, x, y);
    d.Frame();
}

// Opens a list and clicks its entry.
void Choose(CSettingsDialog& d, int list, int entry) {
    // The first click on the box opens the list; only then do its rows take a click. A failing
    // ASSERT here leaves just this helper, not the test that called it.
    settings::CSettingsList& l = d.List(list);
    Click(d, l.CentreX(), l.BoxCentreY());
    ASSERT_TRUE(l.IsOpen());
    Click(d, l.CentreX(), l.RowCentreY(entry));
    ASSERT_FALSE(l.IsOpen());
}

void ClickButton(CSettingsDialog& d, CTextButton* b) {
    // Aims at the middle of the button, taking x and y as its top left corner, so the tests hold
    // no button coordinates.
    Click(d, b->x + b->GetFrameWidth() / 2, b->y + b->GetHeight() / 2);
}

TEST(SettingsPaths, BesideTheProgramElseInTheCurrentFolder) {
    TempDir program;
    program.write("language.txt", kCaptions);
    // Each file is looked up on its own: at this point only language.txt lies beside the program,
    // so the other two fall back to bare names, which are relative to the current folder.
    settings::SPaths p = settings::DefaultPaths(program.path());
    EXPECT_EQ(p.captionFile, program / "language.txt");
    EXPECT_EQ(p.serverFile, std::filesystem::path("net.cfg")) << "not beside the program";
    EXPECT_EQ(p.settingsFile, std::filesystem::path("settings.cfg")) << "always the current folder";
    program.write("net.cfg", kServers);
    EXPECT_EQ(settings::DefaultPaths(program.path()).serverFile, program / "net.cfg");
    // With no program folder there is nothing to look beside, so even the caption file becomes a
    // bare name.
    p = settings::DefaultPaths({});
    EXPECT_EQ(p.captionFile, std::filesystem::path("language.txt"));
    EXPECT_EQ(p.serverFile, std::filesystem::path("net.cfg"));
}

TEST(SettingsPaths, TheGeneratedWorldHasTheCaptionsAndTwoServers) {
    for (const auto& world : {halbrent::test::sampleWorld(), halbrent::test::sampleWorldSmall()}) {
        SCOPED_TRACE(world.string());
        const auto captions = settings::ReadFileBytes(world / "language.txt");
        ASSERT_TRUE(captions.has_value());
        const settings::CCaptions c(*captions);
        // Goes through the whole id range, because an absent line would not fail by itself: it
        // reads as an empty caption.
        for (int id = settings::kFirstCaption; id <= settings::kLastCaption; ++id)
            EXPECT_FALSE(c.Get(id).empty()) << id;
        EXPECT_EQ(c.Get(settings::kCaptionOk), "OK");
        const auto servers = settings::ReadFileBytes(world / "net.cfg");
        ASSERT_TRUE(servers.has_value());
        EXPECT_EQ(settings::ParseServerList(*servers),
                  (std::vector<std::string>{"localhost", "lobby.halbrent.test"}))
            << "the local lobby first";
    }
}

TEST(SettingsDialog, StartsWithTheListsAndSelectionsOfItsFiles) {
    DialogBench bench;
    ASSERT_TRUE(bench.Ready());
    bench.WriteStandardFiles();
    auto d = bench.Open();
    EXPECT_EQ(d->Captions().Get(101), "Halbrent Settings");
    const settings::CSettingsList& res = d->List(CSettingsDialog::kResolutionList);
    const settings::CSettingsList& music = d->List(CSettingsDialog::kMusicList);
    const settings::CSettingsList& servers = d->List(CSettingsDialog::kServerList);
    // No desktop modes are set in this test, so the two sizes come from the headless platform's
    // own defaults.
    ASSERT_EQ(res.Count(), 2);
    EXPECT_EQ(res.Entry(0), "1024X768");
    EXPECT_EQ(res.Entry(1), "1280X1024");
    ASSERT_EQ(music.Count(), 2);
    EXPECT_EQ(music.Entry(0), "Music on");
    EXPECT_EQ(music.Entry(1), "Music off");
    ASSERT_EQ(servers.Count(), 2);
    EXPECT_EQ(servers.Entry(1), "lobby.halbrent.test") << "the CR of a Windows line is dropped";
    // No settings.cfg: the larger screen, music on, no server.
    EXPECT_EQ(res.Text(), "1280X1024");
    EXPECT_EQ(music.Selected(), 0);
    EXPECT_EQ(servers.Selected(), -1);
    EXPECT_EQ(d->OkButton()->caption, "OK");
    EXPECT_EQ(d->CancelButton()->caption, "Cancel");
}

TEST(SettingsDialog, StartUpStepsThatFailAreSkipped) {
    // In each case want lists the resolution, music and server index, with -1 for no selection.
    // With two entries per list, the stored values 2, 5 and 2 all miss and give -1. Without
    // settings.cfg the resolution defaults to index 1, whatever stands there: with one mode it
    // becomes -1, and with the larger size listed first it means 1024X768.
    struct Case {
        const char* what;
        bool captions, servers;
        const char* settings; // null: none
        std::vector<platform::DisplayMode> modes;
        settings::SSelection want;
        int serverCount;
    } cases[] = {
        {"out-of-range values leave their lists without a selection", true, true,
         "2\r\n5\r\n2\r\n", {{1024, 768, 32}, {1280, 1024, 32}}, {-1, -1, -1}, 2},
        {"values in range are restored", true, true, "0\r\n1\r\n1\r\n",
         {{1024, 768, 32}, {1280, 1024, 32}}, {0, 1, 1}, 2},
        {"no net.cfg: an empty server list", true, false, "0\r\n1\r\n0\r\n",
         {{1024, 768, 32}, {1280, 1024, 32}}, {0, 1, -1}, 0},
        {"one mode: index 1 is out of range", true, true, nullptr, {{1024, 768, 16}},
         {-1, 0, -1}, 2},
        {"the larger size listed first", true, true, nullptr,
         {{1280, 1024, 32}, {1024, 768, 32}}, {1, 0, -1}, 2},
        {"no modes of the game's sizes", false, false, nullptr, {{800, 600, 32}},
         {-1, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bench for each case gives it an empty folder, so files of the case before cannot
        // stand in for ones this case leaves out.
        DialogBench bench;
        if (c.captions) bench.dir.write("language.txt", kCaptions);
        if (c.servers) bench.dir.write("net.cfg", kServers);
        if (c.settings) bench.dir.write("settings.cfg", c.settings);
        // Must stand between the bench, which restarts the platform, and Open, which fills the
        // resolution list from these modes.
        platform::headless::setDesktopModes(c.modes);
        auto d = bench.Open();
        EXPECT_EQ(d->List(0).Selected(), c.want.resolution);
        EXPECT_EQ(d->List(1).Selected(), c.want.music);
        EXPECT_EQ(d->List(2).Selected(), c.want.server);
        EXPECT_EQ(d->List(2).Count(), c.serverCount);
    }
}

TEST(SettingsDialog, WithoutCaptionsTheTextsAreEmptyAndTheButtonsWork) {
    DialogBench bench;
    auto d = bench.Open();
    for (int id = 101; id <= 108; ++id) EXPECT_EQ(d->Captions().Get(id), "");
    // The music entries take their texts from captions, but their number does not depend on them,
    // so index 0 remains a valid selection.
    ASSERT_EQ(d->List(1).Count(), 2) << "two empty music entries";
    EXPECT_EQ(d->List(1).Entry(0), "");
    EXPECT_EQ(d->List(1).Entry(1), "");
    // The button is found by position, so it can be clicked without a caption. The file then holds
    // the defaults 1, 0 and -1, and the missing server becomes a pair of quotes.
    ClickButton(*d, d->OkButton());
    EXPECT_EQ(d->Result(), Result::Ok);
    ASSERT_TRUE(d->WriteSettings());
    EXPECT_EQ(bench.dir.read("settings.cfg"),
              "1\r\n0\r\n-1\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n"
              "\"MUSIC_ON\"\r\n\"\"\r\n");
}

TEST(SettingsDialog, ChoicesByMouseThenOkWriteTheirBytes) {
    // The first case moves every list away from its starting selection of 1, 0 and -1. The second
    // picks the resolution and music entries that are already selected, which must keep them.
    struct Case {
        int resolution, music, server;
        const char* bytes;
    } cases[] = {
        {0, 1, 1,
         "0\r\n1\r\n1\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_OFF\"\r\n"
         "\"lobby.halbrent.test\"\r\n"},
        {1, 0, 0,
         "1\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_ON\"\r\n"
         "\"localhost\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        DialogBench bench;
        bench.WriteStandardFiles();
        auto d = bench.Open();
        Choose(*d, 0, c.resolution);
        Choose(*d, 1, c.music);
        Choose(*d, 2, c.server);
        // Choosing entries alone does not end the dialog; it stays open until a button, a key or a
        // close request decides.
        EXPECT_EQ(d->Result(), Result::Open);
        ClickButton(*d, d->OkButton());
        ASSERT_EQ(d->Result(), Result::Ok);
        ASSERT_TRUE(d->WriteSettings());
        EXPECT_EQ(bench.dir.read("settings.cfg"), c.bytes);
    }
}

TEST(SettingsDialog, EnterIsOkAndEscAndCancelWriteNothing) {
    // Selects index 0 in all three lists, so the music choice made below differs from what is
    // stored.
    const std::string existing = "0\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n"
                                 "\"MUSIC_ON\"\r\n\"localhost\"\r\n";
    for (const char* how : {"esc", "cancel", "close"}) {
        SCOPED_TRACE(how);
        DialogBench bench;
        bench.WriteStandardFiles();
        bench.dir.write("settings.cfg", existing);
        auto d = bench.Open();
        // Turns the music off first. Without a changed choice, an untouched file would not show
        // that the choice was dropped.
        Choose(*d, 1, 1);
        if (std::strcmp(how, "esc") == 0) inject::keyPress(platform::key::Escape);
        else if (std::strcmp(how, "close") == 0) inject::quit();
        else ClickButton(*d, d->CancelButton());
        // The key press and the close request are only injected above and take effect in this
        // frame. For "cancel" the click has already run its frames, so the result also has to
        // outlast one more.
        d->Frame();
        EXPECT_EQ(d->Result(), std::strcmp(how, "close") == 0 ? Result::Closed : Result::Cancel);
        EXPECT_EQ(bench.dir.read("settings.cfg"), existing) << "byte for byte as it was";
    }
    DialogBench bench;
    bench.WriteStandardFiles();
    bench.dir.write("settings.cfg", existing);
    auto d = bench.Open();
    Choose(*d, 1, 1);
    inject::keyPress(platform::key::Return);
    d->Frame();
    EXPECT_EQ(d->Result(), Result::Ok);
    // Resolution and server come from the stored 0 and 0, and the music index 1 from the click, so
    // restored and new choices are combined.
    EXPECT_EQ(d->Choice().selection, (settings::SSelection{0, 1, 0}));
}

TEST(SettingsDialog, AnOpenListTakesThePressAndOnlyARealClickPressesAButton) {
    DialogBench bench;
    bench.WriteStandardFiles();
    auto d = bench.Open();
    settings::CSettingsList& res = d->List(0);
    // Open, then press outside it: closed, nothing chosen, OK not pressed.
    Click(*d, res.CentreX(), res.BoxCentreY());
    ASSERT_TRUE(res.IsOpen());
    ClickButton(*d, d->OkButton());
    EXPECT_FALSE(res.IsOpen());
    // Index 1 is the default selection without a settings.cfg, so the press outside the list has
    // changed nothing.
    EXPECT_EQ(res.Selected(), 1);
    EXPECT_EQ(d->Result(), Result::Open) << "the press only closed the list";
    // A press away from OK released over it is no click.
    CTextButton* ok = d->OkButton();
    // The point 300, 200 stands for "away from OK" in this test, while 10 pixels in from the
    // button's corner counts as on it. If the layout changes, both must stay true.
    inject::mouseDown(platform::MouseButton::Left, 300, 200);
    d->Frame();
    inject::mouseUp(platform::MouseButton::Left, ok->x + 10, ok->y + 10);
    d->Frame();
    EXPECT_EQ(d->Result(), Result::Open);
    // Hovering lights OK; moving away shows its plain frame again.
    inject::mouseMove(ok->x + 10, ok->y + 10);
    d->Frame();
    // The frame number is the visible state: 1 while the pointer is over the button, 0 when plain.
    EXPECT_EQ(ok->frame, 1);
    inject::mouseMove(300, 200);
    d->Frame();
    EXPECT_EQ(ok->frame, 0);
    // Pressed on OK and released elsewhere: no click, and OK stands up again.
    inject::mouseDown(platform::MouseButton::Left, ok->x + 10, ok->y + 10);
    d->Frame();
    EXPECT_TRUE(ok->IsDown());
    inject::mouseUp(platform::MouseButton::Left, 300, 200);
    d->Frame();
    EXPECT_EQ(d->Result(), Result::Open);
    EXPECT_FALSE(ok->IsDown());
}

// A cropped golden of the back buffer: its 16-bit pixels as hexadecimal
// rows. HALBRENT_WRITE_GOLDENS=folder writes new ones there instead.
void ExpectGolden(const std::string& name, int left, int top, int width, int height) {
    std::ostringstream text;
    // Unlock has to follow on every path, which is why it comes before the early return and the
    // asserts below.
    uint8_t* p = BackImage->Lock();
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            uint16_t v;
            // The pitch is the length of a row in bytes and may exceed the visible width, so it
            // steps the rows while 2 * x steps the pixels. Copying with memcpy avoids reading
            // 16-bit values through a byte pointer.
            std::memcpy(&v, p + static_cast<size_t>(y) * BackImage->pitch + 2 * x, 2);
            // Four hexadecimal digits and the closing NUL need five bytes.
            char hex[6];
            std::snprintf(hex, sizeof hex, "%04x", v);
            text << hex << (x + 1 < left + width ? " " : "\n");
        }
    BackImage->Unlock();
    // With the variable set nothing is compared: the file is written and the check passes. The
    // named folder must already exist, as the stream does not create it.
    if (const char* out = std::getenv("HALBRENT_WRITE_GOLDENS")) {
        std::ofstream(std::string(out) + "/" + name, std::ios::binary) << text.str();
        return;
    }
    // Binary mode here and in writing keeps the line ends as they are, so the comparison is byte
    // for byte.
    std::ifstream in(std::string(HALBRENT_SETTINGS_GOLDENS) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name << " is missing";
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a failure to one line; the resolution crop alone has 208
    // * 48 = 9984 pixels to print.
    EXPECT_TRUE(expected == text.str()) << name << " differs";
}

TEST(SettingsDialog, GoldenImagesInBothFormats) {
    // The same picture gives different 16-bit values in the two formats, so each has its own set
    // of files, told apart by the suffix.
    for (auto format : {platform::PixelFormat::Rgb565, platform::PixelFormat::Rgb555}) {
        const std::string suffix = format == platform::PixelFormat::Rgb565 ? "565" : "555";
        SCOPED_TRACE(suffix);
        DialogBench bench(format);
        ASSERT_TRUE(bench.Ready());
        bench.WriteStandardFiles();
        auto d = bench.Open();
        // The first label with its list, and the OK button.
        ExpectGolden("resolution_" + suffix + ".txt", 12, 30, 208, 48);
        CTextButton* ok = d->OkButton();
        // This crop follows the button's own place and size; the other two use fixed coordinates
        // and have to be adapted, with their goldens, when the layout moves.
        ExpectGolden("ok_" + suffix + ".txt", ok->x, ok->y, ok->GetFrameWidth(), ok->GetHeight());
        // The server list open with its two hosts.
        settings::CSettingsList& servers = d->List(2);
        Click(*d, servers.CentreX(), servers.BoxCentreY());
        // Rests the pointer on the second host before the picture is taken, so the golden shows
        // the open list with the pointer over that row.
        inject::mouseMove(servers.CentreX(), servers.RowCentreY(1));
        d->Frame();
        ExpectGolden("servers_open_" + suffix + ".txt", 16, 166, 200, 56);
    }
}

} // namespace

/*
 * Brings the program up in a fixed order, runs its main loop and takes everything down again.
 * GameMain calls StartProgram, which goes through RunStartup, then repeats loop passes until a
 * quit has been handled. Window events reach MainWindowProc either from the platform's handler or
 * through PumpMessages, which long loads and the intro videos call to keep the window answering.
 * The steps share global objects and the seam table, and many need what an earlier step made, so
 * their order matters. ShutdownApplication may be reached from several places and does its work
 * once per start.
 */
#include "app/Startup.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "app/MainLoop.h"
#include "app/ProgramHooks.h"
#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/EventFactory.h"
#include "core/File.h"
#include "core/GameClock.h"
#include "core/Keywords.h"
#include "core/LayerList.h"
#include "core/Log.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/SessionReceiver.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "frontend/LobbyScreen.h"
#include "gfx/DirectSound.h"
#include "gfx/Font.h"
#include "gfx/PatternPlayer.h"
#include "gfx/VideoStream.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "military/LeaderTraits.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/Video.h"
#include "screen/MapLoad.h"
#include "screen/MapView.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/EconomyMisc.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/ProvinceProject.h"
#include "world/RuleData.h"
#include "world/Terrain.h"

int g_AppActive = 1;
bool g_QuitFlag = false;


namespace {

constexpr int kLineCapacity = 256; // lines of at most 255 characters
constexpr int kTimerPeriodMs = 15;
constexpr int kOverlayHeight = 300;

// The intro videos in the order they play. Fixed names: nothing read from a
// file decides what is opened.
constexpr const char* kIntroVideos[] = {"avi\\blank.bik", "avi\\publisher.bik",
                                        "avi\\quorvel.bik", "avi\\game.bik"};

// Set by the signal handler and polled by GameMain and the intro loop, so a signal ends the
// program through the ordinary quit path.
std::atomic<bool> g_Interrupted{false};
// True from BeginApplication until ShutdownApplication, which does nothing while it is false.
bool g_StartedUp = false;
std::unique_ptr<CLoadingOverlayBase> g_Overlay;

// The intro video, played straight onto the screen while it lasts.
struct IntroVideo {
    platform::VideoStream stream;
    bool playing = false;
} g_Intro;

// Nothing but the flag is touched: a signal can arrive in the middle of any other work, where
// freeing or logging could deadlock or corrupt state.
void OnSignal(int) { g_Interrupted = true; }

// The buffer starts zeroed, so a read that stores nothing gives an empty string.
std::string ReadSettingsLine(CFile& file) {
    char line[kLineCapacity] = {};
    file.ReadLine(line, sizeof line);
    return line;
}

// Does nothing without an overlay, that is before step 22 of RunStartup and after its end.
void Progress(int percent, const char* key) {
    if (!g_Overlay) return;
    g_Overlay->SetProgress(percent);
    g_Overlay->SetText(CTextDb::GetText(key));
    g_Overlay->Draw();
}

bool VideoPlaying() {
    return g_Intro.playing || (Seams().videoPlaying && Seams().videoPlaying());
}

// Clearing the flag is what ends the loops in PlayIntroVideos, which test it again after every
// event. A video played through the seams is asked about and stopped separately.
void StopVideo() {
    if (g_Intro.playing) {
        g_Intro.playing = false;
        g_Intro.stream.close();
    }
    if (Seams().videoPlaying && Seams().videoPlaying()) RunSeam(Seams().stopVideo);
}

// Plays the intro videos that can be opened, one after the other, until each
// ends or a click or Esc stops it. Files that are missing or that the decoder
// does not read are skipped at once.
void PlayIntroVideos() {
    platform::Display& display = platform::display();
    for (const char* path : kIntroVideos) {
        if (!g_Intro.stream.open(path)) continue;
        // The intro runs before RunStartup sets the game's display mode, so the first video that
        // opens sets one for itself. If that fails, the remaining videos are not tried either.
        if (!display.hasMode() && !display.setMode(1024, 768, 16)) {
            g_Intro.stream.close();
            return;
        }
        g_Intro.playing = true;
        platform::Surface frame;
        while (g_Intro.playing && !g_Interrupted) {
            if (!g_Intro.stream.nextFrame(frame, display.pixelFormat())) break;
            platform::Surface& back = display.backBuffer();
            back.fill16(0);
            // Centres the frame: 640 by 480 on a 1024 by 768 buffer starts at 192, 144. A frame
            // larger than the buffer gives negative offsets, and the bounds tests below then crop
            // it evenly on both sides.
            const int x0 = (back.width() - frame.width()) / 2, y0 = (back.height() - frame.height()) / 2;
            for (int y = 0; y < frame.height(); ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= back.height()) continue;
                for (int x = 0; x < frame.width(); ++x) {
                    const int tx = x0 + x;
                    if (tx >= 0 && tx < back.width()) back.setPixel16(tx, ty, frame.pixel16(x, y));
                }
            }
            display.present();
            platform::sleepMs(g_Intro.stream.frameIntervalMs());
            // Handles all waiting events between two frames. A click or Esc reaches StopVideo
            // through MainWindowProc, which clears the flag and ends both loops.
            while (g_Intro.playing && PumpMessages()) {
            }
        }
        g_Intro.playing = false;
        g_Intro.stream.close();
    }
}

void LoadFonts() {
    // The progress lines around each of the five fonts, in load order.
    const char* const before[kGameFontCount] = {nullptr, "Font: 004\n", "Font: 006\n",
                                                "Font: 008\n", nullptr};
    const char* const after[kGameFontCount] = {"Font: 003\n", "Font: 005\n", "Font: 007\n",
                                               "Font: 009\n", "Fonts Initialized!\r\n"};
    // The font registry is the fonts' own: each registers itself as it loads.
    LogSaveDebug("Font: 001\n");
    LogSaveDebug("Font: 002\n");
    // A null entry writes no line: the first font loads after 001 and 002 and is followed by 003,
    // the second is framed by 004 and 005, and the last one closes with the final message alone.
    for (int i = 0; i < kGameFontCount; ++i) {
        if (before[i]) LogSaveDebug("%s", before[i]);
        LoadGameFont(i);
        LogSaveDebug("%s", after[i]);
    }
}

void ShowLoadScreen() {
    const int w = CGfxAccess::GetScreenWidth();
    // Any width other than 1280 gets the 1024 picture. The image can be deleted below because its
    // pixels have already been copied to the back buffer and presented.
    CImage* image = new CImage(w == 1280 ? "gfx\\load_1280.bmp" : "gfx\\load_1024.bmp", 1, false);
    for (int i = 0; i < 3; ++i) {
        image->BlitAt(0, 0, BackImage);
        CGfxAccess::Present();
    }
    LogSaveDebug("Loadimage!\r\n");
    CGfxAccess::Present();
    CGfxAccess::Present();
    delete image;
    LogSaveDebug("Loadimage used!\r\n");
}

void LoadSound() {
    LogSaveDebug("Starting to Initialize sound!\r\n");
    RunSeam(Seams().createSoundSettings);
    g_pSoundDevice = CreateSoundDeviceObject();
    // Falls back to a plain CDirectSound, so the loads and the volume call below have a device to
    // work on.
    if (!g_pSoundDevice) g_pSoundDevice = new CDirectSound;
    for (int number = 0; number < kSoundEffectCount; ++number) {
        const std::string path = std::string("sfx\\wave\\") + kSoundEffectFiles[number];
        // Effects numbered below kOverlappingEffects are loaded with the last argument true, so
        // the order of kSoundEffectFiles matters.
        g_pSoundDevice->Load(number, path, number < kOverlappingEffects);
    }
    g_pSoundDevice->SetMasterVolume(ConfigEffectsVolume());
    RunSeam(Seams().createMusicPlayer);
    SortCultureOrder();
    LogSaveDebug("Sound fully initialized!\r\n");
}

// Run after each closed file once RunStartup has set the hook, which handles one waiting event per
// file and keeps the window answering during long loads.
void OnFileClosed() { PumpMessages(); }

// Answers false when there is no clock or its timer has no id. Otherwise the game's hold is
// cleared before the clock resumes.
bool StartGameTimer() {
    CGameClock* clock = GetGameClock();
    if (!clock || clock->GetTimerId() == 0) return false;
    if (g_pGame) g_pGame->holdClock = 0;
    clock->Resume();
    return true;
}

void SeedFromSystemTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The remainder keeps only the milliseconds within the current second, 0 to 999, which fits
    // the 16-bit argument.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    SeedGameRandomFromTime(static_cast<uint16_t>(local.tm_year + 1900),
                           static_cast<uint16_t>(local.tm_min), static_cast<uint16_t>(ms));
}

} // namespace

SStartupSettings& StartupSettings() {
    static SStartupSettings settings;
    return settings;
}

void ResetStartupSettings() {
    StartupSettings() = SStartupSettings{};
    StartupSettings().lobbyHost = kDefaultLobbyHost;
}

void ReadSettingsFile(const char* path) {
    CFile file;
    // Open answers true on failure, so a missing file leaves the settings as they were.
    if (file.Open(path)) return;
    SStartupSettings& s = StartupSettings();
    // Each CR LF line takes two reads: the line, then an empty one.
    std::string reads[14];
    for (int i = 1; i <= 13; ++i) reads[i] = ReadSettingsLine(file);
    const std::string& width = reads[7];
    // The number starts at the sixteenth character, and the length test keeps that offset inside
    // the string. Only 1280 selects the wide mode; any other value, even one that is not a number,
    // gives 1024 by 768.
    if (width.size() > 15) {
        const bool wide = std::atoi(width.c_str() + 15) == 1280;
        s.screenWidth = wide ? 1280 : 1024;
        s.screenHeight = wide ? 1024 : 768;
    }
    if (reads[11].size() > 9 && reads[11][9] == 'F') s.musicOff = true;
    const std::string& host = reads[13];
    // Drops the first and the last character, so a text of six leaves the middle four. Two
    // characters or fewer would leave nothing, and the host set earlier stays.
    if (host.size() > 2) s.lobbyHost = host.substr(1, host.size() - 2);
}

void ReadMusicIni(const char* path) {
    CFile file;
    if (file.Open(path)) return;
    std::string line;
    // With CR LF line ends the third read is the second line of the file, as in ReadSettingsFile.
    // Its first six characters are skipped, and a shorter line leaves the folder unchanged.
    for (int i = 0; i < 3; ++i) line = ReadSettingsLine(file);
    if (line.size() > 6) StartupSettings().musicFolder = line.substr(6);
}

// The handlers look at g_pGame and g_pFrontEnd each time they are called, so they stay valid as
// games come and go, and answer 0 while there is none.
void InstallCoreHooks() {
    CMessageHooks& hooks = MessageHooks();
    hooks.isGameActive = [] { return IsGameActive(); };
    hooks.isGameStarted = [] { return g_pGame && g_pGame->gameStarted; };
    hooks.game = [](CZUEvent* m) { return g_pGame ? g_pGame->HandleEvent(m) : 0; };
    hooks.frontEnd = [](CZUEvent* m) { return g_pFrontEnd ? g_pFrontEnd->HandleEvent(m) : 0; };
    hooks.startGameTimer = &StartGameTimer;
}

bool RunStartup(const SStartupOptions& options, int& exitCode) {
    exitCode = 0;
    // Must come before anything that can fail: without it the ShutdownApplication calls on the
    // failure paths below would return at once and free nothing.
    BeginApplication();
    // 1-3: defaults, settings.cfg, music.ini.
    ResetStartupSettings();
    ReadSettingsFile("settings.cfg");
    // Applied after the settings have been reset, which would otherwise overwrite it. A negative
    // port means none was given. The lobby settings are copied only once host and port are final.
    if (options.lobbyPort >= 0) StartupSettings().lobbyPort = options.lobbyPort;
    LobbyServerSettings().host = StartupSettings().lobbyHost;
    LobbyServerSettings().port = StartupSettings().lobbyPort;
    ReadMusicIni("music.ini");
    // The subsystems' hooks and seams first: step 4 runs through one.
    InstallProgramHooks();
    // 4-7: data checksum, random seed, the netlog lock, an empty history.
    RunSeam(Seams().computeDataChecksum);
    if (options.seed)
        SeedGameRandom(*options.seed);
    else
        SeedFromSystemTime();
    // Draws from the game's generator just after seeding, so a fixed seed repeats the choice.
    // Removing or moving this draw shifts every later number of the sequence.
    StartupSettings().backgroundChoice = GameRandom() % 3;
    NetlogMutex();
    ClearHistoryLog();
    // 8-12: options, terrain and math tables, texts, keywords, names.
    if (!GetConfigFile()) SetConfigFile(new CConfigFile);
    GetConfigFile()->Load();
    LoadTerrainTables();
    InitMathTables();
    BuildFadeTables();
    CTextDb::Load(0);
    StartupSettings().datePattern = CTextDb::GetText("DATE");
    IndexKeywords();
    RunSeam(Seams().loadRandomLeaders);
    RunSeam(Seams().loadUnitNames);

    // 13-16: the window, the screen access, video and input.
    g_QuitFlag = false;
    g_AppActive = 1;
    platform::Options platformOptions;
    platformOptions.headless = options.headless;
    platformOptions.title = "Halbrent";
    platform::init(platformOptions);
    platform::setEventHandler(&MainWindowProc);
    // Set only after the platform is up, because the hook polls it for events. The files read
    // earlier in start-up therefore pump nothing.
    SetFileCloseHook(&OnFileClosed);
    CGfxAccess::Init(false);
    CreateVideoPlayer();
    CInputAccess::Reset();
    // Answers 0 until the clock exists, which is not before step 29. The clock is looked up on
    // each call, so no pointer to a deleted clock is kept.
    CInputAccess::SetTickSource([] {
        const CGameClock* clock = GetGameClock();
        return clock ? static_cast<int>(clock->GetTimerTicks()) : 0;
    });

    // 17: the intro videos (skipped when absent).
    PlayIntroVideos();

    // 18-19: the display mode.
    LogSaveDebug("About to Initialize video!\r\n");
    if (!CGfxAccess::SetMode(1024, 768, 16, true)) {
        LogSaveDebug("Failed to initialize video.\r\n");
        CriticalError("%s", "Fatal error: Could not initialize Video!\n");
        ShutdownApplication();
        return false;
    }
    LogSaveDebug("Video Initialized!\r\n");
    if (BackImage) BackImage->Fill(0);
    LogSaveDebug("Backbuffer cleared\r\n");
    LogSaveDebug("Phase A\r\n");
    LogSaveDebug("Phase B\r\n");

    // 20-21: fonts and the load screen.
    LoadFonts();
    ShowLoadScreen();

    // 22-25: country table, session receiver, loading overlay, sound, network.
    LoadCountryCsv();
    CreateSessionReceiver();
    g_Overlay = CreateLoadingOverlay(kOverlayHeight);
    g_Overlay->Init();
    Progress(10, "INIT_SOUND");
    LoadSound();
    g_pNetAccess = CreateNetAccessObject();
    LogSaveDebug("Network initialized!\r\n");

    // 26-27: palettes, skins and the rule tables.
    Progress(40, "INIT_INTERFACE");
    GetPalette("arrows.act");
    GetPalette("statusbar.act");
    GetPalette("blob.bmp");
    LogSaveDebug("MainPalettes initialized!\r\n");
    RunSeam(Seams().loadButtonSkins);
    Progress(42, "INIT_INTERFACE");
    RunSeam(Seams().initBarColourTables);
    ResetPlayerAssignments();
    LoadEconomyMisc();
    LoadFactoryTables();
    LoadPopTypes();
    LoadPopNeeds();
    LoadProjectTables();
    LoadLeaderEffects();
    RunSeam(Seams().createRowSpanTable);

    // 28: map window, frames, display list, interface root, cursor, hints.
    RunSeam(Seams().createMapWindow);
    RunSeam(Seams().createWindowFrames);
    // Frees a list left from before; deleting null does nothing.
    delete g_pLayerList;
    g_pLayerList = new CLayerList;
    // The interface root loads the cursors.
    RunSeam(Seams().createInterfaceRoot);
    LogSaveDebug("Core GFX initialized!\r\n");
    RunSeam(Seams().createHintLayer);

    // 29: the game clock.
    if (!CGameClock::Start(kTimerPeriodMs))
        CriticalError("%s", "Fatal error: Could not initialize timer! ");

    // 30: the map. A map that did not load leaves nothing a game could run
    // on: start-up ends here after saying so.
    Progress(45, "INIT_GAMEMAP_SPRITES");
    LogSaveDebug("Initialising Map!\r\n");
    if (!LoadMap()) {
        LogSaveDebug("MainInit failed!\r\n");
        CriticalError("%s", "Fatal error: Could not load the map!\n");
        ShutdownApplication();
        exitCode = 1;
        return false;
    }
    LogSaveDebug("Map okay.\r\n");
    SetupMapView();

    // 31-32: world data and the front end.
    Progress(95, "INIT_GLOBALS");
    RunSeam(Seams().loadGlobals);
    BuildGoodsUsageTablesFromRuleData();
    Progress(98, "INIT_GLOBALS");
    CreateFrontEnd()->ShowScreen(CFrontEndBase::kMainMenu);
    // The overlay goes once the main menu stands, and any later Progress call has no effect.
    g_Overlay.reset();
    return true;
}

void BeginApplication() { g_StartedUp = true; }

// Takes the program down in a careful order: the clock stops first, the running game goes before
// the map, and the logs close last so that the steps before can still write to them. After a quit
// event both MainWindowProc and GameMain call this, and the second call returns at the guard.
void ShutdownApplication() {
    if (!g_StartedUp) return;
    g_StartedUp = false;
    const CSeams& seams = Seams();
    StopGameClock();
    if (CConfigFile* config = GetConfigFile()) {
        config->Save();
        // Unregistered before it is deleted, so GetConfigFile cannot hand out a freed object in
        // between. The save comes first because it needs the object.
        SetConfigFile(nullptr);
        delete config;
    }
    DeleteRunningGame();
    RunSeam(seams.destroyMusicPlayer);
    RunSeam(seams.freeHintLayer);
    RunSeam(seams.deleteSoundSettings);
    StopVideo();
    DeleteVideoPlayer();
    RunSeam(seams.deleteMessageLog);
    // Only the current screen goes here, ahead of the skins and images freed below; the front end
    // itself is deleted near the end.
    if (g_pFrontEnd) g_pFrontEnd->DestroyScreen();
    RunSeam(seams.freeButtonSkins);
    PatternPlayer().Clear();
    delete g_pSoundDevice;
    g_pSoundDevice = nullptr;
    RunSeam(seams.deleteConsole);
    UnloadMap();
    RunSeam(seams.deleteMapWindow);
    RunSeam(seams.deleteInterfaceRoot);
    RunSeam(seams.freeWindowFrames);
    RunSeam(seams.freeRowSpanTable);
    delete g_pLayerList;
    g_pLayerList = nullptr;
    RunSeam(seams.unloadGlobals);
    RunSeam(seams.freeRandomLeaders);
    RunSeam(seams.freeUnitNames);
    FreeGameFontIcons();
    RunSeam(seams.freeImageCache);
    CGfxAccess::Shutdown();
    CInputAccess::Reset();
    CInputAccess::SetTickSource(nullptr);
    if (g_pNetAccess) g_pNetAccess->DestroySession();
    delete g_pNetAccess;
    g_pNetAccess = nullptr;
    DeleteSessionReceiver();
    DeleteFrontEnd();
    // Still set only when start-up stopped early, as when the map did not load; after a full start
    // it is already empty.
    g_Overlay.reset();
    ResetMainLoopState();
    SetFileCloseHook(nullptr);
    CloseLogs();
}

void MainWindowProc(const platform::Event& e) {
    using platform::EventType;
    using platform::MouseButton;
    CGameClock* clock = GetGameClock();
    switch (e.type) {
    case EventType::MouseDown:
    case EventType::DoubleClick:
        // A press stops a playing video and then counts as usual.
        if (e.button == MouseButton::Left && VideoPlaying()) StopVideo();
        if (clock) CInputAccess::HandleWindowEvent(e);
        break;
    case EventType::MouseUp:
        // The release that ends a video does nothing else.
        if (e.button == MouseButton::Left && VideoPlaying()) {
            // A left press normally stops the video itself, so its release finds none playing and
            // counts as usual. This case is for a video that began while the button was held down.
            StopVideo();
            break;
        }
        if (clock) CInputAccess::HandleWindowEvent(e);
        break;
    case EventType::KeyUp:
        // Esc acts on its release, and unlike the mouse release above it is still passed on as
        // input afterwards.
        if (e.key == platform::key::Escape && VideoPlaying()) StopVideo();
        if (clock) CInputAccess::HandleWindowEvent(e);
        break;
    case EventType::Wheel:
    case EventType::KeyDown:
    case EventType::Char:
        // Input messages exist only once the game clock does.
        if (clock) CInputAccess::HandleWindowEvent(e);
        break;
    case EventType::Activate:
        g_AppActive = e.active ? 1 : 0;
        // Before the clock exists there is nothing to pause, so only g_AppActive records the
        // change.
        if (clock) {
            if (e.active) {
                clock->Resume();
                CGfxAccess::RestoreSurfaces();
            } else {
                clock->SetRunning(false);
            }
        }
        break;
    case EventType::Quit:
        StopVideo();
        ShutdownApplication();
        // Set after the shutdown, so whoever sees the flag finds the application already taken
        // down.
        g_QuitFlag = true;
        break;
    default:
        break;
    }
}

// Handles at most one event and answers whether it did, so callers can loop until the queue is
// empty. A quit is posted again and answered with false; with true, such a loop would fetch the
// same quit forever.
bool PumpMessages() {
    platform::Event event;
    if (!platform::pollEvent(event)) return false;
    if (event.type == platform::EventType::Quit) {
        // Ending the program in the middle of a load would free what the
        // load is using: the quit waits for the main loop.
        platform::postQuit();
        return false;
    }
    MainWindowProc(event);
    return true;
}

bool StartProgram(const SStartupOptions& options, int& exitCode) {
    if (!RunStartup(options, exitCode)) return false;
    // Country 0 is a valid choice and a negative number means none. Both options wait for
    // RunStartup, which resets the player assignments and creates the front end that receives the
    // game file.
    if (options.localCountry >= 0) SetControllerKind(options.localCountry, CONTROLLER_LOCAL_HUMAN);
    if (!options.gameFile.empty() && g_pFrontEnd) g_pFrontEnd->HandOver(options.gameFile, 0);
    return true;
}

int GameMain(const SStartupOptions& options) {
    // Cleared so that a signal from an earlier run in the same process does not end this one at
    // once.
    g_Interrupted = false;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    int exitCode = 0;
    if (!StartProgram(options, exitCode)) return exitCode;

    // Read now because the platform has been shut down by the time the last line is printed.
    const bool window = platform::backend() == platform::Backend::Sdl;
    long passes = 0;
    bool quitPosted = false;
    while (true) {
        // A negative frame count sets no limit. With 3, three passes run, the quit is posted
        // before the fourth, and the count stays at 3 if that pass ends the loop. The quit is
        // posted only once, and the loop goes on until a pass reports the end.
        if (!quitPosted && (g_Interrupted || (options.frames >= 0 && passes >= options.frames))) {
            platform::postQuit();
            quitPosted = true;
        }
        const bool running = RunMainLoopPass();
        if (!running) break;
        ++passes;
        if (options.afterPass) options.afterPass();
    }
    // The picture is taken from the platform's front buffer, so it must be written before
    // platform::shutdown.
    if (!options.screenshot.empty() &&
        !platform::writeBmp24(options.screenshot, platform::display().frontBuffer(),
                              platform::display().pixelFormat()))
        std::fprintf(stderr, "Halbrent: the last frame could not be written\n");
    ShutdownApplication();
    platform::setEventHandler(nullptr);
    platform::shutdown();
    std::printf("Halbrent: %ld frames shown (%s)\n", passes, window ? "window" : "headless");
    return 0;
}

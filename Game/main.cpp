// Halbrent: the game.
// Stand-in: the start-up sequence and main loop replace this body. Until then
// it brings the platform up, opens the window (or runs headless), shows a
// test picture and ends on window close, on quit, or after --frames N.
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/System.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> g_interrupted{false};
void onSignal(int) {
    g_interrupted = true;
}

constexpr int kHeadlessFrames = 600; // a headless run without --frames stops here

uint16_t rgb(platform::PixelFormat f, int r, int g, int b) {
    if (f == platform::PixelFormat::Rgb565)
        return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
}

// Colour bars, a grey ramp, a checkerboard and a frame around the screen;
// a marker runs along the bottom so that a still picture is easy to tell.
void drawTestPicture(platform::Surface& s, platform::PixelFormat f, long frame) {
    const int w = s.width(), h = s.height();
    static const int bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                   {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int y = 0; y < h; ++y) {
        uint16_t* row = s.row16(y);
        for (int x = 0; x < w; ++x) {
            uint16_t p;
            if (y < h / 2) {
                const int* c = bars[x * 8 / w];
                p = rgb(f, c[0], c[1], c[2]);
            } else if (y < h * 5 / 8) {
                const int v = x * 255 / (w - 1);
                p = rgb(f, v, v, v);
            } else if (y < h * 7 / 8) {
                const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
                p = dark ? rgb(f, 40, 60, 90) : rgb(f, 200, 170, 120);
            } else {
                p = rgb(f, 16, 16, 16);
            }
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) p = rgb(f, 230, 30, 30);
            row[x] = p;
        }
    }
    const int span = w - 64;
    const int mx = span > 0 ? static_cast<int>(frame * 4 % span) : 0;
    for (int y = h * 7 / 8 + 16; y < h - 16 && y < h; ++y)
        for (int x = mx; x < mx + 48 && x < w; ++x)
            s.setPixel16(x, y, rgb(f, 255, 220, 0));
}

// An arrow in white with a black edge; pure green around it is transparent.
platform::Surface makeCursor(platform::PixelFormat f, uint16_t key) {
    platform::Surface c(16, 20);
    c.fill16(key);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y && x < 12; ++x)
            c.setPixel16(x, y,
                         (x == 0 || x == y || y == 15) ? rgb(f, 0, 0, 0) : rgb(f, 255, 255, 255));
    return c;
}

int usage() {
    std::fprintf(stderr, "usage: Halbrent [--headless] [--frames N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) continue;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || frames < 0) return usage();
            continue;
        }
        return usage();
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    platform::Options options;
    options.headless = platform::headlessRequested(argc, argv);
    const platform::Backend backend = platform::init(options);
    if (backend == platform::Backend::Headless && frames < 0) frames = kHeadlessFrames;

    platform::Display& display = platform::display();
    if (!display.setMode(1024, 768, 16)) {
        platform::messageBox("Fatal error: Could not initialize Video!\n", "Critical error!",
                             platform::BoxButtons::AbortRetryIgnore, platform::BoxIcon::Error, 2);
        platform::shutdown();
        return 0;
    }
    const platform::PixelFormat format = display.pixelFormat();
    display.setCursorImage(makeCursor(format, display.colorKey()), display.colorKey());

    bool quit = false;
    platform::setEventHandler([&](const platform::Event& e) {
        if (e.type == platform::EventType::Quit) quit = true;
    });

    long shown = 0;
    while (!quit && !g_interrupted && (frames < 0 || shown < frames)) {
        platform::sleepMs(10);
        while (platform::pumpEvent()) {
        }
        if (quit) break;
        drawTestPicture(display.backBuffer(), format, shown);
        if (display.present()) ++shown;
    }

    std::printf("Halbrent: %ld frames shown (%s)\n", shown,
                backend == platform::Backend::Sdl ? "window" : "headless");
    platform::shutdown();
    return 0;
}

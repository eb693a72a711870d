// What the window demonstrations in the running program share: the wire
// copies this machine sends, recorded around a step or between two passes;
// the screenshot's pixels of a rectangle and how many differ between two;
// and a press and release of the left button through the platform
// injector. Each runs a generated world (the full-size one unless it asks
// for the small one) in a linked folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/Startup.h"
#include "core/MessageHooks.h"
#include "core/ObjectId.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/Sprite.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/CountryAiPrefs.h"

namespace demo {

// One message as it went onto the wire.
struct SSent {
    int id;
    CObjectId recipient;
    std::vector<uint8_t> payload;
    float Float(int offset) const {
        float v = 0;
        if (offset + 4 <= int(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
    int32_t Int(int offset) const {
        int32_t v = 0;
        if (offset + 4 <= int(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
    uint8_t Byte(int offset) const { return offset < int(payload.size()) ? payload[size_t(offset)] : 0; }
};

inline const SSent* Find(const std::vector<SSent>& sent, int id) {
    for (const SSent& s : sent)
        if (s.id == id) return &s;
    return nullptr;
}

// The screenshot's pixels of a rectangle, and how many differ between two.
inline std::vector<uint16_t> Shot(int x0, int y0, int x1, int y1) {
    const platform::Surface& front = platform::display().frontBuffer();
    std::vector<uint16_t> pixels;
    for (int y = y0; y < y1 && y < front.height(); ++y)
        for (int x = x0; x < x1 && x < front.width(); ++x) pixels.push_back(front.pixel16(x, y));
    return pixels;
}
inline int Differ(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

inline void Press(int x, int y) {
    platform::inject::mouseMove(x, y);
    platform::inject::mouseDown(platform::MouseButton::Left, x, y);
}
inline void Release(int x, int y) { platform::inject::mouseUp(platform::MouseButton::Left, x, y); }

class WindowsDemoTest : public ::testing::Test {
protected:
    // The full-size world unless a demo asks for another.
    explicit WindowsDemoTest(const std::filesystem::path& world = halbrent::test::sampleWorld()) : folder{world} {}
    // The generator's seed of every demo. Seeded from the clock, a demo
    // would meet the game's random events on some runs only: a message box
    // of the day opening over a window the script presses Return in, or an
    // event window holding the game.
    static constexpr uint32_t kDemoSeed = 7;
    // A run of the full world's 1836 scenario for `frames` passes with
    // `country` as this machine's nation: headless, or in a window when
    // HALBRENT_DEMO_WINDOW is set.
    static SStartupOptions DemoOptions(int country, long frames) {
        SStartupOptions options;
        options.seed = kDemoSeed;
        options.headless = std::getenv("HALBRENT_DEMO_WINDOW") == nullptr;
        options.frames = frames;
        options.gameFile = "scenarios/1836";
        options.localCountry = country;
        return options;
    }
    // Presses the left button at a point, or in the middle of a sprite; the
    // point stays in pressX and pressY for the release.
    void PressAt(int x, int y) {
        pressX = x;
        pressY = y;
        Press(x, y);
    }
    void PressCentre(const CSprite& s) { PressAt(s.x + s.GetFrameWidth() / 2, s.y + s.GetHeight() / 2); }
    // What the program's start installed goes again.
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        ResetMessageHooks();
    }
    // Runs `step` with the wire copies this machine sends recorded.
    std::vector<SSent> Sending(const std::function<void()>& step) {
        std::vector<SSent> sent;
        StartRecording(sent);
        step();
        GetScheduler().RunDue();
        StopRecording();
        return sent;
    }
    // Records from now to StopRecording, which sends what is waiting first.
    void StartRecording(std::vector<SSent>& into) {
        CMessageHooks& hooks = MessageHooks();
        savedJoined = hooks.isSessionJoined;
        savedSend = hooks.sendWire;
        hooks.isSessionJoined = [] { return true; };
        hooks.sendWire = [&into](const CWireEvent& wire) {
            const uint8_t* p = wire.GetPayload();
            into.push_back({wire.GetId(), wire.GetRecipient(), std::vector<uint8_t>(p, p + wire.GetPayloadSize())});
        };
    }
    void StopRecording() {
        GetScheduler().FlushOutgoing();
        MessageHooks().isSessionJoined = savedJoined;
        MessageHooks().sendWire = savedSend;
    }
    // Copies the screenshots the run wrote into the folder HALBRENT_DEMO_SHOTS
    // names, when it is set, for a person to look at.
    void KeepShots(std::initializer_list<const char*> names) {
        KeepShots(std::vector<std::string>(names.begin(), names.end()));
    }
    void KeepShots(const std::vector<std::string>& names) {
        const char* dir = std::getenv("HALBRENT_DEMO_SHOTS");
        if (!dir) return;
        for (const std::string& name : names)
            if (std::filesystem::exists(folder.dir.path() / name))
                std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // Makes the game folder's "scenarios" the test's own: the generated
    // scenarios linked one by one (all but `except`), so that what the test
    // writes there never reaches the shared world. Answers the folder.
    std::filesystem::path OwnScenarios(const std::string& except = "") {
        const std::filesystem::path scenarios = folder.dir.path() / "scenarios";
        const std::filesystem::path world = std::filesystem::read_symlink(scenarios);
        std::filesystem::remove(scenarios);
        std::filesystem::create_directories(scenarios);
        for (const auto& entry : std::filesystem::directory_iterator(world))
            if (entry.path().filename() != except)
                std::filesystem::create_symlink(entry.path(), scenarios / entry.path().filename());
        return scenarios;
    }
    int pressX = 0, pressY = 0;
    std::function<bool()> savedJoined;
    std::function<void(const CWireEvent&)> savedSend;
    session_test::LinkedGameFolder folder;
};

} // namespace demo

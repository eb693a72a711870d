// The window: one streaming texture of the game's size, scaled to the
// window (letterboxed), with mouse coordinates mapped back to the game's.
#include "platform/Text.h"
#include "platform/detail/Hooks.h"
#include "platform/detail/KeyMap.h"
#include "platform/detail/Sdl.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

class SdlVideo;
// The backend whose open succeeded last, kept so that sdlMessageBox, a free function, can attach
// its box to that window. The destructor clears it again, so the pointer does not outlive its
// object.
SdlVideo* g_current = nullptr;

// Just the exact value "555" chooses Rgb555; an unset variable or other text gives Rgb565. open
// stores the answer once, so masks() and the textures made by setMode agree on one layout.
PixelFormat chosenFormat() {
    const char* v = std::getenv("HALBRENT_PIXEL_FORMAT");
    return v && std::strcmp(v, "555") == 0 ? PixelFormat::Rgb555 : PixelFormat::Rgb565;
}

// Declared ahead because open registers it, while its body needs the complete class for window().
std::optional<BoxAnswer> sdlMessageBox(const MessageBoxRequest& r);

// Owns the window, its renderer and the streaming texture. open must succeed before the drawing
// and mode calls, as they use renderer_ and window_ unchecked; setMode then creates the texture
// that show fills. Until there is a texture, show does nothing and redraw paints plain black.
class SdlVideo : public VideoBackend {
public:
    // The message box hook goes first, as sdlMessageBox reads g_current. Texture, renderer and
    // window follow in the reverse order of their creation, since a texture belongs to its
    // renderer and the renderer to its window. The null checks let this run on an object whose
    // open stopped halfway.
    ~SdlVideo() override {
        setInteractiveMessageBox(nullptr);
        if (g_current == this) g_current = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_StopTextInput();
    }

    bool open(const Options& opt, std::string& error) {
        format_ = chosenFormat();
        // SDL looks at this hint when a texture is created, so it has to be set before setMode
        // makes the first one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int w = 1024, h = 768;
        fitToDesktop(w, h);
        const std::string title = cp1252ToUtf8(opt.title);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // The software renderer is the fallback when no accelerated one can be had. If that fails
        // too, window_ stays set and the destructor frees it.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        SDL_StartTextInput();
        // Reached with a window and renderer in place, so a failed open leaves neither this
        // pointer nor the message box hook behind.
        g_current = this;
        setInteractiveMessageBox(sdlMessageBox);
        return true;
    }

    bool headless() const override { return false; }
    PixelMasks masks() const override { return masksOf(format_); }

    // The new texture is made before the old one is destroyed, so a failure returns false with the
    // previous mode still usable. The texture has the pixel layout that masks() reports, which
    // lets show copy frames without converting them.
    bool setMode(int width, int height) override {
        SDL_Texture* t = SDL_CreateTexture(renderer_,
                                           format_ == PixelFormat::Rgb555 ? SDL_PIXELFORMAT_RGB555
                                                                          : SDL_PIXELFORMAT_RGB565,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!t) return false;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = t;
        // With a logical size set, SDL scales and letterboxes the copy in redraw and also reports
        // mouse events in logical coordinates.
        SDL_RenderSetLogicalSize(renderer_, width, height);
        // A fullscreen window keeps the desktop's size; only a normal window is resized to the
        // mode, shrunk if the desktop is too small.
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            int w = width, h = height;
            fitToDesktop(w, h);
            SDL_SetWindowSize(window_, w, h);
        }
        return true;
    }

    // The frame must have the size and pixel layout of the last setMode, because the whole texture
    // is updated from it using the frame's own pitch.
    void show(const Surface& frame) override {
        if (!texture_) return;
        SDL_UpdateTexture(texture_, nullptr, frame.bits(), frame.pitch());
        redraw();
    }

    void pumpEvents() override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            translate(ev);
    }

    void injectMousePosition(Point p) override {
        injected_ = p;
        hasInjected_ = true;
    }

    // An injected position wins until the next real motion event. Otherwise SDL_GetMouseState
    // answers in window coordinates, which, unlike the motion and button events, still have to be
    // mapped to the logical size.
    Point mousePosition() const override {
        if (hasInjected_) return injected_;
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
        // Rounds down, not towards zero: a pointer in the left bar at -0.5 becomes -1 and stays
        // outside, where a plain cast would give 0, the first column.
        return {static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly))};
    }

    bool mouseInside() const override { return mouseInside_; }

    std::vector<DisplayMode> desktopModes() const override {
        std::vector<DisplayMode> modes;
        // On failure the count is negative, the loop does not run and the list is empty. SDL lists
        // a size once per refresh rate, which is not kept here, so the same entry can occur
        // several times.
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) != 0) break;
            modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format))});
        }
        return modes;
    }

    void showSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    SDL_Window* window() const { return window_; }

private:
    // Shrinks a size to 95% of the usable desktop and keeps its proportions; the 1.0 in the
    // minimum stops it from enlarging. With 1366x728 usable, 1024x768 gets the scale 691.6 / 768 =
    // 0.9005 and becomes 922x691. The size is unchanged if the bounds cannot be read.
    static void fitToDesktop(int& w, int& h) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
        const double scale = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.95 / h});
        w = static_cast<int>(w * scale);
        h = static_cast<int>(h * scale);
    }

    // Paints from the texture, which keeps the last frame, so an exposed or resized window can be
    // repainted without the game drawing again. The clear also blackens the bars beside the
    // picture.
    void redraw() {
        SDL_RenderClear(renderer_);
        if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Shift and Ctrl are not part of SDL's button mask, so they come from the keyboard state at
    // the time of the call.
    static uint32_t buttonFlags(uint32_t sdlButtons) {
        uint32_t f = 0;
        if (sdlButtons & SDL_BUTTON_LMASK) f |= kMouseLeft;
        if (sdlButtons & SDL_BUTTON_RMASK) f |= kMouseRight;
        if (sdlButtons & SDL_BUTTON_MMASK) f |= kMouseMiddle;
        const SDL_Keymod mod = SDL_GetModState();
        if (mod & KMOD_SHIFT) f |= kMouseShift;
        if (mod & KMOD_CTRL) f |= kMouseControl;
        return f;
    }

    static MouseButton buttonOf(Uint8 b) {
        switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return MouseButton::None;
        }
    }

    // Turns one SDL event into at most one queued event, except text, which gives one per
    // character. Enter, leave and repaint events are dealt with here and queue nothing.
    void translate(const SDL_Event& ev) {
        Event e;
        switch (ev.type) {
        case SDL_QUIT:
            e.type = EventType::Quit;
            pushEvent(e);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                e.type = EventType::Activate;
                e.active = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                pushEvent(e);
                break;
            case SDL_WINDOWEVENT_ENTER:
                mouseInside_ = true;
                break;
            case SDL_WINDOWEVENT_LEAVE:
                mouseInside_ = false;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                redraw();
                break;
            default:
                break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw();
            break;
        case SDL_MOUSEMOTION:
            hasInjected_ = false; // the real pointer takes over again
            e.type = EventType::MouseMove;
            // These are already game coordinates, as SDL maps mouse events to the logical size
            // before they are polled.
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            e.buttons = buttonFlags(ev.motion.state);
            pushEvent(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            e.button = buttonOf(ev.button.button);
            // Extra buttons, such as the side ones, have no counterpart and are dropped.
            if (e.button == MouseButton::None) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts clicks in a row, so even counts are the second of a pair: presses 1, 2,
            // 3, 4 give down, double, down, double.
            e.type =
                down ? (ev.button.clicks % 2 == 0 ? EventType::DoubleClick : EventType::MouseDown)
                     : EventType::MouseUp;
            e.x = ev.button.x;
            e.y = ev.button.y;
            // A button event names just the button that changed; the set now held has to be asked
            // for.
            e.buttons = buttonFlags(SDL_GetMouseState(nullptr, nullptr));
            pushEvent(e);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = ev.wheel.y;
            // A flipped wheel reports the opposite sign, so it is turned back before use. A purely
            // sideways movement has y = 0 and is dropped below.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            e.type = EventType::Wheel;
            e.wheel = notches * 120;
            // The position comes from mousePosition, so an injected one applies to the wheel as
            // well.
            const Point p = mousePosition();
            e.x = p.x;
            e.y = p.y;
            e.buttons = buttonFlags(SDL_GetMouseState(nullptr, nullptr));
            pushEvent(e);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = virtualKeyFromSdl(ev.key.keysym.sym, ev.key.keysym.scancode);
            // A key without a virtual-key code gives 0 and is not queued.
            if (!vk) break;
            const Uint16 mod = ev.key.keysym.mod;
            queueKey(vk, ev.type == SDL_KEYDOWN, ev.key.repeat != 0, (mod & KMOD_ALT) != 0,
                     (mod & KMOD_CTRL) != 0);
            break;
        }
        case SDL_TEXTINPUT: {
            for (char c : charactersFromSdlText(ev.text.text)) {
                e.type = EventType::Char;
                // Through unsigned char, so that characters from 128 up do not turn negative.
                e.ch = static_cast<unsigned char>(c);
                e.keyData = 1;
                pushEvent(e);
            }
            break;
        }
        default:
            break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    PixelFormat format_ = PixelFormat::Rgb565;
    // Starts true because no enter or leave event has arrived yet.
    bool mouseInside_ = true;
    Point injected_{};
    bool hasInjected_ = false;
};

// Shows the request as an SDL box and returns the chosen answer, or nullopt if the box could not
// be shown or was closed without a button. A button's id is its index in the table, which leads
// back from SDL's result to the answer.
std::optional<BoxAnswer> sdlMessageBox(const MessageBoxRequest& r) {
    struct B {
        BoxAnswer answer;
        const char* label;
    };
    std::vector<B> buttons;
    switch (r.buttons) {
    case BoxButtons::Ok:
        buttons = {{BoxAnswer::Ok, "OK"}};
        break;
    case BoxButtons::OkCancel:
        buttons = {{BoxAnswer::Ok, "OK"}, {BoxAnswer::Cancel, "Cancel"}};
        break;
    case BoxButtons::YesNo:
        buttons = {{BoxAnswer::Yes, "Yes"}, {BoxAnswer::No, "No"}};
        break;
    case BoxButtons::YesNoCancel:
        buttons = {{BoxAnswer::Yes, "Yes"}, {BoxAnswer::No, "No"}, {BoxAnswer::Cancel, "Cancel"}};
        break;
    case BoxButtons::RetryCancel:
        buttons = {{BoxAnswer::Retry, "Retry"}, {BoxAnswer::Cancel, "Cancel"}};
        break;
    case BoxButtons::AbortRetryIgnore:
        buttons = {{BoxAnswer::Abort, "Abort"},
                   {BoxAnswer::Retry, "Retry"},
                   {BoxAnswer::Ignore, "Ignore"}};
        break;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData d{};
        d.buttonid = static_cast<int>(i);
        d.text = buttons[i].label;
        // An index outside the table matches no button, so Return then has no default.
        if (static_cast<int>(i) == r.defaultButton)
            d.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        data.push_back(d);
    }
    // Esc picks the answer that goes on (Cancel, No, Ignore, or OK).
    const BoxAnswer escAnswer = policyAnswer(r.buttons, ErrorPolicy::Ignore);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].answer == escAnswer)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // These strings must stay alive until SDL_ShowMessageBox returns, since the box holds bare
    // pointers into them.
    const std::string text = cp1252ToUtf8(r.text);
    const std::string caption = cp1252ToUtf8(r.caption);
    SDL_MessageBoxData box{};
    switch (r.icon) {
    case BoxIcon::Error:
        box.flags = SDL_MESSAGEBOX_ERROR;
        break;
    case BoxIcon::Warning:
        box.flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    }
    box.window = g_current ? g_current->window() : nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int hit = -1;
    if (SDL_ShowMessageBox(&box, &hit) != 0 || hit < 0 || hit >= static_cast<int>(buttons.size()))
        return std::nullopt;
    return buttons[static_cast<size_t>(hit)].answer;
}

} // namespace

std::unique_ptr<VideoBackend> createSdlVideo(const Options& options, std::string& error) {
    // Has to be set before SDL starts. SDL then leaves SIGINT and SIGTERM alone and does not turn
    // them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto v = std::make_unique<SdlVideo>();
    // On failure the unique_ptr destroys the half-opened backend, while error already holds SDL's
    // text.
    if (!v->open(options, error)) return nullptr;
    return v;
}

// Ends all SDL subsystems at once, so the backend and its window must be destroyed before.
void quitSdl() {
    SDL_Quit();
}

} // namespace platform::detail

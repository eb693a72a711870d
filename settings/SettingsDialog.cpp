#include "settings/SettingsDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "replay/InputScript.h"

namespace settings {

namespace {

uint16_t Colour(int r, int g, int b) { return CGfxAccess::PackColor(r, g, b); }

void FillRect(int left, int top, int right, int bottom, uint16_t colour) {
    if (!BackImage) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, BackImage->width);
    bottom = std::min(bottom, BackImage->height);
    uint8_t* bits = BackImage->Lock();
    if (!bits) return;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(y) * BackImage->pitch);
        std::fill(row + left, row + std::max(left, right), colour);
    }
    BackImage->Unlock();
}

void FrameRect(int left, int top, int right, int bottom, uint16_t colour) {
    FillRect(left, top, right, top + 1, colour);
    FillRect(left, bottom - 1, right, bottom, colour);
    FillRect(left, top, left + 1, bottom, colour);
    FillRect(right - 1, top, right, bottom, colour);
}

void DrawCaption(const std::string& text, int x, int y, uint16_t colour, const GfxRect& clip,
          CFont& font = FontProforma12) {
    if (!BackImage || text.empty() || !font.IsLoaded()) return;
    font.DrawText(text.c_str(), x, y, BackImage, colour, &clip);
}

// An input message of the widget layer from a window event.
std::unique_ptr<CUiInputEvent> InputMessage(int id, int x, int y, int code = 0) {
    auto m = std::make_unique<CUiInputEvent>(id);
    m->SetInt(CUiInputEvent::kCodeOffset, code);
    m->SetInt(CUiInputEvent::kXOffset, x);
    m->SetInt(CUiInputEvent::kYOffset, y);
    return m;
}

} // namespace

SPaths DefaultPaths(const std::filesystem::path& programFolder) {
    SPaths p;
    const auto beside = [&](const char* name) {
        std::error_code ec;
        const std::filesystem::path there = programFolder / name;
        return !programFolder.empty() && std::filesystem::is_regular_file(there, ec)
                   ? there
                   : std::filesystem::path(name);
    };
    p.captionFile = beside(kCaptionFile);
    p.serverFile = beside(kServerFile);
    return p;
}

// --- CSettingsList ----------------------------------------------------------

void CSettingsList::SetEntries(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    selected_ = -1;
    hover_ = -1;
}

bool CSettingsList::HitBox(int px, int py) const {
    return px >= x_ && px < x_ + width_ && py >= y_ && py < y_ + kHeight;
}

int CSettingsList::VisibleRows(int screenHeight) const {
    return std::clamp((screenHeight - y_ - kHeight) / kRowHeight, 0, Count());
}

int CSettingsList::RowAt(int px, int py, int screenHeight) const {
    const int top = y_ + kHeight;
    if (px < x_ || px >= x_ + width_ || py < top) return -1;
    const int row = (py - top) / kRowHeight;
    return row < VisibleRows(screenHeight) ? row : -1;
}

bool CSettingsList::HandleMouse(const platform::Event& e, int screenHeight) {
    using platform::EventType;
    if (e.type == EventType::MouseMove) {
        if (!open_) return false;
        hover_ = RowAt(e.x, e.y, screenHeight);
        return true;
    }
    if (e.type != EventType::MouseDown || e.button != platform::MouseButton::Left) return false;
    if (!open_) {
        if (!HitBox(e.x, e.y)) return false;
        open_ = true;
        hover_ = selected_;
        return true;
    }
    // An open list takes every press: on an entry it selects it, anywhere
    // else it only closes the list.
    const int row = RowAt(e.x, e.y, screenHeight);
    if (row >= 0) selected_ = row;
    open_ = false;
    return true;
}

void CSettingsList::Draw(int) const {
    const GfxRect clip{x_ + 1, y_ + 1, x_ + width_ - 19, y_ + kHeight - 1};
    FillRect(x_, y_, x_ + width_, y_ + kHeight, Colour(255, 255, 255));
    FrameRect(x_, y_, x_ + width_, y_ + kHeight, Colour(128, 128, 128));
    DrawCaption(Text(), x_ + 4, y_ + 4, Colour(0, 0, 0), clip);
    // The arrow box.
    const int ax = x_ + width_ - 19;
    FillRect(ax, y_ + 1, x_ + width_ - 1, y_ + kHeight - 1, Colour(192, 192, 192));
    for (int i = 0; i < 4; ++i)
        FillRect(ax + 5 + i, y_ + 9 + i, ax + 14 - i, y_ + 10 + i, Colour(0, 0, 0));
}

void CSettingsList::DrawOpen(int screenHeight) const {
    if (!open_) return;
    const int rows = VisibleRows(screenHeight);
    const int top = y_ + kHeight;
    FillRect(x_, top, x_ + width_, top + rows * kRowHeight, Colour(255, 255, 255));
    for (int i = 0; i < rows; ++i) {
        const int ry = top + i * kRowHeight;
        const bool lit = i == hover_;
        if (lit) FillRect(x_ + 1, ry, x_ + width_ - 1, ry + kRowHeight, Colour(0, 0, 128));
        const GfxRect clip{x_ + 1, ry, x_ + width_ - 1, ry + kRowHeight};
        DrawCaption(entries_[static_cast<size_t>(i)], x_ + 4, ry + 2,
             lit ? Colour(255, 255, 255) : Colour(0, 0, 0), clip);
    }
    FrameRect(x_, top - 1, x_ + width_, top + rows * kRowHeight, Colour(0, 0, 0));
}

// --- CSettingsDialog --------------------------------------------------------

CSettingsDialog::CSettingsDialog(SPaths paths) : paths_(std::move(paths)) {
    if (auto bytes = ReadFileBytes(paths_.captionFile)) captions_ = CCaptions(*bytes);
    lists_[kResolutionList].SetEntries(OfferedResolutions(platform::display().desktopModes()));
    lists_[kMusicList].SetEntries({captions_.Get(kCaptionMusicOn), captions_.Get(kCaptionMusicOff)});
    if (auto bytes = ReadFileBytes(paths_.serverFile))
        lists_[kServerList].SetEntries(ParseServerList(*bytes));
    const SSelection s = RestoreSelection(ReadFileBytes(paths_.settingsFile),
                                          lists_[kResolutionList].Count(),
                                          lists_[kMusicList].Count(), lists_[kServerList].Count());
    lists_[kResolutionList].Select(s.resolution);
    lists_[kMusicList].Select(s.music);
    lists_[kServerList].Select(s.server);
    for (int i = 0; i < 3; ++i) lists_[i].Place(16, 54 + 56 * i, 200);
}

CSettingsDialog::~CSettingsDialog() = default;

void CSettingsDialog::Create() {
    ok_ = std::make_unique<CTextButton>(captions_.Get(kCaptionOk), &FontProformaB12, 100);
    cancel_ = std::make_unique<CTextButton>(captions_.Get(kCaptionCancel), &FontProformaB12, 100);
    ok_->SetPosition(240, 54);
    cancel_->SetPosition(240, 90);
    // Enter reaches the widgets as its character, Esc as its key.
    ok_->hotKey = '\r';
    cancel_->hotKey = CInputAccess::TranslateKey(platform::key::Escape, false);
    for (CTextButton* b : {ok_.get(), cancel_.get()}) b->SetTargetSurface(BackImage);
}

SChoice CSettingsDialog::Choice() const {
    SChoice c;
    c.selection = {lists_[kResolutionList].Selected(), lists_[kMusicList].Selected(),
                   lists_[kServerList].Selected()};
    c.resolutionText = lists_[kResolutionList].Text();
    c.serverText = lists_[kServerList].Text();
    return c;
}

bool CSettingsDialog::WriteSettings() const {
    return WriteFileReplacing(paths_.settingsFile, FormatSettingsFile(Choice()));
}

void CSettingsDialog::Finish(EResult result) {
    if (result_ != EResult::Open) return;
    result_ = result;
}

void CSettingsDialog::HandleEvent(const platform::Event& e) {
    using platform::EventType;
    if (result_ != EResult::Open) return;
    if (e.type == EventType::Quit) {
        Finish(EResult::Closed);
        return;
    }
    // An open list takes the mouse first; a press on a closed one opens it.
    for (CSettingsList& list : lists_)
        if (list.IsOpen()) {
            if (list.HandleMouse(e, kHeight)) return;
        }
    if (e.type == EventType::MouseDown)
        for (CSettingsList& list : lists_)
            if (list.HandleMouse(e, kHeight)) return;
    if (!ok_ || !cancel_) return;

    std::unique_ptr<CUiInputEvent> m;
    switch (e.type) {
    case EventType::MouseMove: m = InputMessage(kInputMouseMove, e.x, e.y); break;
    case EventType::MouseDown:
        if (e.button == platform::MouseButton::Left) m = InputMessage(kInputLeftDown, e.x, e.y);
        break;
    case EventType::MouseUp:
        if (e.button == platform::MouseButton::Left) m = InputMessage(kInputLeftUp, e.x, e.y);
        break;
    case EventType::KeyDown: {
        const int code = CInputAccess::TranslateKey(e.key, platform::isKeyDown(platform::key::Shift));
        if (code != 0) m = InputMessage(kInputKey, 0, 0, code);
        break;
    }
    case EventType::Char:
        if (e.ch != 17) m = InputMessage(kInputKey, 0, 0, e.ch);
        break;
    default: break;
    }
    if (!m) return;
    const int id = m->GetId();
    const bool wasDown[2] = {ok_->IsDown(), cancel_->IsDown()};
    ok_->HandleEvent(m.get());
    const bool okClicked = ok_->clicked;
    cancel_->HandleEvent(m.get());
    const bool cancelClicked = cancel_->clicked;
    if (id == kInputMouseMove)
        // The widgets' tick restores the plain frame once the mouse has left;
        // the dialog has no tick, so a move does it.
        for (CTextButton* b : {ok_.get(), cancel_.get()})
            if (!b->hover && b->IsUp()) b->ShowNormal();
    if (id == kInputKey) {
        if (okClicked) Finish(EResult::Ok);
        else if (cancelClicked) Finish(EResult::Cancel);
        return;
    }
    if (id == kInputLeftUp) {
        // A click is a press and a release on the same button.
        if (okClicked && wasDown[0]) Finish(EResult::Ok);
        else if (cancelClicked && wasDown[1]) Finish(EResult::Cancel);
        for (CTextButton* b : {ok_.get(), cancel_.get()})
            if (b->IsDown()) {
                b->SetUp();
                b->ShowNormal();
            }
    }
}

void CSettingsDialog::Draw() {
    if (!BackImage) return;
    FillRect(0, 0, kWidth, kHeight, Colour(212, 208, 200));
    FillRect(0, 0, kWidth, 26, Colour(40, 60, 110));
    const GfxRect all{0, 0, kWidth, kHeight};
    DrawCaption(captions_.Get(kCaptionTitle), 10, 6, Colour(255, 255, 255), all, FontProformaB12);
    for (int i = 0; i < 3; ++i)
        DrawCaption(captions_.Get(kCaptionResolution + i), 16, 36 + 56 * i, Colour(0, 0, 0), all);
    for (const CSettingsList& list : lists_) list.Draw(kHeight);
    if (ok_) ok_->Draw(0);
    if (cancel_) cancel_->Draw(0);
    for (const CSettingsList& list : lists_) list.DrawOpen(kHeight);
}

void CSettingsDialog::Frame() {
    platform::Event e;
    while (platform::pollEvent(e)) HandleEvent(e);
    Draw();
    CGfxAccess::Present();
}

// --- the program ------------------------------------------------------------

platform::Backend OpenSettingsScreen(const std::string& title, bool headless) {
    platform::Options po;
    po.headless = headless;
    po.title = title;
    po.audio = false;
    const platform::Backend backend = platform::init(po);
    // A picture that is missing is skipped without a box: the dialog comes
    // up all the same (the reports go to stderr).
    platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "Halbrent_Settings: %s\n", r.text.c_str());
            return platform::policyAnswer(r.buttons, platform::ErrorPolicy::Ignore);
        });
    CGfxAccess::Init(false);
    CGfxAccess::SetMode(CSettingsDialog::kWidth, CSettingsDialog::kHeight, 16, false);
    LoadGameFonts();
    LoadButtonSkins();
    platform::setMessageBoxHandler(std::move(previous));
    return backend;
}

void CloseSettingsScreen() {
    FreeButtonSkins();
    FreeGameFontIcons();
    CGfxAccess::Shutdown();
    FreeAllPalettes();
    platform::shutdown();
}

int RunSettingsProgram(const SProgramOptions& options) {
    replay::CInputReplay input;
    if (!options.inputFile.empty()) {
        replay::SInputScript script;
        const bool read = replay::LoadInputScript(options.inputFile, script);
        for (const std::string& error : script.errors)
            std::fprintf(stderr, "Halbrent_Settings: input script %s\n", error.c_str());
        if (!read) return 2;
        input = replay::CInputReplay(std::move(script));
    }
    // The title is known before the window opens.
    CCaptions captions;
    if (auto bytes = ReadFileBytes(options.paths.captionFile)) captions = CCaptions(*bytes);
    const platform::Backend backend = OpenSettingsScreen(captions.Get(kCaptionTitle), options.headless);
    int code = 0;
    {
        CSettingsDialog dialog(options.paths);
        dialog.Create();
        long frame = 0;
        while (dialog.Result() == CSettingsDialog::EResult::Open) {
            if (options.frames >= 0 && frame >= options.frames) break;
            input.RunFrame(frame);
            dialog.Frame();
            ++frame;
            if (backend == platform::Backend::Sdl) platform::sleepMs(15);
        }
        if (dialog.Result() == CSettingsDialog::EResult::Ok && !dialog.WriteSettings()) {
            std::fprintf(stderr, "Halbrent_Settings: %s could not be written\n",
                         options.paths.settingsFile.string().c_str());
            code = 1;
        }
        if (!options.screenshot.empty() &&
            !platform::writeBmp24(options.screenshot, platform::display().frontBuffer(),
                                  platform::display().pixelFormat()))
            std::fprintf(stderr, "Halbrent_Settings: the last frame could not be written\n");
        const char* how = dialog.Result() == CSettingsDialog::EResult::Ok       ? "ok"
                          : dialog.Result() == CSettingsDialog::EResult::Cancel ? "cancel"
                                                                                : "closed";
        std::printf("Halbrent_Settings: %s after %ld frames (%s)\n", how, frame,
                    backend == platform::Backend::Sdl ? "window" : "headless");
    }
    CloseSettingsScreen();
    return code;
}

} // namespace settings

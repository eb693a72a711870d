/*
 * Shows the settings dialog, with three drop-down lists and two buttons, and writes the chosen
 * settings. RunSettingsProgram opens the screen, builds a CSettingsDialog, and runs its Frame
 * until a result is set or the frame limit is reached. Frame passes the platform's events to
 * HandleEvent, which turns them into widget messages for the lists and buttons, and then draws
 * everything anew into BackImage. The screen must be open before the dialog's Create, and the
 * dialog must be gone before CloseSettingsScreen. Settings are written only when the result is Ok.
 */
#include "settings/SettingsDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gfx/Button.h"
#include "gfx/DropDown.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/ListItem.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "replay/InputScript.h"

namespace settings {

namespace {

uint16_t Colour(int r, int g, int b) { return CGfxAccess::PackColor(r, g, b); }

// right and bottom are exclusive. The rectangle is cut to the image first, since the pixels are
// written directly; they are taken as 16 bits, while pitch counts bytes.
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
        // If cutting leaves right below left, the larger of the two makes the range empty instead
        // of running backwards.
        std::fill(row + left, row + std::max(left, right), colour);
    }
    BackImage->Unlock();
}

// Without a loaded font the caption is left out, so the dialog still works when a font file is
// missing.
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
    // Prefers the file beside the program. If there is none, or the folder is empty, the bare name
    // is used and is looked up from the current folder. The error code keeps the test from
    // throwing.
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

CSettingsList::CSettingsList() = default;
CSettingsList::~CSettingsList() = default;

// Before Create the entries are just stored; with a drop-down already there, it is rebuilt with
// the same position and room.
void CSettingsList::SetEntries(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    selected_ = -1;
    if (drop_) Create(x_, y_, width_, maxHeight_);
}

void CSettingsList::Create(int x, int y, int width, int maxHeight) {
    // Read before drop_ is replaced, because the current choice lives in the old drop-down. Select
    // puts it into the new one at the end.
    const int keep = Selected();
    x_ = x;
    y_ = y;
    width_ = width;
    maxHeight_ = maxHeight;
    // The open box holds the one-line field, the margins and every entry
    // when the room allows; the drop-down scrolls the rest.
    CFont* font = GetFont(CDropDown::kFontFile);
    const int rowHeight = font ? std::max(font->GetLineHeight(), 1) : 12;
    const int frame = rowHeight + 4 + 10;
    // The frame is rounded up to whole rows. With 12-pixel rows it is 26 high and takes 3, so 2
    // entries need 5 rows, or 60 pixels. maxHeight may cut this down, but not below 3 rows.
    const int rows = Count() + (frame + rowHeight - 1) / rowHeight;
    const int height = std::max(std::min(rows * rowHeight, maxHeight), 3 * rowHeight);
    drop_ = std::make_unique<CDropDown>(width, height, 0);
    // The dialog has no text database: no selection shows an empty field.
    drop_->noSelectionText.clear();
    // An item's value is its index in entries_, which is how Select and Selected match items to
    // entries.
    for (int i = 0; i < Count(); ++i) drop_->AddItem(Entry(i), i, true);
    drop_->SetListHeight(height);
    drop_->SetPosition(x, y);
    Select(keep);
}

// An index out of range means no selection and is stored as -1. Before Create only selected_ is
// set, which Create picks up later; afterwards the drop-down's own pointer is set too.
void CSettingsList::Select(int index) {
    selected_ = index >= 0 && index < Count() ? index : -1;
    if (!drop_) return;
    drop_->selection = nullptr;
    for (CListItem* item : *drop_->GetList()) {
        auto* link = dynamic_cast<CLinkItem*>(item);
        if (link && link->value == selected_ && selected_ >= 0) drop_->selection = link;
    }
}

// Once the drop-down exists it holds the truth: a choice made with the mouse is not copied into
// selected_. Values without an entry come back as -1.
int CSettingsList::Selected() const {
    if (!drop_) return selected_;
    const int value = drop_->GetSelectedValue();
    return value >= 0 && value < Count() ? value : -1;
}

std::string CSettingsList::Text() const {
    const int s = Selected();
    return s >= 0 ? Entry(s) : std::string();
}

bool CSettingsList::IsOpen() const { return drop_ && !drop_->IsClosed(); }

void CSettingsList::Close() {
    if (drop_) drop_->Close();
}

// Tests the closed field alone. Before Create the height is 0, so no point is inside.
bool CSettingsList::HitBox(int px, int py) const {
    const int h = drop_ ? drop_->GetClosedHeight() : 0;
    return px >= x_ && px < x_ + width_ && py >= y_ && py < y_ + h;
}

bool CSettingsList::InOpenBox(int px, int py) const {
    if (!IsOpen()) return false;
    const CImageBase* box = drop_->openBox->GetImage();
    return px >= x_ && px < x_ + box->width && py >= y_ && py < y_ + box->height;
}

int CSettingsList::BoxCentreY() const { return y_ + (drop_ ? drop_->GetClosedHeight() : 0) / 2; }

// Adds up row heights from the first visible item to the wanted one. With a list at y 40, an
// offset of 0 and rows of 12, the second visible row has its centre at 40 + 12 + 6 = 58. The
// answer is -1 when the list is closed or the row is scrolled out of view.
int CSettingsList::RowCentreY(int index) const {
    if (!IsOpen()) return -1;
    const CScrollList* list = drop_->GetList();
    int rowY = list->y + list->itemOffset;
    for (CScrollList::ItemNode n = list->GetFirstVisible(); n && rowY < list->y + list->height;
         n = list->Next(n)) {
        const auto* link = dynamic_cast<const CLinkItem*>(n->value);
        if (link && link->value == index) return rowY + n->value->GetHeight() / 2;
        rowY += n->value->GetHeight();
    }
    return -1;
}

// True means the message was used up and should go no further. When closed, the drop-down sees it
// first, and a release on the field opens the list if the drop-down left it alone.
bool CSettingsList::HandleMessage(CUiInputEvent* m) {
    if (!drop_) return false;
    const int id = m->GetId();
    const int mx = m->GetInt(CUiInputEvent::kXOffset), my = m->GetInt(CUiInputEvent::kYOffset);
    if (!IsOpen()) {
        if (drop_->HandleEvent(m) != kEventNotTaken) return true;
        // A click anywhere on the field opens it, not only on its button.
        if (id == kInputLeftUp && HitBox(mx, my) && !IsOpen()) {
            drop_->Open();
            return true;
        }
        return false;
    }
    // Asked before the drop-down handles the message, as handling it can close or change the list.
    const bool onList = drop_->GetList()->IsInside(mx, my);
    const bool taken = drop_->HandleEvent(m) != kEventNotTaken;
    // Choosing the entry already selected closes the list as well.
    if (id == kInputLeftUp && onList) drop_->Close();
    return taken;
}

void CSettingsList::Draw() const {
    if (drop_) drop_->Draw(0);
}

// --- CSettingsDialog --------------------------------------------------------

CSettingsDialog::CSettingsDialog(SPaths paths) : paths_(std::move(paths)) {
    // Captions come first because the music list is filled from them. An unreadable caption file
    // leaves captions_ as it was constructed.
    if (auto bytes = ReadFileBytes(paths_.captionFile)) captions_ = CCaptions(*bytes);
    lists_[kResolutionList].SetEntries(OfferedResolutions(platform::display().desktopModes()));
    lists_[kMusicList].SetEntries({captions_.Get(kCaptionMusicOn), captions_.Get(kCaptionMusicOff)});
    if (auto bytes = ReadFileBytes(paths_.serverFile))
        lists_[kServerList].SetEntries(ParseServerList(*bytes));
    // The lists must be filled by now, as their counts are passed along with the stored settings.
    // The selections are kept as plain indices until Create builds the drop-downs.
    const SSelection s = RestoreSelection(ReadFileBytes(paths_.settingsFile),
                                          lists_[kResolutionList].Count(),
                                          lists_[kMusicList].Count(), lists_[kServerList].Count());
    lists_[kResolutionList].Select(s.resolution);
    lists_[kMusicList].Select(s.music);
    lists_[kServerList].Select(s.server);
}

CSettingsDialog::~CSettingsDialog() = default;

// Needs the screen to be open, since the buttons are given BackImage to draw on. HandleEvent
// ignores everything but Quit until the buttons exist.
void CSettingsDialog::Create() {
    for (int i = 0; i < 3; ++i) {
        const int y = kListTop + kListStep * i;
        // The room for an open list ends 2 pixels above the dialog's bottom edge, so lower lists
        // get less of it.
        lists_[i].Create(16, y, 200, kHeight - 2 - y);
    }
    ok_ = std::make_unique<CTextButton>(captions_.Get(kCaptionOk), &FontProformaB12, 100);
    cancel_ = std::make_unique<CTextButton>(captions_.Get(kCaptionCancel), &FontProformaB12, 100);
    ok_->SetPosition(240, 54);
    cancel_->SetPosition(240, 90);
    // Enter reaches the widgets as its character, Esc as its key.
    ok_->hotKey = '\r';
    cancel_->hotKey = CInputAccess::TranslateKey(platform::key::Escape, false);
    for (CTextButton* b : {ok_.get(), cancel_.get()}) b->SetTargetSurface(BackImage);
}

// A list without a selection gives -1 and an empty text.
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

// The first result stands; later calls change nothing.
void CSettingsDialog::Finish(EResult result) {
    if (result_ != EResult::Open) return;
    result_ = result;
}

// Once a result is set, the remaining events are ignored. Quit is handled before the test for the
// buttons, so it works even before Create.
void CSettingsDialog::HandleEvent(const platform::Event& e) {
    using platform::EventType;
    if (result_ != EResult::Open) return;
    if (e.type == EventType::Quit) {
        Finish(EResult::Closed);
        return;
    }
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
        // Code 0 means the widgets have no use for the key, so no message is made.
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
    const bool press = id == kInputLeftDown || id == kInputLeftDoubleClick;
    // A press outside an open list closes it and sets this flag. Without it, the release of the
    // same click would go on to the field under the mouse and open a list again.
    if (id == kInputLeftUp && swallowRelease_) {
        // The release of a press that an open list took.
        swallowRelease_ = false;
        return;
    }
    // An open list takes every press: on an entry it chooses it, anywhere
    // else it only closes the list. It sees the mouse only over its box, so
    // that moving away does not close it.
    // Keys go to the buttons alone.
    for (CSettingsList& list : lists_) {
        if (id == kInputKey || !list.IsOpen()) continue;
        const bool inside = list.InOpenBox(e.x, e.y);
        // Returns without passing the move on, so the buttons below do not react while a list is
        // open.
        if (id == kInputMouseMove && !inside) return;
        list.HandleMessage(m.get());
        if (press && !inside) {
            list.Close();
            swallowRelease_ = true;
        }
        return;
    }
    // No list is open for a mouse message that gets here. The lists come first, and the buttons
    // see what none of them took.
    if (id != kInputKey)
        for (CSettingsList& list : lists_)
            if (list.HandleMessage(m.get())) return;
    // Noted before the buttons handle the message, because a release can change their state and
    // the test for a full click below needs the state before it.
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
    // A hot key needs no press beforehand, unlike the mouse. Ok wins if both buttons report a
    // click.
    if (id == kInputKey) {
        if (okClicked) Finish(EResult::Ok);
        else if (cancelClicked) Finish(EResult::Cancel);
        return;
    }
    if (id == kInputLeftUp) {
        // A click is a press and a release on the same button.
        if (okClicked && wasDown[0]) Finish(EResult::Ok);
        else if (cancelClicked && wasDown[1]) Finish(EResult::Cancel);
        // A button still down after the release is put back up, for instance when the mouse was
        // let go elsewhere.
        for (CTextButton* b : {ok_.get(), cancel_.get()})
            if (b->IsDown()) {
                b->SetUp();
                b->ShowNormal();
            }
    }
}

// Paints everything from the background up, so nothing of the previous frame, such as a closed
// list, is left over.
void CSettingsDialog::Draw() {
    if (!BackImage) return;
    FillRect(0, 0, kWidth, kHeight, Colour(212, 208, 200));
    FillRect(0, 0, kWidth, 26, Colour(40, 60, 110));
    const GfxRect all{0, 0, kWidth, kHeight};
    DrawCaption(captions_.Get(kCaptionTitle), 10, 6, Colour(255, 255, 255), all, FontProformaB12);
    // The three captions must have consecutive numbers in the order of the lists, as they are
    // found by adding i. Each sits 18 pixels above its field.
    for (int i = 0; i < 3; ++i)
        DrawCaption(captions_.Get(kCaptionResolution + i), 16, kListTop - 18 + kListStep * i,
                    Colour(0, 0, 0), all);
    // An open list last, over what lies below it.
    for (const CSettingsList& list : lists_)
        if (!list.IsOpen()) list.Draw();
    if (ok_) ok_->Draw(0);
    if (cancel_) cancel_->Draw(0);
    for (const CSettingsList& list : lists_)
        if (list.IsOpen()) list.Draw();
}

// Takes all waiting events before drawing once, so the picture shows the state after the last of
// them.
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
    // 16 bits a pixel is what FillRect writes. The mode has to be set before fonts and skins are
    // loaded and before the dialog uses BackImage.
    CGfxAccess::SetMode(CSettingsDialog::kWidth, CSettingsDialog::kHeight, 16, false);
    LoadGameFonts();
    LoadButtonSkins();
    // The quiet handler covers just the start-up and loading; later boxes go to the earlier
    // handler again.
    platform::setMessageBoxHandler(std::move(previous));
    return backend;
}

// Undoes OpenSettingsScreen. Call it after the dialog is destroyed, as its widgets use the skins,
// fonts and surfaces released here.
void CloseSettingsScreen() {
    FreeButtonSkins();
    FreeGameFontIcons();
    CGfxAccess::Shutdown();
    FreeAllPalettes();
    platform::shutdown();
}

// Returns 0 normally, also after Cancel or closing, 1 if the settings could not be written, and 2
// if the input script could not be read.
int RunSettingsProgram(const SProgramOptions& options) {
    replay::CInputReplay input;
    if (!options.inputFile.empty()) {
        replay::SInputScript script;
        const bool read = replay::LoadInputScript(options.inputFile, script);
        for (const std::string& error : script.errors)
            std::fprintf(stderr, "Halbrent_Settings: input script %s\n", error.c_str());
        // Leaves before a screen is opened, so there is nothing to close. Bad lines in a readable
        // script are reported and do not stop the program.
        if (!read) return 2;
        input = replay::CInputReplay(std::move(script));
    }
    // The title is known before the window opens.
    CCaptions captions;
    if (auto bytes = ReadFileBytes(options.paths.captionFile)) captions = CCaptions(*bytes);
    const platform::Backend backend = OpenSettingsScreen(captions.Get(kCaptionTitle), options.headless);
    int code = 0;
    {
        // The inner block ends the dialog's life before CloseSettingsScreen runs.
        CSettingsDialog dialog(options.paths);
        dialog.Create();
        long frame = 0;
        while (dialog.Result() == CSettingsDialog::EResult::Open) {
            // A negative limit means none, and 0 leaves before the first frame is drawn.
            if (options.frames >= 0 && frame >= options.frames) break;
            // Comes before Frame, so that the injected input can be polled in the same pass.
            input.RunFrame(frame);
            dialog.Frame();
            ++frame;
            // Keeps a real window from using a whole processor core; without a window the passes
            // run at full speed.
            if (backend == platform::Backend::Sdl) platform::sleepMs(15);
        }
        if (dialog.Result() == CSettingsDialog::EResult::Ok && !dialog.WriteSettings()) {
            std::fprintf(stderr, "Halbrent_Settings: %s could not be written\n",
                         options.paths.settingsFile.string().c_str());
            code = 1;
        }
        // A failed screenshot is reported but does not change the return code.
        if (!options.screenshot.empty() &&
            !platform::writeBmp24(options.screenshot, platform::display().frontBuffer(),
                                  platform::display().pixelFormat()))
            std::fprintf(stderr, "Halbrent_Settings: the last frame could not be written\n");
        // "closed" also stands for a run that ended at the frame limit with the dialog still open.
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

/*
 * Runs the report book: it deals 27 pages out to five chapters and shows one page at a time, with
 * arrows, chapter buttons and an exit. The window holds the chapters, each chapter owns its pages
 * and remembers a current one, and events, drawing and tooltips pass from window to chapter to
 * that page. BuildPages must follow CreateEyrWindow before there is a page to show. Whether the
 * book is shown is one file-wide flag, set through SetBookOpen so that the game clock's gate
 * changes with it.
 */
#include "report/EyrWindow.h"

#include <cstdio>

#include "core/GameClock.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "report/EyrHistory.h"
#include "report/EyrPages.h"

namespace {

constexpr int kNewYear = 138;
// Index of the first page of each chapter, with the page count 27 as an end mark that stops the
// search in BuildPages. The chapters thus get 9, 8, 5, 4 and 1 pages.
constexpr int kChapterFirst[CEyrWindow::kChapters + 1] = {0, 9, 17, 22, 26, 27};
const char* const kChapterKeys[CEyrWindow::kChapters] = {"EYR_CHAPTER_GLOBAL", "EYR_CHAPTER_ECONOMY",
                                                          "EYR_CHAPTER_TECH", "EYR_CHAPTER_MILITARY",
                                                          "EYR_CHAPTER_HISTORY"};

bool g_BookOpen = false;
CEyrWindow* g_pBook = nullptr;

int InputX(CZUEvent* m) { return m->GetInt(CUiInputEvent::kXOffset); }
int InputY(CZUEvent* m) { return m->GetInt(CUiInputEvent::kYOffset); }

// Offers the event to a button; whether it was clicked.
bool Clicked(CButton* button, CZUEvent* message) {
    if (!button) return false;
    // Cleared first, so that a true result comes from this event and not from an earlier click.
    button->clicked = false;
    button->HandleEvent(message);
    return button->clicked;
}

void Raise(CButton* button) {
    button->SetUp();
    button->clicked = false;
}

} // namespace

bool IsBookOpen() { return g_BookOpen; }
void SetBookOpen(bool open) {
    g_BookOpen = open;
    // The clock counts no game time while the book is open, unless others
    // play too.
    ClockGates().reportBookOpen = open;
}
CEyrWindow* GetEyrWindow() { return g_pBook; }

CEyrWindow* CreateEyrWindow() {
    // Any former book is deleted first, so pointers to it must not be kept across this call. The
    // new book has no pages yet and is closed.
    DeleteEyrWindow();
    g_pBook = new CEyrWindow();
    return g_pBook;
}

void DeleteEyrWindow() {
    delete g_pBook;
    g_pBook = nullptr;
    // Also lifts the clock's gate, which would otherwise stay set if the book were deleted while
    // open.
    SetBookOpen(false);
}

// ---- CEyrPage -----------------------------------------------------------------------------------

CEyrPage::CEyrPage(const std::string& title, int number) : CGfxObject("d"), title(title), number(number) {}

int CEyrPage::Draw(int) {
    if (!FontCorvanell36.IsLoaded()) return 0;
    FontCorvanell36.DrawTextCentred(title.c_str(), 512, 22, BackImage, CGfxAccess::PackColor(255, 255, 255));
    char page[16];
    // The stored number counts from 0, so the page with number 26 is shown as 27.
    std::snprintf(page, sizeof page, "%d", number + 1);
    FontCorvanell36.DrawTextCentred(page, 512, 707, BackImage, CGfxAccess::PackColor(255, 255, 255));
    return 0;
}

// ---- CEyrChapter --------------------------------------------------------------------------------

CEyrChapter::~CEyrChapter() = default;

CEyrPage* CEyrChapter::Current() const {
    if (pages.empty()) return nullptr;
    return current >= 0 && current < Count() ? pages[static_cast<size_t>(current)].get() : pages.front().get();
}

int CEyrChapter::HandleEvent(CZUEvent* message) {
    CEyrPage* page = Current();
    return page ? page->HandleEvent(message) : 0;
}

int CEyrChapter::Draw(int pass) {
    if (CEyrPage* page = Current()) page->Draw(pass);
    return 0;
}

void CEyrChapter::RecordYear() {
    for (auto& page : pages) page->RecordYear();
}

void CEyrChapter::ActivateCurrent() {
    if (CEyrPage* page = Current()) page->Activate();
}

void CEyrChapter::DeactivateCurrent() {
    if (CEyrPage* page = Current()) page->Deactivate();
}

void CEyrChapter::AddPage(CEyrPage* page) {
    // The chapter takes the pointer either way, so the caller must not use it after the call: in a
    // full chapter the page is already gone.
    if (Count() >= kCapacity) {
        delete page;
        return;
    }
    pages.emplace_back(page);
}

void CEyrChapter::RenameCountry(int newIndex, int oldIndex) {
    for (auto& page : pages) page->RenameCountry(newIndex, oldIndex);
}

void CEyrChapter::SetPage(int n) {
    // Must run before the index changes, because it finds the page through current. An n out of
    // range keeps the page, which is then deactivated and activated again.
    DeactivateCurrent();
    if (n >= 0 && n < Count()) current = n;
    ActivateCurrent();
}

void CEyrChapter::PrevPage() {
    DeactivateCurrent();
    // On the first page the index stays, but the page still goes through Deactivate and Activate.
    if (current > 0) --current;
    ActivateCurrent();
}

void CEyrChapter::NextPage() {
    DeactivateCurrent();
    if (current < Count() - 1) ++current;
    ActivateCurrent();
}

void CEyrChapter::OnDoubleClick(int x, int y) {
    if (CEyrPage* page = Current()) page->OnDoubleClick(x, y);
}

void CEyrChapter::OnRightClick(int x, int y) {
    if (CEyrPage* page = Current()) page->OnRightClick(x, y);
}

std::string CEyrChapter::GetInstantTooltip(int x, int y) {
    CEyrPage* page = Current();
    return page ? page->GetInstantTooltip(x, y) : std::string();
}

std::string CEyrChapter::GetDelayedTooltip(int x, int y) {
    CEyrPage* page = Current();
    return page ? page->GetDelayedTooltip(x, y) : std::string();
}

// ---- CEyrWindow ---------------------------------------------------------------------------------

CEyrWindow::CEyrWindow() {
    background = new CSprite("gfx\\interface\\eyr\\eyr.bmp");
    background->SetPosition(0, 0);
    backButton = new CButton("gfx\\interface\\eyr\\eyr_btn_back.bmp", 3, -1);
    // The back arrow's right edge lies at 482 and the forward arrow starts at 542, which leaves a
    // gap of 60 centred on 512, where the page number is drawn.
    backButton->SetPosition(482 - backButton->GetFrameWidth(), 710);
    forwardButton = new CButton("gfx\\interface\\eyr\\eyr_btn_forward.bmp", 4, -1);
    forwardButton->SetPosition(542, 710);
    for (int i = 0; i < kChapters; ++i) {
        chapterButtons[i] = new CTextButton(CTextDb::GetText(kChapterKeys[i]), &FontProformaB12, 120);
        chapterButtons[i]->id = i;
        chapterButtons[i]->SetPosition(28 + 120 * i, 745);
    }
    exitButton = new CTextButton(CTextDb::GetText("EYR_EXIT"), &FontProformaB12, 120);
    exitButton->id = 14;
    exitButton->SetPosition(876, 745);
}

CEyrWindow::~CEyrWindow() {
    for (CTextButton*& button : chapterButtons) {
        delete button;
        button = nullptr;
    }
    // The pages need no delete here: the chapters own them and are destroyed as members after this
    // body.
    delete background;
    delete backButton;
    delete forwardButton;
    delete exitButton;
}

void CEyrWindow::BuildPages() {
    // A second run would append every page again and shift the indices PageAt relies on.
    if (built) return;
    for (int index = 0; index < kPageCount; ++index) {
        // The search steps on while the index has reached the next chapter's start. Index 17
        // passes 9 and 17 but not 22, so it lands in chapter 2.
        int chapter = 0;
        while (index >= kChapterFirst[chapter + 1]) ++chapter;
        chapters[static_cast<size_t>(chapter)].AddPage(MakeEyrPage(index).release());
    }
    built = true;
}

void CEyrWindow::Open() {
    // Chapter and page are those last shown, since closing resets neither.
    chapters[static_cast<size_t>(currentChapter)].ActivateCurrent();
    SetBookOpen(true);
}

void CEyrWindow::Close() {
    chapters[static_cast<size_t>(currentChapter)].DeactivateCurrent();
    SetBookOpen(false);
}

void CEyrWindow::RefreshAll() {
    for (CEyrChapter& chapter : chapters) chapter.RecordYear();
}

void CEyrWindow::BroadcastPoint(int newIndex, int oldIndex) {
    for (CEyrChapter& chapter : chapters) chapter.RenameCountry(newIndex, oldIndex);
}

void CEyrWindow::OnLeftClick(int x, int y) {
    // A click arriving here runs the page's OnDoubleClick, the same method the double-click event
    // reaches in HandleEvent.
    if (CEyrPage* page = CurrentPage()) page->OnDoubleClick(x, y);
}

void CEyrWindow::OnRightClick(int x, int y) {
    if (CEyrPage* page = CurrentPage()) page->OnRightClick(x, y);
}

CEyrPage* CEyrWindow::PageAt(int n) const {
    if (n < 0 || n >= kPageCount) return nullptr;
    // Takes off each chapter's count until n falls inside one. With 9 and 8 pages in the first
    // two, n = 20 becomes 11, then 3, and gives page 3 of chapter 2.
    for (const CEyrChapter& chapter : chapters) {
        if (n < chapter.Count()) return chapter.Page(n);
        n -= chapter.Count();
    }
    return nullptr;
}

void CEyrWindow::AddHistoryLine(const std::string& text) {
    if (!built) return;
    // The cast gives null for a missing page or one of another type, and the line is then dropped.
    if (auto* history = dynamic_cast<CEyrHistoryPage*>(PageAt(26))) history->AddLine(text);
}

// The index is not checked, so i must be 0 to 4. SetPage deactivates the target chapter's
// remembered page as well, so Deactivate must bear a call on a page that is not active, or a
// second call when i is the current chapter. The book is open afterwards, even if it was closed
// before.
void CEyrWindow::ShowChapter(int i) {
    chapters[static_cast<size_t>(currentChapter)].DeactivateCurrent();
    SetBookOpen(false);
    currentChapter = i;
    chapters[static_cast<size_t>(i)].SetPage(0);
    SetBookOpen(true);
}

int CEyrWindow::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    const int id = message->GetId();
    // 1. The sample that follows every year message, open or not.
    if (id == kNewYear) {
        RefreshAll();
        return kEventTaken;
    }
    if (!g_BookOpen) return 0;
    // The arrows are set from the position before this event, and their disabled flags then decide
    // whether the back and forward steps below are tried at all.
    CEyrChapter& chapter = chapters[static_cast<size_t>(currentChapter)];
    // 3. The arrows.
    if (chapter.HasNext() || currentChapter < kHistory)
        forwardButton->ShowNormal(), forwardButton->disabled = false;
    else
        forwardButton->ShowDisabled(), forwardButton->disabled = true;
    if (chapter.HasPrev() || currentChapter > kGlobal)
        backButton->ShowNormal(), backButton->disabled = false;
    else
        backButton->ShowDisabled(), backButton->disabled = true;
    // 4. Exit.
    if (Clicked(exitButton, message)) {
        // The page is left active in no case: it gets its Deactivate before the flag drops, as in
        // Close.
        chapter.DeactivateCurrent();
        SetBookOpen(false);
        Raise(exitButton);
        return kEventTaken;
    }
    // 5. The chapter buttons.
    for (int i = 0; i < kChapters; ++i)
        if (Clicked(chapterButtons[i], message)) {
            Raise(chapterButtons[i]);
            ShowChapter(i);
            return kEventTaken;
        }
    // 6. Back.
    if (!backButton->disabled && Clicked(backButton, message)) {
        if (chapter.HasPrev()) {
            chapter.PrevPage();
        } else if (currentChapter > kGlobal) {
            // ShowChapter lands on the first page, so the loop below walks on to the last one.
            // Going back from the first economy page shows global page 0 and then takes 8 steps to
            // page 8, activating and deactivating the pages between.
            ShowChapter(currentChapter - 1);
            // Must be looked up after ShowChapter, which changes currentChapter; the reference
            // taken above still means the chapter just left.
            CEyrChapter& previous = chapters[static_cast<size_t>(currentChapter)];
            while (previous.HasNext()) previous.NextPage();
        }
        Raise(backButton);
        return kEventTaken;
    }
    // 7. Forward.
    if (!forwardButton->disabled && Clicked(forwardButton, message)) {
        if (chapter.HasNext()) {
            chapter.NextPage();
            // A page now lies behind, so the back arrow looks usable at once; its disabled flag
            // follows at the next event.
            backButton->ShowNormal();
        } else if (currentChapter < kHistory) {
            ShowChapter(currentChapter + 1);
        }
        Raise(forwardButton);
        return kEventTaken;
    }
    // 8. The page.
    if (int answer = chapters[static_cast<size_t>(currentChapter)].HandleEvent(message)) return answer;
    // 9. What lies under the book sees no mouse and no keys.
    switch (id) {
    case kInputMouseMove:
    case kInputLeftUp:
    case kInputLeftDown:
    case kInputLeftHeld:
    case kInputKey: return kEventTaken;
    case kInputLeftDoubleClick:
        if (CEyrPage* page = CurrentPage()) page->OnDoubleClick(InputX(message), InputY(message));
        return kEventTaken;
    default: return 0;
    }
}

int CEyrWindow::Draw(int) {
    if (!g_BookOpen || !BackImage) return 0;
    BackImage->Fill(0);
    background->SetTargetSurface(BackImage);
    background->Draw(0);
    chapters[static_cast<size_t>(currentChapter)].Draw(0);
    // The cast gives the braced list a single element type, which the loop needs.
    for (CButton* button : {backButton, forwardButton, static_cast<CButton*>(exitButton)}) {
        button->SetTargetSurface(BackImage);
        button->Draw(0);
    }
    for (CTextButton* button : chapterButtons) {
        button->SetTargetSurface(BackImage);
        button->Draw(0);
    }
    return 0;
}

// Follows the same steps as the arrows in HandleEvent, so the tooltip names the page a click would
// show. From the last global page, forward gives the first economy title, and back from there
// gives the last global title.
std::string CEyrWindow::NeighbourTitle(bool forward) const {
    const CEyrChapter& chapter = chapters[static_cast<size_t>(currentChapter)];
    if (forward) {
        if (chapter.HasNext()) return chapter.Page(chapter.current + 1)->title;
        if (currentChapter < kHistory && chapters[static_cast<size_t>(currentChapter + 1)].Count() > 0)
            return chapters[static_cast<size_t>(currentChapter + 1)].Page(0)->title;
        return {};
    }
    if (chapter.HasPrev()) return chapter.Page(chapter.current - 1)->title;
    if (currentChapter > kGlobal) {
        const CEyrChapter& previous = chapters[static_cast<size_t>(currentChapter - 1)];
        if (previous.Count() > 0) return previous.Page(previous.Count() - 1)->title;
    }
    return {};
}

std::string CEyrWindow::GetInstantTooltip(int x, int y) {
    // The page's own text wins; the arrows are asked only when it has none. At either end of the
    // book NeighbourTitle returns an empty text.
    std::string text = chapters[static_cast<size_t>(currentChapter)].GetInstantTooltip(x, y);
    if (!text.empty()) return text;
    if (backButton->HitTest(x, y)) return NeighbourTitle(false);
    if (forwardButton->HitTest(x, y)) return NeighbourTitle(true);
    return {};
}

std::string CEyrWindow::GetDelayedTooltip(int x, int y) {
    return chapters[static_cast<size_t>(currentChapter)].GetDelayedTooltip(x, y);
}

// How the book meets the rest of the program: the game screen's book
// entries, the message log's history feed and the save's "eyr" block.
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/InputAccess.h"
#include "report/EyrPages.h"
#include "report/EyrWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "session/SaveLayout.h"

namespace {

constexpr int kYear = 25;

// The page of a key of the save's block.
CEyrPage* SavedPage(int key) {
    // The page numbers must agree with MakeEyrPage: 17 and 18 are the land and naval technology
    // graphs, 26 is the history. Without a book, or for another key, the result is null and the
    // callers below handle that.
    CEyrWindow* book = GetEyrWindow();
    if (!book) return nullptr;
    if (key == KW_land) return book->PageAt(17);
    if (key == KW_naval) return book->PageAt(18);
    if (key == KW_history) return book->PageAt(26);
    return nullptr;
}

int OfferToBook(CZUEvent* message) {
    CEyrWindow* book = GetEyrWindow();
    if (!book || !message) return 0;
    const int id = message->GetId();
    // The year's first sample, before the player's ledger closes its year.
    if (id == kYear) {
        // The answer is 0 rather than taken, so the year event can go on to other handlers. A book
        // without pages has nothing to sample, and tutorials are left out.
        if (book->IsBuilt() && !IsTutorialScenario()) book->RefreshAll();
        return 0;
    }
    if (IsBookOpen() && id == kInputRightUp) {
        // While the book is open it takes the right button's release itself, before its general
        // handler.
        book->OnRightClick(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset));
        return kEventTaken;
    }
    return book->HandleEvent(message);
}

} // namespace

// Fills the screen's and the save's hook tables. The lambdas capture nothing and fetch the book at
// call time, so the hooks can be installed before makeBook runs and still work after deleteBook.
void InstallReport() {
    SScreenParts& parts = ScreenParts();
    parts.bookOpen = [] { return IsBookOpen() && GetEyrWindow() != nullptr; };
    parts.book = OfferToBook;
    parts.drawBook = [] {
        if (CEyrWindow* book = GetEyrWindow()) book->Draw(0);
    };
    parts.openBook = [] {
        if (CEyrWindow* book = GetEyrWindow(); book && book->IsBuilt()) book->Open();
    };
    parts.closeBook = [] {
        if (CEyrWindow* book = GetEyrWindow()) book->Close();
    };
    parts.buildBook = [] {
        CEyrWindow* book = GetEyrWindow();
        // A second call does nothing, so the pages are built and first refreshed once. BuildPages
        // must come first because RefreshAll works on the pages.
        if (!book || book->IsBuilt()) return;
        book->BuildPages();
        book->RefreshAll();
    };
    parts.makeBook = [] {
        CreateEyrWindow();
        LoadEyrIconStrips();
    };
    parts.deleteBook = [] {
        // The window goes before the strips because table cells in its pages were handed pointers
        // to the strip sprites.
        DeleteEyrWindow();
        FreeEyrIconStrips();
    };
    parts.bookInstantTooltip = [](int x, int y) {
        CEyrWindow* book = GetEyrWindow();
        return book ? book->GetInstantTooltip(x, y) : std::string();
    };
    parts.bookDelayedTooltip = [](int x, int y) {
        CEyrWindow* book = GetEyrWindow();
        return book ? book->GetDelayedTooltip(x, y) : std::string();
    };
    parts.addHistoryLine = [](const std::string& line) {
        CEyrWindow* book = GetEyrWindow();
        // Lines arriving without a book, a player country or a running game are dropped.
        if (book && GetPlayerCountry() && g_pGame) book->AddHistoryLine(line);
    };
    SEyrBlockHooks& save = EyrBlockHooks();
    save.writePage = [](int key) -> CFieldDescriptor* {
        CEyrPage* page = SavedPage(key);
        return page ? page->Write() : nullptr;
    };
    save.buildPages = [] {
        if (CEyrWindow* book = GetEyrWindow()) book->BuildPages();
    };
    save.readPage = [](int key, CParser& parser) -> int {
        if (CEyrPage* page = SavedPage(key)) return page->Read(&parser);
        // A block with no page to read it is skipped whole, which leaves the parser at the next
        // key; a failed skip becomes -1.
        return parser.SkipBlock() != 0 ? -1 : 0;
    };
}

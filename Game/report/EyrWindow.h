// The year-end report book: a full-screen book of statistics about the local
// player's country and the world, 27 pages in five chapters (global,
// economy, technology, military, history). The player country owns the one
// book; the game screen reaches it through its screen-part entries, which
// InstallReport fills.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CButton;
class CFieldDescriptor;
class CParser;
class CTextButton;

// The base of every page of the book.
class CEyrPage : public CGfxObject {
public:
    CEyrPage(const std::string& title, int number);
    ~CEyrPage() override = default;
    CEyrPage(const CEyrPage&) = delete;
    CEyrPage& operator=(const CEyrPage&) = delete;

    int HandleEvent(CZUEvent*) override { return 0; }
    int Read(CParser*) override { return 0; }
    // The title and the page number.
    int Draw(int pass) override;
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void RecordYear() {}
    virtual int GetLeft() const { return centreX - 472; }
    virtual int GetTop() const { return topY; }
    virtual std::string GetInstantTooltip(int, int) { return {}; }
    virtual std::string GetDelayedTooltip(int, int) { return {}; }
    // The page's block of the save; null for pages that are not saved.
    virtual CFieldDescriptor* Write() { return nullptr; }
    virtual void RenameCountry(int, int) {}
    virtual void OnDoubleClick(int, int) {}
    virtual void OnRightClick(int, int) {}
    virtual void SetPosition(int x, int y) {
        centreX = x;
        topY = y;
    }

    std::string title; // localised
    int centreX = 512;
    int topY = 61;
    int number = 0; // the page's index in the book, 0..26
};

class CEyrChapter : public CGfxObject {
public:
    static constexpr int kCapacity = 400;
    CEyrChapter() : CGfxObject("d") {}
    ~CEyrChapter() override;
    CEyrChapter(const CEyrChapter&) = delete;
    CEyrChapter& operator=(const CEyrChapter&) = delete;

    int HandleEvent(CZUEvent* message) override;
    int Read(CParser*) override { return -2; }
    int Draw(int pass) override;
    void RecordYear();
    void ActivateCurrent();
    void DeactivateCurrent();
    // Appends the page (owned); a full chapter drops it.
    void AddPage(CEyrPage* page);
    void RenameCountry(int newIndex, int oldIndex);
    void SetPage(int n);
    void PrevPage();
    void NextPage();
    bool HasPrev() const { return current > 0; }
    bool HasNext() const { return current < Count() - 1; }
    void OnDoubleClick(int x, int y);
    void OnRightClick(int x, int y);
    std::string GetInstantTooltip(int x, int y);
    std::string GetDelayedTooltip(int x, int y);

    int Count() const { return static_cast<int>(pages.size()); }
    // The current page (the first when the index is out of range); null in
    // an empty chapter.
    CEyrPage* Current() const;
    CEyrPage* Page(int i) const { return i >= 0 && i < Count() ? pages[static_cast<size_t>(i)].get() : nullptr; }

    std::vector<std::unique_ptr<CEyrPage>> pages;
    int current = 0;
};

class CEyrWindow {
public:
    static constexpr int kPageCount = 27;
    enum { kGlobal, kEconomy, kTechnology, kMilitary, kHistory, kChapters };

    CEyrWindow();
    virtual ~CEyrWindow();
    CEyrWindow(const CEyrWindow&) = delete;
    CEyrWindow& operator=(const CEyrWindow&) = delete;

    // 0 not taken, 3 taken.
    virtual int HandleEvent(CZUEvent* message);
    virtual int Draw(int pass);

    void BuildPages();
    void Open();
    void Close();
    void RefreshAll();
    void BroadcastPoint(int newIndex, int oldIndex);
    void OnLeftClick(int x, int y);
    void OnRightClick(int x, int y);
    std::string GetInstantTooltip(int x, int y);
    std::string GetDelayedTooltip(int x, int y);
    // The page of that index in the book; null outside 0..26 or before the
    // pages are built.
    CEyrPage* PageAt(int n) const;
    // A line of the message log for the history page (nothing before the
    // pages are built).
    void AddHistoryLine(const std::string& text);

    // Switches to chapter i and shows its first page.
    void ShowChapter(int i);
    CEyrPage* CurrentPage() const { return chapters[static_cast<size_t>(currentChapter)].Current(); }
    bool IsBuilt() const { return built; }

    std::array<CEyrChapter, kChapters> chapters;
    int currentChapter = 0;
    CTextButton* chapterButtons[kChapters] = {};
    CSprite* background = nullptr;
    CButton* backButton = nullptr;
    CButton* forwardButton = nullptr;
    CTextButton* exitButton = nullptr;
    bool built = false;

private:
    // The title of the page the back or forward button leads to, or empty.
    std::string NeighbourTitle(bool forward) const;
};

// Whether the book is shown.
bool IsBookOpen();
void SetBookOpen(bool open);
// The player country's book, or null.
CEyrWindow* GetEyrWindow();
// Makes and deletes the player country's book (the player country does it
// through its screen parts; tests may do it directly).
CEyrWindow* CreateEyrWindow();
void DeleteEyrWindow();

// Fills the game screen's book entries, the message log's history feed and
// the save's "eyr" block hooks.
void InstallReport();

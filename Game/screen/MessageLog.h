// The message log: the strip of dated lines at the bottom of the game
// screen. Every shown game message leaves a line here, in history.txt and on
// the year-end book's history page. A double click on a line centres the map
// on its province or opens its window; a right click opens the display
// settings of its kind; a toggle button shows or hides the strip.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gfx/ListItem.h"

class CButton;
class CFont;
class CScrollList;

struct CMessageLogEntry {
    explicit CMessageLogEntry(std::string line) : text(std::move(line)) {}
    std::string text;
    int province = -1;
    int window = -1;
};

// One entry's text, word-wrapped: a long text continues on lines indented by
// four spaces; a line feed or carriage return ends a line.
class CMessageLogLine : public CListItem {
public:
    CMessageLogLine(CFont* font, const std::string& text, int width);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return wrapWidth; }
    bool HitTest(int px, int py) const override {
        return px >= x && px < x + wrapWidth + 20 && py >= y && py < y + GetHeight();
    }

    // The wrap of a text at a width limit (the given width - 20).
    static std::vector<std::string> Wrap(const CFont* font, const std::string& text, int width);

    CFont* font = nullptr;
    std::vector<std::string> lines;
    // Drawn at the line's left when set.
    std::string iconFile;
    int wrapWidth = 0;
    int kind = -1;
    CMessageLogEntry* entry = nullptr; // not owned
    // Colours of the text: normal, and under the mouse when the line leads
    // somewhere.
    uint16_t normalColour = 0;
    uint16_t hoverColour = 0;
};

class CMessageLog : public CGfxObject {
public:
    static constexpr int kToggleKey = 60;
    static constexpr size_t kKeptEntries = 100;

    CMessageLog();
    ~CMessageLog() override;
    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    // Takes the entry; writes its text to history.txt and the book's
    // history page and shows it as the newest line.
    void AddEntry(CMessageLogEntry* entry, int kind);
    // Drops the oldest entry and its line.
    void TrimOldest();
    // The point lies on the visible strip.
    bool IsOver(int px, int py) const;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    size_t GetCount() const { return m_Entries.size(); }
    const CMessageLogEntry& GetEntry(size_t i) const { return *m_Entries[i]; }
    CScrollList* GetList() const { return m_List; }
    CButton* GetToggle() const { return m_Toggle; }
    int GetStripHeight() const { return m_StripHeight; }
    bool IsVisible() const { return m_Visible; }

    // The chat hides the strip while its entry box is open.
    bool savedVisible = true;

private:
    int StripX() const;

    std::deque<CMessageLogEntry*> m_Entries;
    CScrollList* m_List = nullptr;
    CButton* m_Toggle = nullptr;
    int m_StripHeight = 0;
    bool m_Visible = true;
};

CMessageLog* GetMessageLog();
// Made by the game load; a second call replaces the log.
void CreateMessageLog();
void DeleteMessageLog();

// Fills the screen parts, seams and show hooks of the message log, the show
// calls, the boxes and the start box.
void InstallMessageDisplay();

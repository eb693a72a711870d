// The report's list pages: the history (every line of the message log,
// saved with the game) and the wars in progress.
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "report/EyrWindow.h"

class CEyrHistoryPage : public CEyrPage {
public:
    // Longest text a saved history line may bring.
    static constexpr size_t kMaxLine = 1024;
    CEyrHistoryPage(const std::string& title, int number);
    int HandleEvent(CZUEvent* message) override;
    int Read(CParser* parser) override;
    int Draw(int pass) override;
    // The history keeps its list for the whole game.
    void Activate() override {}
    CFieldDescriptor* Write() override;
    // Word-wrapped into as many items as the list width needs.
    void AddLine(const std::string& text);
    std::unique_ptr<CScrollList> list;
};

class CEyrWarItem : public CListItem {
public:
    explicit CEyrWarItem(const CObjectId& war) : war(war) {}
    int GetHeight() const override { return extent + 10; }
    int GetWidth() const override { return 800; }
    int Draw(int pass) override;
    // Draws the countries of one side from (x0, y0); answers the line below.
    int DrawSide(const CList<int>& side, int x0, int y0, bool draw);
    CObjectId war;
    int extent = 20;
};

class CEyrWarsPage : public CEyrHistoryPage {
public:
    CEyrWarsPage(const std::string& title, int number) : CEyrHistoryPage(title, number) {}
    void Activate() override;
    CFieldDescriptor* Write() override { return nullptr; }
};

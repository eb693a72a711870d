// The scroll-styled popup of an event-style message: a title and a short
// text, unrolled on request to a body read ten lines a page, with a button
// that centres the map on the message's province when it has one.
#pragma once

#include <string>
#include <vector>

#include "gfx/Window.h"

class CButton;
class CTextButton;

class CEventPopup : public CWindow {
public:
    static constexpr int kLinesPerPage = 10;

    CEventPopup(const std::string& title, const std::string& shortText, const std::string& body, int province);
    ~CEventPopup() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    bool rolledUp = true;
    int page = 0;
    int lastPage = 0;
    int province;
    std::string title;
    std::vector<std::string> bodyLines;

    CButton* GetPageRight() const { return m_Right; }
    CButton* GetPageLeft() const { return m_Left; }
    CButton* GetUnroll() const { return m_Unroll; }
    CTextButton* GetClose() const { return m_Close; }
    CTextButton* GetGoto() const { return m_Goto; }

private:
    void Place();
    void DrawBackground(int titleY);
    void ShowPage();
    CButton* m_Right = nullptr;
    CButton* m_Left = nullptr;
    CButton* m_Unroll = nullptr;
    CTextButton* m_Close = nullptr;
    CTextButton* m_Goto = nullptr;
};

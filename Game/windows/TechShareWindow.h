// The technology sharing window (id 37): the technologies the player's
// country could give to the country selected for diplomacy, each with its
// cost and a give button, and a back button (Esc).
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CScrollList;
class CTextButton;
class CTechShareWindow;

class CTechRow : public CListItem {
public:
    CTechRow(CTechShareWindow* window, const CObjectId& technology);
    ~CTechRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 64; }
    int GetWidth() const override { return 200; }

    // The two numbers of the cost line: the cost and the time, each to the
    // nearest whole number.
    void CostLine(int& cost, int& time) const;

    CObjectId technology;
    std::unique_ptr<CTextButton> give;
    std::unique_ptr<CSprite> icon;

private:
    CTechShareWindow* m_Window;
};

class CTechShareWindow : public CInfoWindow {
public:
    static constexpr int kId = 37;
    static constexpr int kGiveTechnology = 388;

    explicit CTechShareWindow(CPlayerCountry* owner);
    ~CTechShareWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}

    void RefreshList();
    int Target() const { return m_Target; }
    CScrollList& Rows() { return *m_Rows; }
    CTextButton& BackButton() { return *m_Back; }

private:
    int m_Target = -1;
    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CTextButton> m_Back;
};

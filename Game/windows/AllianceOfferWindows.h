// The two small windows that complete an action of the diplomacy window
// toward the player's diplomacy target: the alliance offer (id 41: a normal
// or defensive alliance, optionally with one country it shall not apply
// against) and the demand to stop colonising a continent (id 42).
#pragma once

#include <memory>

#include "windows/InfoWindow.h"

class CButtonGroup;
class CScrollList;
class CTextButton;

class CAllianceOfferWindow : public CInfoWindow {
public:
    static constexpr int kId = 41;

    explicit CAllianceOfferWindow(CPlayerCountry* owner);
    ~CAllianceOfferWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetDelayedTooltip(int px, int py) override;

    // The row of the radio buttons and their labels: where it stands with an
    // empty window history, moved down with the window.
    int RadioRowY() const;
    // The exception line ("EXCEPTION": name, or "NOEXCEPTION").
    std::string ExceptionText() const;
    bool IsDefensive() const;

    int exceptionCountry = 0;
    std::unique_ptr<CSprite> shield;
    std::unique_ptr<CScrollList> countryList;
    std::unique_ptr<CBoxPanel> countryBox;
    std::unique_ptr<CButtonGroup> kindGroup;
    std::unique_ptr<CButton> exceptionBox;
    std::unique_ptr<CTextButton> sendButton;

private:
    void Layout();
};

class CColonyStopWindow : public CInfoWindow {
public:
    static constexpr int kId = 42;

    explicit CColonyStopWindow(CPlayerCountry* owner);
    ~CColonyStopWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetDelayedTooltip(int px, int py) override;

    int continent = 5;
    std::unique_ptr<CSprite> shield;
    std::unique_ptr<CScrollList> continentList;
    std::unique_ptr<CBoxPanel> continentBox;
    std::unique_ptr<CTextButton> sendButton;

private:
    void Layout();
    std::string m_Tooltip;
};

// The windows of slots 41 and 42; null for any other id.
CPanelWindow* MakeAllianceOfferWindow(int id, CPlayerCountry* owner);

// The negotiation window (id 43): the player puts together a deal with the
// diplomacy target (provinces, technologies and colonial claims either way,
// and money in one direction), sees the chance that the target accepts it
// and sends it as a trade offer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/List.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CCountry;
class CNegotiationWindow;
class CScrollList;
class CTextButton;

// One item of the deal: in the eligible list or in the deal list, moving
// between them when clicked.
class CNegotiationRow : public CListItem {
public:
    static constexpr int kProvince = 0;
    static constexpr int kTechnology = 1;
    static constexpr int kClaim = 2;
    static constexpr int kGive = 0;    // the player gives it
    static constexpr int kReceive = 1; // the player receives it

    CNegotiationRow(CNegotiationWindow* window, CScrollList* list, CScrollList* other, const std::string& text,
                    int item, int kind, int side);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 10; }
    int GetWidth() const override { return 90; }
    const char* GetInstantTooltip() const override { return text.c_str(); }
    // What the row shows: its name, or in the deal the name given or received.
    std::string DisplayText() const;

    CScrollList* list = nullptr;
    CScrollList* other = nullptr;
    std::string text;
    int item = 0;
    int kind = 0;
    uint8_t side = 0;
    uint8_t inDeal = 0;
    CNegotiationWindow* window = nullptr;
};

class CNegotiationWindow : public CInfoWindow {
public:
    static constexpr int kId = 43;
    static constexpr int kItemsOfAKind = 5;

    explicit CNegotiationWindow(CPlayerCountry* owner);
    ~CNegotiationWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int, int) override { return nullptr; }
    const char* GetDelayedTooltip(int px, int py) override;

    // A click on a row: moved to the other list (3), taken out of the deal
    // without a list to show it (1), or refused (0).
    int ClickRow(CNegotiationRow& row);
    void UpdateTabs();
    void FillEligibleList();
    // Inserted before the first row of a greater kind, or of its kind with a
    // greater name (letter case aside).
    static void InsertOrdered(CScrollList& list, CNegotiationRow* row);
    // The deal as the six item lists of a trade offer: provinces given and
    // received, claims given and received, technologies given and received;
    // five entries each, -1 where empty.
    using ItemLists = std::array<std::array<int32_t, 5>, 6>;
    ItemLists DealItems() const;
    // The money step of the give and take buttons with Shift and Ctrl.
    static int MoneyStep(bool shift, bool ctrl);
    // The deal evaluated (or, after a click on send, posted).
    void Evaluate();
    // The band of the chance line's tooltip: where the window stands with
    // an empty history, moved down with it.
    int ChanceBandTop() const;

    CCountry* Target() const;

    int category = 0;
    CList<CNegotiationRow*> discard;
    uint8_t sideIsOurs = 1;
    std::unique_ptr<CSprite> backgroundOurs, backgroundTheirs;
    std::unique_ptr<CBoxPanel> eligibleBox, dealBox;
    std::unique_ptr<CSprite> ourShield, theirShield;
    std::unique_ptr<CSprite> cashSprite;
    std::unique_ptr<CScrollList> dealList, eligibleList;
    std::unique_ptr<CTextButton> provinceTab, techTab, claimTab;
    std::unique_ptr<CButton> giveButton, takeButton;
    int money = 0;
    int chance = 0;
    std::unique_ptr<CTextButton> sendButton;

private:
    void Layout();
    void DeleteDiscarded();
    void ShowShield(CSprite& shield, const CCountry* country);
    std::string m_Tooltip;
};

// The window of slot 43; null for any other id.
CPanelWindow* MakeNegotiationWindow(int id, CPlayerCountry* owner);

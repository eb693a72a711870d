// The country of the human who plays on this machine, and with it the whole
// in-game interface of that player: the top bar, the button bar, the alert
// icons, the 49 windows of the left panel with their history, the unit
// selection and the drawing of all of it. It is a country like the others
// (the country's dispatcher handles what the interface does not take).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IdList.h"
#include "core/ObjectId.h"
#include "gfx/Button.h"
#include "military/UnitSelectionList.h"
#include "screen/CommandTarget.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/InterfaceRoot.h"
#include "world/Country.h"

class CConfirmDialog;
class CConstruction;
class CPanelWindow;
class CPauseControl;
class CChatLines;
class CPopupMenu;
class CProvince;
class CScrollList;
class CUnit;
class CWindow;
class CUnitLocator;

// One entry of the window history: a caption button on the header picture.
class CHistoryHeader : public CButton {
public:
    CHistoryHeader(const std::string& caption, int windowId, const CObjectId& subject);
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    std::string caption;
    int windowId;
    CObjectId subject;
    bool wasClicked = false;
};

class CPlayerCountry : public CCountry, public CFrontMember, public CCommandTarget {
public:
    static constexpr int kWindowCount = 49;
    static constexpr int kAlertCount = 6;
    static constexpr int kAlertIcons = 9;
    // Render-list entries: {depth, layer}.
    static constexpr int kLayers[6][2] = {{1250, 0}, {400, 3}, {2202, 2}, {9000, 5}, {2400, 4}, {500, 6}};
    static constexpr int kLocatorDepth = 2152;
    // The order in which the windows are made.
    static constexpr int kWindowOrder[kWindowCount] = {0,  2,  10, 9,  8,  11, 3,  4,  5,  6,  7,  1,  21,
                                                       20, 32, 23, 22, 28, 27, 29, 30, 31, 36, 37, 12, 13,
                                                       14, 17, 16, 15, 24, 25, 18, 33, 34, 35, 26, 38, 39,
                                                       40, 42, 41, 43, 44, 45, 46, 47, 19, 48};
    enum Alert { kBudget, kResearch, kMobilisation, kWorldMarket, kRevolt, kForcePool };

    explicit CPlayerCountry(int index);
    ~CPlayerCountry() override;
    // Lets go of the selected units before the game deletes them.
    int OnGameEnd() override;

    // The event routing of the game screen; falls back to the country's
    // dispatcher.
    int HandleEvent(CZUEvent* message) override;
    // The front layer's way in (step 0 of the routing).
    int OnInterfaceEvent(CZUEvent* message) override;
    // One drawing pass (layers 0, 2, 3, 4, 5, 6); answers 0.
    virtual int Draw(int layer);
    // The button bar's commands.
    void OnCommand(int code) override { OnButtonBar(code); }
    void OnButtonBar(int index);

    // --- the window table ---------------------------------------------------------------
    int OpenWindow(int id, bool noHistory);
    void WindowBack();
    void ClearWindowHistory();
    void SetTitleText(const std::string& text) { m_Title = text; }
    const std::string& GetTitleText() const { return m_Title; }
    void SetSubject(int16_t type, int32_t id) { m_PendingSubject = CObjectId(type, id); }
    const CObjectId& GetPendingSubject() const { return m_PendingSubject; }
    void PushMapPosition();
    void PopMapPosition();
    void AddRequestPopup(CGfxObject* popup);
    void RemoveRequestPopup(CGfxObject* popup);
    void RefreshFlagIcon();
    CPanelWindow* GetWindow(int id) const;
    int GetCurrentWindowId() const { return m_CurrentWindow; }
    int GetPreviousWindowId() const { return m_PreviousWindow; }
    const std::vector<CHistoryHeader*>& History() const { return m_History; }
    CUnitSelectionList& Selection() { return m_Selection; }

    // --- map picking and selection (MapPicking.cpp) ----------------------------------------
    // The pick code (PickCode) under a screen point; sets the picked unit and
    // province.
    int PickAt(int x, int y);
    // The province part of a pick only (0, 6 to 11).
    int ProvinceAt(int x, int y);
    bool IsOverInterface(int x, int y) const;
    bool IsDragSelecting() const;
    bool CanSelectUnit(const CUnit& unit) const;
    virtual void SelectUnit(CUnit* unit);
    // A unit leaves the country (deleted or changing allegiance).
    void OnUnitDropped(CUnit* unit) override { OnUnitRemoved(unit); }
    void OnUnitRemoved(CUnit* unit);
    void OpenMilitaryOverview(bool history);
    // The pick at the mouse position, once a loop tick.
    void UpdateHoverPick();
    // A left-button-up on the map that nothing else took; answers 3.
    int OnMapLeftUp(CZUEvent* message);
    // Selects the units boxed from the press point to (x, y).
    void BoxSelect(int x, int y);
    // The selection sound of a unit (army 17, cavalry 34, fleet 38, steam 40)
    // and its move-order sound (16, 33, 37, 39).
    static int SelectionSound(const CUnit& unit);
    static int OrderSound(const CUnit& unit);
    CUnit* pickedUnit = nullptr;
    int pickedProvince = 0;
    CConstruction* pickedConstruction = nullptr;
    int hoverPick = 0;
    bool boxNormalised = false;

    // --- requests from other countries (RequestHooks.cpp) -------------------------------------
    // Each request that needs the player's answer becomes a request popup;
    // a malformed one is dropped and logged and opens nothing. The country's
    // own behaviour runs as for every country.
    int ExecuteDiplomaticAction(CZUEvent* message) override;
    int OnAskMilitaryAccess(CZUEvent* message) override;
    int OnAnnexOffer(CZUEvent* message) override;
    // Without a controlled province every peace offer is accepted at once.
    int OnOfferPeace(CZUEvent* message) override;
    int OnInviteToAlliance(CZUEvent* message) override;
    int OnAskToJoinAlliance(CZUEvent* message) override;
    int OnRequestHonorAlliance(CZUEvent* message) override;
    int OnRequestHonorGuarantee(CZUEvent* message) override;
    // A leader in command of a unit dies with a message of kind 119.
    int OnKillLeader(CZUEvent* message) override;
    // The player's call to arms, when one of the player's alliances can be
    // called into the war.
    void OnCallToArms(int enemy, CWar* war, CAlliance* side) override;
    // The request popups, first added first.
    CWidgetLayer* RequestPopups() const { return m_RequestPopups; }

    // --- fog of war (Fog.cpp) ----------------------------------------------------------------
    // Which provinces the map shows by the current map mode.
    void UpdateVisibility();
    // The visibility is computed again on the next event.
    void RequestVisibilityUpdate() { deferredFog = true; }
    void OnVisibilityChanged() override { RequestVisibilityUpdate(); }
    void OnFlagChanged() override { RefreshFlagIcon(); }

    // --- hover tooltips (HoverTooltip.cpp) ---------------------------------------------------
    // Both tooltip texts from what lies under the mouse (every loop tick).
    void UpdateHoverTooltip();
    // The province's lines of the map tooltip (mode 1, or 11 for the revolt
    // risk); begins with a line break.
    std::string ProvinceInfoText(CProvince& province, int mode);
    // The war line when a (none: this country) is at war with b, else empty.
    std::string WarAlertText(const CCountry* a, const CCountry* b) const;
    // The tooltip frame at that size (rounded down to whole tiles).
    void ResizeTooltipFrame(int width, int height);
    // The tooltip box next to the mouse (the top-bar pass).
    void DrawTooltipBox();
    CScrollList* GetTooltipList() const { return m_TooltipList.get(); }
    CWindow* GetTooltipFrame() const { return m_TooltipFrame.get(); }
    std::string instantTooltip, delayedTooltip;
    // Where the box was last placed and its size before the frame's tiles
    // round it; width 0 when it was not drawn.
    struct STooltipBox {
        int x = 0, y = 0, width = 0, height = 0;
    };
    STooltipBox lastTooltipBox;

    // --- move orders (MoveOrders.cpp) ---------------------------------------------------------
    // A right-button-up that a window showing the selection received: 3 when
    // it became an order (or was used), 0 when not.
    int IssueMoveOrder(CZUEvent* message);

    // --- command menus (CommandMenus.cpp) ----------------------------------------------------
    // A right-button-up on the map that nothing else took: the menu of what
    // lies under the point; answers 3.
    int OnRightClick(CZUEvent* message);
    // Shows a menu built elsewhere (the year-end book's pages) for their
    // context: the province word and the two words of an object id.
    void ShowPopupMenu(CPopupMenu* menu, int owner, int16_t word1, int32_t word2);
    // Every event while a menu is open; closes it when the mouse leaves.
    int PopupMenuEvent(CZUEvent* message);
    void RunMenuCommand(int id);
    CPopupMenu* GetPopupMenu() const { return m_PopupMenu; }
    void ClosePopupMenu();
    int contextProvince = 0;
    CObjectId contextUnit;
    int rememberedMenuProvince = 0;

    // --- keys (Keys.cpp) ----------------------------------------------------------------------
    // A key message nothing before took: 3 when used, 0 when not.
    int OnKey(CZUEvent* message);
    // The unit group of a digit key (0..9), kept with the saved interface.
    CIdList& UnitGroup(int digit);
    // Selects the unit alone, centres the map on it and shows it.
    void SelectAlone(CUnit* unit);

    // --- the confirmation dialog (ConfirmDialog.cpp) ------------------------------------------
    // Asks before disbanding: with flag 0 the text of "CONFIRMDISBAND",
    // otherwise the given text.
    void ConfirmDisband(int flag, const std::string& text = std::string());
    // The confirmed disband of the division the division window shows.
    void DoDisband(int flag);
    CConfirmDialog* GetConfirmDialog() const { return m_ConfirmDialog; }

    // --- button bar -----------------------------------------------------------------------
    void LayoutButtonBar();
    void HideButtons();
    CInterfaceButtonBar& ButtonBar() { return m_Bar; }
    // The pause control of this player.
    CPauseControl* Pause() const { return m_Pause.get(); }
    // The chat display, while a session is active.
    CChatLines* ChatLines() const { return m_ChatLines.get(); }

    // --- alerts and the locator ------------------------------------------------------------
    void ComputeAlerts();
    void LayoutAlerts();
    bool IsOverAlertIcon(int x, int y) const;
    // The text of the alert icon under the point, or empty.
    std::string AlertTooltip(int x, int y) const;
    int OnAlertClick(CZUEvent* message, int answer, bool& acted);
    CUnitLocator* GetUnitLocator() const { return m_Locator; }

    // --- the interface's goods icons (one frame a good) ----------------------------------------
    static constexpr int kGoodsIconFrames = 49;
    CSprite* GetGoodsIcons() const { return m_GoodsIcons; }
    // The good's icon with its top left corner at a map point, on the back
    // buffer inside the map view and shrunk with the map's zoom; a good
    // without a frame draws nothing.
    void DrawGoodsIconOnMap(int good, int mapX, int mapY, int pass);

    bool alerts[kAlertCount] = {};
    CButton* alertIcons[kAlertIcons] = {};

    // --- save indicator flags (cleared after every drawing pass) ----------------------------
    bool autosaveFlag = false, quickloadFlag = false, quicksaveFlag = false;
    // The running game has a save requested. Empty: no.
    std::function<bool()> saveRequested;

    // Where the request popups stack (their icons from 26 pixels below y).
    int requestPopupX = 0, requestPopupY = 42;
    // The diplomacy target, the build province, the current item.
    CCountry* diplomacyTarget = nullptr;
    int buildProvince = 0;
    // The deployment source the deployment list completes: a unit under
    // recruitment or a reserve division, the other one null.
    CObjectId deploymentUnit, deploymentDivision;
    // The division the division window shows: the unit window's rows set it,
    // the division window's arrows move it and the disband acts on it.
    CObjectId currentDivision;
    // The province the province windows last showed (the menus' context).
    int rememberedProvince = 0;
    bool commandMenuFlag = false;
    bool pressOnMap = false;
    int pressX = 0, pressY = 0;
    bool bookDoubleClick = false;
    int lastRecalledGroup = -1;
    bool deferredFog = false;
    int autosaveCountdown = -1;

    // --- autosave and the end of the game (GameEnd.cpp) ---------------------------------------
    // The autosave countdown cut to the setting (every loop tick).
    void CutAutosaveCountdown();
    // The month's step of the autosave where the simulation runs.
    void AutosaveMonth();
    // Where the simulation runs: the end of the game once one country is
    // left or the end date has come (posted once).
    void CheckGameEnd();
    // The confirmation box's answers 266 and 267; answers 3.
    int OnEndGameRequest(CZUEvent* message);
    // The game frame's end of the game: the front end's end screen.
    void ShowGameEnd();
    // 74, 75, 266 and 267.
    int OnGameEndMessage(CZUEvent* message);
    bool endPosted = false;
    // The country the end of the game named (message 75), -1 for none.
    int winner = -1;

    // A frame of the top bar is drawn, for the tests of its layout.
    struct STopBarItem {
        int iconX, valueX;
        std::string value;
    };
    std::vector<STopBarItem> lastTopBar;
    int lastDateColourGrey = -1; // 1 grey, 0 white
    int lastSaveIndicatorY = -1;
    std::string lastSaveIndicator;

private:
    // The display interface: what the render list draws.
    class CDisplay : public CDrawable {
    public:
        explicit CDisplay(CPlayerCountry* owner) : CDrawable("playercountry"), m_Owner(owner) {}
        int HandleEvent(CZUEvent*) override { return 0; }
        int Draw(int layer) override { return m_Owner->Draw(layer); }

    private:
        CPlayerCountry* m_Owner;
    };
    struct SMapPosition {
        int mode, country;
        uint32_t mask;
    };

    int RouteEvent(CZUEvent* message);
    int OfferWindow(CZUEvent* message);
    void DrawTopBar();
    void DrawLayer0();
    void DrawLayer2();
    void DrawLayer3();
    void SetMapModeFromButton(int mode, bool sharedTail);
    // The hover tooltip's sources (HoverTooltip.cpp).
    void TopBarTooltip(int x, int y);
    bool RequestPopupTooltip(int x, int y);
    void MapTooltip(int pick, int x, int y);
    void OpenFromButton(int window);

    CDisplay m_Display{this};
    CInterfaceButtonBar m_Bar;
    std::unique_ptr<CPauseControl> m_Pause;
    std::unique_ptr<CChatLines> m_ChatLines;
    CUnitLocator* m_Locator = nullptr;
    CPanelWindow* m_Windows[kWindowCount] = {};
    int m_CurrentWindow = 0;
    int m_PreviousWindow = 0;
    std::vector<CHistoryHeader*> m_History;
    CObjectId m_PendingSubject;
    std::string m_Title;
    CUnitSelectionList m_Selection;
    CWidgetLayer* m_RequestPopups = nullptr;
    std::vector<SMapPosition> m_MapStack;
    CSprite* m_TopBar = nullptr;
    CSprite* m_Flag = nullptr;
    CSprite* m_Icons[6] = {};
    CSprite* m_Markers[3] = {};
    CSprite* m_CounterMarker = nullptr;
    CSprite* m_GoodsIcons = nullptr;
    CSprite* m_TitleHeader = nullptr;
    CSprite* m_StatusSelect = nullptr;
    std::vector<CSprite*> m_SharedImages;
    CConfirmDialog* m_ConfirmDialog = nullptr;
    CPopupMenu* m_PopupMenu = nullptr;
    std::unique_ptr<CScrollList> m_TooltipList;
    std::unique_ptr<CWindow> m_TooltipFrame;
    int m_TooltipFrameWidth = 0, m_TooltipFrameHeight = 0;
    CUnitList m_ProvinceUnits;   // the player's units where the menu's unit stands
    CUnitList m_RememberedUnits; // the selection when the last menu closed
    CZUEvent* m_FrontMessage = nullptr; // the routed message the front layer handed over
};

// The current player country, or null.
CPlayerCountry* GetPlayerCountry();
// The options' fog-of-war-off switch: every province is shown.
void SetFogOfWarOff(bool off);
bool IsFogOfWarOff();
// Over the interface: the left panel, the top frame, or anything drawn this
// frame over the map.
bool IsOverInterface(int x, int y);
// The country whose diplomatic situation the screen shows.
CCountry* GetShownCountry();
void SetShownCountry(CCountry* country);

// Registers the player country with the country factory and fills the
// game screen's hooks (the router's receiver, the map's window and input
// hooks, the country services).
void InstallPlayerCountry();

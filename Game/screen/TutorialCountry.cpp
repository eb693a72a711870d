/*
 * Plays a tutorial script on top of the normal player country. Steps wait in a queue; each loop
 * tick runs the current one, or begins the next, until it reports that it is done. Steps that add
 * arrows are the exception: they stay current until the next draw of layer 2 makes the arrows.
 * Arrows and notes then live in their own lists, which are drawn in layer 5. The hooks for the
 * button bar, the map and the save block reach the country through g_pTutorial.
 */
#include "screen/TutorialCountry.h"

#include <algorithm>

#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "gfx/ScrollList.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapHooks.h"
#include "screen/MapView.h"
#include "screen/MessageShow.h"
#include "session/Game.h"
#include "session/SafePaths.h"
#include "session/SaveLayout.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Development.h"
#include "world/Province.h"

namespace {

constexpr int kLoopTick = 26;
constexpr int kPauseMessage = 159, kUnpauseMessage = 160;
constexpr int kTutorialKind = 1;
constexpr int kProvinceWindow = 5, kResearchWindow = 23;
constexpr const char* kDefaultScript = "db\\tutorial.csv";

CTutorialCountry* g_pTutorial = nullptr;

int SessionSlot() {
    return g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
}

// Queued for this machine alone: the pause control of this player.
void QueueLocal(int id) {
    auto* message = new CValueEvent(id, kGameId, SessionSlot());
    message->SetSendFlag(false);
    message->SetExecuteFlag(true);
    QueueEvent(message);
}

// Gives the widget at the end of the overlay's walk, or null without an overlay. ShowMessageStep
// compares the answers from before and after a call to find the box that was added.
CGfxObject* LastOverlayWidget() {
    const CInterfaceRoot* root = GetInterfaceRoot();
    CInterfaceRoot::COverlayLayer* overlay = root ? root->Overlay() : nullptr;
    if (!overlay) return nullptr;
    CGfxObject* last = nullptr;
    for (CGfxObject* widget : overlay->Walk())
        last = widget;
    return last;
}

// The widget may be gone already, so its pointer is just looked up in the overlay and not followed
// here.
bool InOverlay(CGfxObject* widget) {
    const CInterfaceRoot* root = GetInterfaceRoot();
    CInterfaceRoot::COverlayLayer* overlay = root ? root->Overlay() : nullptr;
    return overlay && widget && overlay->Contains(widget);
}

bool Listed(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsArrowStep(int code) {
    return code == kTutAddArrows || code == kTutAddArrowsPos || code == kTutAddArrowsPid;
}

// The result of the load is not needed: without steps the country simply plays as a normal player
// country.
CCountry* MakeTutorialCountry(int index) {
    auto* tutorial = new CTutorialCountry(index);
    tutorial->LoadScript(ScenarioHeader().tutorialFile);
    return tutorial;
}

} // namespace

// ---- CTutorialMessage ---------------------------------------------------------------------------

CTutorialMessage::CTutorialMessage(int countryIndex, const std::string& title,
                                   const std::string& description)
    : CChoiceWindow(false, countryIndex) {
    const uint16_t pale = PackColor(208, 232, 248), white = PackColor(255, 255, 255);
    CFont* const fonts[kAreas] = {&FontProforma12,  &FontCorvanell30, &FontProforma12,
                                  &FontProformaB12, &FontProforma12,  &FontProformaB12,
                                  &FontProforma12,  &FontProforma12};
    const uint16_t colours[kAreas] = {pale, white, pale, white, pale, white, pale, pale};
    for (int i = 0; i < kAreas; ++i)
        SetArea(i, fonts[i], colours[i], kWidth - 64);
    // The texts go in before Layout, which counts their lines. The other six areas are set up but
    // stay empty.
    if (fonts[1]->IsLoaded()) GetArea(1)->AddText(title);
    if (fonts[2]->IsLoaded()) GetArea(2)->AddText(description);
    Layout();
}

void CTutorialMessage::Layout() {
    CScrollList* title = GetArea(1);
    CScrollList* description = GetArea(2);
    const int titleHeight = title->GetCount() * title->font->GetLineHeight();
    const int descriptionHeight = description->GetCount() * description->font->GetLineHeight();
    // Rounds down to a multiple of 16 and adds 16, so the height fits the frame's tiles and
    // exceeds the sum. Heights of 30 and 60 give 178, then 176 + 16 = 192.
    const int h = (titleHeight + descriptionHeight + 88) / 16 * 16 + 16;
    Init(nullptr, kWidth, h, 16);
    for (int i = 0; i < kAreas; ++i)
        GetArea(i)->SetTargetSurface(image);
    title->SetPosition((kWidth - title->width) / 2, 32);
    title->Draw(0);
    // The title starts at 32, so this leaves 20 pixels between the two texts.
    description->SetPosition((kWidth - description->width) / 2, 52 + titleHeight);
    description->Draw(0);
}

// ---- CTutorialCountry ---------------------------------------------------------------------------

CTutorialCountry::CTutorialCountry(int index) : CPlayerCountry(index) {
    g_pTutorial = this;
}

CTutorialCountry::~CTutorialCountry() {
    m_Arrows.clear();
    m_Messages.clear();
    // A held clock must be given back here, or it would stay held after the country is gone.
    if (m_HoldsTime) ReleaseLocalPlayerTime();
    if (g_pTutorial == this) g_pTutorial = nullptr;
}

// An empty name selects the default script. The old steps are dropped first, so a path outside the
// game folder leaves the country with no script at all. The result is the reader's own answer.
bool CTutorialCountry::LoadScript(const std::string& file) {
    m_Steps.clear();
    m_Current.reset();
    const std::string name = file.empty() ? std::string(kDefaultScript) : file;
    const std::string path = GamePathInside("", name);
    if (path.empty()) {
        CriticalError("tutorial script '%s' is outside the game folder\n", name.c_str());
        return false;
    }
    std::vector<TutorialStep> steps;
    const bool any = ReadTutorialScript(path, steps);
    m_Steps.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    return any;
}

// Brings a freshly loaded script to the point a save had reached. With n = 4 three steps are
// dropped and the count is set to 3; the next RunStep begins the fourth step again and makes it 4.
// Below 1 nothing had begun, so nothing changes.
void CTutorialCountry::SkipSteps(int n) {
    if (n < 1) return;
    for (int i = 0; i < n - 1 && !m_Steps.empty(); ++i)
        m_Steps.pop_front();
    // The n-th step begins again: beginning it counts it.
    m_StepsBegun = n - 1;
}

bool CTutorialCountry::IsButtonDisabled(int button) const {
    return Listed(m_Disabled, button);
}

// The box fields are cleared with the step, so that the next message step shows a box of its own.
void CTutorialCountry::DoneStep() {
    m_Current.reset();
    m_Box = nullptr;
    m_BoxShown = false;
}

// Begins at most one step per call, and an unfinished step stays in m_Current to be tried again on
// the next tick. Nothing runs until the game has started. StepsBegun counts a step when it begins,
// not when it ends.
void CTutorialCountry::RunStep() {
    if (g_pGame && !g_pGame->gameStarted) return;
    if (!m_Current) {
        if (m_Steps.empty()) return;
        ++m_StepsBegun;
        m_Current = std::make_unique<TutorialStep>(std::move(m_Steps.front()));
        m_Steps.pop_front();
    }
    if (RunCurrent(*m_Current)) DoneStep();
}

// Runs over several ticks: the first shows the box and queues the pause, later ones wait while the
// box is in the overlay, and the tick that finds it gone queues the unpause and ends the step.
bool CTutorialCountry::ShowMessageStep(TutorialStep& step) {
    if (!m_BoxShown) {
        const std::string title = step.texts.size() > 0 ? CTextDb::GetText(step.texts[0]) : "";
        const std::string description =
            step.texts.size() > 1 ? CTextDb::GetText(step.texts[1]) : "";
        CGfxObject* before = LastOverlayWidget();
        ShowGameMessage3(kTutorialKind, GetIndex(), "", title, description);
        CGfxObject* after = LastOverlayWidget();
        // When no box was added, m_Box is null and InOverlay answers false, so the step ends on
        // the next tick instead of blocking the script.
        m_Box = after != before ? after : nullptr;
        m_BoxShown = true;
        QueueLocal(kPauseMessage);
        return false;
    }
    if (InOverlay(m_Box)) return false;
    QueueLocal(kUnpauseMessage);
    return true;
}

// Returns true when the step is finished and false to be called again on the next tick. Checks are
// therefore polled until they hold, while most actions act once and return true.
bool CTutorialCountry::RunCurrent(TutorialStep& step) {
    auto unitCount = [](const CList<CUnit*>& list, bool armies) {
        int n = 0;
        for (const CUnit* u : list)
            if (u && (armies ? u->IsArmy() : u->IsNavy())) ++n;
        return n;
    };
    auto unitIn = [this](int province, bool armies) -> CUnit* {
        for (CUnit* u : units)
            if (u && u->province == province && (armies ? u->IsArmy() : u->IsNavy())) return u;
        return nullptr;
    };
    switch (step.code) {
    case kTutShowMessage:
        return ShowMessageStep(step);
    case kTutCheckNumArmies:
        return unitCount(units, true) >= step.value;
    case kTutCheckNumNavies:
        return unitCount(units, false) >= step.value;
    case kTutAddArrows:
    case kTutAddArrowsPos:
    case kTutAddArrowsPid:
        // Returning false keeps the step current, so Draw still finds it in m_Current.
        return false; // the next layer-2 draw makes them
    case kTutRemoveArrows:
        m_Arrows.clear();
        return true;
    // A missing or invalid province opens nothing but still ends the step.
    case kTutSetProvinceIW:
        // The province may be selected already (the game start selects the
        // capital): its window opens all the same.
        if (!step.numbers.empty() && IsProvinceId(step.numbers.front())) {
            SelectProvince(step.numbers.front());
            OpenWindow(kProvinceWindow, true);
        }
        return true;
    // The flag asks for all listed countries, otherwise one is enough. With two of three allied
    // the step waits if the flag is set and ends if it is not. An empty list passes with the flag
    // and waits without it.
    case kTutCheckMilAlliance: {
        size_t allied = 0;
        for (int c : step.numbers)
            if (const CRelation* r = relationTable ? relationTable->Get(c) : nullptr;
                r && r->sameAlliance)
                ++allied;
        return step.flag ? allied == step.numbers.size() : allied > 0;
    }
    case kTutCheckForCities:
        return step.flag && step.numbers.empty();
    // Adds up the divisions of this country's armies in the selected province: armies of 3 and 2
    // satisfy a value of 5. Without a valid selection the sum is 0.
    case kTutCheckForArmies: {
        const int selected = SelectedProvince();
        int divisions = 0;
        for (const CUnit* u : units)
            if (u && u->IsArmy() && IsProvinceId(selected) && u->province == selected)
                divisions += u->DivisionCount();
        return divisions >= step.value;
    }
    // The step ends once the requests are posted; it does not look at their outcome.
    case kTutDeclareWar:
        for (int c : step.numbers)
            PostDeclareWarRequest(c, 0);
        return true;
    case kTutCheckIfAnyLoadedUnits:
        for (const CUnit* u : units)
            if (const CNavy* navy = u ? u->AsNavy() : nullptr; navy && navy->IsCarryingTroops())
                return true;
        return false;
    case kTutDisableButtons:
        for (int b : step.numbers) {
            ButtonBar().Disable(b);
            // The list is kept beside the bar's own state because the bar asks for it through the
            // isDisabledInTutorial hook.
            if (!Listed(m_Disabled, b)) m_Disabled.push_back(b);
        }
        return true;
    case kTutEnableButtons:
        for (int b : step.numbers) {
            // The entry leaves the list first, so IsButtonDisabled already answers false when the
            // button is enabled.
            m_Disabled.erase(std::remove(m_Disabled.begin(), m_Disabled.end(), b),
                             m_Disabled.end());
            if (CInterfaceButton* button = ButtonBar().GetButton(b)) button->Enable();
        }
        return true;
    case kTutIsButtonPress:
        return Listed(step.numbers, lastPressedButton);
    case kTutWaitForScroll:
        if (scrollCount < step.value) return false;
        // The whole count is dropped, surplus included, so a later wait starts from zero: five
        // scrolls for a value of three leave none over.
        scrollCount = 0;
        return true;
    case kTutEndTutorial:
        if (GetCurrentWindowId() == kResearchWindow) OpenWindow(0, false);
        // The end is marked with this country's index.
        if (g_pGame) g_pGame->gameOver = GetIndex();
        return true;
    case kTutBuildArmy:
        for (int province : step.numbers)
            PostCreateArmy(NewObjectId(), province);
        return true;
    case kTutStopTime:
        // m_HoldsTime keeps this country to a single hold, however often the script stops time, so
        // that one release undoes it.
        if (!m_HoldsTime) HoldLocalPlayerTime();
        m_HoldsTime = true;
        return true;
    case kTutStartTime:
        if (m_HoldsTime) ReleaseLocalPlayerTime();
        m_HoldsTime = false;
        return true;
    case kTutArmySelected:
        return unitCount(Selection(), true) >= step.value;
    case kTutFleetSelected:
        return unitCount(Selection(), false) >= step.value;
    case kTutArmyIn:
        return unitIn(step.value, true) != nullptr;
    case kTutFleetIn:
        return unitIn(step.value, false) != nullptr;
    case kTutSelectArmy: {
        // This runs on each try, so the selection is cleared again on every tick while the step
        // waits for a unit.
        Selection().DeselectAll();
        CUnit* found = unitIn(step.value, true);
        // An army in the province goes before a fleet.
        if (!found) found = unitIn(step.value, false);
        if (!found) return false;
        SelectUnit(found);
        // The step ends only if the selection took effect; otherwise the next tick tries again.
        return found->selected;
    }
    // Compares owners only, so a unit of any other country holds the step, an ally's too. An
    // unknown province also holds it, while a province without a unit list counts as empty.
    case kTutNoEnemyIn: {
        const CProvince* p = FindProvince(step.value);
        if (!p) return false;
        if (!p->units) return true;
        for (const CUnit* u : *p->units)
            if (u && u->OwnerIndex() != GetIndex()) return false;
        return true;
    }
    case kTutWeControl: {
        const CProvince* p = FindProvince(step.value);
        return p && p->controller == this;
    }
    case kTutIsProvinceSelected:
        return SelectedProvince() == step.value;
    case kTutCenterMap:
        if (IsProvinceId(step.value)) {
            const SPoint centre = GetProvinceCentre(step.value);
            ScrollMapTo(centre.x, centre.y);
            InvalidateMap();
        }
        return true;
    // Unlike the message step, a note neither pauses the game nor waits; it stays until a remove
    // step clears the notes.
    case kTutAddMessage: {
        const std::string title = step.texts.size() > 0 ? CTextDb::GetText(step.texts[0]) : "";
        const std::string description =
            step.texts.size() > 1 ? CTextDb::GetText(step.texts[1]) : "";
        m_Messages.push_back(std::make_unique<CTutorialMessage>(GetIndex(), title, description));
        return true;
    }
    case kTutRemoveMessage:
        m_Messages.clear();
        return true;
    case kTutOfferAlliance:
        for (int c : step.numbers)
            PostCreateAlliance(c, 0, 0);
        return true;
    case kTutIsIW:
        return GetCurrentWindowId() == step.value;
    case kTutCheckWar:
        return IsAtWar();
    // Sets the first development's date to today; the rest of the list is untouched, and an empty
    // list still ends the step.
    case kTutFinishBuild:
        if (CListPosition<CDevelopment*> first = developments.First(); first && first->value)
            first->value->date = GetCurrentDate();
        return true;
    default:
        // Commands without an action (GameSpeed, DisableSelections, the
        // ones the game only reads, unknown names) never hold the script.
        return true;
    }
}

void CTutorialCountry::MakeArrows(const TutorialStep& step) {
    const int W = CGfxAccess::GetScreenWidth();
    switch (step.code) {
    case kTutAddArrowsPid:
        for (int province : step.numbers)
            m_Arrows.emplace_back(CInfoArrow::CInfoArrowAtProvince(province, nullptr));
        break;
    case kTutAddArrows:
        for (int b : step.numbers) {
            CInterfaceButton* target = ButtonBar().GetButton(b);
            // A button the bar does not have gets no arrow, and the others are still made.
            if (!target) continue;
            auto arrow = std::make_unique<CInfoArrow>(0, 0, nullptr);
            arrow->pointX = arrow->pointY = -1;
            // Button 0 is "no button": the first button is pointed at as a sprite.
            if (b != 0)
                arrow->button = b;
            else
                arrow->sprite = target;
            // Runs the handler once by hand, because layer 5 can draw the arrow before the next
            // loop tick reaches it.
            arrow->HandleEvent(nullptr);
            m_Arrows.push_back(std::move(arrow));
        }
        break;
    case kTutAddArrowsPos:
        // The numbers are x, y pairs; a last number without a partner is left out.
        for (size_t i = 0; i + 1 < step.numbers.size(); i += 2) {
            const int x = step.numbers[i], y = step.numbers[i + 1];
            // Positions are written for a screen 800 wide. From x 600 on they keep their distance
            // to the right edge, the rest move with the centre: at a width of 1024, 700 becomes
            // 924 and 300 becomes 412.
            const int sx = x >= 600 ? x + (W - 800) : x + (W - 800) / 2;
            m_Arrows.push_back(std::make_unique<CInfoArrow>(sx, y, nullptr));
        }
        break;
    default:
        break;
    }
}

// On the loop tick the script runs first, so arrows it has just removed are not asked any more.
// The base class gets each message afterwards, the tick included.
int CTutorialCountry::HandleEvent(CZUEvent* message) {
    if (message && message->GetId() == kLoopTick) {
        RunStep();
        for (auto it = m_Arrows.begin(); it != m_Arrows.end();) {
            if ((*it)->HandleEvent(message) == kEventDeleteMe)
                it = m_Arrows.erase(it);
            else
                ++it;
        }
    }
    return CPlayerCountry::HandleEvent(message);
}

int CTutorialCountry::Draw(int layer) {
    CPlayerCountry::Draw(layer);
    // The arrows are made before DoneStep, which destroys the step they are read from.
    if (layer == 2 && m_Current && IsArrowStep(m_Current->code)) {
        MakeArrows(*m_Current);
        DoneStep();
    }
    // The notes come after the arrows and so lie over them.
    if (layer == 5) {
        for (const auto& arrow : m_Arrows)
            arrow->Draw(0);
        for (const auto& note : m_Messages)
            note->Draw(0);
    }
    return 0;
}

// ---- wiring -------------------------------------------------------------------------------------

CTutorialCountry* GetTutorialCountry() {
    return g_pTutorial;
}

// The hooks look at g_pTutorial when they are called, so they can be installed before a tutorial
// exists and stay valid after it ends. Without one they report no disabled button and no begun
// steps, and they ignore presses and scrolls.
void InstallTutorialCountry() {
    RegisterCountryFactory(CountryClass::Tutorial, &MakeTutorialCountry);
    SButtonBarHooks& bar = ButtonBarHooks();
    bar.isDisabledInTutorial = [](int index) {
        return g_pTutorial && g_pTutorial->IsButtonDisabled(index);
    };
    bar.notePressed = [](int index) {
        if (g_pTutorial) g_pTutorial->NoteButtonPressed(index);
    };
    CMapHooks& map = MapHooks();
    map.isTutorial = [] { return g_pTutorial != nullptr; };
    map.countMapScroll = [] {
        if (g_pTutorial) g_pTutorial->NoteMapScroll();
    };
    STutorialBlockHooks& save = TutorialBlockHooks();
    // The save block stores this count and hands it to skipSteps on loading, so the two must agree
    // on what it counts.
    save.stepsBegun = [] { return g_pTutorial ? g_pTutorial->StepsBegun() : 0; };
    save.skipSteps = [](int n) {
        if (g_pTutorial) g_pTutorial->SkipSteps(n);
    };
}

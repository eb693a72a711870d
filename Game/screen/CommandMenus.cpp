// The right-click menus of the map: what the player may do with a unit, an
// own province, another country's province or the minimap, and the commands
// the entries (and the year-end book's menus) run. Every command that
// changes the game is a request to the host or a country command; the rest
// only change the selection and the windows.
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "gfx/InputAccess.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "screen/PlayerCountry.h"
#include "screen/PopupMenu.h"
#include "screen/ScreenParts.h"
#include "screen/UnitLocator.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int kSoldiers = 6;

// Command ids.
enum {
    // The values count up from 0 in this order. A menu entry carries one of them, and
    // RunMenuCommand switches on it.
    kLocateArmies = 0, kLocateNavies, kSelectAll, kCreateNew, kMerge, kUnload, kViewState, kViewFactory,
    kNewFactory, kEnterProvince, kBuildTrain, kBuildFort, kAddWorker, kRemoveWorker, kAddFactoryWorker,
    kRemoveFactoryWorker, kViewProvince, kDeclareWar, kOfferPeace, kSendDiplomat, kDemobilisePop, kMobilisePop,
    kEducatePop, kLabourerPop, kFarmerPop, kExpandFactory, kClerkPop, kOfficerPop, kCapitalistPop, kBuildArmy,
    kBuildNavy, kReinforce, kExpandResource, kBuildNavalBase
};

// Gives null for a null id, for an object that no longer exists and for one of another type. The
// context id may name a unit, pop, building or division, so each command asks for the type it can
// work on.
template <typename T> T* FindObject(const CObjectId& id) {
    return id.IsNull() ? nullptr : dynamic_cast<T*>(CIdTable::FindById(id));
}

bool HasPopOfType(const CProvince& p, int type) {
    for (const CPop* pop : p.pops)
        if (pop && pop->type == type) return true;
    return false;
}

// The pop of the province's state that best fits the province's building,
// when the building may employ it.
CPop* BestWorker(const CProvince& p) {
    // Needs both a state, where the pops are searched, and a building to employ them. The menu
    // uses the result to judge the entry, and the command searches again when it runs.
    if (!p.state || !p.resourceBuilding) return nullptr;
    CPop* pop = p.state->FindBestPop(p.resourceBuilding);
    return pop && p.resourceBuilding->CanEmploy(pop) ? pop : nullptr;
}

} // namespace

void CPlayerCountry::ClosePopupMenu() {
    delete m_PopupMenu;
    m_PopupMenu = nullptr;
}

// Takes ownership of the menu and deletes the one shown before. The province and object id are
// stored as the context RunMenuCommand later acts on; they are set even when the menu is null,
// which makes the call a way to close the menu and change the context.
void CPlayerCountry::ShowPopupMenu(CPopupMenu* menu, int owner, int16_t word1, int32_t word2) {
    ClosePopupMenu();
    contextProvince = owner;
    contextUnit = CObjectId(word1, word2);
    m_PopupMenu = menu;
    if (!menu) return;
    menu->SetOwner(this);
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    menu->Layout(mx, my);
}

int CPlayerCountry::PopupMenuEvent(CZUEvent* message) {
    if (!m_PopupMenu) return kEventNotTaken;
    const int answer = m_PopupMenu->HandleEvent(message);
    // Any other answer leaves the menu open and is passed on unchanged. Only the delete answer
    // leads to the cleanup below.
    if (answer != kEventDeleteMe) return answer;
    ClosePopupMenu();
    m_ProvinceUnits.RemoveAll();
    m_RememberedUnits.RemoveAll();
    // With the menu gone, the context goes back to the selection: its units are remembered, and
    // its first unit becomes the context object, or a null id if nothing is selected.
    for (CUnit* u : m_Selection) m_RememberedUnits.AddTail(u);
    rememberedMenuProvince = SelectedProvince();
    contextUnit = m_Selection.IsEmpty() ? CObjectId() : m_Selection.First()->value->GetId();
    return kEventTaken;
}

// Decides by place, in this order: an open book, the interface with the minimap, then the map.
// Every path reports the click as taken. On the map, the picked thing chooses the entries, and a
// menu that stays empty is thrown away.
int CPlayerCountry::OnRightClick(CZUEvent* message) {
    const int x = message->GetInt(CUiInputEvent::kXOffset), y = message->GetInt(CUiInputEvent::kYOffset);
    if (AskScreenPart(ScreenParts().bookOpen)) {
        ClosePopupMenu();
        // The book's own answer is ignored, so a right click never reaches the map behind it.
        OfferScreenPart(ScreenParts().book, message);
        return kEventTaken;
    }
    if (IsOverInterface(x, y)) {
        ClosePopupMenu();
        CMiniMap* minimap = GetMiniMap();
        if (minimap && minimap->Contains(x, y)) {
            auto* menu = new CPopupMenu;
            menu->AddItem("RCDM_LOCATEARMIES", kLocateArmies);
            menu->AddItem("RCDM_LOCATENAVIES", kLocateNavies);
            // The context is handed back unchanged, as the two locate commands need neither a
            // province nor a unit.
            ShowPopupMenu(menu, contextProvince, contextUnit.type, contextUnit.id);
        }
        return kEventTaken;
    }
    // A right click on the map does not replace an open menu, while one over the interface closes
    // it.
    if (m_PopupMenu) return kEventTaken;
    int code = PickAt(x, y);
    // Units of others have no menu of their own: the click counts as one on the province beneath
    // them.
    if (code == kPickForeignUnit || code == kPickForeignUnitFlag) code = ProvinceAt(x, y);
    auto* menu = new CPopupMenu;
    // Both start from the present context and a case replaces only its own half: a click on a unit
    // keeps the earlier province, a click on a province the earlier unit.
    int province = contextProvince;
    CObjectId unitId = contextUnit;
    switch (code) {
    case kPickUnit:
    case kPickUnitFlag: {
        CUnit* unit = pickedUnit;
        // Leaving before any entry is added keeps the menu empty, so it is deleted below; the
        // province cases do the same when their lookup fails.
        if (!unit) break;
        unitId = unit->GetId();
        // Gathers this country's units standing in the same province as the picked one. The merge
        // entry is judged by this list, and the merge command later sends the same list, so it
        // must survive until then.
        m_ProvinceUnits.RemoveAll();
        for (CUnit* u : units)
            if (u->province == unit->province) m_ProvinceUnits.AddTail(u);
        menu->AddItem("RCDM_SELECTALL", kSelectAll);
        menu->AddSeparator();
        menu->AddItem("RCDM_CREATENEW", kCreateNew);
        menu->AddItem("RCDM_MERGE", kMerge, CanMergeUnitList(*this, m_ProvinceUnits));
        if (const CNavy* fleet = unit->AsNavy()) {
            menu->AddSeparator();
            menu->AddItem("RCDM_UNLOAD", kUnload, fleet->CanUnloadAnywhere());
        }
        break;
    }
    case kPickOwnProvince: {
        province = pickedProvince;
        const CProvince* p = FindProvince(province);
        if (!p) break;
        menu->AddItem("RCDM_VIEWSTATE", kViewState);
        menu->AddItem("RCDM_ENTERPROVINCE", kEnterProvince);
        menu->AddItem("RCDM_VIEWFACTORY", kViewFactory);
        menu->AddSeparator();
        // Policy 0 offers neither entry, 1 only the railroad, 2 and 3 both. Without a ruling party
        // neither appears.
        if (const CParty* party = popsupport::RulingParty(*this)) {
            if (party->economicPolicy == 2 || party->economicPolicy == 3) menu->AddItem("RCDM_NEWFACTORY", kNewFactory);
            if (party->economicPolicy != 0)
                menu->AddItem("RCDM_BUILDTRAIN", kBuildTrain, CanBuildRailroad(province, false, false));
        }
        // The leading 2 must match the one kBuildFort sends, so that the check and the request
        // concern the same kind of building.
        menu->AddItem("RCDM_BUILDFORT", kBuildFort, CanBuildInProvince(2, province, false, false, false));
        if (p->coastal) menu->AddItem("RCDM_BUILD_NAVAL_BASE", kBuildNavalBase);
        menu->AddItem("RCDM_ADD_WORKER", kAddWorker, BestWorker(*p) != nullptr);
        menu->AddSeparator();
        menu->AddItem("RCDM_ARMY", kBuildArmy, HasPopOfType(*p, kSoldiers));
        menu->AddItem("RCDM_NAVY", kBuildNavy, p->HasUsablePort());
        break;
    }
    case kPickForeignProvince: {
        province = pickedProvince;
        const CProvince* p = FindProvince(province);
        const CCountry* other = p ? p->owner : nullptr;
        if (!other) break;
        const int target = other->GetIndex();
        menu->AddItem("RCDM_VIEWPROVINCE", kViewProvince);
        menu->AddSeparator();
        // During a truce, the war and peace entries are left out altogether rather than shown with
        // a failed check.
        if (!IsWithinTruce(target)) {
            menu->AddItem("RCDM_DECLAREWAR", kDeclareWar, CanDeclareWar(target, false));
            menu->AddItem("RCDM_OFFERPEACE", kOfferPeace, CanOfferPeace(target));
        }
        menu->AddSeparator();
        menu->AddItem("RCDM_SENDDIPLO", kSendDiplomat, IsDiplomacyCooldownOver(target));
        break;
    }
    default: break;
    }
    // The menu has not been handed over yet, so it must be deleted here; the stored context stays
    // as it was.
    if (menu->Items().empty()) {
        delete menu;
        return kEventTaken;
    }
    ShowPopupMenu(menu, province, unitId.type, unitId.id);
    return kEventTaken;
}

// Runs one entry on the stored context. Objects are looked up afresh because the game may have
// moved on while the menu was open, so unit and p can both be null and each case that uses them
// has to test first.
void CPlayerCountry::RunMenuCommand(int id) {
    CUnit* unit = FindObject<CUnit>(contextUnit);
    const int province = contextProvince;
    CProvince* p = FindProvince(province);
    // Common start of the state, factory and province commands, which then add their own window on
    // top: 14 for the factory, 5 for the province. The history is cleared first, so that earlier
    // windows do not stay below the new chain.
    auto openState = [&] {
        ClearWindowHistory();
        OpenWindow(12, true);
        SelectProvince(province);
        OpenWindow(13, false);
    };
    // Does nothing unless the context object is a pop. The type is the pop type to change into.
    auto convertPop = [&](int type) {
        if (const CPop* pop = FindObject<CPop>(contextUnit)) PostConvertPop(pop, type, 0);
    };
    switch (id) {
    case kLocateArmies:
    case kLocateNavies:
        if (CUnitLocator* locator = GetUnitLocator()) {
            locator->SetMode(id == kLocateArmies ? 1 : 2);
            locator->RequestRefresh();
        }
        break;
    case kSelectAll:
        if (!unit) break;
        m_Selection.DeselectAll();
        // The whole stack in the province is walked, and units the player may not select are
        // passed over. A unit without a province selects nothing.
        if (const CUnitList* stack = unit->GetProvince() ? ProvinceUnits(*unit->GetProvince()) : nullptr)
            for (CUnit* u : *stack)
                if (CanSelectUnit(*u)) SelectUnit(u);
        OpenMilitaryOverview(true);
        break;
    case kCreateNew: {
        if (!unit || unit->owner != this) break;
        m_Selection.DeselectAll();
        SelectUnit(unit);
        OpenMilitaryOverview(true);
        // The id is chosen before the request is sent, so the new unit can be found by it
        // afterwards.
        const CObjectId fresh = NewObjectId();
        if (unit->IsNavy())
            PostCreateFleet(fresh, unit->province);
        else
            PostCreateArmy(fresh, unit->province);
        // Finds the new unit only if the request has already been carried out. Otherwise the old
        // unit stays selected and window 10 is not opened.
        if (CUnit* made = FindObject<CUnit>(fresh)) {
            m_Selection.DeselectAll();
            SelectUnit(unit);
            SelectUnit(made);
            OpenWindow(10, false);
        }
        break;
    }
    case kMerge: {
        std::vector<const CUnit*> list;
        // Uses the units gathered when the menu was built, not the present selection. Fewer than
        // two send no request, and the list is emptied in either case.
        for (CUnit* u : m_ProvinceUnits) list.push_back(u);
        if (list.size() >= 2) PostMergeRequest(list);
        m_ProvinceUnits.RemoveAll();
        break;
    }
    case kUnload: {
        CNavy* fleet = unit ? unit->AsNavy() : nullptr;
        if (!fleet) break;
        m_Selection.DeselectAll();
        // Sends no unload request: it selects the armies aboard and opens the overview, leaving
        // the next order to the player.
        for (CUnit* army : fleet->cargo) SelectUnit(army);
        OpenMilitaryOverview(true);
        break;
    }
    case kViewState: openState(); break;
    case kViewFactory:
    case kNewFactory:
        openState();
        SelectProvince(province);
        OpenWindow(14, false);
        // Builds on the factory view, so window 17 opens above window 14.
        if (id == kNewFactory) OpenWindow(17, false);
        break;
    case kEnterProvince:
        openState();
        SelectProvince(province);
        OpenWindow(5, false);
        break;
    case kBuildTrain:
        // Checked again, since money or ownership, for instance, may have changed after the menu
        // was shown.
        if (p && CanBuildRailroad(province, false, false)) PostBuildRailroad(province, 0, 0);
        break;
    case kBuildFort:
        if (p) PostBuildInProvince(2, province, 0);
        break;
    case kAddWorker:
        if (CPop* pop = p ? BestWorker(*p) : nullptr) PostAddFactoryWorkers(*p->resourceBuilding, pop);
        break;
    case kRemoveWorker:
        // The first worker in the building's list is the one taken out; an empty list sends
        // nothing.
        if (p && p->resourceBuilding && !p->resourceBuilding->workers.IsEmpty())
            PostRemoveFactoryWorkers(*p->resourceBuilding, p->resourceBuilding->workers.First()->value);
        break;
    case kAddFactoryWorker:
        // The factory comes from the context object, but the worker is sought in the state of the
        // context province.
        if (const CBuilding* factory = FindObject<CBuilding>(contextUnit); factory && p && p->state)
            if (CPop* pop = p->state->FindBestPop(factory)) PostAddFactoryWorkers(*factory, pop);
        break;
    case kRemoveFactoryWorker:
        if (const CBuilding* factory = FindObject<CBuilding>(contextUnit); factory && !factory->workers.IsEmpty())
            PostRemoveFactoryWorkers(*factory, factory->workers.First()->value);
        break;
    case kViewProvince:
        if (!p) break;
        ClearWindowHistory();
        SelectProvince(province);
        OpenWindow(7, true);
        break;
    case kDeclareWar:
        // The target is the province's owner at this moment. If the province changed hands while
        // the menu was open, the check and the request both concern the new owner.
        if (p && p->owner && CanDeclareWar(p->owner->GetIndex(), false)) PostDeclareWarRequest(p->owner->GetIndex(), 0);
        break;
    case kOfferPeace:
        if (!p || !p->owner || !CanOfferPeace(p->owner->GetIndex())) break;
        ClearWindowHistory();
        SelectProvince(province);
        OpenWindow(7, true);
        OpenWindow(2, false);
        // Set before window 44 opens, so the target is already in place for it.
        diplomacyTarget = p->owner;
        OpenWindow(44, false);
        break;
    case kSendDiplomat:
        if (!p || !p->owner) break;
        ClearWindowHistory();
        SelectProvince(province);
        OpenWindow(7, true);
        OpenWindow(2, false);
        break;
    case kDemobilisePop: convertPop(8); break;
    case kMobilisePop: convertPop(6); break;
    case kEducatePop: convertPop(5); break;
    case kLabourerPop: convertPop(8); break;
    case kFarmerPop: convertPop(7); break;
    case kClerkPop: convertPop(4); break;
    case kOfficerPop: convertPop(1); break;
    case kCapitalistPop: convertPop(3); break;
    case kExpandFactory:
        if (const CBuilding* factory = FindObject<CBuilding>(contextUnit)) PostExpandBuilding(*factory);
        break;
    case kBuildArmy:
    case kBuildNavy:
        ClearWindowHistory();
        OpenWindow(26, true);
        // Set between the two windows, so the province is known before window 29 (army) or 30
        // (navy) opens.
        buildProvince = province;
        OpenWindow(id == kBuildArmy ? 29 : 30, false);
        break;
    case kReinforce:
        // The context object must be a division here; a unit id fails the lookup and nothing is
        // sent.
        if (const CDivision* division = FindObject<CDivision>(contextUnit);
            division && CanReinforceInProvince(*division))
            PostReinforceDivision(*division);
        break;
    case kExpandResource:
        if (p && p->resourceBuilding) PostExpandBuilding(*p->resourceBuilding);
        break;
    case kBuildNavalBase:
        if (p && CanBuildNavalBase(province, false, false)) PostProvinceImprovement(province, 0);
        break;
    default: break;
    }
    // The book's page is shown again with what the command changed.
    if (AskScreenPart(ScreenParts().bookOpen)) {
        RunSeam(ScreenParts().closeBook);
        RunSeam(ScreenParts().openBook);
    }
}

/*
 * Chooses the provinces to mark and draws a dot for each on the minimap. Modes 1 and 2 use a list
 * that SetMode gathers once from the owner's units, while mode 0 searches the provinces anew each
 * time DotProvinces is called.
 */
#include "screen/UnitLocator.h"

#include "core/EventClasses.h"
#include "core/ZUEvent.h"
#include "core/MessageHooks.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "world/Country.h"
#include "world/Province.h"

CUnitLocator::CUnitLocator(CCountry* owner)
    : CGfxObject("unitlocator"), m_Owner(owner), m_Dot(new CSprite("gfx\\interface\\dot_red.bmp")) {}

CUnitLocator::~CUnitLocator() { delete m_Dot; }

void CUnitLocator::SetMode(int mode) {
    m_Mode = mode == 1 || mode == 2 ? mode : 0;
    // The list is a snapshot: units that move later do not move their dots until SetMode runs
    // again.
    m_Provinces.clear();
    if (!m_Owner || m_Mode == 0) return;
    for (CUnit* unit : m_Owner->units) {
        if (!unit || unit->deleted) continue;
        const bool army = unit->IsArmy();
        const CNavy* navy = unit->AsNavy();
        if (m_Mode == 1 && (army || (navy && navy->IsCarryingTroops()))) {
            // A fleet carrying troops is itself marked in mode 1, so an army aboard would only
            // repeat its dot.
            if (army && unit->AsArmy()->carrier) continue; // aboard: the fleet marks it
            m_Provinces.push_back(unit->province);
        } else if (m_Mode == 2 && navy) {
            m_Provinces.push_back(unit->province);
        }
    }
}

void CUnitLocator::RequestRefresh() {
    if (!m_Owner) return;
    const CDate* today = HookCurrentDate();
    // Without a current date the ten days count from a default CDate.
    CDate due = today ? *today : CDate{};
    due.AddDays(kDays);
    ScheduleEvent(new CSimpleEvent(kExpiryMessage, CObjectId(kIdTypeCountry, m_Owner->GetIndex())), due);
}

std::vector<int> CUnitLocator::DotProvinces() const {
    if (m_Mode != 0) return m_Provinces;
    std::vector<int> dots;
    if (!m_Owner || !m_Owner->IsAtWar() || !g_ProvinceArray) return dots;
    const int me = m_Owner->GetIndex();
    for (int id = 0; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (!p || !p->HasBattle()) continue;
        const int owner = p->owner ? p->owner->GetIndex() : -1;
        const int controller = p->controller ? p->controller->GetIndex() : -1;
        // With me = 5, owner 5 and controller 8 gives a dot, as does owner 8 and controller 5; 5
        // and 5 gives none. A missing owner or controller counts as -1 and so differs from any
        // country.
        if ((owner == me || controller == me) && owner != controller) dots.push_back(id);
    }
    return dots;
}

int CUnitLocator::Draw(int) {
    CMiniMap* minimap = GetMiniMap();
    if (!minimap || minimap->IsEmpty() || !m_Dot) return 0;
    for (int id : DotProvinces()) {
        // Unit provinces enter the list unchecked, so ids off the map are dropped here.
        if (!IsProvinceId(id)) continue;
        const SPoint centre = GetProvinceCentre(id);
        const SPoint at = minimap->MapToMinimap(centre.x, centre.y);
        // Half the sprite's size is taken off so that the dot's middle, not its corner, lies on
        // the province centre.
        m_Dot->SetPosition(at.x - m_Dot->GetFrameWidth() / 2, at.y - m_Dot->GetHeight() / 2);
        m_Dot->Draw(0);
    }
    return 0;
}

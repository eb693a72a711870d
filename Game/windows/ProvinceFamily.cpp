// The windows of provinces, factories, states and population in the window
// table.
#include "windows/ColonisationWindows.h"
#include "windows/FactoryWindows.h"
#include "windows/PopulationWindow.h"
#include "windows/ProvinceWindow.h"
#include "windows/StateWindows.h"

// Creates the window for an id and returns null for an id outside this family, such as 8, so the
// caller can look elsewhere. The caller receives a newly allocated object. The ids are the ones
// passed to OpenWindow: the population and province windows reopen themselves as 15 and 5.
CPanelWindow* MakeProvinceFamilyWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case 1:
        return new CSeaZoneWindow(owner);
    case 5:
        return new CProvinceDetailWindow(owner);
    case 6:
        return new CColonisationWindow(owner);
    case 7:
        return new CProvinceWindow(owner);
    case 12:
        return new CStateOverviewWindow(owner);
    case 13:
        return new CStateWindow(owner);
    case 14:
        return new CStateFactoriesWindow(owner);
    case 15:
        return new CPopulationOverviewWindow(owner);
    case 16:
        return new CFactoryWindow(owner);
    case 17:
        return new CBuildFactoryWindow(owner);
    case 35:
        return new CPopulationWindow(owner);
    default:
        return nullptr;
    }
}

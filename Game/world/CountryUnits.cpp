// A country's units and the provinces it holds: the states it makes for owned
// provinces that have none.
#include <algorithm>
#include <vector>

#include "world/Country.h"
#include "world/Province.h"
#include "world/State.h"

void CCountry::CreateMissingStates() {
    // The areas of the owned provinces without a state, in list order.
    std::vector<int> areas;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && !p->state && std::find(areas.begin(), areas.end(), p->area) == areas.end())
            areas.push_back(p->area);
    }
    for (int area : areas) {
        CState* target = nullptr;
        for (int id : ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (p && p->area == area && p->state) {
                target = p->state;
                break;
            }
        }
        if (!target) {
            target = new CState();
            target->owner = this;
            states.AddTail(target);
        }
        for (int id : ownedProvinces) {
            CProvince* p = FindProvince(id);
            if (p && p->area == area && !p->state) target->AddProvince(p);
        }
    }
}

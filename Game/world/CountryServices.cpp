#include "world/CountryServices.h"

#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

SCountryServices& CountryServices() {
    static SCountryServices services;
    return services;
}

std::vector<SCountryNotice>& CountryNotices() {
    static std::vector<SCountryNotice> notices;
    return notices;
}

void ShowCountryNotice(int kind, int country, const std::string& text, const std::string& place) {
    CountryNotices().push_back({kind, country, text, place});
}

void PlayCountrySound(int sound) {
    if (CountryServices().playSound) CountryServices().playSound(sound);
}

int LocalPlayerIndex() {
    for (int i = 0; i < kCountryCount; ++i)
        if (GetControllerKind(i) == CONTROLLER_LOCAL_HUMAN) return i;
    return -1;
}

void ForEachUnitOf(CProvince& province, const std::function<void(CUnit*)>& f) {
    const CProvinceHooks& h = ProvinceHooks();
    if (province.units && h.forEachUnit) h.forEachUnit(province.units, f);
}

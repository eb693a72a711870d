/*
 * Passes country notices, sounds and unit walks to functions that other code plugs into shared
 * tables, testing an entry before calling it. A notice is routed by its kind: negative to the log,
 * a keyed text split into its parts, the rest shown as given.
 */
#include "world/CountryServices.h"

#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

SCountryServices& CountryServices() {
    static SCountryServices services;
    return services;
}

void ShowCountryNotice(int kind, int country, const std::string& text, const std::string& place) {
    const SShowMessageHooks& hooks = ShowMessageHooks();
    if (kind < 0) {
        if (hooks.logLine) hooks.logLine(text);
    } else if (kind == kNamedNotice && text.find('|') != std::string::npos) {
        // "KEY|a|b|...": the kind of that key with the texts in order.
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            const size_t bar = text.find('|', start);
            // Empty texts keep their place: "KEY|a||b" gives KEY, a, an empty text and b.
            parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (const int named = MessageKindOfKey(parts[0]); named >= 0) {
            if (hooks.showTexts) hooks.showTexts(named, country, {parts.begin() + 1, parts.end()});
            return;
        }
        // An unknown key is no error: the whole text, bars included, is shown as an ordinary
        // notice.
        if (hooks.show2i) hooks.show2i(kind, country, text, place, -1);
    } else if (hooks.show2i) {
        hooks.show2i(kind, country, text, place, -1);
    }
}

void PlayCountrySound(int sound) {
    if (CountryServices().playSound) CountryServices().playSound(sound);
}

int LocalPlayerIndex() {
    return FirstLocalHumanCountry();
}

void ForEachUnitOf(CProvince& province, const std::function<void(CUnit*)>& f) {
    const CProvinceHooks& h = ProvinceHooks();
    // A province without a unit list is skipped.
    if (province.units && h.forEachUnit) h.forEachUnit(province.units, f);
}

/*
 * Holds one process-wide factory pointer for making preference holders, and fills a country's
 * existing holder from a named file. LoadAiFile never creates a holder, so a country made before
 * the factory was set makes it return false.
 */
#include "world/CountryAiPrefs.h"

#include <cstring>
#include <string>

#include "core/CriticalError.h"
#include "core/Parser.h"
#include "platform/Files.h"
#include "world/Country.h"

namespace {

AiPrefsFactory g_Factory = nullptr;

} // namespace

void SetAiPrefsFactory(AiPrefsFactory factory) { g_Factory = factory; }

CCountryAiPrefs* CreateAiPrefs() { return g_Factory ? g_Factory() : nullptr; }

bool LoadAiFile(CCountry& country, const char* name) {
    if (!country.aiPrefs || !name || !*name) return false;
    // With separators and the colon refused, the name stays a single component below "ai\"; ".."
    // contains none of them and needs its own test.
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':') ||
        std::strcmp(name, "..") == 0 || std::strlen(name) > 500) {
        CriticalError("AI file '%s' is outside the ai folder", name);
        return false;
    }
    const std::string path = std::string("ai\\") + name;
    if (!platform::fileExists(path)) return false;
    CParser parser(path.c_str(), "r");
    if (!parser.IsOpen()) return false;
    country.aiPrefs->Read(parser);
    return true;
}

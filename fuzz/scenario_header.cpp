// Reads arbitrary bytes as a scenario or save in the set-up screen's lists:
// the caption of the scenario list and the scenario panel's header, whose
// nations must stay within the country table and the row of 20 buttons.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/ScenarioPanel.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("scenario_header");
    folder.write("scenarios\\fuzz.zug", std::string(reinterpret_cast<const char*>(data), size));
    std::string caption;
    ReadScenarioCaption("scenarios\\fuzz.zug", caption);
    {
        CFEScenarioPanel panel("scenarios\\fuzz");
        if (panel.nationCount < 0 || panel.nationCount > CFEScenarioPanel::kMaxNations)
            std::abort();
        for (int i = 0; i < panel.nationCount; ++i) {
            const int country = panel.NationCountry(i);
            if (country < -1 || country >= 297) std::abort();
        }
        if (panel.IsValid()) panel.ChangeNation(size ? data[0] % 300 : 0, panel.NationCountry(0));
    }
    DeleteScenarioHeader();
    return 0;
}

// Golden crops of the research window in both pixel formats: the block of
// the current project with its date, cost line and progress bar.
// HALBRENT_WRITE_GOLDENS=dir writes the crops there.
#include "GoldenCrop.h"
#include "EconomyBench.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/IdTable.h"
#include "windows/ResearchWindow.h"
#include "world/Technology.h"

namespace {

using econtest::EconomyBench;

constexpr CDate kToday(0, 0, 1836);

using wintest::Crop;
using wintest::ExpectGolden;

TEST(TechGoldens, TheCurrentProjectWithItsBar) {
    for (int format : {0, 1}) {
        EconomyBench bench(EconomyBench::kHost, format);
        MessageHooks().currentDate = [] { return &kToday; };
        ResetObjectIds(kNullId, 0);
        LoadTechFiles();
        {
            CPlayerCountry& c = *bench.player;
            CTechnology& tech = *FindTechnology(1101);
            CTechProject* p = StartTechProject(c, tech, CObjectId(kIdTypeTechnology, 91101), kToday);
            p->progress = 312.5f;
            p->cost = 800.0f;
            p->date = CDate::FromDayCount(kToday.DayCount() + 60); // two thirds of its 180 days done
            c.OpenWindow(CResearchWindow::kId, true);
            auto& w = dynamic_cast<CResearchWindow&>(*c.GetWindow(CResearchWindow::kId));
            // The panel's paper colour, on which the black texts show.
            BackImage->Fill(CGfxAccess::PackColor(168, 148, 137));
            w.Draw(0);
            ExpectGolden(std::string("research_project") + (format == 0 ? "_565" : "_555"),
                         Crop(w.x + 16, w.y + 90, w.x + 232, w.y + 170));
        }
        DestroyAllCountries();
        FreeTechFiles();
        ClearIdTable();
    }
}

} // namespace

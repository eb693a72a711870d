// The report book's test bench: the game screen's bench over the small
// generated world (texts, fonts, a player country assigned to the local
// human), the report's hooks installed and the player's book made with its
// pages. A few more countries exist beside the player, and the scenario
// header lists three of them as selectable nations.
#pragma once

#include "../screen/ScreenBench.h"
#include "core/Parser.h"
#include "report/EyrGraph.h"
#include "report/EyrHistory.h"
#include "report/EyrPages.h"
#include "report/EyrTable.h"
#include "report/EyrWindow.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/CountryTag.h"
#include "military/Relation.h"

namespace reporttest {

class ReportBench : public screentest::ScreenBench {
public:
    static constexpr int kOthers[3] = {7, 9, 12};

    explicit ReportBench(int width = 1024, int height = 768, int format = 0) : ScreenBench(width, height, format) {
        ResetReportHooks();
        InstallReport();
        // The player was made before the report's entries were filled.
        CreateEyrWindow();
        LoadEyrIconStrips();
        for (int index : kOthers) CCountry::Create(index);
        for (int index : {kPlayer, kOthers[0], kOthers[1]})
            ScenarioHeader().nations[index] = new CSelectableNation(index);
        book = GetEyrWindow();
    }
    ~ReportBench() {
        DeleteEyrWindow();
        FreeEyrIconStrips();
        ResetReportHooks();
        DeleteScenarioHeader();
    }

    // The book built; its first sample taken.
    void Build() {
        book->BuildPages();
        book->RefreshAll();
    }
    void Message(int id) {
        auto m = screentest::Message(id);
        player->HandleEvent(m.get());
    }
    CEyrGraph* Graph(int index) const { return dynamic_cast<CEyrGraph*>(book->PageAt(index)); }
    CEyrTablePage* Table(int index) const { return dynamic_cast<CEyrTablePage*>(book->PageAt(index)); }
    // The index of the page the book shows.
    int ShownPage() const {
        CEyrPage* page = book->CurrentPage();
        return page ? page->number : -1;
    }

    CEyrWindow* book = nullptr;
};

// A parser over a text held in memory.
inline std::unique_ptr<CParser> ParserOver(const std::string& text) {
    return std::make_unique<CParser>("test", text.data(), text.size());
}

} // namespace reporttest

// The report book's test bench: the game screen's bench over the small
// generated world (texts, fonts, a player country assigned to the local
// human), the report's hooks installed and the player's book made with its
// pages. A few more countries exist beside the player, and the scenario
// header lists three of them as selectable nations.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "../screen/ScreenBench.h"
#include "core/IdTable.h"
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
        ResetObjectIds(CObjectId(), 0);
        ForgetLastEyrMenu();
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
        ForgetLastEyrMenu();
        DeleteScenarioHeader();
        ClearIdTable();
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

// A crop of the back buffer as rows of hexadecimal pixels, compared with
// the golden file of that name (HALBRENT_WRITE_GOLDENS=dir writes them).
inline void ExpectGolden(const std::string& name, int x0, int y0, int x1, int y1) {
    std::vector<std::string> rows;
    char cell[8];
    for (int y = y0; y < y1; ++y) {
        std::string row;
        for (int x = x0; x < x1; ++x) {
            std::snprintf(cell, sizeof cell, "%04x ", *reinterpret_cast<uint16_t*>(BackImage->PixelAddress(x, y)));
            row += cell;
        }
        rows.push_back(row);
    }
    if (const char* dir = std::getenv("HALBRENT_WRITE_GOLDENS")) {
        std::ofstream out(std::string(dir) + "/" + name + ".txt");
        for (const std::string& r : rows) out << r << "\n";
    }
    std::ifstream in(std::string(HALBRENT_REPORT_GOLDENS) + "/" + name + ".txt");
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);) golden.push_back(line);
    ASSERT_EQ(golden.size(), rows.size()) << name;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], golden[i]) << name << " row " << i;
}

// A parser over a text held in memory.
inline std::unique_ptr<CParser> ParserOver(const std::string& text) {
    return std::make_unique<CParser>("test", text.data(), text.size());
}

} // namespace reporttest

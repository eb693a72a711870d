#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "core/CriticalError.h"

using halbrent::test::ExportFixture;

namespace {

class ExportTablesTest : public ExportFixture {};

TEST_F(ExportTablesTest, TechnologyRowsAndTheFlagSection) {
    struct Case {
        const char* file;
        std::map<int, std::vector<int>> technologies;
        std::map<std::string, std::vector<int>> flags;
        int reports;
    };
    const Case cases[] = {
        // No marker: no flag rows.
        {"101;5;6;\n102;7;\n", {{101, {5, 6}}, {102, {7}}}, {}, 0},
        // The marker first: no technology rows.
        {"10001658;rest;\nflg_Firepower;900;ignored\n", {}, {{"flg_Firepower", {900}}}, 0},
        // 0 ends the list; a number after it breaks the row, which is passed
        // over without shifting the next one.
        {"101;5;0;6\n102;7;\n", {{102, {7}}}, {}, 1},
        // A later row of the same key wins; a last line without a line end
        // is not read.
        {"101;5;\n101;8;9;\n10001658\nflg_a;1;\nflg_a;2;\nflg_b;3;", {{101, {8, 9}}},
         {{"flg_a", {2}}}, 0},
        // A flag row without its target is reported.
        {"10001658;\nflg_a\nflg_b;4;\n", {}, {{"flg_b", {4}}}, 1},
    };
    for (const Case& c : cases) {
        Write("db/t.csv", c.file);
        const int before = GetCriticalErrorCount();
        ExportTables t;
        t.ReadTechnologies("db\\t.csv");
        EXPECT_EQ(t.technologies, c.technologies) << c.file;
        EXPECT_EQ(t.flagTechnologies, c.flags) << c.file;
        EXPECT_EQ(GetCriticalErrorCount() - before, c.reports) << c.file;
    }
}

TEST_F(ExportTablesTest, ProvinceRowsCountFromZeroAndAnEmptyRowHasNoTargets) {
    Write("db/p.csv", "a;1;\nb;2;3;0;99\n;\nc;-4;5\nd;7");
    ExportTables t;
    t.ReadProvinces("db\\p.csv");
    const std::vector<std::vector<int>> expected = {{1}, {2, 3}, {}, {}};
    EXPECT_EQ(t.provinceTargets, expected);
}

TEST_F(ExportTablesTest, ProvinceRowsBeyondTheLastSourceProvinceAreNotRead) {
    std::string file;
    for (int i = 0; i < 2870; ++i) file += "x;" + std::to_string(i + 1) + ";\n";
    Write("db/p.csv", file);
    ExportTables t;
    t.ReadProvinces("db\\p.csv");
    ASSERT_EQ(t.provinceTargets.size(), 2864u);
    EXPECT_EQ(t.provinceTargets.back(), std::vector<int>{2864});
}

TEST_F(ExportTablesTest, CountryTeamAndDeadTeamRows) {
    Write("db/c.csv", "GER;GER;\nBAY;GER;more\nSHORT\nPRU;GER\n");
    Write("db/t.csv",
          "ENG;Royal Works;eng1;unknown;unknown;x\nFRA;Arsenal;x;extra\nITA;no end\nSPA;x\n");
    Write("db/d.csv", "REB;100;102;\nREB;5\nREB;9;3;x\n");
    const int before = GetCriticalErrorCount();
    ExportTables t;
    t.ReadCountries("db\\c.csv");
    t.ReadTechTeams("db\\t.csv");
    t.ReadDeadTechTeams("db\\d.csv");
    const std::map<std::string, std::string> tags = {{"GER", "GER"}, {"BAY", "GER"}, {"PRU", "GER"}};
    EXPECT_EQ(t.tags, tags);
    ASSERT_EQ(t.techTeamNames.size(), 2u);
    EXPECT_EQ(t.techTeamNames["ENG"],
              (std::vector<std::string>{"Royal Works", "eng1", "unknown", "unknown"}));
    EXPECT_TRUE(t.techTeamNames["SPA"].empty());
    ASSERT_EQ(t.deadTeams.size(), 2u);
    EXPECT_EQ(t.deadTeams[0].first, 100);
    EXPECT_EQ(t.deadTeams[1].last, 3);
    // SHORT, the FRA row with a field after "x", the ITA row without "x" and
    // the short dead-team row.
    EXPECT_EQ(GetCriticalErrorCount() - before, 4);
}

TEST_F(ExportTablesTest, AMissingTableIsReportedAndReadsEmpty) {
    const int before = GetCriticalErrorCount();
    ExportTables t;
    t.ReadProvinces("db\\none.csv");
    EXPECT_TRUE(t.provinceTargets.empty());
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_NE(GetLastCriticalError().find("excel file 'db\\none.csv' not found"), std::string::npos);
}

} // namespace

// The research window: the offered technologies or the current project,
// the progress bar, the replacement of the tech school (its messages, its
// generator), the category counts and buttons, starting research as the
// host and as a client; and the technology category and description
// windows.
#include "EconomyBench.h"

#include <cmath>
#include <set>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "windows/WindowKit.h"

#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/Random.h"
#include "gfx/ScrollList.h"
#include "windows/ResearchWindow.h"
#include "windows/TechWindows.h"
#include "world/Technology.h"

namespace {

using econtest::EconomyBench;

// It has static storage, so the date hook can hand out its address for as long as the tests run.
// Project due dates are counted in days from it.
constexpr CDate kToday(0, 0, 1836);

// The generated technologies of the small world under the economy bench,
// on the first day of 1836.
class ResearchBench : public EconomyBench {
public:
    // The base constructor runs first and supplies the player and the drawing surface. The
    // technologies must be loaded before a test opens a window or starts a project, because both
    // look them up by number.
    explicit ResearchBench(Role role = kHost, int format = 0) : EconomyBench(role, format) {
        MessageHooks().currentDate = [] { return &kToday; };
        ResetObjectIds(kNullId, 0);
        LoadTechFiles();
        player->establishment = SCHOOL_TRADITIONAL_ACADEMIC;
        // Five is less than the 10 that replacing the school costs, so the very first replacement
        // already takes prestige below zero, to -5.
        player->prestige = 5.0f;
    }
    // The countries go first because their research projects point at technologies, which must
    // still exist at that moment. The base destructor runs only after this body.
    ~ResearchBench() {
        DestroyAllCountries();
        FreeTechFiles();
        ClearIdTable();
    }
    // The back buffer's colour before each draw: neither black nor white.
    static uint16_t Ground() { return CGfxAccess::PackColor(10, 200, 10); }
    // Opens the window, checks its class and draws it once over the ground colour. The draw
    // belongs here because tests read values such as LastFill and LastCounts, or pixels, straight
    // after the call.
    template <class W> W& Open(int id) {
        player->OpenWindow(id, false);
        auto* w = dynamic_cast<W*>(player->GetWindow(id));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(Ground());
        w->Draw(0);
        return *w;
    }
    CResearchWindow& Research() { return Open<CResearchWindow>(CResearchWindow::kId); }
    // A project of technology n due `days` from today.
    CTechProject* Project(int n, int days) {
        CTechnology* tech = FindTechnology(n);
        EXPECT_NE(tech, nullptr);
        // The project has the same id type as the technology, so its number is moved out of the
        // way: technology 1101 gets project 91101.
        CTechProject* p = StartTechProject(*player, *tech, CObjectId(kIdTypeTechnology, 90000 + n), kToday);
        CDate due = kToday;
        due.AddDays(days);
        // Replaces the date that StartTechProject has set, so a test picks the remaining time
        // itself. A negative number of days gives a project that is already overdue.
        p->date = due;
        return p;
    }
    // Clicks the middle of the widget, so the widget needs its final position and must not be
    // covered there by another one.
    void Click(const CSprite& widget) {
        ClickWindow(widget.x + widget.GetFrameWidth() / 2, widget.y + widget.GetHeight() / 2);
    }
    static std::vector<int> Offered(CResearchWindow& w) {
        std::vector<int> ids;
        // The cast is unchecked, so use this only while the list holds research rows, as it does
        // without a current project.
        for (CListItem* item : w.Rows()) ids.push_back(static_cast<CResearchRow*>(item)->technology.id);
        return ids;
    }
};

TEST(ResearchWindow, WithoutAProjectOffersTheTechnologiesTheSchoolAllows) {
    ResearchBench bench;
    CResearchWindow& w = bench.Research();
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("TECH_RES_SCREEN"));
    std::vector<int> expected;
    for (int c = 0; c < kTechCategoryCount; ++c) {
        // The caller owns the collected list, hence the unique_ptr. Walking the categories in
        // index order makes the comparison below check the order of the rows as well as their
        // contents.
        std::unique_ptr<CList<CTechnology*>> offer(CollectTechApps(*GetTechCategory(c), *bench.player, false));
        for (CTechnology* t : *offer) expected.push_back(t->GetId().id);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ResearchBench::Offered(w), expected);
    // Minus one means that no bar was drawn. It differs from 0, the fill of a project that has
    // only just started.
    EXPECT_EQ(w.LastFill(), -1);
    EXPECT_EQ(w.Effects().GetCount(), 0);
    // A category with no known technology counts 0 of 30.
    for (int c = 0; c < kTechCategoryCount; ++c) EXPECT_EQ(w.LastCounts()[c], 0) << c;
    // 3101 and 3102 belong to category 2 and 1101 to category 0, which gives the expected counts
    // 1, 0, 2, 0, 0. The fourth id names no technology and adds nothing.
    bench.player->GetKnownTechList().AddTail(CObjectId(kIdTypeTechnology, 3101));
    bench.player->GetKnownTechList().AddTail(CObjectId(kIdTypeTechnology, 3102));
    bench.player->GetKnownTechList().AddTail(CObjectId(kIdTypeTechnology, 1101));
    bench.player->GetKnownTechList().AddTail(CObjectId(kIdTypeTechnology, 77777)); // gone: not counted
    // Drawing again is enough to refresh the counts; the window need not be reopened.
    w.Draw(0);
    EXPECT_EQ((std::vector<int>(w.LastCounts(), w.LastCounts() + 5)), (std::vector<int>{1, 0, 2, 0, 0}));
}

TEST(ResearchWindow, TheBarOfTheCurrentProjectStaysWithinItsLength) {
    ResearchBench bench;
    const CTechnology& tech = *FindTechnology(1101); // 180 days
    struct Case {
        const char* name;
        int days;   // completion date from today
        // Besides -1 for a full bar, -2 stands for half the length; 0 is an empty bar. With 90 of
        // 180 days left the bar is half full. With 400 days left the elapsed share would be
        // negative, and the fill must stop at 0.
        int fill;   // expected fill, in bar widths of (image width - 2); -1 full
    } cases[] = {
        {"due today", 0, -1},
        {"past its date", -40, -1},
        {"half way", 90, -2},
        {"just started", 180, 0},
        {"further than its time", 400, 0},
    };
    CResearchWindow& w = bench.Research();
    const int length = w.Progress().GetFrameWidth() - 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case needs its own project to be the only one in the list, so the previous entry is
        // taken out before the next project starts.
        bench.player->researchProjects.RemoveAll();
        CTechProject* p = bench.Project(tech.GetId().id, k.days);
        bench.player->OpenWindow(CResearchWindow::kId, true);
        w.Draw(0);
        const int expected = k.fill == -1 ? length : k.fill == -2 ? length / 2 : 0;
        EXPECT_EQ(w.LastFill(), expected);
        EXPECT_GT(w.Effects().GetCount(), 0);
        delete p;
    }
    // The last project has been deleted in the loop but is still listed. The list is emptied
    // before the bench destroys the countries.
    bench.player->researchProjects.RemoveAll();
}

TEST(ResearchWindow, ReplacingTheSchoolSendsTheNewSchoolAndTheCostButNeverTouchesTheSharedGenerator) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        ResearchBench bench(role);
        SeedGameRandom(1234);
        // Choosing a school must leave this state as it is: a single draw from the game generator
        // during the twelve replacements would make the comparison at the end fail.
        const uint32_t shared = GetGameRandomState();
        CResearchWindow& w = bench.Research();
        // Every round reads the school and prestige afresh and clears the sent messages, so Find
        // sees only this round's pair. Prestige goes from 5 to -115, which shows that it has no
        // floor at zero.
        for (int i = 0; i < 12; ++i) {
            const int before = bench.player->establishment;
            const float prestige = bench.player->prestige;
            bench.sent.clear();
            bench.Click(w.ReplaceButton());
            bench.Pump();
            const econtest::SSent* school = bench.Find(364);
            const econtest::SSent* cost = bench.Find(411);
            ASSERT_TRUE(school && cost);
            EXPECT_EQ(school->recipient, bench.player->GetId());
            EXPECT_EQ(cost->recipient, bench.player->GetId());
            EXPECT_NE(school->Int(CValueEvent::kValueOffset), before);
            EXPECT_GE(school->Int(CValueEvent::kValueOffset), 0);
            EXPECT_LT(school->Int(CValueEvent::kValueOffset), 6);
            EXPECT_FLOAT_EQ(cost->Float(CAddPrestigeEvent::kAmountOffset), -10.0f);
            EXPECT_EQ(cost->Byte(CAddPrestigeEvent::kFlagOffset), 0);
            // Sent and executed on every machine: the school changes and the
            // prestige falls by 10, also below 10.
            EXPECT_EQ(bench.player->establishment, school->Int(CValueEvent::kValueOffset));
            EXPECT_FLOAT_EQ(bench.player->prestige, prestige - 10.0f);
        }
        EXPECT_EQ(GetGameRandomState(), shared);
    }
}

TEST(ResearchWindow, ANewSchoolIsNeverTheCurrentOne) {
    ResearchBench bench;
    CResearchWindow& w = bench.Research();
    // A fixed seed makes a failure repeatable. If the current school could come up with a chance
    // of one in six, 200 draws would practically never miss it.
    SeedInterfaceRandom(7);
    for (int current = 0; current < 6; ++current)
        for (int i = 0; i < 200; ++i) {
            const int school = w.DrawNewSchool(current);
            EXPECT_NE(school, current);
            EXPECT_GE(school, 0);
            EXPECT_LT(school, 6);
        }
}

TEST(ResearchWindow, StartingResearchIsARequestThatTheHostExecutes) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        ResearchBench bench(role);
        CResearchWindow& w = bench.Research();
        ASSERT_GT(w.Rows().GetCount(), 0);
        auto* row = static_cast<CResearchRow*>(w.Rows().First()->value);
        // The id is copied before the click, so the later checks do not depend on the row
        // outliving the start of the project.
        const CObjectId tech = row->technology;
        bench.Click(*row->start);
        bench.Pump();
        const econtest::SSent* s = bench.Find(431);
        ASSERT_TRUE(s);
        // The host addresses the country itself, while a client sends its request to the country
        // executor.
        EXPECT_EQ(s->recipient, host ? bench.player->GetId() : kCountryExecutorId);
        // An object id in the message has its type in the low 16 bits and its number four bytes
        // further on. The cast leaves the other two bytes out of the comparison.
        EXPECT_EQ(static_cast<int16_t>(s->Int(CStartResearchEvent::kCountryOffset)), kIdTypeCountry);
        EXPECT_EQ(s->Int(CStartResearchEvent::kCountryOffset + 4), ResearchBench::kPlayer);
        EXPECT_EQ(static_cast<int16_t>(s->Int(CStartResearchEvent::kTechnologyOffset)), tech.type);
        EXPECT_EQ(s->Int(CStartResearchEvent::kTechnologyOffset + 4), tech.id);
        // A fresh id for the new project, and the technology flag.
        EXPECT_NE(s->Int(CStartResearchEvent::kEntryOffset + 4), 0);
        EXPECT_EQ(s->Byte(CStartResearchEvent::kFlagOffset), 1);
        EXPECT_EQ(bench.player->GetCurrentWindowId(), CResearchWindow::kId);
        // On the client the request is only sent, so no project appears there; on the host the
        // pump has already executed it.
        EXPECT_EQ(bench.player->researchProjects.GetCount(), host ? 1 : 0);
        if (host) {
            EXPECT_EQ(bench.player->researchProjects.First()->value->technology->GetId(), tech);
            // Reopened, the window shows the project instead of the rows.
            bench.player->OpenWindow(CResearchWindow::kId, true);
            BackImage->Fill(0);
            w.Draw(0);
            // A project begun today may have an empty bar, so 0 is accepted; only -1 would mean
            // that no project was drawn.
            EXPECT_GE(w.LastFill(), 0);
            EXPECT_GT(w.Effects().GetCount(), 0);
        }
    }
}

TEST(ResearchWindow, TheCategoryButtonsAndTheNamesOpenTheTreeWindows) {
    ResearchBench bench;
    CResearchWindow& w = bench.Research();
    bench.Click(w.CategoryButton(2));
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CIndustryTechWindow::kId);
    // A category is passed as a subject of type 0 with the category index as its number.
    EXPECT_EQ(bench.player->GetWindow(CIndustryTechWindow::kId)->GetSubject(), CObjectId(0, 2));
    bench.player->WindowBack();
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CResearchWindow::kId);
    BackImage->Fill(0);
    w.Draw(0);
    auto* row = static_cast<CResearchRow*>(w.Rows().First()->value);
    // The start button lies over the name's right part.
    bench.ClickWindow(row->name->x + 4, row->name->y + 4);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CTechInfoWindow::kId);
    EXPECT_EQ(bench.player->GetWindow(CTechInfoWindow::kId)->GetSubject(), row->technology);
}

TEST(ResearchWindow, TooltipsOfTheReplaceButtonAndTheBooks) {
    ResearchBench bench;
    CResearchWindow& w = bench.Research();
    const CTextButton& replace = w.ReplaceButton();
    const std::string instant = w.GetInstantTooltip(replace.x + 2, replace.y + 2);
    // The text is filled in with 10, the same amount of prestige that the replacement takes.
    EXPECT_EQ(instant, FormatText(CTextDb::GetText("TECH_FIRE_IRO"), 10));
    EXPECT_STREQ(w.GetDelayedTooltip(replace.x + 2, replace.y + 2), CTextDb::GetText("TECH_FIRE_DRO"));
    auto* row = static_cast<CResearchRow*>(w.Rows().First()->value);
    CTechnology* tech = FindTechnology(row->technology);
    const int bx = row->books->x + 2, by = row->books->y + 2;
    EXPECT_EQ(std::string(w.GetInstantTooltip(bx, by)), TechAllTooltip(*tech, bench.player));
    EXPECT_EQ(std::string(w.GetDelayedTooltip(bx, by)), tech->GetDescription());
    // Elsewhere on the row nothing.
    EXPECT_EQ(w.GetInstantTooltip(row->x + 200, row->y + 4), nullptr);
}

TEST(ResearchWindow, ARowWhoseTechnologyIsGoneIsDroppedAtTheNextEvent) {
    ResearchBench bench;
    CResearchWindow& w = bench.Research();
    const size_t before = w.Rows().GetCount();
    w.Rows().AddTail(new CResearchRow(&w, CObjectId(kIdTypeTechnology, 424242)));
    // A plain mouse move is enough to drop the row; it needs neither a click on it nor a redraw.
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_EQ(w.Rows().GetCount(), before);
}

// ---- the technology tree windows -----------------------------------------------------------

TEST(TechWindows, ACategoryListsItsFiveAreasWithTheirPictureFrames) {
    ResearchBench bench;
    bench.player->GetKnownTechList().AddTail(CObjectId(kIdTypeTechnology, 3101));
    // The subject has to be set before the window opens, since Open passes only the window id.
    bench.player->SetSubject(0, 2);
    auto& w = bench.Open<CIndustryTechWindow>(CIndustryTechWindow::kId);
    EXPECT_EQ(w.Category(), 2);
    EXPECT_EQ(bench.player->GetTitleText(), GetTechCategory(2)->GetName());
    EXPECT_EQ(w.LastFrames(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(std::string(TechCategoryPicture(2)), "gfx\\interface\\comerce_tech.bmp");
    size_t total = 0;
    for (int a = 0; a < 5; ++a) total += size_t(w.RowsOfArea(a));
    // The areas together must account for every row, so a row that falls outside all five would
    // show up here.
    EXPECT_EQ(total, w.Rows().size());
    EXPECT_EQ(w.Rows().front()->technology.id, 3101);
    // Known in white, unknown in black: the first pixels of each name.
    auto colours = [&](const CIndustryTechRow& row) {
        std::set<uint16_t> seen;
        // The strip begins one pixel above the row; the clamp keeps it inside the image when the
        // row lies at the top edge.
        const int top = std::max(row.y - 1, 0);
        for (int yy = top; yy < row.y + 14; ++yy)
            for (int xx = row.x + 4; xx < row.x + 60; ++xx) seen.insert(gfxtest::Pixel(*BackImage, xx, yy));
        return seen;
    };
    EXPECT_TRUE(colours(*w.Rows()[0]).count(windowkit::White()));
    EXPECT_FALSE(colours(*w.Rows()[0]).count(windowkit::Black()));
    EXPECT_TRUE(colours(*w.Rows()[1]).count(windowkit::Black()));
    EXPECT_FALSE(colours(*w.Rows()[1]).count(windowkit::White()));
    // A click on a name opens its description.
    const CIndustryTechRow& second = *w.Rows()[1];
    bench.ClickWindow(second.x + 20, second.y + 6);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CTechInfoWindow::kId);
    EXPECT_EQ(bench.player->GetWindow(CTechInfoWindow::kId)->GetSubject(), second.technology);
}

TEST(TechWindows, ALongNameIsCutAtTheRowsWidth) {
    ResearchBench bench;
    CTechnology* tech = FindTechnology(3101);
    tech->SetName(std::string(200, 'W').c_str());
    bench.player->SetSubject(0, 2);
    auto& w = bench.Open<CIndustryTechWindow>(CIndustryTechWindow::kId);
    const CIndustryTechRow& row = *w.Rows().front();
    // The button is 180 wide: its inside right of 176 stays clear of the
    // name, which fills the row up to there.
    bool inside = false;
    for (int yy = row.y + 1; yy < row.y + 13; ++yy) {
        for (int xx = row.x + CIndustryTechRow::kWidth + 1; xx < row.x + 179; ++xx)
            EXPECT_EQ(gfxtest::Pixel(*BackImage, xx, yy), ResearchBench::Ground()) << xx << "," << yy;
        // The opposite check: some black must appear in the last columns before the limit,
        // otherwise a name cut far too early, or not drawn at all, would pass.
        for (int xx = row.x + 150; xx < row.x + CIndustryTechRow::kWidth; ++xx)
            inside = inside || gfxtest::Pixel(*BackImage, xx, yy) == windowkit::Black();
    }
    EXPECT_TRUE(inside);
}

TEST(TechWindows, TheDescriptionWindowShowsATechnologyAndKeepsItsContentsForAMissingOne) {
    ResearchBench bench;
    bench.player->SetSubject(kIdTypeTechnology, 4203);
    auto& w = bench.Open<CTechInfoWindow>(CTechInfoWindow::kId);
    CTechnology* tech = FindTechnology(4203);
    EXPECT_EQ(bench.player->GetTitleText(), tech->GetName());
    EXPECT_EQ(w.GetSubject(), tech->GetId());
    ASSERT_NE(w.AreaPicture(), nullptr);
    // The frames follow the technology's place: 4203 shows area frame 1 and category icon 3, both
    // counted from zero.
    EXPECT_EQ(w.AreaPicture()->frame, 1);
    EXPECT_EQ(w.CategoryIcon().frame, 3);
    EXPECT_GT(w.Description().GetCount(), 0);
    EXPECT_GT(w.Effects().GetCount(), 0);
    const size_t lines = w.Effects().GetCount();
    // A subject that names no technology: the title and the lists stay.
    bench.player->SetSubject(kIdTypeTechnology, 999999);
    bench.player->OpenWindow(CTechInfoWindow::kId, true);
    EXPECT_EQ(bench.player->GetTitleText(), tech->GetName());
    EXPECT_EQ(w.Effects().GetCount(), lines);
    BackImage->Fill(0);
    // Nothing is compared after this draw; it only has to run through while the subject names no
    // technology.
    w.Draw(0);
}

} // namespace

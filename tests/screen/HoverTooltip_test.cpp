// The game screen's hover tooltip: which source gives the texts at a point,
// the province and top-bar texts, and the box next to the cursor (its delay,
// its size and its place at the screen's edges), on the headless screen over
// hand-placed provinces.
#include "ScreenBench.h"

#include <algorithm>
#include <functional>

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "platform/Input.h"
#include "platform/Timer.h"
#include "screen/HoverTooltip.h"
#include "screen/MapPicking.h"
#include "screen/MiniMap.h"
#include "support/Goldens.h"
#include "world/Culture.h"
#include "world/Pop.h"

namespace {

using screentest::ScreenBench;

constexpr int kForeign = 7;
constexpr int kLoopTick = 26;
// Provinces: 20 own land, 21 foreign land, 22 land without owner, 23 sea;
// each covers a band 80 pixels wide from x 300 and y 100 to 700.
constexpr int kOwn = 20, kForeignLand = 21, kUnowned = 22, kSea = 23;

int BandOf(int x, int y) {
    if (y < 100 || y >= 700 || x < 300) return 0;
    const int band = (x - 300) / 80;
    return band <= 3 ? kOwn + band : 0;
}
int BandX(int province) {
    return 300 + (province - kOwn) * 80 + 40;
}

// A request popup strip: its roll-over text over its tooltip area.
class CStrip : public CGfxObject, public CRollOverSource {
public:
    CStrip(GfxRect area, std::string text)
        : CGfxObject("strip"), m_Area(area), m_Text(std::move(text)) {}
    int HandleEvent(CZUEvent*) override { return 0; }
    int Draw(int) override { return 0; }
    bool HitTooltipArea(int x, int y) const override { return RectContains(m_Area, x, y); }
    std::string GetRollOverText() const override { return m_Text; }

private:
    GfxRect m_Area;
    std::string m_Text;
};

// A box on the interface root's overlay layer with texts of its own.
class CTipWindow : public CWindow {
public:
    CTipWindow(int x, int y) {
        const WindowPos at{x, y};
        Init(&at, 200, 100, 16);
    }
    const char* GetTooltipAt(int, int) override { return "window tip"; }
    const char* GetSecondText(int, int) override { return "window detail"; }
};

class HoverBench : public ScreenBench {
public:
    HoverBench(int width = 1024, int height = 768, int format = 0)
        : ScreenBench(width, height, format) {
        ResetObjectIds(CObjectId(), 0);
        ResetPickGeometry();
        PickGeometry().provinceAt = [](int mx, int my) {
            SPoint s;
            return MapToScreen(mx, my, s) ? BandOf(s.x, s.y) : 0;
        };
        PickGeometry().seeAll = [] { return true; };
        CInputAccess::SetTickSource(&CurrentTimerTicks);
        foreign = CCountry::Create(kForeign);
        const char* names[] = {"Ownland", "Farland", "Wildland", "Deep Sea"};
        for (int id = kOwn; id <= kSea; ++id) {
            CProvince* p = GetProvince(id);
            p->number = id;
            p->SetName(names[id - kOwn]);
            p->SetVisible(true);
        }
        Hold(kOwn, player);
        Hold(kForeignLand, foreign);
        GetProvince(kSea)->topology = 5;
    }
    ~HoverBench() {
        DeleteAllUnits();
        for (int id = kOwn; id <= kSea; ++id)
            GetProvince(id)->ClearDynamic();
        ResetPickGeometry();
        CInputAccess::SetTickSource(nullptr);
        platform::clearEvents();
        ClearIdTable();
    }
    static void Hold(int id, CCountry* c) {
        CProvince* p = GetProvince(id);
        p->owner = p->controller = c;
        if (!c->ownedProvinces.Contains(id)) c->ownedProvinces.AddTail(id);
    }
    static CPop* AddPop(int province, int type, int culture, float size) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->SetSize(size);
        GetProvince(province)->AddPop(pop);
        return pop;
    }
    // The mouse goes to the point as the window system reports a move.
    static void MoveMouse(int x, int y) {
        platform::inject::mouseMove(x, y);
        platform::Event e;
        while (platform::pollEvent(e))
            CInputAccess::HandleWindowEvent(e);
        CInputAccess::PollMouse();
    }
    // The loop tick with the mouse at the point (no move reported).
    void HoverAt(int x, int y) {
        CInputAccess::SetMousePos(x, y);
        Deliver(kLoopTick);
    }
    // The texts of the tooltip list as drawn, with "--" for the separator.
    std::vector<std::string> ListRows() const {
        std::vector<std::string> rows;
        for (CListItem* item : *player->GetTooltipList()) {
            if (auto* text = dynamic_cast<CTextItem*>(item))
                rows.push_back(text->fullText);
            else if (dynamic_cast<CSeparatorItem*>(item))
                rows.push_back("--");
        }
        return rows;
    }
    // The mouse has not moved for that many ticks.
    static void RestFor(int ticks) { LastMouseMoveTick = CurrentTimerTicks() - ticks; }

    CCountry* foreign = nullptr;
};

std::string Name(const CCountry* c) {
    return c->GetName();
}
// The text database writes its line breaks as CR LF; the tests read LF.
std::string Plain(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Every source of texts at its place, and the one before it in the order
// taking the point when both lie there.
TEST(HoverTooltip, TheFirstSourceAtThePointGivesTheTexts) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    pc.Draw(5); // places the top bar, its icons and the pause button
    ASSERT_EQ(pc.lastTopBar.size(), 6u);
    CInterfaceButton* pause = pc.ButtonBar().GetButton(27);
    ASSERT_NE(pause, nullptr);
    const int pauseX = pause->x + pause->GetFrameWidth() / 2,
              pauseY = pause->y + pause->GetHeight() / 2;
    const int prestigeX = pc.lastTopBar[3].iconX + 11, prestigeY = 23;
    const int own = BandX(kOwn), far = BandX(kForeignLand);
    pc.GetRelationTable()->Get(kForeign)->atWar = 1;
    bench.foreign->GetRelationTable()->Get(ScreenBench::kPlayer)->SetValue(12.0f);
    CStrip* strip = nullptr;
    CTipWindow* window = nullptr;
    auto addStrip = [&] {
        strip = new CStrip({own - 10, 390, own + 10, 410}, "an alliance offer");
        pc.AddRequestPopup(strip);
    };
    auto addWindow = [&] {
        window = new CTipWindow(250, 40);
        GetInterfaceRoot()->AddWidget(window);
    };
    struct Case {
        const char* what;
        int mode;
        std::function<void()> setup;
        int x, y;
        std::string instant, delayed;
        bool delayedIsPrefix;
    } cases[] = {
        {"own province, map mode 1", 1, [] {}, own, 400, "Ownland",
         "\nOwned by " + Name(&pc) + "\n", true},
        {"map mode 7 shows nothing", 7, [] {}, own, 400, "", "", false},
        {"map mode 0: name, ownership and war", 0, [] {}, far, 400,
         "Farland\nOwned by " + Name(bench.foreign) + " (relations 12)\n" + Name(&pc) +
             " is at war with " + Name(bench.foreign),
         "\nCulture: ", true},
        {"a border", 1, [] {}, 600, 720, "Border", "", false},
        {"a request popup before the province", 1, addStrip, own, 400, "an alliance offer", "",
         false},
        {"the minimap before the left panel", 1, [] { CreateMiniMap(); }, CMiniMap::kLeft + 4,
         CMiniMap::kTop + 4, "", "Click to move the map there", false},
        {"an alert icon", 1,
         [&] {
             pc.alerts[CPlayerCountry::kResearch] = true;
             pc.LayoutAlerts();
         },
         266, 72, "No research under way", "", false},
        {"an overlay window before the alert icon", 1,
         [&] {
             pc.alerts[CPlayerCountry::kResearch] = true;
             pc.LayoutAlerts();
             addWindow();
         },
         266, 72, "window tip", "window detail", false},
        {"the options menu takes the province's texts", 1,
         [] { ScreenParts().optionsMenuOpen = [] { return true; }; }, own, 400, "", "", false},
        {"the top bar before the options menu", 1,
         [] { ScreenParts().optionsMenuOpen = [] { return true; }; }, prestigeX, prestigeY,
         "Prestige", "Won by victories, great works and a strong economy", false},
        {"the pause button before the top bar", 1, [] {}, pauseX, pauseY, pause->TooltipText(false),
         pause->TooltipText(true), false},
        {"the open book before the pause button", 1,
         [] {
             ScreenParts().bookOpen = [] { return true; };
             ScreenParts().bookInstantTooltip = [](int, int) { return std::string("page tip"); };
             ScreenParts().bookDelayedTooltip = [](int, int) { return std::string("page detail"); };
         },
         pauseX, pauseY, "page tip", "page detail", false},
        {"an overlay window before the open book", 1,
         [&] {
             ScreenParts().bookOpen = [] { return true; };
             ScreenParts().bookInstantTooltip = [](int, int) { return std::string("page tip"); };
             addWindow();
         },
         300, 60, "window tip", "window detail", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecolourMap(pc.GetIndex(), c.mode);
        c.setup();
        bench.HoverAt(c.x, c.y);
        EXPECT_EQ(Plain(pc.instantTooltip), c.instant);
        const std::string delayed = Plain(pc.delayedTooltip);
        if (c.delayedIsPrefix)
            EXPECT_EQ(delayed.substr(0, c.delayed.size()), c.delayed) << delayed;
        else
            EXPECT_EQ(delayed, c.delayed);
        // Back to the plain map.
        if (strip) pc.RemoveRequestPopup(strip);
        delete strip;
        strip = nullptr;
        if (window) GetInterfaceRoot()->RemoveWidget(window);
        delete window;
        window = nullptr;
        DeleteMiniMap();
        std::fill(std::begin(pc.alerts), std::end(pc.alerts), false);
        pc.LayoutAlerts();
        ScreenParts().optionsMenuOpen = nullptr;
        ScreenParts().bookOpen = nullptr;
        ScreenParts().bookInstantTooltip = nullptr;
        ScreenParts().bookDelayedTooltip = nullptr;
    }
}

// The relation in the ownership line is rounded to the nearest integer,
// halves to the even one.
TEST(HoverTooltip, TheOwnersRelationIsRoundedHalvesToEven) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    RecolourMap(pc.GetIndex(), 1);
    const struct {
        float value;
        int shown;
    } cases[] = {{-2.5f, -2}, {2.5f, 2}, {-3.5f, -4}, {1.5f, 2}, {0.49f, 0}, {-7.6f, -8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bench.foreign->GetRelationTable()->Get(ScreenBench::kPlayer)->SetValue(c.value);
        bench.HoverAt(BandX(kForeignLand), 400);
        const std::string line =
            "\nOwned by " + Name(bench.foreign) + " (relations " + std::to_string(c.shown) + ")";
        const std::string delayed = Plain(pc.delayedTooltip);
        EXPECT_EQ(delayed.substr(0, line.size()), line) << delayed;
    }
}

// The population line of an own province: four times the pop size, in
// thousands, the last three digits padded with zeros.
TEST(HoverTooltip, ThePopulationFigureIsPaddedToThreeDigits) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    const struct {
        float size;
        const char* figure;
    } cases[] = {
        {0.017578125f, "0, 007 000"}, // remainder 7: two padding zeros
        {2.517578125f, "1, 007 000"}, {0.10546875f, "0, 042 000"},
        {0.2578125f, "0, 103 000"},   {25.0f, "10, 000 000"},
    };
    CProvince& p = *GetProvince(kOwn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        p.ClearDynamic();
        HoverBench::Hold(kOwn, &pc);
        HoverBench::AddPop(kOwn, 7, 0, c.size);
        const std::string text = Plain(pc.ProvinceInfoText(p, 1));
        EXPECT_NE(text.find(std::string("Population: ") + c.figure + "\n"), std::string::npos)
            << text;
    }
}

// The own province's lines: averages over the pops, the workers without a
// job, and in map mode 11 the revolt risk in place of the fort and the rest.
TEST(HoverTooltip, AnOwnProvincesLinesCountItsPops) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    CProvince& p = *GetProvince(kOwn);
    CPop* farmers = HoverBench::AddPop(kOwn, 7, 0, 1.0f);
    CPop* clerks = HoverBench::AddPop(kOwn, 4, 0, 1.0f);
    CPop* soldiers = HoverBench::AddPop(kOwn, 6, 0, 1.0f);
    farmers->SetMilitancy(3.0f);
    clerks->SetMilitancy(6.0f);
    soldiers->SetMilitancy(0.0f);
    clerks->SetConsciousness(1.5f);
    p.SetLandFortLevel(2.0f);
    const std::string text = Plain(pc.ProvinceInfoText(p, 1));
    EXPECT_EQ(text.substr(0, 1), "\n");
    for (const char* line : {"Average militancy: 3.00\n", "Average consciousness: 0.50\n",
                             "Fort level 2\n", "Pops without a job: 2"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    const std::string risk = Plain(pc.ProvinceInfoText(p, 11));
    EXPECT_NE(risk.find("Revolt risk: "), std::string::npos) << risk;
    EXPECT_EQ(risk.find("Fort level"), std::string::npos) << risk;
    EXPECT_EQ(risk.find("Pops without a job"), std::string::npos) << risk;
    // A province without pops shows averages of 0.
    p.ClearDynamic();
    HoverBench::Hold(kOwn, &pc);
    const std::string empty = Plain(pc.ProvinceInfoText(p, 1));
    EXPECT_NE(empty.find("Average militancy: 0.00\n"), std::string::npos) << empty;
}

TEST(HoverTooltip, TheWarLineNamesBothSidesOfAWar) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    CCountry* third = CCountry::Create(9);
    pc.GetRelationTable()->Get(kForeign)->atWar = 1;
    const std::string war = "\n" + Name(&pc) + " is at war with " + Name(bench.foreign);
    const struct {
        const char* what;
        const CCountry* a;
        const CCountry* b;
        std::string line;
    } cases[] = {
        {"at war", &pc, bench.foreign, war},
        {"none stands for the player", nullptr, bench.foreign, war},
        {"not at war", &pc, third, ""},
        {"the same country", bench.foreign, bench.foreign, ""},
        {"the other's record holds no war", bench.foreign, &pc, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plain(pc.WarAlertText(c.a, c.b)), c.line) << c.what;
}

// The manpower icon's culture lines: the cultures with divisions or more
// than 0.9 raisable, most divisions first, then most raisable.
TEST(HoverTooltip, TheManpowerCulturesAreSortedByDivisionsThenRaisable) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    // No unit models: a regiment takes the soldiers' size of 0.1.
    WorldUnitModels().Clear();
    const struct {
        int culture;
        float soldiers;
        int divisions;
    } cultures[] = {{3, 0.5f, 2}, {4, 0.3f, 0}, {5, 0.8f, 2}, {6, 0.05f, 0}, {7, 0.0f, 1}};
    auto* army = new CArmy(&pc);
    army->AssignNewId();
    for (const auto& c : cultures) {
        if (c.soldiers > 0.0f) HoverBench::AddPop(kOwn, 6, c.culture, c.soldiers);
        for (int i = 0; i < c.divisions; ++i) {
            auto* d = new CLandDivision;
            d->owner = &pc;
            d->culture = c.culture;
            d->AssignNewId();
            army->AddDivision(d);
        }
    }
    army->SetOwner(&pc);
    if (!pc.units.Contains(army)) pc.units.AddTail(army);
    float raisable[kCultureTableSize];
    pc.RaisableUnitsByCulture(raisable);
    ASSERT_GT(raisable[4], 0.9f);
    ASSERT_LT(raisable[6], 0.9f);
    std::string lines;
    for (const auto& [culture, count] : {std::pair{5, 2}, {3, 2}, {7, 1}, {4, 0}})
        lines += FormatText("%s - %d/%.0f\n", CultureName(culture), count, raisable[culture]);
    pc.Draw(5);
    bench.HoverAt(pc.lastTopBar[0].iconX + 11, 23);
    EXPECT_EQ(pc.instantTooltip, "Manpower");
    const std::string delayed = Plain(pc.delayedTooltip);
    ASSERT_GE(delayed.size(), lines.size());
    EXPECT_EQ(delayed.substr(delayed.size() - lines.size()), lines) << delayed;
}

// Resting on a province: the delayed text joins the box after 51 ticks
// without a move, under a separator, and leaves it with the next move.
TEST(HoverTooltip, TheDelayedTextShowsAfterTheMouseRestsAndGoesOnAMove) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    RecolourMap(pc.GetIndex(), 1);
    HoverBench::MoveMouse(BandX(kOwn), 400);
    const struct {
        const char* what;
        std::function<void()> act;
        bool delayedShown;
    } steps[] = {
        {"at once", [] {}, false},
        {"after 50 ticks", [] { platform::advanceVirtualTime(50); }, false},
        {"after 51 ticks", [] { platform::advanceVirtualTime(1); }, true},
        {"long after", [] { platform::advanceVirtualTime(500); }, true},
        {"moved by a pixel", [] { HoverBench::MoveMouse(BandX(kOwn) + 1, 400); }, false},
        {"rested again", [] { platform::advanceVirtualTime(51); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        bench.Deliver(kLoopTick);
        ASSERT_FALSE(pc.delayedTooltip.empty());
        pc.Draw(5);
        const std::vector<std::string> rows = bench.ListRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), "Ownland");
        const bool separated = std::find(rows.begin(), rows.end(), "--") != rows.end();
        EXPECT_EQ(separated, s.delayedShown);
        EXPECT_EQ(rows.size() > 2, s.delayedShown);
    }
    // A point with only a delayed text shows no box until the mouse rests.
    HoverBench::MoveMouse(CMiniMap::kLeft + 4, CMiniMap::kTop + 4);
    CreateMiniMap();
    bench.Deliver(kLoopTick);
    pc.Draw(5);
    EXPECT_EQ(pc.lastTooltipBox.width, 0);
    platform::advanceVirtualTime(51);
    pc.Draw(5);
    EXPECT_GT(pc.lastTooltipBox.width, 0);
    EXPECT_EQ(bench.ListRows(), std::vector<std::string>{"Click to move the map there"});
    DeleteMiniMap();
}

// The box: 32 pixels right of and below the cursor, as wide as its text
// and the margins, at most 320 x 590, kept 8 pixels inside the screen.
TEST(HoverTooltip, TheBoxFitsItsTextAndStaysInsideTheScreen) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    const int line = FontProforma12.GetLineHeight();
    const std::string shortText = "Ownland";
    const int shortWidth = FontProforma12.GetTextWidth(shortText.c_str()) + 23;
    std::string wide;
    while (FontProforma12.GetTextWidth(wide.c_str()) <= 310)
        wide += "wide ";
    std::string tall;
    for (int i = 0; i < 60; ++i)
        tall += "line\n";
    const int tallWidth = std::min(FontProforma12.GetTextWidth(tall.c_str()) + 23, 320);
    const struct {
        const char* what;
        int mouseX, mouseY;
        std::string text;
        int x, y, width, height;
    } cases[] = {
        {"beside the cursor", 100, 100, shortText, 132, 132, shortWidth, line + 14},
        {"at the right edge", 1000, 100, shortText, 1024 - 8 - shortWidth, 132, shortWidth,
         line + 14},
        {"at the bottom edge", 100, 760, shortText, 132, 768 - 8 - (line + 14), shortWidth,
         line + 14},
        {"in the corner", 1020, 765, shortText, 1024 - 8 - shortWidth, 768 - 8 - (line + 14),
         shortWidth, line + 14},
        {"wider than 297 pixels", 100, 100, wide, 132, 132, 320, 2 * line + 14},
        {"taller than 590 pixels", 100, 100, tall, 132, 132, tallWidth, 590},
        {"tall below the middle", 100, 300, tall, 132, 768 - 8 - 590, tallWidth, 590},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInputAccess::SetMousePos(c.mouseX, c.mouseY);
        pc.instantTooltip = c.text;
        pc.delayedTooltip.clear();
        pc.Draw(5);
        EXPECT_EQ(pc.lastTooltipBox.x, c.x);
        EXPECT_EQ(pc.lastTooltipBox.y, c.y);
        EXPECT_EQ(pc.lastTooltipBox.width, c.width);
        EXPECT_EQ(pc.lastTooltipBox.height, c.height);
        EXPECT_LE(pc.lastTooltipBox.x + pc.lastTooltipBox.width, 1024 - 8);
        EXPECT_LE(pc.lastTooltipBox.y + pc.lastTooltipBox.height, 768 - 8);
        ASSERT_NE(pc.GetTooltipFrame(), nullptr);
        EXPECT_EQ(pc.GetTooltipFrame()->width, c.width / 8 * 8);
    }
    // The wide text stays one row wide of the list: it wraps at the list's
    // 300 pixels, inside the 320-pixel box.
    pc.instantTooltip = wide;
    pc.Draw(5);
    for (const std::string& row : bench.ListRows())
        EXPECT_LE(FontProforma12.GetTextWidth(row.c_str()), 300) << row;
}

// The frame is made anew only when its size in whole tiles changes.
TEST(HoverTooltip, TheFrameIsKeptWhileItsTiledSizeHolds) {
    HoverBench bench;
    CPlayerCountry& pc = *bench.player;
    pc.ResizeTooltipFrame(100, 50);
    const CWindow* first = pc.GetTooltipFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 96);
    EXPECT_EQ(first->height, 48);
    pc.ResizeTooltipFrame(103, 55);
    EXPECT_EQ(pc.GetTooltipFrame(), first);
    pc.ResizeTooltipFrame(104, 55);
    EXPECT_NE(pc.GetTooltipFrame(), first);
    EXPECT_EQ(pc.GetTooltipFrame()->width, 104);
}

// A cropped picture of the box with both texts in both pixel formats.
TEST(HoverTooltip, GoldenBoxInBothFormats) {
    for (int format : {0, 1}) {
        HoverBench bench(1024, 768, format);
        CPlayerCountry& pc = *bench.player;
        BackImage->Fill(0);
        CInputAccess::SetMousePos(300, 200);
        HoverBench::RestFor(100);
        pc.instantTooltip = "Ownland";
        pc.delayedTooltip = "Owned by you\nCulture: north";
        pc.Draw(5);
        const auto& box = pc.lastTooltipBox;
        ASSERT_GT(box.width, 0);
        const auto rows =
            halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, box.x, box.y,
                                    box.x + box.width, box.y + box.height);
        halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS,
                                     format == 0 ? "tooltip_box_565" : "tooltip_box_555", rows);
    }
}

} // namespace

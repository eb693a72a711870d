// The battle windows: the modifier icons in their order, six to a row; at
// most eight division rows a side; a naval battle's plain strength; the
// second side's name from the province's owner; the sound from opening to
// closing; the ship pictures' places.
#include "MilitaryWorld.h"

#include "core/MessageHooks.h"
#include "gfx/PatternPlayer.h"
#include "military/Combat.h"
#include "military/Navy.h"
#include "military/UnitGraphics.h"
#include "windows/BattleWindow.h"

namespace {

class BattleWindowTest : public MilitaryWorldTest {
protected:
    // Units point at their battle and the battle's sides list the units, so both links are cut
    // before the battles are destroyed. The base class takes down its world last, when no unit
    // refers to a battle any more.
    void TearDown() override {
        for (auto& b : battles) {
            for (CCombatSide* side : {b->attacker, b->defender})
                for (CUnit* u : side->Units()) u->battle = nullptr;
            b->attacker->Units().RemoveAll();
            b->defender->Units().RemoveAll();
        }
        battles.clear();
        MilitaryWorldTest::TearDown();
    }
    // The battle is owned by the battles vector, and the returned reference stays valid when the
    // vector grows because only the unique_ptr moves. Each id is 800 plus the number of battles
    // held, so the first is 800 and the second 801. A null unit leaves its side empty.
    template <class B> B& Battle(int province, CUnit* attacker, CUnit* defender) {
        auto battle = std::make_unique<B>(*GetProvince(province), CObjectId(4712, 800 + int(battles.size())));
        B& b = *battle;
        battles.push_back(std::move(battle));
        if (attacker) b.AddUnit(*attacker, true);
        if (defender) b.AddUnit(*defender, false);
        return b;
    }
    // The window is given no battle directly: the selected unit leads it there, so the old
    // selection is cleared first. The draw comes before the return because the tests then read
    // what was shown, such as shownIcons, shownRows and the icon positions.
    template <class W> W& ShowBattle(CUnit* unit) {
        player->Selection().DeselectAll();
        player->Selection().Select(unit);
        player->OpenWindow(W::kId, false);
        auto* w = dynamic_cast<W*>(player->GetWindow(W::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    std::vector<std::unique_ptr<CCombat>> battles;
};

// Checks the order of the icons by their keys, then the layout by their coordinates, and last that
// the tooltip under an icon belongs to the same key.
TEST_F(BattleWindowTest, ModifierIconsFollowTheTableOrderSixToARow) {
    CCountry* enemy = Country(12);
    War(player, enemy);
    CArmy* mine = MakeArmy(player, 10, 2);
    CArmy* theirs = MakeArmy(enemy, 10, 2);
    CLandCombat& b = Battle<CLandCombat>(10, mine, theirs);
    // Seven bits, set out of table order.
    b.modifierFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x1000 | 0x20000;
    auto& w = ShowBattle<CLandBattleWindow>(mine);
    std::vector<std::string> keys;
    for (const SPtrName& entry : w.shownIcons) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"CRB_AMPH", "CRB_LEADER", "CRB_ENCIRCLE", "CRB_ENVELOPED", "CRB_FORT",
                                              "CRB_TOPOLOGY", "CRB_STORM_TROOPERS"}));
    std::vector<CSprite*> icons;
    for (const SPtrName& entry : w.shownIcons) icons.push_back(entry.icon);
    const int middle = w.x + w.GetFrameWidth() / 2;
    // Icons spread from the middle, left before right, in steps of 32: the second stands at -32,
    // the third at +32, the fourth at -64. The sixth ends at -96, so a full row reaches one step
    // further to the left.
    const int offsets[6] = {0, -32, 32, -64, 64, -96};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(icons[size_t(n)]->x, middle + offsets[n]) << n;
        EXPECT_EQ(icons[size_t(n)]->y, icons[0]->y);
    }
    // The seventh icon begins a new row, again at the middle and 32 pixels lower.
    EXPECT_EQ(icons[6]->x, middle);
    EXPECT_EQ(icons[6]->y, icons[0]->y + 32);
    const char* tip = w.GetInstantTooltip(icons[6]->x + 2, icons[6]->y + 2);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(std::string(tip), Text("CRB_STORM_TROOPERS"));
}

// Nine divisions against three show that the limit of eight applies to each side by itself, and
// that a short side shows just the rows it has.
TEST_F(BattleWindowTest, NineDivisionsShowEightRowsAndStrengthFollowsTheKind) {
    CCountry* enemy = Country(12);
    War(player, enemy);
    CArmy* mine = MakeArmy(player, 10, 9);
    CArmy* theirs = MakeArmy(enemy, 10, 3);
    Battle<CLandCombat>(10, mine, theirs);
    auto& w = ShowBattle<CLandBattleWindow>(mine);
    EXPECT_EQ(w.shownRows[0], 8);
    EXPECT_EQ(w.shownRows[1], 3);
    // A land battle shows the total strength times 100 without decimals, so a total of 2.5 would
    // read 250.
    EXPECT_EQ(w.shownStrength[0], FormatText("%.f", double(mine->TotalStrength() * 100.0f)));

    CNavy* fleet = MakeFleet(player, 30, 2);
    CNavy* enemyFleet = MakeFleet(enemy, 30, 1);
    // Two ships at 40 make the sum 80. With the land battle's factor the window would read 8000,
    // so the two rules can't be mixed up unnoticed.
    for (CDivision* d : fleet->divisions) d->strength = 40.0f;
    Battle<CNavalCombat>(30, fleet, enemyFleet);
    auto& n = ShowBattle<CNavalBattleWindow>(fleet);
    EXPECT_EQ(n.shownStrength[0], "80"); // the ships' sum, not x 100
}

// Both battles have an empty second side. Province 11 belongs to country 12, whose name is
// expected; province 12 has no owner, and the name must then be empty.
TEST_F(BattleWindowTest, ASecondSideWithoutACountryTakesTheProvinceOwner) {
    CArmy* mine = MakeArmy(player, 10, 2);
    CCountry* owner = Country(12);
    GetProvince(11)->owner = owner;
    struct SCase {
        int province;
        std::string name;
    } cases[] = {{11, owner->GetName()}, {12, ""}};
    for (const SCase& c : cases) {
        GetProvince(12)->owner = nullptr;
        CLandCombat& b = Battle<CLandCombat>(c.province, mine, nullptr);
        auto& w = ShowBattle<CLandBattleWindow>(mine);
        EXPECT_EQ(w.SideName(0), player->GetName());
        EXPECT_EQ(w.SideName(1), c.name) << c.province;
        // The same army fights in both rounds, so it is taken out of this battle before the next
        // one adds it. The emptied battle stays in the vector until TearDown, which then finds no
        // units in it.
        b.attacker->Units().RemoveAll();
        mine->battle = nullptr;
        player->OpenWindow(0, true);
    }
    GetProvince(12)->owner = player;
}

// The battle's own soundPlaying flag and the pattern player's list are checked together, as the
// two have to agree at each step.
TEST_F(BattleWindowTest, TheSoundPlaysFromOpeningToClosingAndTheEndLeaves) {
    CCountry* enemy = Country(12);
    War(player, enemy);
    CArmy* mine = MakeArmy(player, 10, 2);
    CArmy* theirs = MakeArmy(enemy, 10, 2);
    CLandCombat& b = Battle<CLandCombat>(10, mine, theirs);
    auto& w = ShowBattle<CLandBattleWindow>(mine);
    EXPECT_EQ(player->GetTitleText(), Text("BATTLE_IW"));
    EXPECT_TRUE(b.soundPlaying);
    EXPECT_TRUE(PatternPlayer().Contains(b.sound));
    EXPECT_EQ(PatternPlayer().Count(), 1);
    player->OpenWindow(0, true);
    EXPECT_FALSE(b.soundPlaying);
    EXPECT_FALSE(PatternPlayer().Contains(b.sound));
    // Opened again so that the battle can end while its window is the current one.
    ShowBattle<CLandBattleWindow>(mine);
    // The battle ends for the unit: the window hands over to its unit window.
    b.attacker->Units().RemoveAll();
    mine->battle = nullptr;
    // The window finds out about the lost battle on its tick, not at the moment the pointer is
    // cleared.
    Tick(w);
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

// Each side's ship picture is its first fleet's map counter: the counter's
// image and frames, placed by the counter's variant, animated from frame 0.
TEST_F(BattleWindowTest, ShipPicturesAreTheFleetsCounters) {
    CCountry* enemy = Country(12);
    War(player, enemy);
    CNavy* fleet = MakeFleet(player, 30, 2);
    CNavy* enemyFleet = MakeFleet(enemy, 30, 1);
    Battle<CNavalCombat>(30, fleet, enemyFleet);
    auto& n = ShowBattle<CNavalBattleWindow>(fleet);
    const CUnit* firsts[2] = {fleet, enemyFleet};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        // The cast only removes the const added by the array; the fleets themselves were created
        // as non-const objects.
        CUnitSprite& counter = const_cast<CUnit*>(firsts[side])->Graphics().counter;
        ASSERT_NE(counter.FindAnimation(), nullptr) << "the sample world has ship counters";
        ASSERT_TRUE(n.shipShown[side]);
        const CMapSprite& figure = *counter.GetMapSprite();
        CSprite& ship = n.Ship(side);
        EXPECT_STREQ(ship.GetImageName(), figure.GetImageName());
        EXPECT_EQ(ship.frameCount, figure.frameCount);
        EXPECT_EQ(ship.frame, 0);
        EXPECT_EQ(ship.period, 10);
        int px = 0, py = 0;
        // Side 0 is the attacker's, and the place depends on the side as well as on the variant.
        // It is relative to the window, so the window's corner is added below.
        ASSERT_TRUE(ShipPicturePlace(counter.GetKey().variant, side == 0, px, py));
        EXPECT_EQ(ship.x, n.x + px);
        EXPECT_EQ(ship.y, n.y + py);
    }
}

// Checks the first and last variant that have a place, one on each side, then values just outside
// the range and far from it. For those the function returns false instead of falling back to some
// place.
TEST(BattleWindowPlaces, ShipPicturesHaveRowsForVariantsOneToFourOnly) {
    int px = -1, py = -1;
    EXPECT_TRUE(ShipPicturePlace(1, true, px, py));
    EXPECT_EQ(px, 40);
    EXPECT_EQ(py, 79);
    EXPECT_TRUE(ShipPicturePlace(4, false, px, py));
    EXPECT_EQ(px, 102);
    EXPECT_EQ(py, 98);
    for (int variant : {0, 5, -1, 1000}) EXPECT_FALSE(ShipPicturePlace(variant, true, px, py)) << variant;
}

TEST_F(BattleWindowTest, TheSoundFollowsTheBattleKindAndTheYearAndLeavesWithTheBattle) {
    // Static, so that the lambda below can return its address without capturing anything and the
    // loop can change the date between battles.
    static CDate today;
    const auto before = MessageHooks().currentDate;
    MessageHooks().currentDate = [] { return static_cast<const CDate*>(&today); };
    struct Case {
        bool naval;
        int year;
        std::vector<int> sounds; // the first step's three choices
    } cases[] = {
        {false, 1900, {3, 2, 5}}, // land battles in any year
        {true, 1880, {9, 10}},    // sail-era ships until 1880
        {true, 1881, {6, 7}},     // steam-era ships after
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // The date is set before the battle is made, because its sound pattern already exists when
        // Battle returns.
        today = CDate(0, 0, c.year);
        // The cast gives both branches the common type CCombat&, which the conditional operator
        // needs here since the two battle classes differ.
        CCombat& b = c.naval ? static_cast<CCombat&>(Battle<CNavalCombat>(30, nullptr, nullptr))
                             : Battle<CLandCombat>(10, nullptr, nullptr);
        ASSERT_NE(b.sound, nullptr);
        for (int i = 0; i < 20; ++i) {
            // Twenty fixed starting values (1, 7920, 15839 and so on) give varied draws that
            // repeat on each run. Only membership in the set is tested, not that each sound turns
            // up.
            uint32_t draws = 1 + 7919u * static_cast<uint32_t>(i);
            // Steps a copy, so the battle's own pattern stays at its first step for the next draw.
            CSoundPattern copy = *b.sound;
            copy.Step(0, 0, draws);
            EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), copy.GetLastSound()),
                      c.sounds.end())
                << copy.GetLastSound();
        }
        // Started twice it plays once; a deleted battle takes it out.
        b.StartSound();
        b.StartSound();
        EXPECT_EQ(PatternPlayer().Count(), 1);
        // Removing the unique_ptr destroys the battle, and its pattern has to leave the player
        // with it or the player would keep a dangling pointer.
        battles.pop_back();
        EXPECT_EQ(PatternPlayer().Count(), 0);
    }
    MessageHooks().currentDate = before;
}

} // namespace

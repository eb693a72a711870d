/*
 * Follows a construction through its life in a province: read from a block, entered in the id
 * table, scheduled to expire, shown by a marker and a bar, saved and removed. The tests share
 * global state, namely the province array, the id table, the scheduler and the current date, which
 * the fixture sets up and clears around each test. Messages are handed straight to the province
 * instead of running the scheduler, so a test sets the date first and then sends the tick or
 * expiry it wants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/BarSprite.h"
#include "gfx/UnitSprite.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Construction.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {

// The date hook returns this variable's address, so assigning to it changes the current date at
// once, with no new hook.
CDate g_Today;

class ConstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
        ResetProvinceHooks();
        CreateProvinceArray();
        ResetObjectIds(CObjectId(), 0);
        GetScheduler().Clear();
        // CDate takes day, month and year, with months counted from 0: July is month 6. A block
        // that gives only a year means day 0 of month 0.
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return &g_Today; };
        errorsBefore_ = GetCriticalErrorCount();
    }
    void TearDown() override {
        // The waiting messages go first, while the provinces they are addressed to still exist.
        GetScheduler().Clear();
        DestroyProvinceArray();
        ClearIdTable();
        ResetProvinceHooks();
        ResetMessageHooks();
        CTextDb::Unload();
        platform::setGameFolder({});
    }

    // The id set here makes the province answer to CObjectId(4, id), the recipient that expiry
    // messages carry.
    CProvince* Province(int id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        return p;
    }
    // Reads "construction = { body }" into the province's list.
    int Read(CProvince* p, const std::string& body) {
        // The id statement after the block is there to be found again: if the reader stopped short
        // of the closing brace or ran past it, the next key would not be id.
        text_ = "construction = { " + body + " }\nid = 1\n";
        CParser r("construction", text_.data(), text_.size());
        EXPECT_EQ(r.ReadStatement(), 1);
        const int result = ReadProvinceConstruction(*p, r);
        // Whatever the block held, the statement after it is read next.
        EXPECT_EQ(r.ReadStatement(), 1);
        EXPECT_EQ(r.Lhs().kind, KW_id);
        return result;
    }
    // Collects pointers to the waiting events, not copies, so a test can look at one and then
    // deliver it by hand.
    static std::vector<CZUEvent*> Pending() {
        std::vector<CZUEvent*> out;
        GetScheduler().ForEachPending([&](CZUEvent* m) { out.push_back(m); });
        return out;
    }
    // The id 4712/33, the point 120, 340 and country 5 are the same in each block, and the tests
    // expect these numbers. The dates are pasted in as whole blocks, braces included.
    static std::string Block(int province, const char* start, const char* end) {
        return "id = { type = 4712 id = 33 } action = 2 province = " + std::to_string(province) +
               " flags = 131072 startdate = " + start + " enddate = " + end +
               " x = 120 y = 340 tag = " + GetCountryTagById(5);
    }
    // Sends a bare catalogue event straight to the province. Event 26 brings the bar up to date,
    // while 27 leaves it alone.
    static void Tick(CProvince* p, int id) {
        CCatalogueEvent m(id, CObjectId(4, p->number));
        p->HandleMessage(&m);
    }

    std::string text_;
    int errorsBefore_ = 0;
};

TEST_F(ConstructionTest, ReadsItsBlockAndSchedulesItsExpiry) {
    CProvince* p = Province(40);
    // The level ends up as the variant in the marker's key.
    ASSERT_EQ(Read(p, Block(40, "{ year = 1836 }", "{ year = 1836 month = july day = 3 }") + " level = 4 success = yes"), 0);
    ASSERT_EQ(p->constructions.GetCount(), 1);
    const CConstruction* c = p->constructions.First()->value;
    EXPECT_EQ(c->GetId(), CObjectId(4712, 33));
    // The table hands back the base class pointer, so the construction is cast to that base before
    // the two are compared.
    EXPECT_EQ(CIdTable::FindById(CObjectId(4712, 33)), static_cast<const CIdentified*>(c));
    EXPECT_EQ(c->marker->GetKey().action, 2);
    EXPECT_EQ(c->marker->GetKey().variant, 4);
    EXPECT_EQ(c->GetProvinceIndex(), 40);
    EXPECT_EQ(c->flags, 131072);
    EXPECT_EQ(c->country, 5);
    EXPECT_TRUE(c->success);
    EXPECT_EQ(c->endDate, CDate(3, 6, 1836));
    EXPECT_EQ(c->marker->GetMapSprite()->x, 120);
    EXPECT_EQ(c->marker->GetMapSprite()->y, 340);
    EXPECT_EQ(c->bar->x, 120);
    // The bar sits below the marker's point by half the figure's height, so its place depends on
    // the picture that was loaded.
    EXPECT_EQ(c->bar->y, 340 + c->marker->GetMapSprite()->GetHeight() / 2);
    // No percent has been shown yet. As -1 differs from 0, the first tick fills the bar even when
    // no time has passed.
    EXPECT_EQ(c->lastPercent, -1);

    const std::vector<CZUEvent*> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    // The expiry message goes to the province, not to the construction, and is due on the end
    // date. Field 20 names the construction to remove and field 28 holds the province number.
    EXPECT_EQ(pending[0]->GetId(), 119);
    EXPECT_EQ(pending[0]->GetRecipient(), CObjectId(4, 40));
    EXPECT_EQ(pending[0]->GetDueDate(), CDate(3, 6, 1836));
    EXPECT_EQ(pending[0]->GetObjectId(20), CObjectId(4712, 33));
    EXPECT_EQ(pending[0]->GetInt(28), 40);
    EXPECT_EQ(GetCriticalErrorCount(), errorsBefore_);
}

TEST_F(ConstructionTest, ProgressShowsWholePercentsAndSurvivesAnEmptySpan) {
    CProvince* p = Province(40);
    ASSERT_EQ(Read(p, Block(40, "{ year = 1836 }", "{ year = 1836 month = march day = 0 }")), 0); // 60 days
    CConstruction* c = p->constructions.First()->value;
    // The first pixel of the bar's fill, which a redraw paints in the
    // building country's colour; the test marks it between ticks to see
    // whether the bar was filled anew.
    CSharedImage* picture = c->bar->GetImage();
    ASSERT_NE(picture, nullptr);
    // The third pixel of the third row, at one byte a pixel. The call leaves the picture locked,
    // so each use must be followed by Unlock.
    auto firstFillPixel = [&]() -> uint8_t& { return picture->Lock()[2 * picture->pitch + 2]; };
    // Must differ from the colour of country 5, or a redraw could not be told from none.
    constexpr uint8_t kMark = 77;
    // Months count 30 days, so one day of 60 is 1 percent after rounding down, and 30 days are 50.
    // The percent runs on past the end, 90 days giving 150, but the fill stops at 40 pixels. The
    // order of the rows matters, because redrawn depends on the percent left by the row before.
    const struct {
        CDate today;
        int percent;
        int filled;   // pixels a row
        bool redrawn; // the bar is filled anew only when the percent changes
    } steps[] = {
        {CDate(0, 0, 1836), 0, 2, true},    {CDate(0, 0, 1836), 0, 2, false},
        {CDate(1, 0, 1836), 1, 2, true},    {CDate(0, 1, 1836), 50, 20, true},
        {CDate(0, 1, 1836), 50, 20, false}, {CDate(0, 2, 1836), 100, 40, true},
        {CDate(0, 3, 1836), 150, 40, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.percent);
        firstFillPixel() = kMark;
        picture->Unlock();
        g_Today = s.today;
        Tick(p, 26);
        EXPECT_EQ(c->lastPercent, s.percent);
        EXPECT_EQ(c->bar->GetFilled(), s.filled);
        EXPECT_EQ(firstFillPixel(), s.redrawn ? CBarSprite::CountryColour(5) : kMark);
        picture->Unlock();
    }
    firstFillPixel() = kMark;
    picture->Unlock();
    Tick(p, 27); // the animation tick does not move the bar
    EXPECT_EQ(firstFillPixel(), kMark);
    picture->Unlock();

    // Work that ends the day it starts is shown done, today or later.
    CProvince* q = Province(41);
    ASSERT_EQ(Read(q, Block(41, "{ year = 1836 month = may }", "{ year = 1836 month = may }")), 0);
    CConstruction* d = q->constructions.First()->value;
    // An empty span has no days to divide by, so it counts as 100 percent whatever the date. The
    // last date lies before the start in May and still gives 100.
    for (const CDate& today : {CDate(0, 4, 1836), CDate(5, 4, 1836), CDate(0, 0, 1836)}) {
        g_Today = today;
        Tick(q, 26);
        EXPECT_EQ(d->lastPercent, 100);
        EXPECT_EQ(d->ProgressPercent(), 100);
    }
}

TEST_F(ConstructionTest, ExpiryMessageRemovesOnlyItsOwnConstruction) {
    CProvince* p = Province(40);
    ASSERT_EQ(Read(p, Block(40, "{ year = 1836 }", "{ year = 1836 }")), 0); // an empty span
    // A second construction with its own id and a later end, which must outlive the first.
    ASSERT_EQ(Read(p, "id = { type = 4712 id = 34 } province = 40 startdate = { year = 1836 } "
                      "enddate = { year = 1837 }"), 0);
    std::vector<CZUEvent*> pending = Pending();
    // The order of the pending events is not relied on: the right one is picked by the
    // construction id in field 20.
    ASSERT_EQ(pending.size(), 2u);
    // Deliver the expiry of the empty-span construction.
    CZUEvent* first = pending[0]->GetObjectId(20) == CObjectId(4712, 33) ? pending[0] : pending[1];
    // The answer is 3 whether or not something was removed, as the second delivery below shows, so
    // only the list tells the difference.
    EXPECT_EQ(p->HandleMessage(first), 3);
    ASSERT_EQ(p->constructions.GetCount(), 1);
    EXPECT_EQ(p->constructions.First()->value->GetId(), CObjectId(4712, 34));
    // Removal also takes the id out of the table, so a lookup no longer finds it.
    EXPECT_EQ(CIdTable::FindById(CObjectId(4712, 33)), nullptr);
    // The same message again, or one naming another id, removes nothing.
    EXPECT_EQ(p->HandleMessage(first), 3);
    EXPECT_EQ(p->constructions.GetCount(), 1);
}

TEST_F(ConstructionTest, ProvinceOutOfRangeOrNotItsOwnIsReported) {
    // Read for no particular province, an id outside the map schedules
    // nothing.
    for (int bad : {0, -5, 2864, 99999}) {
        SCOPED_TRACE(bad);
        GetScheduler().Clear();
        const int before = GetCriticalErrorCount();
        std::string text = Block(bad, "{ year = 1836 }", "{ year = 1837 }");
        text = "c = { " + text + " }";
        CParser r("c", text.data(), text.size());
        ASSERT_EQ(r.ReadStatement(), 1);
        // Made without a province number, so the number in the text is the one that gets checked.
        CConstruction c;
        // A bad province is reported but does not fail the read.
        EXPECT_EQ(c.Read(r), 0);
        EXPECT_EQ(GetCriticalErrorCount() - before, 1);
        EXPECT_TRUE(Pending().empty());
    }
    // In a province's list it belongs to that province whatever it says.
    CProvince* p = Province(40);
    GetScheduler().Clear();
    const int before = GetCriticalErrorCount();
    // The block names province 77 but is read into the list of province 40. The mismatch is
    // reported once, and both the index and the expiry message use 40.
    ASSERT_EQ(Read(p, Block(77, "{ year = 1836 }", "{ year = 1837 }")), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_EQ(p->constructions.First()->value->GetProvinceIndex(), 40);
    const std::vector<CZUEvent*> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->GetRecipient(), CObjectId(4, 40));
}

TEST_F(ConstructionTest, UnknownKeyEndsTheBlockButKeepsWhatWasRead) {
    CProvince* p = Province(40);
    const int before = GetCriticalErrorCount();
    // The order of the keys is the point here: flags and enddate come before the unknown colour
    // key and are kept, while x and tag come after it and are not.
    EXPECT_EQ(Read(p, "province = 40 flags = 2 enddate = { year = 1837 } colour = { 1 2 3 } x = 9 tag = XYZ"), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    ASSERT_EQ(p->constructions.GetCount(), 1);
    const CConstruction* c = p->constructions.First()->value;
    EXPECT_EQ(c->flags, 2);
    EXPECT_EQ(c->marker->GetMapSprite()->x, 0); // read after the unknown key: passed over
    // The end date was read before the block broke off, so the expiry is still scheduled.
    EXPECT_EQ(Pending().size(), 1u);

    // An unknown tag gives country 0.
    CConstruction d(40);
    std::string text = "c = { tag = QQQ }";
    CParser r("c", text.data(), text.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    EXPECT_EQ(d.Read(r), 0);
    EXPECT_EQ(d.country, 0);
}

TEST_F(ConstructionTest, SaveBlockReadsBackTheSame) {
    CProvince* p = Province(40);
    ASSERT_EQ(Read(p, Block(40, "{ year = 1836 month = may day = 4 }", "{ year = 1838 }")), 0);
    const CConstruction* c = p->constructions.First()->value;
    halbrent::test::TempDir dir;
    const std::string path = (dir / "c.txt").string();
    {
        CParser w(path.c_str(), "w");
        // The description is wrapped in a construction key so that the file holds a whole
        // statement, as the reader expects. Release is called on the outer field only.
        CPairField* top = new CPairField(KW_construction, c->BuildDescriptor());
        EXPECT_EQ(top->Write(w, 0), 0);
        CFieldDescriptor::Release(top);
        // The file must be closed before its text is read back below.
        EXPECT_EQ(w.Close(), 0);
    }
    const std::string text = dir.read("c.txt");
    // The keys in their order.
    size_t at = 0;
    for (const char* key : {"id", "action", "province", "flags", "startdate", "enddate", "x", "y", "tag"}) {
        // Each search starts where the last key was found, so a key out of its order is not found
        // and fails the test.
        const size_t found = text.find(std::string(key) + " =", at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }
    CProvince* q = Province(40);
    CConstruction* copy = new CConstruction(40);
    // The original is still alive and carries the id 4712/33, so the table is emptied before the
    // copy reads the same id.
    ClearIdTable();
    ResetObjectIds(CObjectId(), 0);
    CParser r("c", text.data(), text.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    ASSERT_EQ(copy->Read(r), 0);
    EXPECT_EQ(copy->GetId(), c->GetId());
    EXPECT_EQ(copy->marker->GetKey().action, c->marker->GetKey().action);
    EXPECT_EQ(copy->flags, c->flags);
    EXPECT_EQ(copy->startDate, c->startDate);
    EXPECT_EQ(copy->endDate, c->endDate);
    EXPECT_EQ(copy->marker->GetMapSprite()->x, c->marker->GetMapSprite()->x);
    EXPECT_EQ(copy->marker->GetMapSprite()->y, c->marker->GetMapSprite()->y);
    EXPECT_EQ(copy->country, c->country);
    // The copy goes into the province's list instead of being deleted here.
    q->constructions.AddTail(copy);
}

TEST_F(ConstructionTest, HoverTextTellsTheMonthsLeft) {
    CProvince* p = Province(40);
    // From the start of 1836 to day 10 of March 1837 is 14 months and 10 days, and the text counts
    // whole months only.
    ASSERT_EQ(Read(p, Block(40, "{ year = 1836 }", "{ year = 1837 month = march day = 10 }")), 0);
    CConstruction* c = p->constructions.First()->value;
    EXPECT_EQ(c->GetHoverText(0, 0), nullptr);
    // A point on the marker's figure (the first opaque one of its box).
    int mx = -1, my = -1;
    {
        // The box can hold transparent points, so it is scanned row by row. Both loops stop once
        // mx is set, which leaves the first point that HitTest accepts.
        int left, top, w, h;
        c->marker->GetMapSprite()->ScreenBox(left, top, w, h);
        for (int y = top; y < top + h && mx < 0; ++y)
            for (int x = left; x < left + w && mx < 0; ++x)
                if (c->marker->HitTest(x, y)) mx = x, my = y;
    }
    ASSERT_GE(mx, 0) << "the construction's figure shows nothing";
    EXPECT_EQ(ConstructionListGetHoverText(p->constructions, 0, 0), nullptr);
    // The order matters: on the end date itself the text is not made anew, so the last row expects
    // the words left by the row before. In that row 25 days remain, less than a month of 30.
    const struct {
        CDate today;
        std::string text;
    } cases[] = {
        {CDate(0, 0, 1836), "14 months remain"},
        {CDate(15, 1, 1837), "Less than a month remains"},
        {CDate(10, 2, 1837), "Less than a month remains"}, // the end: the text as it stood
    };
    for (const auto& k : cases) {
        g_Today = k.today;
        const char* text = ConstructionListGetHoverText(p->constructions, mx, my);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), k.text);
    }
    // On the bar below the marker as well, once it shows (the empty part of
    // its run at the right end, at the start of the work).
    g_Today = CDate(0, 0, 1836);
    // The bar takes no hits until a tick has drawn it. At 0 percent only 2 pixels are filled, so
    // the point tested next lies in the empty part.
    Tick(p, 26);
    EXPECT_NE(c->GetHoverText(c->bar->x + 41, c->bar->y + 3), nullptr);
    EXPECT_EQ(c->HitTest(c->bar->x + 41, c->bar->y + 6), 0); // the bar's margin
    EXPECT_EQ(c->HitTest(mx - 40, my), 0);
}

// A construction is drawn when its flags share at least one bit with the display flags. Flags 6
// are bits 2 and 4, so display 2 draws only the first construction. Display 12 is bits 4 and 8 and
// draws both, and display 1 matches neither.
TEST_F(ConstructionTest, ListDrawsOnlyWhatTheDisplayFlagsShow) {
    CProvince* p = Province(40);
    ASSERT_EQ(Read(p, "province = 40 flags = 6"), 0);
    ASSERT_EQ(Read(p, "province = 40 flags = 8"), 0);
    EXPECT_EQ(ConstructionListDrawAll(p->constructions, 0, 2), 1);
    EXPECT_EQ(ConstructionListDrawAll(p->constructions, 0, 12), 2);
    EXPECT_EQ(ConstructionListDrawAll(p->constructions, 0, 1), 0);
}

} // namespace

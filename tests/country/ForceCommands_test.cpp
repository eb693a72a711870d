// The commands that raise armies and fleets and move divisions into them:
// the messages they broadcast, their effect at once on the machine that
// posts them, the same effect on a machine that receives the copies, and
// their order when they are posted inside a simulated day.
#include <cstdint>
#include <string>
#include <vector>

#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "core/EventFactory.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitModel.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

using country_test::CountryStepsTest;
using halbrent::test::TempDir;

constexpr int kClientPlayer = 1;
constexpr int kProvince = 10;
constexpr int kSea = 11; // a sea zone: a fleet lies there without a port
constexpr int kLandType = 0;
constexpr int kShipType = 4;

const char* const kModel =
    "model = {\n cost = { cash = 100 manpower = 1000 leadership = 4 }\n buildtime = 100\n"
    " max_elan = 20\n}\n";

// Country a is the client's: its player is kClientPlayer. The copies this
// machine sends are kept as the other machines receive them.
class ForceCommandsTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        InstallCommandHandlers();
        folder.write("db/units/land.txt", kModel);
        folder.write("db/units/ship.txt", kModel);
        platform::setGameFolder(folder.path());
        WorldUnitModels().Clear();
        WorldUnitModels().LoadFile("db\\units\\land.txt", kLandType, false);
        WorldUnitModels().LoadFile("db\\units\\ship.txt", kShipType, false);
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        Own(*a, kProvince);
        GetProvince(kSea)->topology = kTopologyOcean;
        CMessageHooks& hooks = MessageHooks();
        hooks.isSimulationAllowed = [this] { return simulating; };
        hooks.isSessionJoined = [] { return true; };
        hooks.sendWire = [this](const CWireEvent& w) {
            const uint8_t* bytes = w.GetBuffer();
            sent.emplace_back(bytes, bytes + w.GetDatagramSize());
        };
        hooks.isSimulationPlayer = [](int player) { return player == 0; };
        const int own = a->GetIndex();
        hooks.countryOfPlayer = [own](int player) { return player == kClientPlayer ? own : -1; };
    }
    void TearDown() override {
        WorldUnitModels().Clear();
        CountryStepsTest::TearDown();
    }

    // A division of the type in a's reserve, made as every machine makes it.
    CDivision* Reserve(int type) {
        const CObjectId id = NewObjectId();
        a->PostCreateUnit(id, type, 0, 0, kProvince, 0, 0, 0, 1.0f, kNullId, 0);
        return dynamic_cast<CDivision*>(CIdTable::FindById(id));
    }
    // The copies sent since the last call, in the order they were sent.
    std::vector<std::unique_ptr<CWireEvent>> Sent() {
        GetScheduler().FlushOutgoing();
        std::vector<std::unique_ptr<CWireEvent>> out;
        for (const auto& bytes : sent)
            out.push_back(CWireEvent::FromWire(bytes.data(), bytes.size()));
        sent.clear();
        return out;
    }
    void RunImmediate() {
        while (GetScheduler().RunOne()) {
        }
    }
    CUnit* Unit(const CObjectId& id) { return a->FindUnitById(id); }

    TempDir folder;
    bool simulating = true;
    std::vector<std::vector<uint8_t>> sent;
};

TEST_F(ForceCommandsTest, NewUnitsCarryTheCallersIdTodayAndAFreshSecondId) {
    today = CDate(14, 3, 1841);
    struct Case {
        bool army;
        int message;
    };
    for (const Case c : {Case{true, 96}, Case{false, 99}}) {
        SCOPED_TRACE(c.message);
        const CObjectId id = NewObjectId();
        const int province = c.army ? kProvince : kSea;
        if (c.army)
            a->PostCreateArmy(id, province);
        else
            a->PostCreateFleet(id, province);

        // Applied here at once.
        CUnit* made = Unit(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IsArmy(), c.army);
        EXPECT_EQ(made->province, province);
        EXPECT_EQ(made->DivisionCount(), 0);

        auto copies = Sent();
        ASSERT_EQ(copies.size(), 1u);
        const CWireEvent& m = *copies[0];
        EXPECT_EQ(m.GetId(), c.message);
        EXPECT_EQ(m.GetRecipient(), a->OwnId());
        EXPECT_EQ(m.GetInt(CCreateArmyEvent::kProvinceOffset), province);
        EXPECT_EQ(m.GetDate(CCreateArmyEvent::kCreationDateOffset), today);
        EXPECT_EQ(m.GetObjectId(CCreateArmyEvent::kUnitOffset), id);
        const CObjectId second = m.GetObjectId(CCreateArmyEvent::kSecondIdOffset);
        EXPECT_FALSE(second.IsNull());
        EXPECT_NE(second, id);
        EXPECT_TRUE(m.GetObjectId(CCreateArmyEvent::kAgentOffset).IsNull());
        EXPECT_TRUE(m.GetObjectId(CCreateArmyEvent::kLeaderOffset).IsNull());
    }
}

TEST_F(ForceCommandsTest, ADivisionMovesFromTheReserveAndBetweenUnits) {
    CDivision* d = Reserve(kLandType);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(a->reserveDivisions.GetCount(), 1);
    const CObjectId first = NewObjectId();
    const CObjectId second = NewObjectId();
    a->PostCreateArmy(first, kProvince);
    a->PostCreateArmy(second, kProvince);
    Sent();

    a->PostMoveDivisionToUnit(first, d->GetId());
    EXPECT_EQ(d->unit, Unit(first));
    EXPECT_EQ(a->reserveDivisions.GetCount(), 0);
    a->PostMoveDivisionToUnitOf(*Unit(second), *d);
    EXPECT_EQ(d->unit, Unit(second));
    EXPECT_EQ(Unit(first)->DivisionCount(), 0);

    auto copies = Sent();
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < copies.size(); ++i) {
        const CWireEvent& m = *copies[i];
        EXPECT_EQ(m.GetId(), 101);
        EXPECT_EQ(m.GetRecipient(), a->OwnId());
        EXPECT_EQ(m.GetObjectId(CDivisionMoveEvent::kUnitOffset), i == 0 ? first : second);
        EXPECT_EQ(m.GetObjectId(CDivisionMoveEvent::kDivisionOffset), d->GetId());
        EXPECT_EQ(m.GetInt(CDivisionMoveEvent::kTargetOffset), 0);
    }
}

// A client raises an army and moves a division into it; the host, which
// starts from the same state, receives the copies and ends alike.
TEST_F(ForceCommandsTest, TheReceivingMachineEndsAsThePostingOne) {
    simulating = false;
    CDivision* d = Reserve(kLandType);
    ASSERT_NE(d, nullptr);
    const CObjectId division = d->GetId();
    const CObjectId army = NewObjectId();
    Sent();
    a->PostCreateArmy(army, kProvince);
    a->PostMoveDivisionToUnit(army, division);
    ASSERT_NE(Unit(army), nullptr);
    EXPECT_EQ(d->unit, Unit(army));
    auto copies = Sent();
    ASSERT_EQ(copies.size(), 2u);

    const CDate posted = today;
    EXPECT_EQ(Unit(army)->creationDate, posted);

    // The host before the copies arrive, two days on: the division in the
    // reserve, no army.
    today.AddDays(2);
    CUnit* raised = Unit(army);
    raised->RemoveDivision(d);
    d->unit = nullptr;
    a->reserveDivisions.AddTail(d);
    a->units.Remove(raised);
    delete raised;
    simulating = true;
    ASSERT_EQ(Unit(army), nullptr);

    for (const auto& copy : copies) {
        std::unique_ptr<CZUEvent> m =
            ReceiveDatagram(copy->GetBuffer(), size_t(copy->GetDatagramSize()), kClientPlayer);
        ASSERT_TRUE(m) << copy->GetId();
        QueueEvent(m.release());
    }
    RunImmediate();
    CUnit* made = Unit(army);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsArmy());
    EXPECT_EQ(made->province, kProvince);
    EXPECT_EQ(made->creationDate, posted) << "dated by the poster's day, as there";
    EXPECT_EQ(d->unit, made);
    EXPECT_EQ(a->reserveDivisions.GetCount(), 0);
    EXPECT_TRUE(Sent().empty()) << "the receiver does not send them on";

    // Copies for another country than the client's own are dropped.
    CCreateArmyEvent forged(96, b->OwnId());
    forged.SetInt(CCreateArmyEvent::kProvinceOffset, kProvince);
    forged.SetObjectId(CCreateArmyEvent::kUnitOffset, NewObjectId());
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(forged);
    ASSERT_TRUE(wire);
    EXPECT_EQ(ReceiveDatagram(wire->GetBuffer(), size_t(wire->GetDatagramSize()), kClientPlayer),
              nullptr);
}

// A client refits a division of its own: the division leaves its pool
// there at once, the copy {division; 0} reaches the host, which takes it
// away alike and orders it back as a recruitment. A refit of another
// country's division is dropped.
TEST_F(ForceCommandsTest, ARefitTakesTheDivisionAwayEverywhereAndTheHostOrdersItBack) {
    simulating = false;
    CDivision* d = Reserve(kLandType);
    ASSERT_NE(d, nullptr);
    const CObjectId division = d->GetId();
    const std::string name = d->GetName();
    Sent();
    posted.clear();
    a->PostRefitDivision(*d);
    EXPECT_EQ(CIdTable::FindById(division), nullptr);
    EXPECT_EQ(a->reserveDivisions.GetCount(), 0);
    EXPECT_TRUE(PostedWithId(280).empty()) << "a client orders nothing";
    auto copies = Sent();
    ASSERT_EQ(copies.size(), 1u);
    const CWireEvent& m = *copies[0];
    EXPECT_EQ(m.GetId(), 104);
    EXPECT_EQ(m.GetRecipient(), a->OwnId());
    EXPECT_EQ(m.GetObjectId(CDivisionFlagEvent::kDivisionOffset), division);
    EXPECT_EQ(m.GetByte(CDivisionFlagEvent::kFlagOffset), 0);

    // The host, where the division still waits in the pool.
    simulating = true;
    a->PostCreateUnit(division, kLandType, 0, 0, kProvince, 0, 0, 0, 1.0f, kNullId, 0);
    ASSERT_NE(CIdTable::FindById(division), nullptr);
    Sent();
    std::unique_ptr<CZUEvent> received =
        ReceiveDatagram(m.GetBuffer(), size_t(m.GetDatagramSize()), kClientPlayer);
    ASSERT_TRUE(received);
    QueueEvent(received.release());
    RunImmediate();
    EXPECT_EQ(CIdTable::FindById(division), nullptr);
    EXPECT_EQ(a->reserveDivisions.GetCount(), 0);
    const std::vector<country_test::Posted> orders = PostedWithId(280);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].objectAt20, a->OwnId());

    // In the name of another country, from the client: dropped.
    CDivision* theirs = nullptr;
    {
        const CObjectId id = NewObjectId();
        b->PostCreateUnit(id, kLandType, 0, 0, kProvince, 0, 0, 0, 1.0f, kNullId, 0);
        theirs = dynamic_cast<CDivision*>(CIdTable::FindById(id));
    }
    ASSERT_NE(theirs, nullptr);
    CDivisionFlagEvent forged(104, b->OwnId(), theirs->GetId(), 0);
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(forged);
    ASSERT_TRUE(wire);
    EXPECT_EQ(ReceiveDatagram(wire->GetBuffer(), size_t(wire->GetDatagramSize()), kClientPlayer),
              nullptr);
    // To its own country, naming the other's division: it passes the wire
    // and the handler leaves the division alone.
    posted.clear();
    CDivisionFlagEvent named(104, a->OwnId(), theirs->GetId(), 0);
    wire = CZUEvent::MakeWireCopy(named);
    ASSERT_TRUE(wire);
    received = ReceiveDatagram(wire->GetBuffer(), size_t(wire->GetDatagramSize()), kClientPlayer);
    ASSERT_TRUE(received);
    QueueEvent(received.release());
    RunImmediate();
    EXPECT_EQ(CIdTable::FindById(theirs->GetId()), theirs);
    EXPECT_TRUE(PostedWithId(280).empty());
}

// Inside a day the machine that runs the simulation applies what it
// broadcasts after the day, in order: a division created in the same day is
// moved into the army created after it, though neither exists when the move
// is posted.
TEST_F(ForceCommandsTest, InsideADayTheyWaitForItsEndAndKeepTheirOrder) {
    const CObjectId division = NewObjectId();
    const CObjectId fleet = NewObjectId();
    {
        CSimulatedDayScope day;
        a->PostCreateUnit(division, kShipType, 0, 0, kProvince, 0, 0, 0, 1.0f, kNullId, 0);
        a->PostCreateFleet(fleet, kSea);
        a->PostMoveDivisionToUnit(fleet, division);
        EXPECT_EQ(Unit(fleet), nullptr);
        EXPECT_EQ(CIdTable::FindById(division), nullptr);
    }
    RunImmediate();
    CUnit* made = Unit(fleet);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsNavy());
    auto* d = dynamic_cast<CDivision*>(CIdTable::FindById(division));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->unit, made);
    std::vector<int> ids;
    for (const auto& copy : Sent())
        ids.push_back(copy->GetId());
    EXPECT_EQ(ids, (std::vector<int>{100, 99, 101}));
}

// A creation without a proper date of today or earlier is dated today.
TEST_F(ForceCommandsTest, ACreationDateThatIsNoneOrLaterIsToday) {
    today = CDate(5, 6, 1842);
    const CDate dates[] = {CDate(),
                           CDate(6, 6, 1842),
                           CDate(0, 0, 1850),
                           CDate(40, 3, 1841),
                           CDate(3, 12, 1841),
                           CDate(4, 6, 1842)};
    for (const CDate& date : dates) {
        SCOPED_TRACE(date.DayCount());
        SNewUnitRecord r;
        r.province = kProvince;
        r.creationDate = date;
        r.unit = NewObjectId();
        CCreateArmyEvent m(96, a->OwnId(), r);
        a->HandleEvent(&m);
        ASSERT_NE(Unit(r.unit), nullptr);
        const bool kept = date == CDate(4, 6, 1842);
        EXPECT_EQ(Unit(r.unit)->creationDate, kept ? date : today);
    }
}

TEST_F(ForceCommandsTest, MovingAConstructionToTheFrontAsksTheHost) {
    const CObjectId construction(5297, 12);
    a->PostMoveConstructionToFront(construction);
    const auto requests = PostedWithId(427);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].recipient, kCountryExecutorId);
    EXPECT_EQ(requests[0].objectAt20, construction);
}

} // namespace

// Message base, posting operations and the router.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MessageTestSupport.h"
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/LayerList.h"

namespace {

using namespace msgtest;

// --- payload layout -----------------------------------------------------------------

TEST(MessagePayload, HeaderBytesSitAtTheirOffsets) {
    // The values are chosen so that each byte can be told apart. Numbers lie with their low byte
    // first: 269 is 0x010D and is stored as 0D 01.
    CValueEvent m(269, kSessionReceiverId, 0x01020304);
    m.SetDueDate(CDate(29, 11, 1836)); // year 1836 = 0x072C
    const std::vector<uint8_t> expected = {
        0x0D, 0x01, 0,    0,     // id 269
        0,    0,    0,    0,     // first word of the date
        29,   11,   0x2C, 0x07,  // day, month, year
        8,    0,    0,    0,     // recipient type and two unused bytes
        1,    0,    0,    0,     // recipient id
        0x04, 0x03, 0x02, 0x01}; // the value
    // The header takes 20 bytes and the value 4. The size is asserted first because the next line
    // reads 24 bytes from the payload.
    ASSERT_EQ(m.GetPayloadSize(), 24);
    EXPECT_EQ(std::vector<uint8_t>(m.GetPayload(), m.GetPayload() + 24), expected);
    EXPECT_EQ(m.GetId(), 269);
    EXPECT_EQ(m.GetRecipient(), kSessionReceiverId);
    EXPECT_EQ(m.GetDueDate(), CDate(29, 11, 1836));
}

TEST(MessagePayload, FieldsOutsideThePayloadReadZeroAndIgnoreWrites) {
    // The payload is 24 bytes long, so an int fits at 20 at the latest; at 21 it would need the
    // byte at 24.
    CValueEvent m(269, kGameId, -5);
    EXPECT_EQ(m.GetInt(20), -5);
    EXPECT_EQ(m.GetInt(21), 0); // would run past the end
    EXPECT_EQ(m.GetInt(-1), 0);
    m.SetInt(22, 77);
    m.SetObjectId(20, CObjectId(3, 9)); // 8 bytes do not fit at 20 of 24
    // The int at 22 and the object id at 20 both overlap this value. A write that does not fit
    // must be dropped whole, so -5 is still there.
    EXPECT_EQ(m.GetInt(20), -5);
    EXPECT_EQ(m.GetObjectId(20), kNullId);
    // A date takes 8 bytes, and 18 + 8 passes the end, so an empty date comes back.
    EXPECT_EQ(m.GetDate(18), CDate());
    EXPECT_EQ(m.GetText(20, 8), "");
}

TEST(MessagePayload, TextFieldsAreCutAndZeroTerminated) {
    CCatalogueEvent m(55, CObjectId(3, 1)); // rename: 64-byte name at 28
    // Of the 100 characters 63 are kept, and the last byte of the field stays NUL.
    m.SetText(28, 64, std::string(100, 'x'));
    EXPECT_EQ(m.GetText(28, 64), std::string(63, 'x'));
    EXPECT_EQ(m.GetByte(28 + 63), 0);
    // A shorter text over a longer one must leave none of the old x's behind it, as the whole
    // field travels with the message.
    m.SetText(28, 64, "Army");
    EXPECT_EQ(m.GetText(28, 64), "Army");
    EXPECT_EQ(m.GetByte(28 + 10), 0); // the rest of the field is cleared
    // A field without a NUL reads to its width only.
    for (int i = 0; i < 64; ++i)
        m.SetByte(28 + i, 'y');
    EXPECT_EQ(m.GetText(28, 64), std::string(64, 'y'));
}

TEST(MessagePayload, FloatsAndNegativeValuesRoundTrip) {
    CCatalogueEvent m(162, CObjectId(2, 6)); // tariff: country at 20, amount at 24
    m.SetInt(20, 296);
    // -0.25 has an exact float form, so a difference here would come from the storing and not from
    // rounding.
    m.SetFloat(24, -0.25f);
    EXPECT_EQ(m.GetInt(20), 296);
    EXPECT_FLOAT_EQ(m.GetFloat(24), -0.25f);
    CCatalogueEvent battle(28, CObjectId(4, 5)); // kind at 20, battle id at 24, date at 32
    battle.SetInt(20, -1);
    // Both halves of an object id are signed, and so is the year of a date; reading them back
    // unsigned would lose these values.
    battle.SetObjectId(24, CObjectId(-2, -70000));
    battle.SetDate(32, CDate(3, 4, -12));
    EXPECT_EQ(battle.GetInt(20), -1);
    EXPECT_EQ(battle.GetObjectId(24), CObjectId(-2, -70000));
    EXPECT_EQ(battle.GetDate(32), CDate(3, 4, -12));
}

TEST(MessageClasses, CreatingConstructorsSetFlagsAndSizes) {
    struct Case {
        std::string name;
        std::unique_ptr<CZUEvent> m;
        int size;
        // 1 for the records that carry a counted list or text, 0 for those of fixed size.
        uint8_t marker;
    };
    const uint16_t path[] = {17, 18, 19};
    const uint8_t bytes[] = {1, 0, 1};
    // The cases are added one by one because a unique_ptr can only be moved, and filling the
    // vector from a braced list would copy them.
    std::vector<Case> cases;
    cases.push_back({"simple", std::make_unique<CSimpleEvent>(26, kGameId), 20, 0});
    cases.push_back({"value", std::make_unique<CValueEvent>(270, kSessionReceiverId, 2), 24, 0});
    cases.push_back({"date", std::make_unique<CDateEvent>(23, kGameId, CDate(1, 2, 1840)), 28, 0});
    cases.push_back({"chat", std::make_unique<CChatEvent>("0123456789", 1, kGameId), 41, 1});
    cases.push_back({"scenario", std::make_unique<CScenarioEvent>(1, "campaign", 2, 3), 160, 0});
    cases.push_back(
        {"path", std::make_unique<CUnitMovePathEvent>(CObjectId(4712, 5), 1, path), 44, 1});
    const SPeaceOfferPair pairs[] = {{100, 3}, {200, 4}};
    cases.push_back(
        {"peace",
         std::make_unique<CPeaceOfferEvent>(194, kDiplomacyExecutorId, SPeaceOfferRecord{}, pairs),
         112, 1});
    cases.push_back({"bytes", std::make_unique<CByteListEvent>(kGameId, bytes), 29, 1});
    cases.push_back({"leader",
                     std::make_unique<CCreateLeaderEvent>(122, CObjectId(3, 4), SLeaderRecord{}),
                     120, 0});
    // A value record used for an id whose catalogue record is longer keeps
    // the catalogue's size, so it travels as a receiver expects it.
    cases.push_back(
        {"value for 64", std::make_unique<CValueEvent>(64, CObjectId(4712, 3), 1), 32, 0});
    // A new message is set to run here and not to travel, with an empty date. The posting
    // operations start from this state and change the flags as they need.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.m->GetExecuteFlag());
        EXPECT_FALSE(c.m->GetSendFlag());
        EXPECT_EQ(c.m->GetMarker(), c.marker);
        EXPECT_EQ(c.m->GetPayloadSize(), c.size);
        EXPECT_EQ(c.m->GetDueDate(), CDate());
    }
}

// A catalogue message takes the size its id's kind gives: the group's
// record, a local record, the header alone, a counted list (whose count it
// writes), the second size of a record that travels at two, or a larger
// size asked for.
TEST(MessageClasses, CatalogueRecordsTakeTheSizeOfTheirIdsKind) {
    struct Case {
        const char* name;
        int id, listCount, minSize;
        int size, group; // group: -1 without one, else 0 (any)
        // An offset of 0 means that the record has no list, and the count is then not checked.
        int countOffset, count;
    } cases[] = {
        {"group record", 28, 0, 0, 40, 0, 0, 0},
        {"group record, larger asked", 28, 0, 52, 52, 0, 0, 0},
        {"local record", 12, 0, 0, 36, -1, 0, 0},
        {"local record 27", 27, 0, 0, 24, -1, 0, 0},
        {"header only", 7, 0, 0, 20, -1, 0, 0},
        {"not a message id", 5000, 0, 0, 20, -1, 0, 0},
        {"unit path of 3", 49, 3, 0, 44, 0, 30, 3},
        {"country list of 2", 145, 2, 0, 48, 0, 32, 2},
        {"second size", 141, 0, 24, 24, 0, 0, 0},
        {"first size", 141, 0, 0, 32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A larger size asked for stretches a record, as id 28 grows from 40 to 52. For id 141 the
        // smaller size 24 picks its second form instead of the usual 32. Ids without a record,
        // such as 7 or 5000, get the 20 bytes of the header.
        auto m = std::make_unique<CCatalogueEvent>(c.id, CObjectId(4712, 9), c.listCount, c.minSize);
        EXPECT_EQ(m->GetPayloadCapacity(), c.size);
        EXPECT_EQ(m->GetPayloadSize(), c.size);
        EXPECT_EQ(m->GetGroup() < 0, c.group < 0);
        EXPECT_EQ(m->GetId(), c.id);
        EXPECT_EQ(m->GetRecipient(), CObjectId(4712, 9));
        // The marker goes with the list: it is 1 exactly for the two rows that have a count
        // offset.
        EXPECT_EQ(m->GetMarker(), c.countOffset ? 1 : 0);
        if (c.countOffset) {
            EXPECT_EQ(m->GetU16(c.countOffset), c.count);
        }
    }
}

// Records of every size start as zeros over their whole length, and a
// field written at the very end of one reads back while a field beyond it
// reads zero; a received copy holds the received bytes, zeros after them.
TEST(MessageClasses, RecordsOfEverySizeAreZeroedAndHoldTheirLastField) {
    // The range starts at the bare header of 20 bytes. Sizes 63 and 65 put the last int at the odd
    // offsets 59 and 61, so fields need not be aligned.
    for (int size : {20, 24, 60, 63, 64, 65, 68, 200}) {
        SCOPED_TRACE(size);
        // Dirty memory first, so that a record placed where one lay before
        // must clear it.
        {
            // The inner block ends this record before the next is made, so that the next may get
            // the same memory, still full of 0xAB.
            CPayloadEvent dirty(63, kGameId, size);
            std::fill_n(dirty.GetPayload(), size, 0xAB);
        }
        CPayloadEvent m(63, kGameId, size);
        ASSERT_EQ(m.GetPayloadSize(), size);
        // Starts after the header, which is not zero: it holds the id and the recipient.
        for (int at = kEventHeaderSize; at < size; ++at)
            ASSERT_EQ(m.GetByte(at), 0) << at;
        // A record of 20 bytes has no room for a field. Writing at size - 4 = 16 would overwrite
        // the recipient's id.
        if (size >= kEventHeaderSize + 4) m.SetInt(size - 4, 0x11223344);
        // One byte too far: the int would end just past the record. The write must be ignored and
        // must not touch the value stored at size - 4.
        m.SetInt(size - 3, 77);
        EXPECT_EQ(m.GetInt(size - 3), 0);
        if (size >= kEventHeaderSize + 4) {
            EXPECT_EQ(m.GetInt(size - 4), 0x11223344);
        }
        // Copies into a record 8 bytes longer. The old bytes keep their offsets, and the two ints
        // added after them must read 0.
        CPayloadEvent copy(m, size + 8);
        EXPECT_EQ(copy.GetPayloadSize(), size + 8);
        EXPECT_EQ(copy.GetId(), 63);
        if (size >= kEventHeaderSize + 4) {
            EXPECT_EQ(copy.GetInt(size - 4), 0x11223344);
        }
        EXPECT_EQ(copy.GetInt(size), 0);
        EXPECT_EQ(copy.GetInt(size + 4), 0);
    }
}

TEST(MessageClasses, ChatLineCountsItsNulAndLeavesFourTrailingZeros) {
    CChatEvent chat("0123456789", 7, kGameId);
    // Ten characters and their NUL make 11. The text starts at 26, so the size is 26 + 11 + 4
    // spare bytes = 41.
    EXPECT_EQ(chat.GetU16(24), 11);
    EXPECT_EQ(chat.GetPayloadSize(), 41);
    EXPECT_EQ(chat.GetText(), "0123456789");
    EXPECT_EQ(chat.GetPlayer(), 7);
    for (int i = 36; i < 41; ++i)
        EXPECT_EQ(chat.GetByte(i), 0) << i; // NUL and 4 spare bytes
    // A line longer than the wire form can carry is cut to fit it.
    CChatEvent longest(std::string(70000, 'a'), 0, kGameId);
    // The cut limits the text so that the whole record, with its header, NUL and spare bytes, just
    // fills the largest wire payload.
    EXPECT_EQ(longest.GetPayloadSize(), kMaxWirePayload);
    EXPECT_EQ(longest.GetText().size(), size_t(CChatEvent::kMaxText));
}

TEST(MessageClasses, CountedRecordsWriteTheirLists) {
    const uint16_t steps[] = {17, 2863, 5};
    // The flag 0x1FF does not fit a byte and is stored as its low byte, 0xFF.
    CUnitMovePathEvent path(CObjectId(4712, 5), 0x1FF, steps);
    EXPECT_EQ(path.GetU16(28), 0xFF); // the flag is a byte value
    EXPECT_EQ(path.GetStepCount(), 3);
    EXPECT_EQ(path.GetStep(1), 2863);
    EXPECT_EQ(path.GetSender(), kUnitExecutorId);
    EXPECT_EQ(path.GetRecipient(), CObjectId(4712, 5));

    const SPeaceOfferPair pairs[] = {{10, 3}, {11, 4}};
    SPeaceOfferRecord record;
    record.war = CObjectId(4712, 3);
    CPeaceOfferEvent offer(212, CObjectId(3, 2), record, pairs);
    EXPECT_EQ(offer.GetPairCount(), 2);
    EXPECT_EQ(offer.GetPayloadSize(), 112);
    // The pairs start at 88 and take 8 bytes each, two ints per pair, so the second begins at 96.
    EXPECT_EQ(offer.GetInt(88), 10);
    EXPECT_EQ(offer.GetInt(92), 3);
    EXPECT_EQ(offer.GetInt(96), 11);
    EXPECT_EQ(offer.GetInt(100), 4);
    EXPECT_EQ(offer.GetObjectId(32), CObjectId(4712, 3));

    CChatEvent empty("", -1, kGameId);
    // An empty line still has its NUL: 26 + 1 + 4 = 31.
    EXPECT_EQ(empty.GetPayloadSize(), 31);
}

TEST(MessageClasses, SenderOfDiplomacyRecords) {
    // For these ids the sender is not stored as a full object id. It is put together from type 3
    // and the int at the offset that the id's layout gives, so 42 becomes (3, 42).
    struct Case {
        int id;
        int offset;
    } cases[] = {{171, 32}, {190, 32}, {181, 32}, {211, 32},
                 {176, 44}, {213, 44}, {182, 20}, {202, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CCatalogueEvent m(c.id, kDiplomacyExecutorId);
        m.SetInt(c.offset, 42);
        EXPECT_EQ(m.GetSender(), CObjectId(3, 42));
    }
    // Id 164 has no sender by this rule, so the 42 at offset 20 must not be taken for one.
    CCatalogueEvent plain(164, CObjectId(3, 1));
    plain.SetInt(20, 42);
    EXPECT_EQ(plain.GetSender(), kNullId);
}

// --- posting operations --------------------------------------------------------------

struct PostCase {
    const char* name;
    // The operation under test, wrapped so that one table can run them all with the same message.
    std::function<void(CZUEvent*)> post;
    bool host;
    bool presetSend;    // the message comes with its send flag already set
    bool executedNow;   // reached its recipient before the call returned
    int copiesNow;      // network copies on the outgoing list after the call
    int immediate;      // messages on the immediate list
    int dated;          // messages in the dated heap
    bool executedLater; // reached its recipient when the scheduler ran it
    int copiesLater;
};

class Posting : public MessageTest {};

TEST_F(Posting, FlagMatrixOnHostAndClient) {
    // Lies after the date the clock is put back to at the end of each case, so a scheduled message
    // has to wait in the dated heap.
    const CDate later(5, 0, 1836);
    auto exec = [](CZUEvent* m) { ExecuteEvent(m); };
    auto bcast = [](CZUEvent* m) { BroadcastEvent(m); };
    auto others = [](CZUEvent* m) { SendEventToOthers(m); };
    auto request = [](CZUEvent* m) { RequestEvent(m); };
    auto queue = [](CZUEvent* m) { QueueEvent(m); };
    auto qbcast = [](CZUEvent* m) { QueueBroadcastEvent(m); };
    auto qrequest = [](CZUEvent* m) { QueueRequestEvent(m); };
    auto sched = [later](CZUEvent* m) { ScheduleEvent(m, later); };
    // An empty date means no waiting: the message goes to the immediate list and not to the heap.
    auto schedNow = [](CZUEvent* m) { ScheduleEvent(m, CDate()); };
    auto sbcast = [later](CZUEvent* m) { ScheduleBroadcastEvent(m, later); };
    auto bcastInDay = [](CZUEvent* m) {
        // The scope covers the post alone. It has ended by the time the scheduler runs, so a
        // broadcast held back on the host can then go out.
        CSimulatedDayScope day;
        BroadcastEvent(m);
    };
    auto requestInDay = [](CZUEvent* m) {
        CSimulatedDayScope day;
        RequestEvent(m);
    };
    // A request runs at once on the host and only travels from a client. A send flag set
    // beforehand survives ExecuteEvent, QueueEvent and a host's RequestEvent, so a copy goes out
    // as well. QueueRequestEvent on the host and ScheduleEvent clear it: their rows start with the
    // flag set and end with 0 copies.
    const PostCase cases[] = {
        {"execute", exec, true, false, true, 0, 0, 0, false, 0},
        {"execute keeps a send flag", exec, true, true, true, 1, 0, 0, false, 0},
        {"broadcast host", bcast, true, false, true, 1, 0, 0, false, 0},
        {"broadcast client", bcast, false, false, true, 1, 0, 0, false, 0},
        // While the host runs a day its broadcasts wait for the day's end, as
        // they do on the machines that receive them.
        {"broadcast host during a day", bcastInDay, true, false, false, 0, 1, 0, true, 1},
        {"broadcast client during a day", bcastInDay, false, false, true, 1, 0, 0, false, 0},
        {"request host during a day", requestInDay, true, false, true, 0, 0, 0, false, 0},
        {"send to others", others, true, false, false, 1, 0, 0, false, 0},
        {"request host", request, true, false, true, 0, 0, 0, false, 0},
        {"request host keeps a send flag", request, true, true, true, 1, 0, 0, false, 0},
        {"request client", request, false, false, false, 1, 0, 0, false, 0},
        {"queue", queue, true, false, false, 0, 1, 0, true, 0},
        {"queue keeps flags", queue, false, true, false, 0, 1, 0, true, 1},
        {"queued broadcast host", qbcast, true, false, false, 0, 1, 0, true, 1},
        {"queued broadcast client", qbcast, false, false, false, 0, 1, 0, true, 1},
        {"queued request host", qrequest, true, true, false, 0, 1, 0, true, 0},
        {"queued request client", qrequest, false, false, false, 0, 1, 0, false, 1},
        {"schedule", sched, true, true, false, 0, 0, 1, true, 0},
        {"schedule for now", schedNow, true, false, false, 0, 1, 0, true, 0},
        {"scheduled broadcast", sbcast, false, false, false, 0, 0, 1, true, 1},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        host = c.host;
        // Each case counts from zero. Without this the messages and network copies of the case
        // before would be added to its numbers.
        GetScheduler().Reset();
        RecordingIdentified target(CObjectId(4712, 1), 3);
        // The posting operations take over the message, so the test does not delete it.
        auto* m = new CValueEvent(269, CObjectId(4712, 1), 1);
        m->SetSendFlag(c.presetSend);
        c.post(m);
        EXPECT_EQ(target.seen.ids.size(), c.executedNow ? 1u : 0u);
        EXPECT_EQ(Outgoing(), c.copiesNow);
        // The pending count covers the immediate list and the heap together; the next line
        // separates the dated part.
        EXPECT_EQ(GetScheduler().GetPendingCount(), c.immediate + c.dated);
        EXPECT_EQ(GetScheduler().GetHeapCount(), c.dated);

        clock = CDate(0, 0, 1900); // everything is due
        // Forgets what arrived during the call, so that the second check sees only deliveries made
        // by the scheduler.
        target.seen.ids.clear();
        GetScheduler().RunDue();
        // Put back at once, or the dates of the next case would already be in the past.
        clock = CDate(0, 0, 1836);
        EXPECT_EQ(target.seen.ids.size(), c.executedLater ? 1u : 0u);
        // Outgoing still holds the copies made by the call itself, so the later ones are added to
        // them.
        EXPECT_EQ(Outgoing(), c.copiesNow + c.copiesLater);
        EXPECT_TRUE(GetScheduler().IsIdle());
    }
}

TEST_F(Posting, StampAndRouteStampsTheClockDateAndKeepsTheMessage) {
    RecordingIdentified target(CObjectId(4712, 1), 3);
    // On the stack, unlike the messages of the other operations, because StampAndRouteEvent leaves
    // the message with its caller. That is also why its date can be read afterwards.
    CValueEvent m(269, CObjectId(4712, 1), 1);
    clock = CDate(12, 3, 1850);
    EXPECT_EQ(StampAndRouteEvent(&m), 3);
    EXPECT_EQ(m.GetDueDate(), CDate(12, 3, 1850));
    EXPECT_EQ(target.seen.ids.size(), 1u);
}

TEST_F(Posting, NullMessagesDoNothing) {
    // Operations with an answer give 0 for null, the same as for a message nobody took, and
    // nothing reaches the scheduler or the network.
    EXPECT_EQ(ExecuteEvent(nullptr), 0);
    EXPECT_EQ(BroadcastEvent(nullptr), 0);
    EXPECT_EQ(RequestEvent(nullptr), 0);
    SendEventToOthers(nullptr);
    QueueEvent(nullptr);
    QueueBroadcastEvent(nullptr);
    QueueRequestEvent(nullptr);
    ScheduleEvent(nullptr, CDate(1, 1, 1840));
    ScheduleBroadcastEvent(nullptr, CDate(1, 1, 1840));
    EXPECT_EQ(StampAndRouteEvent(nullptr), 0);
    EXPECT_TRUE(GetScheduler().IsIdle());
    EXPECT_EQ(Outgoing(), 0);
}

// --- router: wire copies and single recipients ----------------------------------------

class Router : public MessageTest {};

TEST_F(Router, NullRecipientIsDroppedWithoutACopy) {
    RecordingIdentified target(CObjectId(4712, 1), 3);
    MessageHooks().isGameActive = [] { return true; };
    int reached = 0;
    // Counts the call and answers 0, "not taken". The game counts as active here, so a message
    // wrongly sent on to it would be noticed.
    MessageHooks().game = [&](CZUEvent*) { return ++reached, 0; };
    // A broadcast to a real recipient leaves one network copy; without a recipient even that is
    // not made.
    EXPECT_EQ(BroadcastEvent(new CSimpleEvent(71, kNullId)), 0);
    EXPECT_EQ(Outgoing(), 0);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(target.seen.ids.empty());
}

TEST_F(Router, WireCopiesOnlyWithTheSendFlag) {
    RecordingIdentified target(CObjectId(4712, 1), 3);
    struct Case {
        bool send, execute;
        int copies;
        size_t delivered;
    } cases[] = {
        {false, true, 0, 1}, {true, true, 1, 1}, {true, false, 1, 0}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.send << c.execute);
        GetScheduler().Reset();
        target.seen.ids.clear();
        auto* m = new CValueEvent(63, CObjectId(4712, 1), 9);
        m->SetSendFlag(c.send);
        m->SetExecuteFlag(c.execute);
        ExecuteEvent(m);
        EXPECT_EQ(Outgoing(), c.copies);
        EXPECT_EQ(target.seen.ids.size(), c.delivered);
    }
}

TEST_F(Router, ReceivedMessagesExecuteWithoutACopy) {
    RecordingIdentified target(CObjectId(4712, 1), 3);
    CValueEvent original(63, CObjectId(4712, 1), 9);
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(original);
    std::unique_ptr<CZUEvent> received = CreateEventFromWire(*wire);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->GetExecuteFlag());
    // With the send flag clear, running a received message does not put it on the network again.
    EXPECT_FALSE(received->GetSendFlag());
    // release hands the message over to ExecuteEvent; a unique_ptr that kept it would delete it a
    // second time.
    EXPECT_EQ(ExecuteEvent(received.release()), 3);
    EXPECT_EQ(target.seen.ids, std::vector<int>{63});
    EXPECT_EQ(Outgoing(), 0);
}

// The lookups are plain functions without a context argument, so the test hands them their answers
// through these globals.
int g_ProvinceAnswerId = 0;
RecordingTyped* g_Province = nullptr;
CTypedIdentified* ProvinceLookup(int id) {
    return id == g_ProvinceAnswerId ? g_Province : nullptr;
}
RecordingIdRef* g_Country = nullptr;
CIdRef* CountryLookup(int index) {
    // Index 12 alone has a country, which lets (3, 13) stand for a recipient that is not there.
    return index == 12 ? g_Country : nullptr;
}

TEST_F(Router, DeliversByRecipientType) {
    RecordingTyped province(CObjectId(4, 77), 3);
    g_Province = &province;
    g_ProvinceAnswerId = 77;
    // Types 4 and 3 are answered by these lookups and not by the table of registered objects, so
    // both must be set before messages are sent.
    SetProvinceIdLookup(ProvinceLookup);
    RecordingIdRef country(CObjectId(3, 12), 2);
    g_Country = &country;
    SetCountryIdLookup(CountryLookup);
    RecordingIdRef dispatcher(kHostDispatcherId, 1);
    SetHostDispatcherReceiver(&dispatcher);
    RecordingTyped session(kSessionReceiverId, 3);
    MessageHooks().sessionReceiver = &session;
    RecordingIdentified unit(CObjectId(4713, 4), 3);
    RecordingTyped typed(CObjectId(4714, 4), 1);

    // Type 8 goes to the session receiver whatever the id. A type with no route of its own, such
    // as 4713, is looked up among the registered objects, and an id not found there answers 0.
    struct Case {
        CObjectId to;
        int answer;
        Seen* seen; // null: nobody
    } cases[] = {
        {CObjectId(4, 77), 3, &province.seen},
        {CObjectId(4, 78), 0, nullptr}, // no such province
        {CObjectId(3, 12), 2, &country.seen},
        {CObjectId(3, 13), 0, nullptr},
        {CObjectId(2, 6), 1, &dispatcher.seen},
        {CObjectId(2, 4), 1, &dispatcher.seen}, // every executor id reaches the dispatcher
        {CObjectId(2, 7), 3, &session.seen},    // except the session receiver's
        {CObjectId(8, 1), 3, &session.seen},
        {CObjectId(8, 5), 3, &session.seen},
        {CObjectId(4713, 4), 3, &unit.seen},
        {CObjectId(4714, 4), 1, &typed.seen},
        {CObjectId(4713, 5), 0, nullptr},
        {CObjectId(-2, 4), 0, nullptr}, // negative types go the registered way
        {CObjectId(1, -1), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.type << "," << c.to.id);
        // All lists are cleared, not just the expected one, as the sum below must show a message
        // that reached somebody else.
        for (Seen* s : {&province.seen, &country.seen, &dispatcher.seen, &session.seen, &unit.seen,
                        &typed.seen})
            s->ids.clear();
        EXPECT_EQ(ExecuteEvent(new CValueEvent(63, c.to, 0)), c.answer);
        int reached = 0;
        for (Seen* s : {&province.seen, &country.seen, &dispatcher.seen, &session.seen, &unit.seen,
                        &typed.seen})
            reached += int(s->ids.size());
        // The sum over all receivers catches a message delivered twice or to the wrong one; the
        // check after it names the right one.
        EXPECT_EQ(reached, c.seen ? 1 : 0);
        if (c.seen) {
            EXPECT_EQ(c.seen->ids.size(), 1u);
        }
    }
    // Both point to locals of this test, and the lookup functions stay installed. With null they
    // answer "nobody" and no longer give out an object that is gone.
    g_Province = nullptr;
    g_Country = nullptr;
}

// The named-object interface and the identity of an event answer differently.
struct NamedPart : CNamedObject {
    // Answers 2 where the identity interface answers 1, so the result of ExecuteEvent tells which
    // of the two was called.
    int HandleEvent(CZUEvent*) override { return ++named, 2; }
    int named = 0;
};
struct IdentityPart : CTypedIdentified {
    int HandleEvent(CZUEvent*) override { return 1; }
};
class EventRecord : public NamedPart, public IdentityPart {
public:
    // The object has both interfaces, each with a HandleEvent of its own. The id belongs to the
    // identity half, so the router finds that half first and must get from it to the named one.
    explicit EventRecord(CObjectId id) { SetId(id); }
};

class IdentityOnly : public CTypedIdentified {
public:
    // Has no named interface, which makes the router fall back on the identity's own HandleEvent.
    explicit IdentityOnly(CObjectId id) { SetId(id); }
    int HandleEvent(CZUEvent*) override { return 1; }
};

TEST_F(Router, EventsAnswerThroughTheirNamedInterface) {
    EventRecord event(CObjectId(7, 30));
    IdentityOnly bare(CObjectId(7, 31));
    EXPECT_EQ(ExecuteEvent(new CSimpleEvent(144, CObjectId(7, 30))), 2);
    EXPECT_EQ(event.named, 1);
    EXPECT_EQ(ExecuteEvent(new CSimpleEvent(144, CObjectId(7, 31))), 1);
    EXPECT_EQ(ExecuteEvent(new CSimpleEvent(144, CObjectId(7, 32))), 0);
}

TEST_F(Router, KillDeletesTheRegisteredObjectInsteadOfDeliveringToIt) {
    // Set when the recorded object is destroyed. They live in the test because the objects
    // themselves cannot be asked afterwards.
    bool identifiedGone = false, typedGone = false;
    auto* identified = new RecordingIdentified(CObjectId(4712, 8), 0, &identifiedGone);
    auto* typed = new RecordingTyped(CObjectId(4715, 8), 0, &typedGone);
    // The object would answer 0 if the message were delivered to it. The 3 comes from the router,
    // which deletes the object itself; that is why both were made with new.
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(158, CObjectId(4712, 8))), 3);
    EXPECT_TRUE(identifiedGone);
    // The id must leave the table with the object, or a later message would reach freed memory.
    EXPECT_EQ(CIdTable::FindById(CObjectId(4712, 8)), nullptr);
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(158, CObjectId(4715, 8))), 3);
    EXPECT_TRUE(typedGone);
    // Nothing to kill: not taken.
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(158, CObjectId(4712, 8))), 0);
    // Another id to the same kind of object is delivered, not a kill.
    RecordingIdentified alive(CObjectId(4712, 9), 3);
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(150, CObjectId(4712, 9))), 3);
    EXPECT_EQ(alive.seen.ids, std::vector<int>{150});
    (void)identified;
    (void)typed;
}

// --- router: the game id -----------------------------------------------------------------

struct GameCase {
    const char* name;
    int id;
    // Whether an options menu is installed at all; a closed one is an empty receiver.
    bool optionsOpen;
    bool active;
    bool started;
    std::map<std::string, int> answers; // receivers not listed answer 0
    bool timerRuns;
    // The expected calls in order. A receiver asked twice is listed twice, and "timer",
    // "relations" and "ai" mark the steps that are not receivers.
    std::vector<std::string> order;
    int answer;
};

class GameDelivery : public MessageTest {
protected:
    std::vector<std::string> order;
    std::map<std::string, int> answers;
    EventReceiver Receiver(const std::string& name) {
        // The name is captured by value, since the argument is gone when the receiver is called.
        // Looking the answer up at that moment lets Install change the answers for each case.
        return [this, name](CZUEvent*) {
            order.push_back(name);
            auto it = answers.find(name);
            return it == answers.end() ? 0 : it->second;
        };
    }
    void Install(const GameCase& c) {
        CMessageHooks& h = MessageHooks();
        answers = c.answers;
        // The fixture serves all cases of a table, so the calls of the case before are dropped
        // here.
        order.clear();
        h.optionsMenu = c.optionsOpen ? Receiver("options") : EventReceiver();
        h.playerCountry = Receiver("player");
        h.game = Receiver("game");
        h.hostDispatcher = Receiver("dispatcher");
        h.session = Receiver("session");
        h.mapWindow = Receiver("map");
        h.worldState = Receiver("world");
        h.interfaceRoot = Receiver("interface");
        h.countries = Receiver("countries");
        h.frontEnd = Receiver("frontend");
        // Copies the flag into the function, so the hook does not depend on the case object after
        // Install returns.
        h.isGameActive = [active = c.active] { return active; };
        h.isGameStarted = [started = c.started] { return started; };
        h.startGameTimer = [this, runs = c.timerRuns] {
            order.push_back("timer");
            return runs;
        };
        h.recomputeRelationFlags = [this] { order.push_back("relations"); };
        h.aiNotifyWarSides = [this] { order.push_back("ai"); };
    }
};

TEST_F(GameDelivery, OrderAndEarlyReturns) {
    // The whole path of a message nobody stops. From the session on an answer can end it: 3 from
    // the session does, 1 does not, while 1 from the interface is enough.
    const std::vector<std::string> full = {"game",  "dispatcher", "session",  "map",
                                           "world", "interface",  "countries"};
    // Without an active game the front end is asked, after an open options menu, which is asked
    // twice if it answers 0. Before the start the path ends after the session, and the answers of
    // "game" and "dispatcher" neither stop it nor count as its result. Id 75 goes to the player's
    // country first and ends there when taken.
    const GameCase cases[] = {
        {"front end", 71, false, false, false, {{"frontend", 3}}, false, {"frontend"}, 3},
        {"options then front end",
         71,
         true,
         false,
         false,
         {},
         false,
         {"options", "options", "frontend"},
         0},
        {"options take it", 71, true, true, true, {{"options", 2}}, false, {"options"}, 2},
        {"winner to the player", 75, false, true, true, {{"player", 1}}, false, {"player"}, 1},
        {"not started",
         71,
         false,
         true,
         false,
         {{"game", 3}, {"dispatcher", 3}},
         false,
         {"game", "dispatcher", "session"},
         0},
        {"session takes it",
         71,
         false,
         true,
         true,
         {{"session", 3}},
         false,
         {"game", "dispatcher", "session"},
         3},
        {"session answer 1 goes on",
         71,
         false,
         true,
         true,
         {{"session", 1}, {"countries", 2}},
         false,
         full,
         2},
        {"interface takes it",
         71,
         false,
         true,
         true,
         {{"interface", 1}},
         false,
         {"game", "dispatcher", "session", "map", "world", "interface"},
         1},
        {"timer runs",
         262,
         false,
         true,
         true,
         {},
         true,
         {"game", "dispatcher", "session", "map", "world", "interface", "countries", "timer"},
         3},
        {"timer stopped",
         262,
         false,
         true,
         true,
         {{"countries", 2}},
         false,
         {"game", "dispatcher", "session", "map", "world", "interface", "countries", "timer"},
         2},
        {"timer before start",
         262,
         false,
         true,
         false,
         {},
         true,
         {"game", "dispatcher", "session", "timer"},
         3},
        {"game started",
         73,
         false,
         true,
         true,
         {},
         false,
         {"game", "dispatcher", "session", "map", "world", "interface", "countries", "relations",
          "ai"},
         0},
        {"game started, session took it",
         73,
         false,
         true,
         true,
         {{"session", 3}},
         false,
         {"game", "dispatcher", "session"},
         3},
        {"game started in the front end",
         73,
         false,
         false,
         false,
         {},
         false,
         {"frontend", "relations", "ai"},
         0},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c);
        // For id 262 a timer that runs gives 3, and one that does not leaves the answer found
        // before, 2 from the countries. Id 73 has two steps after delivery, relations and then ai,
        // which are left out when the session took the message.
        EXPECT_EQ(ExecuteEvent(new CSimpleEvent(c.id, kGameId)), c.answer);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(GameDelivery, ComputerOpponentsHearOfTheStartOnlyWhereTheSimulationRuns) {
    // The order and answer fields stay unused here; the test looks only at the last call.
    GameCase c{"client", 73, false, true, true, {}, false, {}, 0};
    host = false;
    Install(c);
    ExecuteEvent(new CSimpleEvent(73, kGameId));
    // On the host "ai" would follow. A client stops after the relation flags.
    EXPECT_EQ(order.back(), "relations");
}

TEST_F(GameDelivery, MissingReceiversAreSkipped) {
    // The two state hooks are set and no receivers are. Id 71 covers the ordinary path, id 75 the
    // one through the player's country, and both must pass over the gaps and answer 0.
    MessageHooks().isGameActive = [] { return true; };
    MessageHooks().isGameStarted = [] { return true; };
    EXPECT_EQ(ExecuteEvent(new CSimpleEvent(71, kGameId)), 0);
    EXPECT_EQ(ExecuteEvent(new CSimpleEvent(75, kGameId)), 0);
}

// --- the animation tick --------------------------------------------------------------------

class Layer : public CDrawable {
public:
    explicit Layer(std::vector<int>* ticks) : m_Ticks(ticks) {}
    int Draw(int) override { return 0; }
    int HandleEvent(CZUEvent* message) override {
        // The tick's number is the first field after the 20-byte header.
        m_Ticks->push_back(message->GetInt(20));
        return 3;
    }

private:
    std::vector<int>* m_Ticks;
};

TEST_F(Router, AnimationTickGoesToThePassZeroLayersOnly) {
    CLayerList layers;
    // The layer list is a global that other code uses, so the old one is kept and put back once
    // the tick has been delivered; the local list ends with this test.
    CLayerList* saved = g_pLayerList;
    g_pLayerList = &layers;
    std::vector<int> pass0, pass1;
    Layer a(&pass0), b(&pass1);
    // The last argument is the pass: a is in pass 0 and b in pass 1, so only a should get the
    // tick.
    layers.InsertSorted(&a, 100, 0);
    layers.InsertSorted(&b, 200, 1);
    int frontEnd = 0;
    MessageHooks().frontEnd = [&](CZUEvent*) { return ++frontEnd, 0; };
    ExecuteEvent(new CAnimationTickEvent(5));
    g_pLayerList = saved;
    EXPECT_EQ(pass0, std::vector<int>{5});
    EXPECT_TRUE(pass1.empty());
    // The tick goes straight to the layers and must not also reach the front end.
    EXPECT_EQ(frontEnd, 0);
}

} // namespace

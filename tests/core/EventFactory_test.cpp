// The wire form and the receive path: datagrams, the factory's checks and
// the sender rules.
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "MessageTestSupport.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"

namespace {

using namespace msgtest;
using Bytes = std::vector<uint8_t>;

// What travels for a message: the first datagram-size bytes of its wire form.
Bytes Datagram(const CZUEvent& m) {
    // A payload too long for the 16-bit length field yields a null copy. The EXPECT marks the
    // failure without stopping, and the early return then keeps the lines below from dereferencing
    // null. ASSERT can't be used here because the function returns a value.
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(m);
    EXPECT_TRUE(wire);
    if (!wire) return {};
    return Bytes(wire->GetBuffer(), wire->GetBuffer() + wire->GetDatagramSize());
}

// A datagram made by hand from a payload: length field, two spare bytes,
// payload, cut to the length rounded up to 4 (or padded to it).
Bytes DatagramOf(const Bytes& payload) {
    // The length field counts itself and the payload but not the two spare bytes. A 41-byte
    // payload gives length 43 and a 44-byte datagram, which leaves room for 40 payload bytes after
    // the 4-byte prefix.
    const int length = int(payload.size()) + 2;
    Bytes d(size_t((length + 3) & ~3), 0);
    // The length goes low byte first, and two bytes hold at most 65535.
    d[0] = uint8_t(length);
    d[1] = uint8_t(length >> 8);
    // The min guards both directions. With 41 payload bytes and 40 places the last byte is dropped
    // instead of written past the end, and with 19 bytes and 20 places the rest stays zero.
    std::memcpy(d.data() + 4, payload.data(), std::min(payload.size(), d.size() - 4));
    return d;
}

// Copies the payload without the wire prefix, so that two messages can be compared byte for byte
// whatever their classes.
Bytes PayloadOf(const CZUEvent& m) {
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadSize());
}

// Sets up a session of four slots: 0 runs the simulation, 1 plays country 12, 2 plays country 40
// and 3 plays none. Lines the receive path logs are collected in log, so that a test can count
// refusals.
class Receiving : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        MessageHooks().isSimulationPlayer = [](int player) { return player == kHost; };
        // Slots without a country answer -1, the host included, so the host's rights can't come
        // from a country match. The value also equals the index of the "all countries" recipient
        // and of objects without an owner, which several sender tests below rely on.
        MessageHooks().countryOfPlayer = [](int player) {
            return player == kClient ? 12 : player == kOther ? 40 : -1;
        };
        MessageHooks().netLog = [this](const std::string& line) { log.push_back(line); };
    }

    // Runs parsing and the factory's checks but not the sender rules, and returns the precise
    // reason for a refusal. ReceiveDatagram returns just a message or null, so the tests that need
    // the reason come through here.
    EReceiveResult Result(const Bytes& datagram) {
        std::unique_ptr<CWireEvent> wire = CWireEvent::FromWire(datagram.data(), datagram.size());
        // A datagram that can't be cut into a wire event never reaches the factory, so its result
        // is supplied here.
        if (!wire) return EReceiveResult::Malformed;
        EReceiveResult r = EReceiveResult::Accepted;
        std::unique_ptr<CZUEvent> m = CreateEventFromWire(*wire, &r);
        // The pointer and the result must agree: a message exists exactly when the result is
        // Accepted. A refusal that still returned an object, or a null without a reason, fails
        // here for whichever case is running.
        EXPECT_EQ(m != nullptr, r == EReceiveResult::Accepted);
        return r;
    }

    // These values are the player slots passed as the sender of a datagram. They are not country
    // indices: kClient is slot 1 and plays country 12.
    static constexpr int kHost = 0, kClient = 1, kOther = 2, kStranger = 3;
    std::vector<std::string> log;
};

// Fills a catalogue record of the id so that it passes the receive checks,
// with a byte pattern that differs from id to id.
std::unique_ptr<CCatalogueEvent> FilledRecord(int id) {
    // The group describes the record of this id: whether it ends in a counted list and where a
    // fixed text lies. An id without a group must not be passed, because the pointer is used
    // unchecked.
    const SEventGroup* g = GetEventGroup(id);
    const int entries = g->list == ECountedList::None ? 0 : 3;
    // Three entries make a counted record longer than its fixed part, so the list itself is
    // carried in the comparison too. The recipient's index is the id, which makes the headers
    // differ as well.
    auto m = std::make_unique<CCatalogueEvent>(id, CObjectId(4712, id), entries);
    const int size = m->GetPayloadSize();
    // Starts behind the header so that the id and recipient stay valid. The value wraps at 256:
    // for id 30 at offset 24 it is 210 + 312 + 1 = 523, stored as 11.
    for (int i = kEventHeaderSize; i < size; ++i)
        m->SetByte(i, uint8_t(id * 7 + i * 13 + 1));
    // The pattern has just overwritten the count, so it is put back. Otherwise it would disagree
    // with the payload size and the factory would refuse the record.
    if (g->list != ECountedList::None)
        m->SetU16(GetCountedLayout(g->list).countOffset, uint16_t(entries));
    // Offset 0 means that the record has no fixed text. A NUL in the last byte of the field is
    // enough to pass the termination check, whatever the pattern put before it.
    if (g->textOffset) m->SetByte(g->textOffset + g->textLength - 1, 0);
    // A chat text is as long as its count, so the NUL belongs in the last of the three entries.
    if (g->list == ECountedList::ChatText) m->SetByte(CChatEvent::kTextOffset + entries - 1, 0);
    // The int at 2072 is the number of bytes used in a file chunk. The pattern would leave a value
    // outside 1 to 2048, so the largest valid one is stored.
    if (id == 273) m->SetInt(2072, 2048);
    // The bytes a datagram does not carry hold nothing.
    const int carried = std::min(CWireEvent::DatagramSizeFor(size) - 4, size);
    // Payloads whose size leaves remainder 1 or 2 when divided by 4 lose that many bytes at the
    // end. The receiver sees zeros there, so the original must hold zeros too or the byte
    // comparison would fail. This runs last, after the pattern and the repairs.
    for (int i = carried; i < size; ++i)
        m->SetByte(i, 0);
    return m;
}

// Sends a filled record of each id that can travel through the whole path and compares what comes
// out. The host is the sender, so the sender rules don't restrict which ids get through.
TEST_F(Receiving, EveryNetworkedIdIsRebuiltByteForByte) {
    int checked = 0;
    for (int id = 0; id < kEventIdCount; ++id) {
        // Both ids count as networked in the catalogue, yet the factory refuses them on receipt:
        // 158 as the kill message and 169 as local only.
        if (!IsNetworkedEvent(id) || id == 158 || id == 169) continue; // never travel
        SCOPED_TRACE(id);
        std::unique_ptr<CCatalogueEvent> original = FilledRecord(id);
        const Bytes datagram = Datagram(*original);
        ASSERT_EQ(datagram.size() % 4, 0u);
        std::unique_ptr<CZUEvent> received =
            ReceiveDatagram(datagram.data(), datagram.size(), kHost);
        ASSERT_TRUE(received);
        EXPECT_EQ(PayloadOf(*received), PayloadOf(*original));
        // A received message is to be carried out here but not sent on, or it would travel round
        // the session again.
        EXPECT_TRUE(received->GetExecuteFlag());
        EXPECT_FALSE(received->GetSendFlag());
        EXPECT_EQ(received->GetSender(), original->GetSender());
        auto* typed = dynamic_cast<CCatalogueEvent*>(received.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->GetGroup(), GetEventGroupIndex(id));
        ++checked;
    }
    // The fixed total shows that the loop didn't skip ids unnoticed. It changes when networked ids
    // are added to or removed from the catalogue.
    EXPECT_EQ(checked, 434);
    EXPECT_TRUE(log.empty());
}

// The rounding is applied to payload + 2 although the prefix takes 4 bytes, which is why the end
// of some payloads is cut off. The cases cover all four remainders: 28 and 31 travel whole, 29
// loses one byte and 30 loses two.
TEST_F(Receiving, DatagramIsTheLengthRoundedUpToFour) {
    struct Case {
        int payload;
        int datagram;
    } cases[] = {{20, 24}, {24, 28}, {28, 32}, {29, 32},
                 {30, 32}, {31, 36}, {41, 44}, {2076, 2080}};
    for (const Case& c : cases)
        EXPECT_EQ(CWireEvent::DatagramSizeFor(c.payload), c.datagram);

    // A 30-byte payload (length 32) travels in 32 bytes; its last two payload
    // bytes stay behind and arrive as zero.
    const uint8_t four[] = {1, 2, 3, 4};
    // The four entries take offsets 22 to 25 and are followed by four more bytes. The datagram
    // carries offsets 0 to 27, so the entries survive and the marks set at 28 and 29 do not.
    CByteListEvent list(kGameId, four);
    ASSERT_EQ(list.GetPayloadSize(), 30);
    list.SetByte(28, 0xAA);
    list.SetByte(29, 0xBB);
    Bytes d = Datagram(list);
    ASSERT_EQ(d.size(), 32u);
    // The field still says 32 for a 30-byte payload, so the receiver restores the full size even
    // though two of those bytes were never sent.
    EXPECT_EQ(d[0] | d[1] << 8, 32);
    std::unique_ptr<CZUEvent> r = ReceiveDatagram(d.data(), d.size(), kHost);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetPayloadSize(), 30);
    EXPECT_EQ(r->GetByte(27), 0);
    EXPECT_EQ(r->GetByte(28), 0);
    EXPECT_EQ(r->GetByte(29), 0);
    EXPECT_EQ(r->GetByte(25), 4);

    // A 24-byte payload (length 26) travels in 28 bytes: prefix and payload.
    CValueEvent value(63, CObjectId(3, 5), -9);
    // The value is in the last four bytes, 20 to 23, so reading it back shows that nothing is cut
    // when the payload is a multiple of 4.
    d = Datagram(value);
    ASSERT_EQ(d.size(), 28u);
    r = ReceiveDatagram(d.data(), d.size(), kHost);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetInt(20), -9);
}

// Ten characters and a NUL make a count of 11 and a payload of 30 + 11 = 41 bytes. The datagram
// carries 40 of them, but the text ends at offset 36, so the lost byte is behind it.
TEST_F(Receiving, ChatLineArrivesAsSent) {
    CChatEvent chat("0123456789", 3, kGameId);
    Bytes d = Datagram(chat);
    EXPECT_EQ(d.size(), 44u);
    std::unique_ptr<CZUEvent> r = ReceiveDatagram(d.data(), d.size(), kOther);
    ASSERT_TRUE(r);
    auto* line = dynamic_cast<CChatEvent*>(r.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPayloadSize(), 41);
    EXPECT_EQ(line->GetText(), "0123456789");
    // The player named in the line is payload data and stays 3, although the datagram came from
    // slot 2.
    EXPECT_EQ(line->GetPlayer(), 3);
}

// The receive path keeps who sent a message beside it, so that the host can
// compare a request with its sender; a message posted here carries this
// machine's own slot.
TEST_F(Receiving, ReceivedMessageKeepsItsSendingPlayer) {
    CChatEvent chat("hi", 3, kGameId);
    EXPECT_FALSE(chat.IsFromPeer());
    EXPECT_EQ(chat.GetSenderPlayer(), 0); // no session: slot 0
    Bytes d = Datagram(chat);
    std::unique_ptr<CZUEvent> r = ReceiveDatagram(d.data(), d.size(), kOther);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsFromPeer());
    EXPECT_EQ(r->GetSenderPlayer(), kOther);
    // The sender is not part of the payload: the wire copy of a received
    // message is the same bytes.
    EXPECT_EQ(Datagram(*r), d);
}

// Checks that the factory picks the class from the catalogue group. Ids 30 and 35 share a group,
// while 102 and 104 are in different groups whose records have the same layout, which is why they
// share a record group.
TEST_F(Receiving, ClassesFollowTheCatalogueGroups) {
    auto receive = [this](const CZUEvent& m) {
        // Sending as the host keeps the sender rules out of the way, so a null result points to
        // the factory's checks.
        Bytes d = Datagram(m);
        return ReceiveDatagram(d.data(), d.size(), kHost);
    };
    auto a = receive(CCatalogueEvent(30, CObjectId(4, 1)));
    auto b = receive(CCatalogueEvent(35, CObjectId(4, 1)));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(typeid(*a), typeid(*b));
    auto* ca = static_cast<CCatalogueEvent*>(a.get());
    auto* cb = static_cast<CCatalogueEvent*>(b.get());
    EXPECT_EQ(ca->GetGroup(), cb->GetGroup());

    auto c = receive(CCatalogueEvent(102, CObjectId(3, 1)));
    auto e = receive(CCatalogueEvent(104, CObjectId(3, 1)));
    ASSERT_TRUE(c && e);
    auto* cc = static_cast<CCatalogueEvent*>(c.get());
    auto* ce = static_cast<CCatalogueEvent*>(e.get());
    EXPECT_NE(cc->GetGroup(), ce->GetGroup());
    EXPECT_EQ(cc->GetRecordGroup(), ce->GetRecordGroup());

    auto day = receive(CDateEvent(23, kGameId, CDate(4, 5, 1850)));
    ASSERT_TRUE(day);
    auto* date = dynamic_cast<CDateEvent*>(day.get());
    ASSERT_NE(date, nullptr);
    // The event was built from a single date, and its second date reads back as the same day.
    EXPECT_EQ(date->GetSecondDate(), CDate(4, 5, 1850));
    EXPECT_EQ(date->GetPayloadSize(), 28);
    // The temporary message lives until the end of the full expression, so the raw pointer is
    // still valid while dynamic_cast looks at it.
    EXPECT_NE(dynamic_cast<CValueEvent*>(receive(CValueEvent(269, kSessionReceiverId, 3)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CSimpleEvent*>(receive(CSimpleEvent(73, kGameId)).get()), nullptr);

    const uint16_t steps[] = {1, 2};
    auto path = receive(CUnitMovePathEvent(CObjectId(4712, 9), 1, steps));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetSender(), kUnitExecutorId);
}

// One hand-made datagram with the result that the factory should give. The table of accepted edges
// uses it too, with Accepted as the result.
struct RejectCase {
    const char* name;
    Bytes datagram;
    EReceiveResult result;
};

// Makes a payload of whatever size is asked for, even one that the id's catalogue record doesn't
// allow. The tests need this for wrong sizes and for ids such as 459 and -1. Bytes not set later
// stay zero.
Bytes Payload(int id, int size, CObjectId to = CObjectId(4712, 1)) {
    CPayloadEvent m(id, to, size);
    return PayloadOf(m);
}

// Works on its own copy, so one base payload can serve several cases. The offset is not checked
// against the size: the caller has to keep it inside the payload.
Bytes With(Bytes p, int offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        p[size_t(offset++)] = b;
    return p;
}

// Stores the int low byte first, as the payload keeps it: 2049 becomes 01 08 00 00.
Bytes WithInt(Bytes p, int offset, int32_t v) {
    return With(p, offset, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// Each datagram breaks one rule, so that the result names that rule. The sizes come from the
// records: a chat is 30 bytes plus its count, so 45 bytes with a count of 11 is wrong where 41
// would fit, and an empty path is 38 bytes, so a count of 1 exceeds it. Countries run from -1 to
// 296 and provinces from 0 to 2867, and the values just outside are refused.
TEST_F(Receiving, MalformedAndUnsupportedMessagesAreRefused) {
    using R = EReceiveResult;
    Bytes chat = WithInt(Payload(0, 41), 24, 11); // u16 n = 11 and 2 zero bytes
    for (int i = 26; i < 37; ++i)
        chat[size_t(i)] = 'a'; // the NUL would be at 36
    // The used length at 2072 is left at zero, which makes this the empty chunk. The oversized
    // case sets the same field to 2049, one above the limit.
    Bytes chunk = Payload(273, 2076);
    Bytes shortDatagram = DatagramOf(Payload(63, 24));
    // The length field says 26 and the full datagram has 28 bytes. Cut to 24, it ends before its
    // own length.
    shortDatagram.resize(24);
    const RejectCase cases[] = {
        {"three bytes", {1, 2, 3}, R::Malformed},
        {"length below a header", DatagramOf(Bytes(19, 0)), R::Malformed},
        {"shorter than its length", shortDatagram, R::Malformed},
        {"id 459", DatagramOf(Payload(459, 20)), R::UnknownId},
        {"id -1", DatagramOf(Payload(-1, 20)), R::UnknownId},
        {"mouse move", DatagramOf(Payload(13, 36)), R::LocalOnly},
        {"animation tick", DatagramOf(Payload(27, 24)), R::LocalOnly},
        {"no network support", DatagramOf(Payload(4, 20)), R::LocalOnly},
        {"kill", DatagramOf(Payload(158, 28)), R::KillMessage},
        {"agent timer", DatagramOf(Payload(157, 24)), R::LocalOnly},
        {"agent list processing", DatagramOf(Payload(169, 24)), R::LocalOnly},
        {"value record too long", DatagramOf(Payload(269, 28)), R::WrongSize},
        {"value record too short", DatagramOf(Payload(269, 20)), R::WrongSize},
        {"claim as 28 bytes", DatagramOf(Payload(141, 28)), R::WrongSize},
        {"chat longer than its count", DatagramOf(WithInt(Payload(0, 45), 24, 11)), R::WrongCount},
        {"chat shorter than its fixed part", DatagramOf(Payload(0, 28)), R::WrongCount},
        {"path count beyond the payload", DatagramOf(With(Payload(49, 38), 30, {1, 0})),
         R::WrongCount},
        {"chat without its NUL", DatagramOf(chat), R::Unterminated},
        {"chat with an empty count", DatagramOf(Payload(0, 30)), R::Unterminated},
        {"rename without NUL", DatagramOf([] {
             Bytes p = Payload(55, 92);
             // The name field runs from 28 to the end at 92, 64 bytes. Filling all of it leaves no
             // NUL inside.
             std::fill(p.begin() + 28, p.end(), 'x');
             return p;
         }()),
         R::Unterminated},
        {"scenario without NUL", DatagramOf([] {
             Bytes p = Payload(2, 160, kGameId);
             // The text field is the 128 bytes from 24 to 151. The 8 bytes behind it stay zero, so
             // this also shows that a NUL after the field doesn't count.
             std::fill(p.begin() + 24, p.begin() + 152, 'x');
             return p;
         }()),
         R::Unterminated},
        {"country 297", DatagramOf(Payload(164, 32, CObjectId(3, 297))), R::BadRecipient},
        {"country -2", DatagramOf(Payload(164, 32, CObjectId(3, -2))), R::BadRecipient},
        {"province 2868", DatagramOf(Payload(107, 24, CObjectId(4, 2868))), R::BadRecipient},
        {"province -1", DatagramOf(Payload(107, 24, CObjectId(4, -1))), R::BadRecipient},
        {"empty file chunk", DatagramOf(chunk), R::BadField},
        {"oversized file chunk", DatagramOf(WithInt(chunk, 2072, 2049)), R::BadField},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Result(c.datagram), c.result);
        // Lines of the earlier cases must go first, or the count of exactly one below would be
        // wrong.
        log.clear();
        EXPECT_FALSE(ReceiveDatagram(c.datagram.data(), c.datagram.size(), kHost));
        EXPECT_EQ(log.size(), 1u); // dropped and logged, never a box
    }
}

// The counterpart of the refusals above: values on the allowed side of each limit. Id 141 has two
// valid sizes, 24 and 32, which is why 28 is refused above although it lies between them.
TEST_F(Receiving, EdgesOfTheChecksThatPass) {
    using R = EReceiveResult;
    Bytes chunk = WithInt(Payload(273, 2076), 2072, 2048);
    const RejectCase cases[] = {
        {"all countries", DatagramOf(Payload(164, 32, CObjectId(3, -1))), R::Accepted},
        {"rebel country", DatagramOf(Payload(164, 32, CObjectId(3, 296))), R::Accepted},
        {"last province slot", DatagramOf(Payload(107, 24, CObjectId(4, 2867))), R::Accepted},
        {"claim execute record", DatagramOf(Payload(141, 24)), R::Accepted},
        {"claim request record", DatagramOf(Payload(141, 32)), R::Accepted},
        {"full file chunk", DatagramOf(chunk), R::Accepted},
        {"longer datagram than needed",
         [] {
             Bytes d = DatagramOf(Payload(63, 24));
             // The datagram needs 28 bytes and gets 40. The length field decides where the payload
             // ends, so the extra bytes are ignored instead of making it malformed.
             d.resize(40, 0xEE);
             return d;
         }(),
         R::Accepted},
        {"empty path", DatagramOf(Payload(49, 38)), R::Accepted},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Result(c.datagram), c.result);
    }
}

// The client plays country 12, the other client 40; the stranger has none.
class SenderRule : public Receiving {
protected:
    // Runs the message through the sender check and the whole receive path:
    // both agree, and a refusal leaves one log line.
    bool Accepted(const CZUEvent& m, int sender) {
        // Judges the message as built, while the line after next judges it after a trip over the
        // wire. Comparing the two shows that the rule doesn't depend on something the datagram
        // loses.
        const bool direct = CheckSender(m, sender) == EReceiveResult::Accepted;
        Bytes d = Datagram(m);
        // Cleared after the direct check, so that the count below covers just the receive path.
        log.clear();
        const bool received = ReceiveDatagram(d.data(), d.size(), sender) != nullptr;
        EXPECT_EQ(direct, received);
        EXPECT_EQ(log.size(), received ? 0u : 1u);
        return received;
    }
    // Builds the catalogue record with its fields unset. Tests whose rule looks at a field, such
    // as a flag, an amount or a named country, set it afterwards.
    static std::unique_ptr<CCatalogueEvent> Message(int id, CObjectId to) {
        return std::make_unique<CCatalogueEvent>(id, to);
    }
};

TEST_F(SenderRule, CommandsForACountryByIdAndSender) {
    const CObjectId own(3, 12), other(3, 40);
    // {id, whether a client's windows build it for its own country}
    struct Row {
        int id;
        bool clientBuilds;
    };
    // The verdict holds for a record with unset fields. Id 411 is refused here because its amount
    // is zero; with a negative amount a client may send it, as the prestige tests below show. The
    // policy ids such as 369 pass because their flag is clear.
    const Row rows[] = {
        {96, true},
        {99, true},
        {101, true},
        {102, true},
        {103, true},
        {104, true},
        {239, true},
        {126, true},
        {155, true},
        {156, true},
        {170, true},
        {369, true},
        {373, true},
        {374, true},
        {379, true},
        {399, true},
        {380, true},
        {381, true},
        {396, true},
        // Only the simulating machine builds these.
        {23, false},
        {73, false},
        {100, false},
        {107, false},
        {108, false},
        {154, false},
        {164, false},
        {176, false},
        {182, false},
        {213, false},
        {395, false},
        {411, false},
        {458, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(Accepted(*Message(r.id, own), kHost));
        EXPECT_TRUE(Accepted(*Message(r.id, other), kHost));
        EXPECT_EQ(Accepted(*Message(r.id, own), kClient), r.clientBuilds);
        EXPECT_FALSE(Accepted(*Message(r.id, other), kClient));
        EXPECT_EQ(Accepted(*Message(r.id, other), kOther), r.clientBuilds);
        EXPECT_FALSE(Accepted(*Message(r.id, own), kStranger));
        // The stranger's country is -1, and so is the index of this recipient. The rule must not
        // take the two as a match, or a player without a country could command all of them.
        EXPECT_FALSE(Accepted(*Message(r.id, CObjectId(3, -1)), kStranger));
        // A country command addressed to the game is refused even for ids that a client may send
        // to its own country.
        EXPECT_FALSE(Accepted(*Message(r.id, kGameId), kClient));
    }
}

// Every other command message of a country travels only from the machine that
// runs the simulation, even addressed to the sender's own country: the
// client's windows send these as requests to the host's executors, or never.
TEST_F(SenderRule, CountryMessagesThatOnlyTheSimulationBuilds) {
    const int ids[] = {
        23,  28,  29,  32,  34,  43,  44,  45,  46,  51,  54,  56,  60,  61,  62,  68,  69,  71,
        73,  74,  81,  82,  93,  100, 105, 106, 107, 108, 116, 117, 119, 121, 122, 123, 127, 136,
        137, 141, 145, 150, 151, 152, 153, 154, 162, 163, 164, 165, 171, 172, 174, 175, 176, 177,
        179, 180, 181, 183, 184, 185, 186, 188, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199,
        200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217,
        219, 221, 222, 223, 224, 225, 226, 228, 229, 231, 232, 233, 234, 235, 236, 237, 240, 241,
        262, 280, 281, 282, 284, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 333, 334,
        360, 361, 362, 363, 388, 393, 394, 395, 397, 398, 405, 411, 412, 416, 426, 427, 428, 429,
        430, 431, 456};
    const CObjectId own(3, 12), other(3, 40);
    int checked = 0;
    for (int id : ids) {
        // A local notice is refused before the sender matters, so it would fail the host's
        // expectations below.
        if (!IsNetworkedEvent(id)) continue;
        ++checked;
        SCOPED_TRACE(id);
        EXPECT_TRUE(Accepted(*Message(id, own), kHost));
        EXPECT_TRUE(Accepted(*Message(id, other), kHost));
        // The recipient matches the sender's country here, so this refusal comes from the id
        // alone.
        EXPECT_FALSE(Accepted(*Message(id, own), kClient));
        EXPECT_FALSE(Accepted(*Message(id, other), kClient));
    }
    // Only the local notices (refresh windows, start the game timer) stay home.
    EXPECT_GE(checked, int(std::size(ids)) - 2);
}

TEST_F(SenderRule, ReformsAndPartyChoiceOnlyWithTheFlagClear) {
    for (int id : {369, 375, 399}) {
        SCOPED_TRACE(id);
        auto m = Message(id, CObjectId(3, 12));
        // Byte 24 is the flag. With the same id, recipient and sender but the flag clear, the
        // client's message is accepted.
        m->SetByte(24, 1); // set by the effects, which run on the simulating machine
        EXPECT_FALSE(Accepted(*m, kClient));
        EXPECT_TRUE(Accepted(*m, kHost));
    }
}

TEST_F(SenderRule, SenderFieldsOfAnotherCountryDoNotHelp) {
    // A war declared and an annexation offered in another country's name,
    // addressed to the sender's own country.
    auto war = Message(176, CObjectId(3, 12));
    // For id 176 the country in whose name the war is declared is the int at 44, and for 182 it is
    // the int at 20. GetSender is worked out from these fields, so it reports what the payload
    // claims and not which machine sent it.
    war->SetInt(44, 40);
    auto annex = Message(182, CObjectId(3, 12));
    annex->SetInt(20, 40);
    for (CCatalogueEvent* m : {war.get(), annex.get()}) {
        SCOPED_TRACE(m->GetId());
        EXPECT_EQ(m->GetSender(), CObjectId(3, 40));
        EXPECT_FALSE(Accepted(*m, kClient));
        // Slot 2 does play country 40, so the claimed name is true for it, but that doesn't give
        // it the right to send these ids.
        EXPECT_FALSE(Accepted(*m, kOther));
        EXPECT_TRUE(Accepted(*m, kHost));
    }
}

// The call goes to the ally, so the recipient can't prove the sender's right. The int at 52 names
// the caller and has to be the sender's own country: 12 passes from slot 1 and 7 does not.
TEST_F(SenderRule, CallToArmsInTheCallersName) {
    auto call = [](int caller) {
        auto m = std::make_unique<CCatalogueEvent>(178, CObjectId(3, 40));
        m->SetInt(52, caller);
        return m;
    };
    EXPECT_TRUE(Accepted(*call(12), kClient));
    EXPECT_FALSE(Accepted(*call(7), kClient));
    // Caller -1 equals the stranger's missing country, and this must not count as a match.
    EXPECT_FALSE(Accepted(*call(-1), kStranger));
    EXPECT_TRUE(Accepted(*call(7), kHost));
}

// A player's event window sends his choice to the event, for his own
// country; the event then checks that a firing awaits it.
TEST_F(SenderRule, AnEventChoiceOnlyForTheSendersOwnCountry) {
    struct Case {
        const char* name;
        CObjectId to;
        CObjectId country;
        bool clientSends;
    };
    // Both the recipient and the country field are checked. The third case has the right index,
    // 12, but type 4 instead of 3, so comparing the index alone would let it through.
    const Case cases[] = {
        {"for the own country", CObjectId(7, 901), CObjectId(3, 12), true},
        {"for another country", CObjectId(7, 901), CObjectId(3, 40), false},
        {"for a country's id of another type", CObjectId(7, 901), CObjectId(4, 12), false},
        {"to the own country instead of the event", CObjectId(3, 12), CObjectId(3, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Message(114, c.to);
        // The event is named in the payload as well as in the recipient. The last case changes the
        // recipient alone, and this field still names the event.
        m->SetObjectId(20, CObjectId(7, 901));
        m->SetObjectId(28, c.country);
        m->SetInt(36, 1);
        EXPECT_EQ(Accepted(*m, kClient), c.clientSends);
        EXPECT_FALSE(Accepted(*m, kStranger));
        EXPECT_TRUE(Accepted(*m, kHost));
    }
    // The firing itself comes only from the simulation.
    auto fire = Message(144, CObjectId(7, 901));
    fire->SetObjectId(28, CObjectId(3, 12));
    EXPECT_FALSE(Accepted(*fire, kClient));
    EXPECT_TRUE(Accepted(*fire, kHost));
}

TEST_F(SenderRule, RequestsPassToTheExecutors) {
    EXPECT_TRUE(Accepted(*Message(163, kCountryExecutorId), kClient));
    EXPECT_TRUE(Accepted(*Message(60, kAllHostExecutorsId), kClient));
    // Even a player without a country gets through, because the sender check leaves requests to
    // the executors, which do their own checking.
    EXPECT_TRUE(Accepted(*Message(195, kDiplomacyExecutorId), kStranger));
    // {2, 7} is the session receiver, not an executor.
    EXPECT_FALSE(Accepted(*Message(269, kSessionReceiverExecId), kClient));
}

// These ids are judged by recipient and not by country, so the client and the stranger get the
// same answer in each row.
TEST_F(SenderRule, SessionNoticesOnlyToTheirRecipients) {
    struct Case {
        const char* name;
        int id;
        CObjectId to;
        bool accepted;
    };
    const Case cases[] = {
        {"chat to all", 0, kGameId, true},
        {"chat to a country", 0, CObjectId(3, 40), true},
        {"chat to a group", 0, CObjectId(1, 4), true},
        {"chat to a province", 0, CObjectId(4, 10), false},
        {"chat to a unit", 0, CObjectId(4713, 2), false},
        {"chat to the session receiver", 0, kSessionReceiverId, false},
        {"chat to every country", 0, CObjectId(3, -1), false},
        {"country choice", 3, kGameId, true},
        {"country choice to a country", 3, CObjectId(3, 12), false},
        {"boot-up ready", 11, kGameId, true},
        {"boot-up ready to the session receiver", 11, kSessionReceiverId, false},
        {"player start", 263, kGameId, true},
        {"player start to a country", 263, CObjectId(3, 12), false},
        {"ping", 270, kSessionReceiverId, true},
        {"ping to the game", 270, kGameId, false},
        {"ping to a country", 270, CObjectId(3, 12), false},
        {"file request", 271, kGameId, true},
        {"file request to a province", 271, CObjectId(4, 10), false},
        {"chunk acknowledgement", 274, kGameId, true},
        {"chunk acknowledgement to an object", 274, CObjectId(4712, 3), false},
        // The pause button: the pause control checks who may pause or lift.
        {"pause", 159, kGameId, true},
        {"pause to a country", 159, CObjectId(3, 12), false},
        {"lift the pause", 160, kGameId, true},
        {"lift the pause to the session receiver", 160, kSessionReceiverId, false},
        {"pause again (scheduled where it is due)", 161, kGameId, false},
        // Notices the host alone sends.
        {"player data", 8, kGameId, false},
        {"scenario", 2, kGameId, false},
        {"advance the date", 269, kSessionReceiverId, false},
        {"game over", 264, kSessionReceiverId, false},
        {"file header", 272, kGameId, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chat has a counted text, which a bare record lacks, so it is built through its own
        // class. The other ids need no fields for this check.
        std::unique_ptr<CCatalogueEvent> m =
            c.id == 0 ? std::make_unique<CChatEvent>("hi", 1, c.to) : Message(c.id, c.to);
        EXPECT_EQ(Accepted(*m, kClient), c.accepted);
        EXPECT_EQ(Accepted(*m, kStranger), c.accepted); // no country needed
        EXPECT_TRUE(Accepted(*m, kHost));
    }
}

// A registered object with an owner, as units and divisions answer it.
class Owned : public CIdentified {
public:
    Owned(CObjectId id, int owner) : m_Owner(owner) { SetId(id); }
    int OwnerCountryIndex() const override { return m_Owner; }

private:
    int m_Owner;
};

TEST_F(SenderRule, RenameOnlyWhatTheSendersCountryOwns) {
    const Owned army(CObjectId(4713, 1), 12), division(CObjectId(5297, 4), 12);
    const Owned foreignDivision(CObjectId(5297, 5), 40);
    // Owner -1 stands for an object that belongs to no country. It equals the stranger's country,
    // so the rows without a country check that the two are not taken as a match.
    const Owned alliance(CObjectId(4714, 2), -1), war(CObjectId(4714, 3), -1);
    // The recipient and the renamed object are separate fields, so they can disagree. The object's
    // id is at 20 and the name has the 64 bytes from 28.
    auto rename = [](CObjectId to, CObjectId object) {
        auto m = std::make_unique<CCatalogueEvent>(55, to);
        m->SetObjectId(20, object);
        m->SetText(28, 64, "Old Guard");
        return m;
    };
    const CObjectId own(3, 12), other(3, 40);
    struct Case {
        const char* name;
        int sender;
        CObjectId to;
        CObjectId object;
        bool accepted;
    };
    // A client's rename needs two things: the object belongs to the sender's country, and the
    // message goes to that country or to the object itself. The rows break these one at a time. An
    // object that can't be found has no owner and is refused, while the host may rename anything.
    const Case cases[] = {
        {"own army through its owner", kClient, own, army.GetId(), true},
        {"own division through its owner", kClient, own, division.GetId(), true},
        {"own division to itself", kClient, division.GetId(), division.GetId(), true},
        {"own army through another country", kClient, other, army.GetId(), false},
        {"own army through the game", kClient, kGameId, army.GetId(), false},
        {"one object named, another addressed", kClient, division.GetId(), foreignDivision.GetId(),
         false},
        {"another country's division through its owner", kClient, own, foreignDivision.GetId(),
         false},
        {"another country's division to itself", kClient, foreignDivision.GetId(),
         foreignDivision.GetId(), false},
        {"an alliance", kClient, own, alliance.GetId(), false},
        {"an alliance to itself", kClient, alliance.GetId(), alliance.GetId(), false},
        {"a war", kClient, own, war.GetId(), false},
        {"a province", kClient, own, CObjectId(4, 10), false},
        {"an object that does not exist", kClient, own, CObjectId(4713, 99), false},
        {"no country: an alliance to itself", kStranger, alliance.GetId(), alliance.GetId(), false},
        {"no country: through the game", kStranger, kGameId, alliance.GetId(), false},
        {"no country: a division", kStranger, division.GetId(), division.GetId(), false},
        {"the other client's own", kOther, foreignDivision.GetId(), foreignDivision.GetId(), true},
        {"host: any object", kHost, other, alliance.GetId(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Accepted(*rename(c.to, c.object), c.sender), c.accepted);
    }
}

// Every country command message, by who may send it: the machine that runs
// the simulation sends all of them; a client sends a command of its windows,
// menus and console only to its own country, and nothing else at all except
// through the host's executors.
TEST_F(SenderRule, EveryCountryCommandMessageByRoute) {
    // The route says what a client's message must hold to be accepted, and build below fills in
    // those fields. Simulation means that no form of it is accepted from a client.
    enum class Route { Simulation, Own, Policy, CallToArms, Rename, PrestigeCost };
    struct Row {
        Route route;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {Route::Own, {96, 99, 101, 102, 103, 104, 126, 155, 156, 170, 239, 380, 381, 396}},
        {Route::Policy, {369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399}},
        {Route::CallToArms, {178}},
        {Route::Rename, {55}},
        {Route::PrestigeCost, {411}},
        {Route::Simulation,
         {23,  28,  29,  32,  34,  43,  44,  45,  46,  51,  54,  56,  60,  61,  62,  68,  69,
          71,  73,  74,  81,  82,  93,  98,  100, 105, 106, 107, 108, 116, 117, 119, 121, 122,
          123, 127, 136, 137, 141, 145, 150, 151, 152, 153, 154, 162, 163, 164, 165, 171, 172,
          174, 175, 176, 177, 179, 180, 181, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192,
          193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
          210, 211, 212, 213, 214, 215, 216, 217, 219, 221, 222, 223, 224, 225, 226, 228, 229,
          231, 232, 233, 234, 235, 236, 237, 240, 241, 262, 280, 281, 282, 284, 286, 287, 288,
          289, 290, 291, 292, 293, 294, 295, 296, 333, 334, 360, 361, 362, 363, 388, 393, 394,
          395, 397, 398, 405, 412, 416, 426, 427, 428, 429, 430, 431, 456}},
    };
    const CObjectId own(3, 12), other(3, 40);
    const Owned ownArmy(CObjectId(4713, 1), 12), foreignArmy(CObjectId(4714, 1), 40);
    // The message a client would send: for its own country, or for another.
    auto build = [&](Route route, int id, bool forOwn) {
        switch (route) {
        case Route::CallToArms: {
            // The recipient stays the ally in both forms. What changes is the caller's name at 52,
            // 12 or 40.
            auto m = Message(id, other); // to an ally, in the caller's name
            m->SetInt(52, forOwn ? 12 : 40);
            return m;
        }
        case Route::Rename: {
            auto m = Message(id, forOwn ? own : other);
            m->SetObjectId(20, forOwn ? ownArmy.GetId() : foreignArmy.GetId());
            return m;
        }
        case Route::PrestigeCost: {
            auto m = Message(id, forOwn ? own : other);
            // The amount has to be below zero, as an unset one would be refused whatever the
            // country.
            m->SetFloat(20, -10.0f);
            return m;
        }
        default:
            return Message(id, forOwn ? own : other);
        }
    };
    std::set<int> seen;
    for (const Row& row : rows)
        for (int id : row.ids) {
            SCOPED_TRACE(id);
            // Inserting fails for an id already seen, so an id can't stand under two routes with
            // different expectations.
            EXPECT_TRUE(seen.insert(id).second) << "listed twice";
            if (!IsNetworkedEvent(id)) {
                // The local notices never travel at all.
                EXPECT_TRUE(id == 71 || id == 262);
                continue;
            }
            const bool clientBuilds = row.route != Route::Simulation;
            EXPECT_TRUE(Accepted(*build(row.route, id, true), kHost));
            EXPECT_TRUE(Accepted(*build(row.route, id, false), kHost));
            EXPECT_EQ(Accepted(*build(row.route, id, true), kClient), clientBuilds);
            EXPECT_FALSE(Accepted(*build(row.route, id, false), kClient));
            // The message for country 12 is correct in itself, yet the stranger may not send it on
            // any route.
            EXPECT_FALSE(Accepted(*build(row.route, id, true), kStranger));
            if (row.route == Route::Policy) {
                auto effect = build(row.route, id, true);
                // The effects' flag turns an otherwise accepted policy message into one that a
                // client may not send.
                effect->SetByte(24, 1);
                EXPECT_FALSE(Accepted(*effect, kClient));
            }
            // As a request to the host's executors every id passes on, to be
            // checked there.
            EXPECT_TRUE(Accepted(*Message(id, kCountryExecutorId), kClient));
        }
    // Pins the size of the table, so an id dropped from a row by mistake is noticed. Adding a
    // country command means adding it to a row and raising this number.
    EXPECT_EQ(seen.size(), 178u);
}

// The technology window replaces the school of the player's own country and
// charges prestige for it: a client sends a school of the six and a
// prestige cost, nothing that adds prestige or names another country.
TEST_F(SenderRule, TechnologySchoolAndItsPrestigeCost) {
    const CObjectId own(3, 12), other(3, 40);
    // The school is the int at 20, and 0 to 5 are valid.
    auto school = [](CObjectId to, int value) {
        auto m = Message(364, to);
        m->SetInt(20, value);
        return m;
    };
    // The amount is the float at 20 and the effects' flag is the byte at 24. A client's amount
    // must be finite and below zero, with the flag clear.
    auto prestige = [](CObjectId to, float amount, uint8_t flag) {
        auto m = Message(411, to);
        m->SetFloat(20, amount);
        m->SetByte(24, flag);
        return m;
    };
    struct Case {
        const char* name;
        std::unique_ptr<CCatalogueEvent> m;
        bool client;
    };
    // Filled by push_back because the cases own their messages through unique_ptr. A braced list
    // would have to copy them, which doesn't compile.
    std::vector<Case> cases;
    cases.push_back({"first school", school(own, 0), true});
    cases.push_back({"last school", school(own, 5), true});
    cases.push_back({"no such school", school(own, 6), false});
    cases.push_back({"negative school", school(own, -1), false});
    cases.push_back({"another country's school", school(other, 2), false});
    cases.push_back({"the window's cost", prestige(own, -10.0f, 0), true});
    cases.push_back({"prestige added", prestige(own, 10.0f, 0), false});
    cases.push_back({"nothing", prestige(own, 0.0f, 0), false});
    cases.push_back({"with the effects' flag", prestige(own, -10.0f, 1), false});
    // Minus infinity is below zero, so a test of the sign alone would accept it.
    cases.push_back(
        {"without end", prestige(own, -std::numeric_limits<float>::infinity(), 0), false});
    // Comparisons with NaN are false, so a rule that refused amounts of zero or more would let
    // this one through. The check has to ask for a valid amount instead.
    cases.push_back(
        {"not a number", prestige(own, std::numeric_limits<float>::quiet_NaN(), 0), false});
    cases.push_back({"from another country", prestige(other, -10.0f, 0), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Accepted(*c.m, kClient), c.client);
        EXPECT_FALSE(Accepted(*c.m, kStranger));
        // The host's messages pass whatever their values are, even a school of 6 or a NaN, because
        // this check is about what clients may send.
        EXPECT_TRUE(Accepted(*c.m, kHost));
    }
}

TEST_F(Receiving, WithoutSessionHooksNobodyIsTheHost) {
    // Undoes the hooks from SetUp, so slot 0 no longer counts as the host. The date message needs
    // the host and is refused, while chat to the game needs neither host nor country and still
    // passes.
    ResetMessageHooks();
    CValueEvent date(269, kSessionReceiverId, 1);
    EXPECT_EQ(CheckSender(date, 0), EReceiveResult::NotFromSender);
    CChatEvent chat("x", 0, kGameId);
    EXPECT_EQ(CheckSender(chat, 0), EReceiveResult::Accepted);
}

TEST_F(Receiving, TheLogLineNamesTheMessageAndTheReason) {
    // Id 269 takes 24 bytes, so 28 is a wrong size. A client may not send this id either, but the
    // size is the reason logged, because the factory's checks come before the sender rules.
    Bytes d = DatagramOf(Payload(269, 28));
    EXPECT_FALSE(ReceiveDatagram(d.data(), d.size(), kClient));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("269"), std::string::npos);
    EXPECT_NE(log[0].find("_CZUEVT_TIMER_DATE_"), std::string::npos);
    EXPECT_NE(log[0].find(ReceiveResultText(EReceiveResult::WrongSize)), std::string::npos);
}

TEST_F(Receiving, TooLongForTheLengthFieldMakesNoCopy) {
    // The length is payload + 2 and must fit in 16 bits, so the largest payload is 65533 bytes.
    // One more would make the length 65536, which the field would store as 0.
    CPayloadEvent big(273, kGameId, kMaxWirePayload + 1);
    EXPECT_EQ(CZUEvent::MakeWireCopy(big), nullptr);
    // Allocated with new because the pointer is handed over to SendEventToOthers, and the test
    // does not delete it.
    auto* sent = new CPayloadEvent(273, kGameId, kMaxWirePayload + 1);
    SendEventToOthers(sent); // refused and logged, nothing queued
    EXPECT_EQ(Outgoing(), 0);
    EXPECT_EQ(log.size(), 1u);
    CPayloadEvent largest(273, kGameId, kMaxWirePayload);
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(largest);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetLength(), 65535);
    // Rounding 65535 up to 4 gives 65536, which no longer fits in 16 bits. The datagram size
    // therefore needs a wider type than the length field.
    EXPECT_EQ(wire->GetDatagramSize(), 65536);
}

} // namespace

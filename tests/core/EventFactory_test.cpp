// The wire form and the receive path: datagrams, the factory's checks and
// the sender rules.
#include <cstring>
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
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(m);
    EXPECT_TRUE(wire);
    if (!wire) return {};
    return Bytes(wire->GetBuffer(), wire->GetBuffer() + wire->GetDatagramSize());
}

// A datagram made by hand from a payload: length field, two spare bytes,
// payload, cut to the length rounded up to 4 (or padded to it).
Bytes DatagramOf(const Bytes& payload) {
    const int length = int(payload.size()) + 2;
    Bytes d(size_t((length + 3) & ~3), 0);
    d[0] = uint8_t(length);
    d[1] = uint8_t(length >> 8);
    std::memcpy(d.data() + 4, payload.data(), std::min(payload.size(), d.size() - 4));
    return d;
}

Bytes PayloadOf(const CZUEvent& m) {
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadSize());
}

class Receiving : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        MessageHooks().isSimulationPlayer = [](int player) { return player == kHost; };
        MessageHooks().countryOfPlayer = [](int player) {
            return player == kClient ? 12 : player == kOther ? 40 : -1;
        };
        MessageHooks().netLog = [this](const std::string& line) { log.push_back(line); };
    }

    EReceiveResult Result(const Bytes& datagram) {
        std::unique_ptr<CWireEvent> wire = CWireEvent::FromWire(datagram.data(), datagram.size());
        if (!wire) return EReceiveResult::Malformed;
        EReceiveResult r = EReceiveResult::Accepted;
        std::unique_ptr<CZUEvent> m = CreateEventFromWire(*wire, &r);
        EXPECT_EQ(m != nullptr, r == EReceiveResult::Accepted);
        return r;
    }

    static constexpr int kHost = 0, kClient = 1, kOther = 2, kStranger = 3;
    std::vector<std::string> log;
};

// Fills a catalogue record of the id so that it passes the receive checks,
// with a byte pattern that differs from id to id.
std::unique_ptr<CCatalogueEvent> FilledRecord(int id) {
    const SEventGroup* g = GetEventGroup(id);
    const int entries = g->list == ECountedList::None ? 0 : 3;
    auto m = std::make_unique<CCatalogueEvent>(id, CObjectId(4712, id), entries);
    const int size = m->GetPayloadSize();
    for (int i = kEventHeaderSize; i < size; ++i)
        m->SetByte(i, uint8_t(id * 7 + i * 13 + 1));
    if (g->list != ECountedList::None)
        m->SetU16(GetCountedLayout(g->list).countOffset, uint16_t(entries));
    if (g->textOffset) m->SetByte(g->textOffset + g->textLength - 1, 0);
    if (g->list == ECountedList::ChatText) m->SetByte(CChatEvent::kTextOffset + entries - 1, 0);
    if (id == 273) m->SetInt(2072, 2048);
    // The bytes a datagram does not carry hold nothing.
    const int carried = std::min(CWireEvent::DatagramSizeFor(size) - 4, size);
    for (int i = carried; i < size; ++i)
        m->SetByte(i, 0);
    return m;
}

TEST_F(Receiving, EveryNetworkedIdIsRebuiltByteForByte) {
    int checked = 0;
    for (int id = 0; id < kEventIdCount; ++id) {
        if (!IsNetworkedEvent(id) || id == 158) continue;
        SCOPED_TRACE(id);
        std::unique_ptr<CCatalogueEvent> original = FilledRecord(id);
        const Bytes datagram = Datagram(*original);
        ASSERT_EQ(datagram.size() % 4, 0u);
        std::unique_ptr<CZUEvent> received =
            ReceiveDatagram(datagram.data(), datagram.size(), kHost);
        ASSERT_TRUE(received);
        EXPECT_EQ(PayloadOf(*received), PayloadOf(*original));
        EXPECT_TRUE(received->GetExecuteFlag());
        EXPECT_FALSE(received->GetSendFlag());
        EXPECT_EQ(received->GetSender(), original->GetSender());
        auto* typed = dynamic_cast<CCatalogueEvent*>(received.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->GetGroup(), GetEventGroupIndex(id));
        ++checked;
    }
    EXPECT_EQ(checked, 435);
    EXPECT_TRUE(log.empty());
}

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
    CByteListEvent list(kGameId, four);
    ASSERT_EQ(list.GetPayloadSize(), 30);
    list.SetByte(28, 0xAA);
    list.SetByte(29, 0xBB);
    Bytes d = Datagram(list);
    ASSERT_EQ(d.size(), 32u);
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
    d = Datagram(value);
    ASSERT_EQ(d.size(), 28u);
    r = ReceiveDatagram(d.data(), d.size(), kHost);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetInt(20), -9);
}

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
    EXPECT_EQ(line->GetPlayer(), 3);
}

TEST_F(Receiving, ClassesFollowTheCatalogueGroups) {
    auto receive = [this](const CZUEvent& m) {
        Bytes d = Datagram(m);
        return ReceiveDatagram(d.data(), d.size(), kHost);
    };
    auto a = receive(CCatalogueEvent(28, CObjectId(4, 1)));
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
    EXPECT_EQ(date->GetSecondDate(), CDate(4, 5, 1850));
    EXPECT_EQ(date->GetPayloadSize(), 28);
    EXPECT_NE(dynamic_cast<CValueEvent*>(receive(CValueEvent(269, kSessionReceiverId, 3)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CSimpleEvent*>(receive(CSimpleEvent(73, kGameId)).get()), nullptr);

    const uint16_t steps[] = {1, 2};
    auto path = receive(CUnitMovePathEvent(CObjectId(4712, 9), 1, steps));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetSender(), kUnitExecutorId);
}

struct RejectCase {
    const char* name;
    Bytes datagram;
    EReceiveResult result;
};

Bytes Payload(int id, int size, CObjectId to = CObjectId(4712, 1)) {
    CPayloadEvent m(id, to, size);
    return PayloadOf(m);
}

Bytes With(Bytes p, int offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        p[size_t(offset++)] = b;
    return p;
}

Bytes WithInt(Bytes p, int offset, int32_t v) {
    return With(p, offset, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

TEST_F(Receiving, MalformedAndUnsupportedMessagesAreRefused) {
    using R = EReceiveResult;
    Bytes chat = WithInt(Payload(0, 41), 24, 11); // u16 n = 11 and 2 zero bytes
    for (int i = 26; i < 37; ++i)
        chat[size_t(i)] = 'a'; // the NUL would be at 36
    Bytes chunk = Payload(273, 2076);
    Bytes shortDatagram = DatagramOf(Payload(63, 24));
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
             std::fill(p.begin() + 28, p.end(), 'x');
             return p;
         }()),
         R::Unterminated},
        {"scenario without NUL", DatagramOf([] {
             Bytes p = Payload(2, 160, kGameId);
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
        log.clear();
        EXPECT_FALSE(ReceiveDatagram(c.datagram.data(), c.datagram.size(), kHost));
        EXPECT_EQ(log.size(), 1u); // dropped and logged, never a box
    }
}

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

TEST_F(Receiving, StateChangesOnlyFromTheMachineThatSendsThem) {
    auto value = [](int id, CObjectId to, int v = 0) {
        auto m = std::make_unique<CCatalogueEvent>(id, to);
        m->SetInt(20, v);
        return m;
    };
    auto callToArms = [](CObjectId to, int caller) {
        auto m = std::make_unique<CCatalogueEvent>(178, to);
        m->SetInt(52, caller);
        return m;
    };
    struct Case {
        const char* name;
        int sender;
        std::unique_ptr<CCatalogueEvent> m;
        bool accepted;
    };
    std::vector<Case> cases;
    cases.push_back({"host advances the date", kHost, value(269, kSessionReceiverId, 1), true});
    cases.push_back({"host executes for any country", kHost, value(164, CObjectId(3, 40)), true});
    cases.push_back(
        {"client advances the date", kClient, value(269, kSessionReceiverId, 1), false});
    cases.push_back(
        {"client chats", kClient, std::make_unique<CChatEvent>("hi", 1, CObjectId(3, 40)), true});
    cases.push_back({"client pings", kClient, value(270, kSessionReceiverId, 1), true});
    cases.push_back({"client is ready", kClient, value(11, kGameId, 1), true});
    cases.push_back({"client requests", kClient, value(163, kCountryExecutorId, 40), true});
    cases.push_back({"client asks all executors", kClient, value(60, kAllHostExecutorsId), true});
    cases.push_back(
        {"client to the session receiver", kClient, value(269, kSessionReceiverExecId), false});
    cases.push_back(
        {"client reforms its own country", kClient, value(369, CObjectId(3, 12)), true});
    cases.push_back({"client reforms another", kClient, value(369, CObjectId(3, 40)), false});
    cases.push_back({"client executes for itself", kClient, value(164, CObjectId(3, 40)), false});
    cases.push_back({"client calls its ally", kClient, callToArms(CObjectId(3, 40), 12), true});
    cases.push_back({"client calls for another", kClient, callToArms(CObjectId(3, 40), 7), false});
    cases.push_back({"client renames a division", kClient, value(55, CObjectId(4713, 3)), true});
    cases.push_back(
        {"client renames in another country", kClient, value(55, CObjectId(3, 40)), false});
    cases.push_back({"client starts the game", kClient, value(73, kGameId), false});
    cases.push_back(
        {"client changes a province", kClient, value(107, CObjectId(4, 10), 12), false});
    cases.push_back({"player without a country", kStranger, value(369, CObjectId(3, 0)), false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckSender(*c.m, c.sender) == EReceiveResult::Accepted, c.accepted);
        Bytes d = Datagram(*c.m);
        log.clear();
        EXPECT_EQ(ReceiveDatagram(d.data(), d.size(), c.sender) != nullptr, c.accepted);
        EXPECT_EQ(log.size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(Receiving, WithoutSessionHooksNobodyIsTheHost) {
    ResetMessageHooks();
    CValueEvent date(269, kSessionReceiverId, 1);
    EXPECT_EQ(CheckSender(date, 0), EReceiveResult::NotFromSender);
    CChatEvent chat("x", 0, kGameId);
    EXPECT_EQ(CheckSender(chat, 0), EReceiveResult::Accepted);
}

TEST_F(Receiving, TheLogLineNamesTheMessageAndTheReason) {
    Bytes d = DatagramOf(Payload(269, 28));
    EXPECT_FALSE(ReceiveDatagram(d.data(), d.size(), kClient));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("269"), std::string::npos);
    EXPECT_NE(log[0].find("_CZUEVT_TIMER_DATE_"), std::string::npos);
    EXPECT_NE(log[0].find(ReceiveResultText(EReceiveResult::WrongSize)), std::string::npos);
}

TEST_F(Receiving, TooLongForTheLengthFieldMakesNoCopy) {
    CPayloadEvent big(273, kGameId, kMaxWirePayload + 1);
    EXPECT_EQ(CZUEvent::MakeWireCopy(big), nullptr);
    auto* sent = new CPayloadEvent(273, kGameId, kMaxWirePayload + 1);
    SendEventToOthers(sent); // refused and logged, nothing queued
    EXPECT_EQ(Outgoing(), 0);
    EXPECT_EQ(log.size(), 1u);
    CPayloadEvent largest(273, kGameId, kMaxWirePayload);
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(largest);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetLength(), 65535);
    EXPECT_EQ(wire->GetDatagramSize(), 65536);
}

} // namespace

// The game file transfer: a host's senders and clients' receivers talking
// through a small in-process relay that stamps every message with its
// sender's slot as the session does; the files live in the test's folder.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Bz2Library.h"
#include "core/EventClasses.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "frontend/GameFileTransfer.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

using halbrent::test::TempDir;
namespace fs = std::filesystem;

// Uses a library object of its own, so the answer says only whether libbz2 can be loaded on this
// machine. Tests that need real compression skip themselves or their compressed cases when it is
// false.
bool HaveBz2() {
    CBz2Library lib;
    return lib.LoadBz2Library();
}

// Bytes that do not pack to nothing: a scenario-like text with binary runs.
std::string GameBytes(size_t size) {
    std::string s;
    uint32_t x = 12345;
    while (s.size() < size) {
        // A generator with a fixed seed: the same size gives the same bytes on every run, and the
        // unsigned arithmetic may wrap freely.
        x = x * 214013 + 2531011;
        // About two bytes in three become letters; the rest are the top byte of x, which can hold
        // any value, zero included, so a transfer that treated the data as text would be noticed.
        s += (x >> 16) % 3 ? static_cast<char>('a' + (x >> 16) % 26) : static_cast<char>(x >> 24);
    }
    s.resize(size);
    return s;
}

// The host (slot 0) and its clients; a message sent to the others reaches
// every party but its sender, one sent to a slot only that client.
class Relay {
public:
    // Clients take slots 1 to clients, as slot 0 is the host. The hooks are shared by the whole
    // program and hold a pointer to this relay, so only one relay can be in use at a time.
    explicit Relay(int clients) {
        for (int c = 1; c <= clients; ++c)
            receivers[c] = std::make_unique<CGameFileReceiver>();
        SGameFileTransferHooks& h = GameFileTransferHooks();
        h.localSlot = [this] { return current; };
        // The hook receives ownership of the message, and the unique_ptr takes it over at once.
        h.sendToOthers = [this](CZUEvent* m) { Post(-1, std::unique_ptr<CZUEvent>(m)); };
        // Here the caller keeps its message, so the wire needs a copy of the full payload that
        // lives until Run delivers it.
        h.sendToSlot = [this](const CZUEvent& m, int slot) {
            Post(slot, std::make_unique<CCatalogueEvent>(m, m.GetPayloadSize()));
        };
        // Only the id is kept for the tests to compare; the message belongs to the hook and is
        // deleted here.
        h.queueLocal = [this](CZUEvent* m) {
            local.push_back(m->GetId());
            delete m;
        };
        // Records the text key and returns null, so no box object exists during these tests.
        h.showBox = [this](const char* key) -> CGfxObject* {
            boxes.push_back(key);
            return nullptr;
        };
    }
    // Senders and receivers go before the hooks are reset, so whatever they call while closing
    // still reaches this relay.
    ~Relay() {
        senders.clear();
        receivers.clear();
        ResetGameFileTransferHooks();
    }

    // Sets the host as the current slot first, because messages the sender posts from its
    // constructor are stamped with it.
    void StartSender(const std::string& name, int slot, bool compress) {
        current = 0;
        senders[slot] = std::make_unique<CGameFileSender>(name, slot, compress);
    }
    // Delivers until nothing is left in flight.
    void Run() {
        // Handlers post replies while they run, so the packet is moved out and removed from the
        // queue before anyone sees it. A client's acknowledgement therefore joins the end of the
        // queue and reaches the host in a later round.
        while (!wire.empty()) {
            Packet p = std::move(wire.front());
            wire.pop_front();
            // Only a client's message to the others concerns the host; one addressed to a slot
            // goes to that client alone.
            if (p.to < 0 && p.from != 0) DeliverToHost(*p.message);
            for (auto& [slot, receiver] : receivers)
                if (slot != p.from && (p.to < 0 || p.to == slot)) {
                    // Must come before HandleEvent: the receiver asks for its local slot through
                    // the hook, and its replies are stamped with this value.
                    current = slot;
                    // Counts data messages per client before the receiver handles them, so refused
                    // chunks count too. The integer at 2072 is the number of bytes the chunk
                    // carries.
                    if (p.message->GetId() == 273)
                        ++chunks[slot], lastChunk[slot] = p.message->GetInt(2072);
                    receiver->HandleEvent(p.message.get());
                }
        }
    }
    void DeliverToHost(CZUEvent& m) {
        current = 0;
        for (auto it = senders.begin(); it != senders.end();) {
            // A result of 1 means the sender has finished and is to be deleted. erase returns the
            // next valid iterator, so the other senders still get the message.
            if (it->second->HandleEvent(&m) == 1)
                it = senders.erase(it);
            else
                ++it;
        }
    }
    // A message as the host would send it to everybody.
    void FromHost(std::unique_ptr<CZUEvent> m) { Post(-1, std::move(m), 0); }

    // Keyed by the slot of the client each sender serves, so the host can have several transfers
    // running at once.
    std::map<int, std::unique_ptr<CGameFileSender>> senders;
    std::map<int, std::unique_ptr<CGameFileReceiver>> receivers;
    // Ids of the messages queued for the local side, in order; a finished sender leaves one 7
    // here.
    std::vector<int32_t> local;
    std::vector<std::string> boxes;
    std::map<int, int> chunks, lastChunk;
    // The slot whose code is running now. It answers the localSlot hook and is the default sender
    // in Post, so tests that call a receiver directly must set it first.
    int current = 0;

private:
    struct Packet {
        // A value of -1 in to means everybody but the sender.
        int from, to;
        std::unique_ptr<CZUEvent> message;
    };
    // The default of -2 stands for the current slot. FromHost passes 0 instead, so its messages
    // come from the host whichever slot ran last.
    void Post(int to, std::unique_ptr<CZUEvent> m, int from = -2) {
        const int sender = from == -2 ? current : from;
        m->SetSenderPlayer(sender);
        wire.push_back({sender, to, std::move(m)});
    }
    std::deque<Packet> wire;
};

// Builds the announcement that opens a transfer: the receiving slot at offset 20 and the file's
// length in bytes at 24. The size is not checked, so tests can announce impossible ones.
std::unique_ptr<CZUEvent> Header(int slot, int32_t size) {
    auto m = std::make_unique<CCatalogueEvent>(272, kGameId);
    m->SetInt(20, slot);
    m->SetInt(24, size);
    return m;
}

// Data starts at offset 20 and has room for 2048 bytes, which puts the slot at 20 + 2048 = 2068
// and the length at 2072. Longer input would run into those two fields, so callers cut their data
// to 2048 first.
std::unique_ptr<CZUEvent> Chunk(int slot, const std::string& bytes) {
    auto m = std::make_unique<CCatalogueEvent>(273, kGameId);
    std::memcpy(m->GetPayload() + 20, bytes.data(), bytes.size());
    m->SetInt(2068, slot);
    m->SetInt(2072, static_cast<int32_t>(bytes.size()));
    return m;
}

// Gives each test an empty game folder of its own. The folder setting and the hooks are global, so
// TearDown restores both while the temporary folder still exists.
class GameFileTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir.path());
        fs::create_directories(dir / "scenarios/save games");
    }
    void TearDown() override {
        ResetGameFileTransferHooks();
        platform::setGameFolder({});
    }
    // Nothing but the game file is left in the client's folder.
    void ExpectOnlyTheGameFile(const std::string& base) {
        EXPECT_FALSE(fs::exists(dir / (base + ".part")));
        EXPECT_FALSE(fs::exists(dir / (base + ".bz2")));
    }
    TempDir dir;
};

// Sends one file per case from host to client and compares the bytes. The sizes sit on both sides
// of the chunk limit: 2049 bytes need a full chunk and a second one with 1 byte, while an empty
// file needs none and must still complete.
TEST_F(GameFileTransfer, FilesArriveWholeInChunksOf2048) {
    struct Case {
        size_t size;
        bool compress;
        int chunks;    // uncompressed: how many 273 the file takes
        int lastChunk; // and the last one's length
    };
    // Compressed cases carry -1 because their chunk count depends on the packed size, so the test
    // leaves it unchecked.
    const Case cases[] = {
        {0, false, 0, 0},           {2048, false, 1, 2048},   {2049, false, 2, 1},
        {3 * 2048, false, 3, 2048}, {0, true, -1, -1},        {2048, true, -1, -1},
        {2049, true, -1, -1},       {3 * 2048, true, -1, -1}, {300000, true, -1, -1}};
    const bool bz2 = HaveBz2();
    for (const Case& c : cases) {
        if (c.compress && !bz2) continue;
        SCOPED_TRACE(std::to_string(c.size) + (c.compress ? " compressed" : " as it is"));
        const std::string bytes = GameBytes(c.size);
        dir.write("scenarios/host.zug", bytes);
        // A packed file left by an earlier case must not be there when the next sender starts.
        fs::remove(dir / "scenarios/host.bz2");
        // The client already has a file of that name, so the case also shows that a complete
        // transfer replaces it.
        dir.write("scenarios/save games/mine.zug", "an older copy");
        Relay relay(1);
        // Transfer names use backslashes and have no extension, while the test reads the result
        // from disk with forward slashes and .zug.
        relay.receivers[1]->Expect("scenarios\\save games\\mine");
        relay.StartSender("scenarios\\host", 1, c.compress);
        EXPECT_EQ(relay.senders[1]->compressed, c.compress);
        relay.Run();
        EXPECT_TRUE(relay.senders.empty()); // complete and deleted
        EXPECT_EQ(relay.local, std::vector<int32_t>{7});
        EXPECT_TRUE(relay.receivers[1]->lastComplete);
        EXPECT_EQ(dir.read("scenarios/save games/mine.zug"), bytes);
        if (c.chunks >= 0) {
            // The map gives 0 for a client that never got a chunk, which is what the empty file
            // expects.
            EXPECT_EQ(relay.chunks[1], c.chunks);
            EXPECT_EQ(relay.lastChunk[1], c.lastChunk);
        }
        ExpectOnlyTheGameFile("scenarios/save games/mine");
        // Only the wait box while compressing.
        EXPECT_EQ(relay.boxes.size(), c.compress ? 1u : 0u);
    }
}

// Both transfers are on the wire together, so their messages interleave, and each side has to tell
// them apart by slot.
TEST_F(GameFileTransfer, TwoReceiversAtOnceEachGetTheirOwn) {
    const std::string bytes = GameBytes(5000);
    dir.write("scenarios/host.zug", bytes);
    Relay relay(2);
    relay.receivers[1]->Expect("scenarios\\save games\\one");
    relay.receivers[2]->Expect("scenarios\\save games\\two");
    relay.StartSender("scenarios\\host", 1, false);
    relay.StartSender("scenarios\\host", 2, false);
    relay.Run();
    EXPECT_TRUE(relay.senders.empty());
    // One 7 for each finished sender.
    EXPECT_EQ(relay.local, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(dir.read("scenarios/save games/one.zug"), bytes);
    EXPECT_EQ(dir.read("scenarios/save games/two.zug"), bytes);
    // Each chunk went to its own client only.
    EXPECT_EQ(relay.chunks[1], 3);
    // 5000 bytes make 2048 + 2048 + 904, so three chunks; a client that also saw the other's data
    // would count six.
    EXPECT_EQ(relay.chunks[2], 3);
}

TEST_F(GameFileTransfer, HostWithoutBzip2SendsTheFileAsItIsAndTheClientKeepsIt) {
    const std::string bytes = GameBytes(4100);
    dir.write("scenarios/host.zug", bytes);
    Relay relay(1);
    // No library has this name, so loading fails even where libbz2 is installed, and the test
    // needs no skip.
    GameFileTransferHooks().libraryNames = {"libno-such-bzip2.so"};
    // Built again after the name is changed, so nothing loaded under the usual names can carry
    // over.
    relay.receivers[1] = std::make_unique<CGameFileReceiver>();
    relay.receivers[1]->Expect("scenarios\\save games\\mine");
    relay.StartSender("scenarios\\host", 1, true);
    // The sender was asked to compress but falls back to the plain file and clears the flag.
    EXPECT_FALSE(relay.senders[1]->compressed);
    // Both boxes appear while the sender is being built, before any message is delivered.
    EXPECT_EQ(relay.boxes,
              (std::vector<std::string>{"BZIP_COMPRESSING_FILE_WAIT", "BZIP_COMPRESSION_FAILED"}));
    relay.Run();
    // No expansion is tried on data that is no bzip2 stream: the file is the
    // game file, and the next announcement verifies it.
    EXPECT_TRUE(relay.receivers[1]->lastComplete);
    EXPECT_EQ(dir.read("scenarios/save games/mine.zug"), bytes);
    ExpectOnlyTheGameFile("scenarios/save games/mine");
    EXPECT_EQ(relay.boxes.size(), 2u);
}

// The order matters: the sender packs the file while the library can still be loaded, and only
// then is the name changed for the client.
TEST_F(GameFileTransfer, ClientWithoutBzip2ShowsTheFailureBox) {
    if (!HaveBz2()) GTEST_SKIP() << "libbz2 is not installed";
    dir.write("scenarios/host.zug", GameBytes(3000));
    Relay relay(1);
    relay.StartSender("scenarios\\host", 1, true);
    // Drops the host's wait box, so the list compared below holds only what the client shows.
    relay.boxes.clear();
    GameFileTransferHooks().libraryNames = {"libno-such-bzip2.so"};
    relay.receivers[1] = std::make_unique<CGameFileReceiver>();
    relay.receivers[1]->Expect("scenarios\\save games\\mine");
    relay.Run();
    EXPECT_FALSE(relay.receivers[1]->lastComplete);
    EXPECT_EQ(relay.boxes, std::vector<std::string>{"BZIP_DECOMPRESSION_FAILED"});
    // The client had no file of this name before, and the packed data must not end up under it.
    EXPECT_FALSE(fs::exists(dir / "scenarios/save games/mine.zug"));
    ExpectOnlyTheGameFile("scenarios/save games/mine");
}

// Streams the host should never send: each leaves the client's old file as
// it was, nothing half-written behind, and no box.
TEST_F(GameFileTransfer, DamagedOrOversizedStreamsLeaveTheOldFile) {
    if (!HaveBz2()) GTEST_SKIP() << "libbz2 is not installed";
    // Expands to exactly 100000 bytes, so the cap of 99999 in the last case is too small by a
    // single byte.
    dir.write("big.zug", std::string(100000, 'x'));
    CBz2Library lib;
    ASSERT_TRUE(lib.CompressSave("big", false));
    const std::string packed = dir.read("big.bz2");
    std::string damaged = packed;
    // Flips bits in eight bytes in the middle and leaves the start alone, so the data still begins
    // like a bzip2 stream and the damage shows only during expansion.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 8; ++i)
        damaged[i] ^= 0x33;
    struct Case {
        const char* name;
        std::string stream;
        uint64_t cap;
    };
    const Case cases[] = {
        {"damaged", damaged, kMaxExpandedGameFileBytes},
        {"cut short", packed.substr(0, packed.size() - 10), kMaxExpandedGameFileBytes},
        {"past the cap", packed, 99999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("scenarios/save games/mine.zug", "the old file");
        Relay relay(1);
        GameFileTransferHooks().maxExpandedBytes = c.cap;
        relay.receivers[1]->Expect("scenarios\\save games\\mine");
        // Announces the true length of the altered stream, so the transfer itself completes and
        // only the expansion can fail.
        relay.FromHost(Header(1, static_cast<int32_t>(c.stream.size())));
        // Queues all chunks without waiting for acknowledgements, as no sender exists here. substr
        // shortens the last piece to what is left.
        for (size_t at = 0; at < c.stream.size(); at += 2048)
            relay.FromHost(Chunk(1, c.stream.substr(at, 2048)));
        relay.Run();
        EXPECT_FALSE(relay.receivers[1]->lastComplete);
        EXPECT_EQ(dir.read("scenarios/save games/mine.zug"), "the old file");
        ExpectOnlyTheGameFile("scenarios/save games/mine");
        EXPECT_TRUE(relay.boxes.empty());
    }
}

TEST_F(GameFileTransfer, ReceiverRefusesWhatItDidNotAskFor) {
    struct Case {
        const char* name;
        bool expect;             // a file was asked for
        int32_t size;            // of the header
        std::vector<int> chunks; // lengths sent after it
        bool headerTaken;
        int acks; // acknowledgements sent
    };
    // An accepted header earns one acknowledgement and so does each accepted chunk. In the last
    // case the header and the first 2048 bytes make 2; the second chunk would reach 4096 of 3000,
    // so it is refused and gets none.
    const Case cases[] = {
        {"nothing asked for", false, 10, {}, false, 0},
        {"negative size", true, -1, {}, false, 0},
        {"size past the cap", true, kMaxGameFileBytes + 1, {}, false, 0},
        {"chunk past the size", true, 10, {11}, true, 1},
        {"second chunk past the size", true, 3000, {2048, 2048}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("scenarios/save games/mine.zug", "the old file");
        Relay relay(1);
        int acks = 0;
        // Replaces the relay's hook, so nothing goes on the wire; it counts acknowledgements and
        // deletes the message it now owns.
        GameFileTransferHooks().sendToOthers = [&](CZUEvent* m) {
            acks += m->GetId() == 274;
            delete m;
        };
        CGameFileReceiver& r = *relay.receivers[1];
        relay.current = 1;
        if (c.expect) r.Expect("scenarios\\save games\\mine");
        auto header = Header(1, c.size);
        // HandleEvent returns 3 for a message it took and 0 for one it left alone.
        EXPECT_EQ(r.HandleEvent(header.get()), c.headerTaken ? 3 : 0);
        for (int length : c.chunks) {
            auto chunk = Chunk(1, std::string(size_t(length), 'z'));
            r.HandleEvent(chunk.get());
        }
        EXPECT_EQ(acks, c.acks);
        // A chunk that overruns ends the whole transfer; it is not merely skipped.
        EXPECT_FALSE(r.InProgress());
        EXPECT_EQ(dir.read("scenarios/save games/mine.zug"), "the old file");
        ExpectOnlyTheGameFile("scenarios/save games/mine");
    }
}

TEST_F(GameFileTransfer, MessagesForAnotherSlotAreLeftAlone) {
    dir.write("scenarios/host.zug", GameBytes(5000));
    Relay relay(1);
    relay.current = 1;
    CGameFileReceiver& r = *relay.receivers[1];
    r.Expect("scenarios\\save games\\mine");
    // The receiver is waiting for a file, so the slot number is the only reason to ignore this
    // header.
    auto header = Header(2, 10);
    EXPECT_EQ(r.HandleEvent(header.get()), 0);
    auto chunk = Chunk(2, "abc");
    EXPECT_EQ(r.HandleEvent(chunk.get()), 0);
    EXPECT_FALSE(r.InProgress());

    // Run is never called here: the acknowledgements are handed to the sender one at a time to see
    // which of them moves it on.
    relay.StartSender("scenarios\\host", 1, false);
    CGameFileSender& s = *relay.senders[1];
    // Another slot's acknowledgement, and one for slot 1 sent by slot 2.
    CValueEvent other(274, kGameId, 2);
    other.SetSenderPlayer(2);
    EXPECT_EQ(s.HandleEvent(&other), 0);
    CValueEvent forged(274, kGameId, 1);
    forged.SetSenderPlayer(2);
    EXPECT_EQ(s.HandleEvent(&forged), 0);
    EXPECT_EQ(s.bytesSent, 0);
    CValueEvent own(274, kGameId, 1);
    own.SetSenderPlayer(1);
    EXPECT_EQ(s.HandleEvent(&own), 3);
    // The first valid acknowledgement answers the header and releases exactly one full chunk of
    // the 5000 bytes.
    EXPECT_EQ(s.bytesSent, 2048);
}

TEST_F(GameFileTransfer, LeavingInMidTransferDeletesTheUnfinishedFile) {
    dir.write("scenarios/save games/mine.zug", "the old file");
    Relay relay(1);
    relay.current = 1;
    relay.receivers[1]->Expect("scenarios\\save games\\mine");
    // Announces 5000 bytes but delivers 2048, so the transfer stays open with its data in the
    // .part file.
    auto header = Header(1, 5000);
    relay.receivers[1]->HandleEvent(header.get());
    auto chunk = Chunk(1, std::string(2048, 'q'));
    relay.receivers[1]->HandleEvent(chunk.get());
    EXPECT_TRUE(relay.receivers[1]->InProgress());
    EXPECT_TRUE(fs::exists(dir / "scenarios/save games/mine.part"));
    // Destroying the receiver has to remove the .part file; the old .zug was never touched because
    // data goes there only after a complete transfer.
    relay.receivers.clear(); // the client screen closes
    EXPECT_EQ(dir.read("scenarios/save games/mine.zug"), "the old file");
    ExpectOnlyTheGameFile("scenarios/save games/mine");
}

// A name announced by a peer becomes a path on this machine, so it must match one of two folders
// followed by a single plain file name.
TEST(PeerGameFileName, OnlyPlainNamesInTheTwoGameFolders) {
    struct Case {
        const char* announced;
        const char* path; // "" refused
    };
    // Folder names match in any case and come back in lower case, while the file name keeps its
    // own: SCENARIOS\Grand Campaign gives scenarios\Grand Campaign. Dot names, slashes, colons,
    // control characters, other folders and an empty file name give an empty result.
    const Case cases[] = {
        {"scenarios\\1836", "scenarios\\1836"},
        {"SCENARIOS\\Grand Campaign", "scenarios\\Grand Campaign"},
        {"scenarios\\save games\\my game", "scenarios\\save games\\my game"},
        {"Scenarios\\Save Games\\x", "scenarios\\save games\\x"},
        {"..\\x", ""},
        {"scenarios\\..\\x", ""},
        {"scenarios\\..", ""},
        {"scenarios\\.", ""},
        {"scenarios\\save games\\..\\..\\x", ""},
        {"/etc/passwd", ""},
        {"\\scenarios\\x", ""},
        {"C:\\scenarios\\x", ""},
        {"scenarios\\C:x", ""},
        {"scenarios\\a/b", ""},
        {"scenarios\\tutorial\\x", ""},
        {"maps\\x", ""},
        {"x", ""},
        {"scenarios\\", ""},
        {"scenarios\\a\tb", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        EXPECT_EQ(PeerGameFileName(c.announced), c.path);
    }
}

} // namespace

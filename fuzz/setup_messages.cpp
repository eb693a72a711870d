// Feeds arbitrary sequences of what the other machines send during the
// multiplayer set-up to the host's set-up screen or to a client's: chat,
// announcements, country requests and confirmations, options, player data,
// file requests, headers, chunks and acknowledgements, ban, start and the
// session's end, each stamped with any sender and taken through the receive
// path as a datagram would be. Every input must end without a crash or a
// sanitizer report, and:
//   - on the host, no two players hold one country, and every country held
//     is a nation of the shown game;
//   - on a client, every country is -1 or a country slot;
//   - the client's transfer never counts past the announced size;
//   - nothing is written outside the two game file folders.
//
// Input: one byte of set-up (bit 0: this machine hosts; bit 1: the first
// scenario is shown before the first message; bit 2: a client sits at slot
// 2 instead of 1), then records {u8 what; u8 sender; u32 a; u8 n; n bytes}.
//
// The screens read the small generated world's texts, fonts, pictures and
// scenarios, copied once into the run's own folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "FuzzScreen.h"
#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetSession.h"
#include "frontend/SetupScreens.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Window.h"
#include "session/WorldState.h"
#include "support/SetupSession.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 3;
constexpr int kCountrySlots = 297;
// The messages of the set-up, in the order the record's first byte picks.
constexpr int32_t kIds[] = {0, 1, 2, 3, 6, 7, 8, 10, 21, 268, 271, 272, 273, 274, 277};

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

fuzz::RunFolder& Folder() {
    static fuzz::RunFolder folder("setup_messages");
    return folder;
}

// The files of the run's folder before any input, by relative path.
std::set<std::string>& Before() {
    static std::set<std::string> files;
    return files;
}

// Every entry of the run's folder, by relative path ("/" separators).
std::vector<std::string> Entries() {
    const std::string root = Folder().path().generic_string() + "/";
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Folder().path()))
        out.push_back(e.path().generic_string().substr(root.size()));
    return out;
}

std::string FirstScenario() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Folder().path() / "scenarios"))
        if (e.path().extension() == ".zug") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files.empty() ? std::string() : "scenarios\\" + files.front().stem().string();
}

void Setup() {
    fuzz::SetUpScreen(Folder(), {"db", "config", "gfx", "scenarios"});
    // The scenarios cut after their header: the screens read no further,
    // and each input reads them again.
    for (const auto& e : fs::directory_iterator(Folder().path() / "scenarios")) {
        if (e.path().extension() != ".zug") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        size_t at = text.find("header = {");
        for (int depth = 0; at != std::string::npos && at < text.size(); ++at) {
            depth += text[at] == '{';
            if (text[at] == '}' && --depth == 0) break;
        }
        if (at == std::string::npos || at >= text.size()) std::abort();
        std::ofstream(e.path(), std::ios::binary | std::ios::trunc)
            << text.substr(0, at + 1) << "\n";
    }
    for (const std::string& e : Entries())
        Before().insert(e);
}

// The message as the sender's machine would build it, with the record's
// bytes in its fields.
std::unique_ptr<CZUEvent> Build(int32_t id, uint32_t a, const uint8_t* bytes, size_t n) {
    const std::string text(reinterpret_cast<const char*>(bytes), n);
    std::unique_ptr<CCatalogueEvent> m;
    switch (id) {
    case 0:
        return std::make_unique<CChatEvent>(text, int32_t(a % 4), kGameId);
    case 1:
    case 7:
    case 10:
        return std::make_unique<CSimpleEvent>(id, kGameId);
    case 2:
        m = std::make_unique<CScenarioEvent>(int32_t(a), text, int32_t(a >> 8), int32_t(a >> 3));
        return m;
    case 268:
    case 271:
    case 274:
        return std::make_unique<CValueEvent>(id, kGameId, int32_t(a % 5) - 1);
    case 277:
        return std::make_unique<CByteListEvent>(kGameId, std::span(bytes, n));
    case 8:
        m = std::make_unique<CCatalogueEvent>(id, kGameId, 0, 108);
        break;
    default:
        m = std::make_unique<CCatalogueEvent>(id, kGameId);
        break;
    }
    // Fields from the record's number first: a player id and a country for
    // 3, a slot and a size for 272, a slot and a length for 273.
    const int32_t low = int32_t(a % 4), high = int32_t(a >> 2);
    if (id == 3) {
        m->SetInt(20, 100 + low);
        m->SetInt(24, high % 300 - 1);
    } else if (id == 272) {
        m->SetInt(20, low);
        m->SetInt(24, high % 20000 - 1);
    } else if (id == 273) {
        m->SetInt(2068, low);
        m->SetInt(2072, high % 2100 - 1);
    } else if (m->GetPayloadSize() >= 24) {
        m->SetInt(20, high % 300 - 1);
    }
    // Then the record's bytes over the fields.
    for (size_t i = 0; i < n && 20 + int(i) < m->GetPayloadSize(); ++i)
        m->SetByte(int(20 + i), bytes[i]);
    return m;
}

// The message after the trip over the wire: refused ones are null.
std::unique_ptr<CZUEvent> OverTheWire(const CZUEvent& m, int sender) {
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(m);
    if (!wire) return nullptr;
    return ReceiveDatagram(wire->GetBuffer(), size_t(wire->GetDatagramSize()), sender);
}

void CheckCountries(bool host, const CFESetupScreen& screen) {
    const CNetSession& s = *g_pNetSession;
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i) {
        const int c = s.players[i].country;
        if (c < -1 || c >= kCountrySlots) std::abort();
        if (!host || c == -1) continue;
        bool nation = false;
        for (int k = 0; screen.scenarioPanel && k < screen.scenarioPanel->nationCount; ++k)
            nation = nation || screen.scenarioPanel->NationCountry(k) == c;
        if (!nation) std::abort();
        for (int j = i + 1; j < s.playerCount && j < CNetSession::kMaxPlayers; ++j)
            if (s.players[j].country == c) std::abort();
    }
}

void CheckFolder() {
    for (const std::string& rel : Entries()) {
        if (Before().count(rel)) continue;
        const bool gameFolder =
            rel.rfind("scenarios/", 0) == 0 && (rel.find('/', 10) == std::string::npos ||
                                                (rel.rfind("scenarios/save games/", 0) == 0 &&
                                                 rel.find('/', 21) == std::string::npos));
        if (!gameFolder && rel != "scenarios/save games") std::abort();
    }
}

void RemoveNewFiles() {
    std::vector<std::string> extra;
    for (const std::string& rel : Entries())
        if (!Before().count(rel)) extra.push_back(rel);
    std::error_code ignored;
    for (auto it = extra.rbegin(); it != extra.rend(); ++it)
        fs::remove_all(Folder().path() / *it, ignored);
}

std::unique_ptr<CFESetupScreen> Open(bool host, bool showScenario) {
    std::unique_ptr<CFESetupScreen> screen;
    if (host)
        screen = std::make_unique<CFEGameSetup>();
    else
        screen = std::make_unique<CFEMultiplayerSetup>();
    if (showScenario) screen->ShowGameFile(FirstScenario());
    return screen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    const bool host = (data[0] & 1) != 0;
    const bool showScenario = (data[0] & 2) != 0;
    const int local = host ? 0 : (data[0] & 4) ? 2 : 1;

    MessageHooks().netLog = [](const std::string&) {};
    {
        setupsession::CSetupSession session;
        setupsession::CSetupSession::Players(kPlayers, local, host);
        std::unique_ptr<CFESetupScreen> screen = Open(host, showScenario);
        size_t at = 1;
        while (at + 7 <= size) {
            const uint8_t what = data[at];
            const int sender = data[at + 1] % 4;
            const uint32_t a = Get32(data + at + 2);
            const size_t n = std::min<size_t>(data[at + 6], size - at - 7);
            const uint8_t* bytes = data + at + 7;
            at += 7 + n;
            const int32_t id = kIds[what % std::size(kIds)];
            std::unique_ptr<CZUEvent> m = OverTheWire(*Build(id, a, bytes, n), sender);
            if (!m) continue;
            if (screen->HandleEvent(m.get()) == kScreenFinished) screen = Open(host, showScenario);
            CheckCountries(host, *screen);
            if (auto* client = dynamic_cast<CFEMultiplayerSetup*>(screen.get());
                client && client->receiver.bytesReceived > client->receiver.expectedSize)
                std::abort();
            screen->Draw(0);
            GetScheduler().FlushOutgoing();
            while (CZUEvent* queued = GetScheduler().PopDue())
                delete queued;
        }
        screen.reset();
        CheckFolder();
        RemoveNewFiles();
    }
    ResetMessageHooks();
    return 0;
}

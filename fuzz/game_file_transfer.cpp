// Drives the game file transfer with arbitrary message sequences: headers,
// chunks and acknowledgements for any slot, stamped with any sender, reaching
// a receiver (this machine at slot 1) and a host's sender for slot 1. Every
// input must end without a crash or a sanitizer report, the receiver may
// write nothing beyond the announced size, and nothing half-written may be
// left behind once the receiver is gone.
//
// Input: one byte of set-up (bit 0: the sender compresses), then records
// {u8 what; u8 sender; u32 a; u32 b; u8 n; n bytes}.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "frontend/GameFileTransfer.h"

namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

fuzz::RunFolder& Folder() {
    static fuzz::RunFolder folder("game_file_transfer");
    static bool written = false;
    if (!written) {
        written = true;
        std::string game;
        for (int i = 0; i < 5000; ++i)
            game += static_cast<char>('a' + i % 23);
        folder.write("scenarios\\host.zug", game);
        folder.write("scenarios\\save games\\keep.txt", "");
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Folder();
    MessageHooks().netLog = [](const std::string&) {};
    SGameFileTransferHooks& hooks = GameFileTransferHooks();
    hooks.localSlot = [] { return 1; };
    hooks.sendToOthers = [](CZUEvent* m) { delete m; };
    hooks.sendToSlot = [](const CZUEvent&, int) {};
    hooks.queueLocal = [](CZUEvent* m) { delete m; };
    hooks.showBox = [](const char*) -> CGfxObject* { return nullptr; };
    hooks.maxExpandedBytes = 1 << 20;
    {
        auto receiver = std::make_unique<CGameFileReceiver>();
        auto sender = std::make_unique<CGameFileSender>("scenarios\\host", 1, (data[0] & 1) != 0);
        size_t at = 1;
        while (at + 11 <= size) {
            const uint8_t what = data[at];
            const int from = data[at + 1] % 4;
            const uint32_t a = Get32(data + at + 2);
            const uint32_t b = Get32(data + at + 6);
            const size_t n = std::min<size_t>(data[at + 10], size - at - 11);
            const uint8_t* bytes = data + at + 11;
            at += 11 + n;
            std::unique_ptr<CCatalogueEvent> m;
            switch (what % 5) {
            case 0: // header
                m = std::make_unique<CCatalogueEvent>(272, kGameId);
                m->SetInt(20, int32_t(a % 4));
                m->SetInt(24, int32_t(b));
                break;
            case 1: // chunk
                m = std::make_unique<CCatalogueEvent>(273, kGameId);
                std::memcpy(m->GetPayload() + 20, bytes, n);
                m->SetInt(2068, int32_t(a % 4));
                m->SetInt(2072, int32_t(b % 4096));
                break;
            case 2: // acknowledgement
                m = std::make_unique<CValueEvent>(274, kGameId, int32_t(a % 4));
                break;
            case 3: // the set-up screen asks for a file
                receiver->Expect(a & 1 ? "scenarios\\save games\\fuzzed" : "scenarios\\fuzzed");
                continue;
            default: // the screen closes and opens again
                receiver = std::make_unique<CGameFileReceiver>();
                continue;
            }
            m->SetSenderPlayer(from);
            receiver->HandleEvent(m.get());
            if (sender && sender->HandleEvent(m.get()) == 1) sender.reset();
            if (receiver->bytesReceived > receiver->expectedSize) std::abort();
        }
    }
    for (const char* part : {"scenarios/fuzzed.part", "scenarios/save games/fuzzed.part"})
        if (std::filesystem::exists(Folder().path() / part)) std::abort();
    ResetGameFileTransferHooks();
    ResetMessageHooks();
    return 0;
}

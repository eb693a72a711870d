// The game file transfer of the multiplayer set-up: the host ships the chosen
// scenario or save to a client that lacks it (or holds another copy),
// compressed with bzip2, in chunks of 2048 bytes, one chunk per
// acknowledgement; the client writes the chunks to a file of its own and
// expands it once the last one is in.
//
// Messages (after the 20-byte header, little-endian):
//   272 file header, host to all:        int32 target slot; int32 file size
//   273 file chunk, host to the target:  uint8 data[2048]; int32 target slot;
//                                        int32 length (1..2048)
//   274 acknowledgement, client to all:  int32 slot of the acknowledging client
// Everything the host sends here is outside input on the client: the file
// name comes from the client's own checked announcement, the size and the
// chunks are range-checked, and a file is used only once it is whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Bz2Library.h"

class CGfxObject;
class CZUEvent;

// The largest game file a transfer carries, compressed or not, and the
// largest one an expansion may write.
constexpr int32_t kMaxGameFileBytes = 64 * 1024 * 1024;
constexpr uint64_t kMaxExpandedGameFileBytes = 256ull * 1024 * 1024;
constexpr int kGameFileChunk = 2048;

// The game path (without extension) of a file name a peer announced: a plain
// name in "scenarios" or "scenarios\save games" (folders matched without
// case, given back in these spellings), else "": no other folder, no
// separator, "." or ".." in the name, no absolute path or drive.
std::string PeerGameFileName(const std::string& announced);

// Where the transfer meets the session and the interface. Empty entries do
// what their comments say; tests route the messages themselves.
struct SGameFileTransferHooks {
    // To every other player. Empty: SendEventToOthers.
    std::function<void(CZUEvent* message)> sendToOthers;
    // To the player of a slot alone. Empty: the session's record of the slot.
    std::function<void(const CZUEvent& message, int slot)> sendToSlot;
    // Executed on this machine only. Empty: QueueEvent.
    std::function<void(CZUEvent* message)> queueLocal;
    // The local player's slot. Empty: the session's local index.
    std::function<int()> localSlot;
    // Shows a box with the text of the key; the answer is the box (the
    // interface's overlay owns it) or null. Empty: a message box.
    std::function<CGfxObject*(const char* key)> showBox;
    // Takes a box away again before the player closed it (the wait box).
    // Empty: deletes it.
    std::function<void(CGfxObject* box)> removeBox;
    // The bzip2 library's names (empty: the usual ones) and the cap of an
    // expansion.
    std::vector<std::string> libraryNames;
    uint64_t maxExpandedBytes = kMaxExpandedGameFileBytes;
};
SGameFileTransferHooks& GameFileTransferHooks();
void ResetGameFileTransferHooks();

// The host's side: one per receiving player.
class CGameFileSender : public CBz2Library {
public:
    // name: the game file's path without extension. Compresses it when
    // asked (the ".zug" goes as it is when that fails), opens the file and
    // announces it with 272.
    CGameFileSender(const std::string& name, int slot, bool compress);
    ~CGameFileSender();
    CGameFileSender(const CGameFileSender&) = delete;
    CGameFileSender& operator=(const CGameFileSender&) = delete;

    // 1 once the transfer is complete (message 7 queued here), 3 for an
    // acknowledgement of the target slot that fetched the next chunk, 0
    // for anything else.
    int HandleEvent(CZUEvent* message);

    int32_t fileSize = 0;
    int32_t bytesSent = 0;
    std::string path; // the file actually sent: ".bz2" or ".zug"
    bool compressed = false;
    int32_t targetSlot = -1;

private:
    bool Compress(const std::string& name);
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
};

// The client's side: one, living as long as the client set-up screen.
class CGameFileReceiver : public CBz2Library {
public:
    CGameFileReceiver();
    // An unfinished file is deleted: only whole files are ever used.
    ~CGameFileReceiver();
    CGameFileReceiver(const CGameFileReceiver&) = delete;
    CGameFileReceiver& operator=(const CGameFileReceiver&) = delete;

    // The checked game path (without extension) the next header for this
    // slot writes; the set-up screen gives it when it asks for the file.
    void Expect(const std::string& gameName) { m_Expected = gameName; }
    // 3 for a header or chunk of the local slot that was taken, 0 otherwise
    // (a refused one is logged and dropped).
    int HandleEvent(CZUEvent* message);
    bool InProgress() const { return m_File != nullptr; }
    // Abandons an unfinished transfer and deletes what it wrote.
    void Abort();

    int32_t expectedSize = 0;
    int32_t bytesReceived = 0;
    // The last transfer's outcome: the game file is in place.
    bool lastComplete = false;

private:
    int OnHeader(const CZUEvent& message);
    int OnChunk(const CZUEvent& message);
    void Finish();
    void Acknowledge();

    std::string m_Expected; // the game path the next header writes
    std::string m_Name;     // the game path of the transfer under way
    std::FILE* m_File = nullptr;
};

/*
 * Moves one game file from a host to one client in lockstep: the sender announces the size, then
 * reads and sends one chunk for each acknowledgement, so a single chunk is on its way at a time.
 * The receiver takes a header only after Expect has named a file, gathers the chunks in a ".part"
 * file and turns that into the game file when the byte count is reached. Session, message queue
 * and boxes are reached through one shared set of hooks, each with a default.
 */
#include "frontend/GameFileTransfer.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/ObjectId.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "gfx/TextWindow.h"
#include "platform/Files.h"

namespace {

constexpr int32_t kIdFileRequestDone = 7;
constexpr int32_t kIdFileHeader = 272;
constexpr int32_t kIdFileChunk = 273;
constexpr int32_t kIdFileAck = 274;
constexpr int kHeaderSlotOffset = 20;
constexpr int kHeaderSizeOffset = 24;
constexpr int kChunkDataOffset = 20;
// The slot follows the full 2048 data bytes, even for a short last chunk: offset 2068, with the
// length at 2072.
constexpr int kChunkSlotOffset = 20 + kGameFileChunk;
constexpr int kChunkLengthOffset = kChunkSlotOffset + 4;
constexpr int kBoxTimeout = 666;
// What a transfer writes before the file is whole.
constexpr const char* kPartSuffix = ".part";

// The sizes are compared first, so indexing b stays in range. The casts matter because tolower is
// undefined for negative char values.
bool EqualNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void Log(const std::string& line) {
    NetLogLine("file transfer: " + line);
}

// Callers pass a freshly allocated event and do not touch it again after this call.
void SendToOthers(CZUEvent* m) {
    if (const auto& f = GameFileTransferHooks().sendToOthers)
        f(m);
    else
        SendEventToOthers(m);
}

void QueueLocal(CZUEvent* m) {
    if (const auto& f = GameFileTransferHooks().queueLocal)
        f(m);
    else
        QueueEvent(m);
}

int LocalSlot() {
    if (const auto& f = GameFileTransferHooks().localSlot) return f();
    return g_pNetSession ? g_pNetSession->localIndex : 0;
}

// Takes the event by reference because the chunk lives on the sender's stack; what goes to the
// session is a wire copy. The slot is range-checked before it indexes the players.
void SendToSlot(const CZUEvent& m, int slot) {
    if (const auto& f = GameFileTransferHooks().sendToSlot) return f(m, slot);
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return;
    if (auto wire = CZUEvent::MakeWireCopy(m))
        g_pNetSession->SendTo(*wire, g_pNetSession->players[slot].id);
}

CGfxObject* ShowBox(const char* key) {
    if (const auto& f = GameFileTransferHooks().showBox) return f(key);
    return new CMessageBox(CTextDb::GetText(key), kBoxTimeout);
}

void RemoveBox(CGfxObject* box) {
    if (!box) return;
    if (const auto& f = GameFileTransferHooks().removeBox) return f(box);
    delete box;
}

// A message from a peer speaks only for its sender's own slot.
bool FromSlot(const CZUEvent& m, int slot) {
    // A message that did not come from a peer passes whatever slot it names.
    return !m.IsFromPeer() || m.GetSenderPlayer() == slot;
}

// The bzip2 stream's signature: "BZh" and the block size digit.
bool LooksCompressed(const std::string& gamePath) {
    std::FILE* f = platform::openFile(gamePath, "rb");
    if (!f) return false;
    unsigned char head[4] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // A file shorter than four bytes counts as uncompressed.
    return n == 4 && head[0] == 'B' && head[1] == 'Z' && head[2] == 'h' && head[3] >= '1' &&
           head[3] <= '9';
}

std::vector<std::string> LibraryNames() {
    const auto& names = GameFileTransferHooks().libraryNames;
    if (!names.empty()) return names;
    return {std::begin(CBz2Library::kDefaultLibraryNames),
            std::end(CBz2Library::kDefaultLibraryNames)};
}

} // namespace

// Splits at backslashes and rebuilds the path from fixed folder spellings, so only the last part
// comes from the peer. "Scenarios\Save Games\foo" gives three parts and returns "scenarios\save
// games\foo"; "other\foo" returns "". A trailing backslash leaves an empty name, which is refused.
std::string PeerGameFileName(const std::string& announced) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = announced.find('\\', start);
        parts.push_back(
            announced.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    const std::string& name = parts.back();
    if (name.empty() || name == "." || name == ".." || name.size() > 127) return {};
    for (const char c : name)
        if (c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return {};
    if (parts.size() == 2 && EqualNoCase(parts[0], "scenarios")) return "scenarios\\" + name;
    if (parts.size() == 3 && EqualNoCase(parts[0], "scenarios") &&
        EqualNoCase(parts[1], "save games"))
        return "scenarios\\save games\\" + name;
    return {};
}

SGameFileTransferHooks& GameFileTransferHooks() {
    static SGameFileTransferHooks hooks;
    return hooks;
}

void ResetGameFileTransferHooks() {
    // Assigns into the one static object, so references handed out earlier stay valid and see the
    // defaults.
    GameFileTransferHooks() = SGameFileTransferHooks{};
}

// --- the sender ---------------------------------------------------------------------------

CGameFileSender::CGameFileSender(const std::string& name, int slot, bool compress)
    : CBz2Library(LibraryNames()), targetSlot(slot) {
    // Compress sets path itself when it succeeds; otherwise the next line falls back to the plain
    // file.
    compressed = compress && Compress(name);
    if (!compressed) path = name + ".zug";
    m_File = platform::openFile(path, "rb");
    // Stays -1 when the open or the seek fails, so the one range check below catches those cases
    // as well as a file that is too large.
    long size = -1;
    if (m_File && std::fseek(m_File, 0, SEEK_END) == 0) {
        size = std::ftell(m_File);
        std::fseek(m_File, 0, SEEK_SET);
    }
    if (size < 0 || size > kMaxGameFileBytes) {
        Log("cannot send " + path);
        // A failed sender announces nothing and has no open file. HandleEvent tests this flag
        // before it reads, and then answers 1 without queuing message 7.
        m_Failed = true;
        if (m_File) std::fclose(m_File);
        m_File = nullptr;
        return;
    }
    fileSize = static_cast<int32_t>(size);
    Log("sending " + path + " (" + std::to_string(fileSize) + " bytes) to player " +
        std::to_string(targetSlot));
    // The header goes to every player, and the slot inside lets the receivers it is not meant for
    // ignore it.
    auto* header = new CCatalogueEvent(kIdFileHeader, kGameId);
    header->SetInt(kHeaderSlotOffset, targetSlot);
    header->SetInt(kHeaderSizeOffset, fileSize);
    SendToOthers(header);
}

CGameFileSender::~CGameFileSender() {
    if (m_File) std::fclose(m_File);
}

bool CGameFileSender::Compress(const std::string& name) {
    CGfxObject* wait = ShowBox("BZIP_COMPRESSING_FILE_WAIT");
    const bool ok = LoadBz2Library() && CompressSave(name.c_str(), true);
    // The wait box goes away on both outcomes, before a failure box can appear.
    RemoveBox(wait);
    if (!ok) {
        ShowBox("BZIP_COMPRESSION_FAILED");
        Log("compression failed, sending " + name + ".zug as it is");
        return false;
    }
    path = name + ".bz2";
    return true;
}

int CGameFileSender::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kIdFileAck) return 0;
    // Both the slot in the payload and the peer it came from must match. With one sender per
    // client, this keeps one client's acknowledgement from advancing another's transfer.
    if (message->GetInt(CValueEvent::kValueOffset) != targetSlot || !FromSlot(*message, targetSlot))
        return 0;
    // The header's acknowledgement fetches the first chunk, so the one after the last chunk ends
    // the transfer. A file of 5000 bytes goes as 2048, 2048 and 904: three chunks, four
    // acknowledgements. An empty file ends at the first one.
    if (m_Failed || bytesSent >= fileSize) {
        if (!m_Failed) {
            Log("sent " + path + " to player " + std::to_string(targetSlot) + " in " +
                std::to_string((fileSize + kGameFileChunk - 1) / kGameFileChunk) + " chunks");
            QueueLocal(new CSimpleEvent(kIdFileRequestDone, kGameId));
        }
        return 1;
    }
    const int length =
        fileSize - bytesSent < kGameFileChunk ? fileSize - bytesSent : kGameFileChunk;
    CCatalogueEvent chunk(kIdFileChunk, kGameId);
    if (std::fread(chunk.GetPayload() + kChunkDataOffset, 1, size_t(length), m_File) !=
        size_t(length)) {
        // The file changed under us: the client's check of the next
        // announcement asks again.
        Log("cannot read " + path);
        m_Failed = true;
        return 1;
    }
    // Counted only after a full read, so bytesSent matches the file position for the next chunk.
    bytesSent += length;
    chunk.SetInt(kChunkSlotOffset, targetSlot);
    chunk.SetInt(kChunkLengthOffset, length);
    SendToSlot(chunk, targetSlot);
    return 3;
}

// --- the receiver -------------------------------------------------------------------------

CGameFileReceiver::CGameFileReceiver() : CBz2Library(LibraryNames()) {}

CGameFileReceiver::~CGameFileReceiver() {
    Abort();
}

void CGameFileReceiver::Abort() {
    // Without an open file there is nothing to abandon, so calling this after Finish leaves the
    // stored game file alone.
    if (!m_File) return;
    // Closed before removal, since Windows normally refuses to delete a file that is still open.
    std::fclose(m_File);
    m_File = nullptr;
    platform::removeFile(m_Name + kPartSuffix);
    Log("unfinished " + m_Name + " deleted");
}

void CGameFileReceiver::Acknowledge() {
    SendToOthers(new CValueEvent(kIdFileAck, kGameId, LocalSlot()));
}

int CGameFileReceiver::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    switch (message->GetId()) {
    case kIdFileHeader:
        // Messages for other slots are dropped here, so OnHeader and OnChunk can assume the
        // message is for this machine.
        if (message->GetInt(kHeaderSlotOffset) != LocalSlot()) return 0;
        return OnHeader(*message);
    case kIdFileChunk:
        if (message->GetInt(kChunkSlotOffset) != LocalSlot()) return 0;
        return OnChunk(*message);
    default:
        return 0;
    }
}

int CGameFileReceiver::OnHeader(const CZUEvent& message) {
    const int32_t size = message.GetInt(kHeaderSizeOffset);
    // Checked before any state changes: a refused size leaves a transfer under way, and the
    // expected name, as they were.
    if (size < 0 || size > kMaxGameFileBytes) {
        Log("header with size " + std::to_string(size) + " refused");
        return 0;
    }
    if (m_Expected.empty()) {
        Log("header without a file asked for refused");
        return 0;
    }
    // Must run before m_Name changes, because Abort builds the name of the file to delete from it.
    Abort();
    m_Name = m_Expected;
    // One Expect admits one header; a second header is refused until the screen asks again.
    m_Expected.clear();
    lastComplete = false;
    expectedSize = size;
    bytesReceived = 0;
    m_File = platform::openFile(m_Name + kPartSuffix, "wb");
    if (!m_File) {
        Log("cannot write " + m_Name + kPartSuffix);
        return 0;
    }
    Log("receiving " + m_Name + " (" + std::to_string(expectedSize) + " bytes)");
    Acknowledge();
    // No chunk follows an empty file, so it has to be finished here.
    if (expectedSize == 0) Finish();
    return 3;
}

int CGameFileReceiver::OnChunk(const CZUEvent& message) {
    const int32_t length = message.GetInt(kChunkLengthOffset);
    if (!m_File) {
        Log("chunk without a header refused");
        return 0;
    }
    // Comparing with the remainder also bounds the total: with 5000 expected and 4096 received, at
    // most 904 bytes are accepted. bytesReceived therefore cannot pass expectedSize, and the
    // equality test below is enough to detect the end.
    if (length < 1 || length > kGameFileChunk || length > expectedSize - bytesReceived) {
        // A host that sends more than it announced gets nothing written.
        Log("chunk of " + std::to_string(length) + " bytes past the size refused");
        Abort();
        return 0;
    }
    if (std::fwrite(message.GetPayload() + kChunkDataOffset, 1, size_t(length), m_File) !=
        size_t(length)) {
        Log("cannot write " + m_Name + kPartSuffix);
        Abort();
        return 0;
    }
    bytesReceived += length;
    // Sent before Finish, so the last acknowledgement says only that the bytes arrived, not that
    // the file was expanded or stored.
    Acknowledge();
    if (bytesReceived == expectedSize) Finish();
    return 3;
}

// The whole file is in: a bzip2 stream is expanded into the game file; a
// file that is not one (the host could not compress) is the game file
// itself. Either way the next announcement verifies it.
void CGameFileReceiver::Finish() {
    const std::string part = m_Name + kPartSuffix;
    // Buffered data may reach the disk only at the close, so a failure here means the file is
    // incomplete.
    const bool closed = std::fclose(m_File) == 0;
    // Cleared whatever the close returned: the handle is gone, and InProgress and Abort must see
    // no transfer.
    m_File = nullptr;
    if (!closed) {
        platform::removeFile(part);
        Log("cannot write " + part);
        return;
    }
    if (!LooksCompressed(part)) {
        lastComplete = platform::renameFile(part, m_Name + ".zug");
        if (!lastComplete) platform::removeFile(part);
        Log(m_Name + (lastComplete ? " received uncompressed" : " cannot be stored"));
        return;
    }
    // DecompressSave is given only the base name, so the stream is moved to its ".bz2" name first.
    const std::string copy = m_Name + ".bz2";
    if (!platform::renameFile(part, copy)) {
        platform::removeFile(part);
        Log("cannot store " + copy);
        return;
    }
    // Loaded only once a compressed file has arrived, so an uncompressed transfer works without
    // the library.
    if (!LoadBz2Library()) {
        platform::removeFile(copy);
        ShowBox("BZIP_DECOMPRESSION_FAILED");
        return;
    }
    // The cap limits the expanded size separately, because a small stream can expand to far more
    // than the transfer limit.
    lastComplete = DecompressSave(m_Name.c_str(), GameFileTransferHooks().maxExpandedBytes);
    if (lastComplete) Log(m_Name + " received");
    if (!lastComplete) {
        // Damaged, or larger than any game file: the old file stays.
        platform::removeFile(copy);
        Log(copy + " does not expand");
    }
}

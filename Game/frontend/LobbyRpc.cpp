/*
 * Talks to the lobby's name server over a short-lived socket and supplies the big-endian and
 * length-text helpers it needs. Both requests run the same way: connect, write the request code,
 * write the texts, then read the reply in wire order, giving up at the first short read or write.
 * Lengths and counts from the server are held against a cap before memory is reserved or a loop
 * runs. The Encode functions build the same request bytes in memory, so a change to the wire form
 * has to be made in both places.
 */
#include "frontend/LobbyRpc.h"

#include <cstdio>
#include <cstring>

#include "frontend/Bsocket.h"
#include "frontend/Mutex.h"

void PutBE32(uint8_t* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

int32_t GetBE32(const uint8_t* in) {
    return static_cast<int32_t>((uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) |
                                (uint32_t(in[2]) << 8) | uint32_t(in[3]));
}

const char* ChannelStatusKey(int32_t status) {
    switch (status) {
    case 0: return "MN_GAME_CHANNEL_FOUND";
    case 1: return "MN_NO_NAME_SERVER";
    case 2: return "MN_SERVER_TIMED_OUT";
    case 3: return "MN_CONNECTION_BROKE";
    case 4: return "MN_GAME_NOT_FOUND";
    case 5: return "MN_CHANNEL_NOT_FOUND";
    default: return "MN_NO_CONNECTION";
    }
}

int SendLengthPrefixed(Bsocket& socket, const void* bytes, int length) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", length);
    if (n <= 0) {
        ReportSystemError("sprintf error", "Unknown method", "Bsocket", __LINE__);
        return -1;
    }
    // snprintf does not count the zero it writes, hence n + 1. A length of 12 goes out as '1',
    // '2', 0 and then the 12 bytes.
    if (socket.writeAll(digits, n + 1) != n + 1) return -1;
    if (length > 0 && socket.writeAll(bytes, length) != length) return -1;
    return length;
}

int SendLengthPrefixed(Bsocket& socket, const std::string& text) {
    return SendLengthPrefixed(socket, text.c_str(), static_cast<int>(text.size()) + 1);
}

int ParseLengthText(const char* text, int cap) {
    if (text[0] == '\0') return -1;
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps value small however many digits follow, so it cannot
        // overflow. With a cap of 100, "1234" is refused at 123.
        if (value > cap) return -1;
    }
    return value <= 0 ? -1 : static_cast<int>(value);
}

int ReceiveLengthPrefixed(Bsocket& socket, std::string& out, int cap) {
    char lengthText[32] = {};
    if (socket.readUntil(lengthText, 32, '\0') <= 0) return -1;
    const int length = ParseLengthText(lengthText, cap);
    if (length < 0) return -1;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (socket.readExactly(bytes.data(), length) != length) return -1;
    // ParseLengthText has refused 0, so bytes holds at least one character and back() is valid.
    if (bytes.back() != '\0') return -1;
    out.assign(bytes.c_str());
    return length;
}

namespace {

bool WriteInt(Bsocket& socket, int32_t value) {
    uint8_t bytes[4];
    PutBE32(bytes, value);
    return socket.writeAll(bytes, 4) == 4;
}

bool ReadInt(Bsocket& socket, int32_t& value) {
    uint8_t bytes[4];
    if (socket.readExactly(bytes, 4) != 4) return false;
    value = GetBE32(bytes);
    return true;
}

} // namespace

int RpcGetChannelList(const std::string& host, int32_t port, const std::string& gameName,
                      std::vector<std::string>& list) {
    Bsocket socket(0, true);
    if (socket.connect(port, host) != 1) return 1;
    if (!WriteInt(socket, kLobbyRequestChannelList)) return 1;
    if (SendLengthPrefixed(socket, gameName) < 0) return 1;
    int32_t status = 0, count = 0;
    if (!ReadInt(socket, status) || !ReadInt(socket, count)) return 1;
    // Checked before the loop, so a huge count cannot keep the caller reading names. A count of 0
    // reads none and still returns 0.
    if (count > kLobbyMaxChannels) return 1;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (ReceiveLengthPrefixed(socket, name, kLobbyTextCap) < 0) return 1;
        list.push_back(std::move(name));
    }
    return 0;
}

ChannelServerRecord RpcFindChannel(const std::string& host, int32_t port,
                                   const std::string& gameName, const std::string& channelName) {
    Bsocket socket(0, true);
    if (socket.connect(port, host) != 1) return {"", 0, 1};
    ChannelServerRecord record;
    // The || chain runs left to right and stops at the first failure, so its order is the order on
    // the wire. A failure here gives status 3 and drops what was read; a failed connect gives 1,
    // and otherwise the server's own status stands.
    if (!WriteInt(socket, kLobbyRequestFindChannel) || SendLengthPrefixed(socket, gameName) < 0 ||
        SendLengthPrefixed(socket, channelName) < 0 || !ReadInt(socket, record.status) ||
        ReceiveLengthPrefixed(socket, record.host, kLobbyTextCap) < 0 ||
        !ReadInt(socket, record.port))
        return {"", 0, 3};
    return record;
}

std::vector<uint8_t> EncodeLengthPrefixed(const std::string& text) {
    std::vector<uint8_t> out;
    // The zero byte is counted: "ab" becomes '3', 0, 'a', 'b', 0.
    const std::string digits = std::to_string(text.size() + 1);
    out.insert(out.end(), digits.begin(), digits.end());
    out.push_back(0);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

namespace {
void AppendInt(std::vector<uint8_t>& out, int32_t value) {
    uint8_t bytes[4];
    PutBE32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}
void AppendText(std::vector<uint8_t>& out, const std::string& text) {
    const std::vector<uint8_t> t = EncodeLengthPrefixed(text);
    out.insert(out.end(), t.begin(), t.end());
}
} // namespace

std::vector<uint8_t> EncodeChannelListRequest(const std::string& gameName) {
    std::vector<uint8_t> out;
    AppendInt(out, kLobbyRequestChannelList);
    AppendText(out, gameName);
    return out;
}

std::vector<uint8_t> EncodeFindChannelRequest(const std::string& gameName,
                                              const std::string& channelName) {
    std::vector<uint8_t> out;
    AppendInt(out, kLobbyRequestFindChannel);
    AppendText(out, gameName);
    AppendText(out, channelName);
    return out;
}

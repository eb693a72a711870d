// The lobby's wire helpers and the two name-server requests: big-endian
// integers, texts framed by a decimal length text, the channel list (request
// 3) and the channel look-up (request 1). Everything read here comes from a
// server outside the program and is checked before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Bsocket;

// Default port of the lobby's name server.
inline constexpr int32_t kLobbyNameServerPort = 33943;
// Longest text (with its zero byte) a name-server reply may carry.
inline constexpr int32_t kLobbyTextCap = 100;
// Most channel names a reply to request 3 may announce; a larger count stops
// the request (the names read before stay).
inline constexpr int32_t kLobbyMaxChannels = 1000;
// Request codes of the name server.
inline constexpr int32_t kLobbyRequestFindChannel = 1;
inline constexpr int32_t kLobbyRequestChannelList = 3;

void PutBE32(uint8_t* out, int32_t value);
int32_t GetBE32(const uint8_t* in);

// Where a channel's server listens, or why it cannot be named: status 0
// found, 1 no name server, 2 timed out, 3 transfer failed, 4 unknown game,
// 5 unknown channel.
struct ChannelServerRecord {
    std::string host;
    int32_t port = 0;
    int32_t status = 0;
};

// Text key the lobby screen shows for a record's status.
const char* ChannelStatusKey(int32_t status);

// Writes L as decimal digits with a zero byte, then the L bytes. L, or -1
// when a write falls short.
int SendLengthPrefixed(Bsocket& socket, const void* bytes, int length);
// The text's characters and its zero byte (L = size + 1).
int SendLengthPrefixed(Bsocket& socket, const std::string& text);

// Parses a length text of decimal digits (no sign, nothing else); -1 when it
// is not one or is above `cap`, or is 0.
int ParseLengthText(const char* text, int cap);

// Reads a length text and then L bytes whose last is zero; `out` takes the
// characters before the first zero. L, or -1 (L of 0 or above cap, a short
// read, no trailing zero, a length text of 30 digits or more).
int ReceiveLengthPrefixed(Bsocket& socket, std::string& out, int cap);

// Request 3: appends the channel names to `list` in arrival order. 0 on
// success, 1 on failure (names already appended stay).
int RpcGetChannelList(const std::string& host, int32_t port, const std::string& gameName,
                      std::vector<std::string>& list);

// Request 1: the channel server of a channel.
ChannelServerRecord RpcFindChannel(const std::string& host, int32_t port,
                                   const std::string& gameName, const std::string& channelName);

// Byte images of the two requests, as they go on the wire.
std::vector<uint8_t> EncodeLengthPrefixed(const std::string& text);
std::vector<uint8_t> EncodeChannelListRequest(const std::string& gameName);
std::vector<uint8_t> EncodeFindChannelRequest(const std::string& gameName,
                                              const std::string& channelName);

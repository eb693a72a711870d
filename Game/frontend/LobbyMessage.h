// Messages of the persistent lobby connection: a 24-byte little-endian
// header {length, sender, receiver, type} and a payload of big-endian
// integers and texts (4-byte L, then L bytes ending in a zero byte). The
// decoders read only within the message and take anything beyond it as 0 or
// an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/MNIdentity.h"

inline constexpr int32_t kLobbyHeaderSize = 24;
inline constexpr int32_t kLobbyMaxFrame = 10000;
inline constexpr int32_t kLobbyMessageTypes = 24;

enum LobbyMessageType : int32_t {
    kMsgCreateGame = 0,
    kMsgCreateResult = 1,
    kMsgJoinGame = 2,
    kMsgJoinResult = 3,
    kMsgLeaveGame = 4,
    kMsgLeaveResult = 5,
    kMsgCloseGame = 6,
    kMsgCloseResult = 7,
    kMsgLaunchGame = 10,
    kMsgLaunchResult = 11,
    kMsgLogIn = 12,
    kMsgLogInResult = 13,
    kMsgLinkIdentity = 14,
    kMsgGameAnnounced = 15,
    kMsgGameClosed = 16,
    kMsgPlayerJoined = 17,
    kMsgPlayerLeft = 18,
    kMsgUserLeft = 19,
    kMsgUserEntered = 20,
    kMsgGameNotice = 21,
    kMsgChat = 22,
    kMsgChatLine = 23,
};

// Notice kinds of message 21.
inline constexpr int32_t kNoticeLaunch = 10;
inline constexpr int32_t kNoticeForcedLeave = 11;

struct LobbyHeader {
    int32_t length = 0;
    MNId sender;
    MNId receiver;
    int32_t type = 0;
};

// Reads a header; false when the message is shorter than the header, its
// length field differs from `size`, or the type is outside 0..23.
bool ParseLobbyHeader(const uint8_t* message, size_t size, LobbyHeader& header);

class LobbyMessageBuilder {
public:
    LobbyMessageBuilder(MNId sender, MNId receiver, int32_t type);
    LobbyMessageBuilder& integer(int32_t value);
    LobbyMessageBuilder& text(const std::string& value);
    // The message with its length field set.
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> m_Bytes;
};

enum class DecoderKind : uint8_t { Text, Integer, RequestCreate, Raw, Game, Pair, User };

// Decoded payload fields in payload order, integers and texts apart.
struct LobbyPayload {
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    int32_t integer(size_t i) const { return i < ints.size() ? ints[i] : 0; }
    const std::string& text(size_t i) const;
};

LobbyPayload DecodePayload(DecoderKind kind, const uint8_t* payload, size_t size);

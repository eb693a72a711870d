/*
 * Builds and takes apart the messages of the persistent lobby connection. A sender constructs a
 * LobbyMessageBuilder, appends fields in payload order and ends with finish, which writes the
 * length once the size is known. A receiver runs ParseLobbyHeader over the whole message and
 * DecodePayload over the payload, where the DecoderKind fixes the order in which fields are read.
 * Header integers go through the little-endian helpers here, payload integers through GetBE32 and
 * PutBE32, so the two pairs must not be swapped.
 */
#include "frontend/LobbyMessage.h"

#include "frontend/LobbyRpc.h"

namespace {

int32_t GetLE32(const uint8_t* in) {
    return static_cast<int32_t>(uint32_t(in[0]) | (uint32_t(in[1]) << 8) |
                                (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24));
}

void PutLE32(uint8_t* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

class PayloadReader {
public:
    PayloadReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    int32_t integer() {
        // m_At stays at or below m_Size, so the unsigned subtraction cannot wrap. Jumping to the
        // end makes the fields after a short one come out as 0 or empty too.
        if (m_Size - m_At < 4) {
            m_At = m_Size;
            return 0;
        }
        const int32_t v = GetBE32(m_Data + m_At);
        m_At += 4;
        return v;
    }
    std::string text() {
        const int32_t length = integer();
        // The length counts the zero byte, so "abc" carries 4. Requiring a zero as the last byte
        // is what stops the string constructor below inside the message.
        if (length <= 0 || static_cast<size_t>(length) > m_Size - m_At ||
            m_Data[m_At + static_cast<size_t>(length) - 1] != 0) {
            m_At = m_Size;
            return {};
        }
        std::string out(reinterpret_cast<const char*>(m_Data + m_At));
        m_At += static_cast<size_t>(length);
        return out;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

} // namespace

bool ParseLobbyHeader(const uint8_t* message, size_t size, LobbyHeader& header) {
    if (size < static_cast<size_t>(kLobbyHeaderSize)) return false;
    header.length = GetLE32(message);
    header.sender = {GetLE32(message + 4), GetLE32(message + 8)};
    header.receiver = {GetLE32(message + 12), GetLE32(message + 16)};
    header.type = GetLE32(message + 20);
    // The sign is tested before the cast, since a negative length would turn into a huge size_t.
    return header.length >= 0 && static_cast<size_t>(header.length) == size && header.type >= 0 &&
           header.type < kLobbyMessageTypes;
}

// The vector starts zeroed; bytes 0 to 3 stay so until finish.
LobbyMessageBuilder::LobbyMessageBuilder(MNId sender, MNId receiver, int32_t type)
    : m_Bytes(kLobbyHeaderSize) {
    PutLE32(&m_Bytes[4], sender.a);
    PutLE32(&m_Bytes[8], sender.b);
    PutLE32(&m_Bytes[12], receiver.a);
    PutLE32(&m_Bytes[16], receiver.b);
    PutLE32(&m_Bytes[20], type);
}

LobbyMessageBuilder& LobbyMessageBuilder::integer(int32_t value) {
    uint8_t b[4];
    PutBE32(b, value);
    m_Bytes.insert(m_Bytes.end(), b, b + 4);
    return *this;
}

LobbyMessageBuilder& LobbyMessageBuilder::text(const std::string& value) {
    const std::string plain = value.c_str(); // a text ends at its first zero
    integer(static_cast<int32_t>(plain.size() + 1));
    m_Bytes.insert(m_Bytes.end(), plain.begin(), plain.end());
    m_Bytes.push_back(0);
    return *this;
}

std::vector<uint8_t> LobbyMessageBuilder::finish() {
    PutLE32(&m_Bytes[0], static_cast<int32_t>(m_Bytes.size()));
    return m_Bytes;
}

const std::string& LobbyPayload::text(size_t i) const {
    // Static because the caller gets a reference that must outlive this call.
    static const std::string empty;
    return i < texts.size() ? texts[i] : empty;
}

LobbyPayload DecodePayload(DecoderKind kind, const uint8_t* payload, size_t size) {
    PayloadReader r(payload, size);
    LobbyPayload out;
    switch (kind) {
    case DecoderKind::Text: out.texts = {r.text()}; break;
    case DecoderKind::Integer: out.ints = {r.integer()}; break;
    case DecoderKind::RequestCreate: {
        std::string name = r.text(), detail1 = r.text();
        // On the wire this integer lies between the second and third text, so it is read before
        // the list that reads the last text.
        const int32_t maximum = r.integer();
        out.texts = {name, detail1, r.text()};
        out.ints = {maximum};
        break;
    }
    case DecoderKind::Raw: break;
    case DecoderKind::Game: {
        const int32_t host = r.integer(), game = r.integer();
        std::string address = r.text(), name = r.text(), detail1 = r.text();
        const int32_t maximum = r.integer();
        out.ints = {host, game, maximum};
        out.texts = {address, name, detail1, r.text()};
        break;
    }
    case DecoderKind::Pair: {
        const int32_t first = r.integer();
        out.ints = {first, r.integer()};
        break;
    }
    case DecoderKind::User: {
        std::string address = r.text(), name = r.text();
        out.texts = {address, name};
        out.ints = {r.integer()};
        break;
    }
    }
    return out;
}

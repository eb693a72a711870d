// Feeds arbitrary bytes to the session transport's stream reader, as a host
// reads a client's link or a client reads the host's: every input must end
// without a crash or a sanitizer report, and a frame taken must lie within
// the cap.
//
// Input: one byte choosing the side (even: the host, odd: a client) and the
// feed size, then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Session.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool hostSide = (data[0] & 1) == 0;
    const size_t step = 1 + (data[0] >> 1);
    ++data;
    --size;
    FrameReader reader;
    for (size_t at = 0; at < size; at += step) {
        reader.feed(data + at, std::min(step, size - at));
        Frame frame;
        FrameReader::Status status;
        while ((status = reader.next(frame)) == FrameReader::Status::Ready) {
            if (frame.payload.size() > kMaxFramePayload) std::abort();
            if (hostSide) {
                Hello hello;
                if (DecodeHello(frame.payload, hello) && hello.name.size() > kMaxNameLength)
                    std::abort();
            } else {
                uint32_t id = 0;
                SessionDescription d;
                std::vector<NamedItem> players;
                if (DecodeWelcome(frame.payload, id, d, players) &&
                    (id == 0 || players.size() > size_t(kMaxSessionPlayers)))
                    std::abort();
                NamedItem item;
                if (DecodeNamedItem(frame.payload.data(), frame.payload.size(), item) &&
                    item.name.size() > kMaxNameLength)
                    std::abort();
                DecodeDescription(frame.payload.data(), frame.payload.size(), d);
            }
        }
        if (status == FrameReader::Status::Bad) break;
    }
    return 0;
}

// Feeds arbitrary datagrams to the discovery readers: a query as a host reads
// it and an answer as a seeker reads it. Every input must end without a
// crash or a sanitizer report; an accepted answer carries our application
// id, a port and a name within its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Session.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AppId ours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    AppId asked{};
    DecodeQuery(data, size, asked);
    uint16_t port = 0;
    SessionDescription d;
    if (DecodeAnswer(data, size, ours, port, d)) {
        if (port == 0 || d.application != ours || d.name.size() > kMaxNameLength ||
            d.maxPlayers > uint32_t(kMaxSessionPlayers))
            std::abort();
    }
    return 0;
}

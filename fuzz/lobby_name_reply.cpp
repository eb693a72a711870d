// Feeds arbitrary bytes to the lobby client as a name server's reply, over a
// real loopback connection: the channel list and the channel look-up must
// end without a crash or a sanitizer report, and keep their bounds.
//
// Input: one byte choosing the request (even: channel list, odd: look-up),
// then the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "frontend/LobbyRpc.h"
#include "platform/Net.h"

using namespace platform::net;

namespace {

TcpListener& Listener() {
    static TcpListener listener;
    static const bool ready = listener.listen(Address{kLoopback, 0});
    if (!ready) std::abort();
    return listener;
}

void Answer(const uint8_t* data, size_t size) {
    std::optional<TcpSocket> peer;
    const int64_t end = monotonicMs() + 10000;
    while (!peer && monotonicMs() < end) peer = Listener().accept();
    if (!peer) return;
    size_t moved = 0;
    if (size) peer->sendAll(data, size, moved, 10000);
    peer->shutdownWrite();
    uint8_t sink[256];
    while (peer->receiveWait(sink, sizeof sink, moved, 10000) == IoResult::Done) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool list = (data[0] & 1) == 0;
    std::thread server(Answer, data + 1, size - 1);
    if (list) {
        std::vector<std::string> names;
        RpcGetChannelList("127.0.0.1", Listener().port(), "Halbrent", names);
        if (names.size() > size_t(kLobbyMaxChannels)) std::abort();
        for (const std::string& n : names)
            if (n.size() >= size_t(kLobbyTextCap)) std::abort();
    } else {
        const ChannelServerRecord r = RpcFindChannel("127.0.0.1", Listener().port(), "Halbrent", "Main");
        if (r.host.size() >= size_t(kLobbyTextCap)) std::abort();
        // A failed transfer leaves no host; a whole reply keeps the server's
        // own status, 3 among them.
        const bool saidThree = size >= 5 && data[1] == 0 && data[2] == 0 && data[3] == 0 && data[4] == 3;
        if (r.status == 3 && !r.host.empty() && !saidThree) std::abort();
    }
    server.join();
    return 0;
}

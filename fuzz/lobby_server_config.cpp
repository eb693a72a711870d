// Feeds arbitrary text to the lobby server's configuration reader: it must
// end without a crash, and what it accepts must keep its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/LobbyServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LobbyServerConfig config;
    std::string error;
    if (ParseLobbyServerConfig(std::string(reinterpret_cast<const char*>(data), size), config,
                               error)) {
        if (config.namePort < 0 || config.namePort > 65535) std::abort();
        for (const LobbyChannelConfig& c : config.channels)
            if (c.port < 0 || c.port > 65535 || c.channel.size() >= 100) std::abort();
    }
    return 0;
}

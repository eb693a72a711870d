// Feeds arbitrary bytes to the lobby client as one message from a channel
// server: the header checks, the decoders and the handlers on the client's
// mirror must end without a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frontend/LobbyClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        RegisterLobbyHandlers();
        return true;
    }();
    (void)once;
    static CLobbyClient client;
    DispatchLobbyMessage(data, size, &client, true);
    for (int i = 0; i < 64 && client.PopEvent().code != -1; ++i) {
    }
    client.TakeChatLines();
    MutexLock hold(client.provider().mutex());
    for (const auto& [id, game] : client.provider().games())
        for (const auto& [uid, player] : game.players.users())
            if (!client.provider().FindUser(uid) || player->gameId != id) std::abort();
    return 0;
}

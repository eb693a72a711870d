// The multiplayer set-up as a screen sees it, without a network: this
// machine's configuration with a player name, the front end, a session of
// players 100, 101, … named "P0", "P1", … with no country yet, and the front
// end's message boxes sent to a sink. The set-up screen tests and the fuzz
// target of the set-up messages both stand on it. Everything it installs goes
// again when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ConfigFile.h"
#include "core/Scheduler.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetSession.h"
#include "session/WorldState.h"

namespace setupsession {

class CSetupSession {
public:
    using BoxSink = std::function<void(const std::string& title, const std::string& text)>;

    explicit CSetupSession(BoxSink boxes = nullptr) {
        config.Record() = ConfigRecord{};
        config.Record().gameSpeed = 4;
        config.SetPlayerName("Ada");
        SetConfigFile(&config);
        frontEnd = new CFrontEnd;
        g_pFrontEnd = frontEnd;
        g_pNetSession = new CNetSession;
        FrontEndBoxes() = [sink = std::move(boxes)](const std::string& title, const std::string& text,
                                                    int) {
            if (sink) sink(title, text);
        };
    }
    ~CSetupSession() {
        delete g_pNetSession;
        g_pNetSession = nullptr;
        g_pFrontEnd = nullptr;
        delete frontEnd;
        SetConfigFile(nullptr);
        FrontEndBoxes() = nullptr;
        DeleteScenarioHeader();
        GetScheduler().Clear();
    }
    CSetupSession(const CSetupSession&) = delete;
    CSetupSession& operator=(const CSetupSession&) = delete;

    // Players 0 (the host) to count - 1, with this machine at `local`.
    static void Players(int count, int local, bool host) {
        CNetSession& s = *g_pNetSession;
        s.playerCount = count;
        s.localIndex = local;
        s.host = host;
        for (int i = 0; i < count; ++i) {
            s.players[i].id = 100 + uint32_t(i);
            s.players[i].name = "P" + std::to_string(i);
            s.players[i].hasName = true;
            s.players[i].country = -1;
        }
        s.localPlayerId = 100 + uint32_t(local);
    }

    CConfigFile config;
    CFrontEnd* frontEnd = nullptr;
};

} // namespace setupsession

// The economy windows' bench: the game screen's bench with the real windows
// in the window table, the country executor behind the player's commands,
// and the wire copies a session would send recorded. As the host the
// player's requests are executed at once (and the results broadcast); as a
// client they are only sent.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../screen/ScreenBench.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"
#include "country/HostDispatcher.h"
#include "windows/InfoWindow.h"
#include "world/CountryHandlers.h"

namespace econtest {

// One message as it went onto the wire.
struct SSent {
    int id = 0;
    CObjectId recipient;
    std::vector<uint8_t> payload;
    int32_t Int(int offset) const {
        int32_t v = 0;
        if (offset + 4 <= int(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
    float Float(int offset) const {
        float v = 0;
        if (offset + 4 <= int(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
    uint8_t Byte(int offset) const { return offset < int(payload.size()) ? payload[size_t(offset)] : 0; }
};

class EconomyBench : public screentest::ScreenBench {
public:
    enum Role { kHost, kClient };

    explicit EconomyBench(Role role = kHost, int format = 0) : ScreenBench(1024, 768, format) {
        DestroyAllCountries();
        ResetCountryHandlers();
        InstallCommandHandlers();
        CreateHostDispatcher();
        CreateCountryExecutor();
        InstallWindows();
        CMessageHooks& hooks = MessageHooks();
        const bool host = role == kHost;
        hooks.isSimulationAllowed = [host] { return host; };
        hooks.isSessionJoined = [] { return true; };
        hooks.isSimulationPlayer = [host](int p) { return host ? p == 0 : p == 1; };
        hooks.countryOfPlayer = [](int p) { return p == 0 ? kPlayer : -1; };
        hooks.netLog = [](const std::string&) {};
        hooks.sendWire = [this](const CWireEvent& wire) {
            SSent s;
            s.id = wire.GetId();
            s.recipient = wire.GetRecipient();
            const uint8_t* p = wire.GetPayload();
            s.payload.assign(p, p + wire.GetPayloadSize());
            sent.push_back(std::move(s));
        };
        SetControllerKind(kPlayer, 1);
        player = static_cast<CPlayerCountry*>(CCountry::Create(kPlayer));
    }
    ~EconomyBench() {
        GetScheduler().Reset();
        DestroyAllCountries();
        DeleteCountryExecutor();
        DeleteHostDispatcher();
        ResetCountryHandlers();
    }

    // Runs every queued message, then sends what is to be sent.
    void Pump() {
        while (GetScheduler().RunOne()) {
        }
        GetScheduler().FlushOutgoing();
    }
    std::vector<int> SentIds() const {
        std::vector<int> ids;
        for (const SSent& s : sent) ids.push_back(s.id);
        return ids;
    }
    const SSent* Find(int id) const {
        for (const SSent& s : sent)
            if (s.id == id) return &s;
        return nullptr;
    }
    // A press and release on the current window, through the player's
    // country as the screen routes it.
    void ClickWindow(int px, int py) {
        CInputAccess::SetMousePos(px, py);
        LeftButtonDown = true;
        Feed(kInputLeftDown, px, py);
        LeftButtonDown = false;
        Feed(kInputLeftUp, px, py);
    }
    int Feed(int id, int px = 0, int py = 0, int code = 0) {
        auto m = screentest::Input(id, px, py, code);
        return player->GetWindow(player->GetCurrentWindowId())->HandleEvent(m.get());
    }

    std::vector<SSent> sent;
};

} // namespace econtest

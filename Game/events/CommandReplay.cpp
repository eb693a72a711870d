// The replay of a command list on this machine alone: a scenario's country
// block names the technologies and inventions a country already has, and
// every machine that loads the scenario replays their effects alike, so
// nothing crosses the network.
#include <cmath>

#include "core/CommandEvents.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "world/Building.h"
#include "world/CommandList.h"
#include "world/Country.h"

namespace {

constexpr int kCountrySlots = 297;

bool IsReplayed(int type) {
    if (type < 9 || type > 215) return false;
    if (type == 9 || type == 12 || (type >= 37 && type <= 39) || type == 52) return true;
    if ((type >= 62 && type <= 85) || type == 90 || type == 93 || type == 95) return true;
    if ((type >= 96 && type <= 123) || (type >= 125 && type <= 132)) return true;
    switch (type) {
    case 138: case 139: case 140: case 143: case 144: case 145: case 147: case 148: case 150:
        return true;
    default:
        break;
    }
    return (type >= 153 && type <= 192) || (type >= 212 && type <= 215);
}

// Queued on the immediate list rather than executed at once.
bool IsQueuedReplay(int type) {
    return type == 9 || type == 12 || type == 150 || type == 163;
}

// The executor's postings turned into local ones for the time of a replay.
class CLocalPosting {
public:
    CLocalPosting() : m_Saved(CommandPosting()) {
        SCommandPosting& posting = CommandPosting();
        auto local = [this](CZUEvent* m) { Local(m); };
        posting.queueBroadcast = local;
        posting.broadcast = local;
        posting.scheduleBroadcast = [this](CZUEvent* m, const CDate&) { Local(m); };
    }
    ~CLocalPosting() { CommandPosting() = m_Saved; }
    CLocalPosting(const CLocalPosting&) = delete;
    CLocalPosting& operator=(const CLocalPosting&) = delete;

    void SetType(int type) { m_Type = type; }

private:
    void Local(CZUEvent* m) {
        if (!m) return;
        m->SetSendFlag(false);
        m->SetExecuteFlag(true);
        if (IsQueuedReplay(m_Type))
            QueueEvent(m);
        else
            ExecuteEvent(m);
    }

    SCommandPosting m_Saved;
    int m_Type = 0;
};

int Round(float v) {
    const double r = std::nearbyint(static_cast<double>(v));
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

} // namespace

void PostCommandList(const CCommandList& list, CCountry& country) {
    CLocalPosting posting;
    for (int i = 0; i < list.GetCommandCount(); ++i) {
        CCommand command = list.GetCommand(i);
        const int type = command.GetType();
        if (!IsReplayed(type)) continue;
        posting.SetType(type);
        switch (type) {
        case 12: {
            // One message for the country as written; the group forms and a
            // negative "which" post nothing.
            const int which = command.GetWhich();
            if (which < 0 || which >= kCountrySlots || !GetCountryByIndex(which)) break;
            ExecuteCommand(country, command, nullptr);
            break;
        }
        case 68: {
            // Every machine numbers the building alike from the building counter.
            auto* m = new CBuildFactoryEvent(289, country.GetId());
            m->SetObjectId(CBuildFactoryEvent::kBuildingOffset, NewBuildingId());
            m->SetInt(CBuildFactoryEvent::kTypeOffset, Round(command.GetValue()));
            m->SetInt(CBuildFactoryEvent::kProvinceOffset, command.GetWhich());
            m->SetInt(CBuildFactoryEvent::kFlagOffset, 0);
            m->SetSendFlag(false);
            m->SetExecuteFlag(true);
            ExecuteEvent(m);
            break;
        }
        default:
            ExecuteCommand(country, command, nullptr);
            break;
        }
    }
}

void ReplayUnitModelEffect(CCountry& country, const CCommand& command, int stat) {
    CLocalPosting posting;
    posting.SetType(command.GetType());
    PostUnitModelEffect(country, command, stat);
}

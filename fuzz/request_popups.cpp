// Feeds arbitrary payloads of the requests that reach the local player's
// country (diplomatic actions, calls to honour an alliance or a guarantee,
// peace offers, annexation offers, invitations, join requests, access
// requests, a leader's death) to its handlers, then answers whatever popups
// opened with the keys, the animation tick and a draw. A popup opens only for
// a request that passed the checks; every input must end without a crash or
// a sanitizer report.
//
// Input: one byte choosing the message id, then the payload after the
// 20-byte header (cut or padded with zeros to the record's size, or kept
// short when the input is short).
//
// The screen reads the small generated world's texts, fonts and pictures,
// copied once into the run's own folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "FuzzFolder.h"
#include "FuzzScreen.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Window.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "screen/InterfaceRoot.h"
#include "screen/PlayerCountry.h"
#include "screen/RequestPopups.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

constexpr int kPlayer = 5;
constexpr int kCountries[] = {1, 2, 3, kPlayer, 7, 8};
// The requests and the size of each one's record.
constexpr struct {
    int id, size;
} kRequests[] = {{117, 172}, {178, 56}, {179, 56}, {181, 36}, {200, 32},
                 {206, 56},  {207, 40}, {231, 32}, {126, 28}};

CDate g_Today(0, 0, 1840);

fuzz::RunFolder& Folder() {
    static fuzz::RunFolder folder("request_popups");
    return folder;
}

void Setup() {
    fuzz::SetUpScreen(Folder(), {"db", "config", "gfx"});
    CreateProvinceArray();
    InstallInterfaceRoot();
    CreateInterfaceRoot();
    InstallPlayerCountry();
    CMessageHooks& h = MessageHooks();
    h.isSimulationAllowed = [] { return true; };
    h.netLog = [](const std::string&) {};
    h.currentDate = [] { return &g_Today; };
}

// Objects the requests can name: an alliance of the player and of others, a
// war, a peace offer.
void MakeDiplomacy() {
    auto alliance = [](std::initializer_list<int> members) {
        auto* a = new CAlliance;
        a->Init();
        a->AssignNewId();
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
    };
    alliance({kPlayer, 7});
    alliance({2, 3});
    auto* war = new CWar;
    war->AssignNewId();
    war->attackers = new CAlliance;
    war->defenders = new CAlliance;
    for (CAlliance* s : {war->attackers, war->defenders}) {
        s->Init();
        s->AssignNewId();
        s->warSide = 1;
    }
    war->attackers->members.AddTail(8);
    war->defenders->members.AddTail(kPlayer);
    WorldWars().AddTail(war);
    auto* offer = new CPeaceOffer;
    offer->AssignNewId();
    offer->war = war->GetId();
    offer->from = 8;
    offer->to = kPlayer;
    offer->provinces = {20, 21};
    offer->newOwners = {0, 7};
    WorldPeaceOffers().AddTail(offer);
}

int Offer(CPlayerCountry* player, int id, int code) {
    CUiInputEvent m(id);
    m.SetInt(CUiInputEvent::kCodeOffset, code);
    return player->HandleEvent(&m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    const auto& request = kRequests[data[0] % (sizeof(kRequests) / sizeof(kRequests[0]))];
    const size_t body = size - 1;
    const int payload = body < size_t(request.size - kEventHeaderSize) ? kEventHeaderSize + int(body) : request.size;
    CPayloadEvent message(request.id, CObjectId(kIdTypeCountry, kPlayer), payload);
    for (int i = kEventHeaderSize; i < payload; ++i) message.SetByte(i, data[1 + (i - kEventHeaderSize)]);

    ResetObjectIds(kNullId, 0);
    SetControllerKind(kPlayer, 1);
    for (int index : kCountries)
        if (!CCountry::Create(index)) __builtin_trap();
    auto* player = dynamic_cast<CPlayerCountry*>(GetCountryByIndex(kPlayer));
    if (!player) __builtin_trap();
    player->controlledProvinces.AddTail(20);
    MakeDiplomacy();

    const bool wellFormed = CheckRequestMessage(message, kPlayer);
    player->HandleEvent(&message);
    const int opened = player->RequestPopups()->GetCount();
    if (opened > 0 && !wellFormed) __builtin_trap();
    for (CGfxObject* o : *player->RequestPopups())
        if (auto* popup = dynamic_cast<CRequestPopup*>(o)) {
            (void)popup->GetRollOverText();
            popup->Open();
        }
    player->Draw(2);
    Offer(player, 27, 0);
    Offer(player, kInputKey, 13);
    Offer(player, kInputKey, 14);

    GetScheduler().Reset();
    DestroyAllCountries();
    ClearWorldDiplomacy();
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
    ClearIdTable();
    return 0;
}

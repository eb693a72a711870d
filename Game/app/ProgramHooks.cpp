#include "app/ProgramHooks.h"

#include "ai/AIPrefs.h"
#include "app/PlainScreens.h"
#include "app/Startup.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "country/CommandHandlers.h"
#include "country/HostRoad.h"
#include "frontend/NetAccess.h"
#include "military/Relation.h"
#include "military/UnitWorld.h"
#include "screen/MapView.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/ProvinceHooks.h"

void InstallProgramHooks() {
    InstallCoreHooks();
    InstallPlainScreens();
    InstallCountryTagHooks();
    InstallAiPrefs();
    InstallSessionServices();
    InstallHostRoad();
    InstallCommandHandlers();
    InstallNetAccessFactory();
    InstallMapViewHooks();
    CMessageHooks& hooks = MessageHooks();
    // Every country of the game's receiver list, the most recent first: an
    // answer 0 goes on to the next country, 3 (taken) ends the delivery.
    hooks.countries = [](CZUEvent* message) { return GetCountryReceiverList().Broadcast(message); };
    hooks.recomputeRelationFlags = &RecomputeAllRelationFlags;
    // A province torn down with its game lets go of its armies and fleets.
    ProvinceHooks().clearUnits = &ClearProvinceUnits;
}

/*
 * Nothing is created when InstallHostRoad runs: it stores function pointers in the session's
 * host-object hooks, and the dispatcher and executors come and go when those hooks are called. It
 * also routes two province hooks to the owning country's own posting methods.
 */
#include "country/HostRoad.h"

#include "country/CountryExecutor.h"
#include "country/DiplomacyExecutor.h"
#include "country/HostDispatcher.h"
#include "country/HostStateChecker.h"
#include "country/LeaderExecutor.h"
#include "country/UnitExecutor.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/ProvinceHooks.h"

namespace {

void CreateExecutors() {
    CreateHostStateChecker();
    CreateUnitExecutor();
    CreateCountryExecutor();
    CreateDiplomacyExecutor();
    CreateLeaderExecutor();
}

// Runs in the reverse order of CreateExecutors, so the state checker, made first, is the last to
// go.
void DeleteExecutors() {
    DeleteLeaderExecutor();
    DeleteDiplomacyExecutor();
    DeleteCountryExecutor();
    DeleteUnitExecutor();
    DeleteHostStateChecker();
}

} // namespace

void InstallHostRoad() {
    SHostObjectHooks& hooks = HostObjectHooks();
    hooks.createDispatcher = &CreateHostDispatcher;
    hooks.deleteDispatcher = &DeleteHostDispatcher;
    hooks.createExecutors = &CreateExecutors;
    hooks.deleteExecutors = &DeleteExecutors;
    // Capitalist investment asks the owner through its commands; a factory
    // it founds costs nothing.
    ProvinceHooks().postExpandBuilding = [](CCountry& owner, CBuilding& factory) {
        owner.PostExpandBuilding(factory);
    };
    ProvinceHooks().postBuildFactory = [](CCountry& owner, int type, int provinceId) {
        owner.PostBuildFactory(type, provinceId, 1);
    };
}

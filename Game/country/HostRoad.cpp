#include "country/HostRoad.h"

#include "country/CountryExecutor.h"
#include "country/HostDispatcher.h"
#include "country/LeaderExecutor.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/ProvinceHooks.h"

namespace {

void CreateExecutors() {
    // Stand-in: the host state checker and the unit executor are created
    // before the country executor once they exist.
    CreateCountryExecutor();
    CreateLeaderExecutor();
}

void DeleteExecutors() {
    // Stand-in: the unit executor and the host state checker are deleted
    // after the country executor once they exist.
    DeleteLeaderExecutor();
    DeleteCountryExecutor();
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

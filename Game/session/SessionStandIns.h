// The smallest forms of the objects that a game start and a save need and
// that other subsystems build. Each entry says what replaces it.
#pragma once

#include <string>
#include <vector>

#include "core/List.h"
#include "core/ObjectId.h"
#include "session/SaveLayout.h"

class CCountry;
class CFieldDescriptor;
class CParser;
class CProvince;

// Stand-in: CCountry::Read and CCountry::Write of the country block replace
// these. The reader keeps the province lists (owners and controllers set as
// it reads), the capital, the cash, the AI file, the leader table and the
// relation table ("diplomacy"); every other key is passed over. The writer
// gives the same keys.
int ReadCountryStandIn(CCountry& country, CParser& parser);
CFieldDescriptor* WriteCountryStandIn(const CCountry& country);

// Stand-in: CProvince::Read, CProvince::Write and CProvince::NeedsSaving of
// the province block replace these. The reader and writer keep the plain
// values of the block and the pops; the construction, project and
// corruption building blocks are passed over.
int ReadProvinceStandIn(CProvince& province, CParser& parser);
CFieldDescriptor* WriteProvinceStandIn(const CProvince& province);
bool ProvinceNeedsSavingStandIn(const CProvince& province);

// Stand-in: the event database (CEventDatabase) replaces this holder of its
// three saved lists; the event files are remembered, not read.
struct CEventListsStandIn {
    CIntPairList history;
    CIntPairList sleeping;
    std::vector<std::string> files;
};
CEventListsStandIn& EventListsStandIn();
void ResetEventListsStandIn();

// Stand-in: the local player's interface (cursor, map view, map mode, zoom,
// tutorial step, unit groups) replaces this holder of what the interface
// block saves.
struct CInterfaceStandIn {
    int mouseX = 0, mouseY = 0;
    int mapX = 0, mapY = 0;
    int mapMode = 0;
    int zoom = 0;
    int tutorialStep = 0;
    CIntPairList groups[10]; // "group1" is list 0, "group0" list 9
};
CInterfaceStandIn& InterfaceStandIn();
void ResetInterfaceStandIn();

// Sets a province's owner or controller keeping the countries' lists.
void SetProvinceOwner(CProvince& province, CCountry* country);
void SetProvinceController(CProvince& province, CCountry* country);

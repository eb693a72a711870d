// The life of an effect command list in one firing: its placeholder
// arguments resolved for the country (ResolveArguments), the commands that
// can no longer apply pruned (IsValid), and the rest applied (Execute).
//
// The list that a firing works on is the firing's own copy: pruning and
// resolution change that copy, never the lists an event or a technology
// keeps, so a later firing for another country starts from the lists as read.
#pragma once

#include <functional>
#include <string>

#include "core/ObjectId.h"

class CCommand;
class CCommandList;
class CCountry;
class CZUEvent;
class CDate;

// The event a list belongs to, as resolution and validity see it.
// CGameEvent::MakeFiring builds it: the event's id, random and campaign
// flags and the firing's campaign province.
struct SCommandFiring {
    int eventId = 0;
    bool random = false;
    bool campaign = false;
    int campaignProvince = 0;
    // The event's own country; null when the event names none.
    CCountry* eventCountry = nullptr;
};

// Resolves the placeholders (-1, -2, -3, -4) and the computed values of
// every command of the list for one firing for the country.
void ResolveArguments(CCommandList& list, const SCommandFiring& firing, CCountry& country);
// The rule for one command and the event's current country.
bool IsCommandValid(const CCommand& command, const SCommandFiring& firing, CCountry& country);
// Checks the list and prunes it: false only for a random event with an
// invalid command.
bool IsValid(CCommandList& list, const SCommandFiring& firing, CCountry& country);
// Applies the list for the country on the machine that runs the simulation
// (callers check that). provinceOwner: the owner of the event's province, or
// null. The local types (30, 193, 206..211) are left to ApplyLocalCommands.
void Execute(CCommandList& list, CCountry& country, CCountry* provinceOwner);
// One command of the executor (any type the executor knows).
void ExecuteCommand(CCountry& country, CCommand& command, CCountry* provinceOwner);
// The local types: every machine applies them at the same point of the game.
void ApplyLocalCommands(const CCommandList& list, CCountry& country);
// True for the types that change only the machine's own state.
bool IsLocalCommandType(int type);

// Message 417 (division type) or 418 (division extra) for a unit-model stat.
void PostUnitModelEffect(CCountry& country, const CCommand& command, int stat);
// The first technology known to country otherIndex that this country neither
// knows nor has deactivated; -1 when none.
int FindTechToTake(const CCountry& country, int otherIndex);

// How Execute posts its messages. Empty entries use the router.
struct SCommandPosting {
    std::function<void(CZUEvent*)> queueBroadcast;
    std::function<void(CZUEvent*)> broadcast;
    std::function<void(CZUEvent*, const CDate&)> scheduleBroadcast;
};
SCommandPosting& CommandPosting();

// The country operations that commands reach. InstallCommandExecution fills
// the release of a nation, the revocation of military access, the two war
// checks and the joining of a partner's war with the country simulation's;
// tests put their own in. Empty entries do nothing (and the tests answer
// false).
// InstallCommandExecution also fills the rebel army with SpawnRebelArmy, the
// new division with CCountry::PostCreateUnit, and its new army or fleet with
// PostCreateArmy or PostCreateFleet and PostMoveDivisionToUnit; the
// construction order of a division with CCountry::PostBuildUnit under a
// name from MakeDivisionName; its build days with the build times of the
// best model, the type record and the chosen item of the extra; and the
// project permission with CCountry::CanBuildInProvince.
struct SCommandOperations {
    std::function<void(CCountry&, int province, int culture, int divisionType)> spawnRebelArmy;
    std::function<void(CCountry&, int which, int flag1, int flag2)> releaseNation;
    std::function<void(CCountry&, const CObjectId& id, int type, int extra, int province,
                       const CDate& due, int model, int culture)>
        buildUnit;
    std::function<void(CCountry&, const CObjectId& id, int type, int extra, int model, int place,
                       int culture)>
        createUnit;
    std::function<void(CCountry&, const CObjectId& division, int province, bool naval)>
        createUnitAt;
    std::function<void(CCountry&, int which)> revokeMilitaryAccess;
    std::function<bool(CCountry&, int target, bool ignoreTreaties)> canDeclareWar;
    std::function<bool(CCountry&, int target, bool ignoreTreaties)> canDeclareColonialWar;
    std::function<void(CCountry& partner, CCountry& country)> bringIntoWar;
    std::function<bool(CCountry&, int kind, int province)> canBuildInProvince;
    std::function<int(CCountry&, int type, int extra)> buildDays;
};
SCommandOperations& CommandOperations();
void ResetCommandOperations();

// Replays the list for the country on this machine only: the replayed types'
// messages are executed here (some at the next drain of the immediate list)
// and never sent. Lists replayed are not resolved.
void PostCommandList(const CCommandList& list, CCountry& country);
// Message 417 or 418 as PostUnitModelEffect builds it, executed here only.
void ReplayUnitModelEffect(CCountry& country, const CCommand& command, int stat);

// The player-facing line of a command, from the text database's "EE_" texts.
std::string DescribeCommand(const CCommand& command);
// The name of a pop selector word (religion, ideology, pop type, the four
// majority words, else a culture; empty for none).
std::string CommandValueName(int tokenKind, int value);

// Fills the effect hooks of the world model with Execute and the local
// types.
void InstallCommandExecution();

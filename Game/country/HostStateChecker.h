// The host's authority over who fights whom: when a unit arrives in a
// province it leaves any battle it still belongs to, joins a battle fought
// there or starts one against an enemy it meets; an ended battle is deleted
// everywhere and the units left in the province may fight again; a country's
// battles are rechecked. Also brings a country into a running war on the side
// of its partner. Every change is broadcast; on a machine that does not run
// the simulation nothing here acts.
#pragma once

class CCombat;
class CCountry;
class CProvince;
class CUnit;
class CZUEvent;

class CHostStateChecker {
public:
    // {2, 2}: 32 remove a unit from the battles of its province, 35 delete an
    // ended battle, 46 an arrival check after a cancelled move. Answers 3 for
    // those (an id that no longer resolves is ignored), else 0.
    static int OnMessage(CZUEvent* message);

    // Battles of the country's units that are no longer valid end; every unit
    // that is not retreating, in no battle and not being deleted is checked as
    // if it had arrived where it stands.
    static void CheckCombat(CCountry* country);
    static void CheckUnitArrival(CUnit& unit, int province);
    // Message 32 for the unit to every battle of the battle's province.
    static void PostRemoveUnitFromCombats(CCombat& battle, CUnit& unit, bool flag);
    // The kind of the battle the unit joined there, or 0.
    static int JoinExistingCombat(CProvince& province, CUnit& unit);
    // The kind of the battle the unit started there, or 0.
    static int StartCombat(CProvince& province, CUnit& unit);
    static void CreateCombat(CProvince& province, int kind, const struct CObjectId& id, CUnit& unit, CUnit& opponent);
    static void DeleteCombat(CCombat& battle);
};

// Registers the checker as the host executor {2, 2} and fills the unit's
// arrival check, the country's recheck and the battles' seams; the delete
// takes them out again.
void CreateHostStateChecker();
void DeleteHostStateChecker();

// Brings into a running war whichever of the two countries is not yet in
// it, on the side of the other, by posting the join message (180) to it.
// Nothing when they share a defensive alliance, when neither or both fight,
// or in colonial wars.
void BringIntoWar(int a, int b);

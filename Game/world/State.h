// A state: the provinces one country owns within one area, with that
// country's factories there. The state runs its factories' daily production,
// staffs them with the unemployed pops of its provinces and offers the
// figures the windows show. Its owner keeps it in its state list and deletes
// it; the state owns its factories.
#pragma once

#include <cstdint>
#include <vector>

#include "core/List.h"
#include "core/NamedObject.h"
#include "world/PopList.h"
#include "world/ProvinceList.h"

class CBuilding;
class CCountry;
class CFieldDescriptor;
class CParser;
class CPop;
class CProvince;
class CZUEvent;
struct SProductionDay;

using CBuildingList = CList<CBuilding*>;

// Whether some pop of the province has no employer and a type among the bits
// (1 << type), from the province's kept pop counts (counted again when its
// pops, their types or their employers changed).
bool HasPopWithoutEmployer(CProvince& province, std::uint32_t typeBits);

class CState : public CProvinceList, public CNamedObject {
public:
    CState() = default;
    // Empties the province list (the provinces keep their state pointer) and
    // deletes every factory.
    ~CState() override;

    // Appends the province and makes this its state; an unnamed state takes
    // the localised name of its first province's area.
    void AddProvince(CProvince* province);

    // The day step (message 23): counts the clergymen, runs every factory's
    // production and recounts the unemployed. Always answers 0.
    int HandleEvent(CZUEvent* message) override { return OnDay(message); }
    int OnDay(CZUEvent* message);
    // The same with the day of the owner's production taken already (for
    // another country than the owner it is taken anew).
    int OnDay(CZUEvent* message, const SProductionDay* day);
    // Reads the block after its opening brace, up to and including the
    // closing brace (the owner is set first): 0 at the brace, -1 at the end of
    // the file.
    int Read(CParser* parser) override;
    // The save block; the caller owns the new node.
    CFieldDescriptor* BuildDescriptor() const;
    const char* GetName() const override { return CNamedObject::GetName(); }

    // Staffs the open factories with the state's unemployed workers. Direct:
    // the pops are taken on at once; otherwise the owner posts a request for
    // each, which every machine carries out when it comes back.
    void AssignWorkers(bool direct);

    // Number of pops over the provinces.
    float CountPops() const;
    // Workers of all factories over 5 x their levels; 0 without factories.
    float GetStaffingRatio() const;
    // The provinces' last growth over their total pop size.
    float GetGrowthRate() const;
    // infrastructure := mean infrastructure factor of the provinces.
    void UpdateAverage();
    // unemployed := clerks and craftsmen of the provinces without employer.
    void CountUnemployed();
    int GetFirstProvinceId() const;
    // The unemployed pop the building accepts that weighs most (its size,
    // halved for a culture the province's owner does not accept); only the
    // building's own province when it has one. Null when none weighs above 0.
    CPop* FindBestPop(const CBuilding* building) const;

    bool IsColony() const { return colony; }
    CCountry* GetOwner() const { return owner; }
    CProvince* GetFirstProvince() const;

    // ===== Fields ===========================================================
    float clergymen = 0.0f;
    float infrastructure = 0.0f;
    bool colony = false;
    // Clerks and craftsmen without employer: recounted each day, moved by
    // the buildings' worker operations in between.
    float unemployed = 0.0f;
    CBuildingList factories; // owned
    // Not owned: the pops the computer economy made clerks for this state
    // since its workers were last assigned.
    CPopList convertedPops;
    CCountry* owner = nullptr;

    // Not owned: the clerks without employer the last staffing could not
    // place. A staffing that found no factory with room placed nobody: the
    // list is then every clerk of the state without employer, made at the
    // first call after it.
    const CPopList& IdleClerks();
    // Takes a pop about to be deleted off the state's lists.
    void ForgetPop(CPop* pop);

private:
    // Whether a factory has fewer workers than its level allows.
    bool HasFactoryWithRoom() const;

    CPopList m_IdleClerks;
    bool m_IdleClerksUnmade = false;

    // What a staffing reads, as far as it decides whom it places: the state's
    // provinces with their pop lists and the changes of their pops' types and
    // employers, and each factory's type, level, workers, frozen flag and
    // construction (and, with room, its clerks and craftsmen).
    struct StaffingProvince {
        const CProvince* province;
        std::uint64_t pops;
        std::uint32_t types;
        std::uint32_t employers;
        bool operator==(const StaffingProvince&) const = default;
    };
    struct StaffingFactory {
        int type;
        std::uint32_t level; // the bits
        int workers;
        int clerks; // -1 without room
        int craftsmen;
        bool frozen;
        bool underConstruction;
        bool operator==(const StaffingFactory&) const = default;
    };
    struct StaffingInputs {
        std::vector<StaffingProvince> provinces;
        std::vector<StaffingFactory> factories;
        bool operator==(const StaffingInputs&) const = default;
    };
    void ReadStaffingInputs(StaffingInputs& into) const;
    // The inputs of the last staffing, kept while it placed nobody: a
    // staffing that finds them again places nobody either and would list the
    // same idle clerks, which m_IdleClerks holds while its stamp is
    // m_UnplacedIdleStamp.
    StaffingInputs m_Unplaced;
    std::uint64_t m_UnplacedIdleStamp = 0;
    bool m_UnplacedKnown = false;

    int ReadProvince(CParser& parser, int id);
    int ReadResourceBuilding(CParser& parser);
};

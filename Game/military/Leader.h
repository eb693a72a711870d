// Generals and admirals, and a country's table of leaders still to arrive.
#pragma once

#include <cstdint>
#include <string>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"

class CCountry;
class CFieldDescriptor;
class CParser;
class CUnit;

enum LeaderKind : int { LEADER_GENERAL = 0, LEADER_ADMIRAL = 1, LEADER_COMMANDER = 2 };

// Message 126: the leader's country lets the leader go (payload: the
// leader's id at 20).
constexpr int kEventKillLeader = 126;

// Years a random leader serves.
constexpr int kRandomLeaderYears = 15;

// The record of a leader carried by the create-leader message.
struct CLeaderRecord {
    CObjectId id;
    std::string name;
    int personality = 0;
    int background = 0;
    int kind = LEADER_GENERAL;
    CDate deathDate;
    CDate startDate;
};

class CLeader : public CNamedObject, public CTypedIdentified {
public:
    CLeader();
    ~CLeader() override;
    static int LiveCount();

    int HandleEvent(CZUEvent*) override { return 0; }

    // "gfx\interface\generals\<picture>.bmp"; empty without a picture.
    std::string GetPortraitPath() const;
    void SetPicture(const char* picture);
    const std::string& GetPicture() const { return m_Picture; }
    bool HasPicture() const { return m_HasPicture; }
    void SetCountry(CCountry* country);
    CCountry* GetCountry() const { return m_Country; }
    void SetUnit(CUnit* unit) { m_Unit = unit; }
    CUnit* GetUnit() const { return m_Unit; }

    // Text of "GENERAL", "ADMIRAL" or "COMMANDER".
    std::string GetRankText() const;
    std::string GetDescription() const;
    // The modifier lines of the leader's non-zero bonuses.
    std::string ModifierTooltip() const;

    float GetBonus(int column) const;
    float GetShockBonus() const { return GetBonus(0); }
    float GetDefenceBonus() const { return GetBonus(1); }
    float GetElanBonus() const { return GetBonus(2); }
    float GetOrganisationBonus() const { return GetBonus(3); }
    float GetSpeedBonus() const { return GetBonus(4); }
    float GetTerrainBonus() const { return GetBonus(5); }
    float GetAttritionBonus() const { return GetBonus(6); }
    float GetFireBonus() const { return GetBonus(7); }
    float GetExperienceBonus() const { return GetBonus(8); }
    float GetReliabilityBonus() const { return GetBonus(9); }
    float EffectTotal() const;

    // A new random leader for a country: serves from today for 15 years, gets
    // a personality and background when it has none, and the generic portrait
    // of its id.
    void Randomise(int countryIndex);
    // Fills the leader from the create-leader message's record.
    void InitFromRecord(const CLeaderRecord& record);
    // The generic portrait of the id: "generic_admiral<n % 11>" for admirals,
    // "generic<n % 22>" otherwise.
    void SetGenericPicture();

    static CLeader* FindById(const CObjectId& id);

    // Asks every machine to end the leader: message 126 to the leader's
    // country with the leader's id, due today, sent and executed. The
    // country detaches it from its unit, drops it from its lists and deletes
    // it. A country dismisses only a leader that commands no unit.
    void PostKill() const;

    // Reads the body of a leader block (after its opening brace). 0 at the
    // closing brace, -1 at the end of the file, -2 on an unexpected key.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;

    CDate deathDate;
    CDate startDate;
    int countryIndex = 0;
    int kind = LEADER_GENERAL;
    int16_t location = 0;
    uint8_t dormant = 0;
    int personality = 0;
    int background = 0;

private:
    std::string m_Picture;
    bool m_HasPicture = false;
    CUnit* m_Unit = nullptr;
    CCountry* m_Country = nullptr;
};

// A country's leaders still to arrive; owns them.
class LeaderTable : public CList<CLeader*> {
public:
    LeaderTable() = default;
    ~LeaderTable() override;

    // Reads "leader" and "historicalleader" blocks, each put at the head of the
    // list (a file therefore reads in reverse order). 0 at the closing brace
    // or the end of the input, -2 on any other key.
    int Read(CParser* parser);
    CFieldDescriptor* Write() const;
    // Deletes every leader.
    void DeleteAll();
};

// Host: a future start date whose day and month are both 0 gets a random day
// and month.
void RandomizeLeaderDate(CLeader* leader);

// A war between two coalitions, with its dates, the battle points of every
// participant against every enemy, each country's losses and the war score.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"

class CAlliance;
class CFieldDescriptor;
class CParser;

constexpr int kWarCountries = 297;
// Points a participant can hold against one enemy.
constexpr int kMaxWarPoints = 95;

// Points of one participant against every enemy country index.
struct CParticipantRecord {
    uint8_t points[kWarCountries] = {};
};

// The participant records of one side, one per country index.
struct CParticipantTable {
    CParticipantRecord records[kWarCountries];
    CAlliance* side = nullptr;
};

void ClearCountryByteTable(CParticipantRecord& record);
// Record `to` becomes a copy of record `from`, and in every record the points
// against `to` become the points against `from`, capped at 95.
void CopyCountryByteTable(CParticipantTable& table, int to, int from);

// What the war score reads of one province.
struct WarScoreProvince {
    int controller = 0;     // country index
    float value = 0.0f;     // the province's year-scaled value to its owner
    bool capital = false;   // the capital of its owner
    bool colonial = false;  // lies in a colonial state
};

// The provinces a country owns, for the war score.
using WarScoreProvinceSource =
    std::function<void(int owner, const std::function<void(const WarScoreProvince&)>& visit)>;
// Installs the province source (null restores the built-in one).
void SetWarScoreProvinceSource(WarScoreProvinceSource source);

// The parts of the last score computed with keep set.
struct WarScoreBreakdown {
    float s = 0, d = 0, s2 = 0, e = 0;
    int n = 0, i = 0, n2 = 0, j = 0, c2 = 0, c = 0;
};

class CWar : public CNamedObject, public CIdentified {
public:
    CWar();
    // A war of the id, registered in the id table: no dates, not colonial,
    // no great war, no sides, every participant record clear.
    explicit CWar(const CObjectId& id);
    ~CWar() override;

    // The record's points against the opposing country become the value,
    // kept within 0..95.
    static void SetScore(CParticipantRecord& record, int opposing, int value);

    void SetDate(const CDate& date) { lastBattleDate = date; }
    bool IsGreatWar() const { return greatWar != 0; }

    // The attackers' or the defenders' participant record of a country.
    CParticipantRecord& SideRecord(int country);
    // A country's side and the other side; null when it is on neither.
    CAlliance* SideOf(int country) const;
    CAlliance* OtherSide(int country) const;
    bool IsParticipant(int country) const;
    // Raises a participant's points against an enemy, capped at 95.
    void AddPoints(int country, int enemy, int points);

    // The score -100..100 of A's side (or of the given list) against the other
    // side (or the given country alone).
    int ComputeScore(int a, const CList<int>* ourList, int theirCountry, bool keep);
    std::string ScoreTooltip(int a, const CList<int>* ourList, int theirCountry);
    const WarScoreBreakdown& GetBreakdown() const { return m_Breakdown; }

    // Reads the body of a war block. 0 at the closing brace, -1 at the end of
    // the file, -2 on an error.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;

    uint8_t colonial = 0;
    uint8_t greatWar = 0;
    CDate startDate;
    CDate lastBattleDate;
    CAlliance* attackers = nullptr; // owned
    CAlliance* defenders = nullptr; // owned
    CParticipantTable attackerPoints;
    CParticipantTable defenderPoints;
    CList<int> calledToArms;
    float losses[kWarCountries] = {};

private:
    int ReadScoreBlock(CParser* parser, CParticipantTable& table);
    WarScoreBreakdown m_Breakdown;
};

// View of a war from one country's side.
class CWarSideView {
public:
    explicit CWarSideView(int country) : m_Country(country) {}
    // Selects the side holding the country (the defenders when it is not an
    // attacker); answers whether it is an attacker.
    bool Select(CWar* war);
    CAlliance* side = nullptr;
    CParticipantTable* table = nullptr;

private:
    int m_Country;
};

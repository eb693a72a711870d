// Political parties: every party of the world, read from the party tables
// db\parties\*.csv at every game start. Countries refer to their parties by
// object id {9, number}.
#pragma once

#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"

constexpr int16_t kIdTypeParty = 9;

class CParty : public CNamedObject, public CTypedIdentified {
public:
    CParty() = default;
    CParty(const CParty&) = delete;
    CParty& operator=(const CParty&) = delete;
    ~CParty() override = default;

    int HandleEvent(CZUEvent* message) override;
    // A party's block in a save holds only its `id`; any other key is
    // reported as "unknown lhs in party parsing" and ends the read with -2.
    int Read(CParser* parser) override;

    // The value is one of the party's five policies.
    bool HasPolicy(int value) const {
        return value == economicPolicy || value == tradePolicy || value == religiousPolicy ||
               value == citizenshipPolicy || value == warPolicy;
    }
    // Whether the party may stand in its country now, first match winning:
    // the ruling party always; none under a one-party system; a woken party
    // yes, a slept party no; otherwise while start year <= the current year <
    // end year. A party of a country that does not exist goes by its years.
    bool IsAvailable() const;

    int startYear = 1800;
    int endYear = 2000;
    int ideology = 1;
    int economicPolicy = 0;
    int tradePolicy = 4;
    int religiousPolicy = 6;
    int citizenshipPolicy = 10;
    int warPolicy = 14;
    int country = 0;
    int culture = 0;
    int religion = 32;
    // The party speaks for a minority (the table's note "minority").
    bool minority = false;
};

// The world's parties in the order they were read; the list owns them.
CList<CParty*>& GetPartyList();
// The party with that id number, or null.
CParty* FindParty(int number);
// Deletes every party (game teardown).
void ClearParties();

// Reads one party table (a heading line, then one party per line: tag, id
// number, name, start and end year, ideology, the five policies, culture,
// religion, one more column). A line whose id is already known is skipped.
// The party is listed among its country's dormant parties when the country
// exists.
void LoadParties(const char* path);
// Reads every db\parties\*.csv in name order (at game start).
void LoadPartyTables();

// A country's relation records toward every country index: opinion, frustration,
// access rights, the warning and guarantee dates and the derived flags (at war,
// allied, same war side, peace offer pending).
#pragma once

#include <cstdint>
#include <span>

#include "core/Date.h"
#include "core/ObjectId.h"

class CAlliance;
class CCountry;
class CFieldDescriptor;
class CParser;
class CWar;
class CZUEvent;

constexpr int kRelationCount = 297;

// One of the flags a record derives from the wars, alliances and peace offers;
// it reads as a byte. A nonzero value stored from anywhere but the recompute of
// every table is counted: a table that sees the count move since it last
// cleared every record clears every record again at the next recompute instead
// of only those the recompute set.
class CDerivedFlag {
public:
    CDerivedFlag() = default;
    CDerivedFlag(const CDerivedFlag& other) { Store(other.m_Value); }
    CDerivedFlag& operator=(const CDerivedFlag& other) {
        Store(other.m_Value);
        return *this;
    }
    CDerivedFlag& operator=(uint8_t value) {
        Store(value);
        return *this;
    }
    operator uint8_t() const { return m_Value; }

    // Nonzero values stored from outside the recompute so far.
    static uint64_t OutsideWrites() { return s_OutsideWrites; }

private:
    friend class CRelationTable;
    void Store(uint8_t value) {
        m_Value = value;
        if (value) ++s_OutsideWrites;
    }

    uint8_t m_Value = 0;
    static inline uint64_t s_OutsideWrites = 0;
};
constexpr float kRelationMin = -200.0f;
constexpr float kRelationMax = 200.0f;

// The owner's relation toward one country.
class CRelation {
public:
    // The value held to -200..200 (read for every country by the computer's
    // diplomacy, so inline; the comparisons std::clamp makes).
    float GetValue() const { return value < kRelationMin ? kRelationMin : (kRelationMax < value ? kRelationMax : value); }
    void SetValue(float value);
    float GetFrustration() const;
    void SetFrustration(float value);

    // Copies frustration, value, both access flags, both dates and the
    // country index (not the owner and not the derived flags).
    void CopyFrom(const CRelation& other);

    // Reads the body of a "relation" block (after its opening brace, up to and
    // including the closing brace). Returns 0, or -1 at the end of the file.
    int Read(CParser* parser);
    // The block of the record; null when the record is not worth writing.
    CFieldDescriptor* Write() const;
    // Worth writing: not the rebels, and access, a value, a frustration or a
    // warning or guarantee date to keep.
    bool IsWorthWriting() const;

    int countryIndex = 0;
    CDate warned;     // date of the last warning
    CDate guaranteed; // date from which the owner guarantees the country
    CCountry* owner = nullptr;
    float frustration = 0.0f;
    float value = 0.0f;
    // Derived from the wars, alliances and peace offers.
    CDerivedFlag atWar;
    CDerivedFlag sameAlliance;
    CDerivedFlag sameWarSide;
    CDerivedFlag peaceOfferPending;
    // Access the owner grants the country.
    uint8_t militaryAccess = 0;
    uint8_t navalAccess = 0;
    // Marks of the host's diplomacy executor: a declaration or call to arms
    // toward the country is under way; an alliance offer to it is under way.
    uint8_t warPending = 0;
    uint8_t allianceRequestPending = 0;
};

// (today - guaranteed) in months is below 60.
bool IsWithinFiveYears(const CRelation& record);
// The same on the given day.
bool IsWithinFiveYears(const CRelation& record, const CDate& today);

class CRelationTable {
public:
    CRelationTable();
    explicit CRelationTable(CCountry* owner);
    virtual ~CRelationTable() = default;
    CRelationTable(const CRelationTable&) = delete;
    CRelationTable& operator=(const CRelationTable&) = delete;

    // Record i gets country index i, the owner, value 0 and frustration 0;
    // the satellite and dominion masters are cleared.
    void Init();
    void SetOwner(CCountry* owner);
    CCountry* GetOwner() const { return m_Owner; }
    // The owner's country index (from the owner, or as set for a table
    // without an owner object).
    int GetOwnerIndex() const;
    void SetOwnerIndex(int index) { m_OwnerIndex = index; }

    // Record of country i, or null when i is not a country index.
    CRelation* Get(int i) { return i >= 0 && i < kRelationCount ? &m_Records[i] : nullptr; }
    const CRelation* Get(int i) const {
        return i >= 0 && i < kRelationCount ? &m_Records[i] : nullptr;
    }

    bool HasMilitaryAccess(int i) const;
    bool HasNavalAccess(int i) const;
    bool IsGuaranteeRecent(int i) const;
    // The same on the given day, for walks of many records on one day.
    bool IsGuaranteeRecent(int i, const CDate& today) const;
    bool AllowsAlliance(int country) const;
    // Same alliance or same war side.
    bool IsAllied(int i) const;
    bool IsAtWarFlag(int i) const {
        const CRelation* r = Get(i);
        return r && r->atWar;
    }

    // The first war of the world's list with the owner on one side and X on
    // the other; the null id / null when none.
    CObjectId WarIdWith(int x) const;
    CWar* FindWarWith(int x) const;
    // The same search over a part of the world's list (in its order) that
    // holds every war the owner takes part in.
    CWar* FindWarWithAmong(std::span<CWar* const> wars, int x) const;
    // A war that is not colonial with the owner and X on opposite sides.
    bool IsAtWarWith(int x) const;
    bool IsInAnyAlliance() const;
    CAlliance* FindAllianceWith(int x) const;

    // at war = some existing country's record has at war set; real war = in
    // addition one of them is an enemy in a war that is not colonial.
    void RecomputeWarFlags();
    // Clears at war, same alliance, same war side and peace offer pending
    // toward every country.
    void ClearDerivedFlags();
    // For the recompute of every table: sets the flag toward country i (not
    // counted as an outside write) and notes the record for the next clear.
    void SetDerivedFlag(int i, CDerivedFlag CRelation::*flag);
    // Leaves what ClearDerivedFlags leaves: clears only the records the
    // recompute set since the last clear, unless a flag was stored from
    // outside since this table last cleared every record.
    void ClearRecomputedFlags();
    bool IsAtWar() const { return m_AtWar != 0; }
    bool IsInRealWar() const { return m_RealWar != 0; }

    int GetSatelliteMaster() const { return m_Satellite; }
    int GetDominionMaster() const { return m_Dominion; }
    bool HasSatelliteMaster() const { return m_Satellite != 0; }
    bool HasDominionMaster() const { return m_Dominion != 0; }
    void SetSatelliteMaster(int index) { m_Satellite = index; }
    void SetDominionMaster(int index) { m_Dominion = index; }

    // The monthly step (every value one toward 0, frustration cleared); at the
    // game start the war flags are recomputed first, and a game loaded from a
    // save keeps its values and frustrations as they were saved.
    void MonthlyStep(bool gameStarted);
    // Message receiver: the month message (24) and the game-started message
    // (73) run the monthly step. Answers 0.
    virtual int HandleEvent(CZUEvent* message);

    // Reads the body of the "diplomacy" block. Returns 0, or -1 at the end of
    // the file.
    int Read(CParser* parser);
    CFieldDescriptor* Write() const;

private:
    CRelation m_Records[kRelationCount];
    CCountry* m_Owner = nullptr;
    int m_OwnerIndex = 0;
    int m_Satellite = 0;
    int m_Dominion = 0;
    uint8_t m_AtWar = 0;
    uint8_t m_RealWar = 0;
    // Records whose flags the recompute set since the last clear, one bit a
    // record, and the outside write count when every record was last clear.
    uint64_t m_Recomputed[(kRelationCount + 63) / 64] = {};
    uint64_t m_ClearedAtWrites = CDerivedFlag::OutsideWrites();
};

// The relation table of an existing country, or null.
CRelationTable* RelationTableOf(int country);

// Rebuilds at war, same alliance, same war side and peace offer pending in
// every existing country's table from the world's alliances, wars and peace
// offers. Removes members that no longer exist from the sides of started wars
// and deletes a war with an empty side.
void RecomputeAllRelationFlags();

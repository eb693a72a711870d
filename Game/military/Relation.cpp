/*
 * Holds a country's relation records, saves and loads them, moves them month by month, and
 * rebuilds the flags that follow from alliances, wars and peace offers. The flags are not saved:
 * RecomputeAllRelationFlags() clears them in every existing country's table and sets them again
 * from the world's lists. Each table notes which records that rebuild touched, so the next one can
 * clear just those, unless a count shared by all tables shows that a flag was stored from
 * elsewhere. RecomputeWarFlags() sums up the at-war flags and therefore needs them to be current.
 */
#include "military/Relation.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "military/MilitaryServices.h"
#include "military/PeaceOffer.h"
#include "military/ScriptIo.h"
#include "military/War.h"
#include "military/WarIndex.h"
#include "world/Country.h"
#include "world/ProvinceHooks.h"

namespace {

// Both ends are allowed values: 250 becomes 200 and -200 stays.
float Clamp200(float v) { return std::clamp(v, kRelationMin, kRelationMax); }

// Message ids of the month tick and of the game start.
constexpr int kMsgTimerMonth = 24;
constexpr int kMsgGameStarted = 73;

} // namespace

// ---- CRelation ------------------------------------------------------------

void CRelation::SetValue(float v) { value = Clamp200(v); }
// Clamped on reading as well, because Read() and CopyFrom() store the field as it comes.
float CRelation::GetFrustration() const { return Clamp200(frustration); }
void CRelation::SetFrustration(float v) { frustration = Clamp200(v); }

void CRelation::CopyFrom(const CRelation& other) {
    frustration = other.frustration;
    value = other.value;
    militaryAccess = other.militaryAccess;
    navalAccess = other.navalAccess;
    warned = other.warned;
    guaranteed = other.guaranteed;
    countryIndex = other.countryIndex;
}

bool CRelation::IsWorthWriting() const {
    if (countryIndex == kRelationCount - 1) return false; // the rebels
    // A record that holds only a warning or guarantee date is kept too, so
    // that a recent guarantee survives a save.
    return militaryAccess || navalAccess || value != 0.0f || frustration != 0.0f ||
           warned.year > 0 || guaranteed.year > 0;
}

// Only fields present in the block are set, so the caller passes a fresh record to get defaults
// for the rest. Numbers are stored unclamped; the getters limit them.
int CRelation::Read(CParser* p) {
    return p->ReadBlock([&]() -> int {
        switch (milio::LhsKind(p)) {
        case KW_tag:
            countryIndex = GetCountryIdByTag(milio::RhsText(p));
            return 0;
        case KW_value:
            value = milio::RhsFloat(p);
            return 0;
        case KW_frustration:
            frustration = milio::RhsFloat(p);
            return 0;
        case KW_access:
            militaryAccess = milio::RhsIsYes(p) ? 1 : 0;
            return 0;
        case KW_naval_access:
            navalAccess = milio::RhsIsYes(p) ? 1 : 0;
            return 0;
        case KW_warned:
        case KW_guaranteed: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "No left curly");
                return 0;
            }
            CDate& d = milio::LhsKind(p) == KW_warned ? warned : guaranteed;
            return p->ReadValueBlock(d);
        }
        default:
            return p->Reject("Relation : Unexpected field", 0);
        }
    });
}

CFieldDescriptor* CRelation::Write() const {
    if (!IsWorthWriting()) return nullptr;
    milio::BlockWriter w;
    w.Tag(KW_tag, countryIndex);
    w.Float(KW_value, value);
    w.Float(KW_frustration, frustration);
    // Access is written only when granted; a missing line reads back as 0 in a fresh record.
    if (militaryAccess) w.Yes(KW_access);
    if (navalAccess) w.Yes(KW_naval_access);
    if (warned.year > 0) w.Date(KW_warned, warned);
    if (guaranteed.year > 0) w.Date(KW_guaranteed, guaranteed);
    return w.Release();
}

bool IsWithinFiveYears(const CRelation& record) {
    return IsWithinFiveYears(record, MilitaryToday());
}

bool IsWithinFiveYears(const CRelation& record, const CDate& today) {
    // The whole months of the difference are the day count's, truncated
    // toward zero, while its years fit the date's year field: under 60 of
    // them means under 1800 days (any day before the guarantee counts).
    const int days = today.DayCount() - record.guaranteed.DayCount();
    constexpr int kPlainDays = 32767 * CDate::kDaysPerYear;
    // Within this span the day count alone decides: 1799 days after the guarantee is still recent,
    // 1800 is not.
    if (days > -kPlainDays && days < kPlainDays) [[likely]]
        return days < 60 * CDate::kDaysPerMonth;
    // Outside that span the date's own year and month fields decide, as its year may not hold the
    // full difference.
    CDate diff;
    today.Difference(diff, record.guaranteed);
    return diff.year * 12 + diff.month < 60;
}

// ---- CRelationTable -------------------------------------------------------

CRelationTable* RelationTableOf(int country) {
    CCountry* c = GetCountryByIndex(country);
    return c ? c->GetRelationTable() : nullptr;
}

CRelationTable::CRelationTable() { Init(); }

CRelationTable::CRelationTable(CCountry* owner) : m_Owner(owner) {
    if (owner) m_OwnerIndex = owner->GetIndex();
    Init();
}

void CRelationTable::Init() {
    m_Satellite = 0;
    m_Dominion = 0;
    for (int i = 0; i < kRelationCount; ++i) {
        m_Records[i].countryIndex = i;
        m_Records[i].owner = m_Owner;
        m_Records[i].frustration = 0.0f;
        m_Records[i].value = 0.0f;
    }
}

// Passing null drops the owner but keeps the last index, so the war and alliance searches go on
// working for that country.
void CRelationTable::SetOwner(CCountry* owner) {
    m_Owner = owner;
    if (owner) m_OwnerIndex = owner->GetIndex();
    for (CRelation& r : m_Records) r.owner = owner;
}

int CRelationTable::GetOwnerIndex() const { return m_OwnerIndex; }

bool CRelationTable::HasMilitaryAccess(int i) const {
    const CRelation* r = Get(i);
    return r && r->militaryAccess;
}

bool CRelationTable::HasNavalAccess(int i) const {
    const CRelation* r = Get(i);
    return r && r->navalAccess;
}

bool CRelationTable::IsGuaranteeRecent(int i) const {
    const CRelation* r = Get(i);
    return r && IsWithinFiveYears(*r);
}

bool CRelationTable::IsGuaranteeRecent(int i, const CDate& today) const {
    const CRelation* r = Get(i);
    return r && IsWithinFiveYears(*r, today);
}

bool CRelationTable::AllowsAlliance(int) const { return true; }

// An index outside the table answers false, as in the other queries that go through Get().
bool CRelationTable::IsAllied(int i) const {
    const CRelation* r = Get(i);
    return r && (r->sameAlliance || r->sameWarSide);
}

// Colonial wars count here, unlike in IsAtWarWith(), so a war can be found while that method
// answers false.
CWar* CRelationTable::FindWarWith(int x) const { return warindex::WarBetween(GetOwnerIndex(), x); }

CWar* CRelationTable::FindWarWithAmong(std::span<CWar* const> wars, int x) const {
    const int me = GetOwnerIndex();
    // Null entries in the span are skipped. The first match wins, so the order of the span decides
    // which war is returned.
    for (CWar* war : wars)
        if (war && warindex::OnOppositeSides(*war, me, x)) return war;
    return nullptr;
}

CObjectId CRelationTable::WarIdWith(int x) const {
    const CWar* war = FindWarWith(x);
    return war ? war->GetId() : kNullId;
}

bool CRelationTable::IsAtWarWith(int x) const {
    return warindex::WarBetween(GetOwnerIndex(), x, true) != nullptr;
}

bool CRelationTable::IsInAnyAlliance() const {
    const int me = GetOwnerIndex();
    for (CAlliance* a : WorldAlliances())
        if (a->IsMember(me)) return true;
    return false;
}

CAlliance* CRelationTable::FindAllianceWith(int x) const {
    const int me = GetOwnerIndex();
    for (CAlliance* a : WorldAlliances())
        if (a->IsMember(me) && a->IsMember(x)) return a;
    return nullptr;
}

// Reads the atWar flags of the records, so RecomputeAllRelationFlags() has to run first after wars
// change. The flag also spares a war search for every country that is not an enemy.
void CRelationTable::RecomputeWarFlags() {
    m_AtWar = 0;
    m_RealWar = 0;
    for (int i = 0; i < kRelationCount; ++i) {
        if (!m_Records[i].atWar || !GetCountryByIndex(i)) continue;
        m_AtWar = 1;
        if (IsAtWarWith(i)) m_RealWar = 1;
    }
}

namespace {

void ClearFlagsOf(CRelation& r) {
    // Storing 0 is not counted as an outside write, so clearing does not force a full clear later.
    r.atWar = r.sameAlliance = r.sameWarSide = r.peaceOfferPending = 0;
}

} // namespace

void CRelationTable::ClearDerivedFlags() {
    for (CRelation& r : m_Records) ClearFlagsOf(r);
    for (uint64_t& word : m_Recomputed) word = 0;
    // Remembers the count at a moment when every record is clear; a later difference means that a
    // flag may be set without its bit in m_Recomputed.
    m_ClearedAtWrites = CDerivedFlag::OutsideWrites();
}

void CRelationTable::SetDerivedFlag(int i, CDerivedFlag CRelation::*flag) {
    if (i < 0 || i >= kRelationCount) return;
    (m_Records[i].*flag).m_Value = 1;
    // Country 70 is noted in word 1, bit 6. Writing m_Value directly above keeps this store out of
    // the outside count, and the bit takes over the job of remembering it.
    m_Recomputed[i >> 6] |= uint64_t{1} << (i & 63);
}

void CRelationTable::ClearRecomputedFlags() {
    // The count is shared by all tables, so one outside write anywhere makes each table clear in
    // full once at its next recompute.
    if (m_ClearedAtWrites != CDerivedFlag::OutsideWrites()) {
        ClearDerivedFlags();
        return;
    }
    for (size_t w = 0; w < std::size(m_Recomputed); ++w) {
        // Each round takes the lowest set bit and bits & (bits - 1) removes it, so only noted
        // records are visited: bit 6 of word 1 gives 64 + 6 = 70.
        for (uint64_t bits = m_Recomputed[w]; bits; bits &= bits - 1)
            ClearFlagsOf(m_Records[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
        m_Recomputed[w] = 0;
    }
}

void CRelationTable::MonthlyStep(bool gameStarted) {
    // Has to come before the return for saved games below, or a loaded game would start without
    // its war flags.
    if (gameStarted) RecomputeWarFlags();
    // A saved game's values already hold every month that passed: its
    // start moves nothing, or each load would bring the values one nearer 0.
    if (gameStarted) {
        bool (*saved)() = ProvinceHooks().isSavedGame;
        // Without the hook the game counts as new and the step goes on.
        if (saved && saved()) return;
    }
    for (CRelation& r : m_Records) {
        // GetValue() clamps first, so a stored 250 becomes 200 and then 199, while -12 becomes
        // -11.
        const float v = r.GetValue();
        if (v > 0.0f)
            r.SetValue(v - 1.0f);
        else if (v < 0.0f)
            r.SetValue(v + 1.0f);
        r.frustration = 0.0f;
    }
}

int CRelationTable::HandleEvent(CZUEvent* message) {
    // A null message gets -1, which matches neither id, so nothing happens.
    const int id = message ? message->GetId() : -1;
    if (id == kMsgTimerMonth || id == kMsgGameStarted) MonthlyStep(id == kMsgGameStarted);
    return 0;
}

int CRelationTable::Read(CParser* p) {
    return p->ReadBlock([&]() -> int {
        if (!milio::RhsIsBlock(p)) {
            milio::Error(p, "No left curly");
            return 0;
        }
        if (milio::LhsKind(p) != KW_relation) {
            milio::Error(p, "Relation : Unexpected field");
            // The whole block is skipped, so its contents are not taken for entries of this table.
            return milio::SkipBlock(p);
        }
        // The tag can stand anywhere in the block, so the target is known only once the block has
        // been read. A record whose index is outside the table is dropped, and a later block for
        // the same country replaces the earlier one.
        CRelation temp;
        const int r = temp.Read(p);
        if (CRelation* target = Get(temp.countryIndex)) {
            target->CopyFrom(temp);
            // CopyFrom() leaves the owner alone, so it is set here to this table's owner.
            target->owner = m_Owner;
        }
        // Passing the result on lets the end of the file inside a record reach the outer block.
        return r;
    });
}

CFieldDescriptor* CRelationTable::Write() const {
    milio::BlockWriter w;
    for (int i = 0; i < kRelationCount; ++i) {
        // Records toward indices without a country are left out of the save.
        if (!GetCountryByIndex(i)) continue;
        w.Block(KW_relation, m_Records[i].Write());
    }
    return w.Release();
}

// ---- the flags of every table ----------------------------------------------

namespace {

// Sets the flag in both directions; a country without a table is passed over while the other one
// still gets its flag.
void SetBoth(int a, int b, CDerivedFlag CRelation::*flag) {
    if (CRelationTable* ta = RelationTableOf(a)) ta->SetDerivedFlag(b, flag);
    if (CRelationTable* tb = RelationTableOf(b)) tb->SetDerivedFlag(a, flag);
}

// Removes the members that no longer exist; answers whether any is left.
bool PruneSide(CAlliance* side) {
    // A missing side counts as empty, which lets the caller end a started war that lacks one.
    if (!side) return false;
    for (auto it = side->members.First(); it;) {
        // The successor is fetched before the node can be removed, since a removed node can no
        // longer be followed.
        auto next = CList<int>::Next(it);
        if (!GetCountryByIndex(it->value)) side->members.RemoveNode(it);
        it = next;
    }
    return !side->members.IsEmpty();
}

} // namespace

// Order matters: all tables are cleared before any flag is set, because SetBoth() writes into two
// tables and a later clear would wipe the flag again. Started wars can be deleted here, so
// pointers to wars must not be kept across this call.
void RecomputeAllRelationFlags() {
    for (int c = 0; c < kRelationCount; ++c)
        if (CRelationTable* t = RelationTableOf(c)) t->ClearRecomputedFlags();

    for (CAlliance* a : WorldAlliances()) {
        // Dissolved alliances can still be in the world's list but give no flag.
        if (a->dissolved) continue;
        for (int x : a->members)
            for (int y : a->members)
                if (x != y && GetCountryByIndex(x) && GetCountryByIndex(y))
                    RelationTableOf(x)->SetDerivedFlag(y, &CRelation::sameAlliance);
    }

    CList<CWar*>& wars = WorldWars();
    for (auto pos = wars.First(); pos;) {
        // Fetched first because the war and its list node may be gone by the end of this round.
        auto next = CList<CWar*>::Next(pos);
        CWar* war = pos->value;
        CAlliance* sides[2] = {war->attackers, war->defenders};
        for (CAlliance* side : sides) {
            if (!side) continue;
            for (int x : side->members)
                for (int y : side->members)
                    if (x != y) SetBoth(x, y, &CRelation::sameWarSide);
        }
        if (war->attackers && war->defenders) {
            for (int x : war->attackers->members)
                for (int y : war->defenders->members)
                    if (GetCountryByIndex(x) && GetCountryByIndex(y))
                        SetBoth(x, y, &CRelation::atWar);
        }
        // A war whose start year is 0 or less is not pruned, so it stays in the list even with an
        // empty side.
        if (war->startDate.year > 0) {
            // Both sides are pruned before the test, so the second is cleaned up even when the
            // first is already empty.
            const bool attackersLeft = PruneSide(war->attackers);
            const bool defendersLeft = PruneSide(war->defenders);
            if (!attackersLeft || !defendersLeft) {
                // The node leaves the world's list before the war is deleted, so the list does not
                // keep a dangling pointer.
                wars.RemoveNode(pos);
                delete war;
            }
        }
        pos = next;
    }

    // Only the two countries named in the offer are marked, even when they speak for whole sides.
    for (CPeaceOffer* offer : WorldPeaceOffers()) {
        if (GetCountryByIndex(offer->from) && GetCountryByIndex(offer->to))
            SetBoth(offer->from, offer->to, &CRelation::peaceOfferPending);
    }
}

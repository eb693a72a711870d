/*
 * Keeps the state of a war, works out its score and carries it to and from the save text. The
 * score comes from occupied provinces and capitals, which one replaceable source shared by all
 * wars supplies; the battle points in the two participant tables take no part in that formula.
 * Membership of the attackers is asked first, and the answer picks both the alliance and its
 * points table. Reading and writing use the same keys, and points are held to 0..95 on every path
 * that reads, sets or adds them.
 */
#include "military/War.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "military/Alliance.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/ScriptIo.h"
#include "core/CriticalError.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// The built-in source: the provinces the country owns, in its list order.
void OwnedProvinces(int owner, const std::function<void(const WarScoreProvince&)>& visit) {
    // An index without a country visits nothing, so such an owner adds neither value nor occupied
    // provinces to the score.
    const CCountry* country = GetCountryByIndex(owner);
    if (!country) return;
    for (int id : country->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        WarScoreProvince record;
        // A province without a controller is reported under index 0, so it counts as occupied only
        // if the holder list itself contains 0.
        record.controller = p->controller ? p->controller->GetIndex() : 0;
        record.value = p->YearScaledValue(country);
        record.capital = p->IsOwnerCapital();
        record.colonial = p->state && p->state->IsColony();
        visit(record);
    }
}

// The source is created at the first call and lives on, so a replacement affects each score
// computed after it, whichever war asks.
WarScoreProvinceSource& ProvinceSource() {
    static WarScoreProvinceSource source = OwnedProvinces;
    return source;
}

// Clamps before narrowing to a byte: 100 is stored as 95, and -5 as 0 rather than wrapping round
// to 251.
uint8_t CapPoints(int v) { return static_cast<uint8_t>(std::clamp(v, 0, kMaxWarPoints)); }

bool IsPrimitive(int country) {
    const CCountry* c = GetCountryByIndex(country);
    return c && c->primitive;
}

bool InList(const std::vector<int>& list, int c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

} // namespace

void SetWarScoreProvinceSource(WarScoreProvinceSource source) {
    ProvinceSource() = source ? std::move(source) : WarScoreProvinceSource(OwnedProvinces);
}

void ClearCountryByteTable(CParticipantRecord& record) {
    for (uint8_t& p : record.points) p = 0;
}

void CopyCountryByteTable(CParticipantTable& table, int to, int from) {
    if (to < 0 || to >= kWarCountries || from < 0 || from >= kWarCountries) return;
    // If `from` has 40 points against X and X has 30 against `from`, then afterwards `to` has 40
    // against X and X has 30 against `to`. The entries against `from` keep their values.
    table.records[to] = table.records[from];
    for (CParticipantRecord& r : table.records) r.points[to] = CapPoints(r.points[from]);
}

CWar::CWar() { lastBattleDate = MilitaryToday(); }

CWar::CWar(const CObjectId& id) {
    // A null id is not set, so the war keeps whatever identifier its base class gave it.
    if (!id.IsNull()) SetId(id);
}

void CWar::SetScore(CParticipantRecord& record, int opposing, int value) {
    // An index outside the table is ignored, as it would write past the end of the record.
    if (opposing < 0 || opposing >= kWarCountries) return;
    record.points[opposing] = CapPoints(value);
}

CWar::~CWar() {
    // Either side may still be null, which delete accepts. The `side` pointers in the points
    // tables refer to these same objects and must not be deleted as well.
    delete attackers;
    delete defenders;
}

CParticipantRecord& CWar::SideRecord(int country) {
    // The index is clamped so that a reference can be returned for any input, while membership is
    // asked of the number as given. A country on neither side gets a defenders' record, so code
    // that writes through the reference should test IsParticipant first, as AddPoints does.
    const int c = std::clamp(country, 0, kWarCountries - 1);
    if (attackers && attackers->IsMember(country)) return attackerPoints.records[c];
    return defenderPoints.records[c];
}

CAlliance* CWar::SideOf(int country) const {
    // The attackers come first here, in OtherSide and in SideRecord, so the three agree even on a
    // country listed on both sides: it counts as an attacker.
    if (attackers && attackers->IsMember(country)) return attackers;
    if (defenders && defenders->IsMember(country)) return defenders;
    return nullptr;
}

CAlliance* CWar::OtherSide(int country) const {
    if (attackers && attackers->IsMember(country)) return defenders;
    if (defenders && defenders->IsMember(country)) return attackers;
    return nullptr;
}

bool CWar::IsParticipant(int country) const { return SideOf(country) != nullptr; }

void CWar::AddPoints(int country, int enemy, int points) {
    // The participant test must precede SideRecord, which would hand back a defenders' record for
    // an outsider.
    if (enemy < 0 || enemy >= kWarCountries || !IsParticipant(country)) return;
    uint8_t& p = SideRecord(country).points[enemy];
    // The sum is formed as an int, so 90 + 200 reaches the clamp as 290 and is stored as 95.
    // Negative points lower the entry, down to 0 at the least.
    p = CapPoints(p + points);
}

int CWar::ComputeScore(int a, const CList<int>* ourList, int theirCountry, bool keep) {
    std::vector<int> us, them;
    // `a` decides which side is ours even when a list is given, because the opponents are still
    // taken from the side facing it. A country that is no attacker is treated as a defender.
    const bool aAttacks = attackers && attackers->IsMember(a);
    CAlliance* ourSide = aAttacks ? attackers : defenders;
    CAlliance* theirSide = aAttacks ? defenders : attackers;
    if (ourList) {
        for (int c : *ourList) us.push_back(c);
    } else if (ourSide) {
        for (int c : ourSide->members) us.push_back(c);
    }
    // A country above 0 stands alone as the opponent; otherwise the whole opposing side does. If
    // that side is missing the list stays empty.
    if (theirCountry > 0) {
        them.push_back(theirCountry);
    } else if (theirSide) {
        for (int c : theirSide->members) them.push_back(c);
    }

    struct Tally {
        int count = 0;    // provinces counted in the total (i, j)
        float total = 0;  // their value (D, E)
        int occupied = 0; // held by the other side (n, n')
        float held = 0;   // their value (S, S')
        int capitals = 0; // capitals held (c, c')
    };
    // Provinces of `owners` counted against `holders`.
    auto tally = [&](const std::vector<int>& owners, const std::vector<int>& holders) {
        Tally t;
        t.total = owners.empty() ? 1.0f : 0.0f;
        const bool firstHolderPrimitive =
            !holders.empty() && IsPrimitive(holders.front());
        for (int p : owners) {
            const bool ownerPrimitive = IsPrimitive(p);
            ProvinceSource()(p, [&](const WarScoreProvince& r) {
                // In a colonial war only colonial provinces enter the count and the total, unless
                // the owner or the first holder is primitive. The occupied figures below do not
                // pass through this filter, so the value held can exceed the total.
                if (!colonial || ownerPrimitive || firstHolderPrimitive || r.colonial) {
                    t.count += 1;
                    t.total += r.value;
                }
                if (InList(holders, r.controller)) {
                    t.occupied += 1;
                    t.held += r.value;
                    if (r.capital) t.capitals += 1;
                }
            });
        }
        // The total is a divisor later on, so it is kept at 1 or more even for owners without
        // provinces.
        if (t.total < 1.0f) t.total = 1.0f;
        return t;
    };
    // The same tally runs both ways: their provinces in our hands raise the score, ours in their
    // hands lower it.
    const Tally theirs = tally(them, us); // i, D, n, S, c
    const Tally ours = tally(us, them);   // j, E, n', S', c'

    // Takes the greater of the percentage of value held and the net number of provinces held. With
    // value 10 of 200 and 3 provinces against 1, that is max(5, 2) = 5; with value 1 of 200 it is
    // max(0.5, 2) = 2, so many poor provinces still tell.
    const float aTerm = std::max(100.0f * theirs.held / theirs.total,
                                 static_cast<float>(theirs.occupied - ours.occupied));
    const float bTerm = std::max(100.0f * ours.held / ours.total,
                                 static_cast<float>(ours.occupied - theirs.occupied));
    // A capital is worth 20 points. Holding one of theirs and losing none, with terms of 5 and 2,
    // gives 20 + 5 - 2 = 23.
    float score = 20.0f * static_cast<float>(theirs.capitals - ours.capitals) + aTerm - bTerm;
    score = std::clamp(score, -100.0f, 100.0f);
    // Without keep the stored breakdown is left alone, so a plain score query does not disturb the
    // parts kept earlier.
    if (keep) {
        m_Breakdown.s = theirs.held;
        m_Breakdown.d = theirs.total;
        m_Breakdown.s2 = ours.held;
        m_Breakdown.e = ours.total;
        m_Breakdown.n = theirs.occupied;
        m_Breakdown.i = std::max(theirs.count, 1);
        m_Breakdown.n2 = ours.occupied;
        m_Breakdown.j = std::max(ours.count, 1);
        m_Breakdown.c2 = ours.capitals;
        m_Breakdown.c = theirs.capitals;
    }
    return static_cast<int>(std::nearbyint(score));
}

bool CWarSideView::Select(CWar* war) {
    const bool attacker = war && war->attackers && war->attackers->IsMember(m_Country);
    // A null war clears both pointers, so that a view used again does not go on pointing into the
    // war it showed before.
    if (!war) {
        side = nullptr;
        table = nullptr;
        return false;
    }
    // False covers both a defender and a country on neither side. The table is set even when the
    // chosen side pointer is null.
    side = attacker ? war->attackers : war->defenders;
    table = attacker ? &war->attackerPoints : &war->defenderPoints;
    return attacker;
}

std::string CWar::ScoreTooltip(int a, const CList<int>* ourList, int theirCountry) {
    // keep must be set, since the text is built from m_Breakdown. Its totals are at least 1, which
    // keeps the divisions below defined.
    ComputeScore(a, ourList, theirCountry, true);
    const WarScoreBreakdown& k = m_Breakdown;
    auto r = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    // The terms are rounded before they are added, so the sum line is formed from the very numbers
    // shown above it, up to its cap of 100.
    const int aTerm = r(std::max(100.0f * k.s / k.d, static_cast<float>(k.n - k.n2)));
    const int bTerm = r(std::max(100.0f * k.s2 / k.e, static_cast<float>(k.n2 - k.n)));
    std::string out;
    out += FormatText(CTextDb::GetText("WS_1"), r(k.s), r(k.d), aTerm) + "\n";
    out += FormatText(CTextDb::GetText("WS_2"), r(k.s2), r(k.e), bTerm) + "\n";
    out += FormatText(CTextDb::GetText("WS_3"), k.c, 20 * k.c) + "\n";
    out += FormatText(CTextDb::GetText("WS_4"), k.c2, 20 * k.c2) + "\n";
    out += FormatText(CTextDb::GetText("WS_SUM"), std::min(aTerm + 20 * (k.c - k.c2) - bTerm, 100)) + "\n";
    return out;
}

int CWar::ReadScoreBlock(CParser* p, CParticipantTable& table) {
    return p->ReadBlock([&]() -> int {
        const int participant = GetCountryIdByTag(milio::LhsText(p));
        // Index 0 is no valid participant here, and ScoreBlock likewise starts writing at 1.
        if (participant <= 0 || !milio::RhsIsBlock(p)) {
            milio::Error(p, "illegal tag");
            return -2;
        }
        return p->ReadBlock([&]() -> int {
            const int enemy = GetCountryIdByTag(milio::LhsText(p));
            if (enemy <= 0) {
                milio::Error(p, "illegal tag");
                return -2;
            }
            // A value outside the range in the text is clamped, so a loaded table keeps the same
            // bounds as one filled in play.
            table.records[participant].points[enemy] = CapPoints(milio::RhsInt(p));
            return 0;
        });
    });
}

int CWar::Read(CParser* p) {
    // Declared outside the callbacks so that a tag is still known when its value arrives as a
    // separate field.
    int lossTag = 0;
    const int result = p->ReadBlock([&]() -> int {
        const int key = milio::LhsKind(p);
        const bool blockKey = key == KW_date || key == KW_enddate ||
                              key == KW_attackers || key == KW_defenders ||
                              key == KW_attackerscore || key == KW_defenderscore ||
                              key == KW_losses || key == KW_id;
        if (blockKey && !milio::RhsIsBlock(p)) {
            milio::Error(p, "no left curly");
            return 0;
        }
        switch (key) {
        case KW_date:
            return p->ReadValueBlock(startDate);
        case KW_enddate:
            return p->ReadValueBlock(lastBattleDate);
        case KW_colonial:
            colonial = milio::RhsIsYes(p) ? 1 : 0;
            return 0;
        case KW_great_war:
            greatWar = milio::RhsIsYes(p) ? 1 : 0;
            return 0;
        case KW_attackers:
        case KW_defenders: {
            CAlliance* side = new CAlliance;
            side->Init();
            // Marks the alliance as a war side. The war index relies on this mark to count its
            // members whatever their number or open requests.
            side->warSide = 1;
            const int r = side->Read(p);
            CAlliance*& slot = key == KW_attackers ? attackers : defenders;
            // A repeated block replaces the side read earlier, which is freed first. The points
            // table's pointer is then moved to the new object, or it would dangle.
            delete slot;
            slot = side;
            (key == KW_attackers ? attackerPoints : defenderPoints).side = side;
            return r;
        }
        case KW_attackerscore:
            return ReadScoreBlock(p, attackerPoints);
        case KW_defenderscore:
            return ReadScoreBlock(p, defenderPoints);
        case KW_losses: {
            // The value belongs to the last tag read (not to country 0).
            const int r = p->ReadBlock([&]() -> int {
                if (milio::LhsKind(p) == KW_tag) {
                    lossTag = GetCountryIdByTag(milio::RhsText(p));
                } else if (milio::LhsKind(p) == KW_value) {
                    if (lossTag > 0 && lossTag < kWarCountries) losses[lossTag] = milio::RhsFloat(p);
                } else {
                    milio::Error(p, "WAR : Unexpected field");
                }
                return 0;
            });
            // Only the end of the file is passed upwards; other results let the war block read on.
            return r == -1 ? -1 : 0;
        }
        case KW_id: {
            CObjectId id;
            const int r = p->ReadValueBlock(id);
            if (!id.IsNull()) SetId(id);
            return r;
        }
        default:
            // Reported and passed over whole; the block reads on.
            return p->Reject("WAR : Unexpected field", 0);
        }
    });
    EnsureReadId(*this, kReadIdTypeWar);
    // Both sides are demanded only after a complete read, so a block that already failed is not
    // reported a second time.
    if (result == 0 && (!attackers || !defenders))
        CriticalError("War specified without both attacker and defender ");
    return result;
}


namespace {

// The points of every participant against every enemy, as the score blocks
// read them: { PARTICIPANT = { ENEMY = points ... } ... }; only the points
// above 0 are written.
CFieldDescriptor* ScoreBlock(const CParticipantTable& table) {
    milio::BlockWriter w;
    for (int c = 1; c < kWarCountries; ++c) {
        milio::BlockWriter enemies;
        bool any = false;
        for (int e = 1; e < kWarCountries; ++e) {
            const int points = table.records[c].points[e];
            if (points == 0) continue;
            enemies.IntWord(GetCountryTagById(e), points);
            any = true;
        }
        // A participant without points gets no entry at all; the tables start at zero, so nothing
        // is lost on reading.
        if (any) w.BlockWord(GetCountryTagById(c), enemies.Release());
    }
    return w.Release();
}

} // namespace

CFieldDescriptor* CWar::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.Date(KW_date, startDate);
    w.Date(KW_enddate, lastBattleDate);
    w.YesNo(KW_colonial, colonial != 0);
    w.YesNo(KW_great_war, greatWar != 0);
    if (attackers) w.Block(KW_attackers, attackers->Write());
    if (defenders) w.Block(KW_defenders, defenders->Write());
    // The battle points are kept too, so that a loaded war goes on from the
    // points its participants had earned.
    w.Block(KW_attackerscore, ScoreBlock(attackerPoints));
    w.Block(KW_defenderscore, ScoreBlock(defenderPoints));
    for (int c = 0; c < kWarCountries; ++c) {
        // Zero losses are left out, and each remaining country gets a block of its own with the
        // tag ahead of the value, the order Read depends on.
        if (losses[c] == 0.0f) continue;
        milio::BlockWriter l;
        l.Tag(KW_tag, c);
        l.Float(KW_value, losses[c]);
        w.Block(KW_losses, l.Release());
    }
    return w.Release();
}

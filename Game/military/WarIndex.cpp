#include "military/WarIndex.h"

#include <cstdint>
#include <vector>

#include "core/List.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"

namespace warindex {
namespace {

constexpr uint8_t kAttacker = 1;
constexpr uint8_t kDefender = 2;

bool Opposite(uint8_t a, uint8_t b) {
    return ((a & kAttacker) && (b & kDefender)) || ((a & kDefender) && (b & kAttacker));
}

// What a side was when the picture was taken: the side's members count as
// its members only while it is a war side, has open requests or holds two.
struct SSide {
    const CAlliance* side = nullptr;
    uint64_t stamp = 0;
    uint8_t warSide = 0;
    int openRequests = 0;

    static SSide Of(const CAlliance* a) {
        SSide s;
        s.side = a;
        if (a) {
            s.stamp = a->members.GetChangeStamp();
            s.warSide = a->warSide;
            s.openRequests = a->openRequests;
        }
        return s;
    }
    bool Holds(const CAlliance* a) const {
        return a == side && (!a || (a->members.GetChangeStamp() == stamp && a->warSide == warSide &&
                                    a->openRequests == openRequests));
    }
};

struct SWar {
    CWar* war = nullptr;
    SSide sides[2];
};

// Where a listed war keeps one of its sides, the side it held and the
// side's members' stamp, side after side for the quick check.
struct SSlot {
    CAlliance* const* slot = nullptr;
    const CAlliance* side = nullptr;
    uint64_t stamp = 0;
};

// One war of a country: its place in the world's list and the sides the
// country is on.
struct SEntry {
    int pos = 0;
    uint8_t sides = 0;
};

class CIndex {
public:
    // The picture of the world's list, rebuilt when it no longer holds.
    void Refresh() {
        if (!Holds()) Rebuild();
    }
    const std::vector<SEntry>& Of(int country) const { return m_Of[country]; }
    CWar* War(int pos) const { return m_Wars[static_cast<size_t>(pos)].war; }

private:
    bool Holds() {
        const CList<CWar*>& list = WorldWars();
        if (!m_Built || &list != m_List || list.GetChangeStamp() != m_ListStamp) return false;
        // The list's stamp holds: it holds the same wars in the same order.
        // A picture with a side that is no war side is checked in full each
        // time.
        if (!m_AllWarSides) {
            for (const SWar& w : m_Wars)
                if (!w.sides[0].Holds(w.war->attackers) || !w.sides[1].Holds(w.war->defenders))
                    return false;
            return true;
        }
        // Of war sides only which they are and their members count, and a war
        // side holds its members whatever its open requests. The sides of a
        // listed war are set as it is made (a made side's members change as
        // it is set up), so while no coalition's members changed the picture
        // holds.
        const uint64_t now = CoalitionMembersStamp();
        if (now == m_Seen) return true;
        for (const SSlot& s : m_Slots)
            if (*s.slot != s.side || (s.side && s.side->members.GetChangeStamp() != s.stamp))
                return false;
        m_Seen = now;
        return true;
    }

    void Rebuild() {
        const CList<CWar*>& list = WorldWars();
        m_List = &list;
        m_ListStamp = list.GetChangeStamp();
        m_Wars.clear();
        m_Slots.clear();
        for (int c : m_Holding) m_Of[c].clear();
        m_Holding.clear();
        m_AllWarSides = true;
        int pos = 0;
        for (CWar* war : list) {
            SWar w;
            w.war = war;
            CAlliance* const* slots[2] = {&war->attackers, &war->defenders};
            for (int s = 0; s < 2; ++s) {
                const CAlliance* side = *slots[s];
                w.sides[s] = SSide::Of(side);
                m_Slots.push_back({slots[s], side, w.sides[s].stamp});
                if (!side) continue;
                if (!side->warSide) m_AllWarSides = false;
                if (!side->warSide && side->openRequests == 0 && side->members.GetCount() < 2) continue;
                const uint8_t bit = s == 0 ? kAttacker : kDefender;
                for (int m : side->members) {
                    if (m < 0 || m >= kWarCountries) continue;
                    std::vector<SEntry>& of = m_Of[m];
                    if (of.empty()) m_Holding.push_back(m);
                    if (!of.empty() && of.back().pos == pos)
                        of.back().sides |= bit;
                    else
                        of.push_back({pos, bit});
                }
            }
            m_Wars.push_back(w);
            ++pos;
        }
        m_Seen = CoalitionMembersStamp();
        m_Built = true;
    }

    std::vector<SWar> m_Wars;
    std::vector<SSlot> m_Slots;
    std::vector<SEntry> m_Of[kWarCountries];
    std::vector<int> m_Holding; // the countries with wars in m_Of
    const CList<CWar*>* m_List = nullptr;
    uint64_t m_ListStamp = 0;
    uint64_t m_Seen = 0; // the coalitions' members stamp at the last check
    bool m_Built = false;
    bool m_AllWarSides = true;
};

CIndex& Index() {
    static CIndex index;
    return index;
}

bool InRange(int country) { return country >= 0 && country < kWarCountries; }

// The walk of the world's list itself, for indices the index does not hold.
CWar* WalkWarBetween(int a, int b, bool notColonial) {
    for (CWar* war : WorldWars())
        if (!(notColonial && war->colonial) && OnOppositeSides(*war, a, b)) return war;
    return nullptr;
}

} // namespace

bool OnOppositeSides(const CWar& war, int a, int b) {
    if (!war.attackers || !war.defenders) return false;
    return (war.attackers->IsMember(a) && war.defenders->IsMember(b)) ||
           (war.defenders->IsMember(a) && war.attackers->IsMember(b));
}

CWar* WarBetween(int a, int b, bool notColonial) {
    if (!InRange(a) || !InRange(b)) return WalkWarBetween(a, b, notColonial);
    CIndex& index = Index();
    index.Refresh();
    const std::vector<SEntry>& x = index.Of(a);
    const std::vector<SEntry>& y = index.Of(b);
    // Both lists run in the order of the world's list: the first place they
    // share with the two on opposite sides is the first such war.
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (x[i].pos < y[j].pos) {
            ++i;
        } else if (y[j].pos < x[i].pos) {
            ++j;
        } else {
            if (Opposite(x[i].sides, y[j].sides)) {
                CWar* war = index.War(x[i].pos);
                if (!notColonial || !war->colonial) return war;
            }
            ++i;
            ++j;
        }
    }
    return nullptr;
}

CWar* FirstWarOf(int country) {
    if (!InRange(country)) {
        for (CWar* war : WorldWars())
            if (war->IsParticipant(country)) return war;
        return nullptr;
    }
    CIndex& index = Index();
    index.Refresh();
    const std::vector<SEntry>& of = index.Of(country);
    return of.empty() ? nullptr : index.War(of.front().pos);
}

} // namespace warindex

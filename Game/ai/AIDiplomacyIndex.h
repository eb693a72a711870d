// The wars and alliances each country is named in, in the order of the
// world's lists, as the foreign ministers' passes read them. One index
// serves every minister: it is rebuilt only when the war and alliance lists
// or the members of a coalition have changed since it was last built.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

class CAlliance;
class CWar;

// For each of `count` country indices, the entries (wars, alliances) that
// name it, in the order they were added, an entry added for a country twice
// in a row kept once. Built in one flat list whose room is kept from build
// to build, so that a rebuild allocates nothing once it has grown.
template <class T>
class CCountryEntryIndex {
public:
    void Begin(int count) {
        if (m_Last.size() == static_cast<size_t>(count)) {
            // Only the countries of the last build have an entry to forget.
            for (const auto& pair : m_Pairs) m_Last[pair.first] = nullptr;
        } else {
            m_Last.assign(static_cast<size_t>(count), nullptr);
        }
        m_Pairs.clear();
        m_From.resize(static_cast<size_t>(count) + 2);
        std::memset(m_From.data(), 0, m_From.size() * sizeof(int));
    }
    // The country must lie in [0, count).
    void Add(int country, T* entry) {
        if (m_Last[country] == entry) return;
        m_Last[country] = entry;
        m_Pairs.emplace_back(country, entry);
        ++m_From[country + 2];
    }
    // Sorts the entries by country, each country's in the order added.
    void End() {
        for (size_t i = 2; i < m_From.size(); ++i) m_From[i] += m_From[i - 1];
        m_List.resize(m_Pairs.size());
        for (const auto& [country, entry] : m_Pairs) m_List[m_From[country + 1]++] = entry;
    }
    bool Built(int count) const { return m_From.size() == static_cast<size_t>(count) + 2; }
    std::span<T* const> Of(int country) const {
        return {m_List.data() + m_From[country], m_List.data() + m_From[country + 1]};
    }

private:
    std::vector<std::pair<int, T*>> m_Pairs;
    std::vector<T*> m_Last;
    // After End: the entries of country c are m_List[m_From[c], m_From[c + 1]).
    std::vector<int> m_From;
    std::vector<T*> m_List;
};

struct SDiplomacyIndex {
    // For each country index, the wars of the world's list with the country
    // in the members of one of their sides, and the alliances of the
    // world's list with the country among their members.
    CCountryEntryIndex<CWar> warsOf;
    CCountryEntryIndex<const CAlliance> alliancesOf;
};

// Builds the index from the world's lists as they stand.
void BuildDiplomacyIndex(SDiplomacyIndex& index);

// The shared index, first rebuilt when the lists changed since it was built
// (or the wars now have other sides). What it holds stays as it is until the
// next call: a pass takes it at its start and reads it to its end.
const SDiplomacyIndex& SharedDiplomacyIndex();
// How many times the shared index has been rebuilt (for the tests of when it
// is).
std::uint64_t SharedDiplomacyIndexBuilds();

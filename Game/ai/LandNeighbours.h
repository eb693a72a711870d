// The land neighbours of every province: the provinces its adjacency
// records name that exist and are not water, in the order of the records.
// One pair of arrays for the whole map, read in memory order, so that the
// fronts' walks over neighbours touch neither the records nor the water
// provinces beside the land; made again whenever the adjacency records or
// any province's topology may have changed (and with the province array).
#pragma once

class CLandNeighbours {
public:
    using const_iterator = const int*;
    const_iterator begin() const { return m_First; }
    const_iterator end() const { return m_Last; }
    bool empty() const { return m_First == m_Last; }

private:
    friend CLandNeighbours LandNeighboursOf(int province);
    CLandNeighbours(const int* first, const int* last) : m_First(first), m_Last(last) {}
    const int* m_First;
    const int* m_Last;
};

// The land neighbours of the province (none for an id outside the array or
// while there is no array). The range holds until the map next changes: a
// walk over it must not change adjacency records or topologies.
CLandNeighbours LandNeighboursOf(int province);

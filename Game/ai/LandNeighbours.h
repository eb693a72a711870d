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
    friend class CLandNeighbourTable;
    CLandNeighbours(const int* first, const int* last) : m_First(first), m_Last(last) {}
    const int* m_First;
    const int* m_Last;
};

// The whole map's land neighbours as one view, for a walk over many
// provinces' neighbours: the table is checked against the map once, when the
// view is taken, and each lookup is then only an index. The view holds as
// long as the ranges it gives (until the map next changes).
class CLandNeighbourTable {
public:
    // LandNeighboursOf(province), the same range.
    CLandNeighbours Of(int province) const {
        if (province < 1 || province > m_LastId) return {nullptr, nullptr};
        return {m_Ids + m_Starts[province], m_Ids + m_Starts[province + 1]};
    }

private:
    friend CLandNeighbourTable LandNeighbourTable();
    CLandNeighbourTable(const int* starts, const int* ids, int lastId) : m_Starts(starts), m_Ids(ids), m_LastId(lastId) {}
    const int* m_Starts;
    const int* m_Ids;
    // 0 while there is no province array: every lookup is then empty.
    int m_LastId;
};

// The land neighbours of the province (none for an id outside the array or
// while there is no array). The range holds until the map next changes: a
// walk over it must not change adjacency records or topologies.
CLandNeighbours LandNeighboursOf(int province);
// The view of every province's land neighbours, made again first when the map
// changed since the last one.
CLandNeighbourTable LandNeighbourTable();

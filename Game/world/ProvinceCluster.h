// Province clusters: connected groups of provinces that behave as one piece
// of territory. A land cluster is the land of one controller that hangs
// together over land borders; a lake cluster one lake; a sea cluster the sea
// provinces of one region that touch. Each cluster keeps counted links to the
// clusters it touches (the graph the cluster path search walks).
//
// Clusters are built once when a game starts and then kept up to date on
// every change of a province's controller: a land cluster that loses a
// province may fall apart, and a province that passes to a controller may
// weld several of its clusters into one.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "world/ProvinceList.h"

class CCountry;
class CProvince;
class CProvinceCluster;
class CLandCluster;
class CSeaCluster;
class CLakeCluster;

// A counted link to a neighbouring cluster: the number of pairs (province of
// this cluster, neighbour entry of that province naming a province of the
// other cluster). A link exists only while its count is positive.
struct CClusterLink {
    CProvinceCluster* cluster = nullptr;
    int count = 0;
};

class CProvinceCluster {
public:
    enum Kind : int { kLand = 0, kLake = 1, kSea = 2 };

    explicit CProvinceCluster(int kind) : type(kind) {}
    // Deletes the links; the provinces are not touched.
    virtual ~CProvinceCluster();
    CProvinceCluster(const CProvinceCluster&) = delete;
    CProvinceCluster& operator=(const CProvinceCluster&) = delete;

    virtual CLandCluster* AsLand() { return nullptr; }
    virtual CSeaCluster* AsSea() { return nullptr; }
    virtual CLakeCluster* AsLake() { return nullptr; }
    // Appends the province unless the list holds it already.
    virtual void AddProvince(CProvince* province);
    // False when the province was not in the list; then chooses the port.
    virtual bool RemoveProvince(CProvince* province);

    // The controller of the first province; null when empty.
    CCountry* GetCountry() const;
    // Some link leads to a land cluster of that country.
    bool BordersCountry(const CCountry* country) const;
    // Some link leads to a cluster whose country is at war with this one's.
    bool BordersEnemy() const;
    bool IsCapitalCluster() const;
    // Mean infrastructure and the blockaded share of the usable ports.
    void UpdateStats();
    // The first province with a harbour, else the first province; 0 when
    // empty.
    void ChoosePortProvince();
    // Rebuilds the links from the provinces' neighbour arrays.
    void BuildLinks();
    // Adds delta to the link toward other (made for a positive delta, removed
    // when the count falls to 0 or below); nothing toward itself.
    void AdjustLink(CProvinceCluster* other, int delta);
    CClusterLink* FindLink(const CProvinceCluster* other) const;
    // The count of the link toward other, 0 without one.
    int LinkCount(const CProvinceCluster* other) const;
    // Removes the link toward other, whatever its count.
    void RemoveLink(const CProvinceCluster* other);
    void DeleteLinks();
    // Every province leaves (null cluster), the list is emptied and the
    // links are deleted.
    void Clear();

    CProvinceList provinces;         // not owned, in the order added
    CList<CClusterLink*> neighbours; // owned links
    int type;
    float infrastructure = 0.0f;
    float blockadeShare = 0.0f;
    int portProvinceId = 0;
    // The number of the last cluster path search that visited the cluster.
    uint64_t searchMark = 0;
    // The garrison plan's figures of its last run (never saved): the
    // divisions the cluster lacks, the divisions it needs and those present.
    int garrisonLack = 0;
    int garrisonNeed = 0;
    int garrisonDivisions = 0;
};

class CLandCluster : public CProvinceCluster {
public:
    CLandCluster() : CProvinceCluster(kLand) {}
    CLandCluster* AsLand() override { return this; }
};

class CLakeCluster : public CProvinceCluster {
public:
    CLakeCluster() : CProvinceCluster(kLake) {}
    CLakeCluster* AsLake() override { return this; }
};

class CSeaCluster : public CProvinceCluster {
public:
    CSeaCluster() : CProvinceCluster(kSea) {}
    CSeaCluster* AsSea() override { return this; }
};

// Builds every cluster and link from the provinces' controllers; called once
// the world of a new game has been loaded.
void BuildProvinceClusters();
// Deletes every cluster (the end of a game).
void FreeProvinceClusters();
// Called by every path that changes a province's controller, after the
// controller field and the countries' lists have been updated. Either
// controller may be null.
void RebuildClustersOnControlChange(CProvince* province, CCountry* newController,
                                    CCountry* oldController);

// The sea and lake clusters, in creation order (not owning).
CList<CProvinceCluster*>& SeaClusters();
CList<CProvinceCluster*>& LakeClusters();

// The computer opponents are told of a cluster that a control change is about
// to delete. Null: nobody listens.
using ClusterDeletionNotice = void (*)(CProvinceCluster*);
void SetClusterDeletionNotice(ClusterDeletionNotice notice);

// Fills the cluster from the province over the neighbours its kind admits,
// visiting them in depth-first order (the order of a recursive fill: each
// neighbour's whole region before the next neighbour). Exposed for tests.
void FloodFill(CProvinceCluster* cluster, CProvince* province);

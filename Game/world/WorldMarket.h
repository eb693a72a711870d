// The world market: every good of the world passes through it and it clears
// once per game day. Countries offer what they hold above their reserves,
// pops are paid their income and buy their needs, countries buy up to their
// reserves, a state demand consumes goods and what is left builds the world
// stock. Prices follow demand over supply. The world state owns the market
// and makes a new one at every game start.
#pragma once

#include <cstdint>
#include <vector>

#include "world/TradeDeal.h"

class CCountry;
class CFieldDescriptor;
class CParser;
class CPop;
class CProvince;

class CWorldMarket {
public:
    static constexpr int kGoods = 49;
    static constexpr int kCountries = 297;
    static constexpr int kRecords = 298; // one per country index, then the state demand
    static constexpr int kStateDemandRecord = 297;

    // Every array zeroed, the records at their defaults, then the base prices
    // read from db\economy\resource-prices.txt. The newest market that still
    // exists is the one in force (GetWorldMarket).
    CWorldMarket();
    virtual ~CWorldMarket();
    CWorldMarket(const CWorldMarket&) = delete;
    CWorldMarket& operator=(const CWorldMarket&) = delete;

    // The `worldmarket` block: every good 1..48 with its stock. The caller
    // owns the result.
    virtual CFieldDescriptor* Write() const;
    // Reads the block after its opening brace, up to and including the
    // closing brace: a good's keyword sets its stock (kept within 0..99999),
    // a country tag with a
    // block reads that block into the market's record of the country, other
    // statements are passed over. A statement without its "=" ends the read
    // with 0; -1 when the file ends inside the block.
    virtual int Read(CParser& parser);

    // The full market day (the world's day step and a scenario's game start).
    void RunDay();
    // Demand, supply and prices only (game start from a save).
    void UpdatePrices();

    // The steps of the day, in the order RunDay takes them.
    void ComputePopDemand();
    void ComputeSupply();
    void ComputeStateDemand();
    void ComputeTotalDemand();
    void ComputePrices();
    void SellAndPayPops();
    void PopsBuy();
    void AddOffersToStock();
    void CountriesBuy();
    void ConsumeStateDemand();

    // One pop buys `wanted` of a good for the country it lives in: from the
    // country's own offer first when its tariff is negative, else from the
    // world stock first. Answers the unmet share, 0 (all bought) to 1
    // (nothing bought). The domestic row is the per-pop copy of the country's
    // offers that PopsBuy sets before each pop buys, for the goods the world
    // holds or the country offers when the country's turn begins.
    float PopBuyGood(CPop& pop, CCountry& country, int good, float wanted);
    // The investment a pop makes into state bonds (3.2 x P of the country's
    // ruling party's factory price P), when its cash covers it.
    void PopInvest(CPop& pop, CCountry& country);

    // Reads base prices: statements whose key is a good's keyword and whose
    // value is a number; other statements are passed over.
    void LoadBasePrices(const char* path);

    // The market has more supply of the good than demand and a stock of it.
    bool HasSurplus(int good) const;
    float GetPrice(int good) const;

    float offers[kCountries][kGoods];
    float domestic[kGoods];
    float stock[kGoods];
    float price[kGoods];
    float supply[kGoods];
    float demand[kGoods];
    float popDemand[kGoods];
    float basePrice[kGoods];
    CTradeDeal records[kRecords];

    // Every country's owned pops with their provinces, in the order the
    // steps visit them (owned provinces, then each province's pops); the
    // market's steps read it instead of walking the province lists. A
    // country's part that is not empty is followed by kRosterAhead copies of
    // its first place, so that a walk can ask for the pop so many places
    // ahead without a look at where the part ends.
    struct PopPlace {
        CPop* pop;
        CProvince* province;
    };
    // What the market notes of each place, in an array of its own beside the
    // places (one entry a place, the copies included), so that a look over
    // every place's marks reads two bytes a place.
    struct PlaceMark {
        // The pop was served without cash when its place was last walked
        // to buy: its satisfactions have been 0 and its every share 1 since
        // then, as nothing but the market writes those.
        bool servedWithoutCash = false;
        // The pop's type where the day's demand (ComputePopDemand) found it
        // without cash (+0), else -1. Until the pop's country takes its turn
        // to pay and buy, nothing changes either.
        std::int8_t typeWithoutCash = -1;
    };
    static constexpr int kRosterAhead = 8;

private:
    // Takes the roster again, where the lists it was taken from have
    // changed: a province whose list of pops and whose country's list of
    // provinces are as they were keeps its part. Within a full market day
    // the steps after the first keep it as it is: nothing the day's steps
    // do adds, removes or moves a pop.
    void GatherPops();
    void GatherPopsUnlessInDay() {
        if (!m_InDay) GatherPops();
    }
    // SellAndPayPops for one country.
    void SellAndPay(int country);
    // The same, with visit(province, pop, mark) for each of the country's
    // pops in the roster's order, once it is paid (used in WorldMarket.cpp
    // alone). With passIdle (within a full market day) a pop is passed over,
    // unpaid and unvisited, when the day's demand found it without cash, its
    // stratum's rate is zero and it was served without cash on the walk
    // before: its pay leaves it so, and the caller's visit must change
    // nothing for such a pop.
    template <class Visit> void SellAndPay(int country, Visit visit, bool passIdle = false);
    // PopsBuy on the roster as it stands; with sellFirst each country sells
    // and pays its pops just before they buy.
    void BuyPops(bool sellFirst);

    PopPlace* PopsBegin(int country) { return m_Roster[country].pops.data(); }
    PopPlace* PopsEnd(int country) {
        std::vector<PopPlace>& pops = m_Roster[country].pops;
        return pops.data() + (pops.empty() ? 0 : pops.size() - kRosterAhead);
    }
    // The marks of the places from PopsBegin on.
    PlaceMark* MarksBegin(int country) { return m_Roster[country].marks.data(); }

    // Each country's part of the roster, with what it was taken from: the
    // country (or null) with the change stamp of its owned provinces, and
    // each owned province id in the order of the walk with its province (or
    // null), the stamp of its pops and its place in the part.
    struct RosterProvince {
        int id;
        const CProvince* province;
        std::uint64_t popsStamp;
        int begin;
        int count;
    };
    struct RosterPart {
        const CCountry* country = nullptr;
        std::uint64_t provincesStamp = 0;
        std::vector<PopPlace> pops;
        std::vector<PlaceMark> marks; // one a place of pops
        std::vector<RosterProvince> provinces;
        // What the part's last demand walk added up per pop type, with the
        // sum of its provinces' demand changes (CProvince::popDemandChanges)
        // it was taken at: while the part and the sum are as they were, a
        // walk would add up the same and leave the marks as they are.
        static constexpr int kTypes = 10;
        bool demandKnown = false;
        std::uint64_t demandStamp = 0;
        float demandSize[kTypes] = {};
        float demandRichSize[kTypes] = {};
        // The country's demand per good those sums gave, with the bits of
        // the country's tech factor it was worked out with: while the sums,
        // the factor and the need tables (m_NeedsSeen) are as they were, it
        // comes out the same.
        bool sumsKnown = false;
        std::uint32_t sumsFactorBits = 0;
        float demandSums[kGoods] = {};
    };
    bool m_RosterTaken = false;
    RosterPart m_Roster[kCountries];
    // A part while it is taken again, kept for its storage.
    RosterPart m_NextPart;
    bool m_InDay = false;
    // The countries in the order the market serves them (MarketServiceOrder),
    // taken again at each step, but once a full market day: nothing the
    // day's steps do changes the ranking or the countries.
    const int* ServiceOrder(int& count);
    int m_DayOrder[kCountries] = {};
    int m_DayOrderCount = 0;
    bool m_DayOrderKnown = false;
    // The pop types' need tables of three tiers as the demand last found
    // them, and per group of four goods the types that need any of them:
    // a change of a table makes every part's demand be worked out again.
    static constexpr int kNeedGroups = (kGoods + 3) / 4;
    bool m_NeedsSeenValid = false;
    float m_NeedsSeen[3][RosterPart::kTypes][kGoods] = {};
    unsigned m_TypesOfGroup[kNeedGroups] = {};
    // The places of one country's part that SellAndPay visits, kept for
    // its storage.
    std::vector<int> m_BusyPlaces;
    // Per pop type the slots of the queue in which a country's pops buy
    // (BuyPops), kept for their storage.
    std::vector<CPop*> m_BuyQueues[RosterPart::kTypes];
};

// The market in force, or null.
CWorldMarket* GetWorldMarket();

// The country indexes in the order the market serves them: the total-score
// ranking, best first, skipping empty slots; existing countries the ranking
// does not hold yet follow in index order.
void MarketServiceOrder(int (&order)[CWorldMarket::kCountries], int& count);

// The good exists in the world: pops buy only such goods.
bool IsGoodAvailableInWorld(int good);

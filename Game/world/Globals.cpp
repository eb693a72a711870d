#include "world/Globals.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "world/FlagTable.h"
#include "gfx/BarSprite.h"
#include "gfx/UnitSprite.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Parser.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/PeaceOffer.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/UnitModel.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/EconomyMisc.h"
#include "world/GlobalFlagEvent.h"
#include "world/PopFile.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/Rankings.h"
#include "world/WorldMarket.h"

namespace {

constexpr int32_t kIdDay = 23;
constexpr int32_t kIdMonth = 24;
constexpr int32_t kIdLoopTick = 26;
constexpr int32_t kIdGameStarted = 73;
constexpr int32_t kIdSetGlobalFlag = 439;
constexpr int32_t kIdAddGlobalFlag = 440;
constexpr int32_t kIdIncomeModifier = 457;
constexpr int kIncomeModifierOffset = 20;

// Goods that exist in every world from the start; the others appear when a
// country may build what makes them.
constexpr int kStartGoods[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                               13, 14, 15, 16, 17, 18, 19, 23, 29, 38, 39};

template <class T> void DeleteAll(CList<T*>& list) {
    for (T* item : list) delete item;
    list.RemoveAll();
}

// Offers the message to the members from the most recently added backwards;
// the first that takes it ends the walk (answer 1 deletes it, 2 moves it to
// the end of the list).
template <class T> int Broadcast(CList<T*>& list, CZUEvent* message) {
    for (auto* n = list.Last(); n; n = CList<T*>::Prev(n)) {
        T* member = n->value;
        const int answer = member->HandleEvent(message);
        if (answer == kEventNotTaken) continue;
        if (answer == kEventDeleteMe) {
            list.RemoveNode(n);
            delete member;
        } else if (answer == kEventMoveToEnd) {
            list.RemoveNode(n);
            list.AddTail(member);
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

const CDate& DateToSave(const CDate& fallback) {
    const CDate* now = HookCurrentDate();
    return now ? *now : fallback;
}

// A date statement's value must be a block.
int ReadDateBlock(CParser& parser, CDate& date) {
    if (!parser.RhsIsBlock()) {
        parser.Error("No Left Curly");
        return 0;
    }
    return parser.ReadValueBlock(date);
}

// Province ids of a revolt set-up's list that name no province are reported
// and dropped, so nothing later indexes the province array with them.
void DropBadProvinces(CList<int>& list, const char* tag, const char* path) {
    CList<int> kept;
    for (int id : list) {
        if (IsProvinceId(id)) {
            kept.AddTail(id);
            continue;
        }
        CriticalError("Illegal province %d in the revolt set-up of %s in '%s'", id, tag, path);
    }
    list.RemoveAll();
    for (int id : kept) list.AddTail(id);
}

} // namespace

// ---------------------------------------------------------------------------

// The holder of the unit animations: the first unit sprite loads them. Made
// by LoadData when there is none, freed by Unload.
static CUnitSprite* g_UnitAnimationSet = nullptr;

CGlobals::CGlobals() { ResetTotals(); }

// The records of the lists are left to the end of the process: the id
// tables they leave on deletion may be gone by then. Every game's teardown
// deletes them (EndGame).
CGlobals::~CGlobals() {
    if (globals_detail::g_Made == this) globals_detail::g_Made = nullptr;
    delete m_Flags;
    delete m_Market;
}

namespace globals_detail {

CGlobals* g_Made = nullptr;

CGlobals& Make() {
    static CGlobals globals;
    g_Made = &globals;
    return globals;
}

} // namespace globals_detail

void CGlobals::ResetTotals() {
    for (float& t : buildingTotals) t = 0.0f;
    for (int g = 0; g < kGoods; ++g) {
        worldProduction[g] = 0.0f;
        worldDemand[g] = 0.0f;
        productionRatio[g] = 1.0f;
        goodsAvailable[g] = false;
    }
    for (int g : kStartGoods) goodsAvailable[g] = true;
}

void CGlobals::LoadData() {
    if (!g_UnitAnimationSet) g_UnitAnimationSet = new CUnitSprite();
    CreateWorldMarket();
    LoadRevoltTable("db\\revolt.txt");
    WorldUnitModels().Load();
    ResetTotals();
}

void CGlobals::Unload() {
    FreeUnitAnimations();
    delete g_UnitAnimationSet;
    g_UnitAnimationSet = nullptr;
    WorldUnitModels().Clear();
    delete m_Market;
    m_Market = nullptr;
    ClearRevoltSetups();
    DestroyGlobalFlags();
}

namespace {

// The release record a tag carries: the window, the flag and the provinces of
// its revolt set-up, which the release of a nation as a vassal reads.
void SetReleaseRecord(int country, const CCountrySetup& setup) {
    CCountryTag& tag = GetCountryTagRecord(country);
    tag.releaseStart = setup.startDate;
    tag.releaseEnd = setup.expiryDate;
    tag.releasable = setup.vassal;
    tag.releaseProvinces.clear();
    for (int id : setup.minimum) tag.releaseProvinces.push_back(id);
}

} // namespace

void CGlobals::ClearRevoltSetups() {
    for (int i = 0; i < kCountries; ++i) {
        CCountrySetup& s = m_RevoltSetups[i];
        s.minimum.RemoveAll();
        s.extra.RemoveAll();
        s.startDate = CDate();
        s.expiryDate = CDate();
        GetCountryTagRecord(i).ClearRelease();
    }
    m_RevoltTableOrder.clear();
    if (ProvinceArrayExists())
        for (int id = 1; id <= kProvinceLastId; ++id) GetProvince(id)->indexList.RemoveAll();
}

const CCountrySetup& CGlobals::GetRevoltSetup(int country) const {
    return m_RevoltSetups[country >= 0 && country < kCountries ? country : 0];
}

int CGlobals::LoadRevoltTable(const char* path) {
    ClearRevoltSetups();
    CParser parser(path, "r");
    if (!parser.IsOpen()) {
        CriticalError("Could not open '%s'", path);
        return 0;
    }
    int read = 0;
    parser.ReadToEnd([&]() -> int {
        const std::string tag = parser.Lhs().Text();
        if (!parser.RhsIsBlock()) {
            parser.Error("No Left Curly");
            return 0;
        }
        const int country = GetCountryIdByTag(tag.c_str());
        if (country <= 0 || country >= kCountries) {
            parser.Error("Unknown country tag in revolt table");
            return parser.SkipBlock();
        }
        CCountrySetup& setup = m_RevoltSetups[country];
        const int answer = setup.Read(parser);
        DropBadProvinces(setup.minimum, tag.c_str(), path);
        DropBadProvinces(setup.extra, tag.c_str(), path);
        if (setup.capital != 0 && !IsProvinceId(setup.capital)) {
            CriticalError("Illegal capital %d in the revolt set-up of %s in '%s'", setup.capital,
                          tag.c_str(), path);
            setup.capital = 0;
        }
        ++read;
        SetReleaseRecord(country, setup);
        // A country listed twice adds to its one set-up; its provinces name
        // it once.
        if (std::find(m_RevoltTableOrder.begin(), m_RevoltTableOrder.end(), country) ==
            m_RevoltTableOrder.end())
            m_RevoltTableOrder.push_back(country);
        return answer;
    });
    MarkRevoltProvinces();
    return read;
}

void CGlobals::MarkRevoltProvinces() {
    if (!ProvinceArrayExists()) return;
    for (int id = 1; id <= kProvinceLastId; ++id) GetProvince(id)->indexList.RemoveAll();
    for (int country : m_RevoltTableOrder)
        for (int id : m_RevoltSetups[country].minimum) GetProvince(id)->indexList.AddTail(country);
}

const CUnitTypeRecord* CGlobals::GetUnitModel(int type, int number) const {
    return WorldUnitModels().GetUnitModel(type, number);
}

const CUnitTypeRecord* CGlobals::GetExtraUnitModel(int extra) const {
    return WorldUnitModels().GetExtraUnitModel(extra);
}

int CGlobals::LoadPopFile(const char* path) { return ::LoadPopFile(path); }

// ---------------------------------------------------------------------------
// Game start and end

void CGlobals::CreateWorldMarket() {
    delete m_Market;
    m_Market = nullptr;
    m_Market = new CWorldMarket;
}

void CGlobals::CreateGlobalFlags() {
    delete m_Flags;
    m_Flags = new CFlagTable;
}

void CGlobals::DestroyGlobalFlags() {
    delete m_Flags;
    m_Flags = nullptr;
}

void CGlobals::ClearDiplomacy() {
    DeleteAll(wars);
    DeleteAll(alliances);
    DeleteAll(treaties);
    DeleteAll(peaceOffers);
    ResetReadIdCounters();
}

void CGlobals::EndGame() {
    ClearDiplomacy();
    DestroyGlobalFlags();
    startDate = CDate();
    endDate = CDate();
    name.clear();
    fantasy = false;
    // The rankings order the market's sums on the next game's first day:
    // that game must not see this one's.
    ClearCountryRankings();
}

// ---------------------------------------------------------------------------
// globaldata

CFieldDescriptor* CGlobals::Write() const {
    auto* block = new CBlockField;
    block->AddPair(KW_startdate, DateToSave(startDate).BuildDescriptor());
    block->AddPair(KW_enddate, endDate.BuildDescriptor());
    if (fantasy) block->AddPair(KW_desc, new CStringField("fantasy"));
    for (CTreaty* treaty : treaties) block->AddPair(KW_treaty, treaty->Write());
    for (CAlliance* alliance : alliances)
        if (!alliance->IsLeaving()) block->AddPair(KW_alliance, alliance->Write());
    for (CWar* war : wars) block->AddPair(KW_war, war->Write());
    if (m_Market) block->AddPair(KW_worldmarket, m_Market->Write());
    if (m_Flags) block->AddPair(KW_flags, m_Flags->Write());
    block->AddPair(KW_income_modifier, new CFloatField(Economy().incomeModifier));
    return block;
}

int CGlobals::Read(CParser& parser) {
    fantasy = false;
    return parser.ReadBlock(
        [&]() -> int {
            int sub = 0;
            switch (parser.Lhs().kind) {
            case KW_worldmarket:
                if (!parser.RhsIsBlock()) {
                    parser.Error("No Left Curly");
                    break;
                }
                sub = m_Market ? m_Market->Read(parser) : parser.SkipBlock();
                break;
            case KW_treaty:
            case KW_war:
            case KW_alliance: {
                if (!parser.RhsIsBlock()) {
                    parser.Error("No Left Curly");
                    break;
                }
                // A record read without an id takes the next id of its own read
                // counter (every machine counts alike), not one of this player.
                const int key = parser.Lhs().kind;
                if (key == KW_treaty) {
                    auto* treaty = new CTreaty;
                    treaty->Init(0);
                    sub = treaty->Read(&parser);
                    treaties.AddTail(treaty);
                } else if (key == KW_war) {
                    auto* war = new CWar;
                    sub = war->Read(&parser);
                    wars.AddTail(war);
                } else {
                    auto* alliance = new CAlliance;
                    alliance->Init();
                    sub = alliance->Read(&parser);
                    alliances.AddTail(alliance);
                }
                break;
            }
            case KW_startdate:
                sub = ReadDateBlock(parser, startDate);
                SetWorldStartDate(startDate);
                if (CGameClock* clock = GetGameClock()) clock->SetDate(startDate);
                break;
            case KW_enddate:
                sub = ReadDateBlock(parser, endDate);
                break;
            case KW_desc:
                fantasy = true;
                if (parser.RhsIsBlock()) sub = parser.SkipBlock();
                break;
            case KW_flags:
                if (!parser.RhsIsBlock()) {
                    parser.Error("No Left Curly");
                    break;
                }
                if (!m_Flags) m_Flags = new CFlagTable;
                sub = m_Flags->Read(parser);
                break;
            case KW_income_modifier:
                Economy().incomeModifier = parser.Rhs().GetFloat();
                break;
            default:
                // Reported and passed over whole; the block reads on.
                return parser.Reject("Globals : Unexpected field", 0);
            }
            return sub;
        },
        CParser::kFailAtMissingEquals);
}

// ---------------------------------------------------------------------------
// Messages

int CGlobals::HandleMessage(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    switch (message->GetId()) {
    case kIdDay:
        for (int i = 0; i < kCountries; ++i) {
            if (CCountry* c = GetCountryByIndex(i)) {
                for (int g = 0; g < kGoodsSlots; ++g) {
                    c->goodsWorkA[g] = 0.0f; // sold today
                    c->goodsWorkB[g] = 0.0f; // bought today
                }
            }
        }
        UpdateWorldTotals();
        if (m_Market) m_Market->RunDay();
        break;
    case kIdMonth:
        UpdateRankings();
        // Every relation drifts toward its target, country by country in
        // index order (each step also moves the other side's record).
        CCountry::UpdateAllRelationTargets();
        break;
    case kIdGameStarted: {
        // A saved game's market already holds its day: only the prices.
        if (m_Market) {
            bool (*saved)() = ProvinceHooks().isSavedGame;
            if (saved && saved()) m_Market->UpdatePrices();
            else m_Market->RunDay();
        }
        UpdateRankings();
        UpdateGreatWarFlags();
        // Both directions of every pair end with the value that the country
        // of the higher index held toward the lower one.
        for (int r = 0; r < kCountryRebels; ++r) {
            CCountry* a = GetCountryByIndex(r);
            if (!a || !a->GetRelationTable()) continue;
            for (int s = 0; s < kCountryRebels; ++s) {
                CCountry* b = GetCountryByIndex(s);
                if (!b || !b->GetRelationTable()) continue;
                CRelation* mine = a->GetRelationTable()->Get(s);
                const CRelation* theirs = b->GetRelationTable()->Get(r);
                if (mine && theirs) mine->SetValue(theirs->GetValue());
            }
        }
        UpdateWorldTotals();
        UpdateRankings();
        break;
    }
    case kIdSetGlobalFlag:
    case kIdAddGlobalFlag:
        if (auto* flag = dynamic_cast<CGlobalFlagEvent*>(message); flag && m_Flags) {
            if (message->GetId() == kIdSetGlobalFlag) m_Flags->Set(flag->GetName().c_str(), flag->GetValue());
            else m_Flags->Add(flag->GetName().c_str(), flag->GetValue());
        }
        break;
    case kIdIncomeModifier:
        Economy().incomeModifier = message->GetFloat(kIncomeModifierOffset);
        break;
    default:
        break;
    }
    if (message->GetId() == kIdLoopTick) return kEventNotTaken;
    const int answer = Broadcast(treaties, message);
    return answer != kEventNotTaken ? answer : Broadcast(alliances, message);
}

void CGlobals::ExpireTreatiesAndAlliances() {
    CSimpleEvent tick(kIdLoopTick, kGameId);
    // Each answer that takes the tick deletes its treaty or alliance, so the
    // walk ends; the bound only guards against one that would not go.
    for (int left = treaties.GetCount() + alliances.GetCount() + 1; left > 0; --left)
        if (Broadcast(treaties, &tick) == kEventNotTaken && Broadcast(alliances, &tick) == kEventNotTaken) break;
}

// ---------------------------------------------------------------------------
// Rankings, great wars and world totals

void CGlobals::UpdateRankings() { UpdateCountryRankings(); }

void CGlobals::UpdateGreatWarFlags() {
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    if (!ranking || GetRankingSize(RANKING_TOTAL) < kGreatPowers) return;
    int gp[kGreatPowers];
    for (int i = 0; i < kGreatPowers; ++i) gp[i] = ranking[i].country;

    bool atWar[kGreatPowers][kGreatPowers] = {};
    bool associated[kGreatPowers][kGreatPowers] = {};
    for (int i = 0; i < kGreatPowers; ++i) {
        const CCountry* c = GetCountryByIndex(gp[i]);
        if (!c || !c->GetRelationTable()) continue;
        for (int j = 0; j < kGreatPowers; ++j) atWar[i][j] = c->GetRelationTable()->IsAtWarFlag(gp[j]);
        // The enemies of an enemy are associates, and their enemies are
        // enemies too; rows of later great powers are still empty here.
        for (int j = 0; j < kGreatPowers; ++j) {
            if (!atWar[i][j]) continue;
            for (int k = 0; k < kGreatPowers; ++k) {
                if (!atWar[j][k] || k == i) continue;
                associated[i][k] = true;
                for (int l = 0; l < kGreatPowers; ++l)
                    if (atWar[k][l] && l != j && l != i) atWar[i][l] = true;
            }
        }
    }
    for (int i = 0; i < kGreatPowers; ++i) {
        int enemies = 0, associates = 0;
        for (int l = 0; l < kGreatPowers; ++l) {
            if (l == i) continue;
            enemies += atWar[i][l];
            associates += associated[i][l];
        }
        if (enemies <= 1 || associates <= 0) continue;
        auto involved = [&](int member) {
            if (member == gp[i]) return true;
            for (int l = 0; l < kGreatPowers; ++l)
                if ((atWar[i][l] || associated[i][l]) && member == gp[l]) return true;
            return false;
        };
        for (CWar* war : wars) {
            for (CAlliance* side : {war->attackers, war->defenders}) {
                if (!side) continue;
                for (int member : side->members)
                    if (involved(member)) war->greatWar = 1;
            }
        }
    }
}

namespace {

// to[i] += from[i] for the N slots. The slots up to the last multiple of 4
// have a loop of their own, which the compiler runs four slots at a time.
template <int N, class From> void AddSlots(float (&to)[N], const From* from) {
    constexpr int kWhole = N / 4 * 4;
    for (int i = 0; i < kWhole; ++i)
        to[i] += static_cast<float>(from[i]);
    for (int i = kWhole; i < N; ++i)
        to[i] += static_cast<float>(from[i]);
}

} // namespace

void CGlobals::UpdateWorldTotals() {
    // The sums are made in arrays of their own, each slot adding the
    // countries' values in index order from 0; the loops over the slots read
    // and write nothing else, so their adds run several slots at a time.
    static_assert(kBuildingCounterSlots <= kBuildingTypes);
    float buildings[kBuildingCounterSlots] = {};
    float production[kGoods] = {};
    float demand[kGoods] = {};
    int built[kBuildingCounterSlots];
    for (int i = 0; i < kCountryRebels; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        for (int b = 0; b < kBuildingCounterSlots; ++b)
            built[b] = c->buildingLevels[b] + c->buildingsUnderConstruction[b];
        AddSlots(buildings, built);
        AddSlots(production, c->produced);
        AddSlots(demand, c->budgetReserves[0].goods);
    }
    for (float& t : buildingTotals) t = 0.0f;
    std::copy(std::begin(buildings), std::end(buildings), std::begin(buildingTotals));
    std::copy(std::begin(production), std::end(production), std::begin(worldProduction));
    std::copy(std::begin(demand), std::end(demand), std::begin(worldDemand));
    for (int g = 0; g < kGoods; ++g)
        productionRatio[g] = worldDemand[g] > 0.0f ? worldProduction[g] / worldDemand[g] : 1.0f;
}

// ---------------------------------------------------------------------------
// Installation

void InstallWorldStateServices() {
    Seams().loadGlobals = [] { Globals().LoadData(); };
    Seams().unloadGlobals = [] { Globals().Unload(); };
    Seams().initBarColourTables = [] {
        CBarSprite::InitColourTables([](int country, int& r, int& g, int& b) {
            const CTagColour c = GetTagColour(country);
            r = c.r, g = c.g, b = c.b;
            return true;
        });
    };
    MessageHooks().worldState = [](CZUEvent* m) { return Globals().HandleMessage(m); };
}

void UninstallWorldStateServices() {
    Seams().loadGlobals = nullptr;
    Seams().unloadGlobals = nullptr;
    Seams().initBarColourTables = nullptr;
    MessageHooks().worldState = nullptr;
}

/*
 * Turns country and economy requests into the messages that carry them out. OnMessage picks a
 * handler by message id. The handler finds the objects the request names, asks SpeaksFor about the
 * country concerned (PayCost asks PeerMayUse instead) and tests the rest against the current
 * state. A request that passes is copied under a new recipient and posted, while Reinforce and
 * ClaimColony build fresh messages from the state here. The handlers keep nothing between calls
 * and set no field of a game object themselves, so a change takes effect only through the posted
 * message.
 */
#include "country/CountryExecutor.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/RequestChecks.h"
#include "military/Division.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Geography.h"
#include "world/Pop.h"
#include "world/PopAccess.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/State.h"
#include "world/Technology.h"
#include "world/WorldMarket.h"

namespace {

constexpr int kCountryExecutor = 6;
constexpr int kGoods = 49;
constexpr int kBuildingTypes = 59;
constexpr int kPopTypes = 10;
constexpr int kProjectKinds = 6;
constexpr int kFirstFactoryType = 20;
// Inclusive, unlike the counts above: types 20 to 49 pass in FactoryById, whereas goods stop at
// 48.
constexpr int kLastFactoryType = 49;
// Good g therefore sits 4 * (3 + g) bytes after kValuesOffset: good 0 at 12, good 48 at 204.
constexpr int kCostGoodsFirst = 3; // cash, manpower, leadership, then the goods

// --- who may ask -----------------------------------------------------------------

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool Within(std::initializer_list<float> values, float low, float high) {
    for (float v : values)
        if (!(v >= low && v <= high)) return false;
    return true;
}

// Finite always; within low..high when a peer sent them.
bool ValuesOk(const CZUEvent& m, std::initializer_list<float> values, float low, float high) {
    if (!Finite(values)) return RefuseRequest(m, "a value that is not a number");
    return PeerMayUse(m, Within(values, low, high), "a value out of range");
}

// --- lookups -----------------------------------------------------------------------

int CountryIndexOf(const CObjectId& id) {
    // The id must be of the country type and name a country that exists; callers test for a
    // negative result before they use the index.
    return id.type == kIdTypeCountry && GetCountryByIndex(id.id) ? id.id : -1;
}

int IndexOf(const CCountry* country) {
    // Gives -1 for no country, so Workers and ConvertPop can pass an ownerless building or pop to
    // SpeaksFor without a null test of their own.
    return country ? country->GetIndex() : -1;
}

CObjectId CountryId(int index) {
    return CObjectId(kIdTypeCountry, index);
}

CBuilding* FindBuilding(const CObjectId& id) {
    // The cast also yields null when the id belongs to some other kind of object, so a request
    // cannot pass a pop or a unit off as a building.
    return id.IsNull() ? nullptr : dynamic_cast<CBuilding*>(CIdTable::FindById(id));
}

CPop* FindPop(const CObjectId& id) {
    return id.IsNull() ? nullptr : FindPopById(id);
}

CCountry* PopOwner(const CPop* pop) {
    // A pop outside any province and a pop in an unowned province both give null.
    return pop && pop->province ? pop->province->owner : nullptr;
}

CDevelopment* FindReadyUnit(const CObjectId& id) {
    return id.IsNull() ? nullptr : dynamic_cast<CDevelopment*>(CIdTable::FindById(id));
}

// --- posting -----------------------------------------------------------------------

// The execute message: the request's id and fields, to another recipient.
CCatalogueEvent* Copy(const CZUEvent& request, const CObjectId& to, int id = -1) {
    const int size = request.GetPayloadSize();
    // A negative id keeps the request's own number. The result is a raw pointer that no caller
    // deletes; each one hands it to BroadcastEvent or QueueBroadcastEvent.
    auto* copy = new CCatalogueEvent(id < 0 ? request.GetId() : id, to, 0, size);
    // Bounded by the copy's capacity so that memcpy stays inside its buffer. The header is left
    // out because the copy keeps the one its constructor made; the fields after it land at the
    // same offsets as in the request. A message of header size or less gives n <= 0 and copies
    // nothing.
    const int n = std::min(size, copy->GetPayloadCapacity()) - kEventHeaderSize;
    if (n > 0 && request.GetPayload())
        std::memcpy(copy->GetPayload() + kEventHeaderSize, request.GetPayload() + kEventHeaderSize,
                    size_t(n));
    return copy;
}

void Broadcast(const CZUEvent& request, const CObjectId& to, int id = -1) {
    BroadcastEvent(Copy(request, to, id));
}

// --- rows ----------------------------------------------------------------------------

void Reinforce(CZUEvent& m) {
    const CObjectId divisionId = m.GetObjectId(CReinforceEvent::kDivisionOffset);
    auto* division =
        divisionId.IsNull() ? nullptr : dynamic_cast<CDivision*>(CIdTable::FindById(divisionId));
    if (!division || !division->owner) return;
    CCountry& owner = *division->owner;
    if (!SpeaksFor(m, owner.GetIndex())) return;
    // The manpower comes from the owner's record here, not from the request, so a sender's figure
    // is never passed on.
    BroadcastEvent(new CReinforceEvent(m.GetId(), CountryId(owner.GetIndex()), divisionId,
                                       owner.manpower));
}

void BuildInProvince(CZUEvent& m) {
    const int kind = m.GetInt(CBuildInProvinceEvent::kKindOffset);
    const CObjectId provinceId = m.GetObjectId(CBuildInProvinceEvent::kProvinceOffset);
    const int country = m.GetInt(CBuildInProvinceEvent::kCountryOffset);
    CProvince* province =
        provinceId.type == kIdTypeProvince ? FindProvince(provinceId.id) : nullptr;
    // The kind must be 0 to 5, and the province id must carry the province type before its number
    // is looked up.
    if (!province || kind < 0 || kind >= kProjectKinds || !GetCountryByIndex(country)) return;
    // A province holds one project at a time, so a request for a province that already has one is
    // dropped.
    if (!SpeaksFor(m, country) || province->project) return;
    Broadcast(m, provinceId);
}

void ClaimColony(CZUEvent& m) {
    const int claimant = CountryIndexOf(m.GetObjectId(CColonyClaimEvent::kCountryOffset));
    const int area = m.GetInt(CColonyClaimEvent::kAreaOffset);
    // The area is bounded before CanFinishColonyArea and AreaProvinces receive it.
    if (claimant < 0 || area < 0 || area >= kAreaCount || !SpeaksFor(m, claimant)) return;
    if (!GetCountryByIndex(claimant)->CanFinishColonyArea(area)) return;
    const CObjectId to = CountryId(claimant);
    const CProvince* first = nullptr;
    int n = 0;
    for (const CProvince* p : AreaProvinces(area)) {
        // Provinces that already have an owner are passed over and do not count towards n, which
        // feeds both the prestige and the state test below.
        if (!p || p->owner) continue;
        if (!first) first = p;
        BroadcastEvent(new CValueEvent(108, to, p->number));
        BroadcastEvent(new CValueEvent(107, to, p->number));
        ++n;
    }
    // Ten points for each province claimed plus ten for the claim itself: four free provinces give
    // 50, and an area with none left still gives 10.
    BroadcastEvent(new CAddPrestigeEvent(411, to, float((n + 1) * 10), 1));
    // Posted only when the number claimed equals the count of the first claimed province's state.
    // With n at 3, a state counting 3 gets the message and one counting 5 does not.
    if (first && first->state && first->state->GetCount() == n)
        BroadcastEvent(new CValueEvent(141, to, first->number));
}

void FactoryById(CZUEvent& m) {
    CBuilding* factory = FindBuilding(m.GetObjectId(CObjectIdEvent::kSubjectOffset));
    // The null tests come first because the last condition reads the owner's index.
    if (!factory || !factory->owner || factory->GetType() < kFirstFactoryType ||
        factory->GetType() > kLastFactoryType || !SpeaksFor(m, factory->owner->GetIndex()))
        return;
    Broadcast(m, CountryId(factory->owner->GetIndex()));
}

void ReadyUnitById(CZUEvent& m) {
    CDevelopment* unit = FindReadyUnit(m.GetObjectId(CObjectIdEvent::kSubjectOffset));
    if (!unit || !unit->country || !SpeaksFor(m, unit->country->GetIndex())) return;
    Broadcast(m, CountryId(unit->country->GetIndex()));
}

// Requests whose country is an int at 20 and whose floats follow.
void CountryValues(CZUEvent& m, int floats, float low, float high, int executeId = -1) {
    const int country = m.GetInt(20);
    if (!GetCountryByIndex(country) || !SpeaksFor(m, country)) return;
    // Holds at most four floats, so callers must not ask for more. Unused entries stay 0, which
    // lies inside each range OnMessage passes; a range that excluded 0 would make the padding fail
    // the check.
    float v[4] = {};
    // Message 163 asks for two floats and so reads offsets 24 and 28.
    for (int i = 0; i < floats; ++i) v[i] = m.GetFloat(24 + 4 * i);
    if (!ValuesOk(m, {v[0], v[1], v[2], v[3]}, low, high)) return;
    Broadcast(m, CountryId(country), executeId);
}

void PayCost(CZUEvent& m) {
    if (!PeerMayUse(m, false, "a cost only the simulation posts")) return;
    const CObjectId payer = m.GetObjectId(CCostEvent::kPayerOffset);
    const CWorldMarket* market = GetWorldMarket();
    if (!market || payer.IsNull()) return;
    for (int g = 0; g < kGoods; ++g) {
        const float a = m.GetFloat(CCostEvent::kValuesOffset + 4 * (kCostGoodsFirst + g));
        if (!std::isfinite(a)) return;
        // One good in short supply drops the whole cost, so nothing is paid in part: 5 wanted with
        // 4 in stock ends here. Zero and negative amounts need no stock.
        if (a > 0.0f && a > market->stock[g]) return;
    }
    Broadcast(m, payer);
}

void CostOrders(CZUEvent& m) {
    const int payer = CountryIndexOf(m.GetObjectId(CCostEvent::kPayerOffset));
    if (payer < 0 || !SpeaksFor(m, payer)) return;
    // Covers the whole value block, cash, manpower and leadership included. Unlike PayCost, this
    // does not compare the goods with the market's stock.
    for (int i = 0; i < CCostEvent::kValueCount; ++i)
        if (!std::isfinite(m.GetFloat(CCostEvent::kValuesOffset + 4 * i))) return;
    Broadcast(m, CountryId(payer));
}

void Workers(CZUEvent& m, bool add) {
    const CObjectId buildingId = m.GetObjectId(CFactoryWorkerEvent::kBuildingOffset);
    CBuilding* building = FindBuilding(buildingId);
    CPop* pop = FindPop(m.GetObjectId(CFactoryWorkerEvent::kPopOffset));
    if (!building || !pop) return;
    // Both sides must pass: the owner of the building and the owner of the province the pop lives
    // in.
    if (!SpeaksFor(m, IndexOf(building->owner)) || !SpeaksFor(m, IndexOf(PopOwner(pop)))) return;
    CBuilding* employer = PopEmployerOf(pop);
    // Adding needs a pop with no employer, and removing needs one employed in this very building.
    // A pop that works elsewhere must therefore be removed there before it can be added here.
    if (add ? employer != nullptr : employer != building) return;
    Broadcast(m, buildingId);
}

void BuildFactory(CZUEvent& m, bool costFree) {
    const int type = m.GetInt(CBuildFactoryEvent::kTypeOffset);
    CProvince* province = FindProvince(m.GetInt(CBuildFactoryEvent::kProvinceOffset));
    if (!province || !province->owner || type < 0 || type >= kBuildingTypes) return;
    CCountry& owner = *province->owner;
    if (!SpeaksFor(m, owner.GetIndex())) return;
    if (!costFree) {
        if (!PeerMayUse(m, m.GetByte(CBuildFactoryEvent::kFlagOffset) == 0,
                        "a cost-free factory only the simulation posts"))
            return;
        if (!owner.CanPlaceBuildingType(type, province->number)) return;
    }
    // Copied by hand instead of through Broadcast because the flag byte may have to change before
    // the message is posted.
    CCatalogueEvent* execute = Copy(m, CountryId(owner.GetIndex()));
    if (costFree) execute->SetByte(CBuildFactoryEvent::kFlagOffset, 0);
    BroadcastEvent(execute);
}

void ExpandBuilding(CZUEvent& m) {
    const CObjectId buildingId = m.GetObjectId(CFactoryWorkerEvent::kBuildingOffset);
    CBuilding* building = FindBuilding(buildingId);
    if (!building || !building->owner || !SpeaksFor(m, building->owner->GetIndex())) return;
    // The building's owner decides, and the message then goes to the building itself, not to the
    // country.
    if (!building->owner->CanUseBuilding(*building)) return;
    Broadcast(m, buildingId);
}

// 293 and 294: a project of the province's owner.
void ProvinceProject(CZUEvent& m) {
    CProvince* province = FindProvince(m.GetInt(CRailroadEvent::kProvinceOffset));
    if (!province || !province->owner || !SpeaksFor(m, province->owner->GetIndex())) return;
    // The free flag spares the price and the country's own level limit: only
    // the machine that runs the simulation may set it.
    const bool railroad = m.GetId() == 293;
    // The two messages keep the free flag at different offsets, though the province number is read
    // from the same place for both.
    const uint8_t free = railroad ? m.GetByte(CRailroadEvent::kSecondFlagOffset)
                                  : m.GetByte(CPolicyEvent::kFlagOffset);
    if (!PeerMayUse(m, free == 0, "a free project only the simulation posts")) return;
    CCountry& owner = *province->owner;
    const bool allowed = railroad ? owner.CanBuildRailroad(province->number, false, free != 0)
                                  : owner.CanBuildNavalBase(province->number, false, free != 0);
    if (!allowed) return;
    Broadcast(m, CObjectId(kIdTypeProvince, province->number));
}

void Loan(CZUEvent& m, bool take) {
    CCountry* country = GetCountryByIndex(m.GetInt(CCountryAmountEvent::kCountryOffset));
    if (!country || !SpeaksFor(m, country->GetIndex())) return;
    const float amount = m.GetFloat(CCountryAmountEvent::kAmountOffset);
    // Tested before the comparisons below so that a NaN or an infinity is refused for either
    // direction and any sender.
    if (!std::isfinite(amount)) {
        RefuseRequest(m, "a value that is not a number");
        return;
    }
    if (take) {
        if (!PeerMayUse(m, amount >= 0.0f, "a negative loan")) return;
        // A loan is taken only while the cash is below zero; at exactly 0 the request is dropped.
        if (!(country->cash < 0.0f)) return;
    } else {
        // The equality is exact, which works because a float represents 100 without rounding.
        if (!PeerMayUse(m, amount == 100.0f, "a repayment other than 100")) return;
        if (!country->CanRepayLoan()) return;
    }
    Broadcast(m, CountryId(country->GetIndex()));
}

void ConvertPop(CZUEvent& m) {
    const int country = CountryIndexOf(m.GetObjectId(CConvertPopEvent::kCountryOffset));
    const int type = m.GetInt(CConvertPopEvent::kTypeOffset);
    if (country < 0 || type < 0 || type >= kPopTypes || !SpeaksFor(m, country)) return;
    if (!PeerMayUse(m, m.GetByte(CConvertPopEvent::kFreeOffset) == 0,
                    "a free conversion only the simulation posts"))
        return;
    CPop* pop = FindPop(m.GetObjectId(CConvertPopEvent::kPopOffset));
    // Only a request from a peer needs a pop that exists and whose owner it speaks for. One made
    // on this machine goes on even if the pop is not found.
    if (m.IsFromPeer() && (!pop || !SpeaksFor(m, IndexOf(PopOwner(pop))))) return;
    Broadcast(m, CountryId(country));
}

void Convoys(CZUEvent& m) {
    CCountry* country = GetCountryByIndex(m.GetInt(CConvoyEvent::kCountryOffset));
    if (!country || !SpeaksFor(m, country->GetIndex())) return;
    const float s = m.GetFloat(CConvoyEvent::kSteamersOffset);
    const float c = m.GetFloat(CConvoyEvent::kClippersOffset);
    if (!Finite({s, c})) {
        RefuseRequest(m, "a value that is not a number");
        return;
    }
    // Both changes are judged together, so either both are posted or neither is.
    if (!country->CanChangeConvoys(s, c)) return;
    Broadcast(m, CountryId(country->GetIndex()));
}

// 360 to 363: the country's reserves, queued, flag 1.
void Reserves(CZUEvent& m) {
    CCountry* country = GetCountryByIndex(m.GetInt(CCountryFlagEvent::kCountryOffset));
    if (!country || !SpeaksFor(m, country->GetIndex())) return;
    bool allowed = false;
    switch (m.GetId()) {
    case 360:
        allowed = country->CanAddReserve();
        break;
    case 361:
    case 362:
        allowed = country->HasReserves();
        break;
    // Only 363 arrives here, since OnMessage sends this handler nothing but 360 to 363. Another id
    // routed here would be judged by the demobilisation rule.
    default:
        allowed = country->IsDemobilisedAtPeace();
        break;
    }
    if (!allowed) return;
    CCatalogueEvent* execute = Copy(m, CountryId(country->GetIndex()));
    // Overwrites whatever flag the request carried.
    execute->SetByte(CCountryFlagEvent::kFlagOffset, 1);
    QueueBroadcastEvent(execute);
}

void GrantStatehood(CZUEvent& m) {
    CProvince* province = FindProvince(m.GetInt(CValueEvent::kValueOffset));
    // Only a province whose state is still a colony qualifies, so a repeat after the change has
    // been applied is dropped.
    if (!province || !province->owner || !province->state || !province->state->IsColony()) return;
    if (!SpeaksFor(m, province->owner->GetIndex())) return;
    QueueBroadcastEvent(Copy(m, CountryId(province->owner->GetIndex())));
}

void TradeOrder(CZUEvent& m) {
    const int country = CountryIndexOf(m.GetObjectId(CTradeOrderEvent::kCountryOffset));
    const int goods = m.GetInt(CTradeOrderEvent::kGoodsOffset);
    // Goods run from 0 to 48. The price, demand and amount below need only be finite; no range is
    // set for them.
    if (country < 0 || goods < 0 || goods >= kGoods || !SpeaksFor(m, country)) return;
    if (!Finite({m.GetFloat(CTradeOrderEvent::kPriceOffset),
                 m.GetFloat(CTradeOrderEvent::kDemandOffset),
                 m.GetFloat(CTradeOrderEvent::kAmountOffset)})) {
        RefuseRequest(m, "a value that is not a number");
        return;
    }
    Broadcast(m, CountryId(country));
}

// 430 and 456: a country id at 20 and an object at 28.
void CountryAndObject(CZUEvent& m) {
    const int country = CountryIndexOf(m.GetObjectId(20));
    if (country < 0 || !SpeaksFor(m, country)) return;
    // Only 456 names a pop at the second id, so 430 passes with its object unchecked.
    if (m.GetId() == 456 && m.IsFromPeer()) {
        CPop* pop = FindPop(m.GetObjectId(CPopEvent::kPopOffset));
        if (!pop || !SpeaksFor(m, IndexOf(PopOwner(pop)))) return;
    }
    Broadcast(m, CountryId(country));
}

void StartResearch(CZUEvent& m) {
    const int country = CountryIndexOf(m.GetObjectId(CStartResearchEvent::kCountryOffset));
    CTechnology* tech = FindTechnology(m.GetObjectId(CStartResearchEvent::kTechnologyOffset));
    if (country < 0 || !tech || !SpeaksFor(m, country)) return;
    // The country needs no null test here because CountryIndexOf returned an index only after
    // finding it.
    if (TechAppStatus(*tech, *GetCountryByIndex(country)) != TECH_AVAILABLE) return;
    Broadcast(m, CountryId(country));
}

// 280, 281, 284: the country's own unit orders.
void UnitOrder(CZUEvent& m) {
    const int country = CountryIndexOf(m.GetObjectId(20));
    if (country < 0 || !SpeaksFor(m, country)) return;
    // Only the country and the sender's right to speak for it are checked; the rest of the order
    // is passed on as received.
    Broadcast(m, CountryId(country));
}

// 432: the object named, to its owning country.
void RemoveEntry(CZUEvent& m) {
    const CObjectId id = m.GetObjectId(CObjectIdEvent::kSubjectOffset);
    CIdentified* object = id.IsNull() ? nullptr : CIdTable::FindById(id);
    if (!object) return;
    CCountry* owner = nullptr;
    // Only a CDevelopment yields an owner. Any other object leaves it null and the request is
    // dropped on the next line.
    if (auto* unit = dynamic_cast<CDevelopment*>(object)) owner = unit->country;
    if (!owner || !SpeaksFor(m, owner->GetIndex())) return;
    Broadcast(m, CountryId(owner->GetIndex()));
}

} // namespace

int CCountryExecutor::OnMessage(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    // The cases fix each handler's variant: 136 carries four shares from 0 to 1 and goes out as
    // 137, 163 carries two and goes out as 164, while 162 and 228 keep their numbers. Ids not
    // listed are ignored.
    switch (m.GetId()) {
    case 105: Reinforce(m); break;
    case 106: BuildInProvince(m); break;
    case 136: CountryValues(m, 4, 0.0f, 1.0f, 137); break;
    case 141: ClaimColony(m); break;
    case 150:
    case 151:
    case 152: FactoryById(m); break;
    case 162: CountryValues(m, 1, -1.0f, 1.0f); break;
    case 163: CountryValues(m, 2, 0.0f, 1.0f, 164); break;
    case 165: PayCost(m); break;
    case 228: CountryValues(m, 4, 0.0f, 1.0f); break;
    case 280:
    case 281:
    case 284: UnitOrder(m); break;
    case 282:
    case 427: ReadyUnitById(m); break;
    case 286: Workers(m, true); break;
    case 287: Workers(m, false); break;
    case 288: BuildFactory(m, false); break;
    case 290: BuildFactory(m, true); break;
    case 291: CountryValues(m, 3, 0.0f, 1.0f); break;
    case 292: ExpandBuilding(m); break;
    case 293:
    case 294: ProvinceProject(m); break;
    case 295: Loan(m, true); break;
    case 296: Loan(m, false); break;
    case 333: ConvertPop(m); break;
    case 334: Convoys(m); break;
    case 360:
    case 361:
    case 362:
    case 363: Reserves(m); break;
    case 416: GrantStatehood(m); break;
    case 428: TradeOrder(m); break;
    case 429: CostOrders(m); break;
    case 430:
    case 456: CountryAndObject(m); break;
    case 431: StartResearch(m); break;
    case 432: RemoveEntry(m); break;
    default: break;
    }
    return 0;
}

void CreateCountryExecutor() {
    // No object is created; the static function itself is registered, under number 6.
    SetHostExecutor(kCountryExecutor, &CCountryExecutor::OnMessage);
}

void DeleteCountryExecutor() {
    // Clears the same entry by registering a null function.
    SetHostExecutor(kCountryExecutor, nullptr);
}

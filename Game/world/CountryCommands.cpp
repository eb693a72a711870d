// The country's commands: each builds one message and hands it to one
// posting call. Politics goes straight to the country on every machine; the
// economy goes as requests to the country executor, which checks them on the
// machine that runs the simulation.
#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/PopAccess.h"
#include "world/PopSupport.h"

namespace {

// Turns commands on a country into event objects made with new and handed to a posting call, which
// no method here touches again. Nothing in the country's own fields changes here; the effect comes
// when a receiver handles the message. Political messages are addressed to the country's own id,
// while economic ones go to kCountryExecutorId and, where they name the country, carry it as a
// field, either m_Index or GetId(). Several commands share one event class, so the numeric id is
// what tells them apart.
constexpr int kIdRefreshWindows = 71;
constexpr int kIdSendDate = 153;
constexpr int kIdGodModeOn = 155;
constexpr int kIdGodModeOff = 156;
constexpr int kIdPoliticalReform0 = 369;
// The six social reform ids run from 374 to 379, directly below kIdBanParty at 380, so a seventh
// reform counted from this base would collide with it.
constexpr int kIdSocialReform0 = 374;
constexpr int kIdBanParty = 380;
constexpr int kIdAllowParty = 381;
constexpr int kIdSelectRulingParty = 399;
constexpr int kRailroadKind = 4;
constexpr int kSendDateDays = 7;
constexpr float kRepayment = 100.0f;

} // namespace

// --- politics ------------------------------------------------------------------------

void CCountry::PostSelectRulingParty(int party) {
    BroadcastEvent(new CPolicyEvent(kIdSelectRulingParty, GetId(), party, 0));
}

// The message id is the base plus n, so reform 3 goes out as 369 + 3 = 372. The reform number must
// therefore match the order of the ids.
#define POLITICAL_REFORM(n)                                                                        \
    void CCountry::PostSetPoliticalReform##n(int value) {                                          \
        BroadcastEvent(new CPolicyEvent(kIdPoliticalReform0 + n, GetId(), value, 0));              \
    }
POLITICAL_REFORM(0)
POLITICAL_REFORM(1)
POLITICAL_REFORM(2)
POLITICAL_REFORM(3)
#undef POLITICAL_REFORM

void CCountry::PostSetPoliticalReform4(int value) {
    // Only the low byte of the value travels, unlike the four reforms above: 256 is sent as 0 and
    // -1 as 255.
    BroadcastEvent(new CPolicyEvent(kIdPoliticalReform0 + 4, GetId(), value & 0xFF, 0));
}

#define SOCIAL_REFORM(n)                                                                           \
    void CCountry::PostSetSocialReform##n(int value) {                                             \
        BroadcastEvent(new CPolicyEvent(kIdSocialReform0 + n, GetId(), value, 0));                 \
    }
SOCIAL_REFORM(0)
SOCIAL_REFORM(1)
SOCIAL_REFORM(2)
SOCIAL_REFORM(3)
SOCIAL_REFORM(4)
SOCIAL_REFORM(5)
#undef SOCIAL_REFORM

void CCountry::PostBanParty(const CObjectId& party) {
    // Only the number of the party id is sent; its type is dropped, so a receiver has to take the
    // number as a party's.
    BroadcastEvent(new CValueEvent(kIdBanParty, GetId(), party.id));
}

void CCountry::PostAllowParty(const CObjectId& party) {
    BroadcastEvent(new CValueEvent(kIdAllowParty, GetId(), party.id));
}

// Not tied to a country: the message is queued for the game object itself.
void RequestRefreshWindows() {
    QueueEvent(new CSimpleEvent(kIdRefreshWindows, kGameId));
}

// The message has no payload, so the state lies in the id alone. Any nonzero argument counts as
// on, and HandleEvent sets the flag only for 155.
void CCountry::PostSetGodMode(uint8_t on) {
    BroadcastEvent(new CSimpleEvent(on ? kIdGodModeOn : kIdGodModeOff, GetId()));
}

// Posts two messages, the date seven days from today first and then the caller's own message. Keep
// that order, so that the date is posted ahead of the message it comes with. The caller must not
// use or delete the message after this call.
void CCountry::PostSetSendDate(CZUEvent* message, int x) {
    CDate date = popsupport::Today();
    date.AddDays(kSendDateDays);
    BroadcastEvent(new CSendDateEvent(kIdSendDate, GetId(), x, date));
    BroadcastEvent(message);
}

// --- economy -------------------------------------------------------------------------

void CCountry::PostSetTariff(float value) {
    RequestEvent(new CCountryAmountEvent(162, kCountryExecutorId, m_Index, value));
}

void CCountry::PostSetTaxRates(float richRate, float middleRate, float poorRate) {
    RequestEvent(new CTaxEvent(291, kCountryExecutorId, m_Index, richRate, middleRate, poorRate));
}

// All four shares are plain floats, so a swapped pair would compile without complaint; the order
// here must match the constructor's.
void CCountry::PostSetSpending(float education, float police, float social, float defense) {
    QueueRequestEvent(
        new CBudgetEvent(228, kCountryExecutorId, m_Index, education, police, social, defense));
}

void CCountry::PostSetMaintenance(float land, float naval) {
    QueueRequestEvent(new CMaintenanceEvent(163, kCountryExecutorId, m_Index, land, naval));
}

// Each call asks for one fixed repayment of 100. The event class is the same as for the tariff,
// and only id 296 marks it as a repayment.
void CCountry::PostRepayLoan() {
    RequestEvent(new CCountryAmountEvent(296, kCountryExecutorId, m_Index, kRepayment));
}

void CCountry::PostInvestmentChange(float consumerShare, float supplyShare, float researchShare,
                                    float productionShare) {
    QueueRequestEvent(new CInvestmentEvent(136, kCountryExecutorId, m_Index, consumerShare,
                                           supplyShare, researchShare, productionShare));
}

void CCountry::PostBuildConvoys(float steamers, float clippers) {
    RequestEvent(new CConvoyEvent(334, kCountryExecutorId, m_Index, steamers, clippers));
}

void CCountry::PostSetTradeOrder(int goods, uint8_t sell, float amount, float demand,
                                 float price) {
    // The event takes price, demand, amount, the reverse of this method's parameters. All three
    // are floats, so the compiler would not catch them being put back in parameter order.
    RequestEvent(
        new CTradeOrderEvent(428, kCountryExecutorId, GetId(), goods, sell, price, demand, amount));
}

void CCountry::PostClaimColony(int area) {
    RequestEvent(new CColonyClaimEvent(141, kCountryExecutorId, GetId(), area));
}

// Railroads have a message of their own, so kind 4 is diverted: kind 4 in province 300 becomes
// PostBuildRailroad(300, 0, 0), and value is dropped. Other kinds carry the province as a typed
// object id.
void CCountry::PostBuildInProvince(int kind, int provinceId, uint8_t value) {
    if (kind == kRailroadKind) {
        PostBuildRailroad(provinceId, 0, 0);
        return;
    }
    RequestEvent(new CBuildInProvinceEvent(106, kCountryExecutorId, kind,
                                           CObjectId(kIdTypeProvince, provinceId), m_Index, value));
}

void CCountry::PostProvinceImprovement(int provinceId, uint8_t flag) {
    RequestEvent(new CPolicyEvent(294, kCountryExecutorId, provinceId, flag));
}

void CCountry::PostBuildRailroad(int provinceId, uint8_t first, uint8_t second) {
    RequestEvent(new CRailroadEvent(293, kCountryExecutorId, provinceId, first, second));
}

// The id for the new factory is drawn here, before the request is posted, and travels inside it.
void CCountry::PostBuildFactory(int type, int provinceId, uint8_t flag) {
    RequestEvent(
        new CBuildFactoryEvent(288, kCountryExecutorId, NewObjectId(), type, provinceId, flag));
}

// Borrows the factory worker event with a null pop id, since no pop is involved; id 292 sets it
// apart from 286 and 287.
void CCountry::PostExpandBuilding(const CBuilding& building) {
    RequestEvent(new CFactoryWorkerEvent(292, kCountryExecutorId, building.GetId(), kNullId));
}

void CCountry::PostAddFactoryWorkers(const CBuilding& building, const CPop* pop) {
    RequestEvent(new CFactoryWorkerEvent(286, kCountryExecutorId, building.GetId(), PopIdOf(pop)));
}

void CCountry::PostRemoveFactoryWorkers(const CBuilding& building, const CPop* pop) {
    RequestEvent(new CFactoryWorkerEvent(287, kCountryExecutorId, building.GetId(), PopIdOf(pop)));
}

void CCountry::PostDeleteFactory(const CBuilding& factory) {
    RequestEvent(new CObjectIdEvent(150, kCountryExecutorId, factory.GetId()));
}

void CCountry::PostCloseFactory(const CBuilding& factory) {
    RequestEvent(new CObjectIdEvent(151, kCountryExecutorId, factory.GetId()));
}

void CCountry::PostReopenFactory(const CBuilding& factory) {
    RequestEvent(new CObjectIdEvent(152, kCountryExecutorId, factory.GetId()));
}

// Unlike its neighbours this goes out as a queued broadcast rather than a request, though it is
// still addressed to the country executor.
void CCountry::PostGrantStatehood(int provinceId) {
    QueueBroadcastEvent(new CValueEvent(416, kCountryExecutorId, provinceId));
}

void CCountry::PostConvertPop(const CPop* pop, int type, uint8_t free) {
    RequestEvent(new CConvertPopEvent(333, kCountryExecutorId, GetId(), PopIdOf(pop), type, free));
}

void CCountry::PostSplitPop(const CPop* pop) {
    RequestEvent(new CPopEvent(456, kCountryExecutorId, GetId(), PopIdOf(pop)));
}

// Like the factory command, this draws a new object id at posting time and sends it along with the
// technology's id.
void CCountry::PostStartResearch(const CObjectId& technology, uint8_t flag) {
    RequestEvent(new CStartResearchEvent(431, kCountryExecutorId, GetId(), technology,
                                         NewObjectId(), flag));
}

void CCountry::PostRemoveResearchEntry(const CObjectId& entry) {
    RequestEvent(new CResearchEntryEvent(430, kCountryExecutorId, GetId(), entry));
}

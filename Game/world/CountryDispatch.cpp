// The country's message dispatcher: message id -> one operation of the main
// interface, the fallback to the units and the relation table, and the
// operations the dispatcher itself owns.
#include <array>
#include <cstdint>

#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"

namespace {

constexpr int kFirstRoutedId = 23;
constexpr int kLastRoutedId = 458;
constexpr int kRefreshWindows = 71;
constexpr int kEnableGodMode = 155;
constexpr int kGodModeSlot = 37;
constexpr int kMonth = 24;
constexpr int kYear = 25;
constexpr int kGameStarted = 73;

SCountryHandlers g_Handlers;

// Byte table indexed by id - 23: the slot of the id, 0 for none.
constexpr std::array<std::uint8_t, kLastRoutedId - kFirstRoutedId + 1> MakeRoutes() {
    std::array<std::uint8_t, kLastRoutedId - kFirstRoutedId + 1> routes{};
#define COUNTRY_ROUTE(id, slot) routes[(id)-kFirstRoutedId] = (slot);
#include "world/CountryRoutes.inc"
#undef COUNTRY_ROUTE
    return routes;
}
constexpr auto kRoutes = MakeRoutes();

using SlotOperation = int (CCountry::*)(CZUEvent*);

// The operation of each slot that a message id reaches (null for the slots
// no id reaches and for the god-mode slot, which takes a flag).
std::array<SlotOperation, kCountrySlotCount> MakeOperations() {
    std::array<SlotOperation, kCountrySlotCount> ops{};
    ops[114] = &CCountry::OnDay;
    ops[113] = &CCountry::OnMonth;
    ops[112] = &CCountry::OnYear;
    ops[51] = &CCountry::OnGameStarted;
    ops[50] = &CCountry::OnExecuteEvent;
    ops[63] = &CCountry::OnAnnexOffer;
    ops[91] = &CCountry::OnRequestHonorGuarantee;
    ops[144] = &CCountry::OnMessage276;
    ops[168] = &CCountry::OnMessage404;
    ops[191] = &CCountry::OnMessage354;
    ops[137] = &CCountry::OnSwitchAllegiance;
    ops[231] = &CCountry::AddToColonyLifeRating;
#define COUNTRY_HANDLER(slot, name, answer) ops[slot] = &CCountry::name;
#include "world/CountrySlots.inc"
#undef COUNTRY_HANDLER
    return ops;
}
const std::array<SlotOperation, kCountrySlotCount> kOperations = MakeOperations();

// Runs the installed handler of the slot, or answers as the slot does while
// none is installed.
inline int RunSlot(CCountry& country, int slot, CZUEvent* message, int answer) {
    if (CountryHandler h = g_Handlers.slot[slot]) return h(country, message);
    return answer;
}

} // namespace

SCountryHandlers& CountryHandlers() {
    return g_Handlers;
}

void ResetCountryHandlers() {
    g_Handlers = SCountryHandlers{};
}

int CountrySlotOfMessage(int id) {
    if (id < kFirstRoutedId || id > kLastRoutedId) return 0;
    return kRoutes[id - kFirstRoutedId];
}

int CCountry::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int id = message->GetId();
    if (id >= kFirstRoutedId && id <= kLastRoutedId) {
        const int slot = kRoutes[id - kFirstRoutedId];
        if (slot == kGodModeSlot) return SetGodMode(id == kEnableGodMode ? 1 : 0);
        if (slot == kCountryRouteTaken) return kEventTaken;
        if (slot != 0) return (this->*kOperations[slot])(message);
    }
    if (id == kRefreshWindows) return kEventNotTaken;
    for (CUnit* unit : units.Walk())
        if (unit && unit->HandleEvent(message) != kEventNotTaken) break;
    if (relationTable) relationTable->HandleEvent(message);
    return kEventNotTaken;
}

namespace {
int OfferToUnits(CList<CUnit*>& units, CZUEvent* message) {
    for (CUnit* unit : units.Walk()) {
        if (!unit) continue;
        if (const int answer = unit->HandleEvent(message)) return answer;
    }
    return kEventNotTaken;
}
} // namespace

int CCountry::PassToUnitsAndRelations(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    switch (message->GetId()) {
    case kMonth:
        return OfferToUnits(units, message);
    case kYear:
    case kGameStarted:
        if (relationTable) relationTable->HandleEvent(message);
        return OfferToUnits(units, message);
    default:
        OfferToUnits(units, message);
        return relationTable ? relationTable->HandleEvent(message) : kEventNotTaken;
    }
}

int CCountry::SetGodMode(int on) {
    godMode = on ? 1 : 0;
    return kEventNotTaken;
}

// The country simulation fills the hook of this slot; without it the day
// reaches the units and the relation table and nothing else.
int CCountry::OnDay(CZUEvent* message) {
    if (CountryHandler h = g_Handlers.slot[114]) return h(*this, message);
    PassToUnitsAndRelations(message);
    return kEventNotTaken;
}

// The same for the month, year and game-start slots.
int CCountry::OnMonth(CZUEvent* message) {
    if (CountryHandler h = g_Handlers.slot[113]) return h(*this, message);
    PassToUnitsAndRelations(message);
    return kEventNotTaken;
}

int CCountry::OnYear(CZUEvent* message) {
    if (CountryHandler h = g_Handlers.slot[112]) return h(*this, message);
    PassToUnitsAndRelations(message);
    return kEventNotTaken;
}

int CCountry::OnGameStarted(CZUEvent* message) {
    if (CountryHandler h = g_Handlers.slot[51]) return h(*this, message);
    PassToUnitsAndRelations(message);
    return kEventNotTaken;
}

int CCountry::OnExecuteEvent(CZUEvent*) {
    return kEventNotTaken;
}
int CCountry::OnAnnexOffer(CZUEvent*) {
    return kEventTaken;
}
int CCountry::OnRequestHonorGuarantee(CZUEvent*) {
    return kEventTaken;
}
int CCountry::OnMessage276(CZUEvent*) {
    return kEventTaken;
}
int CCountry::OnMessage404(CZUEvent*) {
    return kEventTaken;
}
int CCountry::OnMessage354(CZUEvent*) {
    return kEventTaken;
}

int CCountry::AddToColonyLifeRating(CZUEvent* message) {
    minimumColonizationLifeRating += message->GetFloat(kEventHeaderSize);
    return kEventTaken;
}

#define COUNTRY_HANDLER(slot, name, answer)                                                        \
    int CCountry::name(CZUEvent* message) { return RunSlot(*this, slot, message, answer); }
#include "world/CountrySlots.inc"
#undef COUNTRY_HANDLER

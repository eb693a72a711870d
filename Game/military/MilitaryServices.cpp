#include "military/MilitaryServices.h"

#include <cstdio>
#include <vector>

#include "core/CriticalError.h"
#include "core/FormatText.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "core/Random.h"
#include "military/Relation.h"
#include "military/StandIns.h"
#include "world/CountryTag.h"

CDate MilitaryToday() { return StandInToday(); }

int MilitaryRandom() { return GameRandom(); }

const char* MilitaryCountryTag(int index) { return GetCountryTagById(index); }

int MilitaryCountryByTag(const char* tag) { return tag ? GetCountryIdByTag(tag) : 0; }

std::string MilitaryCountryName(int index) { return GetCountryNameById(index); }

void MilitaryCriticalError(const char* text) { CriticalError("%s", text); }

// ---- Stand-ins ---------------------------------------------------------------

namespace {

CDate gToday(0, 0, 1836);

struct StandInCountry {
    bool exists = false;
    int playerKind = 0;
    bool primitive = false;
    int totalRank = 0;
    CRelationTable* relations = nullptr;
    CDate lastPeace[kRelationCount];
};

StandInCountry gCountries[kRelationCount];
CDate gScratchDate;
std::vector<StandInShownMessage> gShown;
int gRefreshCount = 0;

StandInCountry* Slot(int index) {
    return index >= 0 && index < kRelationCount ? &gCountries[index] : nullptr;
}

// The stand-in countries have no objects of their own: a CCountry pointer is
// the address of the slot.
CCountry* AsCountry(StandInCountry* s) { return reinterpret_cast<CCountry*>(s); }

} // namespace

CDate StandInToday() { return gToday; }
void SetStandInToday(const CDate& date) { gToday = date; }

void StandInAddCountry(int index, int playerKind, bool primitive, int totalRank) {
    StandInCountry* s = Slot(index);
    if (!s) return;
    s->exists = true;
    s->playerKind = playerKind;
    s->primitive = primitive;
    s->totalRank = totalRank;
    if (!s->relations) s->relations = new CRelationTable;
    s->relations->SetOwnerIndex(index);
    s->relations->Init();
}

void StandInRemoveCountry(int index) {
    StandInCountry* s = Slot(index);
    if (!s) return;
    delete s->relations;
    *s = StandInCountry();
}

void StandInClearCountries() {
    for (int i = 0; i < kRelationCount; ++i) StandInRemoveCountry(i);
    gShown.clear();
    gRefreshCount = 0;
}

std::vector<StandInShownMessage>& StandInShownMessages() { return gShown; }
int& StandInRefreshCount() { return gRefreshCount; }

CCountry* MilitaryCountry(int index) {
    StandInCountry* s = Slot(index);
    return s && s->exists ? AsCountry(s) : nullptr;
}

CRelationTable* MilitaryRelationTable(int index) {
    StandInCountry* s = Slot(index);
    return s && s->exists ? s->relations : nullptr;
}

bool MilitaryCountryIsPrimitive(int index) {
    StandInCountry* s = Slot(index);
    return s && s->exists && s->primitive;
}

int MilitaryCountryPlayerKind(int index) {
    StandInCountry* s = Slot(index);
    return s && s->exists ? s->playerKind : 0;
}

int MilitaryCountryIndex(const CCountry* country) {
    const auto* s = reinterpret_cast<const StandInCountry*>(country);
    return s ? static_cast<int>(s - gCountries) : 0;
}

int MilitaryCountryTotalRank(const CCountry* country) {
    return country ? reinterpret_cast<const StandInCountry*>(country)->totalRank : 0;
}

CDate& MilitaryLastPeaceDate(int owner, int x) {
    StandInCountry* s = Slot(owner);
    if (!s || x < 0 || x >= kRelationCount) return gScratchDate;
    return s->lastPeace[x];
}

void MilitaryShowMessage(int kind, const std::string& names) { gShown.push_back({kind, names}); }

void MilitaryQueueRefreshWindows() { ++gRefreshCount; }

// Stand-in: the text database (CTextDb::GetText); until it lands a key stands
// for its text.
std::string MilitaryText(const char* key) { return key ? key : ""; }

std::string MilitaryFormat(const char* key, std::initializer_list<int> args) {
    std::vector<FormatArg> list(args.begin(), args.end());
    return FormatTextArgs(MilitaryText(key), list.data(), list.size());
}

std::string MilitaryFormatSignedValue(const char* key, const char* sign, float value) {
    return FormatText(MilitaryText(key), sign ? sign : "", static_cast<double>(value));
}

int MilitaryMessageId(CZUEvent* message) { return message ? message->GetId() : -1; }

CCountry* MilitaryParserCountry(CParser* parser) {
    return parser ? parser->GetCurrentCountry() : nullptr;
}

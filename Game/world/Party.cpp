#include "world/Party.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Utilities.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Policy.h"
#include "world/PopSupport.h"
#include "world/RuleFiles.h"

namespace {

CList<CParty*> gParties;

// FindParty's index of the list by party number, the first party of a number
// winning as a walk of the list finds it. It is rebuilt when the list's length
// has changed since, and dropped wherever the list may change otherwise: its
// clearing, a party read from a file, and every hand-out of the list itself.
std::unordered_map<int, CParty*> gPartyIndex;
int gIndexedCount = -1;

void DropPartyIndex() {
    gIndexedCount = -1;
}

void BuildPartyIndex() {
    gPartyIndex.clear();
    for (CParty* party : gParties) {
        const CObjectId& id = party->GetId();
        if (id.type == kIdTypeParty) gPartyIndex.emplace(id.id, party);
    }
    gIndexedCount = gParties.GetCount();
}

// The country's party system value of `one_party`.
constexpr int kPartySystemOneParty = 2;

// A party's ideology when its table names no ideology the game knows.
constexpr int kDefaultIdeology = 1;

} // namespace

int CParty::HandleEvent(CZUEvent*) {
    return kEventNotTaken;
}

int CParty::Read(CParser* parser) {
    return parser->ReadBlock([&]() -> int {
        if (parser->Lhs().kind == KW_id && parser->Rhs().IsNumber()) {
            DropPartyIndex();
            SetId(CObjectId(kIdTypeParty, parser->Rhs().GetInt()));
            return 0;
        }
        parser->Error("unknown lhs in party parsing");
        return -2;
    });
}

bool CParty::IsAvailable() const {
    if (const CCountry* owner = GetCountryByIndex(country)) {
        if (owner->rulingPartyObject == this || owner->rulingParty == GetId()) return true;
        if (owner->partySystem == kPartySystemOneParty) return false;
        if (owner->wokenParties.Contains(GetId())) return true;
        if (owner->sleptParties.Contains(GetId())) return false;
    }
    const int year = popsupport::Today().year;
    return startYear <= year && year < endYear;
}

CList<CParty*>& GetPartyList() {
    DropPartyIndex();
    return gParties;
}

CParty* FindParty(int number) {
    const CObjectId wanted(kIdTypeParty, number);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (gIndexedCount != gParties.GetCount()) BuildPartyIndex();
        const auto it = gPartyIndex.find(number);
        if (it == gPartyIndex.end()) return nullptr;
        if (it->second->GetId() == wanted) return it->second;
        DropPartyIndex(); // a party's number changed since: index the list anew
    }
    return nullptr;
}

void ClearParties() {
    DropPartyIndex();
    std::vector<CParty*> parties;
    for (CParty* party : gParties)
        parties.push_back(party);
    gParties.RemoveAll();
    for (CParty* party : parties)
        delete party;
}

void LoadParties(const char* path) {
    CExcelFile table(path);
    std::vector<std::string> row;
    if (!ReadTableRow(table, row)) return; // the heading
    while (ReadTableRow(table, row)) {
        if (row.size() < 2 && FieldText(row, 0).empty()) continue; // an empty line
        const int number = FieldInt(row, 1);
        if (FindParty(number)) continue;

        auto* party = new CParty;
        party->SetId(CObjectId(kIdTypeParty, number));
        party->SetName(FieldText(row, 2).c_str());
        party->country = GetCountryIdByTag(FieldText(row, 0));
        party->startYear = FieldInt(row, 3);
        party->endYear = FieldInt(row, 4);
        const std::string& ideology = FieldText(row, 5);
        party->ideology = IdeologyFromKeyword(LookupKeyword(ideology.c_str()));
        if (party->ideology >= kIdeologyCount) {
            CriticalError("Unknown ideology '%s' in file '%s'", ideology.c_str(), path);
            // Every reader of a party's ideology indexes tables of the seven
            // ideologies, so the party keeps a valid one.
            party->ideology = kDefaultIdeology;
        }
        int* policies[] = {&party->economicPolicy, &party->tradePolicy, &party->religiousPolicy,
                           &party->citizenshipPolicy, &party->warPolicy};
        for (int k = 0; k < 5; ++k)
            *policies[k] = PolicyFromToken(LookupKeyword(FieldText(row, 6 + k).c_str()));
        party->culture = CultureFromName(FieldText(row, 11).c_str());
        party->religion = ReligionFromKeyword(LookupKeyword(FieldText(row, 12).c_str()));
        party->minority = EqualsNoCase(FieldText(row, 13).c_str(), "minority");

        if (CCountry* country = GetCountryByIndex(party->country)) {
            if (!country->dormantParties.Contains(party->GetId()))
                country->dormantParties.AddTail(party->GetId());
        }
        gParties.AddTail(party);
        // The index stays current while the table is read row by row.
        if (gIndexedCount == gParties.GetCount() - 1) {
            gPartyIndex.emplace(number, party);
            gIndexedCount = gParties.GetCount();
        }
    }
}

void LoadPartyTables() {
    for (const std::string& name :
         platform::listDirectory("db\\parties", "*.csv", platform::ListKind::Files))
        LoadParties(("db\\parties\\" + name).c_str());
}

// The small tables of the country block, each a block of keyword = value
// pairs keyed by a game enumeration, and the country's leaders file.
#include <cstdio>
#include <string>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/Leader.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "platform/Files.h"
#include "session/CountryBlockParts.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Politics.h"
#include "world/PopTypes.h"

namespace {

// Answer 1 from a handler: the value was not taken (its block, if any, is
// passed over).
constexpr int kNotTaken = 1;

// The common loop: handler() for each statement; the closing brace is taken.
// 0 at the brace, -1 at the end of the input; the handler's -2 ends the read
// with -2.
template <class F> int ReadTable(CParser& parser, F&& handler) {
    // kNotTaken alone is not enough when the value is a block: its body would stay in the input
    // for the loop, so the block is skipped here and the skip's own answer is returned. The
    // handler's other answers go to ReadBlock unchanged.
    return parser.ReadBlock([&]() -> int {
        const int h = handler();
        if (h == kNotTaken && parser.RhsIsBlock()) return parser.SkipBlock();
        return h;
    });
}

// Writes one yes/no pair for every index below count, false ones included, so the table is
// complete in the file. keyword must turn each of those indices into the token that the matching
// reader maps back. The caller owns the returned tree.
CFieldDescriptor* FlagTable(const bool* flags, int count, int (*keyword)(int)) {
    auto* block = new CBlockField;
    for (int i = 0; i < count; ++i) block->AddPair(keyword(i), new CBoolField(flags[i]));
    return block;
}

// count is the end index, not the number of pairs: first 1 and count 4 would write entries 1, 2
// and 3. The index passed to keyword is also the index into values.
CFieldDescriptor* FloatTable(const float* values, int first, int count, int (*keyword)(int)) {
    auto* block = new CBlockField;
    for (int i = first; i < count; ++i) block->AddPair(keyword(i), new CFloatField(values[i]));
    return block;
}

} // namespace

// ---------------------------------------------------------------------------
// Writers

CFieldDescriptor* CCountry::WriteUpgrades() const {
    // Slots without a record are left out. ReadUpgrades only fills records that already exist and
    // creates none, so what is written here loads back only into a country that has the same
    // records.
    auto* block = new CBlockField;
    for (int t = 0; t < kDivisionTypeSlots; ++t)
        if (divisionTypeRecords[t]) block->AddPair(DivisionTypeToToken(t), divisionTypeRecords[t]->Write());
    for (int e = 0; e < kExtraTypeSlots; ++e)
        if (extraTypeRecords[e]) block->AddPair(DivisionExtraToToken(e), extraTypeRecords[e]->Write());
    return block;
}

// A unit type out of range gives an empty block, never null, so that the caller can always hang
// the result in its tree. The order of the list is kept.
CFieldDescriptor* CCountry::WriteModelList(int unitType) const {
    auto* block = new CBlockField;
    if (unitType >= 0 && unitType < kDivisionTypeSlots)
        for (int m : modelLists[unitType]) block->AddChild(new CIntField(m));
    return block;
}

// Two shapes share this block: an extra type has a single number, a division type a list in
// braces. ReadModels tells them apart by the keyword, and empty lists are written too.
CFieldDescriptor* CCountry::WriteModels() const {
    auto* block = new CBlockField;
    for (int e = 0; e < kExtraTypeSlots; ++e)
        block->AddPair(DivisionExtraToToken(e), new CIntField(chosenExtraModels[e]));
    for (int t = 0; t < kDivisionTypeSlots; ++t) block->AddPair(DivisionTypeToToken(t), WriteModelList(t));
    return block;
}

CFieldDescriptor* CCountry::WriteAllowedDivisions() const {
    return FlagTable(allowedDivisions, kDivisionTypeSlots, DivisionTypeToToken);
}

CFieldDescriptor* CCountry::WriteAllowedBrigades() const {
    return FlagTable(allowedBrigades, kExtraTypeSlots, DivisionExtraToToken);
}

CFieldDescriptor* CCountry::WriteAllowedBuildings() const {
    return FlagTable(allowedBuildings, kBuildingTypeCount, BuildingTypeKeyword);
}

// This table runs to kBuildingCounterSlots, not to kBuildingTypeCount as the allowed buildings do.
// ReadBuildingEfficiencies checks against the same limit, so the two must change together.
CFieldDescriptor* CCountry::WriteBuildingEfficiencies() const {
    return FloatTable(buildingEfficiencies, 0, kBuildingCounterSlots, BuildingTypeKeyword);
}

CFieldDescriptor* CCountry::WriteRebelSpawnRates() const {
    return FloatTable(rebelSpawnRates, 0, kIdeologySlots, IdeologyKeyword);
}

// ---------------------------------------------------------------------------
// Readers

int CCountry::ReadUpgrades(CParser& parser) {
    // The key is tried as a division type first and as an extra type second. Only a key that is
    // neither is reported.
    return ReadTable(parser, [&]() -> int {
        const int key = parser.Lhs().kind;
        CUnitTypeRecord* record = nullptr;
        const int type = DivisionTypeFromToken(key);
        if (type >= 0 && type < kDivisionTypeSlots) record = divisionTypeRecords[type];
        else if (const int extra = DivisionExtraFromToken(key); extra >= 0 && extra < kExtraTypeSlots)
            record = extraTypeRecords[extra];
        else {
            parser.Error("Parse error in country division upgrade templates!");
            return kNotTaken;
        }
        // A known type without a record, or with a plain value, is passed over without a message.
        // The record reads its own block, so the loop goes on after that block's end.
        if (!record || !parser.RhsIsBlock()) return kNotTaken;
        record->Read(&parser);
        return 0;
    });
}

int CCountry::ReadModels(CParser& parser) {
    // A division type's list is read straight into modelLists and checked afterwards, so the unit
    // models must be loaded before any country block is read. CGame::Start sees to that.
    return ReadTable(parser, [&]() -> int {
        const int key = parser.Lhs().kind;
        const int type = DivisionTypeFromToken(key);
        if (type >= 0 && type < kDivisionTypeSlots) {
            if (!parser.RhsIsBlock()) return 0;
            CIndexList& list = modelLists[type];
            // A word in the list: the rest of the list is passed over.
            if (parser.ReadIntList(list) != 0 && parser.SkipBlock() != 0) return -1;
            // Valid models run from 0 to count - 1: with a count of 5, model 4 passes and model 5
            // is reported.
            const int count = WorldUnitModels().GetModelCount(type);
            for (int m : list) {
                if (m >= 0 && m < count) continue;
                // The first illegal number ends the whole table: -2 goes through ReadTable to the
                // caller. Returning right after the removal also matters because the loop must not
                // go on over a list that has just changed.
                char text[160];
                std::snprintf(text, sizeof text, "Illegal model %d for %s", m, KeywordText(key));
                parser.Error(text);
                // The illegal number leaves the list.
                list.Remove(m);
                return -2;
            }
            return 0;
        }
        // An extra type holds one chosen model, not a list, so its value is taken as a plain
        // number.
        const int extra = DivisionExtraFromToken(key);
        if (extra >= 0 && extra < kExtraTypeSlots) {
            chosenExtraModels[extra] = parser.Rhs().GetInt();
            return 0;
        }
        parser.Error("Parse error in country division models!");
        return kNotTaken;
    });
}

int CCountry::ReadAllowedDivisions(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int type = DivisionTypeFromToken(parser.Lhs().kind);
        if (type < 0 || type >= kDivisionTypeSlots) {
            parser.Error("Error in division types allowed");
            return kNotTaken;
        }
        // Anything other than the word yes counts as no. A type that the block does not name keeps
        // the flag it had.
        allowedDivisions[type] = parser.Rhs().kind == KW_yes;
        return 0;
    });
}

int CCountry::ReadAllowedBrigades(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int extra = DivisionExtraFromToken(parser.Lhs().kind);
        if (extra < 0 || extra >= kExtraTypeSlots) {
            parser.Error("Error in brigade types allowed");
            return kNotTaken;
        }
        allowedBrigades[extra] = parser.Rhs().kind == KW_yes;
        return 0;
    });
}

int CCountry::ReadAllowedBuildings(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int type = BuildingTypeFromKeyword(parser.Lhs().kind);
        if (type < 0 || type >= kBuildingTypeCount) {
            parser.Error("Error in building types allowed");
            return kNotTaken;
        }
        allowedBuildings[type] = parser.Rhs().kind == KW_yes;
        // Allowing a factory also makes its product available in the whole game, not just in this
        // country. The flag is only ever set here: a later "no" for the same building does not
        // take the good back. Entry 0 or less in FactoryOutputGood means no product to mark.
        if (allowedBuildings[type]) {
            const int goods = FactoryOutputGood[type];
            if (goods > 0 && goods < kGoodsCount) Globals().goodsAvailable[goods] = true;
        }
        return 0;
    });
}

int CCountry::ReadBuildingEfficiencies(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int type = BuildingTypeFromKeyword(parser.Lhs().kind);
        if (type < 0 || type >= kBuildingCounterSlots) {
            parser.Error("Error in building efficiencies.");
            return kNotTaken;
        }
        buildingEfficiencies[type] = parser.Rhs().GetFloat();
        return 0;
    });
}

int CCountry::ReadRebelSpawnRates(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int ideology = IdeologyFromKeyword(parser.Lhs().kind);
        if (ideology < 0 || ideology >= kIdeologySlots) {
            parser.Error("Error in rebel spawn rates.");
            return kNotTaken;
        }
        rebelSpawnRates[ideology] = parser.Rhs().GetFloat();
        return 0;
    });
}

int CCountry::ReadResources(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        // A key that is no goods lands in slot 0, which is never written.
        stock[GoodsFromKeyword(parser.Lhs().kind)] = parser.Rhs().GetFloat();
        // A block in place of the number is answered with kNotTaken so that ReadTable skips its
        // body.
        return parser.RhsIsBlock() ? kNotTaken : 0;
    });
}

int CCountry::ReadAccountEfficiencies(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int key = parser.Lhs().kind;
        // Accounts have no reverse lookup here, so the key is compared with each account's keyword
        // in turn; -1 stays when none matches.
        int account = -1;
        for (int a = 0; a < ACCOUNT_COUNT; ++a)
            if (AccountKeyword(a) == key) account = a;
        if (account < 0) {
            parser.Error("Error in account efficiency parsing.");
            return kNotTaken;
        }
        accountEff[account] = parser.Rhs().GetFloat();
        return 0;
    });
}

int CCountry::ReadPopResearchModifiers(CParser& parser) {
    return ReadTable(parser, [&]() -> int {
        const int type = PopTypeFromKeyword(parser.Lhs().kind);
        if (type < 0 || type >= kPopTypeSlots) {
            parser.Error("Error in pop research modifier parsing.");
            return kNotTaken;
        }
        popResearchMod[type] = parser.Rhs().GetFloat();
        return 0;
    });
}

void CCountry::ReadLeadersFile() {
    // The file reads on a statement reader of its own, as the body of the
    // leader table's block.
    const std::string path = std::string("db\\leaders\\leaders.") + GetTag();
    // For a country with the tag ABC the file is db\leaders\leaders.ABC. A missing table or file
    // is no error: the country just gets no leaders from here.
    if (!leaderTable || !platform::fileExists(path)) return;
    CParser file(path.c_str(), "r");
    if (!file.IsOpen()) return;
    // The country must be set before the read, as this parser is new and knows nothing of the
    // block that is being read around it.
    file.SetCurrentCountry(this);
    leaderTable->Read(&file);
}

// Fewer than seven numbers are accepted, and the entries after them keep what the caller put
// there: "10, 5 }" sets values[0] to 10 and values[1] to 5, leaves the other five alone and
// returns 0.
int ReadBaseVp(CParser& parser, float (&values)[7]) {
    int n = 0;
    for (;;) {
        // Each token is looked at first and taken only once its kind is known, so the end of the
        // input is never consumed.
        const CToken& next = parser.PeekToken();
        if (next.kind == TOKEN_CLOSE_BRACE) {
            parser.NextToken();
            return 0;
        }
        if (next.kind == TOKEN_END) return -1;
        // Commas are dropped wherever they stand, so "1,,2" gives two values and no empty entry.
        if (next.kind == TOKEN_COMMA) {
            parser.NextToken();
            continue;
        }
        // The n == 7 test stands before the store below and keeps it inside the array: the eighth
        // number comes here with n at 7.
        if (next.kind != TOKEN_NUMBER || n == 7) {
            CriticalError(next.kind != TOKEN_NUMBER ? "basevp: Unexpected field"
                                                    : "Too many values for basevp");
            // The rest of the block is passed over, so that the country block
            // goes on after it.
            for (;;) {
                const int kind = parser.PeekToken().kind;
                if (kind == TOKEN_END) return -1;
                parser.NextToken();
                if (kind == TOKEN_CLOSE_BRACE) return 0;
            }
        }
        values[n++] = next.GetFloat();
        parser.NextToken();
    }
}

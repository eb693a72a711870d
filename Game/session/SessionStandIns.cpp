#include "session/SessionStandIns.h"

#include <algorithm>
#include <cstdio>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "session/Game.h"
#include "session/SafePaths.h"
#include "session/WorldState.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/State.h"

namespace {

// Reads a date block value; a value that is no block is passed over.
int ReadDateValue(CParser& parser, CDate& date) {
    if (!parser.RhsIsBlock()) return 0;
    return date.Read(&parser);
}

// A value that is a block is passed over whole.
int SkipValue(CParser& parser) { return parser.RhsIsBlock() ? parser.SkipBlock() : 0; }

CFieldDescriptor* IndexListBlock(const CList<int>& list) {
    auto* block = new CBlockField;
    for (int id : list) block->AddChild(new CIntField(id));
    return block;
}

// One of the three province lists of a country block: the ids are range
// checked; owned and controlled provinces take the country.
int ReadProvinceList(CCountry& country, CParser& parser, int which) {
    if (!parser.RhsIsBlock()) {
        parser.Error("No Left curly");
        return 0;
    }
    CList<int>& list = which == 0   ? country.ownedProvinces
                       : which == 1 ? country.controlledProvinces
                                    : country.nationalProvinces;
    CList<int> read;
    const int r = parser.ReadIntList(read);
    if (r != 0) {
        // A word in the list, or the end of the file: nothing of the list is
        // taken, the rest of the list is passed over and the block ends.
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.Error("Illegal entry in province list");
        return parser.SkipBlock() == 0 ? -2 : -1;
    }
    for (int id : read) {
        CProvince* p = FindProvince(id);
        if (!p) {
            char text[64];
            std::snprintf(text, sizeof text, "Illegal province ID  %d", id);
            parser.Error(text);
            return -2;
        }
    }
    for (int id : read) {
        if (which == 2) {
            if (!list.Contains(id)) list.AddTail(id);
            continue;
        }
        CProvince& p = *FindProvince(id);
        if (which == 0) {
            if (p.owner && p.owner != &country)
                CriticalError("%s (%d) is already owned by %s when %s wants it.", p.GetName(), id,
                              p.owner->GetName(), country.GetName());
            SetProvinceOwner(p, &country);
        } else {
            if (p.controller && p.controller != &country)
                CriticalError("%s (%d) is already controlled by %s when %s wants it.", p.GetName(),
                              id, p.controller->GetName(), country.GetName());
            SetProvinceController(p, &country);
        }
    }
    return 0;
}

// The leader table from a file named in the block (a plain name inside the
// game folder); the file reads as the body of the table's block.
void ReadLeaderTableFile(CCountry& country, const char* name) {
    const std::string path = GamePathInside("", name ? name : "");
    if (path.empty()) {
        CriticalError("Leader table file '%s' is outside the game folder", name ? name : "");
        return;
    }
    CParser file(path.c_str(), "r");
    if (!file.IsOpen() || !country.leaderTable) return;
    country.leaderTable->Read(&file);
}

} // namespace

// ---------------------------------------------------------------------------
// Owners and controllers

void SetProvinceOwner(CProvince& p, CCountry* country) { p.SetOwner(country); }

void SetProvinceController(CProvince& p, CCountry* country) { p.SetController(country); }

// ---------------------------------------------------------------------------
// Country block

int ReadCountryStandIn(CCountry& country, CParser& parser) {
    return ReadBlockStatements(parser, [&]() -> int {
        const CToken& value = parser.Rhs();
        int sub = 0;
        switch (parser.Lhs().kind) {
        case KW_ownedprovinces:
            sub = ReadProvinceList(country, parser, 0);
            break;
        case KW_controlledprovinces:
            sub = ReadProvinceList(country, parser, 1);
            break;
        case KW_nationalprovinces:
            sub = ReadProvinceList(country, parser, 2);
            break;
        case KW_state:
            // A new state of this country reads its block.
            if (parser.RhsIsBlock()) {
                auto* state = new CState();
                state->owner = &country;
                country.states.AddTail(state);
                sub = state->Read(&parser);
            } else {
                parser.Error("No Left curly");
            }
            break;
        case KW_development:
            // A unit under recruitment of this country.
            if (parser.RhsIsBlock()) {
                auto* development = new CDevelopment();
                country.developments.AddTail(development);
                sub = development->Read(&parser);
                development->country = &country;
            } else {
                parser.Error("No Left curly");
            }
            break;
        case KW_capital:
            if (value.kind == TOKEN_NUMBER) country.capital = value.GetInt();
            break;
        case KW_cash:
            country.cash = value.GetFloat();
            break;
        case KW_ai:
            if (parser.RhsIsBlock()) {
                sub = parser.SkipBlock();
            } else if (value.kind == TOKEN_STRING) {
                // The AI preferences themselves are read once their holder
                // exists; the name is checked all the same.
                if (GamePathInside("ai", value.Text()).empty())
                    CriticalError("AI file '%s' is outside the ai folder", value.Text());
            } else {
                parser.Error("No filename");
            }
            break;
        case KW_leadertable:
            if (parser.RhsIsBlock()) {
                if (country.leaderTable) sub = country.leaderTable->Read(&parser);
                else sub = parser.SkipBlock();
            } else if (value.kind == TOKEN_STRING) {
                ReadLeaderTableFile(country, value.Text());
            } else {
                parser.Error("No filename ");
            }
            break;
        case KW_diplomacy:
            if (!parser.RhsIsBlock()) parser.Error("No Left curly");
            else if (CRelationTable* table = country.GetRelationTable()) sub = table->Read(&parser);
            else sub = parser.SkipBlock();
            break;
        default:
            sub = SkipValue(parser);
            break;
        }
        return sub;
    });
}

CFieldDescriptor* WriteCountryStandIn(const CCountry& country) {
    auto* block = new CBlockField;
    block->AddPair(KW_tag, new CObjectIdField(CObjectId(kIdTypeCountry, country.GetIndex())));
    block->AddPair(KW_cash, new CFloatField(country.cash));
    block->AddPair(KW_capital, new CIntField(country.capital));
    block->AddPair(KW_ownedprovinces, IndexListBlock(country.ownedProvinces));
    block->AddPair(KW_controlledprovinces, IndexListBlock(country.controlledProvinces));
    block->AddPair(KW_nationalprovinces, IndexListBlock(country.nationalProvinces));
    for (CState* state : country.states) block->AddPair(KW_state, state->BuildDescriptor());
    for (const CDevelopment* d : country.developments) block->AddPair(KW_development, d->BuildDescriptor());
    if (const CRelationTable* table = country.GetRelationTable())
        block->AddPair(KW_diplomacy, table->Write());
    return block;
}

// ---------------------------------------------------------------------------
// Province block

int ReadProvinceStandIn(CProvince& p, CParser& parser) {
    return ReadBlockStatements(parser, [&]() -> int {
        const CToken& value = parser.Rhs();
        int sub = 0;
        switch (parser.Lhs().kind) {
        case KW_canal:
            p.canal = value.kind == KW_yes;
            break;
        case KW_claim:
            if (value.kind == KW_coaling_station) p.claim = kClaimCoalingStation;
            else if (value.kind == KW_mission) p.claim = kClaimMission;
            else if (value.kind == KW_fort) p.claim = kClaimFort;
            else if (value.kind == KW_trade_post) p.claim = kClaimTradePost;
            break;
        case KW_claimant:
            p.SetClaimant(GetCountryIdByTag(value.Text()));
            break;
        case KW_life_sustainability:
            p.lifeSustainability = value.GetInt();
            break;
        case KW_life_sustainability_mod:
            p.lifeSustainabilityMod = value.GetInt();
            break;
        case KW_railroad_level:
            p.railroadLevel = value.GetInt();
            break;
        case KW_province_revoltrisk:
            p.revoltRisk = value.GetInt();
            break;
        case KW_amount:
            p.amount = value.GetInt();
            break;
        case KW_points:
            p.points = value.GetInt();
            break;
        case KW_occupied:
            p.occupied = value.GetFloat();
            break;
        case KW_control:
            sub = ReadDateValue(parser, p.control);
            break;
        case KW_nationalism:
            sub = ReadDateValue(parser, p.nationalism);
            break;
        case KW_landfort:
            p.SetLandFortLevel(static_cast<float>(value.GetInt()));
            break;
        case KW_coastalfort:
            p.SetCoastalFortLevel(static_cast<float>(value.GetInt()));
            break;
        case KW_goods:
            p.goods = GoodsFromKeyword(value.kind);
            break;
        case KW_naval_base:
            if (p.harbour || p.navalBaseLevel > 0) p.navalBaseLevel = value.GetInt();
            break;
        case KW_pop: {
            if (!parser.RhsIsBlock()) break;
            auto* pop = new CPop(kPopTypeNone);
            sub = pop->Read(parser);
            pop->province = &p;
            p.pops.AddTail(pop);
            break;
        }
        case KW_construction:
            if (!parser.RhsIsBlock()) break;
            sub = ReadProvinceConstruction(p, parser);
            break;
        case KW_project:
            if (!parser.RhsIsBlock()) break;
            sub = ReadProvinceProject(p, parser);
            break;
        case KW_terrain:
        case KW_corruption:
            sub = SkipValue(parser);
            break;
        default:
            // The statement's own block goes with it, so that the block
            // ends at a statement of the entry.
            parser.Error("Province : Unexpected field");
            if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
            return -2;
        }
        return sub;
    });
}

bool ProvinceNeedsSavingStandIn(const CProvince& p) {
    if (p.number < 0) return false;
    if (Globals().fantasy) return true;
    return p.canal || !p.constructions.IsEmpty() || p.nationalism.year > 0 || p.revoltRisk > 0 ||
           p.owner != p.controller || p.points > 0 ||
           p.lifeSustainability != CProvince::kDefaultLifeSustainability ||
           p.lifeSustainabilityMod != 0 || p.project || p.landFort > 0 || p.coastalFort > 0 ||
           p.claimant != 0 || p.railroadLevel != 0 || p.control.year > 0 || p.GetPopCount() > 0 ||
           static_cast<float>(p.amount) * 0.05f != 0.0f || p.occupied != 0.0f;
}

CFieldDescriptor* WriteProvinceStandIn(const CProvince& p) {
    auto* block = new CBlockField;
    block->AddPair(KW_id, new CIntField(p.number));
    if (p.nationalism.year > 0) block->AddPair(KW_nationalism, p.nationalism.BuildDescriptor());
    if (p.control.year > 0) block->AddPair(KW_control, p.control.BuildDescriptor());
    if (p.railroadLevel != 0) block->AddPair(KW_railroad_level, new CIntField(p.railroadLevel));
    if (p.canal) block->AddPair(KW_canal, new CBoolField(true));
    if (p.occupied != 0.0f) block->AddPair(KW_occupied, new CFloatField(p.occupied));
    if (p.points > 0) block->AddPair(KW_points, new CIntField(p.points));
    if (p.lifeSustainability != CProvince::kDefaultLifeSustainability)
        block->AddPair(KW_life_sustainability, new CIntField(p.lifeSustainability));
    if (p.lifeSustainabilityMod != 0)
        block->AddPair(KW_life_sustainability_mod, new CIntField(p.lifeSustainabilityMod));
    if (p.landFort > 0) block->AddPair(KW_landfort, new CIntField(p.landFort));
    if (p.coastalFort > 0) block->AddPair(KW_coastalfort, new CIntField(p.coastalFort));
    if (p.revoltRisk > 0) block->AddPair(KW_province_revoltrisk, new CIntField(p.revoltRisk));
    if (p.project) block->AddPair(KW_project, p.project->BuildDescriptor());
    static const int kClaimWords[5] = {0, KW_coaling_station, KW_mission, KW_fort, KW_trade_post};
    if (p.claim >= 1 && p.claim <= 4) block->AddPair(KW_claim, new CKeywordField(kClaimWords[p.claim]));
    if (p.claimant != 0) block->AddPair(KW_claimant, new CStringField(GetCountryTagById(p.claimant)));
    for (const CConstruction* c : p.constructions) block->AddPair(KW_construction, c->BuildDescriptor());
    for (const CPop* pop : p.pops) block->AddPair(KW_pop, pop->Write());
    if (static_cast<float>(p.amount) * 0.05f != 0.0f) {
        block->AddPair(KW_goods, new CKeywordField(GoodsKeyword(p.goods)));
        block->AddPair(KW_amount, new CIntField(p.amount));
    }
    if (p.navalBaseLevel > 0) block->AddPair(KW_naval_base, new CIntField(p.navalBaseLevel));
    return block;
}

// ---------------------------------------------------------------------------
// Event lists and the interface

CEventListsStandIn& EventListsStandIn() {
    static CEventListsStandIn lists;
    return lists;
}

void ResetEventListsStandIn() {
    CEventListsStandIn& l = EventListsStandIn();
    l.history.RemoveAll();
    l.sleeping.RemoveAll();
    l.files.clear();
}

CInterfaceStandIn& InterfaceStandIn() {
    static CInterfaceStandIn state;
    return state;
}

void ResetInterfaceStandIn() {
    CInterfaceStandIn& s = InterfaceStandIn();
    s.mouseX = s.mouseY = s.mapX = s.mapY = s.mapMode = s.zoom = s.tutorialStep = 0;
    for (CIntPairList& g : s.groups) g.RemoveAll();
}

// The country block of scenarios and saves: the writer in its fixed key order
// and the reader, which takes the statements in any order.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "military/ReadIds.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "session/CountryBlockParts.h"
#include "session/Game.h"
#include "session/SafePaths.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/CountryAiPrefs.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Culture.h"
#include "world/Development.h"
#include "world/Goods.h"
#include "world/TradeDeal.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Politics.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// Longest flag name the reader keeps. A name of exactly 255 characters passes unchanged; one of
// 256 is reported and loses its last character.
constexpr int kMaxFlagName = 255;
// Limit for the file names an ai or leadertable statement may give. Unlike a flag name, a longer
// file name is refused and not cut, because a shortened name could open a different file.
constexpr int kMaxFileName = 255;
// Type half of the party ids. The block stores parties by number alone, so the reader has to put
// this type back: ruling_party = 12 becomes the id of type 9 and number 12.
constexpr int kPartyIdType = 9;
// The two event kinds QueueMasterAlliance schedules as a pair: the first makes the alliance, the
// second brings the master into it.
constexpr int kEventCreateAlliance = 170;
constexpr int kEventExecJoinAlliance = 204;


// ---- value nodes

CFieldDescriptor* Dec(float v) { return new CFloatField(v); }
// These small builders each allocate a new node and keep no pointer to it. The node is meant to be
// handed straight to AddPair or AddChild of the block under construction.
CFieldDescriptor* Int(int v) { return new CIntField(v); }
CFieldDescriptor* Bool(bool v) { return new CBoolField(v); }
CFieldDescriptor* Kw(int k) { return new CKeywordField(k); }
// Countries go into the file by tag and not by index, because the reader finds them again through
// GetCountryIdByTag.
CFieldDescriptor* Tag(int index) { return new CStringField(GetCountryTagById(index)); }

// Writes bare numbers without keys, the form ReadProvinceList expects. An empty list still gives a
// block, so the key appears with nothing between its braces.
CFieldDescriptor* IntList(const CList<int>& list) {
    auto* block = new CBlockField;
    for (int v : list) block->AddChild(new CIntField(v));
    return block;
}

// Drops the type half of each id and keeps the number. That loses nothing as long as the list
// holds parties of kPartyIdType, which is the type ReadPartyIds gives back to each number.
CFieldDescriptor* IdNumbers(const CList<CObjectId>& list) {
    auto* block = new CBlockField;
    for (const CObjectId& id : list) block->AddChild(new CIntField(id.id));
    return block;
}

// The array must have kCountryCount entries. A year of zero or less marks a date that was not set,
// and such countries are left out.
CFieldDescriptor* DateTable(const CDate* dates) {
    auto* block = new CBlockField;
    // Starts at 1 because slot 0 stands for no country. ReadDateTable sends the dates of unknown
    // tags to that slot, so they are dropped at the next save.
    for (int i = 1; i < kCountryCount; ++i)
        if (dates[i].year > 0)
            block->AddChild(new CPairField(new CKeywordField(GetCountryTagById(i)),
                                           dates[i].BuildDescriptor()));
    return block;
}

// An empty block (the loss tables the block keeps no record of).
CFieldDescriptor* EmptyBlock() { return new CBlockField; }

// The leaders still to arrive, from the last to the first: the table's reader
// puts each leader at the head, so a save and a load keep the table's order.
CFieldDescriptor* LeaderTableBlock(const LeaderTable* table) {
    // A country without a table still gets the key with an empty block, which the reader accepts
    // like a table with no leaders.
    auto* block = new CBlockField;
    if (!table) return block;
    // The table is walked forward once to collect the pointers, which are then taken from the
    // back. The vector only borrows the leaders.
    std::vector<const CLeader*> order;
    for (const CLeader* l : *table) order.push_back(l);
    // With a table of A, B, C the block lists C, B, A. Reading puts C at the head, then B before
    // it, then A, which gives A, B, C again.
    for (auto it = order.rbegin(); it != order.rend(); ++it) block->AddPair(KW_historicalleader, (*it)->Write());
    return block;
}

// ---- reading helpers

// A statement whose value is no block where one is required.
bool RequireBrace(CParser& parser, const char* message = "No Left curly") {
    // A false answer means the error has been reported and no block was opened. Callers then treat
    // the statement as finished, and the country block goes on with the next one.
    if (parser.RhsIsBlock()) return true;
    parser.Error(message);
    return false;
}

// Number-only values: any other token leaves the field as it is.
void NumberOnly(CParser& parser, float& field) {
    // With manpower = unknown, for instance, the field keeps its earlier value instead of taking
    // whatever GetFloat makes of a word.
    if (parser.Rhs().IsNumber()) field = parser.Rhs().GetFloat();
}

// A date value: read when its value opens a block. Without the brace the
// statement is reported where the key requires one and ignored otherwise.
int ReadDate(CParser& parser, CDate& date, bool braceRequired) {
    // A plain value leaves the date untouched and answers 0 in both modes. The keys lastpeace,
    // revoltriskdate and last_campaign_start ask for the report; war and mobilization_date do not.
    if (!parser.RhsIsBlock()) {
        if (braceRequired) parser.Error("No Left curly");
        return 0;
    }
    // The answer is passed on as it is, without the reduction to -1 or 0 that ReadOwned makes.
    return parser.ReadValueBlock(date);
}

// An owned object's block; its result is not examined, except the end of the
// input, which ends the country block.
template <class Reader> int ReadOwned(CParser& parser, Reader&& read) {
    // The callable runs after the brace has been checked, so a statement without a block creates
    // no object and changes nothing in the country.
    if (!RequireBrace(parser)) return 0;
    // An answer of -2 from the part becomes 0, so trouble inside one part does not by itself fail
    // the country. Only -1 goes through, since after the end of the input there is nothing left to
    // read.
    return read() == -1 ? -1 : 0;
}

// Answers 0 when the value was a single token, which the parser already holds as the right side.
// For a block, any failure of SkipBlock is treated as the end of the input.
int SkipValue(CParser& parser) {
    if (parser.RhsIsBlock()) return parser.SkipBlock() == 0 ? 0 : -1;
    return 0;
}

// A text of a statement, cut to the field's length.
std::string Bounded(const char* text, int limit) {
    // strnlen looks at no more than limit characters, so the result is the whole text or its first
    // limit characters. The cut is silent; callers that care compare the lengths themselves.
    const size_t n = strnlen(text, static_cast<size_t>(limit));
    return std::string(text, n);
}

// "replacement": tokens up to the second closing brace (a block that holds
// one nested block).
int SkipReplacement(CParser& parser) {
    // Only closing braces are counted, so it does not matter whether the opening one has been
    // taken yet. For { a = { b = 1 } } the inner brace brings the count to 1 and the outer one to
    // 2. The block must therefore hold exactly one nested block.
    int braces = 0;
    for (;;) {
        const CToken& next = parser.PeekToken();
        if (next.kind == TOKEN_END) return -1;
        // The count goes up only on a closing brace, because the second operand is not evaluated
        // for other tokens. The second brace is taken before returning, which leaves the parser at
        // the next statement of the country.
        if (next.kind == TOKEN_CLOSE_BRACE && ++braces == 2) {
            parser.NextToken();
            return 0;
        }
        parser.NextToken();
    }
}

// The dates of a country table: each key a tag, each value a date block.
int ReadDateTable(CParser& parser, CDate* dates) {
    // Serves both diplomaticDates and warDates. Slots whose tags do not occur in the block keep
    // the dates they had.
    if (!RequireBrace(parser)) return 0;
    return parser.ReadBlock([&]() -> int {
        int index = GetCountryIdByTag(parser.Lhs().Text());
        // An unknown tag is sent to slot 0 instead of being refused. The index stays inside the
        // array and the date block is still consumed, so the parser keeps its place.
        if (!IsCountryIndex(index)) index = 0;
        // A value that is no block is passed over without a report. Only the end of the input
        // stops the table; other failures of a single date do not.
        if (parser.RhsIsBlock() && parser.ReadValueBlock(dates[index]) == -1) return -1;
        return 0;
    });
}

// "event_chance": the list starts again; every statement appends one pair.
int ReadEventChances(CParser& parser, CCountry& c) {
    if (!RequireBrace(parser)) return 0;
    // The old records go only once a block is known to follow, so a malformed statement keeps the
    // list. A second event_chance block replaces the first and does not add to it.
    c.eventChances.DeleteOwnedList();
    return parser.ReadBlock([&]() -> int {
        auto* record = new CEventChance;
        record->key = parser.Lhs().GetInt();
        record->chance = parser.Rhs().GetFloat();
        // The record joins the list before the value is examined further, so the list already
        // holds it if the read ends on the next line. Appending at the tail keeps the order in
        // which the writer walks the list.
        c.eventChances.AddTail(record);
        // If the value was a block, its contents must be passed over here, or they would be taken
        // as further pairs of this list.
        if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
        return 0;
    });
}

// One of the three province lists: every id is checked before any enters a
// list; owned and controlled provinces take the country.
int ReadProvinceList(CCountry& country, CParser& parser, int which) {
    // The argument which selects the list: 0 for owned, 1 for controlled, 2 for national
    // provinces. The answer is 0 when the list was applied or had no brace, -2 when an entry was
    // refused, and -1 at the end of the input.
    if (!RequireBrace(parser)) return 0;
    // Ids are gathered here first, so that a bad entry leaves the country and the provinces
    // untouched.
    CList<int> read;
    if (parser.ReadIntList(read) != 0) {
        // A word in the list, or the end of the input: nothing of it is taken.
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.Error("Illegal entry in province list");
        // The rest of the list is skipped so that its numbers are not read as statements. The
        // answer is -2 if the closing brace was found and -1 if the input ran out first.
        return parser.SkipBlock() == 0 ? -2 : -1;
    }
    // First pass, checking only. With { 12 500 13 }, where 500 is no province, the read stops at
    // 500 and neither 12 nor 13 is applied.
    for (int id : read) {
        if (!FindProvince(id)) {
            char text[64];
            std::snprintf(text, sizeof text, "Illegal province ID  %d", id);
            parser.Error(text);
            return -2;
        }
    }
    for (int id : read) {
        // The first pass found a province for every id in the list, so the lookup gives no null
        // pointer here. Moving this loop ahead of the check would break that.
        CProvince& p = *FindProvince(id);
        if (which == 2) {
            // Contains keeps an id that is listed twice, or in two statements, from entering
            // twice. No other country is looked at, so several countries may name the same
            // province as national.
            if (!country.nationalProvinces.Contains(id)) country.nationalProvinces.AddTail(id);
        } else if (which == 0) {
            // Only a different owner is reported. Naming a province twice for the same country, or
            // reading a list again for it, passes quietly.
            if (p.owner && p.owner != &country)
                CriticalError("%s (%d) is already owned by %s when %s wants it.", p.GetName(), id,
                              p.owner->GetName(), country.GetName());
            // Ownership goes through the province's setter; nothing is added to ownedProvinces at
            // this point, unlike the national list above, which is filled directly.
            p.SetOwner(&country);
        } else {
            if (p.controller && p.controller != &country)
                CriticalError("%s (%d) is already controlled by %s when %s wants it.", p.GetName(),
                              id, p.controller->GetName(), country.GetName());
            // As with the owner, the change is made on the province and not in
            // controlledProvinces. Owner and controller are set by separate statements, so a
            // province may have a different country in each role.
            p.SetController(&country);
        }
    }
    return 0;
}

// A list of party ids; a statement of the same key again appends.
int ReadPartyIds(CParser& parser, CList<CObjectId>& list) {
    // Shared by the five party lists. A missing brace leaves the list as it was.
    if (!RequireBrace(parser)) return 0;
    // The country's own list is handed over without a local copy, so nothing here takes back ids
    // that were entered before a bad one. This differs from ReadProvinceList, which applies the
    // whole list or none of it.
    const int r = parser.ReadIdList(kPartyIdType, list);
    // The end of the input is tested first, since there is no rest of a block to skip in that
    // case.
    if (r != 0 && parser.PeekToken().kind == TOKEN_END) return -1;
    if (r != 0) {
        // A bad entry is reported and the rest of the list skipped, after which the answer is 0. A
        // wrong party id therefore does not fail the country, while a wrong province id is
        // answered with -2.
        parser.Error("Illegal entry in id list");
        if (parser.SkipBlock() != 0) return -1;
    }
    return 0;
}

// The "ai" statement: a block, or the name of a file in the ai folder.
void ReadAiStatement(CCountry& c, CParser& parser) {
    if (parser.RhsIsBlock()) {
        // A block whose reading stopped on a key it does not take is passed
        // over to its closing brace: nothing in it belongs to the country.
        if (!c.aiPrefs || c.aiPrefs->Read(parser) == -2) parser.SkipBlock();
        return;
    }
    // Any token that is neither a block nor a string is reported, and the preferences stay as they
    // are.
    if (parser.Rhs().kind != TOKEN_STRING) {
        parser.Error("No filename");
        return;
    }
    // Read on every machine (the computer opponents run only where the
    // simulation runs), so that a save written anywhere keeps the country's
    // preferences.
    const std::string name = Bounded(parser.Rhs().Text(), kMaxFileName);
    // Equal lengths prove that Bounded cut nothing. A name of 300 characters comes back with 255,
    // so the sizes differ and no file is opened under the shortened name.
    if (name.size() == std::strlen(parser.Rhs().Text())) LoadAiFile(c, name.c_str());
    else CriticalError("AI file name too long: '%s'", name.c_str());
}

// The leader table from a file named in the block: a plain name inside the
// game folder, read as the body of the table's block.
void ReadLeaderTableFile(CCountry& country, const char* name) {
    // Checked before a path is built. The message shows only the first 64 characters, so an
    // overlong name does not fill it.
    if (std::strlen(name) > static_cast<size_t>(kMaxFileName)) {
        CriticalError("Leader table file name too long: '%s'", Bounded(name, 64).c_str());
        return;
    }
    // An empty path means the name leads outside the game folder. The name comes from the scenario
    // or save being read, so this test has to stand before the file is opened.
    const std::string path = GamePathInside("", name);
    if (path.empty()) {
        CriticalError("Leader table file '%s' is outside the game folder", name);
        return;
    }
    CParser file(path.c_str(), "r");
    // A file that cannot be opened is passed over without a report, and a country without a table
    // has nowhere to put the leaders. Either way the country block continues.
    if (!file.IsOpen() || !country.leaderTable) return;
    // This is a second parser, separate from the one reading the country block, so it must be
    // given the country before the table reads from it.
    file.SetCurrentCountry(&country);
    // The result is dropped: a fault in the named file, or its end, must not be mistaken for the
    // end of the country block.
    country.leaderTable->Read(&file);
}

// The alliance with the master that a scenario's satellite or dominion
// implies. Every machine reading the scenario makes it alike, under an id of
// the read counter, and carries it out only here: a host's copy sent while
// the others still load would reach nobody.
void QueueMasterAlliance(CCountry& c, int master) {
    // Saved games are left out, as the alliance is made for scenarios only. Master 0 is what the
    // caller passes for an unknown tag, so it means there is nobody to ally with.
    if (ScenarioHeader().saved || !IsCountryIndex(master) || master == 0)
        return;
    // An alliance the relation table already knows is not made a second time.
    if (c.relationTable && c.relationTable->IsAllied(master)) return;
    // This call takes an id from a counter that has to advance alike on every machine. It stands
    // after the early returns so that a country needing no alliance uses up no id; a new condition
    // belongs above it and must give the same answer everywhere.
    const CObjectId alliance = NextReadId(kReadIdTypeAlliance);
    const CObjectId self(kIdTypeCountry, c.GetIndex());
    // Carries the id taken above, so the alliance gets a number known in advance and the join
    // below can refer to it before the event has been carried out.
    auto* create = new CCatalogueEvent(kEventCreateAlliance, self, 0, 56);
    create->SetObjectId(24, alliance);
    create->SetInt(32, c.GetIndex());
    create->SetDate(40, GetCurrentDate());
    create->SetByte(48, 0);
    create->SetInt(52, 0);
    ScheduleEvent(create, CDate());
    // Names the same alliance id as the creation and is scheduled after it, since there is nothing
    // to join until the alliance exists. Swapping the two ScheduleEvent calls would break that
    // order.
    auto* join = new CCatalogueEvent(kEventExecJoinAlliance, self, 0, 40);
    join->SetInt(20, c.GetIndex());
    join->SetObjectId(24, alliance);
    join->SetInt(32, master);
    join->SetByte(36, 0);
    ScheduleEvent(join, CDate());
}


// An army, a fleet or a division outside any unit, read from its block
// (after the opening brace). Armies stand in their province without a fleet;
// fleets are placed in theirs with their cargo aboard (entering a port would
// unload it); a land division takes the capital as its home first.
int ReadForce(CCountry& c, CParser& parser, int key) {
    // Units and loose divisions take separate paths, and the key decides the class to create. The
    // object enters the country's list whatever its Read answers, so the country holds it even
    // after a failed read.
    if (key == KW_landunit || key == KW_navalunit) {
        // The cast gives both branches of the conditional the common type CUnit*. The owner is
        // already set when Read runs.
        CUnit* unit = key == KW_landunit ? static_cast<CUnit*>(new CArmy(&c)) : new CNavy(&c);
        unit->SetOwner(&c);
        const int r = unit->Read(&parser);
        // Called after Read, so that it acts on the state the block has just given the unit.
        unit->SetIdle();
        c.units.AddTail(unit);
        // The province is known only once the block has been read, so placing comes last. A fleet
        // whose province number finds nothing stays in the unit list but is placed nowhere.
        if (CArmy* army = unit->AsArmy()) army->Embark(army->province, nullptr);
        else if (CProvince* p = FindProvince(unit->province)) p->AddUnit(unit); // troops stay aboard
        return r;
    }
    // One cast per branch, because the two new expressions have unrelated pointer types and the
    // conditional needs a common one.
    CDivision* d = key == KW_navaldivision ? static_cast<CDivision*>(new CNavalDivision)
                                           : static_cast<CDivision*>(new CLandDivision);
    d->owner = &c;
    // Set before Read, so a home given in the division's block can replace it. It uses the capital
    // as read so far: a division standing before the capital statement gets the country's earlier
    // value.
    if (d->IsLand()) d->home = c.capital;
    // Added at the tail before reading, which keeps the writer's order and gives the division a
    // holder if Read fails.
    c.reserveDivisions.AddTail(d);
    return d->Read(&parser);
}


} // namespace


// ---------------------------------------------------------------------------
// Writer

CFieldDescriptor* CCountry::Write() const {
    // Builds a tree of nodes and returns it; no text is written here. Where a part such as aiPrefs
    // or ledger is null, an empty block stands in, so the key is present in either case.
    auto* b = new CBlockField;
    auto add = [b](int key, CFieldDescriptor* value) { b->AddPair(key, value); };
    // Identifies the country and comes first. CCountry::Read has no case for this key; met there,
    // it would go to the default branch and be reported.
    add(KW_tag, new CObjectIdField(CObjectId(kIdTypeCountry, GetIndex())));
    add(KW_ai, aiPrefs ? aiPrefs->Write() : EmptyBlock());
    // Left out when empty. A reader that meets no flagname statement leaves flagSuffix as it is.
    if (!flagSuffix.empty()) add(KW_flagname, new CStringField(flagSuffix));
    add(KW_religion, Kw(ReligionKeyword(religion)));
    add(KW_culture, cultures ? cultures->Write() : EmptyBlock());
    add(KW_cash, Dec(cash));
    // Written only when it differs from zero, so a file without the key says nothing about the
    // value, and the reader leaves the field alone.
    if (badboy != 0.0f) add(KW_badboy, Dec(badboy));
    add(KW_war, warDate.BuildDescriptor());
    add(KW_lastpeace, lastPeace.BuildDescriptor());
    add(KW_combatlosses, EmptyBlock());
    add(KW_attritionlosses, EmptyBlock());
    add(KW_disbandlosses, EmptyBlock());
    // An integer stored as a decimal; the reader takes the decimal and casts it back, so 3 returns
    // as 3.
    add(KW_revolt, Dec(static_cast<float>(revolt)));
    // The reverse of the line above: a float stored as a whole number. A risk of 2.7 is written as
    // 2 and comes back as 2.0.
    add(KW_revoltrisk, Int(static_cast<int>(revoltRisk)));
    add(KW_revoltriskdate, revoltRiskDate.BuildDescriptor());
    add(KW_research_points, Dec(researchPoints));
    add(KW_literacy, Dec(literacy));
    add(KW_revanchism, Bool(revanchism));
    add(KW_separatism, Bool(separatism));
    add(KW_national_trauma, Bool(nationalTrauma));
    add(KW_mobilization, Int(mobilization));
    add(KW_mobilization_date, mobilizationDate.BuildDescriptor());
    add(KW_establishment, Kw(TechSchoolKeyword(establishment)));
    add(KW_government, Kw(GovernmentKeyword(government)));
    add(KW_executive_designation, Kw(ExecutiveKeyword(executiveDesignation)));
    add(KW_party_system, Kw(PartySystemKeyword(partySystem)));
    add(KW_national_value, Kw(NationalValueKeyword(nationalValue)));
    add(KW_voting_rights, Kw(VotingRightsKeyword(votingRights)));
    add(KW_press_rights, Kw(PressRightsKeyword(pressRights)));
    add(KW_political_parties, Kw(PoliticalPartiesKeyword(politicalParties)));
    add(KW_trade_unions, Kw(TradeUnionsKeyword(tradeUnions)));
    add(KW_public_meetings, Bool(publicMeetings));
    // The field holds a level while the file holds hours. The reader converts back with
    // WorkhoursFromHours, so the two conversions must stay inverse to each other.
    add(KW_maximum_workhours, Int(WorkhoursToHours(maximumWorkhours)));
    // Indexed by the WELFARE_ constants, so the keys must stand in the order of those constants.
    // The reader assigns each key to its slot by name; a wrong order here would swap two reforms
    // on a save and load.
    static const int kWelfareKeys[WELFARE_COUNT] = {KW_minimum_wages, KW_safety_regulations,
                                                    KW_health_care, KW_unemployment_subsidies,
                                                    KW_pension_funds};
    for (int i = 0; i < WELFARE_COUNT; ++i) add(kWelfareKeys[i], Kw(ReformLevelKeyword(welfare[i])));
    add(KW_minimum_colonization_life_rating, Dec(minimumColonizationLifeRating));
    add(KW_last_campaign_start, lastCampaignStart.BuildDescriptor());
    add(KW_minority_emigration, Dec(minorityEmigration));
    add(KW_prestige_mod, Dec(prestigeMod));
    add(KW_research_mod, Dec(researchMod));
    add(KW_colonial_migration, Dec(colonialMigration));
    add(KW_colony_creation_prestige_mod, Dec(colonyCreationPrestigeMod));
    add(KW_same_culture_prov_prestige_mod, Dec(sameCultureProvPrestigeMod));
    add(KW_defense_spending_prestige_mod, Dec(defenseSpendingPrestigeMod));
    add(KW_social_anthropology, Bool(socialAnthropology));
    add(KW_vote_on_ideology, Bool(voteOnIdeology));
    auto* popResearch = new CBlockField;
    for (int t = 0; t < kPopTypeSlots; ++t) popResearch->AddPair(PopTypeKeyword(t), Dec(popResearchMod[t]));
    add(KW_pop_research_mod, popResearch);
    auto* accounts = new CBlockField;
    for (int a = 0; a < ACCOUNT_COUNT; ++a) accounts->AddPair(AccountKeyword(a), Dec(accountEff[a]));
    add(KW_account_eff, accounts);
    auto* chances = new CBlockField;
    // One pair per record, in list order. The reader appends each pair at the tail, so the order
    // survives.
    for (const CEventChance* e : eventChances)
        chances->AddChild(new CPairField(new CIntField(e->key), Dec(e->chance)));
    add(KW_event_chance, chances);
    add(KW_rich, Dec(rich));
    add(KW_middle, Dec(middle));
    add(KW_poor, Dec(poor));
    add(KW_tradedeal, tradeDeal ? tradeDeal->Write() : EmptyBlock());
    add(KW_ledger, ledger ? ledger->Write() : EmptyBlock());
    add(KW_loan, Dec(loan));
    add(KW_tariff, Dec(tariff));
    add(KW_richtax, Dec(richTax));
    add(KW_middletax, Dec(middleTax));
    add(KW_poortax, Dec(poorTax));
    // The spending array has no block of its own: each of these accounts has its own key, matched
    // by a separate case in the reader.
    add(KW_education, Dec(spending[ACCOUNT_EDUCATION]));
    add(KW_police, Dec(spending[ACCOUNT_POLICE]));
    add(KW_social, Dec(spending[ACCOUNT_SOCIAL]));
    add(KW_defense, Dec(spending[ACCOUNT_DEFENSE]));
    add(KW_landmaintenance, Dec(landMaintenance));
    add(KW_navalmaintenance, Dec(navalMaintenance));
    add(KW_railroad_level, Int(railroadLevel));
    add(KW_fort_level, Int(fortLevel));
    add(KW_railroad_cost_mod, Dec(railroadCostMod));
    add(KW_TA_to_hit, Dec(taToHit));
    add(KW_GA_to_hit, Dec(gaToHit));
    add(KW_pop_growth_mod, Dec(popGrowthMod));
    add(KW_attrition_mod, Dec(attritionMod));
    add(KW_work_hour_eff, Dec(workHourEff));
    add(KW_poorstrata, Dec(poorStrata));
    add(KW_middlestrata, Dec(middleStrata));
    add(KW_richstrata, Dec(richStrata));
    add(KW_bond_sale_mod, Dec(bondSaleMod));
    add(KW_tax_eff, Dec(taxEff));
    add(KW_tariff_eff, Dec(tariffEff));
    add(KW_loan_interest_rate, Dec(loanInterestRate));
    add(KW_loan_repayment_eff, Dec(loanRepaymentEff));
    add(KW_capacity_cost_mod, Dec(capacityCostMod));
    add(KW_factory_cost_mod, Dec(factoryCostMod));
    add(KW_capitalist_bonus, Dec(capitalistBonus));
    add(KW_aristocrat_bonus, Dec(aristocratBonus));
    add(KW_barrel_exploits, Dec(barrelExploits));
    add(KW_infantry_exploits, Dec(infantryExploits));
    // The two gas flags are written only when true. A missing key therefore stands for false,
    // which holds on loading as long as the flags start out false.
    if (gasAttack) add(KW_gas_attack, Bool(true));
    if (gasProtection) add(KW_gas_protection, Bool(true));
    add(KW_may_inc_capacity, Bool(mayIncCapacity));
    add(KW_may_dec_capacity, Bool(mayDecCapacity));
    add(KW_torpedo_attack, Bool(torpedoAttack));
    add(KW_plurality, Dec(plurality));
    add(KW_state_bonds, Dec(stateBonds));
    add(KW_education_modifier, Dec(educationModifier));
    add(KW_social_reform_cost_mod, Dec(socialReformCostMod));
    add(KW_political_reform_cost_mod, Dec(politicalReformCostMod));
    add(KW_diplomatic_efficiency, Dec(diplomaticEfficiency));
    add(KW_crime_fighting_eff, Dec(crimeFightingEff));
    add(KW_war_exhaustion, Dec(warExhaustion));
    add(KW_research_cost_app, Dec(researchModifiers[RESEARCH_COST_APP]));
    add(KW_research_cost_theo, Dec(researchModifiers[RESEARCH_COST_THEO]));
    add(KW_research_time_app, Dec(researchModifiers[RESEARCH_TIME_APP]));
    add(KW_research_time_theo, Dec(researchModifiers[RESEARCH_TIME_THEO]));

    // Territory, forces and diplomacy.
    add(KW_capital, Int(capital));
    add(KW_primitive, Bool(primitive));
    // Written only when true, like the gas flags above.
    if (slaves) add(KW_slaves, Bool(true));
    // The key appears only when there is a master. In a scenario, reading it also queues an
    // alliance with that master, so it is more than a stored value.
    if (relationTable && relationTable->HasSatelliteMaster())
        add(KW_satellite, Tag(relationTable->GetSatelliteMaster()));
    if (relationTable && relationTable->HasDominionMaster())
        add(KW_dominion, Tag(relationTable->GetDominionMaster()));
    // Zero means no partner, and the reader also stores zero for an unknown tag, so an unresolved
    // partner is not written again.
    if (civilWarPartner > 0) add(KW_civil_war, Tag(civilWarPartner));
    // The key is repeated, once for each country whose flag is set. The reader turns each
    // statement into one flag, so no list block is needed.
    for (int i = 0; i < kCountryCount; ++i)
        if (militaryControlGiven[i]) add(KW_control, Tag(i));
    auto* defeatedBlock = new CBlockField;
    for (int i : defeated) defeatedBlock->AddChild(new CKeywordField(GetCountryTagById(i)));
    add(KW_defeated, defeatedBlock);
    // One statement for each leader. These are the leaders the country has; those still to arrive
    // go into the leadertable block.
    for (const CLeader* l : leaders) add(KW_leader, l->Write());
    add(KW_manpower, Dec(manpower));
    add(KW_leadership, Dec(leadership));
    add(KW_clipper_convoy, Dec(clipperConvoys));
    add(KW_steamer_convoy, Dec(steamerConvoys));
    auto* resources = new CBlockField;
    // Slot 0 is skipped, so the first good written is number 1.
    for (int g = 1; g < kGoodsSlots; ++g) resources->AddPair(GoodsKeyword(g), Dec(stock[g]));
    add(KW_resources, resources);
    add(KW_consumer, Dec(consumer));
    add(KW_supply, Dec(supply));
    add(KW_research, Dec(research));
    add(KW_production, Dec(production));
    add(KW_transports, Dec(transports));
    add(KW_upgrade, WriteUpgrades());
    add(KW_models, WriteModels());
    add(KW_allowed_divisions, WriteAllowedDivisions());
    add(KW_allowed_brigades, WriteAllowedBrigades());
    add(KW_allowed_buildings, WriteAllowedBuildings());
    add(KW_building_efficiencies, WriteBuildingEfficiencies());
    add(KW_rebel_spawn_rate, WriteRebelSpawnRates());
    add(KW_prestige, Dec(prestige));
    add(KW_influence, Dec(influence));
    add(KW_diplomacy, relationTable ? relationTable->Write() : EmptyBlock());
    // Only the number is stored. The reader joins it with kPartyIdType and then looks for the
    // party object.
    add(KW_ruling_party, Int(rulingParty.id));
    add(KW_dormant_parties, IdNumbers(dormantParties));
    add(KW_banned_parties, IdNumbers(bannedParties));
    add(KW_slept_parties, IdNumbers(sleptParties));
    add(KW_woken_parties, IdNumbers(wokenParties));
    add(KW_double_voting_parties, IdNumbers(doubleVotingParties));
    add(KW_ownedprovinces, IntList(ownedProvinces));
    add(KW_controlledprovinces, IntList(controlledProvinces));
    add(KW_nationalprovinces, IntList(nationalProvinces));
    // Takes the block itself because it adds statements of its own to it, where the other helpers
    // return the value for a single key.
    WriteCountryTechStatements(*b, *this);
    for (const CState* s : states) add(KW_state, s->BuildDescriptor());
    add(KW_leadertable, LeaderTableBlock(leaderTable));
    // Armies and fleets in the order of the unit list; an army aboard a fleet
    // is written inside its fleet's block.
    for (const CUnit* u : units) {
        // An army with a carrier is passed over, since its fleet writes it. Writing it here as
        // well would make two armies out of one when the file is read.
        if (const CArmy* army = u->AsArmy()) {
            if (!army->carrier) add(KW_landunit, army->Write());
        } else if (u->IsNavy()) {
            add(KW_navalunit, u->Write());
        }
    }
    // Comes after the capital in the block for a reason: ReadForce gives a land division the
    // capital read so far as its first home.
    for (const CDivision* d : reserveDivisions)
        add(d->IsNaval() ? KW_navaldivision : KW_landdivision, d->Write());
    for (const CDevelopment* d : developments) add(KW_development, d->BuildDescriptor());
    add(KW_diplomaticdates, DateTable(diplomaticDates));
    add(KW_wardates, DateTable(warDates));
    return b;
}

// ---------------------------------------------------------------------------
// Reader

int CCountry::Read(CParser& parser) {
    // Lets only the first numeric vp statement count. It lives outside the lambda because the
    // lambda runs once for each statement.
    bool vpSeen = false;
    // Records that a leadertable statement occurred, whatever came of it. It decides after the
    // block whether the leaders file is consulted.
    bool leaderTableSeen = false;
    // Default preferences are loaded before the first statement, so that an ai statement in the
    // block can replace them. Loading them later would overwrite the country's own.
    LoadAiFile(*this, "default.ai");

    // ReadBlock calls this for each statement, with the key in Lhs and the value in Rhs. It
    // answers 0 to go on, or hands up the failure of a part; -1 stands for the end of the input.
    const auto statement = [&]() -> int {
        // The simple cases use v at once. Cases that open a block go through the parser instead,
        // which moves on to other tokens while the block is read.
        const CToken& v = parser.Rhs();
        int sub = 0;
        switch (parser.Lhs().kind) {
        case KW_ai:
            ReadAiStatement(*this, parser);
            break;
        case KW_flagname:
            // A flag name that is too long is reported and still used in its cut form, so the
            // country does not lose its flag name altogether.
            if (std::strlen(v.Text()) > static_cast<size_t>(kMaxFlagName))
                CriticalError("Flag name too long in %s", GetTag());
            flagSuffix = Bounded(v.Text(), kMaxFlagName);
            break;
        case KW_religion: {
            // An answer of 32 or more marks a word that is no religion; see the test below.
            const int value = ReligionFromKeyword(v.kind);
            // An unknown religion is reported and the country keeps its own.
            if (value >= 32) CriticalError("Unknown religion '%s'", v.Text());
            else religion = value;
            break;
        }
        case KW_culture:
            // Without an object to read it, the block is skipped whole, so its contents are not
            // taken for country statements. The trade deal, ledger and diplomacy cases do the
            // same.
            sub = ReadOwned(parser, [&] { return cultures ? cultures->Read(parser) : parser.SkipBlock(); });
            break;
        case KW_cash: cash = v.GetFloat(); break;
        case KW_badboy: NumberOnly(parser, badboy); break;
        case KW_war: sub = ReadDate(parser, warDate, false); break;
        case KW_lastpeace: sub = ReadDate(parser, lastPeace, true); break;
        // The writer leaves these blocks empty, but a file may fill them; the contents are passed
        // over either way.
        case KW_combatlosses:
        case KW_attritionlosses:
        case KW_disbandlosses: sub = SkipValue(parser); break;
        case KW_revolt:
            // The value is taken as a decimal and cast, so a fraction is cut: 2.9 gives 2.
            if (v.IsNumber()) revolt = static_cast<int>(v.GetFloat());
            break;
        case KW_revoltrisk:
            if (v.IsNumber()) revoltRisk = static_cast<float>(v.GetInt());
            break;
        case KW_revoltriskdate: sub = ReadDate(parser, revoltRiskDate, true); break;
        case KW_research_points: researchPoints = v.GetFloat(); break;
        case KW_literacy: literacy = v.GetFloat(); break;
        // For the yes and no keys, any token other than yes stores false; nothing is reported.
        case KW_revanchism: revanchism = v.kind == KW_yes; break;
        case KW_separatism: separatism = v.kind == KW_yes; break;
        case KW_national_trauma: nationalTrauma = v.kind == KW_yes; break;
        case KW_mobilization: mobilization = v.GetInt(); break;
        case KW_mobilization_date: sub = ReadDate(parser, mobilizationDate, false); break;
        case KW_establishment: establishment = TechSchoolFromKeyword(v.kind); break;
        case KW_government: government = GovernmentFromKeyword(v.kind); break;
        case KW_executive_designation: executiveDesignation = ExecutiveFromKeyword(v.kind); break;
        case KW_party_system: partySystem = PartySystemFromKeyword(v.kind); break;
        case KW_national_value: nationalValue = NationalValueFromKeyword(v.kind); break;
        case KW_voting_rights: votingRights = VotingRightsFromKeyword(v.kind); break;
        case KW_press_rights: pressRights = PressRightsFromKeyword(v.kind); break;
        case KW_political_parties: politicalParties = PoliticalPartiesFromKeyword(v.kind); break;
        case KW_trade_unions: tradeUnions = TradeUnionsFromKeyword(v.kind); break;
        case KW_public_meetings: publicMeetings = v.kind == KW_yes; break;
        case KW_maximum_workhours:
            // Hours outside 8..16 would give a level the reform tables
            // cannot index: the setter keeps it within 0..4.
            if (v.IsNumber()) SetMaximumWorkhours(WorkhoursFromHours(v.GetInt()));
            break;
        case KW_minimum_wages: welfare[WELFARE_MINIMUM_WAGES] = ReformLevelFromKeyword(v.kind); break;
        case KW_safety_regulations: welfare[WELFARE_SAFETY_REGULATIONS] = ReformLevelFromKeyword(v.kind); break;
        case KW_health_care: welfare[WELFARE_HEALTH_CARE] = ReformLevelFromKeyword(v.kind); break;
        case KW_unemployment_subsidies:
            welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES] = ReformLevelFromKeyword(v.kind);
            break;
        case KW_pension_funds: welfare[WELFARE_PENSION_FUNDS] = ReformLevelFromKeyword(v.kind); break;
        case KW_minimum_colonization_life_rating: minimumColonizationLifeRating = v.GetFloat(); break;
        case KW_last_campaign_start: sub = ReadDate(parser, lastCampaignStart, true); break;
        case KW_minority_emigration: minorityEmigration = v.GetFloat(); break;
        case KW_prestige_mod: prestigeMod = v.GetFloat(); break;
        case KW_research_mod: researchMod = v.GetFloat(); break;
        case KW_colonial_migration: colonialMigration = v.GetFloat(); break;
        case KW_colony_creation_prestige_mod: colonyCreationPrestigeMod = v.GetFloat(); break;
        case KW_same_culture_prov_prestige_mod: sameCultureProvPrestigeMod = v.GetFloat(); break;
        case KW_defense_spending_prestige_mod: defenseSpendingPrestigeMod = v.GetFloat(); break;
        case KW_social_anthropology: socialAnthropology = v.kind == KW_yes; break;
        case KW_vote_on_ideology: voteOnIdeology = v.kind == KW_yes; break;
        case KW_pop_research_mod:
            sub = ReadOwned(parser, [&] { return ReadPopResearchModifiers(parser); });
            break;
        case KW_account_eff:
            sub = ReadOwned(parser, [&] { return ReadAccountEfficiencies(parser); });
            break;
        case KW_event_chance: sub = ReadEventChances(parser, *this); break;
        case KW_rich: rich = v.GetFloat(); break;
        case KW_middle: middle = v.GetFloat(); break;
        case KW_poor: poor = v.GetFloat(); break;
        case KW_tradedeal:
            sub = ReadOwned(parser, [&] {
                return tradeDeal ? tradeDeal->Read(parser) : parser.SkipBlock();
            });
            break;
        case KW_ledger:
            sub = ReadOwned(parser, [&] { return ledger ? ledger->Read(parser) : parser.SkipBlock(); });
            break;
        case KW_loan: loan = v.GetFloat(); break;
        case KW_tariff: tariff = v.GetFloat(); break;
        case KW_richtax: richTax = v.GetFloat(); break;
        case KW_middletax: middleTax = v.GetFloat(); break;
        case KW_poortax: poorTax = v.GetFloat(); break;
        case KW_education: spending[ACCOUNT_EDUCATION] = v.GetFloat(); break;
        case KW_police: spending[ACCOUNT_POLICE] = v.GetFloat(); break;
        case KW_social: spending[ACCOUNT_SOCIAL] = v.GetFloat(); break;
        case KW_defense: spending[ACCOUNT_DEFENSE] = v.GetFloat(); break;
        case KW_landmaintenance: NumberOnly(parser, landMaintenance); break;
        case KW_navalmaintenance: NumberOnly(parser, navalMaintenance); break;
        case KW_railroad_level: railroadLevel = v.GetInt(); break;
        case KW_fort_level: fortLevel = v.GetInt(); break;
        case KW_railroad_cost_mod: railroadCostMod = v.GetFloat(); break;
        case KW_TA_to_hit: taToHit = v.GetFloat(); break;
        case KW_GA_to_hit: gaToHit = v.GetFloat(); break;
        case KW_pop_growth_mod:
            popGrowthMod = v.GetFloat();
            // Growth is capped on reading: 1.05 becomes 1.02, while 1.01 is kept. There is no
            // lower bound here.
            if (popGrowthMod > 1.02f) popGrowthMod = 1.02f;
            break;
        case KW_attrition_mod: attritionMod = v.GetFloat(); break;
        case KW_work_hour_eff: workHourEff = v.GetFloat(); break;
        case KW_poorstrata:
        case KW_middlestrata:
        case KW_richstrata: {
            // Three keys share one case so that the lower limit below stands in a single place.
            // The reference picks the field by the key.
            float& strata = parser.Lhs().kind == KW_poorstrata     ? poorStrata
                            : parser.Lhs().kind == KW_middlestrata ? middleStrata
                                                                   : richStrata;
            strata = v.GetFloat();
            // Raises small and negative values to a quarter: 0.1 becomes 0.25, while 0.3 is kept.
            if (strata < 0.25f) strata = 0.25f;
            break;
        }
        case KW_bond_sale_mod: bondSaleMod = v.GetFloat(); break;
        case KW_tax_eff: taxEff = v.GetFloat(); break;
        case KW_tariff_eff: tariffEff = v.GetFloat(); break;
        case KW_loan_interest_rate: loanInterestRate = v.GetFloat(); break;
        case KW_loan_repayment_eff: loanRepaymentEff = v.GetFloat(); break;
        case KW_capacity_cost_mod: capacityCostMod = v.GetFloat(); break;
        case KW_factory_cost_mod: factoryCostMod = v.GetFloat(); break;
        case KW_capitalist_bonus: capitalistBonus = v.GetFloat(); break;
        case KW_aristocrat_bonus: aristocratBonus = v.GetFloat(); break;
        case KW_barrel_exploits: barrelExploits = v.GetFloat(); break;
        case KW_infantry_exploits: infantryExploits = v.GetFloat(); break;
        case KW_gas_attack: gasAttack = v.kind == KW_yes; break;
        case KW_gas_protection: gasProtection = v.kind == KW_yes; break;
        case KW_may_inc_capacity: mayIncCapacity = v.kind == KW_yes; break;
        case KW_may_dec_capacity: mayDecCapacity = v.kind == KW_yes; break;
        case KW_torpedo_attack: torpedoAttack = v.kind == KW_yes; break;
        case KW_plurality: plurality = v.GetFloat(); break;
        case KW_state_bonds: stateBonds = v.GetFloat(); break;
        case KW_education_modifier: educationModifier = v.GetFloat(); break;
        case KW_social_reform_cost_mod: socialReformCostMod = v.GetFloat(); break;
        case KW_political_reform_cost_mod: politicalReformCostMod = v.GetFloat(); break;
        case KW_diplomatic_efficiency: diplomaticEfficiency = v.GetFloat(); break;
        case KW_crime_fighting_eff: crimeFightingEff = v.GetFloat(); break;
        case KW_war_exhaustion: warExhaustion = v.GetFloat(); break;
        case KW_research_cost_app: researchModifiers[RESEARCH_COST_APP] = v.GetFloat(); break;
        case KW_research_cost_theo: researchModifiers[RESEARCH_COST_THEO] = v.GetFloat(); break;
        case KW_research_time_app: researchModifiers[RESEARCH_TIME_APP] = v.GetFloat(); break;
        case KW_research_time_theo: researchModifiers[RESEARCH_TIME_THEO] = v.GetFloat(); break;

        // Territory, forces and diplomacy.
        case KW_capital:
            // The writer stores only capital, so on loading both fields start equal. UpdateCapital
            // runs after the whole block and works from this value.
            if (v.IsNumber()) capital = workingCapital = v.GetInt();
            break;
        case KW_primitive: primitive = v.kind == KW_yes; break;
        case KW_slaves: slaves = v.kind == KW_yes; break;
        case KW_satellite:
        case KW_dominion: {
            int master = GetCountryIdByTag(v.Text());
            // An unknown tag becomes master 0. It is still passed to the relation table, but
            // QueueMasterAlliance returns at once for it.
            if (!IsCountryIndex(master)) master = 0;
            if (relationTable) {
                if (parser.Lhs().kind == KW_satellite) relationTable->SetSatelliteMaster(master);
                else relationTable->SetDominionMaster(master);
            }
            QueueMasterAlliance(*this, master);
            break;
        }
        case KW_civil_war: {
            const int index = GetCountryIdByTag(v.Text());
            // Zero stands for no partner, so an unknown tag clears an earlier one.
            civilWarPartner = IsCountryIndex(index) ? index : 0;
            break;
        }
        case KW_control: {
            const int index = GetCountryIdByTag(v.Text());
            // An unknown tag sets the flag of slot 0, which keeps the index inside the array.
            // Flags are only switched on here; a statement cannot take control away.
            militaryControlGiven[IsCountryIndex(index) ? index : 0] = true;
            break;
        }
        case KW_defeated:
            // Any failure of the tag list counts as the end of the input, which is stricter than
            // the ReadOwned cases.
            if (RequireBrace(parser) && parser.ReadTagList(defeated) != 0) sub = -1;
            break;
        case KW_leader:
            if (!RequireBrace(parser, "No left curly")) break;
            {
                auto* leader = new CLeader;
                const int lr = leader->Read(&parser);
                // Country and unit are set after Read, so nothing in the leader's block can give
                // it to another country or leave it with a unit.
                leader->SetCountry(this);
                leader->SetUnit(nullptr);
                leaders.AddTail(leader);
                // Tested only after the leader is in the list, so it has a holder even when the
                // input ends inside its block. Other failures are ignored.
                if (lr == -1) sub = -1;
            }
            break;
        case KW_manpower: NumberOnly(parser, manpower); break;
        case KW_leadership: leadership = v.GetFloat(); break;
        case KW_clipper_convoy: clipperConvoys = v.GetFloat(); break;
        case KW_steamer_convoy: steamerConvoys = v.GetFloat(); break;
        case KW_resources: sub = ReadOwned(parser, [&] { return ReadResources(parser); }); break;
        case KW_consumer: consumer = v.GetFloat(); break;
        case KW_supply: supply = v.GetFloat(); break;
        case KW_research: research = v.GetFloat(); break;
        case KW_production: production = v.GetFloat(); break;
        case KW_transports: NumberOnly(parser, transports); break;
        case KW_upgrade: sub = ReadOwned(parser, [&] { return ReadUpgrades(parser); }); break;
        case KW_models:
            // An illegal model ends the models block: its rest is passed over.
            if (RequireBrace(parser) && ReadModels(parser) == -2) sub = parser.SkipBlock();
            break;
        case KW_allowed_divisions:
            sub = ReadOwned(parser, [&] { return ReadAllowedDivisions(parser); });
            break;
        case KW_allowed_brigades:
            sub = ReadOwned(parser, [&] { return ReadAllowedBrigades(parser); });
            break;
        case KW_allowed_buildings:
            sub = ReadOwned(parser, [&] { return ReadAllowedBuildings(parser); });
            break;
        case KW_building_efficiencies:
            sub = ReadOwned(parser, [&] { return ReadBuildingEfficiencies(parser); });
            break;
        case KW_rebel_spawn_rate:
            sub = ReadOwned(parser, [&] { return ReadRebelSpawnRates(parser); });
            break;
        case KW_prestige: prestige = v.GetFloat(); break;
        case KW_influence: influence = v.GetFloat(); break;
        case KW_diplomacy:
            sub = ReadOwned(parser, [&] {
                return relationTable ? relationTable->Read(&parser) : parser.SkipBlock();
            });
            break;
        case KW_ruling_party:
            if (v.IsNumber()) {
                // The id is kept even if no party object exists for it yet.
                rulingParty = CObjectId(kPartyIdType, v.GetInt());
                // The cast gives null both for an id that finds nothing and for an object that is
                // no party. The old rulingPartyObject then stays, so the pointer and the id may
                // differ until something sets the pointer again.
                if (auto* party = dynamic_cast<CParty*>(FindObjectById(rulingParty)))
                    rulingPartyObject = party;
            }
            break;
        case KW_dormant_parties: sub = ReadPartyIds(parser, dormantParties); break;
        case KW_banned_parties: sub = ReadPartyIds(parser, bannedParties); break;
        case KW_slept_parties: sub = ReadPartyIds(parser, sleptParties); break;
        case KW_woken_parties: sub = ReadPartyIds(parser, wokenParties); break;
        case KW_double_voting_parties: sub = ReadPartyIds(parser, doubleVotingParties); break;
        // The answer goes up unreduced, so a refused province list hands -2 to ReadBlock instead
        // of letting the country continue as the ReadOwned cases do.
        case KW_ownedprovinces: sub = ReadProvinceList(*this, parser, 0); break;
        case KW_controlledprovinces: sub = ReadProvinceList(*this, parser, 1); break;
        case KW_nationalprovinces: sub = ReadProvinceList(*this, parser, 2); break;
        case KW_techapps:
        case KW_inventions:
        case KW_deactivate:
        case KW_application:
            // A scenario's known technologies and inventions replay their
            // effects here; a saved game already holds them.
            sub = ReadCountryTechStatement(parser, *this, !ScenarioHeader().saved);
            break;
        case KW_state:
            sub = ReadOwned(parser, [&] {
                // The state gets its owner and its place in the list before Read runs, so the
                // country holds it even if its block fails. Appending keeps the order of the
                // writer.
                auto* state = new CState();
                state->owner = this;
                states.AddTail(state);
                return state->Read(&parser);
            });
            break;
        case KW_factory:
            sub = ReadOwned(parser, [&] {
                // Handled like a state: owner and list first, then the block. Being read directly
                // in the country block, it goes into looseFactories and not into a state.
                auto* building = new CBuilding();
                building->owner = this;
                looseFactories.AddTail(building);
                return building->Read(parser);
            });
            break;
        case KW_leadertable:
            // Set before the value is looked at, so even a statement that fails keeps the leaders
            // file from being read after the block.
            leaderTableSeen = true;
            if (parser.RhsIsBlock()) {
                // Reduced as in ReadOwned: only the end of the input goes up. ReadOwned itself
                // does not fit here because a file name is also allowed.
                if (leaderTable) sub = leaderTable->Read(&parser) == -1 ? -1 : 0;
                else sub = SkipValue(parser);
            } else if (v.kind == TOKEN_STRING) {
                ReadLeaderTableFile(*this, v.Text());
            } else {
                parser.Error("No filename ");
            }
            break;
        case KW_landunit:
        case KW_navalunit:
        case KW_landdivision:
        case KW_navaldivision:
            if (!RequireBrace(parser)) break;
            // The key is passed by value because reading the unit's own statements changes what
            // Lhs holds.
            sub = ReadForce(*this, parser, parser.Lhs().kind);
            // A unit or division whose block failed stays in its list and the country reads on;
            // only the end of the input is handed up.
            if (sub != -1) sub = 0;
            break;
        case KW_development:
            sub = ReadOwned(parser, [&] {
                // A unit under recruitment; it takes this country once read.
                auto* development = new CDevelopment();
                // Listed before it is read, so it has a holder if the block fails, and the list
                // keeps the file's order.
                developments.AddTail(development);
                const int dr = development->Read(&parser);
                development->country = this;
                return dr;
            });
            break;
        case KW_diplomaticdates: sub = ReadDateTable(parser, diplomaticDates); break;
        case KW_wardates: sub = ReadDateTable(parser, warDates); break;
        case KW_vp:
            // With vp = 10 followed by vp = 20 the country keeps 10. A value that is no number is
            // ignored and does not count as the first.
            if (v.IsNumber() && !vpSeen) {
                vp = vpCopy = v.GetFloat();
                vpSeen = true;
            }
            break;
        case KW_basevp:
            // The brace is checked here and ReadBaseVp takes the numbers and the closing brace.
            // Its failure is reduced to 0 unless the input has ended.
            sub = ReadOwned(parser, [&] { return ReadBaseVp(parser, baseValues); });
            break;
        case KW_archivedgameevents:
            // The list is reached through a pointer that must already be set when Read runs. A bad
            // entry is reported and the answer stays 0, while the end of the input leaves the
            // lambda at once.
            if (RequireBrace(parser) && parser.ReadDatedIntList(kIdTypeEvent, *archivedGameEvents) != 0) {
                if (parser.PeekToken().kind == TOKEN_END) return -1;
                parser.Error("country.archivedgameevents");
            }
            break;
        case KW_replacement:
            // A replacement that is a single token is ignored; the token has already been taken as
            // the value.
            if (parser.RhsIsBlock()) sub = SkipReplacement(parser);
            break;
        default:
            // Reported and passed over whole; the block reads on.
            return parser.Reject("Country : Unexpected field", 0);
        }
        return sub;
    };
    const int answer = parser.ReadBlock(statement, CParser::kFailAtMissingEquals);
    // On failure the steps below are left out, and what was read so far stays in the country.
    if (answer != 0) return answer;

    // The leaders file is only a fallback. The writer puts out a leadertable block even when the
    // table is empty, so a saved country whose leaders have all arrived does not get them a second
    // time.
    if (!leaderTableSeen && leaderTable && leaderTable->IsEmpty()) ReadLeadersFile();
    // Both updates wait for the whole block because its statements may come in any order: the
    // capital, the provinces and the technologies are complete only now.
    UpdateCapital();
    UpdateTechCategoryFactor();
    return 0;
}

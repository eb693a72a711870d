/*
 * Turns the header block into a CScenarioInfo and back into a value tree. Read takes statements in
 * whatever order they come, hands a nation's block to CSelectableNation, and sends options,
 * rankings and id counters straight on to the config record and the world's tables. Lists without
 * keys are matched by position, so writer and reader must keep the same order. Write takes the
 * current date, the province owners and the options from the running game where it can, else from
 * what Read stored. The table of moved nations has to be filled before Read, which consults it as
 * nations enter chosenNations.
 */
#include "session/ScenarioInfo.h"

#include <algorithm>
#include <vector>

#include "core/ConfigFile.h"
#include "world/CountryServices.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Services.h"
#include "core/Utilities.h"
#include "platform/Files.h"
#include "session/Game.h"
#include "session/WorldState.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

constexpr int kPlayerIdTypes = 4711; // player id types 4712 .. 4712 + 4710
constexpr int kMovedNationEntries = 32;

// Null gives an empty string, and a longer text keeps its first max bytes: 300 bytes with a max of
// 255 come back as 255.
std::string Bounded(const char* text, size_t max) {
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

// The numbers of a list block up to its closing brace (taken), commas
// allowed, into out[0 .. max-1]; numbers past the table are read and
// dropped. A token of any other kind is reported and passed over. -1 at the
// end of the file. `count` gets the number of values stored.
int ReadNumberList(CParser& parser, int* out, int max, int* count = nullptr) {
    int n = 0;
    bool reported = false;
    for (;;) {
        if (parser.NextToken() == 0) return -1;
        const CToken& t = parser.GetToken();
        if (t.kind == TOKEN_CLOSE_BRACE) return 0;
        if (t.kind == TOKEN_COMMA) continue;
        if (t.kind != TOKEN_NUMBER) {
            if (!reported) parser.Error("ScenarioInfo : Not a number in a list");
            reported = true;
            continue;
        }
        if (n < max) {
            out[n++] = t.GetInt();
            // Written only when a value is stored, so after an empty list the caller's variable is
            // untouched and must start at 0. Numbers dropped past max do not raise it.
            if (count) *count = n;
        }
    }
}

int LocalPlayerSlot() { return g_pNetAccess ? g_pNetAccess->LocalSlot() : 0; }

// The name of the human who plays a country: in a joined session the name of
// the session player whose country it is; outside a session the configured
// player name for the local player's country; empty otherwise.
std::string PlayerNameOf(int countryIndex) {
    if (IsSessionActive()) {
        const auto& countryOf = MessageHooks().countryOfPlayer;
        if (!countryOf) return {};
        for (int p = 0; p < g_pNetAccess->PlayerCount(); ++p)
            if (countryOf(p) == countryIndex) return g_pNetAccess->PlayerName(p);
        return {};
    }
    const CConfigFile* config = GetConfigFile();
    if (config && countryIndex == LocalPlayerIndex()) return config->GetPlayerName();
    return {};
}

// The values go out bare, without keys, so a value's place is its meaning: the fifth number of the
// capital list belongs to country 4. ReadNumberList takes them back in the same order.
CFieldDescriptor* IntList(const int* values, int n) {
    auto* block = new CBlockField;
    for (int i = 0; i < n; ++i) block->AddChild(new CIntField(values[i]));
    return block;
}

CFieldDescriptor* RankingBlock(int kind) {
    auto* block = new CBlockField;
    const CRankEntry* table = GetRanking(kind);
    const int size = GetRankingSize(kind);
    for (int i = 0; i < kCountryCount; ++i) {
        const CRankEntry e = table && i < size ? table[i] : CRankEntry{};
        block->AddChild(new CIntField(e.country));
        // The fraction is cut off: a value of 12.9 is saved as 12 and read back as 12.0.
        block->AddChild(new CIntField(static_cast<int>(e.value)));
    }
    return block;
}

} // namespace

namespace {
// Indexed by the order in which nations are chosen, not by country. 0 means no move, so country 0
// cannot be a target.
int g_MovedNations[kCountryCount] = {};
} // namespace

int MovedNationTarget(int position) {
    return position >= 0 && position < kCountryCount ? g_MovedNations[position] : 0;
}

void SetMovedNationTarget(int position, int country) {
    if (position < 0 || position >= kCountryCount) return;
    // A target out of range puts 0 in the entry, so an earlier target there is wiped rather than
    // kept.
    g_MovedNations[position] = country >= 0 && country < kCountryCount ? country : 0;
}

void ClearMovedNationTargets() {
    for (int& entry : g_MovedNations) entry = 0;
}

// ---------------------------------------------------------------------------
// Selectable nation

std::string DefaultNationPicture(int countryIndex) {
    const std::string own =
        std::string("scenarios\\data\\propaganda_") + GetCountryTagById(countryIndex) + ".bmp";
    if (platform::fileExists(own)) return own;
    return "scenarios\\data\\propaganda_min.bmp";
}

CSelectableNation::CSelectableNation(int index) { SetCountryIndex(index); }

// Overwrites picture, including one read from a file. MoveNation goes through here, so a moved
// nation shows the default picture of its new country while its texts go along unchanged.
void CSelectableNation::SetCountryIndex(int index) {
    countryIndex = index;
    picture = DefaultNationPicture(index);
}

int CSelectableNation::Read(CParser& parser) {
    victoryConditionCount = 0;
    std::fill(std::begin(victoryConditions), std::end(victoryConditions), 0);
    // Passing the index it already has puts the default picture back, which then stands unless a
    // picture statement with a string replaces it.
    SetCountryIndex(countryIndex);
    const auto statement = [&]() -> int {
        const CToken& value = parser.Rhs();
        const bool text = value.kind == TOKEN_STRING;
        switch (parser.Lhs().kind) {
        // Both keys fill description, so the later of the two wins. A value that is not a string
        // is dropped without a report.
        case KW_desc:
        case KW_scenariotactics:
            if (text) description = Bounded(value.Text(), kMaxLongText);
            break;
        case KW_countrytactics:
            if (text) countryTactics = Bounded(value.Text(), kMaxLongText);
            break;
        case KW_playername:
            if (text) playerName = Bounded(value.Text(), kMaxText);
            break;
        case KW_picture:
            if (text) picture = Bounded(value.Text(), kMaxText);
            break;
        case KW_vpcondition:
            // The table holds seven; further conditions are dropped.
            if (value.kind == TOKEN_NUMBER && victoryConditionCount < kMaxVictoryConditions)
                victoryConditions[victoryConditionCount++] = value.GetInt();
            break;
        default:
            return parser.Reject("Selectable Nation : Unexpected field", 0);
        }
        return 0;
    };
    return parser.ReadBlock(statement, CParser::kFailAtMissingEquals);
}

CFieldDescriptor* CSelectableNation::Write() const {
    auto* block = new CBlockField;
    block->AddPair(KW_desc, new CStringField(description));
    block->AddPair(KW_countrytactics, new CStringField(countryTactics));
    // The name is made anew from the country and its present player; the playerName that was read
    // is not used. With no human on the country the text ends after the colon and space.
    const std::string name = GetCountryNameById(countryIndex) + " : " + PlayerNameOf(countryIndex);
    block->AddPair(KW_playername, new CStringField(name));
    return block;
}

// ---------------------------------------------------------------------------
// Scenario header

CScenarioInfo::CScenarioInfo() = default;

CScenarioInfo::~CScenarioInfo() {
    DeleteNations();
    selectable.RemoveAll();
}

// The slots own their nations; setting them to null lets this run again, as from the destructor,
// without a double delete. chosenNations and chosenCount stay, and Write passes over entries whose
// slot is empty.
void CScenarioInfo::DeleteNations() {
    for (CSelectableNation*& n : nations) {
        delete n;
        n = nullptr;
    }
}

bool CScenarioInfo::HasNation(int index) const {
    return IsCountryIndex(index) && nations[index] != nullptr;
}

const CSelectableNation* CScenarioInfo::GetNation(int index) const {
    return IsCountryIndex(index) ? nations[index] : nullptr;
}

void CScenarioInfo::MoveNation(int to, int from) {
    // Equal indices must stop here, since the delete below would otherwise free the very nation
    // being moved.
    if (to == from || !IsCountryIndex(to) || !IsCountryIndex(from) || !nations[from]) return;
    delete nations[to];
    nations[to] = nations[from];
    nations[from] = nullptr;
    nations[to]->SetCountryIndex(to);
    // Renaming keeps the place in the order: with 5 and 9 chosen, a move from 9 to 12 leaves 5 and
    // 12.
    for (int i = 0; i < std::min(chosenCount, kMovedNationEntries); ++i)
        if (chosenNations[i] == from) chosenNations[i] = to;
}

void CScenarioInfo::RemoveCountry(int index) {
    while (selectable.Remove(index)) {
    }
}

int CScenarioInfo::ReadNation(CParser& parser, int index) {
    if (!parser.RhsIsBlock()) {
        parser.Error("ScenarioInfo : Unexpected field");
        return 0;
    }
    auto* nation = new CSelectableNation(index);
    const int r = nation->Read(parser);
    // A second block of the same nation replaces the first; the nation keeps
    // its first place among the chosen ones.
    const bool known = nations[index] != nullptr;
    delete nations[index];
    // Stored whatever Read returned, so a nation cut short by an error still has an owner that
    // frees it.
    nations[index] = nation;
    if (!known && chosenCount < kCountryCount) {
        const int position = chosenCount;
        chosenNations[chosenCount++] = index;
        // The entry is added before the move because MoveNation renames it there. If the third
        // nation of the header is country 9 and entry 2 of the table holds 40, nations[40]
        // receives it and chosenNations[2] becomes 40.
        const int target = MovedNationTarget(position);
        if (target != 0) MoveNation(target, index);
    }
    return r;
}

int CScenarioInfo::Read(CParser& parser) {
    // The options of an earlier header go; this header's own come in.
    if (CConfigFile* config = GetConfigFile()) config->ClearOptions();
    tutorial = false;
    saved = false;
    optionMode = 0;
    aiAggressiveness = difficulty = gameSpeed = fogOfWar = -1;
    tutorialFile.clear();
    tag.clear();

    const auto statement = [&]() -> int {
        const CToken& value = parser.Rhs();
        int sub = 0;
        switch (parser.Lhs().kind) {
        case KW_tag:
            tag = Bounded(value.Text(), kMaxText);
            break;
        case KW_tutorial:
            tutorial = value.kind == KW_yes;
            break;
        case KW_free:
            free = value.kind == KW_yes;
            break;
        case KW_saved:
            saved = true;
            break;
        case KW_startdate:
        case KW_enddate: {
            CDate& date = parser.Lhs().kind == KW_startdate ? startDate : endDate;
            if (parser.RhsIsBlock()) sub = parser.ReadValueBlock(date);
            break;
        }
        case KW_optionmode:
            optionMode = value.GetInt();
            break;
        case KW_set_ai_aggresive:
            aiAggressiveness = value.GetInt();
            break;
        case KW_set_difficulty:
            difficulty = value.GetInt();
            break;
        case KW_set_gamespeed:
            gameSpeed = value.GetInt();
            break;
        case KW_set_fow:
            fogOfWar = value.GetInt();
            break;
        case KW_optionfile:
            if (value.kind == TOKEN_STRING) optionFile = Bounded(value.Text(), kMaxText);
            break;
        case KW_tutorialfile:
            if (value.kind == TOKEN_STRING) tutorialFile = Bounded(value.Text(), kMaxText);
            break;
        case KW_option:
            if (parser.RhsIsBlock()) {
                CScenarioOption option;
                // The option is read even without a config record, since its block has to be taken
                // from the input before the next statement.
                sub = option.Read(parser);
                if (CConfigFile* config = GetConfigFile()) config->AddOption(option);
            }
            break;
        case KW_selectable:
            if (parser.RhsIsBlock()) sub = parser.ReadTagList(selectable) == 0 ? 0 : -1;
            break;
        case KW_capital:
            if (parser.RhsIsBlock()) sub = ReadNumberList(parser, capitals, kCountryCount);
            break;
        case KW_province:
            if (parser.RhsIsBlock())
                sub = ReadNumberList(parser, provinceOwners, kProvinceOwnerSlots);
            break;
        case KW_total:
        case KW_military:
        case KW_industry:
        case KW_prestige: {
            if (!parser.RhsIsBlock()) break;
            const int kind = parser.Lhs().kind == KW_total      ? RANKING_TOTAL
                             : parser.Lhs().kind == KW_military ? RANKING_MILITARY
                             : parser.Lhs().kind == KW_industry ? RANKING_INDUSTRY
                                                                : RANKING_PRESTIGE;
            std::vector<int> pairs(2 * kCountryCount);
            int given = 0;
            sub = ReadNumberList(parser, pairs.data(), 2 * kCountryCount, &given);
            // The numbers 5 120 9 80 give place 0 to country 5 with 120 and place 1 to country 9
            // with 80. A last number without a partner is left out.
            for (int i = 0; i + 1 < given; i += 2)
                SetRankingEntry(kind, i / 2, pairs[i], static_cast<float>(pairs[i + 1]));
            break;
        }
        case KW_pop:
        case KW_rgo:
            // An id counter is a number of 0 or more; anything else is
            // reported and the counter stays as it is.
            if (!value.IsNumber() || value.GetInt() < 0)
                return parser.Reject("ScenarioInfo : Bad id counter", 0);
            if (parser.Lhs().kind == KW_pop) {
                SetPopIdCounter(value.GetInt());
            } else {
                SetBuildingIdCounter(value.GetInt());
            }
            break;
        case KW_id: {
            if (!parser.RhsIsBlock()) break;
            CObjectId id;
            sub = id.Read(&parser);
            // A counter block stopped by a bad field is passed over unused.
            if (sub == -2) sub = parser.SkipBlock();
            else if (sub == 0) ResetObjectIds(id, 0);
            break;
        }
        case KW_desc:
        case KW_picture:
            if (parser.RhsIsBlock()) sub = parser.SkipBlock();
            break;
        default: {
            // A key that is no keyword above may be a country tag, which opens that nation's
            // block. Index 0 is refused, so country 0 gets no nation from a header.
            const int index = GetCountryIdByTag(parser.Lhs().Text());
            if (index > 0) {
                sub = ReadNation(parser, index);
                break;
            }
            // Reported and passed over whole; the header reads on.
            return parser.Reject("ScenarioInfo : Unexpected field", 0);
        }
        }
        return sub;
    };
    // The result is held back so that the sorting below is done even after an error or at the end
    // of the file.
    const int result = parser.ReadBlock(statement, CParser::kFailAtMissingEquals);

    // The selectable countries in the order of their localised names.
    std::vector<std::pair<std::string, int>> sorted;
    for (int index : selectable) {
        if (index == 0) continue;
        std::string name = GetCountryNameById(index);
        // Only A to Z are lowered, byte by byte, so that their case does not count: without this
        // "Zulu" would come before "austria". Other bytes keep their value.
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        sorted.emplace_back(std::move(name), index);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    selectable.RemoveAll();
    for (const auto& entry : sorted) selectable.AddTail(entry.second);

    // Tables that exist already are left alone, which keeps the counters that id statements have
    // just set.
    if (!IdTablesExist()) ResetObjectIds(CObjectId(), LocalPlayerSlot());
    return result;
}

// Also changes the object: the four option settings, optionFile and provinceOwners are overwritten
// with what the tree receives, so a later call without a config record or a map writes those
// values again.
CFieldDescriptor* CScenarioInfo::Write() {
    auto* block = new CBlockField;
    block->AddPair(KW_tag, new CStringField(tag));
    block->AddPair(KW_tutorial, new CBoolField(tutorial));
    // A saved tutorial goes on with the script it was playing.
    if (tutorial && !tutorialFile.empty()) block->AddPair(KW_tutorialfile, new CStringField(tutorialFile));
    // A save starts again on the day it was made, so the current date goes out under the start
    // date's key; the header's own date serves when there is no current one.
    const CDate* today = HookCurrentDate();
    block->AddPair(KW_startdate, (today ? *today : startDate).BuildDescriptor());
    block->AddPair(KW_enddate, endDate.BuildDescriptor());
    block->AddPair(KW_saved, new CBoolField(true));
    block->AddPair(KW_free, new CBoolField(free));
    block->AddPair(KW_optionmode, new CIntField(optionMode));
    // The player's current options, where there is an options record.
    if (const CConfigFile* config = GetConfigFile()) {
        const ConfigRecord& r = config->Record();
        aiAggressiveness = r.aiAggressiveness;
        difficulty = r.difficulty;
        gameSpeed = r.gameSpeed;
        fogOfWar = r.fogOfWar;
    }
    block->AddPair(KW_set_ai_aggresive, new CIntField(aiAggressiveness));
    block->AddPair(KW_set_difficulty, new CIntField(difficulty));
    block->AddPair(KW_set_gamespeed, new CIntField(gameSpeed));
    block->AddPair(KW_set_fow, new CIntField(fogOfWar));
    optionFile = Bounded((RunningGamePath() + ".cfg").c_str(), kMaxText);
    block->AddPair(KW_optionfile, new CStringField(optionFile));

    auto* chosen = new CBlockField;
    for (int index : selectable) chosen->AddChild(new CKeywordField(GetCountryTagById(index)));
    block->AddPair(KW_selectable, chosen);

    std::vector<CIdCounterRecord> counters(kPlayerIdTypes);
    RebuildObjectIdCounters(counters.data(), kPlayerIdTypes);
    // A type whose highest id is 0 gets no statement, so a save holds id blocks for just the types
    // in use.
    for (const CIdCounterRecord& c : counters)
        if (c.highestId > 0) block->AddPair(KW_id, new CObjectIdField(CObjectId(c.type, c.highestId)));

    block->AddPair(KW_pop, new CIntField(GetPopIdCounter()));
    block->AddPair(KW_rgo, new CIntField(GetBuildingIdCounter()));

    int capitalIds[kCountryCount];
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        // A missing country still writes a 0, as leaving it out would shift the capitals of the
        // countries after it.
        capitalIds[i] = c ? c->capital : 0;
    }
    block->AddPair(KW_capital, IntList(capitalIds, kCountryCount));

    // The owners of the provinces of this game; without a map, the owners
    // the header read.
    if (ProvinceArrayExists()) {
        for (int slot = 0; slot < kProvinceOwnerSlots; ++slot) {
            // Asks for each slot from 0 to 2863, so an existing map must have a province in each;
            // 0 stands for no owner.
            const CCountry* owner = GetProvince(slot)->owner;
            provinceOwners[slot] = owner ? owner->GetIndex() : 0;
        }
    }
    block->AddPair(KW_province, IntList(provinceOwners, kProvinceOwnerSlots));

    block->AddPair(KW_total, RankingBlock(RANKING_TOTAL));
    block->AddPair(KW_prestige, RankingBlock(RANKING_PRESTIGE));
    block->AddPair(KW_military, RankingBlock(RANKING_MILITARY));
    block->AddPair(KW_industry, RankingBlock(RANKING_INDUSTRY));

    // Nations go out in the order they were chosen, so reading the save fills chosenNations in
    // that order again. Entries without a nation or without a country in the game are skipped.
    for (int i = 0; i < chosenCount; ++i) {
        const int index = chosenNations[i];
        if (!IsCountryIndex(index) || !nations[index] || !GetCountryByIndex(index)) continue;
        block->AddChild(new CPairField(new CKeywordField(GetCountryTagById(index)),
                                       nations[index]->Write()));
    }
    return block;
}

// The console's commands: the group commands of a multiplayer session, save
// and load by name, files of statistics and diagnostics, firing an event, and
// the switches and grants for trying the game out alone.
//
// Every output line is the program's own text; colour codes are written as
// "%%" and three digits, which the formatter prints as "%" and the digits.
// What a command changes in the game goes out as the game messages every
// machine applies; the switches live in the world state.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/File.h"
#include "core/Keywords.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "events/EffectMessages.h"
#include "events/EventDatabase.h"
#include "military/Unit.h"
#include "screen/Console.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Province.h"

namespace {

constexpr int kLanguages = 10;
constexpr int kIdDealMoney = 79;
constexpr int kIdAddManpower = 93;
constexpr int kIdAddStockpile = 335;
constexpr int kIdAddPrestige = 411;
constexpr int kIdAddLeadership = 412;
constexpr float kGoodsDefault = 100.0f;
// AddGoods clamps a typed amount to this size in both directions.
constexpr float kGoodsLimit = 1.0e9f;

// ConsoleExecute tests only Alone. Session marks commands whose handlers check IsSessionActive
// themselves, so a new session command must bring its own check before it touches g_pNetAccess.
enum class Rule { Any, Session, Alone };

using Words = std::vector<std::string>;

// Cuts the line at spaces only; runs of spaces give no empty words, so "  save  a " becomes "save"
// and "a". There is no quoting, which is why a chat text with a space in it counts as several
// words.
Words Split(const std::string& line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Folds only the typed word's ASCII capitals, so b must be given in lower case. Both must end
// together: "HELP" matches "help", while "hel" and "helpme" do not.
bool SameWord(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return i == a.size() && !b[i];
}

// A whole decimal number, or the fallback (bounded to the int range).
int Number(const std::string& word, int fallback = -1) {
    if (word.empty()) return fallback;
    // strtol sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // Anything left after the digits makes the word invalid: "12" gives 12, "12x" and "-" give the
    // fallback. Callers use the default of -1 as "no valid number", which their range tests then
    // refuse.
    if (*end != '\0' || errno != 0 || v < -2147483647L || v > 2147483647L) return fallback;
    return static_cast<int>(v);
}

void Blank() { ConsoleAddLine("\n"); }

void NotNetwork() { ConsoleAddLine("%%007Not A Network Game\n"); }

CCountry* PlayerCountryOrNull() { return GetPlayerCountry(); }

// Finds the first country in index order that a local human controls. It goes by the controller
// kind, not by the player country object that the grants use, and returns null when there is none.
CCountry* LocalCountry() {
    for (int i = 0; i < CGlobals::kCountries; ++i)
        if (GetControllerKind(i) == CONTROLLER_LOCAL_HUMAN)
            if (CCountry* c = GetCountryByIndex(i)) return c;
    return nullptr;
}

// The result can be null for a tag that names no country, so callers test it before use.
CCountry* CountryOfTag(const std::string& tag) { return GetCountryByIndex(GetCountryIdByTag(tag)); }

// A name for the scenarios folder: no separators, no drive and no "..".
bool PlainName(const std::string& name) {
    // The name is pasted into a path by LoadOrSave. An empty name or one with ".." anywhere is
    // refused, so "a..b" fails as well.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// True only when the file opened and the write succeeded. SaveStats reports the result; the other
// callers ignore it.
bool WriteText(const char* path, const char* mode, const std::string& text) {
    CFile file(path, mode);
    return file.IsOpen() && file.Write(text.data(), static_cast<int>(text.size()));
}

template <typename... A> std::string Format(const char* format, A... args) {
    // The first pass only measures. The buffer then gets one extra character for the terminator
    // that the second pass writes, and the resize takes it off again. The arguments go straight to
    // a printf-style call, so strings must be passed as char pointers and types must match the
    // format.
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

// A switch toggled with its two lines, followed by an empty line.
void Toggle(bool& on, const char* onText, const char* offText) {
    // The switch is passed by reference, so flipping it here changes the world state directly.
    on = !on;
    ConsoleAddLine("%s", on ? onText : offText);
    Blank();
}

// --- the session's groups ---------------------------------------------------------------

void CreateGroup(const Words& w) {
    if (w.size() != 3) return ConsoleAddLine("%%007Usage: %%077creategroup name 0-9\n");
    // An unreadable number becomes -1 and fails the range test below with the out-of-range ones.
    // The session test comes first in that condition, and g_pNetAccess is used only once it has
    // passed.
    const int n = Number(w[2]);
    if (!IsSessionActive() || n < 0 || n >= CNetAccessBase::kGroups) return NotNetwork();
    g_pNetAccess->CreateGroup(n, w[1]);
    ConsoleAddLine("%%770Group Created\n");
}

void CloseGroup(const Words& w) {
    if (w.size() != 2) return ConsoleAddLine("%%007Usage: %%077closegroup 0-9\n");
    const int n = Number(w[1]);
    if (!IsSessionActive() || n < 0 || n >= CNetAccessBase::kGroups) return NotNetwork();
    g_pNetAccess->CloseGroup(n);
    ConsoleAddLine("%%770Group %%007Closed\n");
}

void MessageAll(const Words& w) {
    if (!IsSessionActive()) return NotNetwork();
    // The message is a single word; "messall hello there" splits into three words and gets the
    // usage line.
    if (w.size() != 2) return ConsoleAddLine("%%007Usage: %%077messall message\n");
    BroadcastEvent(new CChatEvent(w[1], g_pNetAccess->LocalSlot(), kGameId));
    ConsoleAddLine("%%070 Message sent to all players\n");
}

void MessageGroup(const Words& w) {
    // n stays -1 unless there are exactly three words, so a wrong word count, a bad number and a
    // group that isn't found all end at the same usage line.
    const int n = w.size() == 3 ? Number(w[1]) : -1;
    if (w.size() == 3 && !IsSessionActive()) return NotNetwork();
    // With a wrong word count the session test above is passed over, so the pointer is tested here
    // before it is used.
    const CNetAccessBase::SPlayerGroup* group = n >= 0 && g_pNetAccess ? g_pNetAccess->Group(n) : nullptr;
    if (!group) return ConsoleAddLine("%%007Usage: %%077messgroup num mess\n");
    const int self = g_pNetAccess->LocalSlot();
    for (int slot : group->slots) {
        CCountry* to = GetCountryByIndex(g_pNetAccess->PlayerCountry(slot));
        // Skips the sender's own slot and slots whose country can't be found, since each message
        // is addressed by country id.
        if (!to || slot == self) continue;
        SendEventToOthers(new CChatEvent(w[2], self, to->GetId()));
    }
    ConsoleAddLine("%%070Message sent to all players in group %%550#%d\n", n);
}

// The session slot that plays the country for another human, or -1.
int RemotePlayerSlot(const CCountry& country) {
    // The slot loop below uses g_pNetAccess without a test, so the caller must have checked for an
    // active session first, as GroupMember does. Countries run by the computer or the local player
    // end here with -1.
    if (GetControllerKind(country.GetIndex()) != CONTROLLER_REMOTE_HUMAN) return -1;
    for (int slot = 0; slot < g_pNetAccess->PlayerCount(); ++slot)
        if (slot != g_pNetAccess->LocalSlot() && g_pNetAccess->PlayerCountry(slot) == country.GetIndex()) return slot;
    return -1;
}

// Adding and removing share the same checks in the same order: word count, session and group
// range, country tag, then the slot of a remote human. They differ only in the texts and in the
// final call.
void GroupMember(const Words& w, bool add) {
    if (w.size() != 3)
        return add ? ConsoleAddLine("%%007Usage: %%077addplayer group COUNTRYTAG\n")
                   : ConsoleAddLine("%%007Usage: %%077removeplayer group COUNTRYTAG\n");
    const int n = Number(w[1]);
    if (!IsSessionActive() || n < 0 || n >= CNetAccessBase::kGroups) return NotNetwork();
    const CCountry* country = CountryOfTag(w[2]);
    if (!country) return ConsoleAddLine("%%007 Wrong CountryTAG\n");
    const int slot = RemotePlayerSlot(*country);
    if (slot < 0)
        return add ? ConsoleAddLine("%%007 Can't add ai or local player in group\n")
                   : ConsoleAddLine("%%007 Can't remove ai or local player from group\n");
    // Both calls report success as a bool; on failure the group message below is not printed.
    if (add ? !g_pNetAccess->AddToGroup(n, slot) : !g_pNetAccess->RemoveFromGroup(n, slot))
        return NotNetwork();
    if (add)
        ConsoleAddLine("%%070player added to group %%550#%d\n", n);
    else
        ConsoleAddLine("%%070player has been removed from group %%550#%d\n", n);
}

void ListPlayers(const Words&) {
    if (!IsSessionActive()) return NotNetwork();
    ConsoleAddLine("%%070Name        %%770Tag       %%707Country");
    for (int slot = 0; slot < g_pNetAccess->PlayerCount(); ++slot) {
        // A slot may have no country, in which case the tag column is left empty. Player names go
        // in as arguments, so a '%' in a name is not read as a format.
        const CCountry* c = GetCountryByIndex(g_pNetAccess->PlayerCountry(slot));
        ConsoleAddLine("%%070%s        %%770%s       %%707%s", g_pNetAccess->PlayerName(slot).c_str(),
                       c ? c->GetTag() : "", g_pNetAccess->PlayerCountryName(slot).c_str());
    }
}

void Help(const Words&) {
    static const char* const kLines[] = {
        "%%070     Help\n",
        "%%070----------------\n",
        "%%070creategroup %%077name (0-9)\n",
        "%%070closegroup %%077(0-9)\n",
        "%%070messall %%077'text'\n",
        "%%070messgroup %%077'text'\n",
        "%%070addplayer %%077 Group(0-9) CountryTag\n",
        "%%070removeplayer %%077CountryTag\n",
        "%%070listplayers\n",
        "%%070load %%077filename\n",
        "%%070save %%077filename\n",
        "%%070----------------\n",
        "%%070READY.\n",
    };
    // Each line is fixed program text with no conversion but "%%".
    for (const char* line : kLines) {
        // The lines are passed as an argument of "%s", where the formatter does not reduce "%%".
        // That is done by hand here: "%%070READY." becomes "%070READY.".
        std::string text;
        for (const char* p = line; *p; ++p) {
            text += *p;
            // Steps over the second '%' of a pair, so that it isn't copied too.
            if (p[0] == '%' && p[1] == '%') ++p;
        }
        ConsoleAddLine("%s", text.c_str());
    }
}

// --- files and the running game ------------------------------------------------------------

void LoadOrSave(const Words& w, bool load) {
    CGame* game = GetGame();
    // Words after the file name are ignored. The game pointer is tested here too, so without a
    // running game the usage line appears even for a good name.
    if (w.size() < 2 || !PlainName(w[1]) || !game) {
        if (load)
            ConsoleAddLine("\n%%007Usage :  %%077load %%077filename\n");
        else
            ConsoleAddLine("\n%%007Usage :  %%077save %%077filename\n");
        return Blank();
    }
    // The path is set before the request is made: "save test" sets scenarios\test.zug and then
    // asks for a save.
    game->SetPath(("scenarios\\" + w[1] + ".zug").c_str());
    if (load)
        game->RequestLoad();
    else
        game->RequestSave();
    Blank();
}

void Language(const Words& w) {
    const int n = w.size() >= 2 ? Number(w[1]) : -1;
    // Valid numbers run from 0 to 9; a missing or unreadable one arrives here as -1.
    if (n < 0 || n >= kLanguages)
        return ConsoleAddLine("%%007usage :  %%077language num should be between 0 - %d\n", kLanguages - 1);
    CTextDb::Load(n);
    // Read after the load, so the reply comes from the texts just asked for.
    ConsoleAddLine("%s", CTextDb::GetText("LANGUAGE"));
}

// Writes the provinces grouped by area. Every area scans the whole province range, which keeps the
// ids in ascending order within each group without sorting.
void States(const Words&) {
    std::string out;
    for (int area = 0; area < kAreaCount; ++area) {
        out += Format("%s\r\n--------------------\r\n", GetAreaName(area));
        // Without a province array the lookups are left out, and the file holds only the area
        // headings.
        if (g_ProvinceArray)
            for (int id = 0; id <= kProvinceLastId; ++id) {
                const CProvince* p = GetProvince(id);
                if (p->area == area) out += Format("  #%d (%s)\r\n", id, p->GetName() ? p->GetName() : "");
            }
        out += "\r\n\r\n";
    }
    // Binary mode keeps the "\r\n" written above as it is, and "wb" replaces the file of an
    // earlier run.
    WriteText("states.txt", "wb", out);
    Blank();
}

void SaveStats(const Words&) {
    std::string out = "Tag;Country;\r\n";
    // Indices without a country are skipped, so the rows can be fewer than kCountries.
    for (int i = 0; i < CGlobals::kCountries; ++i)
        if (const CCountry* c = GetCountryByIndex(i)) out += Format("%s;%s;\r\n", c->GetTag(), c->GetName());
    if (WriteText("statistics.csv", "wb", out))
        ConsoleAddLine("\n%%077Stats saved to statistics.csv\n");
    else
        ConsoleAddLine("\n%%007ERROR! File already open.\n");
    Blank();
}

// Info and AiInfo use this to limit what they show to countries the computer plays, and only while
// IsSimulationAllowed holds on this machine.
bool ComputerRunHere(const CCountry& c) {
    return IsSimulationAllowed() && GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
}

void Info(const Words& w) {
    if (w.size() < 2) return ConsoleAddLine("\n%%007Usage :  %%077info cid\n");
    const CCountry* c = CountryOfTag(w[1]);
    if (!c) return ConsoleAddLine("%%007Unknown country!\n");
    ConsoleAddLine("%%777Country: %s\n", c->GetName());
    // For a country played by a human only the name above is printed.
    if (!ComputerRunHere(*c)) return;
    // A country without a ledger shows 0 for income and expense.
    const float income = c->ledger ? c->ledger->GetYearIncome() : 0.0f;
    const float expense = c->ledger ? c->ledger->GetYearExpense() : 0.0f;
    ConsoleAddLine("%%777Cash: %.0f  Loans: %.0f  Income: %.0f Expense: %.0f\n", double(c->cash), double(c->loan),
                   double(income), double(expense));
}

// Every plan under the agent, depth first in child order.
void CollectPlans(CAIAgent& agent, std::string& out) {
    // An agent that is no plan, or an inactive one, adds no line, but its children are still
    // visited below.
    if (CAIPlan* plan = agent.AsPlan(); plan && plan->IsActive()) {
        std::string target = agent.GetParent() ? agent.GetParent()->GetAgentName() : "";
        // A target plan is listed by its province's name, or by the bare id when the province or
        // its name is missing: target 300 without a name prints "300". Other plans keep the parent
        // agent's name.
        if (CAITargetPlan* t = plan->AsTargetPlan()) {
            const CProvince* p = FindProvince(t->GetTarget());
            target = p && p->GetName() ? p->GetName() : std::to_string(t->GetTarget());
        }
        out += Format("* (%s) for %s   (Prio %.2f)\r\n", plan->GetAgentName(), target.c_str(),
                      double(plan->GetPriority()));
    }
    // The recursion passes the same string along, so a parent's line stands before those of its
    // children.
    for (CAIAgent* child : agent.GetChildren())
        if (child) CollectPlans(*child, out);
}

void AiInfo(const Words& w) {
    CCountry* c = w.size() >= 2 ? CountryOfTag(w[1]) : nullptr;
    if (c && ComputerRunHere(*c)) {
        std::string out = Format("\r\n\r\n\r\n%s\r\n-------------------\r\n", c->GetName());
        // Only a CAICountry with a king has plans to list; for others the heading is written
        // alone.
        if (auto* ai = dynamic_cast<CAICountry*>(c); ai && ai->GetKing()) CollectPlans(*ai->GetKing(), out);
        // Appends, so repeated calls collect in one file, unlike states.txt and statistics.csv,
        // which are replaced.
        WriteText("ai_info.txt", "ab", out);
    }
    Blank();
}

void FireEvent(const Words& w) {
    // This does not return; the word count is tested again below, so a wrong count prints the
    // usage and fires nothing.
    if (w.size() != 2 && w.size() != 3) ConsoleAddLine("\n%%007Usage :  %%077event eid (cid)\n");
    // Without a tag the event goes to the player country. With a tag that isn't found c is null,
    // and nothing fires.
    CCountry* c = w.size() == 3 ? CountryOfTag(w[2]) : PlayerCountryOrNull();
    const int id = w.size() >= 2 ? Number(w[1]) : -1;
    CConsole* console = GetConsole();
    if (c && id >= 0 && GetEventDatabase() && console && (w.size() == 2 || w.size() == 3)) {
        // PrintSink passes trace lines on only while this flag is set. Setting it just around the
        // call puts the event's own trace into the console and keeps other traces out.
        console->printing = true;
        GetEventDatabase()->TryFireEvent(c->GetIndex(), id);
        console->printing = false;
    }
    Blank();
}

// --- moves and grants -----------------------------------------------------------------------

void Teleport(const Words& w) {
    const int province = w.size() >= 2 ? Number(w[1]) : -1;
    // A missing or unreadable number arrives as -1 and is meant to fail here with unknown ids,
    // before any unit is looked at.
    if (!IsProvinceId(province)) {
        ConsoleAddLine("\n%%070Usage :  %%077teleport %%077prov\n");
        return Blank();
    }
    if (CPlayerCountry* player = GetPlayerCountry())
        for (CUnit* unit : player->Selection()) {
            if (unit) BroadcastEvent(new CValueEvent(kEventSetInProvince, unit->GetId(), province));
            // Leaves after the first entry of the selection, so at most one unit is moved however
            // many are selected.
            break;
        }
    ConsoleAddLine("\n%%777Ok\n");
    Blank();
}

void Revolt(const Words& w) {
    const int id = w.size() >= 2 ? Number(w[1]) : -1;
    const CProvince* p = FindProvince(id);
    // The army needs an owner to rise against, and the operation is a function pointer that may be
    // unset; if either is missing, only the empty line is printed.
    if (p && p->owner && CommandOperations().spawnRebelArmy)
        CommandOperations().spawnRebelArmy(*p->owner, id, p->DominantCulture(), 0);
    Blank();
}

// A grant to the player country: the line, then an empty one.
template <typename Make> void Grant(const char* line, Make make) {
    // make is called only when there is a player country, so no event is built without a receiver.
    // The line below is printed in either case.
    if (CCountry* c = PlayerCountryOrNull()) BroadcastEvent(make(*c));
    ConsoleAddLine("%s", line);
    Blank();
}

void GodMode(const Words&) {
    CCountry* c = PlayerCountryOrNull();
    if (!c) return;
    // The new state is worked out first and handed to PostSetGodMode as 1 or 0; on keeps that
    // wanted state for the test below. Only switching off prints a line here.
    const bool on = !c->IsGodMode();
    c->PostSetGodMode(on ? 1 : 0);
    if (!on) {
        ConsoleAddLine("[CHEAT OFF] Playing like everybody else...\n");
        Blank();
    }
}

void Transports(const Words&) {
    // No game message carries the transport capacity: the console is only
    // open to this command when no other human takes part.
    if (CCountry* c = PlayerCountryOrNull()) c->transports += 100.0f;
    ConsoleAddLine("[CHEAT] Thanks for the transports!\n");
    Blank();
}

void BadBoy(const Words&) {
    const CCountry* c = LocalCountry();
    // Shows 0.00 when no country is controlled by a local human.
    ConsoleAddLine("[CHEAT] Have you been a Bad Boy? Value: %.2f\n", double(c ? c->badboy : 0.0f));
    Blank();
}

void Dump(const Words& w) {
    if (w.size() >= 2) return;
    ConsoleAddLine("\n%%007Usage :  %%077dump cid\n");
    Blank();
}

// The goods keyword's good (1..48), or 0.
int GoodsOfWord(const std::string& word) {
    const int keyword = LookupKeyword(word.c_str());
    // TOKEN_STRING marks a word that is no keyword. Other keywords go through GoodsFromKeyword,
    // and ConsoleExecute treats only results above 0 as goods.
    return keyword == TOKEN_STRING ? 0 : GoodsFromKeyword(keyword);
}

void AddGoods(int good, const Words& w) {
    float amount = kGoodsDefault;
    if (w.size() >= 2) {
        char* end = nullptr;
        const float v = std::strtof(w[1].c_str(), &end);
        // Unlike Number, this accepts trailing characters: "50x" gives 50. "abc", "inf" and "nan"
        // leave the default of 100, and "1e12" is clamped to 1e9. A negative amount is passed on
        // as it is.
        if (end != w[1].c_str() && std::isfinite(v)) amount = std::clamp(v, -kGoodsLimit, kGoodsLimit);
    }
    if (CCountry* c = PlayerCountryOrNull())
        BroadcastEvent(new CEffectEvent(kIdAddStockpile, c->GetId(), {good, amount}));
    ConsoleAddLine("[CHEAT] Resources added,\n");
    Blank();
}

// run is a plain function pointer, so the lambdas in the table can't capture anything; what they
// need comes from the words or from globals.
struct SCommand {
    const char* name;
    Rule rule;
    void (*run)(const Words&);
};

SGameSwitches& Switches() { return Globals().switches; }

// ConsoleExecute searches this from the top and takes the first match. Names must be in lower
// case, because SameWord folds only what was typed.
const SCommand kCommands[] = {
    {"language", Rule::Any, &Language},
    {"creategroup", Rule::Session, &CreateGroup},
    {"closegroup", Rule::Session, &CloseGroup},
    {"messall", Rule::Session, &MessageAll},
    {"messgroup", Rule::Session, &MessageGroup},
    {"addplayer", Rule::Session, [](const Words& w) { GroupMember(w, true); }},
    {"removeplayer", Rule::Session, [](const Words& w) { GroupMember(w, false); }},
    {"listplayers", Rule::Session, &ListPlayers},
    {"help", Rule::Any, &Help},
    {"load", Rule::Any, [](const Words& w) { LoadOrSave(w, true); }},
    {"save", Rule::Any, [](const Words& w) { LoadOrSave(w, false); }},
    {"goto", Rule::Any, [](const Words&) { Blank(); }},
    {"at", Rule::Any, [](const Words&) { Blank(); }},
    {"teleport", Rule::Alone, &Teleport},
    {"state", Rule::Alone, &States},
    {"event", Rule::Alone, &FireEvent},
    {"revolt", Rule::Alone, &Revolt},
    {"fullcontrol", Rule::Alone,
     [](const Words&) {
         Toggle(Switches().fullControl, "[CHEAT ON] You have now total control!\n",
                "[CHEAT OFF] You have lost total control!\n");
     }},
    {"showid", Rule::Alone,
     [](const Words&) {
         // The screen part hook set in InstallConsole reads this same switch.
         Toggle(Switches().showProvinceIds, "[CHEAT ON] Province ID's now shown!\n",
                "[CHEAT OFF] Province ID's off!\n");
     }},
    {"handsoff", Rule::Alone,
     [](const Words&) { Toggle(Switches().handsOff, "[CHEAT ON] Hand Offs!\n", "[CHEAT OFF] Hands Off!\n"); }},
    {"nofog", Rule::Alone,
     [](const Words&) {
         Toggle(Switches().fogOff, "[CHEAT ON] The fog of war is now gone!\n",
                "[CHEAT OFF] A misty fog of war suddenly appears!\n");
         // Requested after the switch has changed, and for both directions, so that the view
         // follows the new setting.
         if (CPlayerCountry* player = GetPlayerCountry()) player->RequestVisibilityUpdate();
     }},
    {"nolimit", Rule::Alone,
     [](const Words&) {
         // Set rather than toggled: entering the command again leaves the limit off.
         Switches().noTroopLimit = true;
         ConsoleAddLine("[CHEAT] No troop limits!\n");
         Blank();
     }},
    {"norevolts", Rule::Alone,
     [](const Words&) {
         Toggle(Switches().noRevolts, "[CHEAT ON] All rebels have been defeated!\n",
                "[CHEAT OFF] Rebels are hiding in the closet again!\n");
     }},
    {"nowar", Rule::Alone,
     [](const Words&) {
         Toggle(Switches().noWar, "[CHEAT ON] The AI is a chicken and won't declare war!\n",
                "[CHEAT OFF] The AI gets courageous and may declare war again!\n");
     }},
    {"difrules", Rule::Alone, &GodMode},
    {"manpower", Rule::Alone,
     [](const Words&) {
         // Grant calls the lambda with the player country, so the event carries that country's id;
         // the grants below work the same way.
         Grant("[CHEAT] Yeah, gimme those men!\n",
               [](CCountry& c) { return new CEffectEvent(kIdAddManpower, c.GetId(), {500}); });
     }},
    {"leadership", Rule::Alone,
     [](const Words&) {
         Grant("[CHEAT] Yeah, gimme those leaders!\n",
               [](CCountry& c) { return new CAddPrestigeEvent(kIdAddLeadership, c.GetId(), 500.0f, 0); });
     }},
    {"money", Rule::Alone,
     [](const Words&) {
         Grant("[CHEAT] CASH CASH CASH!!\n",
               [](CCountry& c) { return new CEffectEvent(kIdDealMoney, c.GetId(), {5000.0f}); });
     }},
    {"prestige", Rule::Alone,
     [](const Words&) {
         Grant("[CHEAT] Gosh, I'm popular!\n",
               [](CCountry& c) { return new CAddPrestigeEvent(kIdAddPrestige, c.GetId(), 500.0f, 0); });
     }},
    {"transports", Rule::Alone, &Transports},
    {"torwick", Rule::Alone,
     [](const Words&) {
         Toggle(Switches().aiFolds, "[CHEAT] AI now folds to all demands and suggestions!\n",
                "[CHEAT] AI no longer folds to all demands and suggestions!\n");
     }},
    {"badboy", Rule::Alone, &BadBoy},
    {"info", Rule::Alone, &Info},
    {"ai", Rule::Alone, &AiInfo},
    {"savestats", Rule::Alone, &SaveStats},
    {"dump", Rule::Alone, &Dump},
};

} // namespace

// Runs one line: it is recorded, split, tried as a goods word, then looked up in the table.
// Without a console nothing is run at all.
void ConsoleExecute(const std::string& line) {
    CConsole* console = GetConsole();
    if (!console) return;
    // Recorded before it runs, so its output lands above it in the newest-first list. Empty and
    // unknown lines are recorded too and can be recalled with Up.
    console->AddLine(CConsole::kCommand, line);
    const Words words = Split(line);
    if (words.empty()) return Blank();
    // A multiplayer session without other humans still counts as alone, so the test commands stay
    // open in it.
    const bool alone = !IsMultiplayerWithOthers();
    // Goods words come before the table, so a goods name would win over a command of the same
    // name. With other players present the word falls through to the table instead.
    if (const int good = GoodsOfWord(words[0]); good > 0 && alone) return AddGoods(good, words);
    for (const SCommand& command : kCommands) {
        if (!SameWord(words[0], command.name)) continue;
        // Leaving the loop leads to the error line below, so with other players present such a
        // command is answered like an unknown one.
        if (command.rule == Rule::Alone && !alone) break;
        return command.run(words);
    }
    ConsoleAddLine("%%007?unknown %%006command %%005error\n");
}

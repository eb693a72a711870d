/*
 * Reads events from their files and carries a fired event from message to effect. A fire message
 * reaches OnFire, which settles the arguments of the four command lists, stores them for the
 * country and gets a choice from the window or the computer. PostChoice sends that choice out, and
 * OnChoice takes the stored lists back, checks them again and runs the chosen one. Firings and
 * choices are matched per country through m_Firings and pendingChoices, so a choice without an
 * earlier firing is dropped. currentCountry is shared by all of this and has to be set before
 * PostChoice.
 */
#include "events/GameEvent.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "core/FormatText.h"
#include "core/Keywords.h"
#include "core/Log.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/TagHooks.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/RequestChecks.h"
#include "events/CommandRules.h"
#include "events/ConsoleLog.h"
#include "events/EventDatabase.h"
#include "events/Trigger.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int kCountrySlots = 297;
constexpr int kLastProvince = 2863;

CDate Today() {
    const CDate* today = HookCurrentDate();
    return today ? *today : CDate();
}

// The localised text of a key, or null when the database does not know it.
const char* KnownText(const std::string& key) {
    const char* text = CTextDb::GetText(key);
    if (!text || text == CTextDb::kUnknown || std::strcmp(text, CTextDb::kUnknown) == 0)
        return nullptr;
    return text;
}

std::string Cut(std::string text, size_t max) {
    if (text.size() > max) text.resize(max);
    return text;
}

bool IsYes(const CToken& token) {
    return token.kind == KW_yes;
}

// Indices from messages pass through here, so one outside 0 to 296 ends as null and not as a
// lookup.
CCountry* CountryOf(int index) {
    return index >= 0 && index < kCountrySlots ? GetCountryByIndex(index) : nullptr;
}

const char* kLetters = "ABCD";

} // namespace

CGameEvent::CGameEvent() = default;

CGameEvent::~CGameEvent() = default;

void CGameEvent::SetEventId(int id) {
    SetId(CObjectId(kIdTypeEvent, id));
}

// Returns 0 at the end of the event, -1 when the parser or a nested reader reports it, and -2 at
// an unknown statement. Statements take effect in file order: a trigger is handed the id read so
// far, so the id has to stand before it.
int CGameEvent::Read(CParser& parser) {
    for (;;) {
        const int got = parser.ReadStatement();
        if (got == -1) return -1;
        if (got == 0) {
            parser.NextToken();
            return 0;
        }
        if (got != 1) continue;
        const CToken& rhs = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_id:
            SetEventId(rhs.GetInt());
            break;
        case KW_name: {
            const std::string value = rhs.Text();
            // This marker is no name: it sets the flag that makes OnFire take action A without a
            // window, and any name read earlier stays.
            if (strcasecmp(value.c_str(), "AI_EVENT") == 0) {
                aiEvent = true;
                break;
            }
            const char* text = KnownText(value);
            // A campaign event keeps the key itself, because GetDisplayName looks it up later as a
            // format for the area name.
            m_Name = Cut(text && !campaign ? text : value, kEventNameMax);
            break;
        }
        case KW_desc: {
            const std::string value = rhs.Text();
            if (strcasecmp(value.c_str(), "AI_EVENT") == 0) {
                aiEvent = true;
                break;
            }
            const char* text = KnownText(value);
            m_Description = Cut(text ? text : value, kEventDescriptionMax);
            break;
        }
        case KW_picture:
            m_Picture = Cut(rhs.Text(), kEventNameMax);
            break;
        case KW_country:
            // 0 means no particular country; a number in the file or an index out of range ends
            // there too.
            country = rhs.kind == TOKEN_NUMBER ? 0 : HookCountryIdByTag(rhs.Text());
            if (country < 0 || country >= kCountrySlots) country = 0;
            break;
        case KW_province:
            province = rhs.GetInt();
            break;
        case KW_offset:
            offset = rhs.GetInt();
            break;
        case KW_style:
            style = rhs.GetInt();
            break;
        case KW_date:
        case KW_deathdate: {
            if (!parser.RhsIsBlock()) break;
            CDate& d = parser.Lhs().kind == KW_date ? date : deathDate;
            if (parser.ReadValueBlock(d) == -1) return -1;
            break;
        }
        case KW_show:
            show = IsYes(rhs);
            break;
        case KW_campaign:
            campaign = IsYes(rhs);
            break;
        case KW_persistent:
            persistent = IsYes(rhs);
            break;
        case KW_random:
            random = IsYes(rhs);
            break;
        case KW_invention:
            invention = IsYes(rhs);
            break;
        case KW_trigger: {
            if (!parser.RhsIsBlock()) break;
            int answer = 0;
            trigger = ReadTrigger(parser, GetId().id, &answer);
            if (answer == -1) return -1;
            break;
        }
        case KW_action_a:
        case KW_action_b:
        case KW_action_c:
        case KW_action_d: {
            if (!parser.RhsIsBlock()) break;
            const int i = parser.Lhs().kind == KW_action_a   ? 0
                          : parser.Lhs().kind == KW_action_b ? 1
                          : parser.Lhs().kind == KW_action_c ? 2
                                                             : 3;
            // Starting from an empty list makes a repeated action replace the earlier one instead
            // of adding to it.
            actions[i] = CCommandList();
            const int answer = actions[i].Read(parser);
            if (answer == -1) return -1;
            break;
        }
        default:
            parser.Error("unknown lhs in game-event");
            return -2;
        }
    }
}

void CGameEvent::ApplyOffset() {
    // An offset of 10 moves the date by 0 to 9 days. The test for 0 also keeps the remainder from
    // dividing by zero.
    if (offset != 0) date.AddDays(GameRandom() % offset);
}

// The death date counts only when it lies after the date; otherwise the end is offset days after
// it. Once ApplyOffset has moved the date, the end moves along: offset 10 with a draw of 4 ends 14
// days after the date in the file.
CDate CGameEvent::GetEndDate() const {
    if (deathDate.IsAfter(date)) return deathDate;
    CDate end = date;
    end.AddDays(offset);
    return end;
}

bool CGameEvent::IsBeforeDeathDate() const {
    return deathDate.IsAfter(Today());
}

CCountry* CGameEvent::GetProvinceOwner() const {
    if (province < 0 || province > kLastProvince) return nullptr;
    const CProvince* p = FindProvince(province);
    return p ? p->owner : nullptr;
}

std::string CGameEvent::GetDisplayName() const {
    if (!campaign) return m_Name;
    const char* format = KnownText(m_Name);
    const CProvince* p = FindProvince(campaignProvince);
    const std::string area = p ? GetAreaName(p->area) : "";
    // The name is the format and the area name its argument; an unknown province gives an empty
    // area name.
    return FormatText(format ? format : m_Name.c_str(), area.c_str());
}

void CGameEvent::PrepareTexts() {
    if (currentCountry) {
        std::vector<CCommandList> lists(actions, actions + 4);
        CheckLists(lists, *currentCountry, false);
    }
    const int id = GetEventId();
    // Only empty texts are filled, so those from the event file win. Event 1234 falls back to the
    // keys EVENTNAME1234 and EVENTDESC1234.
    if (m_Name.empty()) m_Name = Cut(CTextDb::GetText("EVENTNAME" + std::to_string(id)), kEventNameMax);
    if (m_Description.empty()) {
        std::string text = CTextDb::GetText("EVENTDESC" + std::to_string(id));
        const std::string address =
            GameEventHooks().formOfAddress ? GameEventHooks().formOfAddress() : std::string();
        for (size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", at)) {
            text.replace(at, 2, address);
            // Stepping over the inserted address keeps a %t inside it from being replaced again
            // without end.
            at += address.size();
        }
        m_Description = Cut(text, kEventDescriptionMax);
    }
}

std::string CGameEvent::GetActionText(int choice) const {
    if (choice < 0 || choice > 3) return {};
    const std::string& own = actions[choice].GetName();
    if (!own.empty()) return own;
    // Choice 2 of event 1234 asks for the key EVENTACT1234C.
    return CTextDb::GetText("EVENTACT" + std::to_string(GetEventId()) + kLetters[choice]);
}

// Nothing changes here: the choice takes effect when the message arrives at OnChoice. Without a
// current country no message is sent.
void CGameEvent::PostChoice(int choice) {
    if (!currentCountry) return;
    auto* m = new CCatalogueEvent(kEventChoiceMessage, GetId());
    m->SetObjectId(kEventIdOffset, GetId());
    m->SetObjectId(kEventCountryOffset, currentCountry->GetId());
    m->SetInt(kEventValueOffset, choice);
    QueueBroadcastEvent(m);
}

int CGameEvent::ComputerChoice() const {
    const int chanceA = actions[0].GetAiChance();
    // A chance of 0 for A brings in fixed weights, whatever the other actions say. The range ends
    // with the last filled action: with A and B alone, the draw runs from 0 to 89, 0 to 84 giving
    // A and 85 to 89 giving B.
    if (chanceA == 0) {
        int d = 85;
        if (!actions[1].IsEmpty()) d = 90;
        if (!actions[2].IsEmpty()) d = 95;
        if (!actions[3].IsEmpty()) d = 100;
        const int e = GameRandom() % d;
        return e < 85 ? 0 : e < 90 ? 1 : e < 95 ? 2 : 3;
    }
    // The chances are laid end to end, and D gets what is left of 100. With A 60, B 30 and C 10, a
    // draw of 75 is past A by 15, which is below 30, so B is chosen.
    const int r = GameRandom() % 100;
    const int a = chanceA, b = actions[1].GetAiChance(), c = actions[2].GetAiChance();
    if (r < a) return 0;
    if (r - a < b) return 1;
    if (r - a - b < c) return 2;
    return 3;
}

// Besides testing, this makes the country the event's current one. An event without a trigger
// passes for every country.
bool CGameEvent::TestTrigger(CCountry& country) {
    currentCountry = &country;
    return !trigger || trigger->Evaluate(country);
}

// Copies campaignProvince as it stands, so OnFire has to choose the province before the lists are
// checked.
SCommandFiring CGameEvent::MakeFiring(CCountry* /*country*/) const {
    SCommandFiring firing;
    firing.eventId = GetEventId();
    firing.random = random;
    firing.campaign = campaign;
    firing.campaignProvince = campaignProvince;
    firing.eventCountry = country > 0 ? CountryOf(country) : nullptr;
    return firing;
}

// With resolve set, the arguments are settled in the given lists themselves, all of them before
// the first is tested. One invalid list fails the whole event. There may be at most four lists,
// because each is named by one of four letters.
bool CGameEvent::CheckLists(std::vector<CCommandList>& lists, CCountry& c, bool resolve) {
    const SCommandFiring firing = MakeFiring(&c);
    if (resolve)
        for (CCommandList& list : lists) ResolveArguments(list, firing, c);
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!IsValid(lists[i], firing, c)) {
            ConsolePrintf("CommandList %c is currently Invalid", kLetters[i]);
            return false;
        }
    }
    return true;
}

// Candidates are provinces the country both owns and controls, outside colonies; without one, its
// capital is taken. The draw uses the seed set by OnFire, so machines with the same list of
// provinces pick the same one.
void CGameEvent::ChooseCampaignProvince(CCountry& c) {
    std::vector<int> candidates;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || p->controller != &c) continue;
        if (p->state && p->state->IsColony()) continue;
        candidates.push_back(id);
    }
    if (candidates.empty())
        campaignProvince = c.GetCapitalIndex();
    else
        campaignProvince = candidates[static_cast<size_t>(GameRandom()) % candidates.size()];
}

// Null and messages of other kinds are also answered as taken.
int CGameEvent::HandleEvent(CZUEvent* message) {
    if (!message) return kEventTaken;
    if (message->GetId() == kEventFireMessage)
        OnFire(*message);
    else if (message->GetId() == kEventChoiceMessage)
        OnChoice(*message);
    return kEventTaken;
}

void CGameEvent::OnFire(CZUEvent& m) {
    // Only the machine that runs the simulation fires events.
    if (m.IsFromPeer() && !RequestFromSimulation(m)) {
        RefuseRequest(m, "fires an event");
        return;
    }
    const CObjectId countryId = m.GetObjectId(kEventCountryOffset);
    CCountry* c = countryId.type == kIdTypeCountry ? CountryOf(countryId.id) : nullptr;
    if (!c) return;
    currentCountry = c;

    // What the due step records goes with the message, so every machine keeps it.
    const int mark = m.GetI16(kEventMarkOffset);
    // The test keeps a repeated firing from listing the invention twice. Both marks are recorded
    // before the lists are checked, so they stay even when the event then proves invalid.
    if (mark == EVENT_MARK_INVENTION && !c->inventions.Contains(GetId())) c->inventions.AddTail(GetId());
    if (mark == EVENT_MARK_HISTORY)
        if (CEventDatabase* db = GetEventDatabase()) db->MarkEventHappened(*this);

    // The seed comes with the message and is set before the province is drawn and the arguments
    // are settled, so that every machine gets the same results from them.
    SeedGameRandom(static_cast<uint32_t>(m.GetInt(kEventValueOffset)));
    if (campaign) ChooseCampaignProvince(*c);

    std::vector<CCommandList> lists(actions, actions + 4);
    // An invalid event stops here, before a choice is awaited for it.
    if (!CheckLists(lists, *c, true)) return;
    // Kept per country, oldest first, so that two firings waiting for the same country are each
    // answered with their own lists.
    m_Firings[c->GetIndex()].push_back(std::move(lists));

    happened = true;
    pendingChoices.push_back(c->GetIndex());
    if (GameEventHooks().fired) GameEventHooks().fired(*this, *c);

    if (c->GetIndex() != LocalPlayerIndex()) {
        // The computer runs the country: its class says so, or its controller
        // kind where the computer opponents are not built on this machine.
        const bool computer = c->IsAI() || GetControllerKind(c->GetIndex()) == CONTROLLER_COMPUTER;
        // A computer's choice is drawn on the simulating machine alone and sent out, since
        // separate draws could differ. For a country played elsewhere, the firing stays pending
        // until that player's choice arrives.
        if (!HookSimulationAllowed() || !computer) return;
        PostChoice(ComputerChoice());
        return;
    }
    if (aiEvent) {
        PostChoice(0);
        return;
    }
    // The texts have to be complete before the window opens, because its layout measures them.
    PrepareTexts();
    if (GameEventHooks().openWindow) GameEventHooks().openWindow(*this);
}

void CGameEvent::OnChoice(CZUEvent& m) {
    const CObjectId countryId = m.GetObjectId(kEventCountryOffset);
    const int index = countryId.type == kIdTypeCountry ? countryId.id : -1;
    CCountry* c = CountryOf(index);
    if (!c) return;
    const int choice = m.GetInt(kEventValueOffset);
    auto pending = std::find(pendingChoices.begin(), pendingChoices.end(), index);
    // The choice is checked before anything changes: a choice in 0..3, for a
    // firing that awaits it, from the machine that plays the country (the
    // simulating machine for countries nobody plays).
    if (choice < 0 || choice > 3 || pending == pendingChoices.end()) {
        // A second choice for the same firing also ends here, since the first has removed the
        // pending entry; only one from another machine is reported.
        if (m.IsFromPeer()) RefuseRequest(m, "chooses for an event that awaits no such choice");
        return;
    }
    if (m.IsFromPeer()) {
        const CMessageHooks& hooks = MessageHooks();
        // Without the hook the sender's country is -1, which matches no valid index.
        const int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(m.GetSenderPlayer()) : -1;
        const bool played = GetControllerKind(index) == CONTROLLER_LOCAL_HUMAN ||
                            GetControllerKind(index) == CONTROLLER_REMOTE_HUMAN;
        const bool host = hooks.isSimulationPlayer && hooks.isSimulationPlayer(m.GetSenderPlayer());
        // A host playing country 5 may choose for country 12 only while no human plays 12.
        if (own != index && !(host && !played)) {
            RefuseRequest(m, "chooses for another country's event");
            return;
        }
    }
    // The pending entry goes before the lists are checked again, so a firing is used up even when
    // it has become invalid.
    pendingChoices.erase(pending);
    currentCountry = c;
    happened = false;

    std::vector<CCommandList> lists;
    auto firing = m_Firings.find(index);
    if (firing != m_Firings.end() && !firing->second.empty()) {
        // The oldest stored lists answer the choice; when none are stored, the event's own actions
        // serve as they were read.
        lists = std::move(firing->second.front());
        firing->second.pop_front();
        if (firing->second.empty()) m_Firings.erase(firing);
    } else {
        lists.assign(actions, actions + 4);
    }
    // The world may have changed since the firing, so validity is tested again, but the arguments
    // stay as they were settled then.
    if (!CheckLists(lists, *c, false)) return;
    if (GameEventHooks().chosen) GameEventHooks().chosen(*this, *c, choice);
    CCommandList& chosen = lists[static_cast<size_t>(choice)];
    const std::string actionText = GetActionText(choice);
    // With A or B empty there was nothing to select between them, so the notices name the event
    // alone.
    const bool simple = lists[0].IsEmpty() || lists[1].IsEmpty();

    if (index == LocalPlayerIndex()) {
        if (!aiEvent) {
            const std::string date = GameEventHooks().dateText ? GameEventHooks().dateText() : std::string();
            const std::string line =
                simple ? FormatText(CTextDb::GetText("EVENT_SIMPLE"), date.c_str(), GetDisplayName().c_str())
                       : FormatText(CTextDb::GetText("EVENT_SELECTION"), date.c_str(), actionText.c_str(),
                                    GetDisplayName().c_str());
            ShowCountryNotice(kNoticeEventLogLine, index, line, "");
        }
    } else if (country > 0 && ((!random && !aiEvent) || show)) {
        // Another country's event is reported only if it is bound to a country, and a random or AI
        // event only when show is set.
        if (simple)
            ShowCountryNotice(kNoticeEventOther, index, GetDisplayName(), "");
        else
            ShowCountryNotice(kNoticeEventOthers, index, actionText, GetDisplayName());
    }

    // The chosen commands run on the simulating machine alone, while the local part below runs on
    // each machine.
    if (HookSimulationAllowed()) Execute(chosen, *c, GetProvinceOwner());
    ApplyLocalCommands(chosen, *c);
}

// The hooks start empty, and the callers here test each one before calling it.
SGameEventHooks& GameEventHooks() {
    static SGameEventHooks hooks;
    return hooks;
}

void ResetGameEventHooks() {
    GameEventHooks() = SGameEventHooks();
}

// Null when the id is unknown or belongs to another kind of object.
CGameEvent* FindGameEvent(int id) {
    CTypedIdentified* found = FindObjectById(CObjectId(kIdTypeEvent, id));
    // The daily invention roll looks up every invention: an object that is
    // a game event itself is known from its type alone, and only another
    // kind needs the cast's search of its bases.
    if (found && typeid(*found) == typeid(CGameEvent)) return static_cast<CGameEvent*>(found);
    return dynamic_cast<CGameEvent*>(found);
}

void RunInheritedInvention(const CObjectId& id, CCountry& country) {
    const CGameEvent* e = id.type == kIdTypeEvent ? FindGameEvent(id.id) : nullptr;
    if (!e) return;
    // Works on a copy of action A, so settling the arguments leaves the event as it was read. The
    // commands run at once, without a message or a pending choice.
    CCommandList list(e->actions[0]);
    const SCommandFiring firing = e->MakeFiring(&country);
    ResolveArguments(list, firing, country);
    if (IsValid(list, firing, country)) list.Execute(country);
}

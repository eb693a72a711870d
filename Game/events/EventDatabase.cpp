/*
 * Reads event files and decides when and for which country each event fires. Inventions, campaign
 * events and random events go into tables that are drawn from on request, while dated events are
 * scheduled as due messages as soon as they are read. A due message comes back through
 * OnExecuteEventMessage to OnDueEvent, which tests the trigger and then fires the event, schedules
 * it again or lets it go. Firing only broadcasts a message; the effects are not applied here. The
 * history and sleeping lists keep finished events from coming due again, and InstallEventDatabase
 * ties all this to the game's hooks.
 */
#include "events/EventDatabase.h"

#include <algorithm>
#include <cctype>

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "core/Log.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "events/GameEvent.h"
#include "session/EventDatabaseHooks.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"

namespace {

constexpr int kCountrySlots = 297;

CEventDatabase* g_Database = nullptr;

CDate Today() {
    const CDate* today = HookCurrentDate();
    return today ? *today : CDate();
}

// A country events fire for. The rebels' pseudo-country is none: nobody
// chooses for it (it is neither played nor run by the computer), so a firing
// for it would wait for its choice for ever and keep the event from every
// other country.
CCountry* CountryOf(int index) {
    if (index == kCountryRebels) return nullptr;
    return index >= 0 && index < kCountrySlots ? GetCountryByIndex(index) : nullptr;
}

// The events that AddEvent puts in none of the three tables and schedules by date instead.
bool IsDated(const CGameEvent& e) {
    return !e.random && !e.invention && !e.campaign;
}

// Days from a to b (30-day months, 12-month years).
int DaysBetween(const CDate& a, const CDate& b) {
    return b.DayCount() - a.DayCount();
}

} // namespace

CEventDatabase::CEventDatabase() = default;

CEventDatabase::~CEventDatabase() = default;

void CEventDatabase::Read(const std::string& path) {
    ReadFile(path, nullptr);
}

// An included file is opened through the parser that names it, a top file directly. Without an
// open file the first stops the including parser with an error and the second raises a critical
// error.
void CEventDatabase::ReadFile(const std::string& path, CParser* includedBy) {
    // A file is read once a game. A save names every file read, included
    // ones too, so loading it reaches an included file twice: reading it
    // again would file its events a second time.
    const auto sameFile = [&path](const std::string& other) {
        // Letter case and the kind of slash do not matter: "db/Events.txt" and "DB\events.txt" are
        // one file. The sizes are compared first because std::equal would otherwise read past the
        // end of a shorter path.
        return other.size() == path.size() &&
               std::equal(other.begin(), other.end(), path.begin(), [](char x, char y) {
                   const auto fold = [](char c) {
                       return c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                   };
                   return fold(x) == fold(y);
               });
    };
    if (std::any_of(m_Files.begin(), m_Files.end(), sameFile)) return;
    std::unique_ptr<CParser> parser;
    if (includedBy) {
        parser = includedBy->OpenInclude(path);
        if (!parser) return;
    } else {
        parser = std::make_unique<CParser>(path.c_str(), "r");
    }
    // Recorded before the reading starts, so a file that includes itself, directly or through
    // another, is turned away by the check above.
    m_Files.push_back(path);
    if (!parser->IsOpen()) {
        if (includedBy) {
            includedBy->Error("Included event file not found");
            includedBy->MarkStoppedOnError();
        } else {
            CriticalError("Event file not found: %s", path.c_str());
        }
        return;
    }
    ReadFrom(*parser);
}

void CEventDatabase::ReadFrom(CParser& parser) {
    for (;;) {
        // Of the answers, -1 ends the reading, 0 is a closing brace and 1 is a statement to
        // handle; others are skipped.
        const int got = parser.ReadStatement();
        if (got == -1) return;
        if (got == 0) {
            parser.NextToken(); // the closing brace ends the file's reading
            return;
        }
        if (got != 1) continue;
        switch (parser.Lhs().kind) {
        case KW_event: {
            if (!parser.RhsIsBlock()) {
                parser.Error("unknown data defined in event database");
                return;
            }
            auto event = std::make_unique<CGameEvent>();
            const int answer = event->Read(parser);
            // Has to come before AddEvent, which takes the event over and may schedule it at once.
            if (!event->random) event->ApplyOffset();
            AddEvent(std::move(event));
            if (answer == -1) return; // the file ended inside the event
            break;
        }
        case KW_include:
            if (parser.RhsIsBlock()) {
                parser.Error("unknown data defined in event database");
                return;
            }
            // A refused include skips only this statement; the rest of the file is still read.
            if (!m_IncludesAllowed) {
                parser.Error("Include refused");
                break;
            }
            ReadFile(parser.Rhs().Text(), &parser);
            break;
        default:
            parser.Error("unknown data defined in event database");
            return;
        }
    }
}

// With several flags set, invention wins over campaign and campaign over random. Events of these
// kinds are only stored; any other event is also scheduled, unless it has ended or is in the
// history.
void CEventDatabase::AddEvent(std::unique_ptr<CGameEvent> owned) {
    CGameEvent& event = *owned;
    const int id = event.GetEventId();
    std::vector<int>* table = event.invention ? &m_Inventions
                              : event.campaign ? &m_Campaigns
                              : event.random   ? &m_Random
                                               : nullptr;
    // The refused event is destroyed on return, since it has not yet been moved into m_Events.
    if (table && static_cast<int>(table->size()) >= kTableSize) {
        CriticalError("Event %d refused: %d events of its kind are the most a game holds", id,
                      kTableSize);
        return;
    }
    m_Events.push_back(std::move(owned));
    if (table) {
        table->push_back(id);
        return;
    }
    // A dated event.
    const CDate today = Today();
    if (today.IsAfterOrEqual(event.GetEndDate())) return;
    if (m_History.Contains(event.GetId())) return;
    // An event dated 10 days ahead comes due in 10 days; one dated today or earlier, but not yet
    // ended, comes due tomorrow.
    const int days = event.date.IsAfter(today) ? DaysBetween(today, event.date) : 1;
    // An event that names no country comes due for the local player's.
    const int countryIndex = event.country > 0 ? event.country : LocalPlayerIndex();
    ScheduleDue(id, countryIndex, days);
}

// The message goes to the session receiver, which is how OnExecuteEventMessage tells it from a
// firing. Each call also draws one number from GameRandom.
void CEventDatabase::ScheduleDue(int eventId, int countryIndex, int days) {
    CDate due = Today();
    due.AddDays(days);
    auto* m = new CCatalogueEvent(kEventFireMessage, kSessionReceiverExecId);
    m->SetObjectId(kEventIdOffset, CObjectId(kIdTypeEvent, eventId));
    m->SetObjectId(kEventCountryOffset, CObjectId(kIdTypeCountry, countryIndex));
    m->SetInt(kEventValueOffset, GameRandom());
    ScheduleEvent(m, due);
}

void CEventDatabase::ScheduleRandomEvent(int countryIndex) {
    if (m_Random.empty()) return;
    CCountry* c = CountryOf(countryIndex);
    if (!c) return;
    CGameEvent* pick = nullptr;
    for (int picks = 1;; ++picks) {
        const int r = GameRandom();
        CGameEvent* e = FindGameEvent(m_Random[static_cast<size_t>(r) % m_Random.size()]);
        const bool acceptable = e && !e->happened && (e->country == countryIndex || e->country == 0) &&
                                e->TestTrigger(*c);
        // The limit is tested after the draw, so a fruitless search takes kMaxRandomPicks + 1
        // numbers, and the last of them cannot win.
        if (picks > kMaxRandomPicks) return;
        if (acceptable) {
            pick = e;
            break;
        }
    }
    const int n = c->ownedProvinces.GetCount();
    // More provinces shorten the wait. With 10, a is 300 and the event comes due in 350 to 748
    // days; from 20 on, a stays at 100 and the range is 150 to 348. The trigger is tested again on
    // that day.
    const int a = std::max(100, 500 - 20 * n);
    const int b = GameRandom() % a;
    const int cDays = GameRandom() % 100;
    ScheduleDue(pick->GetEventId(), countryIndex, 50 + cDays + a + b);
}

int CEventDatabase::OnExecuteEventMessage(CZUEvent* message) {
    if (!message || message->GetId() != kEventFireMessage) return 0;
    // Fire uses the same message id but addresses the event itself, so a broadcast firing is not
    // taken for a due message.
    if (message->GetRecipient() != kSessionReceiverExecId) return 0;
    // Due messages are this machine's own; none comes from another.
    if (message->IsFromPeer()) {
        NetLogLine("Dropped: a due event message from another machine");
        return kEventTaken;
    }
    OnDueEvent(message);
    return kEventTaken;
}

void CEventDatabase::OnDueEvent(CZUEvent* message) {
    // The message is used up here and not scheduled again.
    if (!HookSimulationAllowed()) return;
    const CObjectId eventId = message->GetObjectId(kEventIdOffset);
    CGameEvent* event = eventId.type == kIdTypeEvent ? FindGameEvent(eventId.id) : nullptr;
    if (!event || event->sleeping || IsOnSleepingList(eventId.id)) return;

    const CObjectId countryId = message->GetObjectId(kEventCountryOffset);
    const int payloadCountry = countryId.type == kIdTypeCountry ? countryId.id : -1;
    CCountry* c = CountryOf(payloadCountry);
    // An event tied to a province goes to that province's owner, whatever country the message
    // names. The owner also stands in when the named country does not exist.
    if (event->province > 0 || !c) c = event->GetProvinceOwner();
    if (c && c->GetIndex() == kCountryRebels) c = nullptr; // retried like a province without owner

    const bool dated = IsDated(*event);
    const CDate today = Today();
    if (!c) {
        if (event->random) return;
        // The retry keeps the message's country and waits offset + 1 days, so even an offset of 0
        // puts it on a later day.
        if (dated && event->IsBeforeDeathDate() && !m_History.Contains(event->GetId()))
            ScheduleDue(event->GetEventId(), payloadCountry, event->offset + 1);
        return;
    }
    if (dated && m_History.Contains(event->GetId())) return;

    if (event->TestTrigger(*c)) {
        // A known invention neither fires nor is scheduled again.
        if (event->invention && c->inventions.Contains(event->GetId())) return;
        // The mark travels in the firing message. Random and persistent events carry none, so they
        // are not marked for the history.
        const int mark = event->random      ? EVENT_MARK_NONE
                         : event->invention ? EVENT_MARK_INVENTION
                         : event->persistent ? EVENT_MARK_NONE
                                             : EVENT_MARK_HISTORY;
        Fire(*event, *c, mark);
        // The country's next random event is scheduled from this one, whether or not its trigger
        // held; without this call the chain would end.
        if (event->random) ScheduleRandomEvent(c->GetIndex());
        return;
    }
    if (event->random) {
        ScheduleRandomEvent(c->GetIndex());
        return;
    }
    // A dated event whose trigger fails is tried again every offset + 1 days until its death date.
    if (dated && event->IsBeforeDeathDate())
        ScheduleDue(event->GetEventId(), c->GetIndex(), event->offset + 1);
    (void)today;
}

// Respects the trigger and the happened flag, both of which ForceEvent ignores.
void CEventDatabase::TryFireEvent(int countryIndex, int eventId) {
    CGameEvent* event = FindGameEvent(eventId);
    CCountry* c = CountryOf(countryIndex);
    if (!event || event->happened || !c) return;
    if (event->TestTrigger(*c)) Fire(*event, *c);
}

void CEventDatabase::ForceEvent(int countryIndex, int eventId) {
    CGameEvent* event = FindGameEvent(eventId);
    CCountry* c = CountryOf(countryIndex);
    if (!event || !c) return;
    Fire(*event, *c);
}

void CEventDatabase::RollInvention(int countryIndex) {
    if (m_Inventions.empty()) return;
    CCountry* c = CountryOf(countryIndex);
    if (!c) return;
    const int k = c->inventions.GetCount();
    // With literacy 0.5, 40 or more in the two pop sizes, 20 inventions and prestige 100 this
    // gives 6 + 40 + 20 + 10 = 76. Numbers 0 to 76 then pass, 77 chances in 5000.
    float w = (c->literacy * 10.0f + 1.0f) +
              std::min(c->popSizeByType[4] + c->popSizeByType[5], 40.0f) +
              static_cast<float>(std::max(0, 100 - k) / 4) + std::min(c->prestige * 0.1f, 50.0f);
    // Negative prestige can pull the sum down; the floor leaves numbers 0 and 1 passing.
    if (w < 1.0f) w = 1.0f;
    const int r = GameRandom() % 5000;
    if (static_cast<float>(r) > w) return;

    std::vector<int> marked;
    for (const CObjectId& id : c->inventions)
        if (id.id < 1000) marked.push_back(id.id);
    const CDate today = Today();
    CGameEvent* choice = nullptr;
    int best = 0;
    // Ids above 1000 are taken in table order: the first unknown one whose trigger holds ends the
    // search, even over a better score found earlier. The others compete by score.
    for (int id : m_Inventions) {
        if (id <= 1000 && std::find(marked.begin(), marked.end(), id) != marked.end()) continue;
        CGameEvent* e = FindGameEvent(id);
        if (!e || e->happened || e->date.IsAfter(today)) continue;
        if (id > 1000) {
            if (e->TestTrigger(*c) && !c->inventions.Contains(e->GetId())) {
                choice = e;
                break;
            }
            continue;
        }
        // Older events score higher, and days past the end count again. Dated 400 days ago and
        // ended 100 days ago, with 500 drawn, an event scores 500 + 400 + 100 = 1000.
        int score = GameRandom() % 1024 + DaysBetween(e->date, today);
        const CDate end = e->GetEndDate();
        if (today.IsAfter(end)) score += DaysBetween(end, today);
        // The trigger is tested only for a score that beats the best so far, and on a tie the
        // earlier event stays.
        if (score > best && e->TestTrigger(*c)) {
            choice = e;
            best = score;
        }
    }
    if (choice) Fire(*choice, *c, EVENT_MARK_INVENTION);
}

// Searches like ScheduleRandomEvent, with the same limit, but also skips events dated in the
// future, does not compare the event's own country and fires at once.
void CEventDatabase::FireCampaignEvent(int countryIndex) {
    if (m_Campaigns.empty()) return;
    CCountry* c = CountryOf(countryIndex);
    if (!c) return;
    const CDate today = Today();
    for (int picks = 1;; ++picks) {
        const int r = GameRandom();
        CGameEvent* e = FindGameEvent(m_Campaigns[static_cast<size_t>(r) % m_Campaigns.size()]);
        const bool acceptable = e && !e->happened && !e->date.IsAfter(today) && e->TestTrigger(*c);
        if (picks > kMaxRandomPicks) return;
        if (acceptable) {
            Fire(*e, *c);
            return;
        }
    }
}

void CEventDatabase::Fire(CGameEvent& event, CCountry& c, int mark) {
    auto* m = new CCatalogueEvent(kEventFireMessage, event.GetId());
    m->SetObjectId(kEventIdOffset, event.GetId());
    m->SetI16(kEventMarkOffset, static_cast<int16_t>(mark));
    m->SetObjectId(kEventCountryOffset, c.GetId());
    m->SetInt(kEventValueOffset, GameRandom());
    // Set before the broadcast, so the event already has its country when the message is handled.
    event.currentCountry = &c;
    BroadcastEvent(m);
}

// Repeated calls add nothing. A sleeping event goes on both lists, so HasEventOccurred does not
// count it as having occurred.
void CEventDatabase::MarkEventHappened(const CGameEvent& event) {
    if (!m_History.Contains(event.GetId())) m_History.Append(event.GetId());
    if (event.sleeping && !m_Sleeping.Contains(event.GetId())) m_Sleeping.Append(event.GetId());
}

bool CEventDatabase::HasEventOccurred(int eventId) const {
    const CObjectId id(kIdTypeEvent, eventId);
    return m_History.Contains(id) && !m_Sleeping.Contains(id);
}

bool CEventDatabase::IsOnSleepingList(int id) const {
    return m_Sleeping.Contains(CObjectId(kIdTypeEvent, id));
}

CEventDatabase* GetEventDatabase() {
    return g_Database;
}

void CreateEventDatabase() {
    DeleteEventDatabase();
    g_Database = new CEventDatabase;
}

// The pointer is cleared because the installed hooks test it on every call.
void DeleteEventDatabase() {
    delete g_Database;
    g_Database = nullptr;
}

// The hooks look the database up when called, so they can be installed before it is created; until
// then they do nothing or answer with null or an empty list.
void InstallEventDatabase() {
    CEventDatabaseHooks& hooks = EventDatabaseHooks();
    hooks.create = &CreateEventDatabase;
    hooks.destroy = &DeleteEventDatabase;
    hooks.read = [](const std::string& path) {
        if (g_Database) g_Database->Read(path);
    };
    // This and the sleeping hook hand out the live list, which is valid only until the database is
    // deleted.
    hooks.history = []() -> CIntPairList* { return g_Database ? &g_Database->GetHistoryList() : nullptr; };
    hooks.sleeping = []() -> CIntPairList* {
        return g_Database ? &g_Database->GetSleepingList() : nullptr;
    };
    hooks.files = [] { return g_Database ? g_Database->GetFileNames() : std::vector<std::string>{}; };
    hooks.call = [](int kind, int country, int event) {
        if (!g_Database) return;
        switch (kind) {
        case EVENT_CALL_FIRE_CAMPAIGN: g_Database->FireCampaignEvent(country); break;
        case EVENT_CALL_ROLL_INVENTION: g_Database->RollInvention(country); break;
        case EVENT_CALL_TRY_FIRE: g_Database->TryFireEvent(country, event); break;
        case EVENT_CALL_FIRE: g_Database->ForceEvent(country, event); break;
        case EVENT_CALL_SCHEDULE_RANDOM: g_Database->ScheduleRandomEvent(country); break;
        default: break;
        }
    };
    Seams().executeEvent = [](CZUEvent* message) {
        if (g_Database) g_Database->OnExecuteEventMessage(message);
    };
    CEffectHooks& effects = EffectHooks();
    effects.eventName = [](const CObjectId& id, std::string& name) {
        const CGameEvent* e = id.type == kIdTypeEvent ? FindGameEvent(id.id) : nullptr;
        // On failure the caller's name is left untouched.
        if (!e) return false;
        name = e->GetDisplayName();
        return true;
    };
    effects.postInvention = [](const CObjectId& id, CCountry& country) {
        const CGameEvent* e = id.type == kIdTypeEvent ? FindGameEvent(id.id) : nullptr;
        // The first list is replayed only when the second is empty, so an event that offers a
        // choice is left out.
        if (e && e->actions[1].IsEmpty()) PostCommandList(e->actions[0], country);
    };
    effects.post = [](const CCommandList& list, CCountry& country) { PostCommandList(list, country); };
    // The index is not checked here; it must be below the list's command count.
    effects.describe = [](const CCommandList& list, int index) {
        return DescribeCommand(list.GetCommand(index));
    };
}

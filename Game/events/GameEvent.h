// A game event: one entry of an event file (dated, random, invention or
// campaign) with its texts, date window, country, province, trigger and the
// four actions A to D. The event database reads and fires events; the event
// carries out the fire message (144) and the choice message (114) on every
// machine.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/NamedObject.h"
#include "world/CommandList.h"

class CAndTrigger;
class CCountry;
class CParser;
class CZUEvent;
struct SCommandFiring;

inline constexpr int kEventFireMessage = 144;
inline constexpr int kEventChoiceMessage = 114;
// Payload offsets of both messages: the event id, the country id, and the
// seed (144) or the choice (114).
inline constexpr int kEventIdOffset = 20;
inline constexpr int kEventCountryOffset = 28;
inline constexpr int kEventValueOffset = 36;
// The fire message's mark, in the two unused bytes of its event id field:
// what the due step records of the firing, so that every machine keeps the
// same history (a due firing and a forced one look alike otherwise).
inline constexpr int kEventMarkOffset = 22;
enum EventFireMark : int {
    EVENT_MARK_NONE = 0,
    EVENT_MARK_HISTORY = 1,   // MarkEventHappened after the firing
    EVENT_MARK_INVENTION = 2, // the country's list of happened events
};

inline constexpr int kEventNameMax = 255;
inline constexpr int kEventDescriptionMax = 4095;

class CGameEvent : public CTypedIdentified, public CNamedObject {
public:
    CGameEvent();
    ~CGameEvent() override;

    // Messages 144 and 114; every other message is ignored. Answers 3.
    int HandleEvent(CZUEvent* message) override;
    // Reads the event block (its opening brace taken): 0 at its closing
    // brace, -2 on an unknown key (reported), -1 when the file ends inside.
    int Read(CParser& parser);
    int Read(CParser* parser) override { return parser ? Read(*parser) : -1; }
    const char* GetName() const override { return m_Name.c_str(); }
    // Stores the id with type 7 and registers the event.
    void SetEventId(int id);
    int GetEventId() const { return GetId().id; }

    // When the offset is not 0, moves the date forward by a draw mod offset days.
    void ApplyOffset();
    // The death date when it lies after the date, else the date plus the offset.
    CDate GetEndDate() const;
    // Today is strictly before the death date (false without one).
    bool IsBeforeDeathDate() const;
    // The owner of the event's province when its id lies in 0..2863.
    CCountry* GetProvinceOwner() const;
    // The name; for a campaign event the name's text used as a format whose
    // %s takes the area name of the campaign province.
    std::string GetDisplayName() const;
    // Checks the four actions and fills an empty name and description from
    // EVENTNAME%d and EVENTDESC%d.
    void PrepareTexts();
    // The action's own text, else the text of EVENTACT%d[A-D].
    std::string GetActionText(int choice) const;
    // Queues the choice message for the current country.
    void PostChoice(int choice);
    // The computer's choice with one draw.
    int ComputerChoice() const;
    // Tests the trigger for the country (made the current country first).
    bool TestTrigger(CCountry& country);
    // The record the argument rules see of a firing.
    SCommandFiring MakeFiring(CCountry* country) const;
    // The four lists of the country's latest firing that awaits its choice,
    // as its fire message resolved them; null when none awaits it.
    const std::vector<CCommandList>* GetFiringLists(int countryIndex) const {
        const auto firing = m_Firings.find(countryIndex);
        return firing == m_Firings.end() || firing->second.empty() ? nullptr : &firing->second.back();
    }

    // The texts as read or prepared.
    const std::string& GetDescription() const { return m_Description; }
    const std::string& GetPicture() const { return m_Picture; }

    CCountry* currentCountry = nullptr;
    int province = -1;
    int style = 0;
    bool happened = false;
    bool sleeping = false;
    bool show = false;
    bool random = false;
    bool invention = false;
    bool persistent = false;
    bool campaign = false;
    int campaignProvince = 0;
    CDate date;
    CDate deathDate;
    int offset = 0;
    int country = 0;
    CCommandList actions[4];
    std::unique_ptr<CAndTrigger> trigger;
    bool aiEvent = false;

    // Countries for which the event has fired and whose choice is awaited,
    // once for every firing that awaits one (an event forced again for a
    // country before its choice awaits two).
    std::vector<int> pendingChoices;

private:
    void OnFire(CZUEvent& message);
    void OnChoice(CZUEvent& message);
    // Resolves (optional) and checks the four lists of the firing; false and
    // the console line at the first invalid list.
    bool CheckLists(std::vector<CCommandList>& lists, CCountry& country, bool resolve);
    void ChooseCampaignProvince(CCountry& country);

    std::string m_Name;
    std::string m_Description;
    std::string m_Picture = "default";
    // The lists of the firings in progress: resolved at the fire message,
    // checked again and executed at the choice (the event keeps its own lists
    // as read). A country's firings are chosen in the order they fired.
    std::map<int, std::deque<std::vector<CCommandList>>> m_Firings; // by country index
};

// What the event reaches beyond its floor. Empty entries do nothing.
struct SGameEventHooks {
    // Opens the event window for the local player's prepared event, whose
    // buttons call PostChoice (EventWindow.h fills it).
    std::function<void(CGameEvent&)> openWindow;
    // The game screen supplies the local player's form of address for %t in
    // descriptions.
    std::function<std::string()> formOfAddress;
    // The current date as the message log writes it.
    std::function<std::string()> dateText;
    // Told of every firing this machine carries out (after its lists were
    // resolved and found valid) and of every choice it carries out (before
    // the chosen list takes effect). Empty: nobody is told.
    std::function<void(const CGameEvent&, const CCountry&)> fired;
    std::function<void(const CGameEvent&, const CCountry&, int choice)> chosen;
};
SGameEventHooks& GameEventHooks();
void ResetGameEventHooks();

// Notice kinds of the game-message table, and the message log's line, for
// the choice message.
inline constexpr int kNoticeEventOther = 3;      // EVENTOTHER
inline constexpr int kNoticeEventOthers = 4;     // EVENTOTHERS
inline constexpr int kNoticeEventLogLine = -1;   // the message log's line

// The event with the id, or null.
CGameEvent* FindGameEvent(int id);

// An invention a country made during play inherits: the first action list
// of the event, resolved for the country and pruned of what cannot apply,
// runs for it. An id that is not an event's does nothing.
void RunInheritedInvention(const CObjectId& id, CCountry& country);

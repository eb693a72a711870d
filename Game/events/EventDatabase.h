// The event database: owns every game event of the running game, files them
// by kind as they are read and decides, on the machine that runs the
// simulation, when one fires for a country: dated events at their date,
// random events one after another per country, invention events by a daily
// roll and campaign events during election campaigns. Its history and
// sleeping lists are the only event state a save holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IdList.h"

class CCountry;
class CGameEvent;
class CParser;
class CZUEvent;

// Messages to the database travel as {2, 7}, which the session receiver
// hands to it.
class CEventDatabase {
public:
    static constexpr int kTableSize = 9999;
    static constexpr int kMaxRandomPicks = 100;

    CEventDatabase();
    ~CEventDatabase();
    CEventDatabase(const CEventDatabase&) = delete;
    CEventDatabase& operator=(const CEventDatabase&) = delete;

    // Reads an event file (a game path); includes nest inside it.
    void Read(const std::string& path);
    // Reads event statements from an open parser (its rest of file).
    void ReadFrom(CParser& parser);
    // Files a newly read event (takes it).
    void AddEvent(std::unique_ptr<CGameEvent> event);
    void ScheduleRandomEvent(int country);
    // Message 144 addressed to the database: runs OnDueEvent. Answers 3 when taken.
    int OnExecuteEventMessage(CZUEvent* message);
    void OnDueEvent(CZUEvent* message);
    void TryFireEvent(int country, int eventId);
    void ForceEvent(int country, int eventId);
    void RollInvention(int country);
    void FireCampaignEvent(int country);
    void MarkEventHappened(const CGameEvent& event);
    bool HasEventOccurred(int eventId) const;

    CIntPairList& GetHistoryList() { return m_History; }
    CIntPairList& GetSleepingList() { return m_Sleeping; }
    const std::vector<std::string>& GetFileNames() const { return m_Files; }
    const std::vector<std::unique_ptr<CGameEvent>>& GetEvents() const { return m_Events; }
    const std::vector<int>& GetRandomTable() const { return m_Random; }
    const std::vector<int>& GetInventionTable() const { return m_Inventions; }
    const std::vector<int>& GetCampaignTable() const { return m_Campaigns; }

    // Include statements are refused (reading bytes from outside the game folder).
    void SetIncludesAllowed(bool allowed) { m_IncludesAllowed = allowed; }

    // Builds and broadcasts the fire message for the country, with the due
    // step's mark.
    void Fire(CGameEvent& event, CCountry& country, int mark = 0);

private:
    void ReadFile(const std::string& path, CParser* includedBy);
    void ScheduleDue(int eventId, int countryIndex, int days);
    bool IsOnSleepingList(int id) const;

    std::vector<std::unique_ptr<CGameEvent>> m_Events;
    std::vector<int> m_Random, m_Inventions, m_Campaigns;
    std::vector<std::string> m_Files;
    CIntPairList m_Sleeping;
    CIntPairList m_History;
    bool m_IncludesAllowed = true;
};

// The running game's database, or null.
CEventDatabase* GetEventDatabase();
void CreateEventDatabase();
void DeleteEventDatabase();

// Fills the session's and the world's hooks with the database.
void InstallEventDatabase();

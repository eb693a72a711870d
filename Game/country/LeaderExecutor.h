// The leader executor {2, 5}: on the machine that runs the simulation it
// makes a country's new leaders (a historical one that is due, else a random
// one), charges the leader price in leadership and brings each leader into
// its country's pool on every machine; it also answers replacement requests.
#pragma once

class CCountry;
class CZUEvent;

class CLeaderExecutor {
public:
    // Answers 0. Nothing where the simulation does not run. A request from
    // another machine that speaks for a country its player does not play is
    // dropped and logged.
    static int OnMessage(CZUEvent* message);
    // A leader for the country: a general when `general` is not 0, else an
    // admiral. Nothing when the country lacks the leadership.
    static void CreateLeader(int country, int general);
};

void CreateLeaderExecutor();
void DeleteLeaderExecutor();

// The country's handler of 122: the leader of the message, given to the
// country (it joins the pool when 127 makes it arrive).
int CountryOnCreateLeader(CCountry& country, CZUEvent* message);
// Installs the handler above and the default-leader names of the units.
void InstallLeaderHandlers();

// The country and economy executor {2, 6}: on the machine that runs the
// simulation it checks each economic or domestic request against the state
// here and re-posts it as the execute message to the country, province or
// building that applies it on every machine.
#pragma once

class CZUEvent;

class CCountryExecutor {
public:
    // Answers 0. Nothing where the simulation does not run. A request that
    // fails its check is dropped silently; a request from another machine
    // that speaks for a country other than the one its player plays, or
    // carries a value no command produces, is dropped and logged in the net
    // log.
    static int OnMessage(CZUEvent* message);
};

// Makes the executor and registers it with the host dispatcher, resp. takes
// it out again.
void CreateCountryExecutor();
void DeleteCountryExecutor();

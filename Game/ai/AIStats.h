// Counts of the orders the computer opponents' agents gave since the last
// reset: what a headless run reports about the computer's forces.
#pragma once

struct SAIOrderCounts {
    long buildOrders = 0;      // 280
    long deployedIntoUnits = 0; // 281
    long deployedToPool = 0;   // 284
    long reinforcements = 0;   // 105
    long mobilisations = 0;    // 362
    long reserves = 0;         // 360
    long shipsScrapped = 0;    // 102 of an obsolete ship
    long fleetsDisbanded = 0;  // 60 of an idle fleet without a port
    long expeditions = 0;      // 116
    long transportsStarted = 0;
    long transportsFinished = 0;
    long transportsCancelled = 0;
    long garrisonMoves = 0;     // armies the garrison plans sent inside a cluster
    long garrisonOverland = 0;  // surplus armies sent overland to a cluster that lacks them
    long garrisonShipped = 0;   // surplus pieces handed to transports
    long coverSent = 0;         // armies the cover plans sent to contested fort claims
    long coverShipped = 0;      // of them by transport
    long redeployedDivisions = 0; // ready pool divisions put into garrison armies
};

SAIOrderCounts& AIOrderCounts();

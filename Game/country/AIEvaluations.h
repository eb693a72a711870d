// What the computer opponents and the deal window read of a country's
// situation: how acceptable a trade offer is, how valuable a colonial
// province is, how heavy its debt, how willing it is to fight on and how
// much of its homeland is occupied. Each reads the world and decides
// nothing.
#pragma once

class CCountry;

// A trade offer as the receiver R sees it: the cash each way and five ids
// per list (0 or less: an empty entry).
struct SNegotiationOffer {
    static constexpr int kEntries = 5;
    float cashReceived = 0.0f;
    float cashPaid = 0.0f;
    int provincesReceived[kEntries] = {};
    int provincesGiven[kEntries] = {};
    int coloniesReceived[kEntries] = {};
    int coloniesGiven[kEntries] = {};
    int techsReceived[kEntries] = {};
    int techsGiven[kEntries] = {};
};

// The chance in percent 0..100 that the receiver accepts the sender's offer.
int EvaluateNegotiationDeal(const CCountry& sender, const CCountry* receiver, const SNegotiationOffer& offer);
// What the received cash is worth to a receiver holding `cash`.
float ValueOfCashReceived(float amount, float cash);
// A province's worth in an offer to the receiver, received or given.
float OfferedProvinceValue(const CCountry& receiver, int provinceId, bool given);
// The value 0..100 of a colonial province for the country, 101 for the
// sole piece that completes its area.
int GetColonyValue(const CCountry& c, int provinceId);
// Interest over the estimated daily income.
float GetDebtPressure(const CCountry& c);
// The will to fight on, 0..100.
int GetWarMorale(const CCountry& c);
// The share of the homeland network held by enemies (0 at peace or when
// none of it is held by the country or an enemy).
float GetOccupiedFraction(const CCountry& c);


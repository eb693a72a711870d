// The stages of the computer economy that its budget, trade, pop, reform
// and colony decisions add, called in the day's fixed order. An empty entry
// is skipped.
#pragma once

class CCountry;

struct SAIEconomyStages {
    void (*balanceBudget)(CCountry&) = nullptr;
    void (*convertToCraftsmenAndClerks)(CCountry&) = nullptr;
    void (*demoteSoldiers)(CCountry&) = nullptr;
    void (*recruitSoldiers)(CCountry&) = nullptr;
    void (*convertToCapitalists)(CCountry&) = nullptr;
    void (*reforms)(CCountry&) = nullptr;
    void (*colonise)(CCountry&) = nullptr;
    void (*claimColonies)(CCountry&) = nullptr;
    void (*grantStatehood)(CCountry&) = nullptr;
    void (*pickRival)(CCountry&) = nullptr;
    void (*autoTrade)(CCountry&) = nullptr;
};
// Stand-in: the budget and trade automation, and the pop, reform and colony
// decisions of the computer economy fill these entries; until then each is
// skipped.
SAIEconomyStages& AIEconomyLaterStages();

// A decision line to the computer economy's log sink (printf format).
void AIEconomyTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

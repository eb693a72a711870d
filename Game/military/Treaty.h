// A dated agreement between two countries that ends by itself.
#pragma once

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/NamedObject.h"

class CFieldDescriptor;
class CParser;
class CZUEvent;

enum TreatyKind : int {
    TREATY_GENERIC = 0,
    TREATY_EXCLUSION_ACT = 1,
    TREATY_COLONY_STOP = 2,
    TREATY_WAR_INDEMNITIES = 3,
    TREATY_PEACE = 4,
};
constexpr int kTreatyKindCount = 5;

// Years a treaty of a kind lasts (20 for generic and unknown kinds).
int TreatyDurationYears(int kind);
// Message kind shown to the local player when a treaty of the kind expires.
int TreatyExpiryMessageKind(int kind);
// Keyword of a kind as written ("generic" for unknown kinds) and read (any
// other keyword reads as generic).
int TreatyKindToToken(int kind);
int TreatyKindFromToken(int keywordId);

class CTreaty : public CNamedObject, public CIdentified {
public:
    CTreaty() = default;
    ~CTreaty() override = default;

    // Stores the kind, clears both countries and the continent, starts today
    // and expires after the kind's duration.
    virtual void Init(int kind);

    // On the loop tick (26): answers 1 (delete me) on the first tick after the
    // expiry date, telling the local player when the treaty is theirs.
    int HandleEvent(CZUEvent* message) override;
    int Tick();

    // Reads the body of a treaty block. 0 at the closing brace, -1 at the end
    // of the file, -2 on an error.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;

    bool IsBetween(int a, int b) const {
        return (firstCountry == a && secondCountry == b) ||
               (firstCountry == b && secondCountry == a);
    }

    int firstCountry = 0;
    int secondCountry = 0;
    int kind = TREATY_GENERIC;
    CDate expiryDate;
    CDate startDate;
    int continent = 0;
};

// Peace between the owner (an existing country index) and X: the owner's
// last-peace date toward X becomes today, a peace treaty is made unless one
// exists between the two, and the owner's at-war mark toward X is cleared.
void CreatePeaceTreaty(int owner, int x);

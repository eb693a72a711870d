// A proposal to end a war: the provinces that change hands, the fixed terms,
// the war-score price of it all and the prestige it brings each side.
#pragma once

#include <cstdint>
#include <vector>

#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "core/ObjectId.h"

class CAlliance;
class CFieldDescriptor;
class CParser;

// The province entries an offer holds at most.
constexpr int kPeaceOfferMaxProvinces = 2864;

// Who gives or receives in a peace: a war side, or one country of it making
// a separate peace.
struct SPeaceParty {
    CAlliance* side = nullptr;
    bool separate = false;
    int country = 0;
};

class CPeaceOffer : public CNamedObject, public CIdentified {
public:
    CPeaceOffer() = default;
    ~CPeaceOffer() override = default;

    int HandleEvent(CZUEvent*) override { return 0; }

    // The war-score price of the offer: the provinces' year-scaled values
    // (to their owner when demanding, else to their new owner), each cut to
    // a whole number, and the fixed price of every term. Stored and returned.
    int Value();
    // A white peace: the stored price is 0.
    bool IsZeroValue() const { return computedValue == 0; }
    // The prestige country a gains or loses when the offer is accepted.
    float Evaluate(int a) const;
    // The provinces the giver can cede to the receiver that no offer holds
    // yet, in the order of the giving country's list.
    CList<int>* ListProvinces(const SPeaceParty& receiver, const SPeaceParty& giver) const;

    // Reads the body of a "peace" block: 0 at the closing brace, -1 at the
    // end of the file, -2 on an error (reported).
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;

    // The receiving party named in the offer: from when demanding, else to.
    int ReceivingParty() const { return demanding ? from : to; }

    int type = 0;
    CObjectId war;
    int from = 0;
    int to = 0;
    int numberOfColonies = 0;
    // Province ids and, entry for entry, the index of the country that gets
    // each (0: the receiving party); never more than kPeaceOfferMaxProvinces.
    std::vector<int> provinces;
    std::vector<int> newOwners;
    // The from (to) country makes a separate peace; else it stands for its
    // whole side.
    uint8_t separateFrom = 0;
    uint8_t separateTo = 0;
    uint8_t annexation = 0;
    uint8_t demanding = 0;
    int years = 0;
    float value = 0.0f;
    int computedValue = 0;
    int continent = 0;
    uint8_t exclusionAct = 0;
    uint8_t colonyStop = 0;
    uint8_t satellite = 0;
    uint8_t indemnities = 0;
    uint8_t access = 0;
    uint8_t humiliate = 0;
    uint8_t disarm = 0;
    // How many countries were asked, accepted and refused.
    int asked = 0;
    int accepted = 0;
    int refused = 0;
};

// The country that gets the province: its controller when that belongs to
// the receiver (the receiver country when the controller index is 0),
// otherwise the receiver country.
int PeaceProvinceReceiver(const SPeaceParty& receiver, int province);

// A non-separate offer of the war exists between the leaders of the two
// sides, in either direction.
bool PeaceOfferExistsBetween(const CAlliance* a, const CAlliance* b, const CObjectId& war);
// An offer of the war that is separate on exactly one party exists, whose
// separate party is a country of the list and whose other party is the
// leader of the side.
bool PeaceOfferExistsBetweenSets(const CList<int>& countries, const CAlliance* side,
                                 const CObjectId& war);
// An offer of the war that is separate on both parties exists between a
// country of one list and a country of the other, in either direction.
bool PeaceOfferExistsBetweenLists(const CList<int>& a, const CList<int>& b, const CObjectId& war);

// The fleet: a unit of naval divisions that moves through sea zones and
// ports, carries armies, and counts the distance its ships travel away from
// usable ports against their range.
#pragma once

#include "military/Unit.h"
#include "military/UnitList.h"

class CArmy;

class CNavy : public CUnit {
public:
    explicit CNavy(CCountry* owner = nullptr);
    ~CNavy() override;

    int HandleMessage(CZUEvent* message) override;
    CNavy* AsNavy() override { return this; }
    bool CanRetreatTo(int province) const override;
    int FindRetreatProvince() override;
    float AttritionHere() const override { return AttritionIn(province); }
    float AttritionIn(int province) const override;
    float DailyUpkeep() const override;
    void EnterProvince(int province) override;
    bool Detects(const CUnit& other) override;
    bool MayEngage(const CUnit& other) const override;
    void CancelAllMovement() override;
    float Speed(int province) const override;
    int CounterType() const override;
    // The owner's figure of the last ship's picture; the strip frame is the
    // last ship's type (11 without ships).
    void UpdateCounterGraphics() override;
    // Counter frame 1, then the counter's picture.
    void RefreshCounter() override;
    // The picture of a fleet whose last ship is of that type (-1: no ships):
    // types 7..12 picture 2, 16..19 pictures 3..6, 20..24 pictures 8..12,
    // other naval types 1; 12 without ships.
    static int CounterPicture(int lastShipType);
    // The harbour's ship list while the fleet lies in port.
    CUnitList* ContainingList() override;
    // Why the fleet suffers no attrition where it is ("NU_ATTRITION_I7" in a
    // usable port, "NU_ATTRITION_I8" beside the owner's land), or that it
    // does ("NU_ATTRITION_I0").
    std::string AttritionText() const override;
    // The text of "NU_ATTRITION_D".
    std::string AttritionDescription() const override;

    // Reads the body of a "navalunit" block (after its opening brace); its
    // "landunit" blocks become carried armies, also put in the owner's units.
    // 0 at the closing brace, -1 at the end of the file.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;

    int CountTransports() const;
    bool RemainOnBoard() const { return remainOnBoard; }
    float TransportCapacity() const;
    int CountCarriedDivisions() const;
    // Free transport room: capacity less the carried divisions.
    float FreeRoom() const { return TransportCapacity() - static_cast<float>(CountCarriedDivisions()); }
    bool AddCarriedArmy(CArmy* army);
    void RemoveCarriedArmy(CArmy* army);
    bool IsCarryingTroops() const { return !cargo.IsEmpty(); }
    bool CanUnloadInto(int province) const;
    bool CanUnloadAnywhere() const;
    float MaxRangeUsed() const;
    float MinRange() const;
    bool IsBeyondRange() const;

    CUnitList cargo; // the armies aboard (they delete themselves)
    int port = 0;
    bool remainOnBoard = true;
};

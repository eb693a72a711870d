// The land unit: a unit of land divisions that digs in while it stands
// still, chooses its own retreat province and travels aboard fleets.
#pragma once

#include "military/Unit.h"

class CNavy;

class CArmy : public CUnit {
public:
    explicit CArmy(CCountry* owner = nullptr);
    ~CArmy() override;

    CArmy* AsArmy() override { return this; }
    float StrengthValue() const override { return TotalStrength() * 100.0f; }
    bool CanRetreatTo(int province) const override;
    int FindRetreatProvince() override;
    float AttritionHere() const override;
    float AttritionIn(int province) const override;
    float DailyUpkeep() const override;
    float Speed(int province) const override;
    CUnitList* ContainingList() override;
    int CounterType() const override;
    // The owner's figure of the first division type other than infantry
    // (army figures carry the picture as variant picture + 1) in the
    // figure's own colours; the strip frame is that type.
    void UpdateCounterGraphics() override;
    // The picture: the type of the first division that is not infantry, 0
    // when all are.
    int CounterPicture() const;
    // An army's tooltip has no attrition line.
    std::string AttritionText() const override { return {}; }
    std::string AttritionDescription() const override { return {}; }

    // Reads the body of a "landunit" block (after its opening brace). The
    // caller has created the army with its owner. 0 at the closing brace, -1
    // at the end of the file.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;

    // Onto or off a fleet, or into a province.
    void Embark(int province, CNavy* fleet);
    void DailyDigIn();

    float digIn = 0.0f;
    CNavy* carrier = nullptr;
};

// The battle windows: the battle the first selected unit fights in, with its
// place, the active battle modifiers as icons (six to a row), and for each
// side its flag, leader, division count, strength, morale and first eight
// divisions. Window 3 shows land battles; window 4 adds the two sides' ship
// pictures. The battle's sound plays while one of them is open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/List.h"
#include "core/ObjectId.h"
#include "windows/InfoWindow.h"

class CBoxPanel;
class CCombat;
class CCombatSide;
class CDivision;
class CUnit;

// A modifier icon and its text key.
struct SPtrName {
    CSprite* icon = nullptr;
    const char* key = nullptr;
    bool operator==(const SPtrName& other) const { return icon == other.icon && key == other.key; }
};

class PtrNameList : public CList<SPtrName> {
public:
    void Append(CSprite* icon, const char* key) { AddTail({icon, key}); }
};

// The modifier bits in the order their icons are shown, with their pictures
// and text keys.
struct SBattleModifierIcon {
    uint32_t bit;
    const char* image;
    const char* key;
};
extern const SBattleModifierIcon kBattleModifierIcons[18];

// Where the n-th modifier icon of a row stands relative to the middle of
// the window: 0, -32, 32, -64, 64, -96.
int ModifierIconOffset(int n);

// The ship picture's place for a counter variant (1..4) of the first or the
// second side; false for any other variant, which places no picture.
bool ShipPicturePlace(int variant, bool firstSide, int& px, int& py);

class CBattleWindow : public CInfoWindow {
public:
    static constexpr int kMaxRows = 8;

    explicit CBattleWindow(CPlayerCountry* owner);
    ~CBattleWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    // Draws the rows of the side's divisions in the column at c.
    virtual void DrawDivisionRows(const CCombatSide& side, int c, int top);

    // The battle the kept unit fights in now, or null.
    CCombat* GetBattle() const;
    const std::string& SideName(int side) const { return m_Names[side]; }
    CSprite& Flag(int side) { return *m_Flags[side]; }
    CSprite& Portrait(int side) { return *m_Portraits[side]; }
    // What the last draw showed (tests).
    PtrNameList shownIcons;
    int shownRows[2] = {};
    std::string shownStrength[2];

protected:
    // The side's divisions, every unit's in order.
    void FillDivisions(const CCombatSide& side);
    void BuildIcons(const CCombat& battle);

    CObjectId m_Unit;
    CObjectId m_Battle;
    std::vector<CDivision*> m_Divisions;
    std::unique_ptr<CSprite> m_Flags[2];
    std::unique_ptr<CSprite> m_Portraits[2];
    std::unique_ptr<CSprite> m_StrengthIcon;
    std::unique_ptr<CSprite> m_MoraleIcon;
    std::unique_ptr<CSprite> m_SmallUnits;
    std::vector<std::unique_ptr<CSprite>> m_ModifierIcons;
    std::unique_ptr<CBoxPanel> m_ModifiersPanel;
    std::unique_ptr<CBoxPanel> m_Columns[2];
    std::string m_Names[2];
    bool m_HasFlag[2] = {};
};

class CLandBattleWindow : public CBattleWindow {
public:
    static constexpr int kId = 3;
    using CBattleWindow::CBattleWindow;
    int OnOpen() override;
};

class CNavalBattleWindow : public CBattleWindow {
public:
    static constexpr int kId = 4;
    explicit CNavalBattleWindow(CPlayerCountry* owner);
    ~CNavalBattleWindow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;

    CSprite& Ship(int side) { return *m_Ships[side]; }
    bool shipShown[2] = {};

private:
    std::unique_ptr<CSprite> m_Ships[2];
};

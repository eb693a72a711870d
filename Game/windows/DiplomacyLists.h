// The rows and lists of the diplomacy window: the icon row (one line of text
// behind a small diplomatic icon), the enumeration of country names, the
// scroll list of the war, alliance and other boxes with its line builders,
// and the action row and list, which turn a click into a diplomatic action.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/List.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"

class CAlliance;
class CCountry;
class CDiplomacyWindow;
class CTextButton;

// The strip of small diplomatic icons and what its frames mean.
constexpr const char* kDiplomaticIcons = "GFX\\Interface\\small_diplomatic_icons_24_bit.bmp";
constexpr int kDiplomaticIconFrames = 16;
enum DiplomaticIcon : int {
    kIconContinuation = 0,
    kIconTreaty = 2,
    kIconSatellite = 5,
    kIconDominion = 6,
    kIconAlliance = 7,
    kIconWar = 8,
    kIconColonialWar = 9,
    kIconGreatWar = 10,
    kIconMilitaryAccess = 11,
    kIconNavalAccess = 12,
    kIconGuarantee = 13,
    kIconMilitaryControl = 14,
    kIconClaims = 15,
};

// One line of text behind an icon. A text wider than the line limit is cut
// at spaces and line breaks; every line after the first becomes a row of
// its own with the continuation frame, appended to the list right after.
class CDiplomacyIconRow : public CListItem {
public:
    static constexpr int kLineLimit = 165;
    static constexpr int kWidth = 184;

    // Builds the row (and its continuation rows) and appends them to the list.
    CDiplomacyIconRow(CFont* font, const std::string& text, int frame, CScrollList* list);
    ~CDiplomacyIconRow() override;

    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return kWidth; }

    // The text cut into lines no wider than the limit in the font.
    static std::vector<std::string> CutLines(CFont* font, const std::string& text);

    CFont* font = nullptr;
    std::vector<std::string> lines;
    int frame = 0;
    std::unique_ptr<CSprite> icon;
    CScrollList* list = nullptr;
};

// Appends the names of the listed countries to the text, the skipped one
// left out: "A", "A and B", "A, B and C" (the "and" is the text of "DIAND").
// A line feed starts a new line when the estimated width (10 pixels a
// letter) passes the limit.
void JoinCountryNames(std::string& text, const CList<int>& countries, int skip, int limit);
void JoinCountryNames(std::string& text, const std::vector<int>& countries, int skip, int limit);

// The war, alliance and other boxes: a scroll list of icon rows and plain
// text items, built for one country.
class CDiplomacyInfoList : public CScrollList {
public:
    static constexpr int kWidth = 194;
    static constexpr int kHeight = 78;

    explicit CDiplomacyInfoList(CCountry* owner);

    // The tooltip of the first item under the point; null when none.
    const char* ItemTooltip(int px, int py);
    // An icon row of the text in proforma12.
    void AddIconRow(const std::string& text, int frame);
    void AddAllianceLine(const CCountry& country, const CAlliance& alliance);
    void AddWarLine(const CCountry& country, const CAlliance* side, const CList<int>& others,
                    bool colonial, bool great);
    void AddAllianceLines(const CCountry& country);
    void AddClaimAndControlLines(const CCountry& country);

    CCountry* owner = nullptr;
};

// One action of the action list: a wide text button that shows the action
// and whether it may be taken today.
class CDiplomacyActionRow : public CListItem {
public:
    static constexpr int kWidth = 204;

    // The button is the row's own, or one the window keeps for the action
    // across the daily rebuilds (its look is set again on every draw).
    CDiplomacyActionRow(int action, const std::string& caption, bool enabled, int target,
                        CTextButton* shared = nullptr);
    ~CDiplomacyActionRow() override;

    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return kWidth; }

    int targetIndex = 0;
    int action = 0;
    // Set at construction; cleared for good while the cool-down toward the
    // target runs.
    bool enabled = false;
    std::string caption;
    CFont* font = nullptr;
    CTextButton* button = nullptr;

private:
    std::unique_ptr<CTextButton> m_OwnButton;
};

// The actions toward the target. A click selects nothing: an enabled row
// runs its action in the window.
class CDiplomacyActionList : public CScrollList {
public:
    CDiplomacyActionList(int width, int height, CDiplomacyWindow* window, CCountry* target);

    void SelectItem(CListItem* item) override { OnItemChosen(item); }
    void OnItemChosen(CListItem* item);
    CDiplomacyActionRow* AddAction(int action, bool enabled);

    CDiplomacyWindow* window = nullptr;
    CCountry* target = nullptr;
};

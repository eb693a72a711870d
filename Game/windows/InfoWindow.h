// The base of the in-game windows of the left panel: the arrows with which
// a window steps to the previous or next subject, the pictures many windows
// draw (pop icons, a colour swatch, a gauge, symbols, a bar) and the drawing
// and unit routines the window families share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "screen/PanelWindow.h"

class CCountry;
class CProvince;
class CState;
class CUnit;

class CInfoWindow : public CPanelWindow {
public:
    explicit CInfoWindow(CPlayerCountry* owner);
    ~CInfoWindow() override;
    CInfoWindow(const CInfoWindow&) = delete;
    CInfoWindow& operator=(const CInfoWindow&) = delete;

    // Forward first, then back; a click (or its hot key '.' or ',') runs
    // ShowNext or ShowPrevious. The answer of the button that took it.
    int HandleArrowButtons(CZUEvent* message) override;
    // Back at (window x + 11, y + 2), forward at (window x + 226, y + 2).
    int DrawArrows(int x, int y) override;

    // The gauge at (x, y) with the frame of the value.
    void SetGaugeFrame(int x, int y, float value);
    void DrawPopIcon(int type, int x, int y);
    // The pops of one province counted by type under the ten icons.
    void DrawPopCounts(const CProvince& province, int x, int y, bool framed);
    // The pops without an employer over the provinces of a state; framed.
    void DrawStatePopCounts(const CState& state, int x, int y);
    // The swatch picture flood-filled with the colour from (2, 2).
    void DrawColourSwatch(int x, int y, uint16_t colour);
    // The occupation line of a province (nothing while its owner holds it
    // without a siege). Answers whether a line was drawn.
    bool DrawOccupation(int province, int x, int y);

    CButton* forward = nullptr;
    CButton* back = nullptr;
    CSprite* gauge = nullptr;
    CSprite* smallPopIcons = nullptr;
    CSprite* popIcons = nullptr;
    CBoxPanel* popCountFrame = nullptr;
    CBoxPanel* occupationFrame = nullptr;
    CSprite* swatch = nullptr;
    CSprite* swatchSource = nullptr;
    CSprite* bar = nullptr;
    CSprite* symbols = nullptr;

    // The last counts DrawPopCounts wrote (tests).
    int lastPopCounts[10] = {};
};

// The gauge frame of a value: 15 at exactly 0, else 15 - 14 v kept within
// 0..29 and truncated.
int GaugeFrame(float value);
// n with the text of its ordinal suffix key ("1ST", "2ND", "3RD", "0TH",
// "4TH".."9TH", and "1TH".."3TH" for 11, 12 and 13 mod 100).
std::string FormatOrdinal(int n);
const char* OrdinalSuffixKey(int n);

struct SFloatRecord {
    int key;
    float value;
};
// Largest value first; equal values keep their order.
void SortRecordsByFloat(std::vector<SFloatRecord>& records);

// Each unit of the country in the province without divisions is merged into
// the unit of its family at its place with the most divisions, or disbanded
// when there is none. The requests go through the two callbacks.
using MergeRequest = std::function<void(const CUnit& into, const CUnit& empty)>;
using DisbandRequest = std::function<void(const CUnit& empty)>;
void MergeEmptyUnits(CCountry& country, int province, const MergeRequest& merge,
                     const DisbandRequest& disband);
// The same posting CCountry::PostMergeRequest and PostDisbandUnit.
void MergeEmptyUnits(CCountry& country, int province);

// The window table's titles by window id (text keys with "_HEADER").
const char* WindowTitleKey(int id);

// The province, factory, state and population windows by id; null for
// any other id.
CPanelWindow* MakeProvinceFamilyWindow(int id, CPlayerCountry* owner);

// Fills the game screen's window factory: window 0 the plain base, the
// others their windows.
void InstallWindows();

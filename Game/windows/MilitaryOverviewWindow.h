// The unit row of the military windows: one army or fleet with its symbol,
// name, place and division count on a button. The military overview lists
// the country's units with it; the reorganisation and expeditionary force
// windows list the selected units with it and give it their own handling.
#pragma once

#include <functional>
#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"

class CDrawnButton;
class CPanelWindow;
class CUnit;
class CZUEvent;

class CMilitaryUnitRow : public CListItem {
public:
    // The handling a window gives its rows: called after the background got
    // the event, with the background's answer; answers the row's answer.
    using Handler = std::function<int(CMilitaryUnitRow& row, CZUEvent* message, int answer)>;

    CMilitaryUnitRow(CPanelWindow* window, const CObjectId& unit, Handler handler = {});
    ~CMilitaryUnitRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 224; }
    CUnit* GetUnit() const;

    CObjectId unit;
    std::unique_ptr<CSprite> symbol;
    std::unique_ptr<CDrawnButton> background;
    // What the last draw wrote (tests).
    std::string shownPlace;

private:
    CPanelWindow* m_Window;
    Handler m_Handler;
};

// The expeditionary force window (id 22): the player's own units; the one
// picked is sent to serve the diplomacy target.
#pragma once

#include <memory>

#include "windows/InfoWindow.h"

class CBoxPanel;
class CMilitaryUnitRow;
class CScrollList;
class CTextButton;
class CUnit;

class CExpeditionaryForceWindow : public CInfoWindow {
public:
    static constexpr int kId = 22;

    explicit CExpeditionaryForceWindow(CPlayerCountry* owner);
    ~CExpeditionaryForceWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;

    void FillList();
    // The unit of the selected row, or null.
    CUnit* SelectedUnit() const;
    CScrollList& GetList() { return *m_List; }
    CTextButton& OkButton() { return *m_Ok; }
    CTextButton& CancelButton() { return *m_Cancel; }
    int target = -1;
    std::string shownLine; // the confirmation line of the last draw (tests)

private:
    void Layout();
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Ok;
    std::unique_ptr<CTextButton> m_Cancel;
    std::unique_ptr<CBoxPanel> m_Frame;
};

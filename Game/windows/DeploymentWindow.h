// The deployment list (id 31) completes one deployment: of a unit under
// recruitment or of a reserve division, the player country's deployment
// source. The player picks an army or fleet of the country to join, or
// clicks a province on the map, shown in deployment colouring, to form a
// new one there.
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CDevelopment;
class CDivision;
class CScrollList;
class CTextButton;
class CUnit;

class CUnitRow : public CListItem {
public:
    CUnitRow(CCountry* owner, const CObjectId& unit);

    int Draw(int pass) override;
    int GetHeight() const override { return 50; }
    int GetWidth() const override { return 200; }

    CUnit* Unit() const;

    CObjectId unit;
    bool selected = false;

private:
    CCountry* m_Owner;
};

class CDeploymentListWindow : public CInfoWindow {
public:
    static constexpr int kId = 31;
    static constexpr int kDeploymentMapMode = 4;

    explicit CDeploymentListWindow(CPlayerCountry* owner);
    ~CDeploymentListWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;

    void RefreshList();
    // The source's unit under recruitment or division; null when gone.
    CDevelopment* SourceUnit() const;
    CDivision* SourceDivision() const;
    // Posts the deployment into a province; false when the source may not
    // go there.
    bool DeployInto(int province);

    CScrollList& Rows() { return *m_Rows; }
    CTextButton& OkButton() { return *m_Ok; }
    CTextButton& CancelButton() { return *m_Cancel; }
    CUnitRow* Selected() const;

private:
    void Layout();

    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CTextButton> m_Ok, m_Cancel;
};

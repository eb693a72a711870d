// The windows of one province: the province window (the owner and the
// province at a glance), the province detail window (its resource building,
// projects, crime and pops, with the commands that develop it) and the sea
// zone window.
#pragma once

#include <string>

#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"

class CPieChart;
class CTextButton;
class CDrawnButton;

class CProvinceWindow : public CInfoWindow {
public:
    explicit CProvinceWindow(CPlayerCountry* owner);
    ~CProvinceWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    const char* GetDelayedTooltip(int x, int y) override;
    CObjectId GetSubject() const override;

    int GetProvinceId() const { return m_Province; }
    const windowkit::SShareTable& Nationalities() const { return m_Nationalities; }
    // The score values the last draw showed (military, industry).
    float lastMilitaryScore = 0.0f, lastIndustryScore = 0.0f;
    // Where the last draw put the owner's name, the flags of the war and
    // alliance rows (country indices), and how many nationality lines.
    int lastNameX = 0;
    std::vector<int> lastWarFlags, lastAllianceFlags;
    int lastNationalityLines = 0;

    CSprite *topology, *vegetation, *lifeRating, *navalBase, *goods, *letter, *flagFrame, *shield;
    CSprite *prestigeFlag, *militaryFlag, *industryFlag, *fort, *railroad, *divider;
    CBoxPanel *terrainBox, *lifeBox, *resourceBox, *nationalityBox, *transportBox, *navalBaseBox;
    CDrawnButton* relations;
    CPieChart* pie;

private:
    // The countries of the war and alliance rows, as the draw places them.
    void FlagRows(const CCountry& owner, std::vector<int>& war, std::vector<int>& alliance) const;

    int m_Province = 0;
    windowkit::SShareTable m_Nationalities;
    std::string m_Tooltip;
};

class CProvinceDetailWindow : public CInfoWindow {
public:
    explicit CProvinceDetailWindow(CPlayerCountry* owner);
    ~CProvinceDetailWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    const char* GetDelayedTooltip(int x, int y) override;
    CObjectId GetSubject() const override;
    bool HasArrows() const override { return true; }
    void ShowNext() override { Step(1); }
    void ShowPrevious() override { Step(-1); }

    int GetProvinceId() const { return m_Province; }
    int GetResourceType() const { return m_ResourceType; }
    // What the last draw wrote (tests): the area lines' keys, the growth and
    // migration texts (empty when not drawn), whether the crime box stood.
    std::vector<std::string> lastAreaLines;
    std::string lastGrowth, lastMigration;
    bool lastCrimeBox = false;

    CDrawnButton* resourcePanel;
    CBoxPanel* emptyResourcePanel;
    CSprite *workerShadow, *lifeRating, *fort, *railroad, *navalBase, *topology, *vegetation;
    CBoxPanel *terrainBox, *transportBox, *navalBaseBox;
    CTextButton *expand, *addWorker, *railroadButton, *fortButton, *navalBaseButton;
    CSprite* goods;
    CDrawnButton* population;
    CBoxPanel* lifeBox;
    CSprite* corruption;
    CBoxPanel *crimeBox, *growthBox, *migrationBox;

private:
    void Step(int direction);
    void DrawAreaLines(const CProvince& p);

    int m_Province = 0;
    int m_ResourceType = 59;
    std::string m_Tooltip;
};

class CSeaZoneWindow : public CInfoWindow {
public:
    explicit CSeaZoneWindow(CPlayerCountry* owner);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;

    // The owners of the selected province's neighbours, without repeats, at
    // most ten.
    static std::vector<int> NeighbourOwners(int province);
    int shieldWidth = 0;

private:
    std::string m_Tooltip;
};

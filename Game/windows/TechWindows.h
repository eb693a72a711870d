// The technology tree: the category window (id 24) lists the five areas of
// one category, each with its picture and the names of its technologies,
// known ones in white; the description window (id 25) shows one
// technology with its area and category pictures and its effects.
#pragma once

#include <memory>
#include <vector>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CBoxPanel;
class CDrawnButton;
class CScrollList;
class CTechArea;
class CTechnology;

class CIndustryTechRow : public CListItem {
public:
    static constexpr int kWidth = 176;

    CIndustryTechRow(CPlayerCountry* player, const CObjectId& technology);
    ~CIndustryTechRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return kWidth; }

    CObjectId technology;
    std::unique_ptr<CDrawnButton> background;

private:
    CPlayerCountry* m_Player;
};

class CIndustryTechWindow : public CInfoWindow {
public:
    static constexpr int kId = 24;

    explicit CIndustryTechWindow(CPlayerCountry* owner);
    ~CIndustryTechWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    CObjectId GetSubject() const override { return CObjectId(0, m_Category); }

    int Category() const { return m_Category; }
    const std::vector<std::unique_ptr<CIndustryTechRow>>& Rows() const { return m_Rows; }
    int RowsOfArea(int area) const { return m_RowsPerArea[area]; }
    CSprite& Picture(int category) { return *m_Pictures[category]; }
    // The picture frames the last draw showed, in area order.
    const std::vector<int>& LastFrames() const { return m_LastFrames; }

private:
    int m_Category = 0;
    std::vector<std::unique_ptr<CIndustryTechRow>> m_Rows;
    int m_RowsPerArea[5] = {};
    std::unique_ptr<CSprite> m_Pictures[5];
    std::vector<int> m_LastFrames;
};

class CTechInfoWindow : public CInfoWindow {
public:
    static constexpr int kId = 25;

    explicit CTechInfoWindow(CPlayerCountry* owner);
    ~CTechInfoWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    CObjectId GetSubject() const override { return m_Subject; }

    CScrollList& Description() { return *m_Description; }
    CScrollList& Effects() { return *m_Effects; }
    CSprite* AreaPicture() { return m_AreaPicture.get(); }
    CSprite& CategoryIcon() { return *m_CategoryIcon; }

private:
    // The technology of the subject and its area; false when either is gone.
    bool Lookup(CTechnology*& tech, CTechArea*& area) const;

    CObjectId m_Subject;
    std::unique_ptr<CSprite> m_AreaPicture;
    std::unique_ptr<CSprite> m_CategoryIcon;
    std::unique_ptr<CScrollList> m_Description;
    std::unique_ptr<CScrollList> m_Effects;
    std::unique_ptr<CBoxPanel> m_EffectsBox;
};

// The picture strip of a category (5 frames, one per area); empty outside
// 0..4.
const char* TechCategoryPicture(int category);
// The area record of a technology; null when the technology or its area is
// gone.
CTechArea* TechAreaOf(const CTechnology& technology);

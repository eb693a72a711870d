// The population windows: the country's population broken down six ways
// (pop type, ideology, religion, culture, dominant and secondary issue) with
// a pie chart and the largest shares of each, and the same for the state of
// the selected province. Also the event handling every pop row shares.
#pragma once

#include <array>

#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"

class CButton;
class CPieChart;
class CPop;

class CPopulationWindow : public CInfoWindow {
public:
    enum Table { kTypes, kIdeologies, kReligions, kCultures, kDominant, kSecondary, kTables };
    static constexpr int kSizes[kTables] = {10, 7, 32, 329, 18, 18};

    explicit CPopulationWindow(CPlayerCountry* owner);
    ~CPopulationWindow() override;

    int Draw(int pass) override;
    int OnOpen() override;
    // Adds the counted pops into the six tables and the total: here every
    // pop of the country's owned provinces.
    virtual void CollectPops();

    const windowkit::SShareTable& Tally(int table) const {
        return m_Tables[static_cast<size_t>(table)];
    }
    float Total() const { return m_Total; }
    // The lines the last draw wrote per section.
    int lastLines[kTables] = {};

    std::array<CPieChart*, kTables> pies{};
    std::array<CBoxPanel*, kTables> frames{};

protected:
    // One pop into every table; a value outside its table is not counted.
    void Count(const CPop& pop);

private:
    std::array<windowkit::SShareTable, kTables> m_Tables;
    float m_Total = 0.0f;
};

// The population of the state of the selected province.
class CPopulationOverviewWindow : public CPopulationWindow {
public:
    explicit CPopulationOverviewWindow(CPlayerCountry* owner) : CPopulationWindow(owner) {}

    int HandleEvent(CZUEvent* message) override;
    int OnOpen() override;
    CObjectId GetSubject() const override;
    void CollectPops() override;

    int GetProvinceId() const { return m_Province; }

private:
    int m_Province = 0;
};

// A pop row's events: 1 when its pop is gone; else the face button gets the
// event and a click opens the pop information window (id 40) on the pop with
// a history entry. The face's answer.
int HandlePopRowEvent(const CObjectId& pop, CButton& face, CZUEvent* message);

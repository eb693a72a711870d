// The report's line graphs: one line per selectable nation (prestige,
// population, the technology categories) or per budget item. Each line
// keeps a sample per yearly sample of the book; a legend of check buttons
// under the graph hides and shows the lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Button.h"
#include "report/EyrWindow.h"

class CEyrCheckButton : public CButton {
public:
    CEyrCheckButton(const std::string& name, int country, uint16_t colour);
    int Draw(int pass) override;
    std::string name; // a country tag or a ledger kind key (also its text key)
    int country = 0;  // whose flag is drawn; 0 for none
    uint16_t colour = 0;
};

class CEyrGraphSeries : public CEyrCheckButton {
public:
    static constexpr int kMaxSamples = 301;
    using CEyrCheckButton::CEyrCheckButton;
    // Clamped to 0..1 000 000 (not-a-number gives 0); dropped when full.
    void AddValue(float value);
    // The samples of a saved line up to its closing brace.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;
    int Count() const { return static_cast<int>(values.size()); }

    std::vector<float> values;
    int originX = 0, originY = 0;
    float largest = 0.0f;
};

class CEyrGraph : public CEyrPage {
public:
    CEyrGraph(const std::string& title, int number);
    ~CEyrGraph() override;

    int HandleEvent(CZUEvent* message) override;
    int Read(CParser* parser) override;
    int Draw(int pass) override;
    CFieldDescriptor* Write() override;
    void RenameCountry(int newIndex, int oldIndex) override;
    void AddSeries(CEyrGraphSeries* series);
    CEyrGraphSeries* FindSeries(const std::string& name) const;
    virtual std::string FormatValueLabel(int value) const { return std::to_string(value); }
    virtual float GetMinimumTop() const { return 0.0f; }
    // The texts of the value labels from the top row down (empty where a
    // text repeats one already written) for a scale top.
    std::vector<std::string> ValueLabels(float top) const;
    // The scale top: the largest sample of all lines, or the minimum top.
    float ScaleTop() const;
    // The pixels per unit of value (the scale taken as 1 where the top is 0).
    float Scale() const;
    // The year labels for the current year.
    static std::vector<std::string> YearLabels(int year);
    // The legend rows: a series at (x, y), five to a row.
    void LayoutLegend();

    std::vector<std::unique_ptr<CEyrGraphSeries>> series;
    CSprite* vertical = nullptr;
    CSprite* horizontal = nullptr;
    int originX = 0, originY = 0;
    bool saved = false; // whether the save carries this page
    // The text of the unknown-key report of the reader.
    const char* unknownKeyText = "unknown country tag";
    bool byCountryTag = true;
};

// A graph with one line per nation selectable in the scenario.
class CEyrGraphPage : public CEyrGraph {
public:
    enum Kind { kPrestige, kPopulation, kNationalPopulation, kTechnology };
    CEyrGraphPage(const std::string& title, int number, Kind kind, int category = 0);
    void RecordYear() override;
    virtual float GetValue(int country) const;
    Kind kind;
    int category;
};

// A graph with one line per income or expense kind of the ledger.
class CEyrBudgetGraph : public CEyrGraph {
public:
    CEyrBudgetGraph(const std::string& title, int number, bool income);
    void RecordYear() override;
    bool income;
};

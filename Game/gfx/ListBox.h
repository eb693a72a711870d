// The list box, a box of text lines under a title whose word wrap and line
// colours render the texts of message boxes, and the line graph, a small
// chart of named series of floats over a background picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "gfx/Sprite.h"

class CFont;

class CListBox : public CGfxObject {
public:
    struct Line {
        int value = 0;
        CObjectId objectId{};
        bool selectable = false;
        std::string text;
        std::string fullText;
    };

    // With register set the box enters the render list at 8999 and leaves
    // it again when deleted.
    CListBox(int x, int y, int width, int rows, const std::string& title, CFont* titleFont,
             CFont* textFont, const char* upArrow, const char* downArrow, bool registerIt);
    ~CListBox() override;

    // Wraps the text into lines at the box width, each beginning with the
    // prefix; "\n" (backslash n), CR and LF break lines.
    void AddWrappedText(const std::string& text, const std::string& prefix, bool keepPosition);
    void AddLine(const std::string& text, int value, bool selectable, CObjectId objectId,
                 const std::string* fullText = nullptr);
    void SetTargetSurface(CImageBase* image) { target = image; }
    int Draw(int pass) override;

    int GetLineCount() const { return lineCount; }
    const Line& GetLine(int i) const { return lines[static_cast<size_t>(i)]; }

    std::string lineCode = "%333";
    int width = 0;
    CFont* titleFont = nullptr;
    CFont* textFont = nullptr;
    int x = 0, top = 0, right = 0, bottom = 0;
    int rowHeight = 0;
    int rows = 0;
    int firstShown = 0;
    int lineCount = 0;
    bool centred = true;
    bool centreOnTarget = false;
    // The title is drawn at (x, top); centred over the box when set.
    bool centreTitle = false;
    std::string title;
    CImageBase* target = nullptr;

private:
    std::vector<Line> lines;
    bool registered = false;
};

class CLineSeries : public CNamedObject {
public:
    CLineSeries(uint16_t colour, const std::string& name) : CNamedObject(name), colour(colour) {}
    // Segments across w pixels at scale s.
    void Draw(CImageBase* target, int w, float s) const;

    std::vector<float> values;
    uint16_t colour = 0;
    int x = 0, bottom = 0;
};

class CLineGraph : public CSprite {
public:
    explicit CLineGraph(const std::string& backgroundFile);
    ~CLineGraph() override;
    void AddSeries(uint16_t colour, const std::string& name);
    void AddValue(const std::string& seriesName, float value);
    void UpdateMaximum();
    int Draw(int pass) override;

    std::vector<CLineSeries*> series;
    float maximum = 0.0f;
};

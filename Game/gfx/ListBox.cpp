/*
 * Word-wraps and draws a box of text lines under a title, and plots named series of floats as a
 * line graph. Text enters the list box through AddWrappedText, which splits it and hands each
 * piece to AddLine; Draw then shows the window of lines starting at firstShown. AddLine moves that
 * window to the newest line, while AddWrappedText may move it back to the top. The graph keeps a
 * running maximum as values arrive, and its Draw turns that into the scale and gives each series
 * its place before drawing it.
 */
#include "gfx/ListBox.h"

#include <algorithm>

#include "core/LayerList.h"
#include "core/Utilities.h"
#include "gfx/Font.h"

namespace {

constexpr unsigned char kSection = 167;

int GlyphWidth(CFont* font, unsigned char c) {
    const CByteBuffer* g = font ? font->GetGlyph(c) : nullptr;
    return g ? g->width : 0;
}

} // namespace

CListBox::CListBox(int px, int py, int w, int rowCount, const std::string& titleText,
                   CFont* titleF, CFont* textF, const char*, const char*, bool registerIt)
    : CGfxObject("d"), width(w), titleFont(titleF), textFont(textF), rows(rowCount) {
    rowHeight = textF ? textF->GetLineHeight() : 0;
    x = px;
    top = py + rowHeight;
    right = px + w;
    bottom = rowCount * rowHeight + py + 10;
    title = "%777" + titleText;
    target = BackImage;
    // The flag is set only after a real insertion, so the destructor takes out only a box that was
    // put in.
    if (registerIt && g_pLayerList) {
        g_pLayerList->InsertSorted(this, 8999, 0);
        registered = true;
    }
}

CListBox::~CListBox() {
    if (registered && g_pLayerList) g_pLayerList->RemoveAllFor(this);
}

void CListBox::AddLine(const std::string& text, int value, bool selectable, CObjectId objectId,
                       const std::string* fullText) {
    Line line;
    line.value = value;
    line.objectId = objectId;
    line.selectable = selectable;
    line.text = text;
    if (fullText) line.fullText = *fullText;
    lines.push_back(std::move(line));
    lineCount = static_cast<int>(lines.size());
    // The newest line stays in view.
    if (lineCount > rows) firstShown = lineCount - rows;
}

// Greedy wrap: line holds the finished words, word the one being collected, and lineWidth the
// glyphs of both. The prefix's width is not counted.
void CListBox::AddWrappedText(const std::string& text, const std::string& prefix, bool keep) {
    std::string line = prefix, word;
    int lineWidth = 0;
    // This holds for the whole box, so lines added earlier are drawn from the left edge as well.
    centred = false;
    auto add = [&](const std::string& s) { AddLine(s, 0, true, CObjectId{}); };
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool escapedBreak = c == '\\' && i + 1 < n && text[i + 1] == 'n';
        if (c == '\r' || c == '\n' || escapedBreak) {
            if (escapedBreak) ++i;
            line += word;
            add(line);
            word.clear();
            line = prefix;
            lineWidth = 0;
        } else if (c == ' ') {
            line += word;
            line += ' ';
            word.clear();
            // A space is not tested against the width; the next visible glyph triggers the wrap if
            // the line is full.
            lineWidth += GlyphWidth(textFont, ' ');
        } else if (c == '%' || c == kSection) {
            // A colour code: this character and the next three, no width.
            // One cut short by the end of the text goes along as it is.
            const size_t take = std::min<size_t>(4, n - i);
            // With only two characters left, take is 2 and i moves on by 1, the loop adding the
            // other step.
            word.append(text, i, take);
            i += take - 1;
        } else {
            word += static_cast<char>(c);
            lineWidth += GlyphWidth(textFont, c);
            if (lineWidth > width) {
                // Finished words go out as a line and the current word opens the next one.
                // lineWidth still includes the line just sent, so it is measured again from the
                // word alone.
                if (line.size() > prefix.size()) {
                    add(line);
                    line = prefix;
                    lineWidth = textFont ? textFont->GetTextWidth(word.c_str()) : 0;
                } else {
                    // The word alone is too wide: it breaks before this
                    // character.
                    add(line + word.substr(0, word.size() - 1));
                    word = word.substr(word.size() - 1);
                    lineWidth = GlyphWidth(textFont, c);
                }
            }
        }
    }
    // The remainder is added even when empty, so an empty text still yields one line holding the
    // prefix.
    line += word;
    add(line);
    // AddLine may have scrolled to the end; without keep the text is shown from its first line.
    if (!keep) firstShown = 0;
}

int CListBox::Draw(int) {
    if (!target) return 0;
    if (titleFont) {
        const std::string t = "%000" + title;
        if (centreTitle)
            titleFont->DrawTextCentred(t.c_str(), (x + right) / 2, top, target, 0);
        else
            titleFont->DrawText(t.c_str(), x, top, target, 0);
    }
    const int titleHeight = titleFont ? titleFont->GetLineHeight() : 0;
    if (textFont)
        for (int i = 0; i < rows && firstShown + i < lineCount; ++i) {
            // A negative firstShown leaves the upper rows blank instead of indexing before the
            // first line.
            if (firstShown + i < 0) continue;
            const std::string t = lineCode + lines[static_cast<size_t>(firstShown + i)].text;
            // With top 112, a title 16 high and rows of 12, row 2 is drawn at 112 + 16 + 10 + 24 =
            // 162.
            const int ly = top + titleHeight + 10 + i * rowHeight;
            if (!centred)
                textFont->DrawText(t.c_str(), x, ly, target, 0);
            else if (centreOnTarget)
                textFont->DrawTextCentred(t.c_str(), target->width / 2, ly, target, 0);
            else
                textFont->DrawTextCentred(t.c_str(), (x + right) / 2, ly, target, 0);
        }
    target->Unlock();
    return 0;
}

// --- line graph --------------------------------------------------------------------

void CLineSeries::Draw(CImageBase* target, int w, float s) const {
    // n counts segments, one fewer than the values, so a single value draws nothing and step never
    // divides by zero.
    const int n = static_cast<int>(values.size()) - 1;
    if (n < 1 || !target) return;
    target->penColor = colour;
    const float step = static_cast<float>(w) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // Both ends are computed from the index, not by adding up steps, so neighbouring segments
        // meet exactly. Five values across 100 pixels give steps of 25.
        const int x1 = x + static_cast<int>(static_cast<float>(i) * step);
        const int x2 = x + static_cast<int>(static_cast<float>(i + 1) * step);
        // With bottom 100 and scale 2, a value of 10 lies at 80; zero is held at 99, just above
        // the bottom.
        const int y1 = std::min(bottom - static_cast<int>(values[static_cast<size_t>(i)] * s), bottom - 1);
        const int y2 =
            std::min(bottom - static_cast<int>(values[static_cast<size_t>(i + 1)] * s), bottom - 1);
        target->DrawLine(x1, y1, x2, y2);
    }
}

CLineGraph::CLineGraph(const std::string& backgroundFile) : CSprite(backgroundFile) {}

// The graph owns the series that AddSeries allocates.
CLineGraph::~CLineGraph() {
    for (CLineSeries* s : series) delete s;
}

void CLineGraph::AddSeries(uint16_t colour, const std::string& name) {
    series.push_back(new CLineSeries(colour, name));
}

// The first series whose name matches, ignoring case, takes the value; an unknown name is dropped.
void CLineGraph::AddValue(const std::string& name, float value) {
    for (CLineSeries* s : series) {
        if (!EqualsNoCase(s->GetName(), name.c_str())) continue;
        s->values.push_back(value);
        maximum = std::max(maximum, value);
        // At most one value per pixel of frame width is kept, the oldest going first. The maximum
        // does not fall when a peak leaves; UpdateMaximum recomputes it.
        const size_t limit = static_cast<size_t>(std::max(GetFrameWidth(), 0));
        while (s->values.size() > limit) s->values.erase(s->values.begin());
        return;
    }
}

void CLineGraph::UpdateMaximum() {
    maximum = 0.0f;
    for (CLineSeries* s : series)
        for (float v : s->values) maximum = std::max(maximum, v);
}

int CLineGraph::Draw(int pass) {
    CSprite::Draw(pass);
    const int w = GetFrameWidth(), h = GetHeight();
    // Height 54 and maximum 100 give 0.5, so the peak rises 50 pixels. A maximum of zero uses 1 to
    // avoid the division.
    const float scale = maximum > 0.0f ? static_cast<float>(h - 4) / maximum : 1.0f;
    const GfxRect at = GetPosition();
    for (CLineSeries* s : series) {
        s->x = at.left + 1;
        s->bottom = at.top + h - 1;
        s->Draw(target, w - 2, scale);
    }
    return 0;
}

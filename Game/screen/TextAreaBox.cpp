/*
 * Splits one text over eight stacked scroll lists and paints them onto a window image. The
 * constructor makes the lists, FillAreas gives them their lines, and a derived box then uses
 * AreasHeight to size its window before DrawAreas paints into it.
 */
#include "screen/TextAreaBox.h"

#include <cctype>

#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"

namespace {

constexpr int kCentreWidth = 160;
constexpr int kFullWidth = 288;
constexpr int kAreaHeight = 320;
constexpr int kGap = 5;
constexpr int kTop = 17;

std::string Capitals(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CTextAreaBox::AreaStyles CTextAreaBox::Styles(uint16_t accent) {
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    return {{
        {kCentreWidth, &FontProforma12, accent},
        {kCentreWidth, &FontCorvanell30, white},
        {kCentreWidth, &FontProforma12, accent},
        {kCentreWidth, &FontProformaB12, white},
        {kCentreWidth, &FontProforma12, accent},
        {kFullWidth, &FontProforma12, accent},
        {kFullWidth, &FontProforma12, accent},
        {kFullWidth, &FontProforma12, accent},
    }};
}

CTextAreaBox::CTextAreaBox(const AreaStyles& styles) {
    for (int i = 0; i < kAreas; ++i) {
        auto* list = new CScrollList(styles[i].width, kAreaHeight, 0, 0);
        list->centred = true;
        list->font = styles[i].font;
        list->textColour = styles[i].colour;
        m_Areas[i] = list;
    }
}

CTextAreaBox::~CTextAreaBox() {
    for (CScrollList*& a : m_Areas) {
        delete a;
        a = nullptr;
    }
}

void CTextAreaBox::FillAreas(const std::string& text, unsigned capitals) {
    size_t start = 0;
    for (int i = 0; i < kAreas; ++i) {
        // Empty pieces keep their place: "a;;b" puts "a" in area 0, leaves area 1 empty and puts
        // "b" in area 2.
        const size_t end = text.find(';', start);
        segments[i] =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (capitals & (1u << i)) segments[i] = Capitals(segments[i]);
        m_Areas[i]->DeleteAllItems();
        if (!segments[i].empty()) m_Areas[i]->AddText(segments[i]);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Must add up the same steps as DrawAreas. An empty area still takes its gap, so eight empty areas
// give 40.
int CTextAreaBox::AreasHeight() const {
    int h = 0;
    for (const CScrollList* a : m_Areas)
        h += a->GetCount() * a->font->GetLineHeight() + kGap;
    return h;
}

void CTextAreaBox::DrawAreas() {
    int py = kTop;
    for (int i = 0; i < kAreas; ++i) {
        CScrollList* a = m_Areas[i];
        a->SetTargetSurface(image);
        // Both offsets centre the area in a window 320 wide: (320 - 160) / 2 = 80 and (320 - 288)
        // / 2 = 16.
        a->SetPosition(i <= 4 ? 80 : 16, py);
        a->Draw(0);
        py += a->GetCount() * a->font->GetLineHeight() + kGap;
    }
}

/*
 * Pages through numbered hints in a small window and keeps the place in the config record. Next
 * and Previous both work from nextHint, with m_AfterNext telling which of them wrote it last, and
 * both end in ShowText, which rebuilds the text list. The constructor shows a hint and joins the
 * overlay list; the destructor leaves it and saves the record. PlaceButtons serves events in
 * screen coordinates and Draw in window coordinates.
 */
#include "screen/HintWindow.h"

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"

namespace {

constexpr const char* kCheckBox = "gfx\\interface\\btn_kryssruta_small.bmp";

ConfigRecord* Record() {
    CConfigFile* config = GetConfigFile();
    return config ? &config->Record() : nullptr;
}

uint16_t Caption() { return CGfxAccess::PackColor(208, 232, 248); }

} // namespace

std::string HintText(int n) {
    const std::string text = CTextDb::GetText(FormatText("HINT_%d", n));
    // An empty result stands for a missing hint, by which ShowNext finds the end and ShowPrevious
    // the gaps.
    if (text == CTextDb::kUnknown) return {};
    return text;
}

CHintWindow::CHintWindow() {
    const WindowPos pos = GetCascade();
    Init(&pos, kWidth, kHeight, 16);
    m_CheckBox = new CButton(kCheckBox, 0, -1);
    m_CheckBox->momentary = false;
    if (const ConfigRecord* r = Record(); r && r->hintsShown) m_CheckBox->SetDown();
    m_Previous = new CTextButton(CTextDb::GetText("HINT_BTN_PREVIOUS"), &FontProforma12, 0);
    m_Next = new CTextButton(CTextDb::GetText("HINT_BTN_NEXT"), &FontProforma12, 0);
    m_Close = new CTextButton(CTextDb::GetText("HINT_BTN_CLOSE"), &FontProforma12, 0);
    PlaceButtons();
    ShowNext();
    AddOverlayWidget(this);
}

CHintWindow::~CHintWindow() {
    RemoveOverlayWidget(this);
    // The check box is read before it is deleted. Save also writes the nextHint that paging has
    // changed in the record.
    if (CConfigFile* config = GetConfigFile()) {
        config->Record().hintsShown = m_CheckBox->IsUp() ? 0 : 1;
        config->Save();
    }
    delete m_CheckBox;
    delete m_Previous;
    delete m_Next;
    delete m_Close;
    delete m_List;
}

void CHintWindow::ShowText(int n, int top) {
    delete m_List;
    m_List = new CScrollList(264, 94, 0, 0);
    m_List->font = &FontProforma12;
    m_List->textColour = CGfxAccess::PackColor(255, 255, 255);
    m_Current = n;
    m_Text = HintText(n);
    if (!m_Text.empty()) m_List->AddText(m_Text);
    // A negative top centres the text on y 83: content 60 high starts at 53.
    const int y = top < 0 ? 83 - m_List->GetContentHeight() / 2 : top;
    m_List->SetPosition(18, y);
}

void CHintWindow::ShowNext() {
    ConfigRecord* r = Record();
    int n = r ? r->nextHint : 1;
    // After Previous, nextHint is one below the shown hint: with 4 shown it is 3, and 3 + 2 gives
    // 5.
    if (!m_AfterNext) n += 2;
    if (HintText(n).empty()) n = 1;
    if (r) r->nextHint = n + 1;
    ShowText(n, -1);
    m_AfterNext = true;
}

void CHintWindow::ShowPrevious() {
    ConfigRecord* r = Record();
    int n = r ? r->nextHint : 1;
    // After Next, nextHint is one above the shown hint: with 5 shown it is 6, and 6 - 2 gives 4.
    // From hint 1 this reaches 0, which wraps to the highest number.
    if (m_AfterNext) n -= 2;
    if (n <= 0 || n > kHighestHint) n = kHighestHint;
    // The search ends at the first hint: with none defined nothing is shown.
    while (n > 1 && HintText(n).empty()) --n;
    if (r) r->nextHint = n - 1;
    ShowText(n, 36);
    m_AfterNext = false;
}

void CHintWindow::PlaceButtons() {
    m_Next->SetPosition(x + 246 - m_Next->GetFrameWidth() / 2, y + 136);
    m_Previous->SetPosition(x + 54 - m_Previous->GetFrameWidth() / 2, y + 136);
    m_Close->SetPosition(x + 150 - m_Close->GetFrameWidth() / 2, y + 136);
    m_CheckBox->SetPosition(x + 18 - m_CheckBox->GetFrameWidth() / 2, y + 162);
}

int CHintWindow::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    PlaceButtons();
    m_Next->HandleEvent(message);
    if (m_Next->clicked) {
        ShowNext();
        return kEventTaken;
    }
    m_Previous->HandleEvent(message);
    if (m_Previous->clicked) {
        ShowPrevious();
        return kEventTaken;
    }
    m_Close->HandleEvent(message);
    if (m_Close->clicked) return kEventDeleteMe;
    if (m_CheckBox->HandleEvent(message)) return kEventTaken;
    return CWindow::HandleEvent(message);
}

int CHintWindow::Draw(int pass) {
    if (!image) return 0;
    DrawFrame();
    // Drawn into the window's own picture, at window coordinates.
    const int sx = x, sy = y;
    // PlaceButtons adds x and y, so they are zeroed for one call to get window coordinates and put
    // back at once.
    x = y = 0;
    PlaceButtons();
    x = sx;
    y = sy;
    for (CButton* b : {static_cast<CButton*>(m_Next), static_cast<CButton*>(m_Previous),
                       static_cast<CButton*>(m_Close), m_CheckBox}) {
        b->SetTargetSurface(image);
        b->Draw(pass);
    }
    if (m_List) {
        m_List->SetTargetSurface(image);
        m_List->Draw(pass);
    }
    if (FontProformaB12.IsLoaded()) {
        const std::string header = FormatText(CTextDb::GetText("HINT_HEADER"), m_Current);
        FontProformaB12.DrawTextCentred(header.c_str(), kWidth / 2, 12, image, Caption());
    }
    // The label follows the check box's x, which must still be in window coordinates, so this runs
    // before the last PlaceButtons.
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawTextShadowed(CTextDb::GetText("HINT_SHOWHINTS"), m_CheckBox->x + 24, 164, image,
                                        Caption());
    PlaceButtons();
    return CWindow::Draw(pass);
}

void OpenHintWindow() { new CHintWindow(); }

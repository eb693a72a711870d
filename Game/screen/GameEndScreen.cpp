#include "screen/GameEndScreen.h"

#include <cctype>

#include "core/EventClasses.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "screen/MessageShow.h"
#include "screen/OptionsMenu.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"

namespace {

constexpr const char* kBackground = "gfx\\settings\\setupscreen_bg.bmp";
constexpr const char* kExportFolder = "scenarios\\exported games";

std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CGameEndScreen::CGameEndScreen(int playerIndex, int winnerIndex) : player(playerIndex), winner(winnerIndex) {
    struct Style {
        int width;
        CFont* font;
        int r, g, b;
    };
    const Style styles[kAreas] = {
        {160, &FontProforma12, 208, 232, 248},  {160, &FontCorvanell30, 255, 255, 255},
        {160, &FontProformaB12, 208, 232, 248}, {160, &FontProformaB12, 255, 255, 255},
        {160, &FontProforma12, 208, 232, 248},  {288, &FontProformaB12, 255, 255, 255},
        {288, &FontProforma12, 208, 232, 248},  {288, &FontProforma12, 208, 232, 248},
    };
    for (int i = 0; i < kAreas; ++i) {
        auto* list = new CScrollList(styles[i].width, 320, 0, 0);
        list->centred = true;
        list->font = styles[i].font;
        list->textColour = CGfxAccess::PackColor(styles[i].r, styles[i].g, styles[i].b);
        m_Areas[i] = list;
    }
    m_Background = std::make_unique<CSprite>(kBackground);
    m_Background->SetTargetSurface(BackImage);
    m_Background->SetPosition((CGfxAccess::GetScreenWidth() - 244) / 2 - m_Background->GetFrameWidth() / 2 + 244,
                              (CGfxAccess::GetScreenHeight() - m_Background->GetHeight()) / 2);
}

CGameEndScreen::~CGameEndScreen() {
    RemoveOverlayWidget(this);
    for (CScrollList*& a : m_Areas) {
        delete a;
        a = nullptr;
    }
}

void CGameEndScreen::SetTexts() {
    bool good = winner == player;
    const CCountry* own = GetCountryByIndex(player);
    if (own && GetCountryByIndex(winner) && own->IsAlliedWith(winner)) good = true;
    textKey = good ? "END_GOOD" : "END_BAD";
    std::string t = CTextDb::GetText((textKey + "_HEADER").c_str());
    t += ";";
    t += CTextDb::GetText((textKey + "_1").c_str());
    t += ";";
    t += CTextDb::GetText((textKey + "_2").c_str());
    ReplaceMasterCall(t);
    size_t start = 0;
    for (int i = 0; i < kAreas; ++i) {
        const size_t end = t.find(';', start);
        segments[i] = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (i == 2) segments[i] = Capitals(segments[i]);
        m_Areas[i]->DeleteAllItems();
        if (!segments[i].empty()) m_Areas[i]->AddText(segments[i]);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void CGameEndScreen::Layout() {
    const std::vector<int> listed = ListedCountries(player);
    const int n = static_cast<int>(listed.size());
    int h = 70;
    for (CScrollList* a : m_Areas) h += a->GetCount() * a->font->GetLineHeight() + 5;
    h += n * 30 + 60;
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 84, CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, 320, h, 16);
    m_List = std::make_unique<CScrollList>(320, n * 31, 2, 0);
    for (int c : listed) m_List->AddTail(new CResumeCountryRow(c));
    // Below the texts and above the two buttons, which stand on the bottom
    // of the window as its frame's tiles sized it.
    listY = height - n * 30 - 86;
    if (player >= 0) {
        m_Shield = std::make_unique<CSprite>(GetShieldBitmapName(player));
        m_Shield->SetFrameCount(4);
        m_Shield->SetFrame(0);
        m_Shield->SetPalette(GetPalette("shield palette.bmp"));
        m_Shield->SetTargetSurface(image);
        m_Shield->clip = {0, 0, image->width, image->height};
        for (int sx : {12, 254}) {
            m_Shield->SetPosition(sx, 14);
            m_Shield->Draw(0);
        }
    }
    int py = 17;
    for (int i = 0; i < kAreas; ++i) {
        CScrollList* a = m_Areas[i];
        a->SetTargetSurface(image);
        a->SetPosition(i <= 4 ? 80 : 16, py);
        a->Draw(0);
        py += a->GetCount() * a->font->GetLineHeight() + 5;
    }
    m_List->ScrollToTop();
    m_Saved.Take(image);
    AddOverlayWidget(this);
}

void CGameEndScreen::CreateButtons() {
    Layout();
    m_End = std::make_unique<CTextButton>(CTextDb::GetText("END_BUTTON"), &FontProformaB12, 0);
    m_End->hotKey = 13;
    m_Export = std::make_unique<CTextButton>(CTextDb::GetText("OPTBTN_EXPORT"), &FontProformaB12,
                                             m_End->GetFrameWidth());
    PlaceButtons();
}

void CGameEndScreen::PlaceButtons() {
    if (!m_End || !m_Export) return;
    const int endY = height - 16 - m_End->GetHeight();
    m_End->SetPosition(width / 2 - m_End->GetFrameWidth() / 2, endY);
    m_Export->SetPosition(width / 2 - m_Export->GetFrameWidth() / 2, endY - 40);
    for (CButton* b : {static_cast<CButton*>(m_End.get()), static_cast<CButton*>(m_Export.get())}) {
        b->SetTargetSurface(image);
        b->parentOffsetX = x;
        b->parentOffsetY = y;
    }
}

void CGameEndScreen::PlaceList() {
    if (m_List) m_List->SetPosition(x, y + listY);
}

int CGameEndScreen::DialogEvent(CZUEvent* message) {
    const int answer = m_Dialog->HandleEvent(message);
    if (!m_Dialog->done) return answer;
    const bool accepted = m_Dialog->accepted;
    const std::string path = m_Dialog->GetSelectedPath();
    m_Dialog.reset();
    if (accepted) {
        // The exporter keeps to its own folder and takes the plain name.
        const size_t cut = path.find_last_of("\\/");
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (ScreenParts().exportGame) ScreenParts().exportGame(name);
    }
    return answer;
}

int CGameEndScreen::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // The open dialog takes everything, the Enter of its name field too.
    if (m_Dialog) return DialogEvent(message);
    if (m_End && m_Export) {
        PlaceButtons();
        const int endAnswer = m_End->HandleEvent(message);
        if (m_End->clicked) {
            // This machine's end only: every machine has its own screen.
            QueueEvent(new CValueEvent(kGameWinner, kGameId, winner));
            return kEventDeleteMe;
        }
        if (endAnswer != kEventNotTaken) return endAnswer;
        const int exportAnswer = m_Export->HandleEvent(message);
        if (m_Export->clicked) {
            const CCountry* own = GetCountryByIndex(player);
            const std::string title = CTextDb::GetText("EXPORT");
            const std::string name = DatedFileName(own ? own->GetName() : "");
            m_Dialog = std::make_unique<CSaveLoadDialog>(title.c_str(), m_Background.get(), name.c_str(),
                                                         kExportFolder, "zug");
            return exportAnswer;
        }
        if (exportAnswer != kEventNotTaken) return exportAnswer;
    }
    if (m_List) {
        PlaceList();
        if (const int answer = m_List->HandleEvent(message)) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CGameEndScreen::Draw(int pass) {
    m_Saved.Restore(image);
    if (m_End && m_Export) {
        PlaceButtons();
        for (CButton* b : {static_cast<CButton*>(m_End.get()), static_cast<CButton*>(m_Export.get())}) {
            b->parentOffsetX = b->parentOffsetY = 0;
            b->Draw(pass);
        }
        PlaceButtons();
    }
    if (m_List) {
        m_List->SetTargetSurface(image);
        m_List->SetPosition(0, listY);
        m_List->Draw(pass);
        PlaceList();
    }
    CWindow::Draw(pass);
    if (m_Dialog) {
        m_Background->SetTargetSurface(BackImage);
        m_Background->Draw(pass);
        m_Dialog->Draw(pass);
    }
    return 0;
}

void OpenGameEndScreen(int winner) {
    auto* screen = new CGameEndScreen(LocalPlayerIndex(), winner);
    screen->SetTexts();
    screen->CreateButtons();
}

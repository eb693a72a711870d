#include "screen/ScenarioInfoBox.h"

#include <cctype>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/NamedObject.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/ListItem.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"

namespace {

constexpr int kStartGameTimer = 262;
constexpr int kPlayerStart = 263;

std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string LastGameDayText() {
    CDate date = GetEndDate();
    date.AddDays(-1);
    if (ScreenParts().formatDate) return ScreenParts().formatDate(date);
    return FormatText("%d-%02d-%02d", date.year, date.month + 1, date.GetCalendarDay() + 1);
}

CScenarioInfoBox::CScenarioInfoBox(int countryIndex) : country(countryIndex) {
    struct Style {
        int width;
        CFont* font;
        int r, g, b;
    };
    const Style styles[kAreas] = {
        {160, &FontProforma12, 208, 232, 248}, {160, &FontCorvanell30, 255, 255, 255},
        {160, &FontProforma12, 208, 232, 248}, {160, &FontProformaB12, 255, 255, 255},
        {160, &FontProforma12, 208, 232, 248}, {288, &FontProforma12, 208, 232, 248},
        {288, &FontProforma12, 208, 232, 248}, {288, &FontProforma12, 208, 232, 248},
    };
    for (int i = 0; i < kAreas; ++i) {
        auto* list = new CScrollList(styles[i].width, 320, 0, 0);
        list->centred = true;
        list->font = styles[i].font;
        list->textColour = CGfxAccess::PackColor(styles[i].r, styles[i].g, styles[i].b);
        m_Areas[i] = list;
    }
}

CScenarioInfoBox::~CScenarioInfoBox() {
    RemoveOverlayWidget(this);
    delete m_Button;
    for (CScrollList*& a : m_Areas) {
        delete a;
        a = nullptr;
    }
}

void CScenarioInfoBox::SetTexts(const std::string& stem) {
    std::string t = JoinBoxLines(stem, 4);
    t += ";";
    t += CTextDb::GetText("SCENARIO_STANDSUP_INFO1");
    t += "\n\n";
    // The text is a format with the end date as its one argument; anything
    // else in it prints as it stands.
    const std::string text = FormatText(t, LastGameDayText());
    size_t start = 0;
    for (int i = 0; i < kAreas; ++i) {
        const size_t end = text.find(';', start);
        segments[i] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (i == 3) segments[i] = Capitals(segments[i]);
        m_Areas[i]->DeleteAllItems();
        if (!segments[i].empty()) m_Areas[i]->AddText(segments[i]);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void CScenarioInfoBox::Layout() {
    int h = 80;
    for (CScrollList* a : m_Areas) h += a->GetCount() * a->font->GetLineHeight() + 5;
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 - 160, CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, 320, h, 16);
    if (WidgetHooks().shieldFile && country >= 0) {
        CSprite shield(WidgetHooks().shieldFile(country));
        shield.SetFrameCount(4);
        shield.SetFrame(0);
        shield.SetPalette(GetPalette("shield palette.bmp"));
        shield.SetTargetSurface(image);
        shield.clip = {0, 0, image->width, image->height};
        for (int sx : {12, 254}) {
            shield.SetPosition(sx, 14);
            shield.Draw(0);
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
    AddOverlayWidget(this);
}

void CScenarioInfoBox::CreateButton() {
    Layout();
    delete m_Button;
    m_Button = new CTextButton(CTextDb::GetText("BOX_BUTTON"), &FontProformaB12, 0);
    m_Button->hotKey = 13;
    PlaceButton();
}

void CScenarioInfoBox::PlaceButton() {
    if (!m_Button) return;
    m_Button->SetTargetSurface(image);
    m_Button->SetPosition(width / 2 - m_Button->GetFrameWidth() / 2, height - 16 - m_Button->GetHeight());
    m_Button->parentOffsetX = x;
    m_Button->parentOffsetY = y;
}

int CScenarioInfoBox::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (m_Button) {
        PlaceButton();
        const int answer = m_Button->HandleEvent(message);
        if (m_Button->clicked) {
            if (!IsMultiplayerWithOthers()) {
                QueueEvent(new CSimpleEvent(kStartGameTimer, kGameId));
            } else {
                const int slot = g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
                auto* ready = new CValueEvent(kPlayerStart, kGameId, slot);
                if (IsSimulationAllowed())
                    QueueEvent(ready);
                else
                    QueueBroadcastEvent(ready);
            }
            if (CConfigFile* config = GetConfigFile(); config && config->Record().hintsShown)
                RunSeam(ScreenParts().openHintWindow);
            return kEventDeleteMe;
        }
        if (answer != kEventNotTaken) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CScenarioInfoBox::Draw(int pass) {
    if (m_Button) {
        PlaceButton();
        m_Button->parentOffsetX = m_Button->parentOffsetY = 0;
        m_Button->Draw(pass);
        PlaceButton();
    }
    return CWindow::Draw(pass);
}

void OpenScenarioInfoBox() {
    CPlayerCountry* player = GetPlayerCountry();
    auto* box = new CScenarioInfoBox(player ? player->GetIndex() : -1);
    box->SetTexts("STANDARDGAME");
    box->CreateButton();
}

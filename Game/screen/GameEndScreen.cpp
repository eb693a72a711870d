/*
 * Builds the final window in a fixed order and then runs it as an overlay widget. The texts are
 * filled first, since Layout sizes the window by them and by the country list; Layout paints the
 * static parts and keeps a copy of the picture, and the buttons come last because they hang from
 * the finished height. Draw starts from that copy each time and adds buttons and list. An open
 * export dialog takes all messages; otherwise they go to the buttons, the list and the base window
 * in turn.
 */
#include "screen/GameEndScreen.h"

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
#include "gfx/TextWindow.h"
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

CTextAreaBox::AreaStyles EndStyles() {
    CTextAreaBox::AreaStyles styles = CTextAreaBox::Styles(CGfxAccess::PackColor(208, 232, 248));
    styles[2].font = &FontProformaB12;
    styles[5].font = &FontProformaB12;
    styles[5].colour = CGfxAccess::PackColor(255, 255, 255);
    return styles;
}

} // namespace

CGameEndScreen::CGameEndScreen(int playerIndex, int winnerIndex)
    : CTextAreaBox(EndStyles()), player(playerIndex), winner(winnerIndex) {
    // Drawn on the back image only while the export dialog is open, and handed to that dialog as
    // well.
    m_Background = std::make_unique<CSprite>(kBackground);
    m_Background->SetTargetSurface(BackImage);
    m_Background->SetPosition((CGfxAccess::GetScreenWidth() - 244) / 2 - m_Background->GetFrameWidth() / 2 + 244,
                              (CGfxAccess::GetScreenHeight() - m_Background->GetHeight()) / 2);
}

// The body runs before the members are destroyed, so the window is off the overlay list by the
// time its buttons and list go.
CGameEndScreen::~CGameEndScreen() { RemoveOverlayWidget(this); }

void CGameEndScreen::SetTexts() {
    bool good = winner == player;
    const CCountry* own = GetCountryByIndex(player);
    // An alliance is asked for only when both indices lead to a country; equal indices alone
    // already count as a win.
    if (own && GetCountryByIndex(winner) && own->IsAlliedWith(winner)) good = true;
    textKey = good ? "END_GOOD" : "END_BAD";
    std::string t = CTextDb::GetText((textKey + "_HEADER").c_str());
    t += ";";
    t += CTextDb::GetText((textKey + "_1").c_str());
    t += ";";
    t += CTextDb::GetText((textKey + "_2").c_str());
    ReplaceMasterCall(t);
    FillAreas(t, 1u << 2);
}

void CGameEndScreen::Layout() {
    const std::vector<int> listed = ListedCountries(player);
    const int n = static_cast<int>(listed.size());
    // With 8 countries and texts 100 high this is 70 + 100 + 240 + 60 = 470. If the frame keeps
    // that height, listY becomes 470 - 240 - 86 = 144.
    const int h = 70 + AreasHeight() + n * 30 + 60;
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 84, CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, 320, h, 16);
    m_List = std::make_unique<CScrollList>(320, n * 31, 2, 0);
    for (int c : listed) m_List->AddTail(new CResumeCountryRow(c));
    // Below the texts and above the two buttons, which stand on the bottom
    // of the window as its frame's tiles sized it.
    listY = height - n * 30 - 86;
    if (player >= 0) DrawCornerShields(image, GetShieldBitmapName(player));
    DrawAreas();
    m_List->ScrollToTop();
    // Taken once the shields and texts are painted but before any button or list, so that Draw can
    // wipe those by restoring it.
    m_Saved.Take(image);
    AddOverlayWidget(this);
}

void CGameEndScreen::CreateButtons() {
    Layout();
    // Made first, since its frame width goes into the Export button.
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

// Sets screen coordinates for events; Draw moves the list to window coordinates while it paints
// and then calls this again.
void CGameEndScreen::PlaceList() {
    if (m_List) m_List->SetPosition(x, y + listY);
}

int CGameEndScreen::DialogEvent(CZUEvent* message) {
    const int answer = m_Dialog->HandleEvent(message);
    if (!m_Dialog->done) return answer;
    // Both results are copied out before reset() destroys the dialog that holds them.
    const bool accepted = m_Dialog->accepted;
    const std::string path = m_Dialog->GetSelectedPath();
    m_Dialog.reset();
    if (accepted) {
        // The exporter keeps to its own folder and takes the plain name.
        const size_t cut = path.find_last_of("\\/");
        // A path ending in "exported games\old.zug" gives "old.zug"; without a separator the whole
        // path is the name.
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
            // The buttons paint into the window's own picture, so the screen offset is dropped for
            // the moment and PlaceButtons restores it.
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
    // Comes after the window so that the dialog lies on top of it.
    if (m_Dialog) {
        m_Background->SetTargetSurface(BackImage);
        m_Background->Draw(pass);
        m_Dialog->Draw(pass);
    }
    return 0;
}

// No pointer is kept: Layout puts the window on the overlay list, and the End button's
// kEventDeleteMe asks for its removal.
void OpenGameEndScreen(int winner) {
    auto* screen = new CGameEndScreen(LocalPlayerIndex(), winner);
    screen->SetTexts();
    screen->CreateButtons();
}

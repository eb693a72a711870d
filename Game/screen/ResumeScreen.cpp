/*
 * Builds the country overview window and the rows of its country list. The texts must be filled
 * before the button is created, because creating it lays the window out and the height comes from
 * the filled text areas. Layout paints the fixed parts once and keeps a copy of that picture; Draw
 * starts from the copy and puts the button and list over it. Button and list are placed inside the
 * window image for drawing and on the screen for events, and Draw leaves them at the screen place.
 * g_ResumeScreen points to the open window until its destructor runs.
 */
#include "screen/ResumeScreen.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/FormatText.h"
#include "core/NamedObject.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/TextWindow.h"
#include "gfx/WidgetHooks.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/ScenarioInfoBox.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

constexpr int kListed = 8;
constexpr const char* kShieldPalette = "shield palette.bmp";

CResumeScreen* g_ResumeScreen = nullptr;

std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The result has zero to nine entries: a null ranking counts as empty, and a negative player index
// adds nobody. With eight countries found and the player ranked twelfth, the player becomes the
// ninth entry. Layout sizes the window and the list from this count.
std::vector<int> ListedCountries(int player) {
    std::vector<int> listed;
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    const int size = ranking ? GetRankingSize(RANKING_TOTAL) : 0;
    for (int i = 0; i < size && static_cast<int>(listed.size()) < kListed; ++i) {
        const int c = ranking[i].country;
        if (GetCountryByIndex(c) && std::find(listed.begin(), listed.end(), c) == listed.end()) listed.push_back(c);
    }
    if (player >= 0 && GetCountryByIndex(player) && std::find(listed.begin(), listed.end(), player) == listed.end())
        listed.push_back(player);
    return listed;
}

// ---- the country row ------------------------------------------------------------------------------

CResumeCountryRow::CResumeCountryRow(int index) : country(index) {
    m_Shield = std::make_unique<CButton>(GetShieldBitmapName(index), 0, -1);
    m_Shield->SetPalette(GetPalette(kShieldPalette));
}

CResumeCountryRow::~CResumeCountryRow() = default;

// Events and drawing both place the shield from the row's current x and y, so it follows the row
// between its screen place and its place in the window image.
int CResumeCountryRow::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    m_Shield->disabled = false;
    m_Shield->SetPosition(x + 24, y);
    m_Shield->HandleEvent(message);
    if (m_Shield->clicked)
        if (const CCountry* c = GetCountryByIndex(country)) {
            const int capital = c->GetCapitalIndex();
            // A country without a valid capital, or a world without provinces, leaves the map
            // where it is.
            if (IsProvinceId(capital) && g_ProvinceArray) {
                const SPoint at = GetProvinceCentre(capital);
                ScrollMapTo(at.x, at.y);
                InvalidateMap();
            }
        }
    return kEventNotTaken;
}

int CResumeCountryRow::Draw(int pass) {
    if (!target) return 0;
    m_Shield->SetTargetSurface(target);
    m_Shield->SetPosition(x + 24, y);
    m_Shield->Draw(pass);
    const CCountry* c = GetCountryByIndex(country);
    if (!c) return 0;
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    const std::string score = FormatText("%d", static_cast<int>(c->GetTotalScore()));
    if (FontCorvanell30.IsLoaded()) FontCorvanell30.DrawTextShadowed(score.c_str(), x + 72, y + 7, target, white);
    if (FontProformaB12.IsLoaded())
        FontProformaB12.DrawTextShadowed(Capitals(c->GetName()).c_str(), x + 136, y + 9, target, white);
    return 0;
}

// ---- the saved window image --------------------------------------------------------------------------

void CSavedWindowImage::Take(CImageBase* image) {
    // The old copy is dropped first, so a null image or a failed lock leaves an empty copy, which
    // Restore ignores.
    m_Bytes.clear();
    m_Rows = m_RowBytes = 0;
    if (!image) return;
    const uint8_t* p = image->Lock();
    if (!p) return;
    m_Rows = image->height;
    m_RowBytes = image->width * image->bytesPerPixel;
    // The rows are stored packed, without the padding the pitch may add: 320 pixels of 2 bytes
    // take 640 bytes a row here, while the image itself is stepped by its pitch.
    m_Bytes.resize(static_cast<size_t>(m_Rows) * static_cast<size_t>(m_RowBytes));
    for (int row = 0; row < m_Rows; ++row)
        std::memcpy(&m_Bytes[static_cast<size_t>(row) * m_RowBytes], p + static_cast<size_t>(row) * image->pitch,
                    static_cast<size_t>(m_RowBytes));
    image->Unlock();
}

void CSavedWindowImage::Restore(CImageBase* image) const {
    // The copy fits only an image with the same number of rows and bytes per row; with another
    // size the image stays untouched, so nothing is written past its end.
    if (!image || m_Bytes.empty() || image->height != m_Rows ||
        image->width * image->bytesPerPixel != m_RowBytes)
        return;
    uint8_t* p = image->Lock();
    if (!p) return;
    for (int row = 0; row < m_Rows; ++row)
        std::memcpy(p + static_cast<size_t>(row) * image->pitch, &m_Bytes[static_cast<size_t>(row) * m_RowBytes],
                    static_cast<size_t>(m_RowBytes));
    image->Unlock();
}

// ---- the overview -----------------------------------------------------------------------------------

namespace {

CTextAreaBox::AreaStyles OverviewStyles() {
    CTextAreaBox::AreaStyles styles = CTextAreaBox::Styles(CGfxAccess::PackColor(255, 189, 0));
    // Area 5 holds the closing "_5" text, so it stands out in bold white while the areas around it
    // keep the common styles.
    styles[5].font = &FontProformaB12;
    styles[5].colour = CGfxAccess::PackColor(255, 255, 255);
    return styles;
}

} // namespace

CResumeScreen::CResumeScreen(int countryIndex) : CTextAreaBox(OverviewStyles()), country(countryIndex) {
    // The map comes back to where it is now, in its mode and at its place.
    if (CPlayerCountry* player = GetPlayerCountry()) player->PushMapPosition();
    m_MapX = MapView().centreX;
    m_MapY = MapView().centreY;
    g_ResumeScreen = this;
}

CResumeScreen::~CResumeScreen() {
    // The pointer is cleared only while it still names this screen, so the end of an older screen
    // cannot hide a newer one.
    if (g_ResumeScreen == this) g_ResumeScreen = nullptr;
    if (CPlayerCountry* player = GetPlayerCountry()) player->PopMapPosition();
    // This comes after the pop, so the centre stored by the constructor decides where the map ends
    // up.
    ScrollMapTo(m_MapX, m_MapY);
    InvalidateMap();
    RemoveOverlayWidget(this);
}

void CResumeScreen::SetTexts(const std::string& stem) {
    auto text = [&](const char* suffix) { return std::string(CTextDb::GetText((stem + suffix).c_str())); };
    std::string t = text("_HEADER") + ";" + text("_1");
    bool fifth = false;
    // The first empty text ends the search, so a missing "_3" also leaves out "_4" and "_5". The
    // header goes to area 0 and "_1" to "_5" to areas 1 to 5, as long as no text has a ";" of its
    // own.
    for (const char* suffix : {"_2", "_3", "_4", "_5"}) {
        const std::string piece = text(suffix);
        if (piece.empty()) break;
        t += ";" + piece;
        fifth = std::strcmp(suffix, "_5") == 0;
    }
    // Only the full text carries the last day of the game; the texts are
    // database texts, so they go through the checked formatter.
    if (fifth) t = FormatText(t, LastGameDayText());
    // The mask sets bits 3 and 5, so the "_3" and "_5" pieces are shown in capitals. The split
    // comes after the formatting, so the date may stand in any piece.
    FillAreas(t, 1u << 3 | 1u << 5);
}

// Needs the areas filled by SetTexts. Init comes before the painting, which reads the image and
// the final height.
void CResumeScreen::Layout() {
    const std::vector<int> listed = ListedCountries(country);
    const int n = static_cast<int>(listed.size());
    // Eight countries and 150 pixels of text give 70 + 150 + 240 = 460.
    const int h = 70 + AreasHeight() + n * 30;
    // On a screen 800 wide, x is 278 + 84 = 362.
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 84, CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, 320, h, 16);
    m_List = std::make_unique<CScrollList>(320, n * 31, 2, 0);
    for (int c : listed) m_List->AddTail(new CResumeCountryRow(c));
    // Above the button, which stands on the bottom of the window as its
    // frame's tiles sized it.
    listY = height - n * 30 - 46;
    if (country >= 0) DrawCornerShields(image, GetShieldBitmapName(country));
    m_Flap = std::make_unique<CSprite>(FormatText("gfx\\map\\shields\\shield_flarp_%s.bmp", keyBuffer));
    m_Flap->SetTargetSurface(image);
    m_Flap->clip = {0, 0, image->width, image->height};
    for (int fx : {8, 250}) {
        m_Flap->SetPosition(fx, 52);
        m_Flap->Draw(0);
    }
    DrawAreas();
    m_List->ScrollToTop();
    // The copy is taken before the button or a row has been drawn, so it holds just the
    // background, shields, flaps and texts.
    m_Saved.Take(image);
    AddOverlayWidget(this);
}

void CResumeScreen::CreateButton() {
    // The window must be laid out first, since PlaceButton works from its image, width and height.
    Layout();
    m_Button = std::make_unique<CTextButton>(CTextDb::GetText("RESUME_BUTTON"), &FontProformaB12, 0);
    m_Button->hotKey = 13;
    PlaceButton();
}

void CResumeScreen::PlaceButton() {
    if (!m_Button) return;
    m_Button->SetTargetSurface(image);
    m_Button->SetPosition(width / 2 - m_Button->GetFrameWidth() / 2, height - 16 - m_Button->GetHeight());
    // The button's position is relative to the window; these offsets carry the window's place on
    // the screen, which events need.
    m_Button->parentOffsetX = x;
    m_Button->parentOffsetY = y;
}

void CResumeScreen::PlaceList() {
    if (!m_List) return;
    m_List->SetPosition(x, y + listY);
}

// The button is asked first, then the list, and the window itself gets what they leave. Both are
// placed anew for each event, so they follow a window that has moved.
int CResumeScreen::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (m_Button) {
        PlaceButton();
        const int answer = m_Button->HandleEvent(message);
        // The click is checked before the answer, so it closes the screen whatever the button
        // returned.
        if (m_Button->clicked) return kEventDeleteMe;
        if (answer != kEventNotTaken) return answer;
    }
    if (m_List) {
        PlaceList();
        if (const int answer = m_List->HandleEvent(message)) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CResumeScreen::Draw(int pass) {
    // Wipes the button and rows of the previous frame, which would otherwise show through when the
    // list scrolls.
    m_Saved.Restore(image);
    if (m_Button) {
        PlaceButton();
        // Drawing goes into the window image, whose origin is the window's corner, so the screen
        // offsets must be zero until the second PlaceButton.
        m_Button->parentOffsetX = m_Button->parentOffsetY = 0;
        m_Button->Draw(pass);
        PlaceButton();
    }
    if (m_List) {
        m_List->SetTargetSurface(image);
        m_List->SetPosition(0, listY);
        m_List->Draw(pass);
        PlaceList();
    }
    return CWindow::Draw(pass);
}

void OpenResumeScreen() {
    if (g_ResumeScreen) return;
    CPlayerCountry* player = GetPlayerCountry();
    if (!player) return;
    auto* screen = new CResumeScreen(player->GetIndex());
    screen->SetTexts("STANDARDGAME_INFO");
    screen->CreateButton();
}

CResumeScreen* GetResumeScreen() {
    return g_ResumeScreen;
}

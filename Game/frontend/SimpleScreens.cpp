/*
 * Implements the small front-end screens: the main menu, the choice of tutorial chapter, the OK
 * box with its end-game panel, the intro video and the credits. Apart from the intro, a screen's
 * HandleEvent first asks the base screen, whose nonzero answer ends the matter, and then looks at
 * its own buttons or keys. A screen that is done returns kScreenFinished, and the menus first
 * leave the next screen in m_Next and, for a tutorial, the game file in m_File. Draw only paints
 * into the back buffer. The intro and the credits switch the display mode when they are built, so
 * their way out has to switch it back.
 */
#include "frontend/SimpleScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetAccess.h"
#include "frontend/NetSession.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/VideoStream.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "military/Unit.h"
#include "session/VersionRecord.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Politics.h"
#include "world/Province.h"
#include "world/Rankings.h"
#include "world/State.h"

namespace {

// The event id on which the credits move up by one pixel.
constexpr int kTickLoop = 26;
constexpr const char* kEndGameBackground = "GFX\\interface\\frontend\\endgame.bmp";
constexpr const char* kTutorialBackground = "GFX\\interface\\frontend\\bg_tutorial.bmp";
constexpr const char* kShieldPalette = "shield palette.bmp";

// Mode sets need the display device; without one (a program that has not
// set up its screen) the screens draw into the back buffer they find.
void SetScreenMode(int width, int height, bool fullScreen) {
    if (CGfxAccess::GetDevice()) CGfxAccess::SetMode(width, height, 16, fullScreen);
}

void ResetScreenMode() {
    if (CGfxAccess::GetDevice()) CGfxAccess::ResetMode();
}

// The cast gives null both when there is no net access and when the object is of another kind; in
// either case nothing is reset.
void ResetSessionPlayers() {
    if (auto* access = dynamic_cast<CNetAccess*>(g_pNetAccess)) access->ResetPlayers();
}

// The first button that reports a click, or -1.
template <size_t N>
int OfferToButtons(std::unique_ptr<CButton> (&buttons)[N], CZUEvent* message, int& answer) {
    // Without a click, answer ends as the first reply other than kEventNotTaken, so a caller can
    // still tell that some button used the event.
    answer = kEventNotTaken;
    for (size_t i = 0; i < N; ++i) {
        if (!buttons[i]) continue;
        const int a = buttons[i]->HandleEvent(message);
        // The clicked flag decides, not the reply. Buttons after the clicked one never see this
        // event.
        if (buttons[i]->clicked) {
            answer = a;
            return static_cast<int>(i);
        }
        if (a != kEventNotTaken && answer == kEventNotTaken) answer = a;
    }
    return -1;
}

} // namespace

// ---- main menu ----------------------------------------------------------------------------

CFEMainMenu::CFEMainMenu() : CFrontEndScreen(FrontEndBackground()) {
    ResetSessionPlayers();
    const struct {
        const char* key;
        int hotKey;
        int y;
    } table[4] = {{"FEMAINBTN_SINGLE", 115, 290},
                  {"FEMAINBTN_MULTIPLAYER", 109, 330},
                  {"FEMAINBTN_CREDITS", 99, 370},
                  {"FEMAINBTN_EXIT", 14, 640}};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = MakeFrontEndButton(table[i].key, true, table[i].hotKey, 0, table[i].y);
        // The x position needs the frame width, which is known only once the button exists, hence
        // the second placing. A frame 200 wide lands at 512 - 100 = 412 and is centred on a screen
        // 1024 wide.
        buttons[i]->SetPosition(512 - buttons[i]->GetFrameWidth() / 2, table[i].y);
    }
}

int CFEMainMenu::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    int answer = 0;
    // The case numbers are the rows of the constructor's table, so a change in the order there
    // must be made here too.
    switch (OfferToButtons(buttons, message, answer)) {
    case 0:
        m_Next = 2;
        return kScreenFinished;
    case 1:
        m_Next = 3;
        return kScreenFinished;
    case 2:
        m_Next = 12;
        return kScreenFinished;
    case 3:
        // The program ends through its normal shutdown.
        platform::postQuit();
        // Returns the button's own answer and not kScreenFinished: the screen stays up and no next
        // screen is chosen while the quit request is pending.
        return answer;
    default:
        return answer;
    }
}

int CFEMainMenu::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    for (auto& b : buttons)
        b->Draw(pass);
    if (BackImage && FontProforma12.IsLoaded())
        FontProforma12.DrawTextRightShadowed(
            GetVersionRecord().versionText.empty() ? kVersionText
                                                   : GetVersionRecord().versionText.c_str(),
            GetScreenWidth() - 2, 1, BackImage, PackColor(196, 22, 28));
    return 0;
}

// ---- tutorial chapters -------------------------------------------------------------------

CFETutorialChoice::CFETutorialChoice() : CFrontEndScreen(kTutorialBackground) {
    ResetSessionPlayers();
    for (int i = 0; i < 7; ++i) {
        char key[32];
        // The text keys count from 1 while the buttons count from 0, so button 6, the way back,
        // takes FETUTORIAL_7.
        std::snprintf(key, sizeof key, "FETUTORIAL_%d", i + 1);
        buttons[i] = MakeFrontEndButton(key, true, -1, 0, 160 + 40 * i);
        buttons[i]->SetPosition(400 - buttons[i]->GetFrameWidth() / 2, 160 + 40 * i);
    }
}

int CFETutorialChoice::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    int answer = 0;
    const int chosen = OfferToButtons(buttons, message, answer);
    // Unlike the main menu, this drops the reply of a button that was not clicked and reports the
    // event as not taken.
    if (chosen < 0) return kEventNotTaken;
    if (chosen == 6) {
        m_Next = 0;
        return kScreenFinished;
    }
    m_Next = kScreenStartGame;
    // The earlier assignments are cleared before the tutorial country is marked; in the other
    // order the reset would come after the new mark.
    ResetPlayerAssignments();
    SetControllerKind(kTutorialCountry, CONTROLLER_LOCAL_HUMAN);
    if (g_pNetSession) {
        // The clamp keeps the index inside the players array: a localIndex of -1 would use slot 0.
        NetPlayerRecord& local =
            g_pNetSession
                ->players[std::clamp(g_pNetSession->localIndex, 0, CNetSession::kMaxPlayers - 1)];
        // Compared before the assignment below, since afterwards the two would always be equal.
        // The choice is sent only when it really changed and the session is active.
        const bool changed = local.country != kTutorialCountry;
        local.country = kTutorialCountry;
        if (changed && g_pNetSession->active) g_pNetSession->SendCountryChoice();
    }
    Globals().endDate.year = kTutorialEndYear;
    // The path carries no extension. The first button gives Tutorial\Chapter1, and the sixth, the
    // last that gets here, Tutorial\Chapter6.
    m_File = "Tutorial\\Chapter" + std::to_string(chosen + 1);
    return kScreenFinished;
}

int CFETutorialChoice::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    for (auto& b : buttons)
        b->Draw(pass);
    return 0;
}

// ---- OK box and end-game box ------------------------------------------------------------

CFEOkBox::CFEOkBox() : CFrontEndScreen(kEndGameBackground) {
    // The button waits off the screen until the first HandleEvent gives it its real place.
    okButton = MakeFrontEndButton("FEOPT_OK", true, 13, -100, -100);
}

int CFEOkBox::HandleEvent(CZUEvent* message) {
    // Placed anew on each event, and before the button sees it, so that a click is tested against
    // the place that fits the current screen width.
    okButton->SetPosition(GetScreenWidth() / 2 - okButton->GetFrameWidth() / 2, 700);
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    const int a = okButton->HandleEvent(message);
    if (okButton->clicked) {
        // Leaving the box also ends the net session, if there is one.
        if (g_pNetSession) g_pNetSession->Close();
        return kScreenFinished;
    }
    // The panel gets only what the button left alone, and its reply is not passed on.
    if (a == kEventNotTaken && panel) panel->HandleEvent(message);
    return kEventNotTaken;
}

int CFEOkBox::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    if (panel) panel->Draw(pass);
    okButton->Draw(pass);
    return 0;
}

// Replaces any earlier panel. Building the new one closes the net session and takes its figures
// from the world as it stands now.
void CFEEndGameBox::CreateCountryPanel(int countryIndex) {
    panel = std::make_unique<CFEEndGamePanel>(countryIndex);
}

// The strip holds 100 frames side by side, one for each country index. With a strip 4600 wide a
// frame is 46 wide: index 99 ends at 4600 and fits, while index 100 would end at 4646 and gives
// null. A strip that did not load counts as width 0 and gives null as well, so callers must expect
// an empty pointer.
std::unique_ptr<CSprite> CFEEndGamePanel::LeaderSprite(int countryIndex) {
    auto sprite = std::make_unique<CSprite>(kLeaderStrip);
    const int width = sprite->GetImage() ? sprite->GetImage()->width : 0;
    const int frameWidth = width / 100;
    // A country past the strip has no picture.
    if (countryIndex < 0 || frameWidth <= 0 || (countryIndex + 1) * frameWidth > width)
        return nullptr;
    sprite->SetFrameCount(100);
    sprite->SetFrame(countryIndex);
    return sprite;
}

// Writes the number in groups of three digits, with p * 100 as the thousands. For p = 123.5 the
// whole part is 12 and the rest is 12350 % 1000 = 350, which gives "12, 350 000". The rest is
// padded to three digits, so 50 is shown as 050.
std::string CFEEndGamePanel::PopulationText(const std::string& label, float p) {
    const int whole = static_cast<int>(p * 0.1f);
    const int rest = static_cast<int>(p * 100.0f) % 1000;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", rest < 0 ? -rest : rest);
    return label + ": " + std::to_string(whole) + ", " + digits + " 000";
}

namespace {

std::unique_ptr<CSprite> ShieldSprite(int country) {
    auto s = std::make_unique<CSprite>(GetShieldBitmapName(country));
    s->SetFrameCount(4);
    s->SetFrame(0);
    s->SetPalette(GetPalette(kShieldPalette));
    return s;
}

// The caller passes the separator because some labels are followed by a colon and others by a
// space alone.
std::string Labelled(const char* key, const std::string& value, const char* separator) {
    return std::string(CTextDb::GetText(key)) + separator + value;
}

} // namespace

// Gathers everything the panel shows once, here; Draw reads only these stored values, so later
// changes in the world do not appear.
CFEEndGamePanel::CFEEndGamePanel(int country)
    : CGfxObject("end game panel"), playerCountry(country) {
    if (g_pNetSession) g_pNetSession->Close();
    const CRankEntry* total = GetRanking(RANKING_TOTAL);
    const int size = GetRankingSize(RANKING_TOTAL);
    // A missing ranking makes the loop run zero times, which leaves the leaders' row empty.
    for (int k = 0; k < kLeaders && k < size && total; ++k) {
        countries[k] = total[k].country;
        values[k] = static_cast<int>(total[k].value);
        // An entry without a valid country keeps its slot but gets no pictures. leaderCount is one
        // past the last valid slot, so such a gap stays inside the drawn row and the later leaders
        // keep their columns.
        if (countries[k] < 0 || countries[k] >= kCountryCount) continue;
        shields[k] = ShieldSprite(countries[k]);
        leaders[k] = LeaderSprite(countries[k]);
        if (countries[k] == country) playerAmongLeaders = true;
        leaderCount = k + 1;
    }
    // Searches the whole ranking, since the player may stand below the leaders shown.
    for (int k = 0; k < size && total; ++k)
        if (total[k].country == country) playerValue = static_cast<int>(total[k].value);
    if (country >= 0 && country < kCountryCount) {
        // The slot after the leaders belongs to the player's own country, which may also appear
        // among them.
        shields[kLeaders] = ShieldSprite(country);
        leaders[kLeaders] = LeaderSprite(country);
    }
    year = GetGameClock() ? GetGameClock()->GetDate()->year : Globals().startDate.year;
    CCountry* c = GetCountryByIndex(country);
    // Without a country the texts stay empty and the small lines are skipped when drawing.
    if (!c) return;
    // The first test that holds decides, so a great power is shown as such even if a later test
    // would hold too.
    texts[0] = CTextDb::GetText(c->IsGreatPower()  ? "CTYPE_GREATER"
                                : c->primitive     ? "CTYPE_PRIMITIVE"
                                : c->IsSatellite() ? "CTYPE_SATELLITE"
                                : c->IsDominion()  ? "CTYPE_DOMINION"
                                                   : "CTYPE_NORMAL");
    texts[1] = std::to_string(static_cast<int>(c->prestige));
    texts[2] = std::to_string(static_cast<int>(c->ComputeIndustryScore(false)));
    texts[3] = std::to_string(static_cast<int>(c->ComputeMilitaryScore()));
    texts[4] = std::to_string(static_cast<int>(c->cash));
    float pops = 0.0f;
    int provinces = 0;
    for (int id : c->ownedProvinces) {
        // Ids outside 1 to kProvinceLastId count neither for the population nor for the number of
        // provinces.
        if (id < 1 || id > kProvinceLastId || !ProvinceArrayExists()) continue;
        pops += GetProvince(id)->TotalPopSize();
        ++provinces;
    }
    // The sum is multiplied by four before it is formatted: 30.875 becomes 123.5 and reads "12,
    // 350 000".
    texts[5] = PopulationText(CTextDb::GetText("COIW_POP"), 4.0f * pops);
    texts[6] = Labelled("NP_PROVINCES", std::to_string(provinces), " ");
    char literacy[64];
    // Literacy is kept as a fraction, so 0.625 is shown as 62.50%.
    std::snprintf(literacy, sizeof literacy, "%.2f%%", static_cast<double>(c->literacy * 100.0f));
    int factories = 0;
    for (const CState* s : c->states)
        if (s) factories += s->factories.GetCount();
    texts[7] = Labelled("STATE_FACTORIES", std::to_string(factories), " ");
    texts[8] = Labelled("EYR_LITERACY", literacy, ": ");
    int divisions = 0, ships = 0;
    for (const CUnit* u : c->units) {
        if (!u) continue;
        (u->IsArmy() ? divisions : ships) += u->DivisionCount();
    }
    texts[9] = Labelled("EYR_DIVISIONS", std::to_string(divisions), ": ");
    texts[10] = Labelled("EYR_SHIPS", std::to_string(ships), ": ");
    // A std::string must not be built from a null pointer, so a missing name becomes an empty
    // text.
    const auto name = [](const char* text) { return std::string(text ? text : ""); };
    texts[11] = Labelled("EYR_GOVERNMENT", name(GovernmentName(c->government)), ": ");
    texts[12] = Labelled("EYR_EXECUTIVE", name(ExecutiveDesignationName(c->executiveDesignation)), ": ");
    texts[13] = Labelled("EYR_PARTYSYSTEM", name(PartySystemName(c->partySystem)), ": ");
    texts[14] = Labelled("EYR_NATIONALVALUE", name(NationalValueName(c->nationalValue)), ": ");
    // The id is looked up only when its type says it is a party. If none is found, texts 15 and 16
    // stay empty and are not drawn.
    const CParty* party = c->rulingParty.type == kIdTypeParty ? FindParty(c->rulingParty.id) : nullptr;
    if (party) {
        texts[15] = Labelled("IWPOL_RULING", party->GetName(), " ");
        texts[16] = Labelled("PI_IDE", name(IdeologyName(party->ideology)), " ");
    }
}

CFEEndGamePanel::~CFEEndGamePanel() = default;

int CFEEndGamePanel::Draw(int pass) {
    CImageBase* out = BackImage;
    if (!out) return 0;
    const uint16_t grey = PackColor(116, 101, 94), white = PackColor(255, 255, 255);
    std::string line;
    if (FontCorvanell30.IsLoaded()) {
        line = FormatText(CTextDb::GetText("WORLDEND"), year);
        FontCorvanell30.DrawTextCentred(line.c_str(), 512, 74, out, grey);
        line = FormatText(CTextDb::GetText("WORLDNAME"), GetCountryNameById(playerCountry), year);
        FontCorvanell30.DrawTextCentred(line.c_str(), 512, 384, out, grey);
    }
    for (int k = 0; k < leaderCount; ++k) {
        // The middle of the leader's column, 100 pixels apart: 158, 258, 358. The shield is drawn
        // before the portrait, so the portrait lies on top where they overlap.
        const int x = 158 + 100 * k;
        if (shields[k]) {
            shields[k]->SetTargetSurface(out);
            shields[k]->SetPosition(x - 20, 120);
            shields[k]->Draw(pass);
        }
        if (leaders[k]) {
            leaders[k]->SetTargetSurface(out);
            leaders[k]->SetPosition(x - 46, 110);
            leaders[k]->Draw(pass);
        }
        if (FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(std::to_string(values[k]).c_str(), x, 328, out, white);
    }
    if (shields[kLeaders]) {
        shields[kLeaders]->SetTargetSurface(out);
        shields[kLeaders]->SetPosition(783, 422);
        shields[kLeaders]->Draw(pass);
    }
    if (leaders[kLeaders]) {
        leaders[kLeaders]->SetTargetSurface(out);
        leaders[kLeaders]->SetPosition(736, 402);
        leaders[kLeaders]->Draw(pass);
    }
    if (FontCorvanell30.IsLoaded()) {
        FontCorvanell30.DrawTextCentred(std::to_string(playerValue).c_str(), 512, 434, out, white);
        FontCorvanell30.DrawTextCentred(texts[0].c_str(), 512, 590, out, white);
    }
    if (!FontProforma12.IsLoaded()) return 0;
    // Positions by text index. Entry 0 is only a filler, because texts[0] is drawn centred above;
    // the table must have a row for every index below kTexts.
    const int place[17][2] = {{0, 0},     {301, 452}, {391, 452}, {597, 452}, {682, 452},
                              {272, 478}, {272, 491}, {272, 504}, {272, 517}, {272, 530},
                              {272, 543}, {494, 478}, {494, 491}, {494, 504}, {494, 517},
                              {494, 530}, {494, 543}};
    for (int i = 1; i < kTexts; ++i)
        if (!texts[i].empty())
            FontProforma12.DrawText(texts[i].c_str(), place[i][0], place[i][1], out, white);
    return 0;
}

// ---- intro video ---------------------------------------------------------------------------

CFEIntroVideo::CFEIntroVideo() : CFrontEndScreen(nullptr) {
    SetScreenMode(640, 480, false);
    // The clock stays stopped during the video; HandleEvent starts it again.
    StopGameClock();
    // The effects device is set aside while the video plays.
    m_SoundDevice = g_pSoundDevice;
    g_pSoundDevice = nullptr;
    if (BackImage) BackImage->Fill(0);
    CGfxAccess::Present();
    CGfxAccess::Present();
}

CFEIntroVideo::~CFEIntroVideo() {
    // Covers a screen destroyed before HandleEvent has run. The second test keeps a device that
    // has been set in the meantime from being overwritten.
    if (m_SoundDevice && !g_pSoundDevice) g_pSoundDevice = m_SoundDevice;
}

// The whole life of the screen passes in one call: the message is not read, the base screen is not
// asked, and the answer is always kScreenFinished.
int CFEIntroVideo::HandleEvent(CZUEvent*) {
    // Shown centred until it ends or a click or Esc stops it; a video that
    // cannot be played counts as played.
    if (CVideoStream* video = GetVideoPlayer()) video->Open("avi\\zuintro.avi", true);
    // A timer that does not start is only reported; the screen still goes on to finish.
    if (!GetGameClock() && !CGameClock::Start(15))
        std::fprintf(stderr, "%s\n", "Fatal error: Could not initialize timer! ");
    SetScreenMode(1024, 768, true);
    ResetScreenMode();
    RunSeam(Seams().loadInterfaceFrames);
    if (m_SoundDevice && !g_pSoundDevice) g_pSoundDevice = m_SoundDevice;
    forward = false;
    return kScreenFinished;
}

// ---- credits ---------------------------------------------------------------------------------

std::vector<SCreditsLine> ParseCredits(const std::string& bytes) {
    std::vector<SCreditsLine> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        // A last line without a line break runs to the end of the bytes, and at then passes the
        // size and ends the loop.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 254) line.resize(254);
        // Must come before the test for a single '-', which would otherwise skip the end mark as a
        // remark. Comparing a line shorter than four characters is fine: it just does not match.
        if (line.compare(0, 4, "-END") == 0) break;
        if (!line.empty() && line[0] == '-') continue;
        SCreditsLine out;
        // A prefix from #0 to #4 picks the font and is removed: "#3Title" becomes font 3 with
        // "Title". Something like "#7Title" stays as plain text in the default font. Empty lines
        // are kept and become blank rows.
        if (line.size() >= 2 && line[0] == '#' && line[1] >= '0' && line[1] <= '4') {
            out.font = line[1] - '0';
            line.erase(0, 2);
        }
        out.text = line;
        lines.push_back(std::move(out));
    }
    return lines;
}

namespace {

CFont* CreditsFont(int digit) {
    switch (digit) {
    case 0:
        return &FontArial8;
    case 1:
        return &FontProforma12;
    case 2:
        return &FontProformaB12;
    case 3:
        return &FontCorvanell30;
    case 4:
        return &FontCorvanell36;
    default:
        return &FontProforma12;
    }
}

// The text wrapped into lines no wider than the width.
std::vector<std::string> Wrap(CFont* font, const std::string& text, int width) {
    std::vector<std::string> out;
    std::string line, word;
    auto flushWord = [&] {
        // Leading and repeated spaces produce empty words, which are dropped here, so words end up
        // separated by single spaces.
        if (word.empty()) return;
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A word wider than the width still gets a line of its own, uncut, because an empty line
        // accepts any word.
        if (!line.empty() && font->GetTextWidth(candidate.c_str()) > width) {
            out.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    flushWord();
    // Pushed even when empty, so an empty text yields one line and keeps its blank row in the
    // credits.
    out.push_back(line);
    return out;
}

} // namespace

CFECredits::CFECredits() : CFrontEndScreen(FrontEndBackground()) {
    SetScreenMode(640, 480, true);
    m_Colour = PackColor(208, 232, 248);
    m_Back = std::make_unique<CSprite>("gfx\\interface\\frontend\\credits\\back.bmp");
    for (auto& bar : m_Bar)
        bar = std::make_unique<CSprite>("gfx\\interface\\frontend\\credits\\bar.bmp");
    // An unreadable file counts as empty; the screen then scrolls blank rows only.
    const std::string bytes = platform::readFile("db\\credits.txt").value_or(std::string());
    for (const SCreditsLine& line : ParseCredits(bytes)) {
        CFont* font = CreditsFont(line.font);
        for (const std::string& part : Wrap(font, line.text, kWidth))
            list.push_back(
                Row{part.empty() ? " " : part, font, std::max(font->GetLineHeight(), 1)});
    }
    // Heights are at least 1 here and in the list. Scroll copies the height into countdown, and a
    // 0 there would be decremented to -1 and miss the test that calls the next Scroll.
    const Row blank{" ", &FontProforma12, std::max(FontProforma12.GetLineHeight(), 1)};
    rows.assign(kRows, blank);
}

CFECredits::~CFECredits() {
    ResetScreenMode();
    RunSeam(Seams().loadInterfaceFrames);
}

// Drops the oldest row and adds one, so the number of rows stays at kRows. At the end of the list
// one blank row follows and the credits begin again from the top.
void CFECredits::Scroll() {
    rows.erase(rows.begin());
    if (next < list.size()) {
        rows.push_back(list[next++]);
    } else {
        rows.push_back(Row{" ", &FontProforma12, std::max(FontProforma12.GetLineHeight(), 1)});
        next = 0;
    }
    countdown = rows.back().height;
}

int CFECredits::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    if (!message) return kEventNotTaken;
    const int id = message->GetId();
    if (id == kTickLoop) {
        // A new row of height 16 sets countdown to 16, which drops to 15 at once, so its first
        // pixel line shows. When the count reaches 0 the row stands fully above the lower edge,
        // and the next tick brings in another.
        if (countdown == 0) Scroll();
        --countdown;
        return kEventNotTaken;
    }
    // Any key or the release of the left button leaves the credits. The large mode is set here,
    // before the destructor resets the mode and loads the interface frames again.
    if (id == kInputLeftUp || id == kInputKey) {
        forward = false;
        SetScreenMode(1024, 768, true);
        return kScreenFinished;
    }
    return kEventNotTaken;
}

int CFECredits::Draw(int pass) {
    CImageBase* out = BackImage;
    if (!out) return 0;
    out->Fill(0);
    m_Back->SetTargetSurface(out);
    m_Back->SetPosition(0, 20);
    m_Back->Draw(pass);
    // Rows are placed upwards from the newest. With countdown 15 and a newest row 16 high, its top
    // is at 480 + 15 - 16 = 479.
    int y = 480 + countdown;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        y -= it->height;
        // A row that is not drawn, such as one beginning with '!', has already taken its height,
        // so it leaves a gap.
        if (it->text.empty() || it->text[0] == '!' || !it->font || !it->font->IsLoaded()) continue;
        it->font->DrawText(it->text.c_str(), 10, y, out, m_Colour);
    }
    // The bars come last so that they cover the rows passing the top and bottom edges.
    for (int i = 0; i < 2; ++i) {
        m_Bar[i]->SetTargetSurface(out);
        m_Bar[i]->SetPosition(0, i == 0 ? 0 : 460);
        m_Bar[i]->Draw(pass);
    }
    return 0;
}

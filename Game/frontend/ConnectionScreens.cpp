/*
 * Runs the menu screens that lead into a network game: choosing the kind of connection, hosting or
 * joining from a list of found sessions, and joining by a typed address. Each HandleEvent lets the
 * base class see the event first, then the screen's own controls, and answers kScreenFinished to
 * leave, having either set m_Next for the next screen or cleared forward to go back. The two
 * session screens share g_pNetSession, which RebuildNetSession replaces, so they read the global
 * again in each handler. The address search has no thread or timer; it moves on only as events
 * arrive.
 */
#include "frontend/ConnectionScreens.h"

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetAccess.h"
#include "frontend/NetSession.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/Sprite.h"
#include "session/VersionRecord.h"

namespace {

constexpr const char* kDoubleBox = "GFX\\interface\\frontend\\box_doublesize.bmp";
constexpr const char* kTripleBox = "GFX\\interface\\frontend\\box_triplesize.bmp";
constexpr int kEscape = 14;
constexpr int kFailTimeout = 4;

// Shared by all address screens, so a budget set before a screen is built still applies to it.
int SearchAttempts = CFEIpAddress::kSearchAttempts;
int AttemptMs = CFEIpAddress::kAttemptMs;

// On a screen 800 wide a width of 200 gives 400 - 100 = 300.
int CentreX(int width) {
    return CGfxAccess::GetScreenWidth() / 2 - width / 2;
}

// Built at x 0 first, because the frame width needed for centring can only be asked of the
// finished button.
std::unique_ptr<CButton> CentredButton(const char* key, bool big, int hotKey, int y) {
    auto b = MakeFrontEndButton(key, big, hotKey, 0, y);
    b->SetPosition(CentreX(b->GetFrameWidth()), y);
    return b;
}

std::unique_ptr<CSprite> CentredBox(const char* file, int y) {
    auto box = std::make_unique<CSprite>(file);
    box->SetTargetSurface(BackImage);
    box->SetPosition(CentreX(box->GetFrameWidth()), y);
    return box;
}

// Sets the flag as well as the look, because CFEIpAddress::HandleEvent reads disabled before it
// starts a join.
void Disable(CButton& b) {
    b.SetUp();
    b.ShowDisabled();
    b.disabled = true;
}

// Hover states are right at once.
void QueueMouseMove() {
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    auto* move = new CUiInputEvent(kInputMouseMove);
    move->SetInt(CUiInputEvent::kXOffset, mx);
    move->SetInt(CUiInputEvent::kYOffset, my);
    QueueEvent(move);
}

// Callers test the result for null: names and addresses then read as empty, and StoreAddress does
// nothing.
CConfigFile* Config() {
    return GetConfigFile();
}

std::string ConfiguredName() {
    return Config() ? Config()->GetPlayerName() : std::string();
}

// dy counts down from the top edge of the box, and the text is centred on the middle of the box.
// Without a back image or a loaded font nothing is drawn.
void DrawBoxTitle(const CSprite& box, CFont& font, const char* key, int dy) {
    if (!BackImage || !font.IsLoaded()) return;
    font.DrawTextCentred(CTextDb::GetText(key), box.x + box.GetFrameWidth() / 2, box.y + dy,
                         BackImage, CGfxAccess::PackColor(255, 255, 255));
}

// The first button that reports a click, or -1; the answer of the buttons.
template <size_t N>
int Offer(std::unique_ptr<CButton> (&buttons)[N], CZUEvent* message, int& answer) {
    answer = kEventNotTaken;
    // A click ends the loop, so later buttons do not see that event. Without a click each button
    // sees it, which keeps their hover states current, and the first answer other than
    // kEventNotTaken is kept.
    for (size_t i = 0; i < N; ++i) {
        const int a = buttons[i]->HandleEvent(message);
        if (buttons[i]->clicked) {
            answer = a;
            return static_cast<int>(i);
        }
        if (a != kEventNotTaken && answer == kEventNotTaken) answer = a;
    }
    return -1;
}

} // namespace

// Replaces the global session, through the access object when there is one that manages sessions,
// else by deleting it here. A pointer to the old session must not be kept across this call. The
// result is that of SetConnection; a null address is passed on as empty text.
bool RebuildNetSession(const char* address) {
    if (g_pNetSession) g_pNetSession->Close();
    if (auto* access = dynamic_cast<CNetAccess*>(g_pNetAccess)) {
        access->DestroySession();
        access->CreateSession();
    } else {
        delete g_pNetSession;
        g_pNetSession = new CNetSession;
    }
    g_pNetSession->EnumConnections();
    return g_pNetSession->SetConnection(1, CNetSession::kInitialiseProvider,
                                        address ? address : "");
}

// ---- connection ---------------------------------------------------------------------------

CFEConnection::CFEConnection() : CFrontEndScreen(FrontEndBackground()) {
    playerName = ConfiguredName();
    // The row order matters: HandleEvent uses the button's index, 0 to 2 to look up the next
    // screen and 3 for Back.
    const struct {
        const char* key;
        int hotKey;
        int y;
    } table[4] = {{"FECONNBTN_IPX", 'l', 250},
                  {"FECONNBTN_MIRANET", 'e', 290},
                  {"FECONNBTN_TCPIP", 'i', 330},
                  {"FEBTN_BACK", kEscape, 370}};
    for (int i = 0; i < 4; ++i)
        buttons[i] = CentredButton(table[i].key, true, table[i].hotKey, table[i].y);
    box = CentredBox(kDoubleBox, 410);
    // Placed relative to the box, which must therefore exist first; the field then follows the box
    // on any screen width.
    nameField = std::make_unique<CEditField>(box->x + 30, box->y + 38, 176, kNameLength,
                                             &FontCorvanell30, BackImage, playerName.c_str());
    nameField->SetColorCode("%777");
    QueueMouseMove();
}

CFEConnection::~CFEConnection() = default;

int CFEConnection::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    // The field comes before the buttons, so a letter it takes as part of the name does not also
    // fire a hot key such as 'l' or 'e'.
    const int fieldAnswer = nameField->HandleEvent(message);
    if (fieldAnswer != kEventNotTaken) {
        if (nameField->Text() != playerName) playerName = nameField->Text();
        return fieldAnswer;
    }
    int answer = 0;
    const int clicked = Offer(buttons, message, answer);
    if (clicked < 0) return answer;
    // Indexed by button: a click on button 1 makes m_Next 13. Back, index 3, has no entry and is
    // handled before the lookup.
    static const int kNext[3] = {4, 13, 5};
    if (clicked == 3)
        forward = false;
    else
        m_Next = kNext[clicked];
    // Copied for Back as well, so the typed name is kept whichever way the screen is left.
    playerName = nameField->Text();
    return kScreenFinished;
}

int CFEConnection::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    // The box goes first, since its title and field are drawn on top of it.
    box->Draw(pass);
    DrawBoxTitle(*box, FontProformaB12, "FECONN_ENTERNAME", 11);
    nameField->Draw(pass);
    for (auto& b : buttons)
        b->Draw(pass);
    return 0;
}

// ---- local network --------------------------------------------------------------------------

CFETcpIpxChoose::CFETcpIpxChoose() : CFrontEndScreen(FrontEndBackground()) {
    playerName = ConfiguredName();
    hostButton = CentredButton("FETCPIPXBTN_HOST", true, 'h', 250);
    box = CentredBox(kTripleBox, 290);
    sessions = std::make_unique<CDropDown>(206, 108, 1);
    sessions->SetPosition(box->x + 14, box->y + 26);
    joinButton = CentredButton("FETCPIPXBTN_JOIN", false, 'j', 386);
    // Nothing is selected yet; HandleEvent enables the button once the list has a selection.
    Disable(*joinButton);
    backButton = CentredButton("FEBTN_BACK", true, kEscape, 410);
    if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
    RebuildNetSession(nullptr);
    // The hooks are reached without a session object, so they stay in place when the session is
    // rebuilt. They capture this, which is why the destructor has to clear them. As there is only
    // one set, an old screen of this kind must be gone before a new one is built.
    auto& hooks = CNetSession::FrontEndHooks();
    hooks.addSession = [this](int index, const NetSessionEntry& e) {
        AddSession(e.description.name, index);
    };
    hooks.addForeignSession = [this](int, const NetSessionEntry& e) {
        AddForeignSession(e.description.name);
    };
    QueueMouseMove();
}

CFETcpIpxChoose::~CFETcpIpxChoose() {
    // A session that enumerates after this screen is gone would otherwise call into a destroyed
    // object.
    auto& hooks = CNetSession::FrontEndHooks();
    hooks.addSession = nullptr;
    hooks.addForeignSession = nullptr;
}

void CFETcpIpxChoose::AddSession(const std::string& name, int index) {
    // The session index is stored as the value of the item, so GetSelectedValue later returns just
    // what Join expects.
    sessions->AddItem(name, index, true);
}

void CFETcpIpxChoose::AddForeignSession(const std::string& name) {
    // Added as a heading without an index, so there is no value here that could be handed to Join.
    sessions->AddHeading(name);
}

int CFETcpIpxChoose::HandleEvent(CZUEvent* message) {
    if (CFrontEndScreen::HandleEvent(message)) {
        hostButton->SetUp();
        return kEventTaken;
    }
    // Asks for sessions again on each event that gets this far, with the count put back to 0
    // first; found sessions reach the list through the hooks.
    if (g_pNetSession) {
        g_pNetSession->enumeratedCount = 0;
        g_pNetSession->EnumSessions();
    }
    if (const int a = sessions->HandleEvent(message)) return a;
    // A negative value means no selection. Join is switched on every pass, so it follows the list
    // even when the selection goes away.
    const int chosen = sessions->GetSelectedValue();
    if (chosen < 0)
        Disable(*joinButton);
    else
        joinButton->Enable();
    // While the list is open the buttons get no events, so one click cannot both serve the list
    // and press a button.
    if (!sessions->IsClosed()) return kEventNotTaken;

    int answer = hostButton->HandleEvent(message);
    if (hostButton->clicked) {
        if (g_pNetSession && g_pNetSession->Host(playerName.c_str())) {
            g_pNetSession->ResetPlayers();
            m_Next = kScreenHostSetup;
            return kScreenFinished;
        }
        // A failed Host or Join may leave the session half set up, so the next try starts from a
        // new one.
        RebuildNetSession(nullptr);
        return kEventTaken;
    }
    if (const int a = joinButton->HandleEvent(message)) answer = a;
    if (joinButton->clicked && chosen >= 0) {
        // Joining counts as successful only if Join answers 0 and the session is active
        // afterwards; active is read last for that reason.
        if (g_pNetSession && g_pNetSession->Join(playerName.c_str(), chosen) == 0 &&
            g_pNetSession->active) {
            m_Next = kScreenClientSetup;
            return kScreenFinished;
        }
        RebuildNetSession(nullptr);
        return kEventTaken;
    }
    if (const int a = backButton->HandleEvent(message)) answer = a;
    if (backButton->clicked) {
        forward = false;
        return kScreenFinished;
    }
    return answer;
}

int CFETcpIpxChoose::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    box->Draw(pass);
    DrawBoxTitle(*box, FontProformaB12, "FETCPIPX_CHOOSEGAME", 10);
    hostButton->Draw(pass);
    joinButton->Draw(pass);
    backButton->Draw(pass);
    sessions->Draw(pass);
    return 0;
}

// ---- address --------------------------------------------------------------------------------

void CFEIpAddress::SetSearchBudget(int attempts, int attemptMs) {
    // Zero or less restores the default of that value alone. With 3 attempts of 1000 ms the tries
    // come at about 0, 1000 and 2000 ms, and the failure is shown right after the third, not a
    // further second later.
    SearchAttempts = attempts > 0 ? attempts : kSearchAttempts;
    AttemptMs = attemptMs > 0 ? attemptMs : kAttemptMs;
}

CFEIpAddress::CFEIpAddress() : CFrontEndScreen(FrontEndBackground()) {
    playerName = ConfiguredName();
    // HandleEvent relies on this order: 0 hosts, 1 joins and 2 goes back.
    const struct {
        const char* key;
        int hotKey;
        int y;
    } table[3] = {{"FETCPIPXBTN_HOST", 'h', 250},
                  {"FETCPIPXBTN_JOIN", 'j', 290},
                  {"FEBTN_BACK", kEscape, 330}};
    for (int i = 0; i < 3; ++i)
        buttons[i] = CentredButton(table[i].key, true, table[i].hotKey, table[i].y);
    box = CentredBox(kDoubleBox, 370);
    const std::string address = Config() ? Config()->GetServerAddress() : std::string();
    addressField = std::make_unique<CEditField>(box->x + 30, box->y + 38, 115, kAddressLength,
                                                &FontCorvanell30, BackImage, address.c_str());
    addressField->SetColorCode("%777");
    // Join needs an address; HandleEvent enables the button as soon as the field holds text.
    if (address.empty()) Disable(*buttons[1]);
    RebuildNetSession(nullptr);
    QueueMouseMove();
}

CFEIpAddress::~CFEIpAddress() = default;

// Without save only the configuration object changes. StartJoin is the one caller that also saves
// it; edits and leaving the screen do not.
void CFEIpAddress::StoreAddress(bool save) {
    if (!Config()) return;
    Config()->SetServerAddress(addressField->Text());
    if (save) Config()->Save();
}

void CFEIpAddress::ShowFailure(const char* textKey) {
    // The std::string makes this compare the characters; two plain pointers would be compared by
    // address. Only this text has the typed address put into it.
    const std::string text = textKey == std::string("FETCP_FAILTEXT")
                                 ? FormatText(CTextDb::GetText(textKey), addressField->Text())
                                 : CTextDb::GetText(textKey);
    ShowFrontEndBox(CTextDb::GetText("FETCP_FAIL"), text, kFailTimeout);
}

// Join: the address is kept, a session set up for it, and the search
// begins; it runs on the following events.
int CFEIpAddress::StartJoin() {
    StoreAddress(true);
    if (!RebuildNetSession(addressField->Text().c_str())) return kEventTaken;
    // m_Attempts counts up from 0 during a search and is set to -1 wherever the search ends. With
    // the next attempt due now, the SearchStep below makes the first try at once.
    m_Attempts = 0;
    m_NextAttempt = std::chrono::steady_clock::now();
    return SearchStep();
}

// One attempt when its time has come: ask again and look at what answered.
int CFEIpAddress::SearchStep() {
    // The steady clock does not jump when the system time is changed, so the pause between
    // attempts holds.
    const auto now = std::chrono::steady_clock::now();
    if (now < m_NextAttempt) return kEventTaken;
    CNetSession* s = g_pNetSession;
    if (s) {
        // Cleared before asking, so a count above 0 further down cannot be left over from an
        // earlier attempt.
        s->enumeratedCount = 0;
        s->EnumSessions();
    }
    ++m_Attempts;
    m_NextAttempt = now + std::chrono::milliseconds(AttemptMs);
    if (!s || s->enumeratedCount <= 0) {
        if (m_Attempts < SearchAttempts) return kEventTaken;
        // The search is ended before the failure box is shown, so later events go to the normal
        // controls and not into another attempt.
        m_Attempts = -1;
        if (s) s->Close();
        ShowFailure("FETCP_FAILTEXT");
        return kEventTaken;
    }
    m_Attempts = -1;
    const VersionRecord& version = GetVersionRecord();
    // The count above 0 guarantees this entry; only the first session that answered is considered.
    const auto& found = s->sessions[0].description;
    // The host announces its data checksum and version code in these two fields, and both must
    // match ours. The casts compare bit patterns, so a checksum held as -1 equals 4294967295.
    if (found.user1 != uint32_t(version.dataChecksum) ||
        found.user2 != uint32_t(version.versionCode)) {
        ShowFailure("MN_WRONG_VERSION");
        return kEventTaken;
    }
    if (s->Join(playerName.c_str(), 0) == 0 && s->active) {
        m_Next = kScreenClientSetup;
        return kScreenFinished;
    }
    // A refused join shows no box; the player stays on this screen, and another press of Join
    // rebuilds the session.
    s->Close();
    return kEventTaken;
}

int CFEIpAddress::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    // While the search runs the screen answers nothing else but Back.
    if (Searching()) {
        buttons[2]->HandleEvent(message);
        if (buttons[2]->clicked) {
            // Ends the search before the session is closed, so no further attempt can follow.
            m_Attempts = -1;
            if (g_pNetSession) g_pNetSession->Close();
            StoreAddress(false);
            forward = false;
            return kScreenFinished;
        }
        // Each event during a search comes through here; between attempts SearchStep returns at
        // once, so frequent events do not use up the attempts faster.
        return SearchStep();
    }
    int answer = 0;
    // The buttons come before the field here, the reverse of CFEConnection: the field sees only
    // what no button has taken.
    switch (Offer(buttons, message, answer)) {
    case 0:
        if (g_pNetSession && g_pNetSession->Host(playerName.c_str())) {
            g_pNetSession->ResetPlayers();
            StoreAddress(false);
            m_Next = kScreenHostSetup;
            return kScreenFinished;
        }
        RebuildNetSession(nullptr);
        return kEventTaken;
    case 1:
        // The click is still taken, so the event does not go on to the field.
        if (buttons[1]->disabled || addressField->Text().empty()) return kEventTaken;
        return StartJoin();
    case 2:
        StoreAddress(false);
        forward = false;
        return kScreenFinished;
    default:
        break;
    }
    if (answer != kEventNotTaken) return answer;
    // Kept for comparison, because the field may take an event, such as a cursor move, without
    // changing the text; only a real change is stored.
    const std::string before = addressField->Text();
    const int fieldAnswer = addressField->HandleEvent(message);
    if (addressField->Text().empty())
        Disable(*buttons[1]);
    else
        buttons[1]->Enable();
    if (fieldAnswer != kEventNotTaken && addressField->Text() != before) StoreAddress(false);
    return fieldAnswer;
}

int CFEIpAddress::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    box->Draw(pass);
    // Same order as on the other screens, box before title and field, so that the box does not
    // cover them.
    DrawBoxTitle(*box, FontCorvanell30, "FETCPIPX_IPADDRESS", 11);
    addressField->Draw(pass);
    for (auto& b : buttons)
        b->Draw(pass);
    return 0;
}

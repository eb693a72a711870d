/*
 * Runs the lobby screen: it fetches the channel list, moves the user between channels, shows
 * games, users and chat, and starts hosting or joining. Worker threads do the slow network work
 * and hand results back as actions through Post, which the main thread runs at the start of
 * HandleEvent and Draw. A channel change logs in with a client of its own and publishes it as
 * m_Client under the client lock; m_Generation marks older changes as stale. Clients given up go
 * to Retire, which sends their last messages in the background. Where locks nest, the order is
 * client, games list, then the provider's model.
 */
#include "frontend/LobbyScreen.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/ConnectionScreens.h"
#include "frontend/FrontEnd.h"
#include "frontend/LobbyClient.h"
#include "frontend/LobbyConnection.h"
#include "frontend/NetSession.h"
#include "frontend/PThread.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "session/VersionRecord.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEscape = 14;
constexpr int kEnter = 13;
constexpr int32_t kIdGameStarted = 73;
constexpr int kButtonX = 764;
constexpr int kMaxPlayers = 32;
constexpr int kChooseChannelTimeout = 2;
constexpr int kConnectWaitMs = 3000;
constexpr int kSliceMs = 20;

// Shared by the whole process, not held per screen: a budget set through SetSearchBudget also
// holds for screens built later.
int SearchAttempts = CFEIpAddress::kSearchAttempts;
int AttemptMs = CFEIpAddress::kAttemptMs;

// The steady clock does not jump when the system time is changed, so the search timing in
// SearchStep is not disturbed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

uint16_t Colour(int r, int g, int b) {
    return CGfxAccess::PackColor(r, g, b);
}

std::string Text(const char* key) {
    return CTextDb::GetText(key);
}

void Disable(CButton& b) {
    b.SetUp();
    b.ShowDisabled();
    // HandleEvent tests this flag beside clicked, so a click on a disabled host or join button
    // starts nothing.
    b.disabled = true;
}

// The channel server's status of a channel look-up and what the screen
// shows for it: a status line for 0, a box otherwise.
const char* LookupText(int32_t result) {
    // ChannelStatusKey in LobbyRpc.cpp holds the same mapping; a new status has to be added to
    // both.
    switch (result) {
    case 0:
        return "MN_GAME_CHANNEL_FOUND";
    case 1:
        return "MN_NO_NAME_SERVER";
    case 2:
        return "MN_SERVER_TIMED_OUT";
    case 3:
        return "MN_CONNECTION_BROKE";
    case 4:
        return "MN_GAME_NOT_FOUND";
    case 5:
        return "MN_CHANNEL_NOT_FOUND";
    default:
        return "MN_NO_CONNECTION";
    }
}

// What the screen shows, on the net log: the runs of separate game processes
// are followed there.
// Texts from the lobby are outside input: control characters never reach
// the log.
void Log(std::string line) {
    // Without the cast a signed char would make bytes of 128 and above negative, and they would be
    // replaced along with the control characters.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    NetLogLine("lobby: " + line);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

// The box of a join that did not reach the host's session.
void JoinFailed(const std::string& text) {
    Log("join failed: " + text);
    ShowFrontEndBox(Text("FETCP_FAIL"), text, CLobbyScreen::kBoxTimeout);
}

std::string ConfiguredName() {
    return GetConfigFile() ? GetConfigFile()->GetPlayerName() : std::string();
}

} // namespace

LobbyServerSetting& LobbyServerSettings() {
    // Built on the first call and shared from then on. The screen copies host and port in its
    // constructor, so a later change reaches the next screen, not an open one.
    static LobbyServerSetting setting;
    return setting;
}

// ---- game item ------------------------------------------------------------------------------

CLobbyGameItem::CLobbyGameItem(CFont* f, int32_t id, const std::string& name)
    : font(f), gameId(id), fullName(name) {
    // fullName is kept beside the cut text because RebuildGameInfo and VersionMatches find the
    // game by its full name.
    displayName = CutTextToWidth(font, fullName, kNameWidth);
    target = BackImage;
}

int CLobbyGameItem::GetHeight() const {
    return font ? font->GetLineHeight() : 0;
}

int CLobbyGameItem::HandleEvent(CZUEvent* message) {
    // The item marks itself on a hit but still answers not taken. Taking the mark off the other
    // items is left to CLobbyScreen::HandleEvent.
    if (!message || message->GetId() != kInputLeftUp || !font) return kEventNotTaken;
    const int mx = message->GetInt(CUiInputEvent::kXOffset),
              my = message->GetInt(CUiInputEvent::kYOffset);
    // The clickable width follows the drawn text, not the column: at x 788 with a text 100 wide,
    // clicks from 788 to 908 count.
    const int textWidth = font->GetTextWidth(PlainText(displayName).c_str());
    if (mx >= x && mx <= x + textWidth + 20 && my >= y && my <= y + font->GetLineHeight())
        selected = true;
    return kEventNotTaken;
}

int CLobbyGameItem::Draw(int) {
    if (!font || !target) return 0;
    if (selected) {
        const uint16_t fill = 20;
        uint8_t* bits = target->Lock();
        if (bits) {
            // Rows and columns are clamped to the surface because the loop writes straight into
            // locked memory. An item at y -5 starts at row 0, and one past the lower edge draws no
            // row.
            for (int row = std::max(y, 0);
                 row < std::min(y + font->GetLineHeight(), target->height); ++row) {
                // pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
                auto* line =
                    reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(row) * target->pitch);
                for (int col = std::max(x, 0); col < std::min(x + kMarkWidth, target->width); ++col)
                    line[col] = fill;
            }
            target->Unlock();
        }
    }
    font->DrawText(PlainText(displayName).c_str(), x, y, target, Colour(255, 255, 255));
    return 0;
}

// ---- screen ---------------------------------------------------------------------------------

void CLobbyScreen::SetSearchBudget(int attempts, int attemptMs) {
    // Zero or less puts the default back, separately for each of the two values.
    SearchAttempts = attempts > 0 ? attempts : CFEIpAddress::kSearchAttempts;
    AttemptMs = attemptMs > 0 ? attemptMs : CFEIpAddress::kAttemptMs;
}

bool CLobbyScreen::IsPlainHostAddress(const std::string& address) {
    // The first character is tested apart because '-' is allowed further on. Characters outside
    // letters, digits, dot and hyphen fail below, so a name with a colon and port is refused.
    if (address.empty() || address.size() > kMaxAddressLength || address[0] == '-') return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
}

CLobbyScreen::CLobbyScreen() : CFrontEndScreen(kBackground) {
    const LobbyServerSetting& setting = LobbyServerSettings();
    if (setting.host.empty()) throw std::runtime_error("no lobby server is configured");
    server = setting.host;
    // A port of 0 in the setting stands for the default port.
    port = setting.port == 0 ? LobbyServerSetting::kDefaultPort : setting.port;
    gameName = Text("MN_GAME_NAME");
    title = Text("MN_NAME");
    noChannel = Text("MN_NO_CHANNEL");
    // The "no channel" text doubles as the marker for being in no channel; Chat compares
    // currentChannel with it.
    currentChannel = noChannel;

    hostButton = MakeFrontEndButton("FETCPIPXBTN_HOST", true, 0, kButtonX, 596);
    joinButton = MakeFrontEndButton("FETCPIPXBTN_JOIN", true, 0, kButtonX, 636);
    backButton = MakeFrontEndButton("FEBTN_BACK", true, kEscape, kButtonX, 676);
    Disable(*hostButton);
    Disable(*joinButton);

    // The floor of 1 keeps the lists from getting a height of almost nothing when the font reports
    // 0. With a line height of 12 the users list is 27 * 12 + 1 = 325 high.
    const int line = std::max(FontProforma12.GetLineHeight(), 1);
    usersList = std::make_unique<CScrollList>(170, 27 * line + 1, 1, 0);
    usersList->SetPosition(548, 210);
    statusList = std::make_unique<CScrollList>(400, 30 * line + 1, 1, 30);
    statusList->SetPosition(80, 176);
    gamesList = std::make_unique<CScrollList>(40, 6 * line, 1, 0);
    gamesList->SetPosition(788, 152);
    gameInfoList = std::make_unique<CScrollList>(210, 10 * line + 1, 1, 0);
    gameInfoList->SetPosition(788, 356);
    for (CScrollList* list :
         {usersList.get(), statusList.get(), gamesList.get(), gameInfoList.get()}) {
        list->font = &FontProforma12;
        list->SetTargetSurface(BackImage);
    }
    chatEntry =
        std::make_unique<CEditField>(64, 668, 440, kChatLength, &FontProforma12, BackImage, "");
    chatEntry->SetColorCode("%777");
    channels = std::make_unique<CDropDown>(210, 108, 1);
    channels->SetPosition(530, 132);

    if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
    // Both explicit throws come before a thread is started. A constructor that throws does not run
    // ~CLobbyScreen, so a thread already running would not be joined there.
    if (!RebuildNetSession(nullptr)) throw std::runtime_error("the session cannot use TCP/IP");

    m_ConnectThread =
        std::make_unique<PThread>([this] { ConnectThread(); }, "Lobby connect thread");
    // Set before start because ConnectThread clears it when the list has come. Set afterwards, it
    // could overwrite that clearing, and the ticker and the idle test in HandleEvent would wait on
    // a finished fetch.
    m_Busy = true;
    if (!m_ConnectThread->start()) {
        m_Busy = false;
        AddStatus(Text("MN_NOT_CREATE_CONNECT_THREAD"), Colour(255, 255, 255));
    }
}

CLobbyScreen::~CLobbyScreen() {
    // The flags go up before the joins, so the ticker's loop and the stale checks in RunChannel
    // see them and the joins below are not held up by waits that no longer matter.
    m_Stopping = true;
    m_Busy = false;
    ++m_Generation;
    {
        std::lock_guard hold(m_ChannelLock);
        m_HasPending = false;
    }
    // The connect thread is joined first because it creates m_TickerThread; before that the
    // pointer may still change. The channel thread is joined before m_Client is taken, since it
    // may still publish a client or retire one.
    if (m_ConnectThread) m_ConnectThread->join();
    if (m_TickerThread) m_TickerThread->join();
    if (m_ChannelThread) m_ChannelThread->join();
    std::unique_ptr<CLobbyClient> client;
    {
        MutexLock hold(m_ClientLock);
        // Moved out under the lock and destroyed after it is released, so the client's destructor
        // does not run while the lock is held.
        client = std::move(m_Client);
    }
    client.reset();
    // Comes after the channel thread's join, because RunChannel can still add a closer thread to
    // the list until it ends.
    JoinRetired(true);
    {
        MutexLock hold(m_GamesLock);
        gamesList.reset();
    }
    // The table empties only when no other lobby screen holds it: the next
    // screen may already be built and logging in.
    m_Handlers.reset();
}

// ---- hand-over from the worker threads ------------------------------------------------------

void CLobbyScreen::Post(std::function<void()> action) {
    // Called from worker threads and from code on the main thread. Actions run in the order they
    // were posted, and what they capture must be held by value, as the posting function has
    // usually returned by then.
    std::lock_guard hold(m_PostLock);
    m_Posted.push_back(std::move(action));
}

void CLobbyScreen::PostStatus(const std::string& text, uint16_t colour) {
    Post([this, text, colour] { AddStatus(text, colour); });
}

void CLobbyScreen::PostBox(const std::string& key) {
    Post([this, key] { Box(Text(key.c_str())); });
}

void CLobbyScreen::ApplyPosted() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard hold(m_PostLock);
        // Swapped out under the lock and run without it, so an action may call Post itself without
        // locking m_PostLock twice. What it posts waits for the next call.
        posted.swap(m_Posted);
    }
    for (auto& action : posted)
        action();
}

void CLobbyScreen::AddStatus(const std::string& text, uint16_t colour) {
    statusList->AddWrappedTextShadowed(text, colour);
}

void CLobbyScreen::Box(const std::string& text) {
    Log("box " + text);
    ShowFrontEndBox(title, text, kBoxTimeout);
}

bool CLobbyScreen::hasClient() {
    MutexLock hold(m_ClientLock);
    return m_Client != nullptr;
}

bool CLobbyScreen::changingChannel() {
    // Both flags are needed: the thread clears m_HasPending when it takes a request, but
    // m_ChannelRunning stays set until it has nothing left to do.
    std::lock_guard hold(m_ChannelLock);
    return m_ChannelRunning || m_HasPending;
}

// ---- worker threads -------------------------------------------------------------------------

void CLobbyScreen::ConnectThread() {
    // Started before the fetch, which blocks this thread, so that the "try" lines appear while the
    // list is being waited for. If it cannot start, the fetch goes on without them.
    m_TickerThread = std::make_unique<PThread>([this] { TickerThread(); }, "Lobby status thread");
    if (!m_TickerThread->start())
        PostStatus(Text("MN_NOT_CREATE_STATUS_THREAD"), Colour(255, 255, 255));
    InitIdentityTable({});
    m_Handlers = std::make_unique<LobbyHandlerUse>();
    // The list is fetched by a client of its own: the screen's client
    // belongs to the channel it is in.
    std::vector<std::string> list;
    {
        CLobbyClient lister;
        lister.FetchChannelList(server, port, gameName);
        list = lister.GetChannelList();
    }
    // Ends the ticker's loop and lets RunChannel go past its first wait. It is cleared after the
    // handler table is held, so a channel change begins with the table filled.
    m_Busy = false;
    if (m_Stopping) return;
    Post([this, list] {
        // An item's value is its index in channelNames. The -1 of the "no channel" item fails the
        // range test in HandleEvent and so leads to LeaveChannel.
        channels->AddItem(noChannel, -1, true);
        for (size_t i = 0; i < list.size(); ++i)
            channels->AddItem(PlainText(list[i]), static_cast<int>(i), true);
        channelNames = list;
        Log("channels " + Joined(list));
        if (list.empty()) {
            Box(Text("MN_NO_NAME_SERVER"));
        } else {
            ShowFrontEndBox(title, Text("MN_CHOOSE_CHANNEL"), kChooseChannelTimeout);
            AddStatus(Text("MN_CHOOSE_CHANNEL"), Colour(255, 255, 255));
        }
    });
}

void CLobbyScreen::TickerThread() {
    for (int attempt = 1; m_Busy && !m_Stopping; ++attempt) {
        // The wait is cut into slices of 20 ms so that a cleared m_Busy or a set m_Stopping ends
        // the thread soon, not after a whole kTickerMs.
        for (int waited = 0; waited < kTickerMs && m_Busy && !m_Stopping; waited += kSliceMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        // Asked again after the wait, so no "try" line follows a list that has already arrived.
        if (!m_Busy || m_Stopping) break;
        PostStatus(FormatText("%s try:%d", Text("MN_GETTING_CHANNEL_LIST"), attempt),
                   Colour(255, 255, 255));
    }
}

void CLobbyScreen::RequestChannel(const std::string& channel) {
    requestedChannel = channel;
    if (channel == currentChannel) return;
    std::lock_guard hold(m_ChannelLock);
    m_PendingChannel = channel;
    m_PendingName = ConfiguredName();
    // Raising the generation makes a run under way stale. If B is picked and then C while B is
    // still connecting, B's run sees a different number and returns, and the thread takes C. Of
    // several quick picks the last one is kept, as there is one pending slot.
    m_PendingGeneration = ++m_Generation;
    m_HasPending = true;
    if (m_ChannelRunning) return; // the running thread takes it next
    // m_ChannelRunning is false, and the old thread clears it under this lock just before it
    // returns. It has no further need of the lock, so joining while holding it cannot block both.
    if (m_ChannelThread) m_ChannelThread->join();
    m_ChannelThread =
        std::make_unique<PThread>([this] { ChannelThread(); }, "Lobby channel thread");
    // The new thread first takes m_ChannelLock, which is held here until the function returns, so
    // it starts its loop with the flags settled.
    m_ChannelRunning = true;
    if (!m_ChannelThread->start()) {
        m_ChannelRunning = false;
        m_HasPending = false;
        AddStatus(Text("MN_NO_CONNECTION"), Colour(255, 255, 255));
    }
}

void CLobbyScreen::ChannelThread() {
    for (;;) {
        std::string channel, name;
        int generation = 0;
        {
            std::lock_guard hold(m_ChannelLock);
            // The decision to end and the clearing of m_ChannelRunning happen under the lock that
            // RequestChannel holds for its own test. A request is therefore either seen by this
            // loop or finds no thread running and starts one; it cannot fall between the two.
            if (!m_HasPending || m_Stopping) {
                m_ChannelRunning = false;
                return;
            }
            channel = m_PendingChannel;
            name = m_PendingName;
            generation = m_PendingGeneration;
            m_HasPending = false;
        }
        RunChannel(channel, name, generation);
    }
}

void CLobbyScreen::RunChannel(const std::string& channel, const std::string& userName,
                              int generation) {
    // Asked again after the steps that can take long, because a new choice, leaving the channel or
    // closing the screen may have overtaken this run meanwhile.
    const auto stale = [&] { return m_Stopping || m_Generation != generation; };
    // The channel list comes first.
    for (int waited = 0; m_Busy && waited < kConnectWaitMs; waited += kSliceMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    Post([this] {
        selectedGameId = -1;
        AddStatus(Text("MN_CHANGING_CHANNEL"), Colour(255, 255, 255));
        Disable(*joinButton);
    });
    {
        MutexLock hold(m_ClientLock);
        // The old client is given up before the new look-up starts. The move leaves m_Client null,
        // which is why code on the main thread tests it each time it has taken the lock.
        Retire(std::move(m_Client));
    }
    if (stale()) return;
    // The client stays local to this thread until it is logged in. The main thread cannot reach
    // it, so the steps below need no client lock, and an early return simply destroys it.
    auto client = std::make_unique<CLobbyClient>();
    const int32_t result = client->ConnectToChannel(server, port, gameName, channel);
    if (result == 0)
        PostStatus(Text(LookupText(result)), Colour(255, 255, 255));
    else
        PostBox(LookupText(result));
    // A failed look-up leaves nothing to log in to.
    if (result != 0 || stale()) return;
    // A later choice on the main thread wins over what this thread hands on.
    Post([this, channel, generation] {
        // The comparison is made when the action runs, not when it is posted, so a choice made in
        // between is respected.
        if (m_Generation == generation) currentChannel = channel;
    });
    if (!client->StartConnectionThreads()) {
        Post([this] {
            Box(Text("MN_ERROR_RPC_THREAD"));
            m_Next = kScreenMainMenu;
            // HandleEvent finishes the screen on this flag at its next call, before it looks at
            // the message.
            m_ToMainMenu = true;
        });
        return;
    }
    // The wait for the server's naming of the link is bounded, ends with the
    // connection, and holds no lock the main thread takes.
    for (int waited = 0;
         !client->linkKnown() && !client->connectionBroken() && !stale() && waited < kLoginWaitMs;
         waited += kSliceMs)
        client->WaitForLogin(kSliceMs);
    if (stale()) return;
    if (!client->linkKnown()) {
        // Reached when the wait ended without a link: a broken connection and a silent server get
        // different texts.
        PostBox(client->connectionBroken() ? "MN_CONNECTION_BROKE" : "MN_SERVER_TIMED_OUT");
        return;
    }
    client->SendUserName(userName);
    client->SendChat(Text("MN_PLAYER_LOGGED_IN_TO_CHANNEL"));
    {
        MutexLock hold(m_ClientLock);
        // Tested again under the client lock. LeaveChannel raises the generation before it takes
        // that lock, so either this test sees the change, or LeaveChannel finds the published
        // client and retires it.
        if (stale()) {
            // Retired instead of destroyed, so that the name and chat line queued above get their
            // chance to go out.
            Retire(std::move(client));
            return;
        }
        m_Client = std::move(client);
    }
    Post([this, generation] {
        // The client may have been replaced or given up before this action runs; enabling the host
        // button would then belong to the wrong channel.
        if (m_Generation != generation) return;
        hostButton->Enable();
        MutexLock hold(m_ClientLock);
        RebuildGames();
        RebuildUsers();
    });
}

void CLobbyScreen::Retire(std::unique_ptr<CLobbyClient> client) {
    if (!client) return;
    // A lambda that captured the unique_ptr could not be copied; the shared_ptr keeps it copyable
    // and the client alive while the closer thread works.
    std::shared_ptr<CLobbyClient> held(std::move(client));
    auto thread = std::make_unique<PThread>(
        [this, held]() mutable {
            // The bounded wait for the last messages happens on this thread, so the main thread
            // can go on drawing. The count drops after the client reference is released, so it
            // covers the closing too.
            held->Flush(kGoodbyeWaitMs);
            held.reset();
            std::lock_guard hold(m_RetiredLock);
            --m_RetiredRunning;
        },
        "Lobby client closer");
    std::lock_guard hold(m_RetiredLock);
    // Counted before start and under the lock, so the closer's own decrement cannot come first. If
    // the thread does not start, the count is taken back.
    ++m_RetiredRunning;
    if (!thread->start()) {
        --m_RetiredRunning;
        return; // the client goes with the last reference, here
    }
    m_Retired.push_back(std::move(thread));
}

void CLobbyScreen::JoinRetired(bool all) {
    std::vector<std::unique_ptr<PThread>> done;
    {
        std::lock_guard hold(m_RetiredLock);
        // Called with false on each event, where it must not hold up the main thread: while a
        // closer is still running it returns at once. With true, from the destructor, it waits for
        // them.
        if (!all && m_RetiredRunning != 0) return;
        // The threads are moved out and joined without the lock, because a closer needs
        // m_RetiredLock for its last step and would otherwise block the join.
        done.swap(m_Retired);
    }
    for (auto& t : done)
        t->join();
}

// ---- main thread ----------------------------------------------------------------------------

void CLobbyScreen::LeaveChannel() {
    currentChannel = noChannel;
    Disable(*hostButton);
    {
        std::lock_guard hold(m_ChannelLock);
        // Makes a channel change under way stale and withdraws one that is waiting. This comes
        // before the client lock below; the check in RunChannel before it publishes its client
        // relies on that order.
        ++m_Generation;
        m_HasPending = false;
    }
    {
        MutexLock hold(m_ClientLock);
        Retire(std::move(m_Client));
    }
    usersList->DeleteAllItems();
}

void CLobbyScreen::HandleLobbyEvents() {
    MutexLock hold(m_ClientLock);
    if (!m_Client) return;
    const uint16_t white = Colour(255, 255, 255);
    // A code of -1 marks the end of the queue. The client lock is held throughout, so m_Client
    // cannot be swapped by the channel thread between two events.
    for (LobbyEvent e = m_Client->PopEvent(); e.code != -1; e = m_Client->PopEvent()) {
        switch (e.code) {
        case kMsgCreateResult:
            if (e.value == kLobbyOk) RebuildGames();
            if (e.value == kLobbyGameExists) Box(Text("MN_GAME_EXISTS"));
            if (e.value == kLobbyGameFull) {
                Box(Text("MN_GAME_LIMIT_REACHED"));
                AddStatus("the game limit at the server has been reached", white);
            }
            break;
        case kMsgJoinResult:
            if (e.value == kLobbyOk) AddStatus(Text("MN_GAME_OK"), white);
            if (e.value == kLobbyGameFull) Box(Text("MN_GAME_FULL"));
            if (e.value == kLobbyNoGame) Box(Text("MN_GAME_JOINED_FAILED_NOT_EXIST"));
            break;
        case kMsgLeaveResult:
            if (e.value == kLobbyOk) AddStatus(Text("MN_GAME_OK"), white);
            if (e.value == kLobbyNoGame || e.value == kLobbyNoPlayers)
                AddStatus(Text("MN_GAME_JOINED_FAILED_NOT_EXIST"), white);
            if (e.value == kLobbyHostCannotLeave) AddStatus(Text("MN_GAME_LEAVE_HOST"), white);
            break;
        case kMsgCloseResult:
            if (e.value == kLobbyOk) RebuildGames();
            break;
        case kMsgLaunchResult:
            if (e.value == kLobbyNoGame) Box("launch failed the game does not exist.");
            break;
        case kMsgLogInResult:
            if (e.value == kLobbyOk) {
                Log("in channel " + currentChannel + " as " + m_Client->userName());
                RebuildGames();
                RebuildUsers();
            }
            if (e.value == kLobbyUserExists) {
                Box(Text("MN_USER_EXISTS_CHANNEL"));
                // The move leaves m_Client null, so the function has to return here: the loop and
                // the chat part below would use the pointer again.
                Retire(std::move(m_Client));
                Disable(*hostButton);
                return;
            }
            break;
        case kMsgUserLeft:
        case kMsgUserEntered:
            RebuildUsers();
            break;
        case kMsgGameNotice:
            if (e.value == kNoticeLaunch) {
                Log("launch notice " + m_Client->launchAddress());
                AddStatus(Text("MN_RPC_UPDATE_MESSAGE_GAME_LAUNCH") +
                              PlainText(m_Client->launchAddress()),
                          white);
            }
            if (e.value == kNoticeForcedLeave)
                AddStatus(Text("MN_RPC_UPDATE_MESSAGE_GAME_FORCE_LEAVE"), white);
            break;
        default:
            break;
        }
    }
    if (m_Client->hasNewChat())
        for (const std::string& line : m_Client->TakeChatLines()) {
            Log("chat " + line);
            AddStatus(PlainText(line), Colour(208, 232, 248));
        }
}

// Under the client lock.
void CLobbyScreen::RebuildGames() {
    if (!m_Client) return;
    // Second in the lock order: client, games list, model. Join and SearchStep take them in the
    // same order, and a different one could leave two threads waiting for each other.
    MutexLock games(m_GamesLock);
    gamesList->DeleteAllItems();
    // The pointer referred to an item of the emptied list. The choice survives in selectedGameId,
    // which is matched against the new items below.
    selectedItem = nullptr;
    gameInfoList->DeleteAllItems();
    Disable(*joinButton);
    {
        CGameProvider& provider = m_Client->provider();
        // This scope ends before RebuildGameInfo is called, which takes the model lock itself.
        MutexLock model(provider.mutex());
        std::vector<std::string> shown;
        for (const auto& [id, game] : provider.games())
            shown.push_back(game.name + " (" + game.detail1 + ")");
        Log("games " + Joined(shown));
        for (const auto& [id, game] : provider.games()) {
            auto* item = new CLobbyGameItem(&FontProforma12, game.gameId, game.name);
            item->target = BackImage;
            gamesList->AddTail(item);
            // With 5 chosen and games 3 and 5 open, the new item for 5 is marked. If 5 has closed,
            // selectedItem stays null and the join button stays disabled.
            if (selectedGameId != -1 && game.gameId == selectedGameId) {
                item->selected = true;
                selectedItem = item;
                gamesList->selectedItem = item;
            }
        }
    }
    // A chosen game that is still open stays chosen.
    if (selectedItem) {
        RebuildGameInfo();
        joinButton->Enable();
    }
}

// Under the client lock.
void CLobbyScreen::RebuildUsers() {
    if (!m_Client) return;
    usersList->DeleteAllItems();
    CGameProvider& provider = m_Client->provider();
    MutexLock model(provider.mutex());
    std::vector<std::string> names;
    for (const auto& [id, user] : provider.users().users())
        names.push_back(user->name);
    Log("users " + Joined(names));
    for (const auto& [id, user] : provider.users().users()) {
        // The user's own line is recognised by name, not by id, and gets a colour of its own.
        const bool own = user->name == m_Client->userName();
        auto* item =
            new CTextItem(&FontProforma12, PlainText(user->name), 170,
                          own ? Colour(255, 255, 200) : Colour(255, 255, 255), false, true);
        item->target = BackImage;
        usersList->AddTail(item);
    }
}

// Under the client lock and the games list lock.
void CLobbyScreen::RebuildGameInfo() {
    gameInfoList->DeleteAllItems();
    if (!m_Client || !selectedItem) return;
    CGameProvider& provider = m_Client->provider();
    MutexLock model(provider.mutex());
    for (const auto& [id, game] : provider.games()) {
        // Compared with the full name, as the displayed one may be cut. When no game matches, the
        // list stays empty and selectedGame keeps its former content.
        if (game.name != selectedItem->fullName) continue;
        // Copied out of the model, so the details can still be read after the model lock is
        // released. The braces follow the field order of LobbySelectedGame; the empty pair is the
        // player list, filled just below.
        selectedGame = LobbySelectedGame{game.name,      game.detail1, game.host.address,
                                         game.host.name, {},           game.gameId};
        for (const auto& [userId, player] : game.players.users())
            selectedGame.players.push_back(player->name);
        const uint16_t white = Colour(255, 255, 255);
        gameInfoList->AddWrappedText(Text("MN_GAME_INFO_IP_ADDRESS") + PlainText(game.host.address),
                                     white);
        gameInfoList->AddWrappedText(Text("MN_VERSION") + PlainText(game.detail1), white);
        gameInfoList->AddWrappedText(Text("MN_GAME_INFO_HOSTED_BY") + PlainText(game.host.name),
                                     white);
        gameInfoList->AddWrappedText(Text("MN_GAME_INFO_PLAYERS"), white);
        for (const std::string& player : selectedGame.players)
            gameInfoList->AddWrappedText(PlainText(player), white);
        return;
    }
}

// Under the client lock: the chosen game is open in the channel and runs
// this version; its host's address and id when it does.
bool CLobbyScreen::VersionMatches(std::string* hostAddress, int32_t* gameId) {
    if (!m_Client || !selectedItem) return false;
    const std::string name = selectedItem->fullName;
    CGameProvider& provider = m_Client->provider();
    bool found = false, sameVersion = false;
    {
        MutexLock model(provider.mutex());
        for (const auto& [id, game] : provider.games()) {
            if (game.name != name) continue;
            found = true;
            sameVersion = game.detail1 == GetVersionRecord().versionText;
            // The outputs are filled once the game is found, even when its version differs, so
            // callers use them on true alone. Either pointer may be null.
            if (hostAddress) *hostAddress = game.host.address;
            if (gameId) *gameId = game.gameId;
            break;
        }
    }
    // Shown after the model lock is released. A game that has vanished gives false without a box.
    if (found && !sameVersion) Box(Text("MN_WRONG_VERSION"));
    return found && sameVersion;
}

int CLobbyScreen::Host() {
    std::string gameTitle;
    {
        MutexLock hold(m_ClientLock);
        if (!m_Client) return kEventTaken;
        const std::string name = m_Client->userName();
        // The session is opened before the game is announced to the lobby, so a game that failed
        // to open is not offered to others. On failure the session is rebuilt and the user stays
        // on this screen.
        if (!g_pNetSession || !g_pNetSession->Host(name.c_str())) {
            RebuildNetSession(nullptr);
            return kEventTaken;
        }
        g_pNetSession->ResetPlayers();
        if (CConfigFile* config = GetConfigFile()) {
            config->SetServerAddress("localhost");
            config->SetPlayerName(name);
        }
        const std::string& version = GetVersionRecord().versionText;
        gameTitle = name + Text("MN_HOST_GAME_NAME");
        m_Client->RequestCreateGame(gameTitle, version, kMaxPlayers, version);
        m_Client->SendChat(Text("MN_GAME_STARTED_WITH_NAME") + gameTitle);
    }
    // By now the client lock is released; the setup screen is built without it.
    if (CFrontEnd* frontEnd = GetFrontEnd())
        frontEnd->ShowMultiplayerScreen(kScreenHostSetup, this);
    return kEventTaken;
}

int CLobbyScreen::Join() {
    std::string address;
    {
        MutexLock hold(m_ClientLock);
        MutexLock games(m_GamesLock);
        // VersionMatches reads both m_Client and selectedItem, hence the two locks. They are
        // dropped before the slower work on the session begins.
        if (!VersionMatches(&address, nullptr)) return kEventTaken;
    }
    // The address comes from the lobby: only a plain host name or dotted
    // address goes to the session, which joins at its own port.
    if (!IsPlainHostAddress(address)) {
        JoinFailed(FormatText(Text("FETCP_FAILTEXT"), PlainText(address)));
        return kEventTaken;
    }
    if (CConfigFile* config = GetConfigFile()) {
        config->SetServerAddress(address);
        config->Save();
    }
    if (!RebuildNetSession(address.c_str())) return kEventTaken;
    Log("joining " + address);
    m_JoinAddress = address;
    // From 0 upwards a search is under way; ending or cancelling it sets the counter to -1. With
    // the next attempt due now, the call below makes the first one at once.
    m_SearchAttempts = 0;
    m_NextAttemptMs = NowMs();
    return SearchStep();
}

// One attempt of the session search when its time has come, as on the
// address screen; the screen keeps drawing between attempts.
int CLobbyScreen::SearchStep() {
    const int64_t now = NowMs();
    if (now < m_NextAttemptMs) return kEventTaken;
    CNetSession* s = g_pNetSession;
    if (s) {
        // Reset so that the test below counts what this enumeration found, not an earlier one.
        s->enumeratedCount = 0;
        s->EnumSessions();
    }
    ++m_SearchAttempts;
    // Measured from the start of this attempt. With a budget of 3 attempts and 500 ms they fall
    // due at 0, 500 and 1000 ms, and the third failure ends the search because 3 < 3 is false.
    m_NextAttemptMs = now + AttemptMs;
    // A missing session counts as a failed attempt, so the search still comes to its end.
    if (!s || s->enumeratedCount <= 0) {
        if (m_SearchAttempts < SearchAttempts) return kEventTaken;
        m_SearchAttempts = -1;
        if (s) s->Close();
        JoinFailed(FormatText(Text("FETCP_FAILTEXT"), PlainText(m_JoinAddress)));
        return kEventTaken;
    }
    // Ended before the checks below, so that none of their returns leaves the screen searching.
    m_SearchAttempts = -1;
    const VersionRecord& version = GetVersionRecord();
    const auto& found = s->sessions[0].description;
    // The session's own description must match in both data checksum and version code. This is a
    // second test beside the lobby's version text, which VersionMatches compares. The casts put
    // both sides in the same unsigned type.
    if (found.user1 != uint32_t(version.dataChecksum) ||
        found.user2 != uint32_t(version.versionCode)) {
        s->Close();
        JoinFailed(Text("MN_WRONG_VERSION"));
        return kEventTaken;
    }
    if (s->Join(ConfiguredName().c_str(), 0) != 0 || !s->active) {
        s->Close();
        return kEventTaken;
    }
    {
        MutexLock hold(m_ClientLock);
        MutexLock games(m_GamesLock);
        int32_t gameId = -1;
        // The lobby hears of the join after the session has been entered. The selection or the
        // client may have changed during the search, so both are looked up again; true also means
        // that m_Client is not null.
        if (VersionMatches(nullptr, &gameId)) m_Client->RequestJoinGame(gameId);
    }
    if (CFrontEnd* frontEnd = GetFrontEnd())
        frontEnd->ShowMultiplayerScreen(kScreenClientSetup, this);
    return kEventTaken;
}

int CLobbyScreen::Back() {
    {
        MutexLock hold(m_ClientLock);
        if (m_Client) {
            // Queued before the client is retired, because Retire's flush is what gives the
            // goodbye time to go out.
            m_Client->SendChat(Text("MN_USER_LEFT_CHANNEL"));
            Retire(std::move(m_Client));
        }
    }
    m_Busy = false;
    {
        std::lock_guard hold(m_ChannelLock);
        // A channel change still running sees the new number and gives up its client; HandleEvent
        // waits for that thread before the screen finishes.
        ++m_Generation;
        m_HasPending = false;
    }
    forward = false;
    m_Leaving = true;
    return kEventTaken;
}

int CLobbyScreen::Chat() {
    MutexLock hold(m_ClientLock);
    // The null test comes first, as the other calls need a client. The entry field is cleared in
    // both outcomes, and an empty text is taken without sending it.
    if (m_Client && m_Client->connected() && currentChannel != noChannel) {
        const std::string text = chatEntry->Text();
        if (!text.empty()) m_Client->SendChat(text);
        chatEntry->Clear();
        return kEventTaken;
    }
    chatEntry->Clear();
    Box(Text("MN_CHOOSE_CHANNEL"));
    return kEventTaken;
}

int CLobbyScreen::HandleEvent(CZUEvent* message) {
    // Posted actions, closer threads and lobby events are dealt with before the null test on
    // message, so calls without an input event still move the worker threads' results along.
    ApplyPosted();
    JoinRetired(false);
    if (m_ToMainMenu) return kScreenFinished;
    if (m_Leaving) {
        // Back ends the screen once the goodbye has gone out and no thread
        // of the screen is still at work; meanwhile it keeps drawing.
        const bool idle = !m_Busy && !changingChannel() && !hasRetired();
        return idle ? kScreenFinished : kEventTaken;
    }
    HandleLobbyEvents();
    if (!message) return kEventNotTaken;
    if (message->GetId() == kIdGameStarted) {
        MutexLock hold(m_ClientLock);
        if (m_Client) {
            Log("launch asked");
            // Asked for before the client is retired; the request then goes out during the
            // closer's flush while the screen is already finishing.
            m_Client->RequestLaunchGame();
            Retire(std::move(m_Client));
        }
        return kScreenFinished;
    }
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    // While a search runs, input goes to the back button alone, and a click on it cancels the
    // search instead of leaving the screen. Other calls drive the next attempt.
    if (searching()) {
        backButton->HandleEvent(message);
        if (backButton->clicked) {
            m_SearchAttempts = -1;
            if (g_pNetSession) g_pNetSession->Close();
            return kEventTaken;
        }
        return SearchStep();
    }
    if (message->GetId() == kInputKey && message->GetInt(CUiInputEvent::kCodeOffset) == kEnter)
        return Chat();

    const int hostAnswer = hostButton->HandleEvent(message);
    if (hostButton->clicked && !hostButton->disabled) return Host();
    const int joinAnswer = joinButton->HandleEvent(message);
    if (joinButton->clicked && !joinButton->disabled) return Join();
    const int backAnswer = backButton->HandleEvent(message);
    if (backButton->clicked) return Back();
    // The three answers are looked at after the clicks, so a pressed button acts first and a
    // merely touched one still keeps the event from the lists below.
    for (int a : {hostAnswer, joinAnswer, backAnswer})
        if (a != kEventNotTaken) return a;

    if (const int a = usersList->HandleEvent(message)) return a;
    if (const int a = statusList->HandleEvent(message)) return a;
    if (selectedItem)
        if (const int a = gameInfoList->HandleEvent(message)) return a;
    {
        MutexLock hold(m_ClientLock);
        MutexLock games(m_GamesLock);
        const int a = gamesList->HandleEvent(message);
        if (a != kEventNotTaken) {
            if (message->GetId() == kInputLeftUp) {
                // The cast gives null when nothing is chosen, and the old choice then stays.
                auto* item = dynamic_cast<CLobbyGameItem*>(gamesList->selectedItem);
                if (item) {
                    for (auto n = gamesList->First(); n; n = gamesList->Next(n))
                        if (auto* other = dynamic_cast<CLobbyGameItem*>(n->value))
                            other->selected = false;
                    // The chosen item's mark is set after the loop has cleared the marks of the
                    // whole list; the other way round it would be lost. The id is kept as well, so
                    // that RebuildGames can find the choice again.
                    selectedItem = item;
                    selectedGameId = item->gameId;
                    item->selected = true;
                    RebuildGameInfo();
                    joinButton->Enable();
                }
            }
            return a;
        }
    }
    if (const int a = chatEntry->HandleEvent(message)) return a;
    // Read before the event is passed on, since handling it can open or close the list. Open
    // before and closed after is what counts as a pick.
    const bool wasClosed = channels->IsClosed();
    const int a = channels->HandleEvent(message);
    if (a == kEventNotTaken) return kEventNotTaken;
    // A pick closes the list; opening it chooses nothing yet.
    if (message->GetId() == kInputLeftUp && channels->IsClosed() && !wasClosed) {
        // The index leads into channelNames, which keeps the names as they arrived; the list shows
        // them through PlainText, and that form may not be what the name server knows.
        const int chosen = channels->GetSelectedValue();
        if (chosen >= 0 && static_cast<size_t>(chosen) < channelNames.size())
            RequestChannel(channelNames[static_cast<size_t>(chosen)]);
        else
            LeaveChannel();
    }
    return kEventTaken;
}

bool CLobbyScreen::hasRetired() {
    std::lock_guard hold(m_RetiredLock);
    return m_RetiredRunning != 0;
}

int CLobbyScreen::Draw(int pass) {
    // Done here as well, so results from the worker threads appear with the next frame even when
    // no event comes in.
    ApplyPosted();
    CFrontEndScreen::Draw(pass);
    CImageBase* out = BackImage;
    for (CScrollList* list : {usersList.get(), statusList.get(), gameInfoList.get()})
        list->SetTargetSurface(out);
    usersList->Draw(pass);
    statusList->Draw(pass);
    {
        MutexLock games(m_GamesLock);
        gamesList->SetTargetSurface(out);
        // A game item draws to its own target, not the list's, so the surface is also set on the
        // items. The games lock alone is enough for this.
        for (auto n = gamesList->First(); n; n = gamesList->Next(n))
            n->value->target = out;
        gamesList->Draw(pass);
    }
    gameInfoList->Draw(pass);
    chatEntry->Draw(pass);
    channels->Draw(pass);
    if (out && FontCorvanell30.IsLoaded()) {
        const uint16_t heading = Colour(116, 101, 94);
        FontCorvanell30.DrawTextCentred(CTextDb::GetText("MIRANET_CHAT_HEADLINE"), 260, 132, out,
                                        heading);
        // This heading lies near the drop-down, which is placed at 530, 132, and is left out while
        // that list is open.
        if (channels->IsClosed())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText("MIRANET_PLAYER_LIST_HEADLINE"), 632,
                                            192, out, heading);
        FontCorvanell30.DrawTextCentred(CTextDb::GetText("MIRANET_CURRENT_GAMES_HEADLINE"), 876,
                                        132, out, heading);
        FontCorvanell30.DrawTextCentred(CTextDb::GetText("MIRANET_GAME_INFO"), 876, 336, out,
                                        heading);
    }
    hostButton->Draw(pass);
    joinButton->Draw(pass);
    backButton->Draw(pass);
    return 0;
}

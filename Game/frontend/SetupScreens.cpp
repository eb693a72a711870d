/*
 * Runs the multiplayer set-up screens, one for the host and one for a client, on a shared base
 * that holds the chat, the player list, the options panel and the chosen scenario. The host picks
 * a file and announces it with its seed, country moves and options; a client opens its own
 * matching copy or asks the host to send the file. Country choices travel as requests that the
 * host checks, records and confirms, and each side writes the result into the session's player
 * records. Both event handlers pass an event down a fixed chain, where the first part that takes
 * it ends the walk, so the order of the calls matters. The option words are a raw window into the
 * configuration record, shared by the host's backup, the options message and the client's update.
 */
#include "frontend/SetupScreens.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/LoadGame.h"
#include "frontend/NetSession.h"
#include "frontend/ProgressBar.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "platform/Files.h"
#include "session/ScenarioInfo.h"
#include "world/Country.h"

namespace {

constexpr int32_t kIdChat = 0;
constexpr int32_t kIdLoadGame = 1;
constexpr int32_t kIdScenario = 2;
constexpr int32_t kIdCountry = 3;
constexpr int32_t kIdOptions = 6;
constexpr int32_t kIdAnnounceAgain = 7;
constexpr int32_t kIdPlayerData = 8;
constexpr int32_t kIdSessionRemoved = 10;
constexpr int32_t kIdMovedNation = 21;
constexpr int32_t kIdGameStarted = 73;
constexpr int32_t kIdBan = 268;
constexpr int32_t kIdFileRequest = 271;
constexpr int32_t kIdFileHeader = 272;
constexpr int32_t kIdFileChunk = 273;
constexpr int32_t kIdScenarioOptions = 277;
// The window of option words begins 576 bytes into the configuration record and is 29 words, or
// 116 bytes, long. In the options message the same words start at byte 20, so a record offset of
// 576 + n is found at message byte 20 + n.
constexpr int kOptionsOffset = 576;
constexpr int kOptionWords = 29;
constexpr int kBanTimeout = 666;
constexpr int kChatLength = 256;
constexpr int kCountrySlots = 297;

CNetSession* Session() {
    return g_pNetSession;
}

// Without a session this gives 0, which is also the slot that clients take for the host's.
int LocalSlot() {
    return Session() ? Session()->localIndex : 0;
}

void Log(const std::string& line) {
    NetLogLine("set-up: " + line);
}

// Returns nothing, so that a void handler can log and leave in one statement with "return
// Refused(...)".
void Refused(const CZUEvent& m, const std::string& why) {
    Log("message " + std::to_string(m.GetId()) + " from player " +
        std::to_string(m.GetSenderPlayer()) + " refused: " + why);
}

// A message from a peer speaks only for its sender's slot.
bool SpeaksFor(const CZUEvent& m, int slot) {
    // A message that did not come from a peer passes for whatever slot it names; only peers are
    // held to their own.
    return !m.IsFromPeer() || m.GetSenderPlayer() == slot;
}

// Queues a mouse move at the pointer's present position, so that the newly built controls get one
// even while the player keeps the mouse still.
void QueueMouseMove() {
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    auto* move = new CUiInputEvent(kInputMouseMove);
    move->SetInt(CUiInputEvent::kXOffset, mx);
    move->SetInt(CUiInputEvent::kYOffset, my);
    QueueEvent(move);
}

// The option words as the options message carries them.
void ReadOptionWords(int32_t (&words)[kOptionWords]) {
    // Cleared first, so the words are all zero when there is no configuration; the copy length is
    // capped by what the record holds after the offset.
    std::memset(words, 0, sizeof words);
    if (CConfigFile* config = GetConfigFile())
        std::memcpy(words, reinterpret_cast<const uint8_t*>(&config->Record()) + kOptionsOffset,
                    std::min(sizeof words, sizeof(ConfigRecord) - kOptionsOffset));
}

// The offsets of the five watched options in the options message, and the
// values each may take.
struct SWatched {
    int offset; // from byte 576
    int low, high;
};
// Both limits are inclusive, and the position in the table is the option number given to
// OptionRecordValue and OptionLineText, so the order must match theirs. Option 2, for example,
// lies at record byte 584 and message byte 28 and may be 2 to 7.
constexpr SWatched kWatched[kWatchedOptions] = {
    {0, 0, 4}, {4, 0, 4}, {8, 2, 7}, {12, 0, 1}, {36, 0, 1}};

// Gives a writable pointer straight into the record, so a store through it changes the live
// options. Offset 36 is record byte 612. The caller must keep the offset inside the record and a
// multiple of four.
int32_t* RecordWord(ConfigRecord& r, int offset) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(&r) + kOptionsOffset + offset);
}

void Disable(CButton& b) {
    b.SetUp();
    b.ShowDisabled();
    b.disabled = true;
}

} // namespace

// ---- shared ---------------------------------------------------------------------------------

CFESetupScreen::CFESetupScreen(CFrontEndScreen* link, bool host)
    : CFrontEndScreen(kBackground), lobbyLink(link), m_Host(host) {
    chatList = std::make_unique<CScrollList>(680, 154, 1, 0);
    chatList->SetPosition(290, 480);
    chatList->font = &FontProforma12;
    chatEntry =
        std::make_unique<CEditField>(290, 650, 740, kChatLength, &FontProforma12, BackImage, "");
    chatLine = std::make_unique<CSprite>("gfx\\interface\\chat_line.bmp");
    chatLine->SetTargetSurface(BackImage);
    chatLine->SetPosition(280, 640);
    const char* keys[kButtons] = {"FEBTN_OPTIONS", "FEBTN_START", "FEBTN_ACCEPT", "FEBTN_BACK",
                                  "FEBTN_BACK",    "FEBTN_BACK",  "FEBTN_CANCEL"};
    // Every button starts outside the screen at -100, -100. Only options, start and back get a
    // place here; two of the others are handed to the options panel below.
    for (int i = 0; i < kButtons; ++i)
        buttons[i] = MakeFrontEndButton(keys[i], false, -1, -100, -100);
    buttons[kOptions]->SetPosition(280, 724);
    buttons[kStart]->SetPosition(768, 724);
    buttons[kBack]->SetPosition(524, 724);
    buttons[kBack]->hotKey = 14;
    // This button shows whether the options panel is open, so the event handlers put it down and
    // up themselves as optionsOpen changes.
    buttons[kOptions]->momentary = false;
    // Must follow the button loop, because the panel is given plain pointers to two of those
    // buttons and does not own them.
    optionsPanel =
        std::make_unique<CFEOptionsPanel>(buttons[kPanelBack].get(), buttons[kAccept].get());
    playersList = std::make_unique<CScrollList>(host ? 130 : 146,
                                                8 * FontProforma12.GetLineHeight() + 1, 1, 0);
    playersList->SetPosition(36, 506);
    DisableStart();
    QueueMouseMove();
}

// The nation panel goes before the scenario panel, since it was built on the header pointer taken
// from it.
CFESetupScreen::~CFESetupScreen() {
    TellLobby();
    nationPanel.reset();
    scenarioPanel.reset();
}

// The link is cleared after the first call, so the lobby is told at most once however many exits
// lead here; the destructor catches the paths that did not call it. The event lives on the stack,
// which works because the lobby handles it before the call returns.
void CFESetupScreen::TellLobby() {
    if (!lobbyLink) return;
    CSimpleEvent started(kIdGameStarted, kGameId);
    lobbyLink->HandleEvent(&started);
    lobbyLink = nullptr;
}

void CFESetupScreen::DisableStart() {
    Disable(*buttons[kStart]);
}

// Adds the text and scrolls until the last line is visible. The heights from the first visible
// item to the end are summed again after each step: with a list 154 high and lines of 14, twelve
// lines make 168 and scroll once, then eleven make 154 and fit. The second break ends the loop
// when scrolling no longer moves the list.
void CFESetupScreen::AddLine(const std::string& text, uint16_t colour) {
    chatList->AddWrappedText(text, colour);
    while (chatList->IsScrollable() && chatList->GetContentHeight() > chatList->height) {
        auto first = chatList->GetFirstVisible();
        int below = 0;
        for (auto n = first; n; n = chatList->Next(n))
            below += n->value->GetHeight();
        if (below <= chatList->height) break;
        chatList->ScrollDown();
        if (chatList->GetFirstVisible() == first) break;
    }
}

// White marks the local player's lines, green those with sender -1, and yellow those of the other
// players.
void CFESetupScreen::AddChatLine(const std::string& text, int senderSlot) {
    const uint16_t colour = senderSlot == LocalSlot() ? CGfxAccess::PackColor(255, 255, 255)
                            : senderSlot == -1        ? CGfxAccess::PackColor(0, 255, 0)
                                                      : CGfxAccess::PackColor(255, 255, 0);
    AddLine(text, colour);
}

// The cast relies on the caller having checked the message id. The slot written in the message
// chooses the colour, so a peer's line is dropped when that slot is not the sender's own.
void CFESetupScreen::OnChat(CZUEvent* message) {
    auto* chat = static_cast<CChatEvent*>(message);
    const int sender = chat->GetPlayer();
    if (message->IsFromPeer() && sender != message->GetSenderPlayer()) {
        Refused(*message, "chat line for another player");
        return;
    }
    AddChatLine(chat->GetText(), sender);
}

// Deletes the old entries, so a pointer kept to one of them is dead afterwards; the host clears
// selectedPlayer for this reason. Players without a name get no row, so a row's position may
// differ from the slot, which each entry carries itself.
void CFESetupScreen::RebuildPlayers() {
    playersList->DeleteAllItems();
    CNetSession* s = Session();
    if (!s) return;
    for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (s->players[i].hasName && !s->players[i].name.empty())
            playersList->AddTail(new CFEPlayerEntry(i, &FontProforma12, s->players[i].name));
}

// The result -1 stands both for no choice yet and for a missing session or a local slot out of
// range.
int CFESetupScreen::LocalCountry() const {
    CNetSession* s = Session();
    if (!s || s->localIndex < 0 || s->localIndex >= CNetSession::kMaxPlayers) return -1;
    return s->players[s->localIndex].country;
}

// An unchanged country returns early, so repeated clicks send nothing. The choice is written into
// the local record at once, and in an active session it is then sent; on a client the host's
// confirmation later overwrites it in OnCountry.
void CFESetupScreen::SetLocalCountry(int country) {
    CNetSession* s = Session();
    if (!s || s->localIndex < 0 || s->localIndex >= CNetSession::kMaxPlayers) return;
    NetPlayerRecord& local = s->players[s->localIndex];
    if (local.country == country) return;
    local.country = country;
    if (!s->active) return;
    Log("country " + std::to_string(country) + " asked for");
    s->SendCountryChoice();
}

// The argument is a position in the scenario panel's row, not a country index. The old panel is
// dropped before the range check, so an invalid position such as -1 simply clears the selection.
// The scenario panel's own selected button is not touched; callers see to that.
void CFESetupScreen::SelectNation(int nation) {
    nationPanel.reset();
    selectedNation = -1;
    if (!scenarioPanel || nation < 0 || nation >= scenarioPanel->nationCount) return;
    selectedNation = nation;
    nationPanel =
        std::make_unique<CFENationPanel>(scenarioPanel->header, nation, buttons[kBackUnused].get());
}

// Lists the player names stored with the scenario's nations and takes back the nation whose stored
// name equals the local player's, ignoring case. The scan goes on after a match, so if two nations
// carry the same name the later one is kept.
void CFESetupScreen::ApplySavedPlayers() {
    if (!scenarioPanel || !scenarioPanel->header) return;
    CScenarioInfo& header = *scenarioPanel->header;
    const std::string me = GetConfigFile() ? GetConfigFile()->GetPlayerName() : std::string();
    for (int i = 0; i < header.chosenCount; ++i) {
        const CSelectableNation* nation = header.GetNation(header.chosenNations[i]);
        if (!nation || nation->playerName.empty()) continue;
        AddLine(nation->playerName, CGfxAccess::PackColor(0, 255, 0));
        std::string country, player;
        if (me.empty() || !SplitPlayerLine(nation->playerName, country, player)) continue;
        // The lengths are compared first because this form of std::equal reads as many characters
        // from the second string as the first one has. The cast to unsigned char is needed since
        // std::tolower is undefined for negative values.
        if (player.size() != me.size() ||
            !std::equal(player.begin(), player.end(), me.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        const int index = CountryByName(country);
        if (index < 0) continue;
        for (int k = 0; k < scenarioPanel->nationCount; ++k)
            if (scenarioPanel->NationCountry(k) == index) {
                scenarioPanel->Select(index);
                SelectNation(k);
                SetLocalCountry(index);
                break;
            }
    }
}

// Replaces the shown scenario. The old panels go first, because building the new one makes its
// file's header the current one. When the file has no readable header the result is false, no
// scenario is shown and gameFile keeps its earlier name.
bool CFESetupScreen::ShowGameFile(const std::string& name) {
    nationPanel.reset();
    scenarioPanel.reset();
    selectedNation = -1;
    auto panel = std::make_unique<CFEScenarioPanel>(name);
    if (!panel->IsValid()) return false;
    scenarioPanel = std::move(panel);
    gameFile = name;
    // The old country belongs to the previous scenario, so it is given up before
    // ApplySavedPlayers, which may take a new one.
    SetLocalCountry(-1);
    ApplySavedPlayers();
    // A scenario may bring its own option file. It is loaded here, before the host's Announce
    // reads the record, so the announced options are already the scenario's.
    const std::string& options = scenarioPanel->header->optionFile;
    if (!options.empty() && GetConfigFile()) GetConfigFile()->LoadFrom(options);
    optionsOpen = false;
    buttons[kOptions]->SetUp();
    return true;
}

// Entered text is broadcast as a chat event and not added to the list here; chat lines reach the
// list through OnChat. An empty entry takes the event but sends nothing.
int CFESetupScreen::HandleChatEntry(CZUEvent* message) {
    const int a = chatEntry->HandleEvent(message);
    if (chatEntry->entered) {
        const std::string text = chatEntry->Text();
        chatEntry->Clear();
        if (!text.empty()) {
            const std::string me =
                GetConfigFile() ? GetConfigFile()->GetPlayerName() : std::string();
            QueueBroadcastEvent(
                new CChatEvent(FormatText("<%s> : %s", me, text), LocalSlot(), kGameId));
        }
        return kEventTaken;
    }
    return a;
}

// Compares the selection before and after the panel has handled the event. Going from 2 to 5 shows
// nation 5 and asks for its country; going to -1 gives the country up; staying at 2 with its
// nation panel open sends nothing. The nation panel sees only events that the scenario panel left,
// and none while the options are open.
int CFESetupScreen::HandleScenarioPanel(CZUEvent* message) {
    if (!scenarioPanel) return kEventNotTaken;
    const int before = scenarioPanel->selected;
    const int a = scenarioPanel->HandleEvent(message);
    if (a != kEventNotTaken) {
        if (scenarioPanel->selected < 0) {
            nationPanel.reset();
            selectedNation = -1;
            SetLocalCountry(-1);
        } else if (scenarioPanel->selected != before || !nationPanel) {
            SelectNation(scenarioPanel->selected);
            SetLocalCountry(scenarioPanel->NationCountry(scenarioPanel->selected));
        }
        return a;
    }
    if (nationPanel && !optionsOpen) return nationPanel->HandleEvent(message);
    return kEventNotTaken;
}

int CFESetupScreen::Draw(int pass) {
    DrawCommon(pass);
    return 0;
}

// Draws what both screens share, background first, so that each screen's own Draw paints over it.
// The chat controls are given the target at every pass and so follow the current BackImage.
void CFESetupScreen::DrawCommon(int pass) {
    CFrontEndScreen::Draw(pass);
    CImageBase* out = BackImage;
    if (!out) return;
    chatLine->Draw(pass);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    const auto text = [&](const std::string& t, int x, int y) {
        if (FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(t.c_str(), x, y, out, white);
    };
    text(CTextDb::GetText("FESTR_SCENARIOS"), 132, 20);
    text(FormatText("%d %s", Session() ? Session()->playerCount : 0,
                    CTextDb::GetText("FESTR_PLAYERS")),
         132, 476);
    if (optionsOpen) optionsPanel->Draw(pass);
    chatEntry->target = out;
    chatEntry->Draw(pass);
    chatList->SetTargetSurface(out);
    chatList->Draw(pass);
}

// ---- host -----------------------------------------------------------------------------------

CFEGameSetup::CFEGameSetup(CFrontEndScreen* link) : CFESetupScreen(link, true) {
    fileList = std::make_unique<CFEFileList>(206, 280);
    fileList->SetPosition(36, 110);
    fileList->FillFromFolder("scenarios", "zug", true);
    fileList->FillFromFolder("scenarios\\save games", "zug", false);
    banButton = MakeFrontEndButton("FEBTN_BAN", false, -1, 22, 712);
    Disable(*banButton);
    progress = std::make_unique<CFEProgressBar>(1000, 150, 26, 101, 12);
    // The player records are refreshed before the list is built, so that the first list already
    // shows the current players.
    if (CNetSession* s = Session()) s->RefreshPlayers();
    RebuildPlayers();
}

CFEGameSetup::~CFEGameSetup() {
    for (auto& t : transfers)
        t.reset();
}

// Needs a shown scenario, at least two players and a country for each of them. Countries 12 and
// -1, for instance, keep the game from starting until the second player has chosen.
bool CFEGameSetup::CanStart() const {
    CNetSession* s = Session();
    if (!s || !scenarioPanel || s->playerCount < 2) return false;
    for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (s->players[i].country < 0) return false;
    return true;
}

// Sends the whole state of the set-up: the scenario first, then the country moves, the option
// words and the option flags. The scenario leads because the later messages refer to it. It is
// sent again after an options change or on request, so receivers must cope with repeats.
void CFEGameSetup::Announce() {
    CNetSession* s = Session();
    if (!s || !scenarioPanel || !scenarioPanel->header) return;
    s->SendScenario(gameFile.c_str(),
                    static_cast<int32_t>(g_pFrontEnd ? g_pFrontEnd->gameSeed : 0));
    const CScenarioInfo& header = *scenarioPanel->header;
    // Only nations that really moved are sent: a target of 0 or the nation's own country is
    // skipped. Byte 20 carries the old country and byte 24 the one that takes its place.
    for (int i = 0; i < header.chosenCount; ++i) {
        const int second = MovedNationTarget(i);
        if (second == 0 || second == header.chosenNations[i]) continue;
        auto* m = new CCatalogueEvent(kIdMovedNation, kGameId);
        m->SetInt(20, header.chosenNations[i]);
        m->SetInt(24, second);
        m->SetByte(28, 1);
        m->SetByte(29, 1);
        SendEventToOthers(m);
    }
    // Word i goes to byte 20 + 4 * i, which is where OnOptions looks: the last watched option has
    // offset 36, so it is word 9 at byte 56.
    int32_t words[kOptionWords];
    ReadOptionWords(words);
    auto* options = new CCatalogueEvent(kIdOptions, kGameId);
    for (int i = 0; i < kOptionWords; ++i)
        options->SetInt(20 + 4 * i, words[i]);
    SendEventToOthers(options);
    // One status byte per option, matched purely by position on the other side, so both machines
    // must hold their options in the same order. Without a configuration an empty list is sent.
    std::vector<uint8_t> flags;
    if (CConfigFile* config = GetConfigFile())
        for (const auto& option : config->Options())
            flags.push_back(option->status);
    SendEventToOthers(new CByteListEvent(kGameId, flags));
}

// The marks are cleared first, so only the chosen entry is marked. The name is built without its
// extension, as in "folder\name", and nothing is announced when the file cannot be shown.
void CFEGameSetup::ChooseFile(CFEFileEntry* entry) {
    if (!entry) return;
    fileList->ClearMarks();
    selectedFile = entry;
    entry->marked = true;
    const std::string name =
        entry->folder.empty() ? entry->baseName : entry->folder + "\\" + entry->baseName;
    if (!ShowGameFile(name)) return;
    Announce();
}

// Compares the record with the copy made when the panel was opened and writes a line for each
// watched option that differs. The backup begins at the same byte as the option window, so the
// table's offsets index it directly.
void CFEGameSetup::AddOptionLines() {
    CConfigFile* config = GetConfigFile();
    if (!config) return;
    for (int option = 0; option < kWatchedOptions; ++option) {
        int32_t old = 0;
        std::memcpy(&old, optionsBackup + kWatched[option].offset, sizeof old);
        const int32_t now = OptionRecordValue(config->Record(), option);
        if (now != old) AddLine(OptionLineText(option, now), CGfxAccess::PackColor(0, 255, 0));
    }
}

// A country request: the requester's own record, and a country of the
// scenario's nations or none. A country another player holds is refused by
// confirming the requester's old choice; a request for none always passes.
void CFEGameSetup::OnCountryRequest(const CZUEvent& m) {
    CNetSession* s = Session();
    if (!s) return;
    const uint32_t id = m.GetUInt(20);
    const int32_t country = m.GetInt(24);
    // The slot is taken from the sender and not from the message; the id in the message must then
    // match that slot's record.
    const int slot = m.IsFromPeer() ? m.GetSenderPlayer() : s->localIndex;
    if (slot < 0 || slot >= s->playerCount || slot >= CNetSession::kMaxPlayers ||
        s->players[slot].id != id)
        return Refused(m, "country of another player");
    bool chosen = country == -1;
    for (int k = 0; scenarioPanel && !chosen && k < scenarioPanel->nationCount; ++k)
        chosen = scenarioPanel->NationCountry(k) == country;
    if (!chosen)
        return Refused(m, "country " + std::to_string(country) + " is no nation of the game");
    // Giving up a country needs no search for a holder, since several players may be without one.
    if (country != -1)
        for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
            if (i != slot && s->players[i].country == country) {
                Log("country " + std::to_string(country) + " for player " + std::to_string(slot) +
                    " refused: held by player " + std::to_string(i));
                s->ResendCountryChoice(id); // the old choice, confirmed
                return;
            }
    // Both outcomes answer with ResendCountryChoice; what differs is whether the record was
    // changed first. If player 1 holds 40 and player 2, who has 12, asks for 40, the record stays
    // at 12 and 12 is confirmed.
    s->players[slot].country = country;
    Log("country " + std::to_string(country) + " for player " + std::to_string(slot));
    s->ResendCountryChoice(id);
}

// Slot 0 is the host itself and is refused, and 32 is the number of transfer places. A further
// request from a player whose transfer is still running is ignored, so the running one is not
// restarted. The sender made here is driven by HandleEvent.
void CFEGameSetup::OnFileRequest(const CZUEvent& m) {
    CNetSession* s = Session();
    const int slot = m.GetInt(CValueEvent::kValueOffset);
    if (!s || slot <= 0 || slot >= s->playerCount || slot >= 32 || !SpeaksFor(m, slot))
        return Refused(m, "file request for another slot");
    if (transfers[slot] || gameFile.empty()) return;
    transfers[slot] = std::make_unique<CGameFileSender>(gameFile, slot, true);
}

// The records are refreshed before the switch, so the slot and id checks in the handlers work on
// the current players.
int CFEGameSetup::HandleMessage(CZUEvent* message) {
    CNetSession* s = Session();
    if (s) s->RefreshPlayers();
    switch (message->GetId()) {
    case kIdChat:
        OnChat(message);
        return kEventTaken;
    case kIdCountry:
        OnCountryRequest(*message);
        return kEventTaken;
    case kIdAnnounceAgain:
        if (scenarioPanel) {
            Announce();
            // A player who joined while a choice was on its way got the
            // records from before it, and its screen drops a confirmation
            // that comes before the game it shows; so the choices made so far
            // are confirmed again, after the announcement.
            if (s)
                for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
                    if (s->players[i].country >= 0) s->ResendCountryChoice(s->players[i].id);
        }
        return kEventTaken;
    case kIdSessionRemoved:
        forward = false;
        return kScreenFinished;
    case kIdFileRequest:
        OnFileRequest(*message);
        return kEventTaken;
    default:
        return kEventNotTaken;
    }
}

int CFEGameSetup::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // Running transfers see each event before anything else. An answer of 1 means that the
    // transfer is over and its place can be freed for a new request; other non-zero answers end
    // the handling, and 0 lets the event go on.
    for (auto& t : transfers) {
        if (!t) continue;
        const int a = t->HandleEvent(message);
        if (a == 1) {
            t.reset();
            return kEventTaken;
        }
        if (a) return a;
    }
    if (optionsOpen)
        DisableStart();
    else
        buttons[kOptions]->Enable();
    // Rebuilding deletes the entries, so the pointer to the selected one has to be cleared in the
    // same step.
    if (CNetSession* s = Session(); s && s->playersChanged) {
        s->playersChanged = false;
        RebuildPlayers();
        selectedPlayer = nullptr;
    }
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    if (const int a = HandleMessage(message)) return a;

    // Entries set their own selected flag, so after a click two may have it. The loop finds the
    // one that is not yet known and clears the former, which keeps a single selection.
    if (const int a = playersList->HandleEvent(message)) {
        for (auto n = playersList->First(); n; n = playersList->Next(n)) {
            auto* e = dynamic_cast<CFEPlayerEntry*>(n->value);
            if (!e) continue;
            if (e->selected && e != selectedPlayer) {
                if (selectedPlayer) selectedPlayer->selected = false;
                selectedPlayer = e;
            }
        }
        return a;
    }
    // The button works only for another player's entry, so the host cannot ban itself.
    if (selectedPlayer && selectedPlayer->playerSlot != LocalSlot())
        banButton->Enable();
    else
        Disable(*banButton);
    banButton->HandleEvent(message);
    if (banButton->clicked && selectedPlayer) {
        const int slot = selectedPlayer->playerSlot;
        SendEventToOthers(new CValueEvent(kIdBan, kGameId, slot));
        // The ban is flushed out before the player is dropped, because the message has to leave
        // while the player is still in the session.
        GetScheduler().FlushOutgoing();
        // The banned player leaves whether it wants to or not.
        if (CNetSession* s = Session(); s && slot > 0 && slot < s->playerCount)
            s->DropPlayer(s->players[slot].id);
        return kEventTaken;
    }
    if (const int a = chatList->HandleEvent(message)) return a;
    // While the options panel is open these buttons and the file list get no events, so neither
    // the scenario can be changed nor the game started behind it.
    if (!optionsOpen) {
        for (int index : {kOptions, kStart, kBack}) {
            const int a = buttons[index]->HandleEvent(message);
            if (!buttons[index]->clicked) {
                if (a) return a;
                continue;
            }
            CNetSession* s = Session();
            switch (index) {
            case kOptions:
                // The copy must be taken before the panel opens, since AddOptionLines later
                // measures the changes against it.
                if (CConfigFile* config = GetConfigFile())
                    std::memcpy(optionsBackup,
                                reinterpret_cast<const uint8_t*>(&config->Record()) +
                                    kOptionsOffset,
                                kBackupSize);
                optionsPanel->Open();
                optionsOpen = true;
                buttons[kOptions]->SetDown();
                return kEventTaken;
            case kStart:
                if (!CanStart() || !s) return kEventTaken;
                // Every choice is confirmed once more before loading starts, so that the clients
                // enter the game with the host's records.
                for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
                    s->ResendCountryChoice(s->players[i].id);
                s->MarkHumanPlayers();
                s->StartGameLoad();
                forward = true;
                return kScreenFinished;
            default:
                // Sent and flushed before the session is closed; afterwards there would be no
                // connection to carry it.
                SendEventToOthers(new CSimpleEvent(kIdSessionRemoved, kGameId));
                GetScheduler().FlushOutgoing();
                forward = false;
                if (s) s->Close();
                return kScreenFinished;
            }
        }
        // Cleared beforehand, so an entry found here after the call was picked by this very event.
        // Choosing waits for the release of the left button.
        fileList->selectedItem = nullptr;
        if (const int a = fileList->HandleEvent(message)) {
            if (message->GetId() == kInputLeftUp)
                if (auto* entry = dynamic_cast<CFEFileEntry*>(fileList->selectedItem))
                    ChooseFile(entry);
            return a;
        }
    }
    // An answer of 1 closes the panel. The host then lists the changes in its own chat and
    // announces everything again, which brings the new options to the clients.
    if (optionsOpen) {
        const int a = optionsPanel->HandleEvent(message);
        if (a == 1) {
            optionsOpen = false;
            buttons[kOptions]->SetUp();
            AddOptionLines();
            Announce();
            return kEventTaken;
        }
        if (a) return a;
    }
    if (const int a = HandleScenarioPanel(message)) return a;
    if (const int a = HandleChatEntry(message)) return a;
    // Reached only by events that nothing above has taken, so the start button may follow a change
    // one event later. The click itself therefore checks CanStart again.
    if (CanStart() && !optionsOpen)
        buttons[kStart]->Enable();
    else
        DisableStart();
    return kEventNotTaken;
}

int CFEGameSetup::Draw(int pass) {
    DrawCommon(pass);
    CImageBase* out = BackImage;
    if (!out) return 0;
    fileList->SetTargetSurface(out);
    fileList->Draw(pass);
    for (int index : {kOptions, kStart, kBack})
        buttons[index]->Draw(pass);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    if (!scenarioPanel) {
        DisableStart();
        if (!optionsOpen && FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText("FESTR_NOSCENARIO"), 594, 226, out,
                                            white);
    } else if (!optionsOpen) {
        if (nationPanel)
            nationPanel->Draw(pass);
        else if (FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText("FESTR_NOCOUNTRY"), 594, 226, out,
                                            white);
        scenarioPanel->Draw(pass);
    }
    // One progress bar serves all transfers and is moved for each: slot 3, for example, is drawn
    // at y = 420 + 36 = 456.
    for (int i = 0; i < 32; ++i) {
        if (!transfers[i]) continue;
        const CGameFileSender& t = *transfers[i];
        progress->target = out;
        progress->x = 36;
        progress->y = 420 + 12 * i;
        progress->maximum = t.fileSize;
        progress->value = t.bytesSent;
        // The product is taken in 64 bits because it outgrows 32 bits beyond about 21 million
        // bytes: 30,000,000 of 40,000,000 gives 3,000,000,000 on the way to 75. An empty file
        // counts as 100 and avoids a division by zero.
        progress->percent =
            t.fileSize > 0 ? std::clamp(int(int64_t(t.bytesSent) * 100 / t.fileSize), 0, 100) : 100;
        progress->Draw(pass);
    }
    playersList->SetTargetSurface(out);
    playersList->Draw(pass);
    banButton->Draw(pass);
    return 0;
}

// ---- client ---------------------------------------------------------------------------------

CFEMultiplayerSetup::CFEMultiplayerSetup(CFrontEndScreen* link) : CFESetupScreen(link, false) {}

CFEMultiplayerSetup::~CFEMultiplayerSetup() = default;

// The host is the player in slot 0; messages that did not come from a peer also pass.
bool CFEMultiplayerSetup::FromHost(const CZUEvent& m) const {
    return !m.IsFromPeer() || m.GetSenderPlayer() == 0;
}

// Takes the seed, then decides between three cases: the game is already shown, the local copy
// matches the host's, or the file must be fetched. PeerGameFileName gives an empty string for a
// name that is not acceptable, which ends the handling before any state changes.
void CFEMultiplayerSetup::OnAnnouncement(const CZUEvent& m) {
    const CScenarioEvent& a = static_cast<const CScenarioEvent&>(m);
    const std::string name = PeerGameFileName(a.GetFileName());
    if (name.empty())
        return Refused(m, "game file name \"" + a.GetFileName() + "\" outside the game folders");
    const int32_t seed = m.GetInt(20);
    const int32_t size = m.GetInt(152);
    const int32_t checksum = m.GetInt(156);
    if (g_pFrontEnd) g_pFrontEnd->gameSeed = static_cast<uint32_t>(seed);
    // The host announces the same game again after option changes and for newcomers. Returning
    // here keeps the shown scenario and the player's country, which ShowGameFile would reset; the
    // new seed has already been stored.
    if (scenarioPanel && name.size() == gameFile.size() &&
        std::equal(name.begin(), name.end(), gameFile.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        }))
        return;
    std::string bytes;
    bool same = false;
    // Reading stops once the limit is passed, so an oversized local file is not loaded whole; at
    // most one 4096-byte block goes beyond it.
    if (std::FILE* f = platform::openFile(name + ".zug", "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 &&
                       bytes.size() <= size_t(kMaxGameFileBytes);)
            bytes.append(buffer, n);
        std::fclose(f);
        // Size and checksum must both agree. The checksum is computed with the announced seed, so
        // it can be compared only with the one from the same message.
        same =
            bytes.size() == size_t(size) && CNetSession::ScenarioChecksum(bytes, seed) == checksum;
    }
    if (same && ShowGameFile(name)) {
        DisableStart();
        return;
    }
    nationPanel.reset();
    scenarioPanel.reset();
    selectedNation = -1;
    // The receiver is told the name before the request goes out, so it is ready when the host's
    // first answer arrives. The request names the local slot, which the host checks against the
    // sender.
    receiver.Expect(name);
    if (g_pFrontEnd) g_pFrontEnd->chosenFile = name + ".zug";
    SendEventToOthers(new CValueEvent(kIdFileRequest, kGameId, LocalSlot()));
}

// Applies the host's word on a player's country. It writes the record directly and not through
// SetLocalCountry, so a confirmation does not trigger a new request. Accepted values are -1 for
// none and 0 to 296.
void CFEMultiplayerSetup::OnCountry(const CZUEvent& m) {
    CNetSession* s = Session();
    if (!FromHost(m)) return Refused(m, "country confirmation from a player who is not the host");
    if (!scenarioPanel || !s) return;
    const uint32_t id = m.GetUInt(20);
    const int32_t country = m.GetInt(24);
    if (country < -1 || country >= kCountrySlots) return Refused(m, "country out of range");
    for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i) {
        if (s->players[i].id != id) continue;
        s->players[i].country = country;
        if (i == s->localIndex) {
            Log("country " + std::to_string(country) + " confirmed");
            scenarioPanel->Select(country);
            // Reset first, so that it stays -1 when no nation of the panel has the country, and
            // the nation panel is then removed.
            selectedNation = -1;
            for (int k = 0; k < scenarioPanel->nationCount; ++k)
                if (scenarioPanel->NationCountry(k) == country) SelectNation(k);
            if (selectedNation < 0) nationPanel.reset();
        }
    }
    // No player count is -1, so the next event finds a difference and rebuilds the list.
    playersSeen = -1;
}

// All five values are checked before the first is stored, so a message with one bad value leaves
// the record as it was. The remaining words of the message are not applied.
bool CFEMultiplayerSetup::OnOptions(const CZUEvent& m) {
    CConfigFile* config = GetConfigFile();
    int32_t values[kWatchedOptions];
    for (int o = 0; o < kWatchedOptions; ++o) {
        values[o] = m.GetInt(20 + kWatched[o].offset);
        if (values[o] < kWatched[o].low || values[o] > kWatched[o].high) {
            Refused(m, "option value out of range");
            return false;
        }
    }
    if (!config) return true;
    // Only values that differ are written and reported, so a repeated announcement adds no lines
    // to the chat.
    for (int o = 0; o < kWatchedOptions; ++o) {
        int32_t* word = RecordWord(config->Record(), kWatched[o].offset);
        if (*word == values[o]) continue;
        *word = values[o];
        const std::string line = OptionLineText(o, values[o]);
        Log("option line " + line);
        AddLine(line, CGfxAccess::PackColor(0, 255, 0));
    }
    // Refreshes the controls from the changed record; optionsOpen is left alone, so a closed panel
    // stays closed.
    optionsPanel->Open();
    return true;
}

// The count comes from the message and is limited by the local options: extra bytes are ignored,
// and options beyond the count keep their status.
void CFEMultiplayerSetup::OnScenarioOptions(const CZUEvent& m) {
    CConfigFile* config = GetConfigFile();
    if (!config) return;
    const int count = m.GetU16(CByteListEvent::kCountOffset);
    const auto& options = config->Options();
    for (int i = 0; i < count && size_t(i) < options.size(); ++i)
        options[size_t(i)]->status = m.GetByte(CByteListEvent::kBytesOffset + i);
}

// Messages that belong to the host are refused in one place; the country confirmation makes the
// same check in OnCountry, and chat may come from every player. Ids without a case, the country
// change 21 among them, are left for the controls and the scenario panel further down in
// HandleEvent.
int CFEMultiplayerSetup::HandleMessage(CZUEvent* message) {
    CNetSession* s = Session();
    const int id = message->GetId();
    // What only the host says.
    const bool hostOnly = id == kIdLoadGame || id == kIdScenario || id == kIdOptions ||
                          id == kIdSessionRemoved || id == kIdBan || id == kIdScenarioOptions ||
                          id == kIdPlayerData;
    if (hostOnly && !FromHost(*message)) {
        Refused(*message, "not from the host");
        return kEventTaken;
    }
    switch (id) {
    case kIdChat:
        OnChat(message);
        return kEventTaken;
    case kIdLoadGame:
        TellLobby();
        if (s) s->MarkHumanPlayers();
        forward = true;
        return kScreenFinished;
    case kIdScenario:
        OnAnnouncement(*message);
        return kEventTaken;
    case kIdCountry:
        OnCountry(*message);
        return kEventTaken;
    case kIdOptions:
        OnOptions(*message);
        return kEventNotTaken;
    case kIdPlayerData:
        if (s && s->OnPlayerData(*message)) playersSeen = -1;
        return kEventTaken;
    case kIdSessionRemoved:
        TellLobby();
        forward = false;
        return kScreenFinished;
    // The ban goes to all clients and names a slot; those in other slots just take the message and
    // stay.
    case kIdBan:
        if (message->GetInt(CValueEvent::kValueOffset) != LocalSlot()) return kEventTaken;
        Log("banned by the host");
        TellLobby();
        if (s) s->Close();
        banned = true;
        ShowFrontEndBox(CTextDb::GetText("BAN_HEADER"), CTextDb::GetText("BAN_TEXT"), kBanTimeout);
        forward = false;
        return kScreenFinished;
    case kIdScenarioOptions:
        OnScenarioOptions(*message);
        return kEventTaken;
    default:
        return kEventNotTaken;
    }
}

int CFEMultiplayerSetup::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    CNetSession* s = Session();
    // Also compares the number of rows, because a player can be counted before the name is known.
    // Such a player has no row, so the list is rebuilt at each event until the name arrives.
    if (s && (s->playerCount != playersSeen || playersList->GetCount() != s->playerCount)) {
        playersSeen = s->playerCount;
        RebuildPlayers();
    }
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    const int id = message->GetId();
    // File parts are checked for their sender before the receiver sees them, as it would otherwise
    // take data from another client.
    if (id == kIdFileHeader || id == kIdFileChunk) {
        if (!FromHost(*message)) {
            Refused(*message, "file transfer not from the host");
            return kEventTaken;
        }
        if (const int a = receiver.HandleEvent(message)) return a;
    }
    // Only the host starts the game, so the client's button is drawn but stays disabled and is
    // missing from the loop below.
    DisableStart();
    if (const int a = HandleMessage(message)) return a;
    if (const int a = chatList->HandleEvent(message)) return a;
    // Closing the panel here sends nothing, unlike on the host. Events that do not close it go on
    // to the parts below.
    if (optionsOpen) {
        if (optionsPanel->HandleEvent(message) == 1) {
            optionsOpen = false;
            buttons[kOptions]->SetUp();
            return kEventTaken;
        }
    }
    if (const int a = HandleScenarioPanel(message)) return a;
    if (!optionsOpen) {
        for (int index : {kOptions, kBack}) {
            const int a = buttons[index]->HandleEvent(message);
            if (!buttons[index]->clicked) {
                if (a) return a;
                continue;
            }
            if (index == kOptions) {
                optionsPanel->Open();
                optionsOpen = true;
                buttons[kOptions]->SetDown();
                return kEventTaken;
            }
            TellLobby();
            forward = false;
            if (s) s->Close();
            return kScreenFinished;
        }
    }
    if (const int a = HandleChatEntry(message)) return a;
    return playersList->HandleEvent(message);
}

int CFEMultiplayerSetup::Draw(int pass) {
    DrawCommon(pass);
    CImageBase* out = BackImage;
    if (!out) return 0;
    for (int index : {kOptions, kStart, kBack})
        buttons[index]->Draw(pass);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    if (!scenarioPanel) {
        if (!optionsOpen && FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText("FESTR_WAITSCENARIO"), 594, 226, out,
                                            white);
    } else if (!optionsOpen) {
        if (nationPanel)
            nationPanel->Draw(pass);
        else if (FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText("FESTR_NOCOUNTRY"), 594, 226, out,
                                            white);
        scenarioPanel->Draw(pass);
    }
    // Shown only while a file is arriving and the player has no country. The test for a positive
    // size guards the division, and the 64-bit product keeps large files from overflowing.
    if (LocalCountry() < 0 && receiver.InProgress() && receiver.expectedSize > 0 &&
        FontProforma12.IsLoaded()) {
        const int percent = int(int64_t(receiver.bytesReceived) * 100 / receiver.expectedSize);
        FontProforma12.DrawTextCentred(
            FormatText(CTextDb::GetText("DOWNLOADPERC"), percent).c_str(), 132, 430, out, white);
    }
    playersList->SetTargetSurface(out);
    playersList->Draw(pass);
    return 0;
}

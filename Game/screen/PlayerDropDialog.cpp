/*
 * Puts up a dialog over the game while session players lag, offering to wait, to drop them, or to
 * save and end the game. ShowPlayerDropDialog builds it once and marks it visible; building lists
 * the laggards and stops the game clock. Each event then checks that the dialog is still wanted
 * and the session still has the same player count, before the buttons get their turn. The dialog
 * ends by answering kEventDeleteMe, and its destructor takes it off the overlay and may resume the
 * clock.
 */
#include "screen/PlayerDropDialog.h"

#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/NamedObject.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "session/Game.h"

namespace {

constexpr int kGameWinner = 75;
constexpr int kAnimationTick = 27;
// Sizes both the window and the list in it, so the two stay in step: with 3 players the window is
// 3 * 82 + 40 = 286 high and the list 2 * 82 = 164.
constexpr int kRowSpacing = 82;

CPlayerDropDialog* g_DropDialog = nullptr;

} // namespace

CPlayerLagRow::CPlayerLagRow(const std::string& playerName) : name(playerName) {}

int CPlayerLagRow::Draw(int) {
    if (!target || !FontProforma12.IsLoaded()) return 0;
    FontProforma12.DrawTextRightShadowed(marker.c_str(), x + 140, y, target, CGfxAccess::PackColor(255, 0, 0));
    FontProforma12.DrawTextShadowed(name.c_str(), x + 56, y + FontProforma12.GetLineHeight(), target,
                                    CGfxAccess::PackColor(208, 232, 248));
    return 0;
}

CPlayerDropDialog::CPlayerDropDialog() {
    header = CTextDb::GetText("PLAYERLAG_HEADER");
}

CPlayerDropDialog::~CPlayerDropDialog() {
    // A newer dialog may already be registered, since hiding clears the pointer before the old
    // dialog is gone; only its own entry is cleared.
    if (g_DropDialog == this) g_DropDialog = nullptr;
    RemoveOverlayWidget(this);
    // A game still at its first day waits for its start as before.
    if (CGameClock* clock = GetGameClock())
        if (g_pGame && GetCurrentDate().Compare(GetStartDate()) > 0) clock->Resume();
}

void CPlayerDropDialog::Build() {
    sessionPlayers = g_pNetAccess ? g_pNetAccess->PlayerCount() : 0;
    const int h = kRowSpacing * sessionPlayers + 40;
    // Centred in the part of the screen right of x = 244: at a width of 1024 the centre is 780 / 2
    // + 244 = 634.
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 244 - kWidth / 2,
                       CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, kWidth, h, 16);
    m_Wait = std::make_unique<CTextButton>(CTextDb::GetText("HOST_DROP_MSG_CLIENT_BTN2"), &FontProformaB12, 0);
    m_Drop = std::make_unique<CTextButton>(CTextDb::GetText("BTN_DROPCONT"), &FontProformaB12, 0);
    m_Save = std::make_unique<CTextButton>(CTextDb::GetText("BTN_SAVEQUIT"), &FontProformaB12, 0);
    // Dropping starts disabled; HandleEvent enables it for the host once openTicks exceeds
    // kDropDelay.
    m_Drop->disabled = true;
    m_Drop->ShowDisabled();
    listed.clear();
    if (g_pNetAccess) {
        const CGameClock* clock = GetGameClock();
        const int32_t sinceFrame = clock ? clock->GetTimerTicks() - clock->GetLastTimerTicks() : 0;
        const int local = g_pNetAccess->LocalSlot();
        for (int slot = 0; slot < sessionPlayers; ++slot) {
            if (slot == local || !g_pNetAccess->PlayerReady(slot)) continue;
            // The stored lag is topped up with the ticks since the last timer reading, summed in
            // 64 bits so that a large lag cannot overflow. A lag exactly at the limit is listed.
            if (int64_t(g_pNetAccess->PlayerLag(slot)) + sinceFrame < kLagLimit) continue;
            listed.push_back({g_pNetAccess->PlayerId(slot), g_pNetAccess->PlayerName(slot)});
        }
    }
    m_List = std::make_unique<CScrollList>(260, std::max(sessionPlayers - 1, 1) * kRowSpacing, 2, 0);
    for (const SLaggingPlayer& p : listed) m_List->AddTail(new CPlayerLagRow(p.name));
    m_List->ScrollToTop();
    AddOverlayWidget(this);
    if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
    // ShowPlayerDropDialog sets this right after Build; an event arriving while it is false ends
    // the dialog.
    visible = false;
    saveRequested = false;
    openTicks = 0;
}

bool CPlayerDropDialog::SessionUnchanged() const {
    return g_pNetAccess && g_pNetAccess->SessionJoined() && g_pNetAccess->PlayerCount() == sessionPlayers;
}

// Stacks the buttons upwards from the bottom edge with 16 pixels between them. With height 286 and
// buttons 20 high, save is at 250, drop at 214 and wait at 178. The parent offsets carry the
// window's position, which Draw takes out for a moment.
void CPlayerDropDialog::PlaceButtons() {
    if (!m_Wait) return;
    const int saveY = height - 16 - m_Save->GetHeight();
    const int dropY = height - 32 - m_Save->GetHeight() - m_Drop->GetHeight();
    const int waitY = height - 48 - m_Save->GetHeight() - m_Drop->GetHeight() - m_Wait->GetHeight();
    m_Save->SetPosition(width / 2 - m_Save->GetFrameWidth() / 2, saveY);
    m_Drop->SetPosition(width / 2 - m_Drop->GetFrameWidth() / 2, dropY);
    m_Wait->SetPosition(width / 2 - m_Wait->GetFrameWidth() / 2, waitY);
    for (CTextButton* b : {m_Save.get(), m_Drop.get(), m_Wait.get()}) {
        b->SetTargetSurface(image);
        b->parentOffsetX = x;
        b->parentOffsetY = y;
    }
}

void CPlayerDropDialog::ClearLag() {
    if (!g_pNetAccess) return;
    const int count = g_pNetAccess->PlayerCount();
    // Matched by player id, because a slot noted in Build may hold someone else by now.
    for (const SLaggingPlayer& p : listed)
        for (int slot = 0; slot < count; ++slot)
            if (g_pNetAccess->PlayerId(slot) == p.id) g_pNetAccess->SetPlayerLag(slot, 0);
}

int CPlayerDropDialog::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (message->GetId() == kAnimationTick) {
        openTicks += message->GetInt(CValueEvent::kValueOffset);
        if (openTicks > kDropDelay && m_Drop) {
            // Only the host may drop a player from the session.
            const bool host = g_pNetAccess && g_pNetAccess->SessionHost();
            if (host && m_Drop->disabled) {
                m_Drop->disabled = false;
                m_Drop->ShowNormal();
            } else if (!host) {
                // Repeated on later ticks, so the button is disabled again if this machine is no
                // longer host.
                m_Drop->disabled = true;
                m_Drop->ShowDisabled();
            }
        }
    }
    if (!visible || !SessionUnchanged()) {
        // The lag ended, or the session changed under the dialog.
        ClearLag();
        return kEventDeleteMe;
    }
    if (saveRequested) {
        // The game ends on every machine, but only once the save has been
        // written at the end of a frame: an end in the frame of the click
        // would leave the game before its save.
        if (const CGame* game = GetGame(); game && game->saveRequested) return kEventTaken;
        // The -1 names no country as the winner.
        QueueBroadcastEvent(new CValueEvent(kGameWinner, kGameId, -1));
        return kEventDeleteMe;
    }
    PlaceButtons();
    m_Save->HandleEvent(message);
    if (m_Save->clicked) {
        if (CGame* game = GetGame()) {
            // The name holds only the year, so 1850 gives playerdrop1850.zug and a second save in
            // that year gets the same path.
            const std::string path =
                FormatText("scenarios\\save games\\playerdrop%d.zug", static_cast<int>(GetCurrentDate().year));
            game->SetPath(path.c_str());
            game->RequestSave();
        }
        // From the next event on, the branch above takes over and the buttons are no longer asked.
        saveRequested = true;
        return kEventTaken;
    }
    m_Drop->HandleEvent(message);
    if (m_Drop->clicked && !m_Drop->disabled) {
        const uint32_t self = g_pNetAccess->PlayerId(g_pNetAccess->LocalSlot());
        for (const SLaggingPlayer& p : listed)
            if (p.id != self) g_pNetAccess->DropPlayer(p.id);
        ClearLag();
        return kEventDeleteMe;
    }
    m_Wait->HandleEvent(message);
    if (m_Wait->clicked) {
        ClearLag();
        return kEventDeleteMe;
    }
    return CWindow::HandleEvent(message);
}

int CPlayerDropDialog::Draw(int pass) {
    if (!visible || !SessionUnchanged() || !image) return 0;
    DrawFrame();
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextCentredShadowed(header.c_str(), width / 2, 8, image, 0xFFFF);
    if (m_List) {
        m_List->SetTargetSurface(image);
        m_List->SetPosition(20, 34);
        m_List->Draw(pass);
    }
    PlaceButtons();
    for (CTextButton* b : {m_Save.get(), m_Drop.get(), m_Wait.get()}) {
        // The buttons draw into the window's own image, so the screen offset must be zero here;
        // the second PlaceButtons restores it for the events.
        b->parentOffsetX = b->parentOffsetY = 0;
        b->Draw(pass);
    }
    PlaceButtons();
    return CWindow::Draw(pass);
}

void ShowPlayerDropDialog(bool lagging) {
    if (!lagging) {
        // Hiding does not delete: the dialog clears the lag and removes itself at its next event.
        // With the pointer cleared at once, a new lag builds a fresh dialog with a fresh list.
        if (g_DropDialog) g_DropDialog->visible = false;
        g_DropDialog = nullptr;
        return;
    }
    if (!g_DropDialog) {
        g_DropDialog = new CPlayerDropDialog;
        g_DropDialog->Build();
    }
    g_DropDialog->visible = true;
}

CPlayerDropDialog* GetPlayerDropDialog() {
    return g_DropDialog;
}

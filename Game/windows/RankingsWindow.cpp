/*
 * Asks the owner to open the window anew on a month or refresh message, then passes the message to
 * the base handler as well, as it does with other messages.
 */
#include "windows/RankingsWindow.h"

#include "core/ZUEvent.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"

namespace {

constexpr int kMessageMonth = 24;
constexpr int kMessageRefreshWindows = 71;

} // namespace

int CRankingsWindow::HandleEvent(CZUEvent* message) {
    if (message && m_Owner &&
        (message->GetId() == kMessageMonth || message->GetId() == kMessageRefreshWindows))
        m_Owner->OpenWindow(kId, true);
    return CInfoWindow::HandleEvent(message);
}

int CRankingsWindow::OnOpen() {
    if (m_Owner) m_Owner->SetTitleText(windowkit::Text("RankingsOVERVIEW"));
    return 0;
}

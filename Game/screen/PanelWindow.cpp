/*
 * Gives the left panel's windows their base behaviour: sprite handling with its answer dropped,
 * and button codes passed to the owner, if any.
 */
#include "screen/PanelWindow.h"

#include "screen/PlayerCountry.h"

CPanelWindow::CPanelWindow(CPlayerCountry* owner) : CSprite(kPanelPicture), m_Owner(owner) {}

int CPanelWindow::HandleEvent(CZUEvent* message) {
    CSprite::HandleEvent(message);
    return 0;
}

int CPanelWindow::Draw(int) { return 0; }

void CPanelWindow::OnCommand(int code) {
    if (code >= 28 && code <= 33) return;
    if (m_Owner) m_Owner->OnButtonBar(code);
}

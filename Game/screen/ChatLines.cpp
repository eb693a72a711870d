/*
 * Turns incoming chat events into text lines, each paired with its own timer, and paints those
 * still standing. The two meet only in the entry list: a chat event appends to it, an animation
 * tick runs the timers and erases the finished ones, and drawing reads it from oldest to newest.
 * The event handler answers 0 on every path, so a chat event or tick is not used up here.
 */
#include "screen/ChatLines.h"

#include <algorithm>

#include "core/EventClasses.h"
#include "core/Log.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "screen/ScreenParts.h"

namespace {

constexpr int kAnimationTick = 27;

} // namespace

CChatLines::CChatLines() : CGfxObject("chatlines") {}

CChatLines::~CChatLines() = default;

int CChatLines::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (message->GetId() == CChatEvent::kId) {
        // Read by its fields: the message need not be of the chat class.
        const int player = message->GetInt(CChatEvent::kPlayerOffset);
        const int count = message->GetU16(CChatEvent::kCountOffset);
        // The count comes from the message itself, so it is cut to the room the payload has after
        // the text's offset.
        const std::string text =
            message->GetText(CChatEvent::kTextOffset, std::min(count, message->GetPayloadCapacity() - CChatEvent::kTextOffset));
        // A peer speaks only for its own player.
        if (player >= 0 && message->IsFromPeer() && message->GetSenderPlayer() != player) {
            NetLogLine("Dropped: chat line of player " + std::to_string(player) + " from player " +
                       std::to_string(message->GetSenderPlayer()));
            return 0;
        }
        std::string line = text;
        // Name "Bob", country "Spain" and text "hi" give "Bob (Spain) :hi". A negative player
        // number or an empty name leaves the bare text.
        if (player >= 0 && g_pNetAccess) {
            const std::string name = g_pNetAccess->PlayerName(player);
            if (!name.empty()) line = name + " (" + g_pNetAccess->PlayerCountryName(player) + ") :" + line;
        }
        m_Entries.push_back(Entry{line, std::make_unique<CHintText>(kShownUnits, "")});
        ++m_Added;
        if (ScreenParts().addLogLine) ScreenParts().addLogLine(line);
        if (g_pSoundDevice) g_pSoundDevice->PlaySound(kChatSound);
        return 0;
    }
    if (message->GetId() == kAnimationTick) {
        for (size_t i = 0; i < m_Entries.size();) {
            // Erasing moves the next entry to index i, so i advances only when the entry stays;
            // otherwise its neighbour would miss this tick.
            if (m_Entries[i].timer->HandleEvent(message) == 1)
                m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    return 0;
}

int CChatLines::Draw(int) {
    CImageBase* out = BackImage;
    if (!out || !FontCorvanell30.IsLoaded()) return 0;
    const int f = FontCorvanell30.GetLineHeight();
    int y = 2 * f + 32;
    for (const Entry& e : m_Entries) {
        // The black copy, one pixel right and down, must come first: it is the shadow under the
        // white text.
        FontCorvanell30.DrawText(e.text.c_str(), 253, y + 1, out, PackColor(0, 0, 0));
        FontCorvanell30.DrawText(e.text.c_str(), 252, y, out, PackColor(255, 255, 255));
        y += f;
    }
    return 0;
}

// The chat display: chat lines from the players, shown for a while in the
// upper left of the map and kept in the message log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CHintText;

class CChatLines : public CGfxObject {
public:
    // How long a line stays, in units of 70 timer ticks.
    static constexpr int kShownUnits = 18;
    static constexpr int kChatSound = 13;

    struct Entry {
        std::string text;
        std::unique_ptr<CHintText> timer;
    };

    CChatLines();
    ~CChatLines() override;

    // Chat lines (0) and the animation tick (27); never takes a message.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    // Every line shown since the display was made, gone or not: the newest
    // Added() - n lines are the last of Entries() while they stand.
    size_t Added() const { return m_Added; }

private:
    std::vector<Entry> m_Entries;
    size_t m_Added = 0;
};

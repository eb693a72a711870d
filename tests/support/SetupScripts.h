// Input scripts that drive the game program through the multiplayer screens
// (main menu, connection screen, address screen, set-up screen), for tests
// and benchmarks that run real game processes. Frames as in replay's input
// scripts; positions on the 1024 x 768 screen.
#pragma once

#include <cstdint>
#include <string>

#include "support/NetTestSupport.h"

namespace halbrent::test::setup_scripts {

// A session tag of the run's own (--net-tag): the screens' sessions of
// parallel runs stay invisible to each other.
inline uint32_t SessionTag() {
    const auto id = UniqueAppId();
    return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 1;
}

// Main menu "Multiplayer", then "Join at an address" on the connection
// screen (both buttons sit at the same place).
inline const char* const kToAddressScreen = "20 move 512 345\n"
                                            "22 click left 512 345\n"
                                            "40 move 512 345\n"
                                            "42 click left 512 345\n";

// Main menu "Multiplayer" and the player's name typed on the connection
// screen.
inline std::string MultiplayerAs(const std::string& name) {
    std::string s = "20 move 512 345\n"
                    "22 click left 512 345\n"
                    "30 key End\n";
    for (int i = 0; i < 16; ++i)
        s += "31 key Backspace\n";
    return s + "32 text " + name + "\n";
}

// On the address screen: the address typed over the configured one, then
// Join.
inline std::string JoinAt(const std::string& address) {
    std::string s = "60 key End\n";
    for (int i = 0; i < 32; ++i)
        s += "61 key Backspace\n";
    return s + "62 text " + address +
           "\n"
           "70 move 512 305\n"
           "72 click left 512 305\n"; // Join
}

// A nation button of the scenario panel: the n-th of the header's list.
inline std::string NationClick(int frame, int nation) {
    const std::string at = std::to_string(320 + 64 * nation) + " 50\n";
    return std::to_string(frame) + " move " + at + std::to_string(frame + 2) + " click left " + at;
}

} // namespace halbrent::test::setup_scripts

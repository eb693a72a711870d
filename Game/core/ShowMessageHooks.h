// Where the simulation's handlers, below the game screen, reach the show
// calls that tell the local player about something (the message log and the
// message boxes). The game screen fills the entries at start-up; an empty
// entry shows nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SShowMessageHooks {
    // ShowGameMessage2: kind, shield country, texts a and b.
    std::function<void(int kind, int country, const std::string& a, const std::string& b)> show2;
    // ShowGameMessage2i: as show2, with the province the message leads to.
    std::function<void(int kind, int country, const std::string& a, const std::string& b, int province)>
        show2i;
    // ShowGameMessage3i: texts a, b and c, and the province.
    std::function<void(int kind, int country, const std::string& a, const std::string& b,
                       const std::string& c, int province)>
        show3i;
    // ShowGameMessage2, 3 or Ex by the number of texts (two to four).
    std::function<void(int kind, int country, const std::vector<std::string>& texts)> showTexts;
    // A plain line in the message log (and history.txt), without a kind.
    std::function<void(const std::string& line)> logLine;
};
SShowMessageHooks& ShowMessageHooks();
void ResetShowMessageHooks();

// The show calls: how the game tells the local player about something. A
// call names a message kind and the texts to fill in; by the kind's flags the
// message is dropped, written as a dated line in the message log, or also
// opened as a box with its sound. Only the player's own machine calls them.
#pragma once

#include <string>

// Kinds whose log line takes the second and third texts the other way round.
constexpr int kMessageKindTheySnCom = 146;
constexpr int kMessageKindTheySlCom = 148;

// The eight calls: kind, the country whose shield a box shows, then texts and
// ints. A kind outside the table is refused (reported to the null log).
void ShowGameMessage1(int kind, int country, const std::string& a);
void ShowGameMessage2(int kind, int country, const std::string& a, const std::string& b);
void ShowGameMessage3(int kind, int country, const std::string& a, const std::string& b,
                      const std::string& c);
void ShowGameMessageEx(int kind, int country, const std::string& a, const std::string& b,
                       const std::string& c, const std::string& d);
void ShowGameMessage2i(int kind, int country, const std::string& a, const std::string& b, int province);
void ShowGameMessage3i(int kind, int country, const std::string& a, const std::string& b,
                       const std::string& c, int province);
void ShowGameMessagePopup(int kind, int country, const std::string& a, const std::string& b,
                          const std::string& c, const std::string& d, int province);
void ShowGameMessageCountry(int kind, int country, const std::string& a, const std::string& b, int window);

// The format of a kind: its box text ("%s_HEADER;%s_1;..." up to the first
// empty line) when its box flag is set, else its "%s_LOG" text; the form of
// address replaced. False (and out untouched) when the kind is not shown or
// out of range.
bool BuildMessageText(int kind, std::string& out);

// "%s_HEADER", ";", "%s_1", then ";" and "%s_2" .. "%s_<last>" while each is
// not empty.
std::string JoinBoxLines(const std::string& stem, int last);

// Every "%t" in the text becomes the player's form of address, in one pass:
// the inserted text is not scanned again.
void ReplaceMasterCall(std::string& text);
// The form of address for a standing value: "MESS_MASTERCALL1".."6".
const char* MasterCallKey(float standing);

// Plays the kind's sound and opens its box, or (box flag clear) writes the
// dated log line with the province and window the line leads to.
void CreateMessageWindow(int kind, int country, const std::string& text, int province, int window);

// The sound effect of a kind; -1 for none.
int MessageKindSound(int kind);

// The show calls as the lower floors' hook tables call them (country
// notices, military messages, unit arrivals, battle starts, events).
// Also the province notices: a finished resource building, a finished
// project and a claim the natives took back.
void InstallMessageShowHooks();
// Empties what the above installs.
void UninstallMessageShowHooks();

// The vocabularies of cultures (0..328, 0 none), ideologies (0..6) and
// religions (0..31, 32 none) with their script words and text keys.
#pragma once

#include <cstdint>

constexpr int kCultureCount = 329;
constexpr int kCultureFirstExtra = 229; // culture_extra_0 .. culture_extra_99
constexpr int kIdeologyCount = 7;
constexpr int kIdeologyNone = 7; // the answer for a word that is no ideology
constexpr int kReligionCount = 32;
constexpr int kReligionNone = 32;

// The culture's word ("none" outside 0..328).
const char* CultureKeyword(int culture);
// The culture's text key ("CULTURE_NONE" outside 0..328).
const char* CultureTextKey(int culture);
// The localised name of the culture's key.
const char* CultureName(int culture);
// The first culture whose word equals the text without regard to case; 0
// for a null text, `none` and unknown words.
int CultureFromName(const char* name);

// The culture map colour as a screen pixel: g = (culture + 8) mod 14,
// b = culture mod 4, r = culture / 8, packed for the screen's format.
uint16_t CultureColour(int culture);
// Cultures whose pops migrate: 1..40, 50..52, 88..106, 219, 220, 229..253.
bool IsMobileCulture(int culture);
// Sorts the culture display order by localised name, without regard to case
// (once the text database is loaded).
void SortCultureOrder();
// The culture at a position 0..328 of the display order (0 outside).
int CultureDisplayOrder(int position);

int IdeologyKeyword(int ideology);         // `none` outside 0..6
int IdeologyFromKeyword(int keyword);      // 7 for any other keyword
const char* IdeologyWord(int ideology);    // "none" outside 0..6
const char* IdeologyTextKey(int ideology); // nullptr outside 0..6
const char* IdeologyName(int ideology);    // localised; nullptr outside 0..6
uint16_t IdeologyColour(int ideology);     // screen pixel; 0 outside 0..6
// b is the partner of a: reactionary and conservative, liberal and
// anarcho-liberal, socialist and communist. Fascists have no partner.
bool IsPartnerIdeology(int a, int b);

int ReligionKeyword(int religion);      // `none` outside 0..31
int ReligionFromKeyword(int keyword);   // 32 for any other keyword
const char* ReligionWord(int religion); // "none" outside 0..31
// The religion's text key; "PAGAN" for every value without a key of its own
// (the spare religions and anything out of range).
const char* ReligionTextKey(int religion);
const char* ReligionName(int religion);
uint16_t ReligionColour(int religion); // screen pixel; 0 above 11

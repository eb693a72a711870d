// Stand-in: CTextDb::Load and CTextDb::GetText of the text database replace
// these two once the text database is on main; until then a text is its own
// key and loading reads nothing.
#pragma once

inline void LoadStartupTexts(int /*column*/) {}
inline const char* StartupText(const char* key) { return key; }

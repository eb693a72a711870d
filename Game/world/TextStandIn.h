// Stand-in: replaced by CTextDb::GetText once the text database is on main;
// until then a text is its own key.
#pragma once

inline const char* WorldText(const char* key) { return key; }

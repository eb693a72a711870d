// Stand-in: replaced by NullLog of the base library once it lands on main;
// this file then goes away.
#pragma once

// Stand-in: replaced by NullLog. Takes printf-style arguments and writes nothing.
void ScriptTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

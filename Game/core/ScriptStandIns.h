// Stand-in: replaced by the services of the base library (CriticalError, NullLog)
// once they land on main; this file then goes away.
#pragma once

#include <string>

// Stand-in: replaced by CriticalError. Formats the message and hands it to the
// installed sink (stderr by default).
void ScriptReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stand-in: replaced by NullLog. Takes printf-style arguments and writes nothing.
void ScriptTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stand-in: replaced by the base library's way of recording error boxes in tests.
using ScriptReportSink = void (*)(const std::string& text);
ScriptReportSink SetScriptReportSink(ScriptReportSink sink);

#include <cstdio>
#include <filesystem>

// Stand-in: replaced by platform::openFile (game paths under the game folder).
std::FILE* ScriptOpenFile(const char* gamePath, const char* mode);
// Stand-in: replaced by platform::resolvePath.
std::filesystem::path ScriptResolvePath(const char* gamePath);
// Stand-in: replaced by platform::isInsideGameFolder: not empty, not absolute,
// and no ".." that climbs above its start.
bool ScriptInsideGameFolder(const char* gamePath);

// The console log: the lines failing trigger conditions and invalid event
// actions print. Lines go to the installed console and are kept here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line in the console log (the format is always a literal of the
// caller; outside texts are arguments only).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The game screen's console installs itself here and shows the lines while
// its printing is on; every line is also kept in the record below, which
// tests and long runs read.
using ConsoleSink = void (*)(const char* line);
void SetConsoleSink(ConsoleSink sink);

// The record: the last lines (at most kKeptConsoleLines), the number of
// lines printed and a hash of every line in order, so that long runs can be
// compared without keeping them all.
constexpr size_t kKeptConsoleLines = 4096;
const std::vector<std::string>& ConsoleLines();
uint64_t ConsoleLineCount();
uint64_t ConsoleLinesHash();
void ClearConsoleLines();

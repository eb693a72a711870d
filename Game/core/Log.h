// The two log files: history.txt receives the game's message log with the
// game date in front, savedebug.txt the start-up and screen-mode progress.
// Both are opened on first use, kept open and flushed after every write, so
// they are complete even when the program ends abnormally.
#pragma once

class CDate;

// Appends one line ("\r\n" added) to history.txt; while a game runs and has
// started, the line begins with "%d-%02d-%02d : " and the date as stored.
void LogHistory(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the formatted text to savedebug.txt as it is.
void LogSaveDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Empties history.txt (start-up does this once).
void ClearHistoryLog();
// Closes both logs; the next write opens them again (tests, shutdown).
void CloseLogs();

// The date for history lines: answers true with the game clock's date while a
// game runs and has started. The running game installs it; without one the
// lines carry no date.
using HistoryDateSource = bool (*)(CDate& date);
void SetHistoryDateSource(HistoryDateSource source);

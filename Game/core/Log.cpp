/*
 * Appends formatted text to two log files through handles that are opened lazily and shared by the
 * functions here. If a file cannot be opened, the text is dropped and the next call tries again,
 * since the handle stays null.
 */
#include "core/Log.h"

#include "core/Date.h"
#include "platform/Files.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::FILE* g_History = nullptr;
std::FILE* g_SaveDebug = nullptr;
HistoryDateSource g_DateSource = nullptr;

// Opens for appending when not open; binary, so the "\r\n" the lines carry
// reaches the file as it is.
bool EnsureOpen(std::FILE*& file, const char* name) {
    if (!file) file = platform::openFile(name, "ab");
    return file != nullptr;
}

void Close(std::FILE*& file) {
    if (file) std::fclose(file);
    file = nullptr;
}
} // namespace

void LogHistory(const char* format, ...) {
    if (!EnsureOpen(g_History, "history.txt")) return;
    CDate date;
    // Year 1836, month 1, day 5 gives "1836-01-05 : "; without a source, or when it answers false,
    // the prefix is left out.
    if (g_DateSource && g_DateSource(date))
        std::fprintf(g_History, "%d-%02d-%02d : ", date.year, date.month, date.day);
    va_list args;
    va_start(args, format);
    std::vfprintf(g_History, format, args);
    va_end(args);
    std::fputs("\r\n", g_History);
    std::fflush(g_History);
}

void LogSaveDebug(const char* format, ...) {
    if (!EnsureOpen(g_SaveDebug, "savedebug.txt")) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_SaveDebug, format, args);
    va_end(args);
    std::fflush(g_SaveDebug);
}

void ClearHistoryLog() {
    // The append handle is closed before "wb" truncates the file; the next LogHistory reopens it.
    Close(g_History);
    if (std::FILE* f = platform::openFile("history.txt", "wb")) std::fclose(f);
}

void CloseLogs() {
    Close(g_History);
    Close(g_SaveDebug);
}

void SetHistoryDateSource(HistoryDateSource source) { g_DateSource = source; }

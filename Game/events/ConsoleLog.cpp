/*
 * Formats each line once, then passes the same text to the sink, the running hash and the bounded
 * record.
 */
#include "events/ConsoleLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

ConsoleSink g_Sink = nullptr;
std::vector<std::string> g_Lines;
uint64_t g_Count = 0;
uint64_t g_Hash = 1469598103934665603ull;

} // namespace

void ConsolePrintf(const char* format, ...) {
    // Longer lines are cut to 1023 characters before any of the three sees them.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (g_Sink) g_Sink(buffer);
    for (const char* p = buffer; *p; ++p) {
        g_Hash ^= static_cast<unsigned char>(*p);
        g_Hash *= 1099511628211ull;
    }
    // The line end is hashed too, so "ab", "c" and "a", "bc" give different input.
    g_Hash ^= '\n';
    g_Hash *= 1099511628211ull;
    ++g_Count;
    if (g_Lines.size() >= kKeptConsoleLines)
        g_Lines.erase(g_Lines.begin(), g_Lines.begin() + kKeptConsoleLines / 2);
    g_Lines.emplace_back(buffer);
}

void SetConsoleSink(ConsoleSink sink) {
    g_Sink = sink;
}

const std::vector<std::string>& ConsoleLines() {
    return g_Lines;
}
uint64_t ConsoleLineCount() {
    return g_Count;
}
uint64_t ConsoleLinesHash() {
    return g_Hash;
}

void ClearConsoleLines() {
    g_Lines.clear();
    g_Count = 0;
    g_Hash = 1469598103934665603ull;
}

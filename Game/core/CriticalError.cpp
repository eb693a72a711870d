#include "core/CriticalError.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string g_LastMessage;
int g_ErrorCount = 0;
} // namespace

void CriticalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    g_LastMessage = text;
    ++g_ErrorCount;
    // Stand-in: the platform message box (Abort/Retry/Ignore with its headless
    // policy) replaces this line once the platform layer has it.
    std::fprintf(stderr, "Critical error!\n---  %s  ---\n", text.c_str());
}

const std::string& GetLastCriticalError() { return g_LastMessage; }
int GetCriticalErrorCount() { return g_ErrorCount; }

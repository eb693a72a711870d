#include "core/CriticalError.h"

#include "platform/System.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
std::string g_LastMessage;
int g_ErrorCount = 0;

// Formats into a string of the size the text needs: messages that carry
// tokens and paths may be longer than any fixed buffer.
std::string FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}
} // namespace

void CriticalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_LastMessage = format ? FormatV(format, args) : std::string();
    va_end(args);
    ++g_ErrorCount;

    platform::MessageBoxRequest box;
    box.text = "\n---  " + g_LastMessage + "  ---\nDo you still want to continue?";
    box.caption = "Critical error!";
    box.buttons = platform::BoxButtons::AbortRetryIgnore;
    box.icon = platform::BoxIcon::Error;
    box.defaultButton = 2; // Ignore
    switch (platform::messageBox(box)) {
    case platform::BoxAnswer::Abort:
        // Ends at once, without the shutdown sequence.
        std::abort();
    default:
        // Retry has no debugger to break into and goes on like Ignore.
        break;
    }
}

const std::string& GetLastCriticalError() { return g_LastMessage; }
int GetCriticalErrorCount() { return g_ErrorCount; }

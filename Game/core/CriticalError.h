// The critical-error box: a printf-style message that lets the user end the
// program, break into a debugger or go on.
#pragma once

#include <string>

// Formats the message and shows it in the box; returns when the user chooses
// Ignore (or Retry). Free texts go in as arguments, never as the format.
void CriticalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted message of the last critical error ("" before the first) and
// the number of errors reported so far; tests and the console read them.
const std::string& GetLastCriticalError();
int GetCriticalErrorCount();

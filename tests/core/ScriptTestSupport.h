// Helpers shared by the tests of the script format.
#pragma once

#include "core/CriticalError.h"

#include <string>

// Counts the critical errors reported from its construction (or Reset) on.
class ReportCapture {
public:
    int Count() const { return GetCriticalErrorCount() - start_; }
    const std::string& Last() const { return GetLastCriticalError(); }
    void Reset() { start_ = GetCriticalErrorCount(); }

private:
    int start_ = GetCriticalErrorCount();
};

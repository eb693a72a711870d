#include "core/ScriptStandIns.h"

#include <cstdarg>
#include <cstdio>

namespace {
void StderrSink(const std::string& text) { std::fprintf(stderr, "Critical error: %s\n", text.c_str()); }
ScriptReportSink g_sink = StderrSink;
} // namespace

void ScriptReport(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_sink(buffer);
}

void ScriptTrace(const char*, ...) {}

ScriptReportSink SetScriptReportSink(ScriptReportSink sink) {
    ScriptReportSink old = g_sink;
    g_sink = sink ? sink : StderrSink;
    return old;
}

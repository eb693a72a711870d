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

std::filesystem::path ScriptResolvePath(const char* gamePath) {
    std::string real(gamePath ? gamePath : "");
    for (char& c : real)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(real);
}

std::FILE* ScriptOpenFile(const char* gamePath, const char* mode) {
    return std::fopen(ScriptResolvePath(gamePath).c_str(), mode);
}

bool ScriptInsideGameFolder(const char* gamePath) {
    if (!gamePath || !*gamePath || gamePath[0] == '/' || gamePath[0] == '\\')
        return false;
    int depth = 0;
    std::string part;
    for (const char* p = gamePath;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (part == "..") {
                if (--depth < 0)
                    return false;
            } else if (!part.empty() && part != ".") {
                if (part.find(':') != std::string::npos)
                    return false;
                ++depth;
            }
            part.clear();
            if (*p == 0)
                break;
        } else {
            part += *p;
        }
    }
    return true;
}

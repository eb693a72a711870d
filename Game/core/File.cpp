/*
 * Wraps a stdio stream and remembers failure between calls. ReadItems, ReadUntil and WriteItems go
 * through Read and Write, which refuse to touch the stream while m_Error is set. New failures pass
 * through Fail, which stores the message and sets the flag; later calls repeat that message
 * through FailSticky. m_Position is kept alongside the stream by each operation that moves it,
 * while Tell asks the stream itself.
 */
#include "core/File.h"

#include "core/Utilities.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>

namespace {
void (*g_FileCloseHook)() = nullptr;

// The 0 in the attribute has the compiler check the format alone, since the arguments are not in
// printf form. It sits on a separate declaration because GCC does not accept it in this place on a
// definition.
std::string Printf(const char* format, const std::string& a, const char* b = nullptr)
    __attribute__((format(printf, 1, 0)));
std::string Printf(const char* format, const std::string& a, const char* b) {
    // Longer messages are cut to 511 characters. Formats with a single %s leave b unused, which
    // printf allows.
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), b);
    return text;
}
} // namespace

void SetFileCloseHook(void (*hook)()) { g_FileCloseHook = hook; }

CFile::CFile(const char* path) { Open(path); }

CFile::CFile(const char* path, const char* mode) { OpenWith(path, mode); }

CFile::~CFile() {
    Close();
    // Runs at every destruction, even if no stream was open; calling Close or reopening does not
    // trigger it.
    if (g_FileCloseHook) g_FileCloseHook();
}

void CFile::Close() {
    if (m_Stream) std::fclose(m_Stream);
    m_Stream = nullptr;
}

bool CFile::Open(const char* path) { return OpenWith(path, "rb"); }

bool CFile::OpenWith(const char* path, const char* mode) {
    Close();
    // Set in advance so that a failed open returns true; it is cleared once there is a stream,
    // which also drops an error left from an earlier file.
    m_Error = true;
    m_Path = path ? path : "";
    m_Position = 0;
    m_Size = 0;
    m_Stream = platform::openFile(m_Path, mode);
    if (!m_Stream) return m_Error;
    m_Error = false;
    // A failed seek or size query leaves the stream open with the flag set and the size at -1, so
    // IsOpen alone does not tell that the open succeeded.
    if (std::fseek(m_Stream, 0, SEEK_END) != 0) Fail(Printf(" Error seeking in file %s!\n", m_Path));
    if (m_Error) {
        m_Size = -1;
    } else {
        const long size = std::ftell(m_Stream);
        if (size < 0) {
            Fail(Printf("Could not return current file position in file %s!\n", m_Path));
            m_Size = -1;
        } else {
            m_Size = static_cast<int>(size);
        }
    }
    if (std::fseek(m_Stream, 0, SEEK_SET) != 0)
        Fail(Printf(" Error seeking in file %s!\n", m_Path));
    else
        m_Position = 0;
    return m_Error;
}

bool CFile::Fail(const std::string& text) {
    m_LastError = text;
    NullLog("%s", m_LastError.c_str());
    m_Error = true;
    // The constant false lets callers fail and return in one statement.
    return false;
}

bool CFile::FailSticky() {
    NullLog("%s", m_LastError.c_str());
    return false;
}

bool CFile::Read(void* buffer, int n) {
    if (m_Error || !m_Stream) return FailSticky();
    if (n < 0) return Fail(Printf(" Error reading file %s (%s)!\n", m_Path, "negative size"));
    // Cleared so that a nonzero value after a short read can be put down to this read; zero is
    // reported as end of file.
    errno = 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), m_Stream);
    if (got != static_cast<size_t>(n)) {
        // The bytes that did arrive still count: asking for 10 with 4 left moves the position by 4
        // and fails.
        m_Position += static_cast<int>(got);
        const char* reason = errno ? std::strerror(errno) : "end of file";
        return Fail(Printf(" Error reading file %s (%s)!\n", m_Path, reason));
    }
    m_Position += n;
    return true;
}

bool CFile::ReadItems(void* buffer, int size, int count) {
    // The product is taken in 64 bits because 65536 * 65536 would overflow an int; here it exceeds
    // 0x7FFFFFFF and is rejected.
    const long long n = static_cast<long long>(size) * count;
    if (size < 0 || count < 0 || n > 0x7FFFFFFF)
        return Fail(Printf(" Error reading file %s (%s)!\n", m_Path, "size out of range"));
    return Read(buffer, static_cast<int>(n));
}

bool CFile::Write(const void* buffer, int n) {
    if (m_Error || !m_Stream) return FailSticky();
    if (n < 0 || std::fwrite(buffer, 1, static_cast<size_t>(n), m_Stream) != static_cast<size_t>(n))
        return Fail(Printf(" Error writing file %s!\n", m_Path));
    m_Position += n;
    return true;
}

bool CFile::WriteItems(const void* buffer, int size, int count) {
    const long long n = static_cast<long long>(size) * count;
    if (size < 0 || count < 0 || n > 0x7FFFFFFF) return Fail(Printf(" Error writing file %s!\n", m_Path));
    return Write(buffer, static_cast<int>(n));
}

bool CFile::Seek(int offset) {
    // Seeking works while the error flag is set but does not clear it, so reads keep failing until
    // TakeError.
    if (!m_Stream || std::fseek(m_Stream, offset, SEEK_SET) != 0)
        return Fail(Printf(" Error seeking in file %s!\n", m_Path));
    m_Position = offset;
    return true;
}

bool CFile::Skip(int n) {
    if (!m_Stream || std::fseek(m_Stream, n, SEEK_CUR) != 0)
        return Fail(Printf(" Error seeking in file %s!\n", m_Path));
    m_Position += n;
    return true;
}

bool CFile::SeekFromEnd(int n) {
    if (!m_Stream || std::fseek(m_Stream, -static_cast<long>(n), SEEK_END) != 0)
        return Fail(Printf(" Error seeking in file %s!\n", m_Path));
    // n counts back from the end: with a size of 100, n = 10 gives position 90.
    m_Position = m_Size - n;
    return true;
}

int CFile::Tell() {
    if (m_Error || !m_Stream) {
        FailSticky();
        return -1;
    }
    const long at = std::ftell(m_Stream);
    if (at < 0) {
        Fail(Printf("Could not return current file position in file %s!\n", m_Path));
        return -1;
    }
    return static_cast<int>(at);
}

bool CFile::TakeError() {
    const bool was = m_Error;
    m_Error = false;
    return was;
}

int CFile::ReadUntil(char* buffer, int capacity, bool lineEnd) {
    // Terminated before the error test so that the caller gets an empty string on failure.
    if (buffer && capacity > 0) buffer[0] = '\0';
    if (m_Error || !m_Stream) return FailSticky();
    int consumed = 0;
    int stored = 0;
    for (;;) {
        char c;
        // Reaching the end of the file sets the error flag through Read. A last line "ab" without
        // a line end still returns 2; the next call returns 0.
        if (!Read(&c, 1)) break;
        ++consumed;
        const bool end = lineEnd ? c == '\r' || c == '\n' : c == '\0';
        if (end) break;
        // With capacity 4, "abcdef" and its zero byte store "abc" and return 7, leaving the stream
        // after the terminator.
        if (buffer && stored < capacity - 1) buffer[stored++] = c;
    }
    if (buffer && capacity > 0) buffer[stored] = '\0';
    return consumed;
}

int CFile::ReadCString(char* buffer, int capacity) { return ReadUntil(buffer, capacity, false); }

int CFile::ReadLine(char* buffer, int capacity) { return ReadUntil(buffer, capacity, true); }

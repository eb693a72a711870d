/*
 * Reads a semicolon-separated table field by field through a block buffer. Get hands out single
 * bytes and calls Refill when the buffer runs dry; ReadField splits those bytes into fields, and
 * the typed readers convert its text. m_FieldEndedLine carries over whether the last field already
 * consumed its line feed, which is how NextLine knows if there is anything left to skip.
 */
#include "core/ExcelFile.h"

#include "core/CriticalError.h"
#include "core/Utilities.h"
#include "platform/Files.h"

#include <cstdlib>
#include <cstring>

CExcelFile::CExcelFile(const char* path) {
    m_Stream = platform::openFile(path ? path : "", "r");
    if (!m_Stream) CriticalError("excel file '%s' not found\n", path ? path : "");
}

// Get calls this only when m_Next has reached m_End, so no unread byte is overwritten. The buffer
// gets its 65536 bytes once and keeps that size, which keeps both pointers valid.
bool CExcelFile::Refill() {
    if (!m_Stream) return false;
    if (m_Buffer.empty()) m_Buffer.resize(1 << 16);
    const size_t n = std::fread(m_Buffer.data(), 1, m_Buffer.size(), m_Stream);
    m_Next = m_Buffer.data();
    m_End = m_Next + n;
    return n > 0;
}

CExcelFile::~CExcelFile() {
    if (m_Stream) std::fclose(m_Stream);
}

bool CExcelFile::ReadField(std::string* out, int maxLength) {
    if (out) out->clear();
    m_FieldEndedLine = false;
    if (!m_Stream) {
        m_AtEnd = true;
        return false;
    }
    size_t kept = 0;
    for (;;) {
        const int c = Get();
        if (c == EOF) {
            m_AtEnd = true;
            return false;
        }
        if (c == ';') break;
        if (c == '\n') {
            m_FieldEndedLine = true;
            break;
        }
        // Characters past the limit are still consumed, so the next read starts at the next field:
        // with a limit of 3, "abcdef;" gives "abc" and stops after the ';'.
        if (out && kept < static_cast<size_t>(maxLength)) {
            out->push_back(static_cast<char>(c));
            ++kept;
        }
    }
    m_AtEnd = false;
    return true;
}

bool CExcelFile::SkipFields(int n) {
    for (int i = 0; i < n; ++i)
        if (!ReadField(nullptr)) return false;
    return true;
}

bool CExcelFile::SkipLines(int n) {
    if (!m_Stream) return false;
    for (int i = 0; i < n; ++i) {
        int c;
        while ((c = Get()) != EOF && c != '\n') {
        }
        if (c == EOF) {
            m_AtEnd = true;
            return false;
        }
    }
    m_FieldEndedLine = false;
    return true;
}

bool CExcelFile::NextLine() {
    if (m_FieldEndedLine) {
        // The flag serves one call; a second NextLine with no read between skips a whole line.
        m_FieldEndedLine = false;
        return true;
    }
    return SkipLines(1);
}

bool CExcelFile::ReadInt(int& out) {
    std::string field;
    if (!ReadField(&field)) return false;
    out = std::atoi(field.c_str());
    return true;
}

bool CExcelFile::ReadDouble(double& out) {
    std::string field;
    if (!ReadField(&field)) return false;
    out = ParseDouble(field.c_str());
    return true;
}

bool CExcelFile::ReadFloat(float& out) {
    std::string field;
    if (!ReadField(&field)) return false;
    out = ParseFloat(field.c_str());
    return true;
}

bool CExcelFile::ReadString(std::string& out) { return ReadField(&out); }

bool CExcelFile::ReadString(std::string& out, int maxLength) {
    // A negative limit would turn into a huge size_t in ReadField, so it becomes 0.
    return ReadField(&out, maxLength < 0 ? 0 : maxLength);
}

bool CExcelFile::ReadString(char* buffer, int capacity) {
    std::string field;
    const bool ok = ReadField(&field);
    if (buffer && capacity > 0) {
        const size_t n = field.size() < static_cast<size_t>(capacity - 1) ? field.size()
                                                                           : capacity - 1;
        std::memcpy(buffer, field.data(), n);
        buffer[n] = '\0';
    }
    return ok;
}

bool CExcelFile::Rewind() {
    if (!m_Stream) return false;
    std::rewind(m_Stream);
    // Dropping the buffered bytes makes the next Get refill from the start of the stream.
    m_Next = m_End = nullptr;
    m_AtEnd = false;
    m_FieldEndedLine = false;
    return true;
}

int CExcelFile::CountLines() {
    if (!Rewind()) return 0;
    int lines = 0;
    for (int c; (c = Get()) != EOF;)
        if (c == '\n') ++lines;
    Rewind();
    return lines;
}

// Reader of the semicolon-separated text tables: records are lines, fields
// end at ';' or at the line end, without quoting or escaping. A field keeps
// at most 999 characters; the rest of a longer field is read and dropped.
#pragma once

#include <cstdio>
#include <string>

class CExcelFile {
public:
    static constexpr int kMaxField = 999;

    // Opens the table (a game path) in text mode; a missing table is reported
    // once in the critical-error box and every read on it then fails.
    explicit CExcelFile(const char* path);
    CExcelFile(const CExcelFile&) = delete;
    CExcelFile& operator=(const CExcelFile&) = delete;
    virtual ~CExcelFile();

    bool IsOpen() const { return m_Stream != nullptr; }

    // Skips n fields; false when the end of the file comes first.
    bool SkipFields(int n);
    // Skips n lines (up to and including n line feeds); false at the end of
    // the file.
    bool SkipLines(int n);
    // Goes to the start of the next record: skips the rest of the line unless
    // the last field read already ended at the line end. False at the end of
    // the file.
    bool NextLine();

    // Read one field. The numbers use the standard conversions (text that is
    // no number gives 0). False, and the output untouched, when the end of the
    // file comes before the field's end.
    bool ReadInt(int& out);
    bool ReadDouble(double& out);
    bool ReadFloat(float& out);
    // False at the end of the file; out then holds what was read.
    bool ReadString(std::string& out);
    // With a limit of its own in place of the 999 characters.
    bool ReadString(std::string& out, int maxLength);
    // The same into a fixed buffer (at most capacity - 1 characters kept).
    bool ReadString(char* buffer, int capacity);

    // True when the last field read (or skipped) ended at a line feed rather
    // than at a ';': the record is complete and the reader is already at the
    // start of the next line.
    bool FieldEndedLine() const { return m_FieldEndedLine; }
    // True when the last read or skip met the end of the file.
    bool AtEnd() const { return m_AtEnd; }

    bool Rewind();
    // Counts the line feeds up to the end of the file (a last line without
    // one is not counted), leaving the position at the start.
    int CountLines();

private:
    bool ReadField(std::string* out, int maxLength = kMaxField);
    // The next byte of the table, or EOF.
    int Get() {
        if (m_Next == m_End && !Refill()) return EOF;
        return static_cast<unsigned char>(*m_Next++);
    }
    bool Refill();

    std::FILE* m_Stream = nullptr;
    std::string m_Buffer;
    const char* m_Next = nullptr;
    const char* m_End = nullptr;
    bool m_FieldEndedLine = false;
    bool m_AtEnd = false;
};

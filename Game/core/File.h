// Binary file wrapper with a sticky error flag: once an operation fails, the
// reads, writes and position queries fail until TakeError or a successful
// open clears the flag, so a reader can do a run of reads and test once.
#pragma once

#include <cstdio>
#include <string>

class CFile {
public:
    CFile() = default;
    // Opens a game path for binary reading.
    explicit CFile(const char* path);
    // Opens a game path with an fopen mode ("rb", "wb", ...).
    CFile(const char* path, const char* mode);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Closes any open stream, opens the path for binary reading and measures
    // the size. Returns the error flag: true on failure.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_Stream != nullptr; }

    bool Read(void* buffer, int n);
    bool ReadItems(void* buffer, int size, int count);
    bool Write(const void* buffer, int n);
    bool WriteItems(const void* buffer, int size, int count);
    bool Seek(int offset);
    bool Skip(int n);
    bool SeekFromEnd(int n);
    // The stream's offset; -1 on failure or while the error flag is set.
    int Tell();
    // True when the error flag was set; clears it.
    bool TakeError();
    bool HasError() const { return m_Error; }

    // Reads bytes up to and including a zero byte. At most capacity - 1 of
    // them are stored (the rest are consumed); a null buffer only skips.
    // Returns the number of bytes consumed.
    int ReadCString(char* buffer, int capacity);
    // Reads bytes up to a CR or LF, which is consumed and not stored (a CR LF
    // line therefore gives an empty line on the next call). Stores at most
    // capacity - 1 characters, terminated. Returns the bytes consumed
    // including the line end, or 0 when nothing could be read.
    int ReadLine(char* buffer, int capacity);

    const std::string& GetPath() const { return m_Path; }
    std::string GetPathCopy() const { return m_Path; }
    int GetSize() const { return m_Size; }
    int GetPosition() const { return m_Position; }
    const std::string& GetLastError() const { return m_LastError; }

private:
    bool OpenWith(const char* path, const char* mode);
    bool Fail(const std::string& text);
    bool FailSticky();
    // Reads up to a zero byte, or up to a CR or LF; the end is consumed, not stored.
    int ReadUntil(char* buffer, int capacity, bool lineEnd);

    int m_Position = 0;
    std::string m_Path;
    std::FILE* m_Stream = nullptr;
    std::string m_LastError;
    int m_Size = 0;
    bool m_Error = true; // set until an open succeeds
};

// Called each time a file wrapper closes its file; start-up installs the
// window message pump here so the window stays responsive during long loads.
void SetFileCloseHook(void (*hook)());

// The lexer of the script text format shared by scenarios, saves and the text
// data files, and the token record that reading and writing both use.
#pragma once

#include "core/Keywords.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// One token: its kind (punctuation kind, keyword id or token kind) and its text.
class CToken {
public:
    // Longest text a token keeps; longer words and strings are cut here.
    static constexpr int kMaxText = 511;

    int kind = TOKEN_NONE;

    CToken() { m_text[0] = 0; }
    explicit CToken(const char* text);        // TOKEN_STRING
    explicit CToken(int value);               // TOKEN_NUMBER, "%d"
    explicit CToken(float value);             // TOKEN_DECIMAL, "%.3f"
    explicit CToken(double value) : CToken(static_cast<float>(value)) {}
    explicit CToken(bool value);              // TOKEN_BOOL, "yes" or "no"
    CToken(const CToken& other) { *this = other; }
    CToken& operator=(const CToken& other);

    // Copies kind and text (cut to kMaxText characters).
    void Set(int kind, const char* text);
    void SetKind(int k) { kind = k; }
    // A token of a punctuation or layout kind with its text from KeywordText.
    static CToken Of(int kind);

    const char* Text() const { return m_text; }
    int Length() const { return m_length; }

    // The standard conversions readers apply to a value: the leading integer
    // (clamped to the int range, 0 for text that is no number) and the
    // leading decimal number (ParseFloat: an infinity, NaN or a number beyond
    // the float range is reported and reads as 0).
    int GetInt() const;
    float GetFloat() const;

    bool Is(int k) const { return kind == k; }
    bool IsNumber() const { return kind == TOKEN_NUMBER; }

private:
    friend class CTokenizer;
    int m_length = 0;
    char m_text[kMaxText + 1];
};

// Looks up a named scenario option for the "I" directive: true when the option
// is set, false when it is not set or unknown.
using ScriptOptionLookup = bool (*)(const char* name);
// By default the options record answers (CConfigFile::IsOptionSet); a test or
// a tool may put its own lookup in place, and null restores the default.
void SetScriptOptionLookup(ScriptOptionLookup lookup);

class CTokenizer {
public:
    // Longest directive line kept; the rest of a longer line is skipped.
    static constexpr int kMaxDirectiveLine = 8191;

    // Opens a game path with mode "r" (reading) or "w" (writing). A file that
    // cannot be opened is reported once; reading then yields the end of the
    // file at once and writing fails.
    CTokenizer(const char* path, const char* mode);
    // Reads the given bytes (not copied: they must outlive the tokenizer).
    // name stands for the path in reports.
    CTokenizer(const char* name, const char* data, std::size_t size);
    virtual ~CTokenizer();

    CTokenizer(const CTokenizer&) = delete;
    CTokenizer& operator=(const CTokenizer&) = delete;

    // The next token without taking it; kind TOKEN_END at the end of the file.
    const CToken& PeekToken();
    // Takes the next token into the current token: 1, or 0 at the end of the
    // file (the current token's kind is then TOKEN_END). Once the end has been
    // reached every further call answers 0.
    int NextToken();
    const CToken& GetToken() const { return m_token; }

    // Kind of the word in the current token: a keyword id, TOKEN_NUMBER for a
    // word of digits, '.' and '-' only, else TOKEN_STRING.
    int ClassifyWord() const;
    // Class of a byte: the punctuation kind, TOKEN_COMMENT for '#', '!' and ';',
    // TOKEN_DIRECTIVE for 0xA4, 0 for a word byte.
    static int CharClass(unsigned char c);

    // Line feeds consumed so far (reports show this + 1).
    int GetLine() const { return m_line; }
    const std::string& GetPath() const { return m_path; }
    // True while a file (or buffer) is open.
    bool IsOpen() const { return m_file != nullptr || m_memory; }

    // Writing: the text goes to the file with every line feed stored as CR LF.
    // 0, or -2 when there is no file or the write fails.
    int Write(const char* text, std::size_t length);
    // Flushes and closes the file: 0, or -2 when anything written was lost.
    int Close();

private:
    int RawGet() {
        if (m_pos < m_end)
            return static_cast<unsigned char>(*m_pos++);
        return Refill() ? static_cast<unsigned char>(*m_pos++) : -1;
    }
    // The next byte as a text stream gives it (CR LF arrives as LF), or -1.
    int Get() {
        if (m_pushed >= 0) {
            const int c = m_pushed;
            m_pushed = -1;
            return c;
        }
        const int c = RawGet();
        if (c == '\r' && (m_pos < m_end || Refill()) && *m_pos == '\n') {
            ++m_pos;
            return '\n';
        }
        return c;
    }
    void Unget(int c) { m_pushed = c; }
    bool Refill();
    int ReadToken();
    int ReadDirective();
    int FlushWrite();

    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_memory = false;
    bool m_writing = false;
    bool m_writeFailed = false;

    // Reading.
    std::unique_ptr<char[]> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    int m_pushed = -1;
    bool m_ended = false;

    CToken m_token;
    int m_lastResult = 0;
    bool m_peeked = false;
    bool m_skipping = false;
    int m_line = 0;

    // Writing.
    std::size_t m_outUsed = 0;
};

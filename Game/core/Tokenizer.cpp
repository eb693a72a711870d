/*
 * Splits script text from a file or a memory buffer into tokens, and writes text out with CR LF
 * line ends. When reading, NextToken calls ReadToken, which draws bytes through Get, passes over
 * white space, comments and switched-off sections, and leaves its result in the single m_token.
 * PeekToken runs the same step early and marks the result as pending. When writing, Write gathers
 * bytes in the buffer and FlushWrite hands them to the file. The mode is fixed by the constructor,
 * and the result of Close tells whether output was lost.
 */
#include "core/Tokenizer.h"

#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/Utilities.h"
#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The current scenario's options in the options record.
bool DefaultOptionLookup(const char* name) {
    const CConfigFile* config = GetConfigFile();
    return config && config->IsOptionSet(name);
}
ScriptOptionLookup g_optionLookup = DefaultOptionLookup;

// Bytes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool IsWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }

} // namespace

void SetScriptOptionLookup(ScriptOptionLookup lookup) {
    g_optionLookup = lookup ? lookup : DefaultOptionLookup;
}

// ---------------------------------------------------------------------------
// CToken

CToken::CToken(const char* text) { Set(TOKEN_STRING, text); }

CToken::CToken(int value) {
    kind = TOKEN_NUMBER;
    m_length = std::snprintf(m_text, sizeof m_text, "%d", value);
}

CToken::CToken(float value) {
    kind = TOKEN_DECIMAL;
    const int n = std::snprintf(m_text, sizeof m_text, "%.3f", static_cast<double>(value));
    m_length = n < kMaxText ? n : kMaxText;
}

CToken::CToken(bool value) { Set(TOKEN_BOOL, value ? "yes" : "no"); }

CToken CToken::Of(int k) {
    CToken t;
    t.Set(k, KeywordText(k));
    return t;
}

CToken& CToken::operator=(const CToken& other) {
    kind = other.kind;
    m_length = other.m_length;
    // Copies the used characters and the terminator, not the whole 512-byte array, so m_length
    // must match the text.
    std::memcpy(m_text, other.m_text, static_cast<std::size_t>(m_length) + 1);
    return *this;
}

void CToken::Set(int k, const char* text) {
    kind = k;
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > static_cast<std::size_t>(kMaxText))
        n = kMaxText;
    // Skips the copy for a null text, whose length was set to 0 above.
    if (n)
        std::memcpy(m_text, text, n);
    m_text[n] = 0;
    m_length = static_cast<int>(n);
}

int CToken::GetInt() const {
    errno = 0;
    // strtol saturates by itself at the range of long. Where long has 64 bits, "3000000000"
    // arrives whole and is cut to 2147483647 by the check below.
    const long v = std::strtol(m_text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

float CToken::GetFloat() const { return ParseFloat(m_text); }

// ---------------------------------------------------------------------------
// CTokenizer

CTokenizer::CTokenizer(const char* path, const char* mode) : m_path(path ? path : "") {
    const bool write = mode && mode[0] == 'w';
    m_writing = write;
    // The stream is binary: the text-mode line ends are handled here, the
    // same way for files and for buffers.
    m_file = platform::openFile(m_path, write ? "wb" : "rb");
    // No buffer is allocated on this path. m_ended keeps NextToken from reading, and m_writeFailed
    // makes Write and Close answer -2.
    if (!m_file) {
        CriticalError("Couldn't open file:%s\n", m_path.c_str());
        m_ended = true;
        m_writeFailed = write;
        return;
    }
    m_buffer.reset(new char[kBufferSize]);
    // An empty range, so the first read goes straight to Refill.
    m_pos = m_end = m_buffer.get();
}

CTokenizer::CTokenizer(const char* name, const char* data, std::size_t size)
    : m_path(name ? name : ""), m_memory(true) {
    // With m_file left null, Refill answers false, so the end of the given bytes is the end of the
    // stream.
    m_pos = data;
    m_end = data ? data + size : data;
}

CTokenizer::~CTokenizer() { Close(); }

bool CTokenizer::Refill() {
    // In write mode the buffer holds output that is waiting to be flushed, so nothing may be read
    // into it.
    if (!m_file || m_writing)
        return false;
    const std::size_t n = std::fread(m_buffer.get(), 1, kBufferSize, m_file);
    m_pos = m_buffer.get();
    m_end = m_pos + n;
    return n > 0;
}

int CTokenizer::CharClass(unsigned char c) {
    switch (c) {
    case '=':
        return TOKEN_EQUALS;
    case '"':
        return TOKEN_QUOTE;
    case '{':
        return TOKEN_OPEN_BRACE;
    case '}':
        return TOKEN_CLOSE_BRACE;
    case '(':
        return TOKEN_OPEN_PAREN;
    case ')':
        return TOKEN_CLOSE_PAREN;
    case ',':
        return TOKEN_COMMA;
    case '#':
    case '!':
    case ';':
        return TOKEN_COMMENT;
    case 0xA4:
        return TOKEN_DIRECTIVE;
    default:
        return 0;
    }
}

int CTokenizer::ClassifyWord() const {
    // Keywords win over numbers. The character test checks no number syntax: "1.2.3" is a
    // TOKEN_NUMBER, while "1e5" is a TOKEN_STRING because of its letter.
    const int id = LookupKeyword(m_token.m_text);
    if (id != TOKEN_STRING)
        return id;
    for (const char* p = m_token.m_text; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-'))
            return TOKEN_STRING;
    return TOKEN_NUMBER;
}

const CToken& CTokenizer::PeekToken() {
    // There is one token record, so peeking overwrites what GetToken returned before; copy the
    // current token first if it is still needed.
    if (!m_peeked) {
        m_lastResult = NextToken();
        m_peeked = true;
    }
    return m_token;
}

int CTokenizer::NextToken() {
    // The peeked token already sits in m_token, so taking it means dropping the mark and repeating
    // the stored result.
    if (m_peeked) {
        m_peeked = false;
        return m_lastResult;
    }
    const int result = m_ended ? 0 : ReadToken();
    if (result == 0) {
        // The end is final, also after a directive line that ended the stream.
        m_ended = true;
        m_token.Set(TOKEN_END, "");
    }
    return result;
}

int CTokenizer::ReadToken() {
    if (m_writing)
        return 0;
    for (;;) {
        int c = Get();
        while (IsWhite(c)) {
            if (c == '\n')
                ++m_line;
            c = Get();
        }
        if (c < 0)
            return 0;

        const int cls = CharClass(static_cast<unsigned char>(c));
        char* text = m_token.m_text;
        text[0] = static_cast<char>(c);
        text[1] = 0;
        m_token.m_length = 1;
        m_token.kind = cls;

        switch (cls) {
        case TOKEN_COMMENT:
            // The line feed that ends the comment is consumed here and so must be counted here. A
            // comment that runs into the end of the input ends the stream.
            do
                c = Get();
            while (c >= 0 && c != '\n');
            if (c < 0)
                return 0;
            ++m_line;
            continue;

        case TOKEN_DIRECTIVE:
            if (ReadDirective() == 0)
                return 0;
            continue;

        // The opening quote is overwritten because n starts at 0. The text skips ClassifyWord, so
        // a quoted keyword or number stays a plain string, and "" yields a string of length 0. A
        // string without a closing quote runs to the end of the input and is still delivered;
        // characters beyond kMaxText are read but dropped.
        case TOKEN_QUOTE: {
            int n = 0;
            while ((c = Get()) >= 0 && c != '"') {
                // Line feeds inside a string are kept and not counted.
                if (n < CToken::kMaxText)
                    text[n++] = static_cast<char>(c);
            }
            text[n] = 0;
            m_token.m_length = n;
            m_token.kind = TOKEN_STRING;
            return 1;
        }

        case 0: {
            // The first character was stored before the switch, so the word continues at index 1.
            int n = 1;
            for (;;) {
                c = Get();
                if (c < 0)
                    break;
                if (IsWhite(c)) {
                    // This white space is consumed with the word and the outer loop will not see
                    // it, so its line feed is counted here.
                    if (c == '\n')
                        ++m_line;
                    break;
                }
                if (CharClass(static_cast<unsigned char>(c)) != 0) {
                    // Punctuation ends a word without a blank and belongs to the next token: "a=b"
                    // gives "a", "=" and "b".
                    Unget(c);
                    break;
                }
                // A word longer than a token holds stays one token, cut short.
                if (n < CToken::kMaxText)
                    text[n++] = static_cast<char>(c);
            }
            text[n] = 0;
            m_token.m_length = n;
            m_token.kind = ClassifyWord();
            // The last word of a file is delivered like any other; the end of
            // the file is reported by the next call.
            return 1;
        }

        default: // = " { } ( ) , as one-character tokens
            return 1;
        }
    }
}

// After the directive mark: reads the rest of the line and applies it to the
// skip flag; skips a switched-off section up to and including the next mark.
// Answers 0 when the token stream ends here.
int CTokenizer::ReadDirective() {
    char line[kMaxDirectiveLine + 1];
    int n = 0;
    int c;
    while ((c = Get()) >= 0 && c != '\n') {
        if (n < kMaxDirectiveLine)
            line[n++] = static_cast<char>(c);
    }
    line[n] = 0;
    // A directive with fewer than two characters, or one whose line has no line feed, ends the
    // whole token stream.
    if (c < 0 || n < 2)
        return 0;
    ++m_line;

    if (line[0] == 'I') {
        // The option name follows the first blank and runs to the line end.
        const char* blank = std::strchr(line, ' ');
        if (!blank)
            return 0;
        const char* name = blank + 1;
        while (*name == ' ')
            ++name;
        // Cuts white space off the end of the name but stops at its start. For the line "I  abc "
        // the name begins at 3 and end drops from 7 to 6, which leaves "abc".
        int end = n;
        while (end > name - line && IsWhite(static_cast<unsigned char>(line[end - 1])))
            --end;
        line[end] = 0;
        m_skipping = g_optionLookup(name);
    } else if (line[0] == 'E' || line[1] == 'L') {
        m_skipping = !m_skipping;
    }

    if (m_skipping) {
        // Line feeds in the skipped section still count, so that GetLine stays in step with the
        // file. A section without a closing mark ends the stream.
        while ((c = Get()) >= 0 && c != 0xA4) {
            if (c == '\n')
                ++m_line;
        }
        if (c < 0)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Writing

int CTokenizer::Write(const char* text, std::size_t length) {
    // After a failed write the flag stays set, so later calls answer -2 at once and write nothing
    // more.
    if (!m_writing || !m_file || m_writeFailed)
        return -2;
    char* out = m_buffer.get();
    while (length > 0) {
        // Copy up to the next line feed in one go; the line feed becomes CR LF.
        const char* lf = static_cast<const char*>(std::memchr(text, '\n', length));
        const std::size_t run = lf ? static_cast<std::size_t>(lf - text) : length;
        // The 2 reserves room for the CR LF, so the two stores after the copy need no check of
        // their own.
        if (m_outUsed + run + 2 > kBufferSize) {
            if (FlushWrite() != 0)
                return -2;
            // A run too long even for the empty buffer goes directly to the file. The flush before
            // it keeps the bytes in order, and its line feed is left for the next round, which
            // then finds a run of length 0.
            if (run + 2 > kBufferSize) {
                if (std::fwrite(text, 1, run, m_file) != run) {
                    m_writeFailed = true;
                    return -2;
                }
                text += run;
                length -= run;
                continue;
            }
        }
        std::memcpy(out + m_outUsed, text, run);
        m_outUsed += run;
        text += run;
        length -= run;
        if (lf) {
            // The CR is added whatever stands before the line feed, so callers pass bare line
            // feeds; CR LF in the text would be stored as CR CR LF.
            out[m_outUsed++] = '\r';
            out[m_outUsed++] = '\n';
            ++text;
            --length;
        }
    }
    return 0;
}

int CTokenizer::FlushWrite() {
    if (m_outUsed && std::fwrite(m_buffer.get(), 1, m_outUsed, m_file) != m_outUsed)
        m_writeFailed = true;
    // The buffer counts as empty even after a failure; the lost bytes are not tried again, and
    // m_writeFailed remembers the loss.
    m_outUsed = 0;
    return m_writeFailed ? -2 : 0;
}

int CTokenizer::Close() {
    // A repeated call, such as the destructor's after an explicit Close, closes nothing twice and
    // repeats the earlier outcome.
    if (!m_file)
        return m_writing && m_writeFailed ? -2 : 0;
    int result = 0;
    if (m_writing) {
        result = FlushWrite();
        if (std::fflush(m_file) != 0 || std::ferror(m_file))
            result = -2;
    }
    if (std::fclose(m_file) != 0 && m_writing)
        result = -2;
    m_file = nullptr;
    if (m_writing && result != 0)
        m_writeFailed = true;
    return result;
}

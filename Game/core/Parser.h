// The statement reader and writer of the script text format. Reading, it turns
// the tokens of a file into statements "key = value", where the value is one
// token or the opening brace of a block; every persistent class reads its own
// block by calling ReadStatement in a loop. At the top level of a scenario or a
// save it dispatches the top-level objects to their readers. Writing, it puts
// tokens into the file with the fixed spacing the value tree relies on.
//
// A block reader hands its statements to ReadBlock:
//     return parser.ReadBlock([&]() -> int {
//         switch (parser.Lhs().kind) {
//         case KW_name: ...; return 0;                          // go on
//         default: return parser.Reject("Thing : Unexpected field", -2);
//         }
//     });
#pragma once

#include "core/Date.h"
#include "core/List.h"
#include "core/ObjectId.h"
#include "core/Tokenizer.h"

#include <cstddef>
#include <memory>
#include <string>

class CCountry;

// An entry of a dated id list: a date and an object id.
struct CDatedId {
    CDate date;
    CObjectId id;
    friend bool operator==(const CDatedId& a, const CDatedId& b) {
        return a.date == b.date && a.id == b.id;
    }
};

class CParser {
public:
    // Includes nest at most this deep below the file being read.
    static constexpr int kMaxIncludeDepth = 8;

    // Opens a game path with mode "r" (reading) or "w" (writing).
    CParser(const char* path, const char* mode);
    // Reads the given bytes (not copied: they must outlive the parser).
    CParser(const char* name, const char* data, std::size_t size);
    ~CParser();

    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    // ---- Reading
    // 1: a statement was read into Lhs, Op and Rhs; 0: the next token is a
    // closing brace (not consumed); -1: end of the file; -2: a statement
    // without an equals sign (reported; the key and the token in place of the
    // equals sign are consumed).
    int ReadStatement();
    const CToken& Lhs() const { return m_lhs; }
    const CToken& Op() const { return m_op; }
    const CToken& Rhs() const { return m_rhs; }
    bool RhsIsBlock() const { return m_rhs.kind == TOKEN_OPEN_BRACE; }
    // False when the file could not be opened (reading then meets its end at once).
    bool IsOpen() const { return m_tokenizer->IsOpen(); }

    // Direct access to the token stream (for lists and closing braces).
    const CToken& PeekToken() { return m_tokenizer->PeekToken(); }
    int NextToken() { return m_tokenizer->NextToken(); }
    const CToken& GetToken() const { return m_tokenizer->GetToken(); }
    CTokenizer& GetTokenizer() { return *m_tokenizer; }

    // Reports a parse error in the critical-error box, with the statement just
    // read, the line and the file.
    int Error(const char* message);
    // Line of the token read last (line feeds so far + 1).
    int GetLine() const { return m_tokenizer->GetLine() + 1; }
    const std::string& GetPath() const { return m_tokenizer->GetPath(); }

    // ---- Lists, read after a statement whose value was the opening brace.
    // Each consumes the closing brace when it gets there; commas are optional.
    // Numbers: each one of 0 or more is appended, 0 only when the list does
    // not hold it yet; negative numbers are dropped. 0, or -2 at the end of
    // the file or at a token that is neither a number, a comma nor the
    // closing brace (that token is left unread).
    int ReadIntList(CList<int>& list);
    // Country tags: each token's country index (0 for an unknown tag) is
    // appended. 0, or -2 at the end of the file.
    int ReadTagList(CList<int>& list);
    // Numbers: each becomes the id {type, number}. 0 after the closing brace;
    // -2 at a token that is no number (left unread) or at a negative number
    // (taken).
    int ReadIdList(int type, CList<CObjectId>& list);
    // Entries of a date and a number: the date is the body of a date block
    // (year, month and day statements and the closing brace, without an
    // opening brace of its own), each starting from the date before it (the
    // first from the zero date); the number must follow. Each {date, {type,
    // number}} is appended. 0 after the closing brace; a non-zero answer of
    // the date reader is returned at once; -2 for a missing (left unread) or
    // negative number.
    int ReadDatedIntList(int type, CList<CDatedId>& list);

    // After a statement whose value was an opening brace: consumes the block up
    // to and including its closing brace. 0, or -1 at the end of the file.
    // Inside a block (a list reader that stopped on a token it does not take,
    // say) it consumes the rest of that block, nested blocks included.
    int SkipBlock();
    // Reads the body of a value block (a date, an id, a price) into value. A
    // block that stops on a bad field (-2) is passed over to its own closing
    // brace, so that nothing inside it is taken for a statement of the record
    // around it. 0, or -1 at the end of the file.
    template <class T> int ReadValueBlock(T& value);

    // ---- Blocks
    // What a block reader does at a statement without an equals sign, which
    // ReadStatement has reported and consumed: pass it over and go on, or end
    // the block with -2 (the rest of the block is left unread).
    enum MissingEquals { kPassOverMissingEquals, kFailAtMissingEquals };
    // Reads the statements of a block whose opening brace has been taken, up
    // to and including its closing brace, handing each statement (in Lhs, Op
    // and Rhs) to onStatement(), which answers 0 to go on, or -1 or -2 to end
    // the block with that answer (any other answer goes on). 0 after the
    // closing brace, -1 when the file ends inside the block.
    template <class F>
    int ReadBlock(F&& onStatement, MissingEquals missing = kPassOverMissingEquals);
    // Reads the statements of the rest of the file, handing each to
    // onStatement(), which answers -1 to stop (the file ended inside a block
    // it read) and anything else to go on. A closing brace with no block to
    // close is taken and passed over, and so is a statement without an equals
    // sign (ReadStatement has reported it).
    template <class F> void ReadToEnd(F&& onStatement);
    // A statement the block has no place for (an unknown key, a block where a
    // value belongs): reported with message, and when its value is a block,
    // that block is passed over. Answers answer, or -1 when the file ends
    // inside the passed-over block.
    int Reject(const char* message, int answer);

    // Reads and dispatches one top-level object: 0, -1 at the end of the file,
    // -2 on an error.
    int ReadTopLevel();
    // Opens the game path as a file included by this one: refused (reported,
    // and the load marked partial) when includes nest too deeply, when the
    // path leads out of the game folder or to a file already being read.
    // Null when refused; a file that cannot be opened is returned unopened.
    std::unique_ptr<CParser> OpenInclude(const std::string& path);
    // Marks the load as partial.
    void MarkStoppedOnError() { m_stoppedOnError = true; }
    // Top-level objects until the end of the file or an error; answers 0.
    // StoppedOnError tells afterwards whether everything was read.
    int ReadAll();
    int ReadOneTopLevel();
    int ReadTwoTopLevel();
    // True when the load is partial: a read stopped on an error and left the
    // rest of its file unread, the file ended inside a statement or a block,
    // or an included file was refused, could not be opened or was itself read
    // only in part.
    bool StoppedOnError() const { return m_stoppedOnError; }

    // The country whose block is being read (set by the country reader, read
    // by the readers of its sub-blocks); cleared at every top-level object.
    CCountry* GetCurrentCountry() const { return m_currentCountry; }
    void SetCurrentCountry(CCountry* country) { m_currentCountry = country; }
    // The name given by the top-level "name" statement.
    const std::string& GetScenarioName() const { return m_scenarioName; }

    // ---- Top-level readers
    // A reader is called with the statement in Lhs, Op and Rhs (for a block,
    // Rhs is the opening brace and the reader consumes the block). For
    // globaldata, header, eyr, interface and combat its answer is the answer
    // of ReadTopLevel (0, -1 or -2); for the others it is ignored. The name
    // reader is called after the name has been stored (GetScenarioName).
    // A key without a reader has its block skipped.
    using TopLevelReader = int (*)(CParser& parser);
    static void SetTopLevelReader(int keyword, TopLevelReader reader);
    // Called after every top-level country statement (the load screen's step).
    static void SetCountryProgress(void (*progress)());
    // Forgets every reader (tests, and the end of the program).
    static void ClearTopLevelReaders();

    // ---- Writing
    // Writes the token's text; every kind but the quote, string, line break,
    // indentation and blank is followed by one blank. A double quote inside a
    // string is written as a single quote: the format has no escape. 0, or -2
    // when there is no file or the write fails.
    int WriteToken(const CToken& token);
    // The token n times; stops at the first failure with -2.
    int WriteIndent(const CToken& token, int n);
    // Flushes and closes the file: 0, or -2 when anything written was lost.
    int Close() { return m_tokenizer->Close(); }

private:
    int Dispatch(int keyword);
    int ReadInclude();

    std::unique_ptr<CTokenizer> m_tokenizer;
    CToken m_lhs, m_op, m_rhs;
    CCountry* m_currentCountry = nullptr;
    std::string m_scenarioName;
    bool m_stoppedOnError = false;

    // Includes: the parser that included this one, and how deep.
    const CParser* m_includedBy = nullptr;
    int m_includeDepth = 0;
    std::string m_realPath; // the file's real path, for the cycle check
};

template <class F> void CParser::ReadToEnd(F&& onStatement) {
    for (;;) {
        switch (ReadStatement()) {
        case 1:
            if (onStatement() == -1) return;
            break;
        case 0:
            NextToken(); // a closing brace with no block to close
            break;
        case -1:
            return;
        default: // a statement without an equals sign
            break;
        }
    }
}

template <class T> int CParser::ReadValueBlock(T& value) {
    int answer;
    if constexpr (requires { value.Read(this); })
        answer = value.Read(this);
    else
        answer = value.Read(*this);
    return answer == -2 ? SkipBlock() : answer;
}

template <class F> int CParser::ReadBlock(F&& onStatement, MissingEquals missing) {
    for (;;) {
        switch (ReadStatement()) {
        case 1: {
            const int answer = onStatement();
            if (answer == -1 || answer == -2) return answer;
            break;
        }
        case 0:
            NextToken(); // the closing brace
            return 0;
        case -1:
            return -1;
        default: // a statement without an equals sign
            if (missing == kFailAtMissingEquals) return -2;
            break;
        }
    }
}

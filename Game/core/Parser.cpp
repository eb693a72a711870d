/*
 * Reads script text as "key = value" statements and hands each top-level object to a reader
 * registered for its keyword, and writes tokens back out. ReadAll repeats ReadTopLevel, which
 * fills the left side, operator and right side through ReadStatement and then dispatches on the
 * keyword. Answers of -1 (end of input) and -2 (parse error) end a read, while m_stoppedOnError
 * records that it was incomplete. Includes run in a child parser linked to its parent, and the
 * child's error flag is passed up. The reader table is shared by all parsers.
 */
#include "core/Parser.h"

#include "core/CriticalError.h"
#include "core/TagHooks.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "platform/Files.h"

#include <cstring>

namespace {

// Indexed directly by token kind; the extra element makes TOKEN_END itself a valid index, matching
// the range check in SetTopLevelReader.
struct TopLevelReaders {
    CParser::TopLevelReader reader[TOKEN_END + 1] = {};
    void (*countryProgress)() = nullptr;
};

// A function-local static is built on first use, so readers can be registered during start-up
// whatever the order of static initialisation.
TopLevelReaders& Readers() {
    static TopLevelReaders readers;
    return readers;
}

std::string RealPathOf(const char* gamePath) { return platform::realPath(gamePath); }

} // namespace

CParser::CParser(const char* path, const char* mode)
    : m_tokenizer(std::make_unique<CTokenizer>(path, mode)) {
    // The real path is needed only to detect circular includes, so a file being written has none.
    if (m_tokenizer->IsOpen() && !(mode && mode[0] == 'w'))
        m_realPath = RealPathOf(path);
}

CParser::CParser(const char* name, const char* data, std::size_t size)
    : m_tokenizer(std::make_unique<CTokenizer>(name, data, size)) {}

CParser::~CParser() = default;

// ---------------------------------------------------------------------------
// Statements

int CParser::ReadStatement() {
    // Peeking leaves a closing brace unread on answer 0, so the caller must take it, as
    // ReadTopLevel does. An end found here, between statements, answers -1 without setting the
    // error flag.
    const CToken& next = m_tokenizer->PeekToken();
    if (next.kind == TOKEN_CLOSE_BRACE)
        return 0;
    if (next.kind == TOKEN_END)
        return -1;
    m_tokenizer->NextToken();
    m_lhs = m_tokenizer->GetToken();

    // The end of the file inside a statement: the file was cut short.
    if (m_tokenizer->NextToken() == 0) {
        m_stoppedOnError = true;
        return -1;
    }
    if (m_tokenizer->GetToken().kind != TOKEN_EQUALS) {
        // The report still shows the operator and value of the statement before.
        Error("Missing = in statement.");
        return -2;
    }
    m_op = m_tokenizer->GetToken();

    if (m_tokenizer->NextToken() == 0) {
        m_stoppedOnError = true;
        return -1;
    }
    m_rhs = m_tokenizer->GetToken();
    return 1;
}

int CParser::Error(const char* message) {
    CriticalError("ERROR : (%s) '%s %s %s' Line = %d file = %s", message, m_lhs.Text(), m_op.Text(),
                 m_rhs.Text(), GetLine(), GetPath().c_str());
    return 0;
}

int CParser::SkipBlock() {
    // Starts at 1 because the opening brace was already taken as the statement's value. For "{ a =
    // { b } }" the depth goes 1, 2, 1, 0, and the outer closing brace is consumed too.
    int depth = 1;
    while (depth > 0) {
        if (m_tokenizer->NextToken() == 0)
            return -1;
        const int kind = m_tokenizer->GetToken().kind;
        if (kind == TOKEN_OPEN_BRACE)
            ++depth;
        else if (kind == TOKEN_CLOSE_BRACE)
            --depth;
    }
    return 0;
}

// Skips the refused block so that reading can resume after it. Running out of input during the
// skip answers -1 in place of the caller's answer.
int CParser::Reject(const char* message, int answer) {
    Error(message);
    if (RhsIsBlock() && SkipBlock() != 0)
        return -1;
    return answer;
}

// ---------------------------------------------------------------------------
// Lists

int CParser::ReadIntList(CList<int>& list) {
    for (;;) {
        const CToken& t = m_tokenizer->PeekToken();
        switch (t.kind) {
        case TOKEN_CLOSE_BRACE:
            m_tokenizer->NextToken();
            return 0;
        case TOKEN_COMMA:
            m_tokenizer->NextToken();
            break;
        case TOKEN_NUMBER: {
            // The token is a reference owned by the tokenizer, so its value is taken out before
            // moving on.
            const int value = t.GetInt();
            m_tokenizer->NextToken();
            // Positive numbers are kept with repeats, zero is kept once and negatives are dropped:
            // "5 0 5 0 -3" adds 5, 0, 5 to an empty list.
            if (value > 0 || (value == 0 && !list.Contains(0)))
                list.AddTail(value);
            break;
        }
        default: // the end of the file, or a token that has no place here
            return -2;
        }
    }
}

int CParser::ReadTagList(CList<int>& list) {
    for (;;) {
        if (m_tokenizer->NextToken() == 0)
            return -2;
        const CToken& t = m_tokenizer->GetToken();
        if (t.kind == TOKEN_CLOSE_BRACE)
            return 0;
        // No check on the token kind is made: whatever is not a comma or closing brace is looked
        // up as a tag.
        if (t.kind != TOKEN_COMMA)
            list.AddTail(HookCountryIdByTag(t.Text()));
    }
}

int CParser::ReadIdList(int type, CList<CObjectId>& list) {
    for (;;) {
        const CToken& t = m_tokenizer->PeekToken();
        if (t.kind == TOKEN_CLOSE_BRACE) {
            m_tokenizer->NextToken();
            return 0;
        }
        if (t.kind == TOKEN_COMMA) {
            m_tokenizer->NextToken();
            continue;
        }
        if (t.kind != TOKEN_NUMBER)
            return -2;
        const int value = t.GetInt();
        m_tokenizer->NextToken();
        // Unlike ReadIntList, a negative number ends the read; ids added before it stay in the
        // list.
        if (value < 0)
            return -2;
        list.AddTail(CObjectId(static_cast<int16_t>(type), value));
    }
}

// Expects a date followed by a number for each entry, with commas allowed between entries but not
// inside one. An empty block answers 0.
int CParser::ReadDatedIntList(int type, CList<CDatedId>& list) {
    CDate date;
    for (;;) {
        const CToken& t = m_tokenizer->PeekToken();
        if (t.kind == TOKEN_COMMA) {
            m_tokenizer->NextToken();
            continue;
        }
        if (t.kind == TOKEN_CLOSE_BRACE) {
            m_tokenizer->NextToken();
            return 0;
        }
        const int r = date.Read(this);
        if (r != 0)
            return r;
        const CToken& n = m_tokenizer->PeekToken();
        if (n.kind != TOKEN_NUMBER)
            return -2;
        const int value = n.GetInt();
        m_tokenizer->NextToken();
        if (value < 0)
            return -2;
        list.AddTail(CDatedId{date, CObjectId(static_cast<int16_t>(type), value)});
    }
}

// ---------------------------------------------------------------------------
// Top level

void CParser::SetTopLevelReader(int keyword, TopLevelReader reader) {
    if (keyword >= 0 && keyword <= TOKEN_END)
        Readers().reader[keyword] = reader;
}

void CParser::SetCountryProgress(void (*progress)()) { Readers().countryProgress = progress; }

void CParser::ClearTopLevelReaders() { Readers() = TopLevelReaders{}; }

// A registered reader must consume the object's block itself. Without a reader the block is
// skipped, and a plain value needs nothing more.
int CParser::Dispatch(int keyword) {
    int r = 0;
    if (TopLevelReader reader = Readers().reader[keyword])
        r = reader(*this);
    else if (RhsIsBlock())
        r = SkipBlock();
    // The end of the file inside the object's block: the file was cut short.
    if (r == -1)
        m_stoppedOnError = true;
    return r;
}

int CParser::ReadTopLevel() {
    // Cleared for each object, so that a country set while reading one does not carry over into
    // the next.
    m_currentCountry = nullptr;
    const int r = ReadStatement();
    if (r == 0) {
        // A closing brace that closes nothing: take it, so that the read goes on.
        m_tokenizer->NextToken();
        Error("Unbalanced closing brace");
        return 0;
    }
    if (r != 1)
        return r;

    const int keyword = m_lhs.kind;
    switch (keyword) {
    case KW_history:
    case KW_sleepevent:
    case KW_event:
    case KW_pop:
        // The answer is dropped, so a failed object does not stop the file. If the input ran out,
        // Dispatch has already set the flag and the next statement read meets the end.
        Dispatch(keyword);
        return 0;

    case KW_name: {
        // A text-database key gives the localised name; any other value is the name.
        const char* text = CTextDb::GetText(m_rhs.Text());
        m_scenarioName = EqualsNoCase(text, CTextDb::kUnknown) ? m_rhs.Text() : text;
        Dispatch(keyword);
        return 0;
    }

    case KW_country:
        if (RhsIsBlock())
            Dispatch(keyword);
        // Called for each country statement, even one without a block.
        if (Readers().countryProgress)
            Readers().countryProgress();
        return 0;

    case KW_province:
        if (RhsIsBlock())
            Dispatch(keyword);
        return 0;

    case KW_globaldata:
    case KW_header:
    case KW_eyr:
    case KW_interface:
        if (!RhsIsBlock()) {
            Error("No left curly");
            return 0;
        }
        // Here the reader's answer goes through, so a -2 ends the whole read.
        return Dispatch(keyword);

    case KW_combat:
        // Only -2 is passed on; other answers become 0 and reading continues.
        return Dispatch(keyword) == -2 ? -2 : 0;

    case KW_include:
        return ReadInclude();

    default:
        Error("Illegal top level object");
        return -2;
    }
}

std::unique_ptr<CParser> CParser::OpenInclude(const std::string& path) {
    if (m_includeDepth >= kMaxIncludeDepth) {
        Error("Includes nested too deeply");
        m_stoppedOnError = true;
        return nullptr;
    }
    // Where the path really leads counts: a link inside the folder may point out of it.
    if (!platform::resolvesInsideGameFolder(path)) {
        Error("Include outside the game folder");
        m_stoppedOnError = true;
        return nullptr;
    }
    const std::string real = RealPathOf(path.c_str());
    // Walks from this file up through its includers. If A includes B and B includes A, the second
    // A matches the root and is refused, while including one file twice in sequence is allowed.
    // Empty paths are left out, or two unresolved files would look alike.
    for (const CParser* p = this; p; p = p->m_includedBy) {
        if (!real.empty() && real == p->m_realPath) {
            Error("Include of a file that is already being read");
            m_stoppedOnError = true;
            return nullptr;
        }
    }
    auto included = std::make_unique<CParser>(path.c_str(), "r");
    // A plain pointer, so the parent must outlive the child; ReadInclude ensures this by holding
    // the child in a local.
    included->m_includedBy = this;
    included->m_includeDepth = m_includeDepth + 1;
    included->m_realPath = real;
    return included;
}

int CParser::ReadInclude() {
    std::unique_ptr<CParser> included = OpenInclude(m_rhs.Text());
    // Zero lets the including file go on; OpenInclude has already set the error flag.
    if (!included) return 0;
    if (!included->m_tokenizer->IsOpen()) {
        m_stoppedOnError = true;
        return 0;
    }
    int r;
    do
        r = included->ReadTopLevel();
    while (r != -1 && r != -2);
    if (r == -2) {
        NullLog("got a parsing error at line %d\n", included->GetLine());
        included->m_stoppedOnError = true;
    }
    if (included->m_stoppedOnError)
        m_stoppedOnError = true;
    return 0;
}

int CParser::ReadAll() {
    int r;
    do
        r = ReadTopLevel();
    while (r != -1 && r != -2);
    if (r == -2) {
        NullLog("got a parsing error at line %d\n", GetLine());
        m_stoppedOnError = true;
    }
    // Answers 0 even after a parse error; the outcome is in m_stoppedOnError.
    return 0;
}

int CParser::ReadOneTopLevel() { return ReadTopLevel(); }

int CParser::ReadTwoTopLevel() {
    // The first answer is dropped; the caller sees only the second.
    ReadTopLevel();
    return ReadTopLevel();
}

// ---------------------------------------------------------------------------
// Writing

int CParser::WriteToken(const CToken& token) {
    const char* text = token.Text();
    std::size_t length = static_cast<std::size_t>(token.Length());
    char safe[CToken::kMaxText + 1];
    bool blank = true;
    switch (token.kind) {
    case TOKEN_STRING:
        // A double quote would end the string early when the file is read.
        if (std::memchr(text, '"', length)) {
            std::memcpy(safe, text, length);
            for (std::size_t i = 0; i < length; ++i)
                if (safe[i] == '"')
                    safe[i] = '\'';
            text = safe;
        }
        // A blank here would end up inside the quoted text, as quotes are separate tokens.
        blank = false;
        break;
    case TOKEN_QUOTE:
    case TOKEN_LINE_BREAK:
    case TOKEN_INDENT:
    case TOKEN_BLANK:
        blank = false;
        break;
    default:
        break;
    }
    if (m_tokenizer->Write(text, length) != 0)
        return -2;
    if (blank && m_tokenizer->Write(" ", 1) != 0)
        return -2;
    return 0;
}

int CParser::WriteIndent(const CToken& token, int n) {
    for (int i = 0; i < n; ++i)
        if (WriteToken(token) != 0)
            return -2;
    return 0;
}

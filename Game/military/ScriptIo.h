// Small helpers over the statement reader and the value tree that the
// military block readers and writers share.
#pragma once

#include <string>

#include "core/Date.h"
#include "core/List.h"
#include "core/ObjectId.h"

class CBlockField;
class CFieldDescriptor;
class CParser;

namespace milio {

int LhsKind(CParser* p);
int RhsKind(CParser* p);
const char* LhsText(CParser* p);
const char* RhsText(CParser* p);
bool RhsIsBlock(CParser* p);
bool RhsIsYes(CParser* p);
bool RhsIsNumber(CParser* p);
float RhsFloat(CParser* p);
int RhsInt(CParser* p);
// The value as a name: a quoted text or a word that is no keyword; false for
// anything else.
bool RhsName(CParser* p, std::string& out);
// Reports a parse error with the statement's tokens.
void Error(CParser* p, const char* message);
// Skips the rest of a block whose opening brace was consumed, nested blocks
// included (also for a list reader that stopped on a token it does not
// take); 0 at its closing brace, -1 at the end of the file.
int SkipBlock(CParser* p);
// Reads words up to and including "}" (commas skipped), calling f(text) for
// each; -1 at the end of the file.
template <class F> int ReadWords(CParser* p, F&& f);
int NextWord(CParser* p, std::string& text); // 1 word, 0 "}" taken, -1 end of file

// Builds a block of key = value pairs.
class BlockWriter {
public:
    BlockWriter();
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void Int(int key, int value);
    void Float(int key, float value);
    void Keyword(int key, int keywordId);
    void Yes(int key);
    void YesNo(int key, bool value);
    void String(int key, const std::string& text);
    void Tag(int key, int countryIndex);
    void Date(int key, const CDate& date);
    void Id(int key, const CObjectId& id);
    void Block(int key, CFieldDescriptor* block);
    // The children of a block, appended in order (the block is released).
    void Children(CFieldDescriptor* block);
    // key = { n1 n2 ... }
    void IntList(int key, const CList<int>& values);
    // Key given as a free word (a country tag as key, for instance).
    void BlockWord(const char* key, CFieldDescriptor* block);
    void IntWord(const char* key, int value);
    // A bare value inside a list block.
    void TagValue(int countryIndex);
    // Hands the block over; the writer is empty afterwards.
    CFieldDescriptor* Release();

private:
    CBlockField* m_Block;
};

template <class F> int ReadWords(CParser* p, F&& f) {
    std::string word;
    for (;;) {
        const int r = NextWord(p, word);
        if (r <= 0) return r;
        f(word);
    }
}

} // namespace milio

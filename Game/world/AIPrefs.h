// A country's AI preferences: the block of an AI preference file or of the
// "ai" key of a country block. The computer opponents read their weights
// from it; the holder keeps every statement it read, nested blocks included,
// and gives them back in the same order and spelling when the game is saved.
#pragma once

class CBlockField;
class CCountry;
class CFieldDescriptor;
class CParser;

class CAIPrefs {
public:
    CAIPrefs();
    ~CAIPrefs();
    CAIPrefs(const CAIPrefs&) = delete;
    CAIPrefs& operator=(const CAIPrefs&) = delete;

    // Reads statements and list items up to the closing brace (taken) or
    // the end of the input (a whole file). What was read before is replaced:
    // the last file or block read holds. Answers 0.
    int Read(CParser& parser);
    // The holder's block (a new node).
    CFieldDescriptor* Write() const;
    // The statements held (top level).
    int GetStatementCount() const;
    // The value text of the first top-level statement with this key ("" when
    // there is none or its value is a block).
    const char* GetValueText(const char* key) const;

private:
    CBlockField* m_Block; // held
};

// Reads "ai\<name>" into the country's holder where this machine runs the
// simulation; a name that leaves the ai folder, or a file that does not
// open, reads nothing. True when a file was read.
bool LoadAiFile(CCountry& country, const char* name);

// A country's AI preferences: the block of an AI preference file or of the
// "ai" key of a country block, and the country's local flags (its "flags"
// statement). The computer opponents read their weights
// from it; the holder keeps every statement it read, nested blocks included,
// and gives them back in the same order and spelling when the game is saved.
#pragma once

#include "world/CountryAiPrefs.h"
#include "world/FlagTable.h"

class CBlockField;

class CAIPrefs : public CCountryAiPrefs {
public:
    CAIPrefs();
    ~CAIPrefs() override;
    CAIPrefs(const CAIPrefs&) = delete;
    CAIPrefs& operator=(const CAIPrefs&) = delete;

    // Reads statements and list items up to the closing brace (taken) or
    // the end of the input (a whole file). What was read before is replaced:
    // the last file or block read holds. Answers 0.
    int Read(CParser& parser) override;
    // The holder's block (a new node).
    CFieldDescriptor* Write() const override;
    // The statements held (top level).
    int GetStatementCount() const;
    // The value text of the first top-level statement with this key ("" when
    // there is none or its value is a block).
    const char* GetValueText(const char* key) const;
    // The country's local flags: read from the top-level "flags" block and
    // written back in that statement's place (at the end when none was read
    // and the table holds flags).
    CFlagTable& GetFlags() { return m_Flags; }
    const CFlagTable& GetFlags() const { return m_Flags; }

private:
    CBlockField* m_Block; // held
    CFlagTable m_Flags;
};

// The country's holder, or null when it holds none.
CAIPrefs* AiPrefsOf(const CCountry& country);

// Makes every country created from now on hold a CAIPrefs.
void InstallAiPrefs();

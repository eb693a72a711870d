// A country's AI preferences as the world model holds them: made with the
// country, read from the "ai" key of a country block or from an AI
// preference file, and written back when the game is saved. The computer
// opponents' holder (CAIPrefs) is the kind there is; the program installs
// its factory at start-up. Without a factory a country holds none: its "ai"
// block is passed over and written empty.
#pragma once

class CCountry;
class CFieldDescriptor;
class CParser;

class CCountryAiPrefs {
public:
    virtual ~CCountryAiPrefs() = default;
    // Reads statements up to the closing brace (taken) or the end of the
    // input (a whole file); what was read before is replaced. Answers 0.
    virtual int Read(CParser& parser) = 0;
    // The holder's block (a new node).
    virtual CFieldDescriptor* Write() const = 0;
};

using AiPrefsFactory = CCountryAiPrefs* (*)();
void SetAiPrefsFactory(AiPrefsFactory factory);
// A new holder from the factory; null without one.
CCountryAiPrefs* CreateAiPrefs();

// Reads "ai\<name>" into the country's holder; a name that leaves the ai
// folder, or a file that does not open, reads nothing. True when a file was
// read.
bool LoadAiFile(CCountry& country, const char* name);

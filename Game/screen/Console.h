// The console: 200 lines of commands and printed output with a one-line
// command input, dropped down over the upper left of the screen by F12.
// Other parts of the game print trace lines into it.
#pragma once

#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CConsole : public CGfxObject {
public:
    static constexpr int kLines = 200;
    static constexpr int kInputLength = 100;
    static constexpr int kHeight = 300;
    enum Kind { kCommand = 0, kOutput = 1 };

    struct Line {
        int kind;
        std::string text;
    };

    CConsole();
    ~CConsole() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // A line at the top; the oldest goes when all 200 are taken.
    void AddLine(int kind, const std::string& text);
    bool IsVisible() const { return visible; }
    const std::vector<Line>& Lines() const { return m_Lines; }
    int CommandCount() const { return m_Commands; }
    const std::string& Input() const { return m_Input; }

    bool visible = false;
    int height = 0;
    // Trace lines of ConsolePrintf reach the console only while this is set.
    bool printing = false;
    int historyPosition = 0;

private:
    void Recall();

    std::string m_Input;
    std::vector<Line> m_Lines; // newest first
    int m_Commands = 0;
    int m_Frame = 0;
};

// The game's console, or null outside a game.
CConsole* GetConsole();
void CreateConsole();
void DeleteConsole();
// An output line through the checked formatter (the format is always the
// program's own text).
void ConsoleAddLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Runs a typed command line.
void ConsoleExecute(const std::string& line);
// Fills the seams, the screen part and the input hook of the console.
void InstallConsole();

/*
 * Keeps the console's text and input line, edits that line from key events and draws both onto the
 * back image. A toggle event shows or hides the box; while it is shown, Enter passes the line to
 * ConsoleExecute, which records it through AddLine, so history recall searches the same list that
 * holds the output. The sink, the seams and the input hooks share one global console pointer and
 * test it at every call, so they work across CreateConsole and DeleteConsole without being
 * installed again.
 */
#include "screen/Console.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "events/ConsoleLog.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "screen/ScreenParts.h"
#include "world/Globals.h"

namespace {

constexpr int kKeyUp = 1, kKeyDown = 2, kBackspace = 8, kEnter = 13;

CConsole* g_pConsole = nullptr;

bool Typeable(int code) {
    // Zero must be refused here, since strchr would find it as the string's terminator; the upper
    // bound keeps the value one that isalnum accepts. '%' is not in the list, so typed text can't
    // hold colour codes.
    if (code <= 0 || code > 255) return false;
    const unsigned char c = static_cast<unsigned char>(code);
    return std::isalnum(c) || c == ' ' || std::strchr("()*+,-./_", c) != nullptr;
}

void PrintSink(const char* line) {
    if (g_pConsole && g_pConsole->printing && line) g_pConsole->AddLine(CConsole::kOutput, line);
}

} // namespace

CConsole::CConsole() : CGfxObject("console") {}

CConsole::~CConsole() {
    // CreateConsole deletes the old console while the global still points to it; DeleteConsole has
    // already cleared the pointer.
    if (g_pConsole == this) g_pConsole = nullptr;
}

void CConsole::AddLine(int kind, const std::string& text) {
    if (static_cast<int>(m_Lines.size()) >= kLines) {
        // m_Commands must equal the number of command lines in the list, because the Up key uses
        // it as its bound.
        if (m_Lines.back().kind == kCommand) --m_Commands;
        m_Lines.pop_back();
    }
    m_Lines.insert(m_Lines.begin(), Line{kind, text});
    if (kind == kCommand) ++m_Commands;
}

void CConsole::Recall() {
    // The command line counted from the newest.
    int seen = 0;
    // Position 1 is the newest command, and output lines are not counted: with output, "money",
    // output, "help" and position 2, "help" is recalled.
    for (const Line& line : m_Lines)
        if (line.kind == kCommand && ++seen == historyPosition) {
            m_Input = line.text.substr(0, kInputLength);
            return;
        }
}

int CConsole::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (message->GetId() == kToggleConsoleId) {
        visible = !visible;
        height = kHeight;
        return kEventTaken;
    }
    if (!visible) {
        height = 0;
        return 0;
    }
    if (message->GetId() != kInputKey) return 0;
    const int code = message->GetInt(CUiInputEvent::kCodeOffset);
    switch (code) {
    case kKeyUp:
        if (m_Commands > 0 && historyPosition < m_Commands) {
            ++historyPosition;
            Recall();
        }
        return kEventTaken;
    case kKeyDown:
        if (historyPosition >= 2) {
            --historyPosition;
            Recall();
        }
        return kEventTaken;
    case kBackspace:
        if (!m_Input.empty()) m_Input.pop_back();
        return kEventTaken;
    case kEnter: {
        // Copied because m_Input is cleared before the command runs.
        const std::string line = m_Input;
        historyPosition = 0;
        m_Input.clear();
        ConsoleExecute(line);
        return kEventTaken;
    }
    default:
        if (static_cast<int>(m_Input.size()) < kInputLength && Typeable(code)) m_Input += static_cast<char>(code);
        return kEventTaken;
    }
}

int CConsole::Draw(int) {
    ++m_Frame;
    CImageBase* out = BackImage;
    if (height != kHeight || !out || !FontProforma12.IsLoaded()) return 0;
    const int w = GetScreenWidth();
    out->DarkenRect(GfxRect{0, 0, w / 2, kHeight});
    const int f = FontProforma12.GetLineHeight();
    const uint16_t white = PackColor(255, 255, 255);
    const std::string input = "%070" + m_Input;
    FontProforma12.DrawText(input.c_str(), 0, kHeight - f, out, white);
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        // With a line height of 15 the input stands at 285, the newest line at 270 and the line
        // with i = 18 at 0; i = 19 gives -15 and stops.
        const int y = kHeight - f * (static_cast<int>(i) + 2);
        if (y < 0) break;
        FontProforma12.DrawText(m_Lines[i].text.c_str(), 0, y, out, white);
    }
    // Bit 4 flips every four draws, which makes the cursor blink.
    if (m_Frame & 4) {
        const int x = FontProforma12.GetTextWidth(m_Input.c_str());
        if (uint8_t* p = out->Lock()) {
            for (int row = kHeight - 8; row < kHeight && row < out->height; ++row)
                for (int col = x; col < x + 8 && col < out->width; ++col)
                    reinterpret_cast<uint16_t*>(p + static_cast<size_t>(row) * out->pitch)[col] = 0xF81F;
            out->Unlock();
        }
    }
    return 0;
}

CConsole* GetConsole() { return g_pConsole; }

void CreateConsole() {
    delete g_pConsole;
    g_pConsole = new CConsole();
}

void DeleteConsole() {
    CConsole* console = g_pConsole;
    g_pConsole = nullptr;
    delete console;
}

void ConsoleAddLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (g_pConsole) g_pConsole->AddLine(CConsole::kOutput, buffer);
}

void InstallConsole() {
    CSeams& seams = Seams();
    seams.createConsole = &CreateConsole;
    seams.deleteConsole = &DeleteConsole;
    seams.drawConsole = [] {
        if (g_pConsole) g_pConsole->Draw(0);
    };
    ScreenParts().showProvinceIds = [] { return Globals().switches.showProvinceIds; };
    ScreenParts().console = [](CZUEvent* m) { return g_pConsole ? g_pConsole->HandleEvent(m) : 0; };
    CInputAccess::SetConsoleHook([](CZUEvent* m) { return g_pConsole ? g_pConsole->HandleEvent(m) : 0; });
    SetConsoleSink(&PrintSink);
}

/*
 * Turns the tutorial table into a list of steps. ReadTutorialScript walks the file line by line
 * and gives each line its own CLineReader, which takes the four leading columns; ReadArguments
 * then reads the remaining fields in the way the command code demands. The line readers share one
 * open file, so each must finish its line before the next one starts. A bad field is reported and
 * left out while reading goes on, so one mistake does not cost the rest of the script.
 */
#include "screen/TutorialScript.h"

#include <cstdlib>
#include <strings.h>

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "screen/InterfaceButtonBar.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

// Indexed by command code, so the order must match the TutorialCommand enum. The empty entry holds
// the place of code 29, which has no command; without it DisableSelections and all names after it
// would slip down by one.
constexpr const char* kNames[kTutorialCommandCount] = {
    "ShowMessage",
    "CheckNumArmies",
    "CheckNumNavies",
    "AlwaysSuccess",
    "AddArrows",
    "AddArrowsPos",
    "AddArrowsPid",
    "RemoveArrows",
    "SetProvinceIW",
    "CheckMilAlliance",
    "SelectArmy",
    "CheckForCities",
    "CheckForArmies",
    "DeclareWar",
    "CheckIfAnyLoadedUnits",
    "EnableCavalry",
    "DisableButtons",
    "EnableButtons",
    "IsButtonPress",
    "WaitForScroll",
    "EndTutorial",
    "BuildArmy",
    "StopTime",
    "StartTime",
    "ArmySelected",
    "FleetSelected",
    "ArmyIn",
    "FleetIn",
    "GameSpeed",
    "",
    "DisableSelections",
    "NoEnemyIn",
    "WeControl",
    "IsProvinceSelected",
    "LockScroll",
    "OfferRoyalMarriage",
    "CenterMap",
    "AddMessage",
    "RemoveMessage",
    "OfferAlliance",
    "IsIW",
    "CheckWar",
    "TerritorialClaim",
    "FinishBuild",
};

// Screen points are given for an 800-wide layout and moved for wider
// screens; they stay within the largest screen.
constexpr int kMaxPointX = 1279, kMaxPointY = 1023;

// Reads the fields of one line; once the line has ended every further field
// is empty, so a short line never takes fields of the next one.
class CLineReader {
public:
    // The reader assumes the file stands at the start of a line, since m_Ended begins false.
    explicit CLineReader(CExcelFile& file) : m_File(file) {}
    bool Ended() const { return m_Ended; }
    std::string Text() {
        std::string out;
        if (m_Ended) return out;
        m_File.ReadString(out);
        Mark();
        return out;
    }
    // A missing, empty or non-numeric field gives 0, and text after the digits is ignored: "12abc"
    // reads as 12.
    int Int() {
        const std::string text = Text();
        return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    }
    // Skips fields nobody read. Once the line has ended the file is already past it, and another
    // NextLine would swallow the following step.
    void Finish() {
        if (!m_Ended) m_File.NextLine();
    }

private:
    // Runs after every field read, so the last field's text is still returned to the caller and
    // only later reads come back empty.
    void Mark() { m_Ended = m_File.FieldEndedLine() || m_File.AtEnd(); }
    CExcelFile& m_File;
    bool m_Ended = false;
};

void Report(const std::string& path, int line, const char* what, const std::string& field) {
    CriticalError("%s line %d: %s '%s'\n", path.c_str(), line, what, field.c_str());
}

bool TakesProvinceNumbers(int code) {
    return code == kTutAddArrowsPid || code == kTutSetProvinceIW || code == kTutBuildArmy;
}

void ReadArguments(CLineReader& in, TutorialStep& step, const std::string& path) {
    switch (step.code) {
    case kTutShowMessage:
    case kTutAddMessage: {
        const std::string stem = in.Text();
        // The texts are built from one stem: "INTRO" gives "INTRO_NAME" and "INTRO_DESC". The
        // value read from the leading columns is replaced by -1.
        step.texts = {stem + "_NAME", stem + "_DESC"};
        step.value = -1;
        return;
    }
    case kTutAlwaysSuccess:
    case kTutAddArrowsPid:
    case kTutSetProvinceIW:
    case kTutCheckForCities:
    case kTutBuildArmy:
        for (int i = 0; i < kTutorialArgumentFields && !in.Ended(); ++i) {
            const int n = in.Int();
            // Zero stands for an empty field, so gaps are allowed: "5;;7" gives 5 and 7. A 0 that
            // was really written is dropped as well.
            if (n == 0) continue;
            if (TakesProvinceNumbers(step.code) && !IsProvinceId(n)) {
                Report(path, step.line, "province out of range", std::to_string(n));
                continue;
            }
            step.numbers.push_back(n);
        }
        return;
    case kTutAddArrows:
    case kTutDisableButtons:
    case kTutEnableButtons:
    case kTutIsButtonPress:
        for (int i = 0; i < kTutorialArgumentFields && !in.Ended(); ++i) {
            const std::string name = in.Text();
            if (name.empty()) continue;
            const int button = ButtonIndexOf(name.c_str());
            // Button 0 is a valid index, so only a negative result counts as unknown.
            if (button < 0) {
                Report(path, step.line, "unknown button", name);
                continue;
            }
            step.numbers.push_back(button);
        }
        return;
    case kTutAddArrowsPos:
        for (int i = 0; i < kTutorialMaxPointPairs && !in.Ended(); ++i) {
            const int x = in.Int();
            // The line ended on x, so there is no y to read. An empty last field is passed over
            // silently; only a nonzero x is reported.
            if (in.Ended()) {
                if (x != 0) Report(path, step.line, "point without y", std::to_string(x));
                break;
            }
            const int y = in.Int();
            // Unlike the other lists, this one stops at the first blank or zero coordinate. A
            // point off the screen loses only its own pair: 100;200;1300;50;40;60 gives 100,200
            // and 40,60, because 1300 is above 1279. The numbers therefore always come in x, y
            // pairs.
            if (x == 0 || y == 0) break;
            if (x < 0 || x > kMaxPointX || y < 0 || y > kMaxPointY) {
                Report(path, step.line, "point off the screen",
                       std::to_string(x) + "," + std::to_string(y));
                continue;
            }
            step.numbers.push_back(x);
            step.numbers.push_back(y);
        }
        return;
    case kTutCheckMilAlliance:
    case kTutDeclareWar:
    case kTutOfferRoyalMarriage:
    case kTutOfferAlliance:
    case kTutTerritorialClaim:
        for (int i = 0; i < kTutorialArgumentFields && !in.Ended(); ++i) {
            const std::string tag = in.Text();
            if (tag.empty()) continue;
            const int index = GetCountryIdByTag(tag);
            // GetCountryIdByTag answers 0 for a tag it can't place, so index 0 never enters the
            // list.
            if (index == 0) {
                Report(path, step.line, "unknown country", tag);
                continue;
            }
            step.numbers.push_back(index);
        }
        return;
    default:
        return;
    }
}

} // namespace

int TutorialCommandCode(const std::string& name) {
    // Together with the test for an empty table entry, this keeps code 29 from ever being
    // returned.
    if (name.empty()) return -1;
    for (int code = 0; code < kTutorialCommandCount; ++code)
        if (kNames[code][0] && strcasecmp(kNames[code], name.c_str()) == 0) return code;
    return -1;
}

const char* TutorialCommandName(int code) {
    return code >= 0 && code < kTutorialCommandCount ? kNames[code] : "";
}

bool TutorialValueIsProvince(int code) {
    switch (code) {
    case kTutSelectArmy:
    case kTutArmyIn:
    case kTutFleetIn:
    case kTutNoEnemyIn:
    case kTutWeControl:
    case kTutIsProvinceSelected:
    case kTutCenterMap:
        return true;
    default:
        return false;
    }
}

bool ReadTutorialScript(const std::string& path, std::vector<TutorialStep>& steps) {
    // Emptied before the file is opened, so a failed read leaves no steps of an earlier script
    // behind.
    steps.clear();
    CExcelFile file(path.c_str());
    if (!file.IsOpen()) return false;
    const int lines = file.CountLines();
    // A file with only its header line has no steps.
    if (lines < 2 || !file.SkipLines(1)) return false;
    for (int line = 2; line <= lines; ++line) {
        CLineReader in(file);
        TutorialStep step;
        step.line = line;
        const std::string name = in.Text();
        step.code = TutorialCommandCode(name);
        // The columns are read strictly in file order: name, flag, value, value2. Swapping these
        // calls would swap their contents.
        step.flag = in.Int() != 0;
        step.value = in.Int();
        step.value2 = in.Int();
        if (step.code < 0) {
            Report(path, line, "unknown command", name);
        } else {
            if (TutorialValueIsProvince(step.code) && !IsProvinceId(step.value)) {
                Report(path, line, "province out of range", std::to_string(step.value));
                // The step stays in the script with value 0.
                step.value = 0;
            }
            ReadArguments(in, step, path);
        }
        in.Finish();
        steps.push_back(std::move(step));
        if (file.AtEnd()) break;
    }
    return !steps.empty();
}

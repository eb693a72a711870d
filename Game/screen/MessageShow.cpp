/*
 * Turns a message kind and its texts into a log line, a box or both, steered by the flags in
 * MessageKindTable. The show calls hand two formatting lambdas to Show, which gets the format from
 * BuildMessageText, fills it in and passes the result to CreateMessageWindow. Both of those
 * functions read the kind's box flag at the moment they are called, so the flag has to stay the
 * same between them. Event-style kinds leave this path early in ShowGameMessage3i and
 * ShowGameMessagePopup. The install function connects the calls to the shared hook structures, and
 * the uninstall function takes them out again.
 */
#include "screen/MessageShow.h"

#include <cstdio>

#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "gfx/WidgetHooks.h"
#include "screen/EventPopup.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/ScreenParts.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// The style value that selects the event boxes in CreateMessageWindow and the shortcuts in
// ShowGameMessage3i and ShowGameMessagePopup.
constexpr int kStyleEvent = 3;

// The kinds and the sound of the province notices.
constexpr int kMessageKindExpandFinished = 5;
constexpr int kMessageKindCapitalistFactory = 7;
constexpr int kMessageKindProjectFinished = 8;
constexpr int kMessageKindNativesKill = 133;
constexpr int kResourceBuildingSound = 27;

// Kind -1, which the logLine hook gives its entries, is out of range here; that hook gets by
// because it calls AddEntry directly.
bool KindInRange(int kind) { return kind >= 0 && kind < kMessageKindCount; }

// A kind outside the table is refused, never an index into it.
bool Refused(int kind) {
    if (KindInRange(kind)) return false;
    std::fprintf(stderr, "A game message of unknown kind %d was not shown\n", kind);
    return true;
}

std::string Text(const std::string& key) { return CTextDb::GetText(key); }

// The player's standing, behind the form of address. Nothing in the game sets
// it after a country is made, so the first form is the one shown.
float PlayerStanding() { return 0.0f; }

// Month and calendar day count from 0, hence the + 1: month 0 and day 0 of 1936 give "1936-01-01"
// when no formatDate is set. Without a clock the date is empty, and a log line then starts with "
// : ".
std::string DateText() {
    CGameClock* clock = GetGameClock();
    if (!clock) return std::string();
    const CDate& date = *clock->GetDate();
    if (ScreenParts().formatDate) return ScreenParts().formatDate(date);
    return FormatText("%d-%02d-%02d", date.year, date.month + 1, date.GetCalendarDay() + 1);
}

// Steps 1 to 3 of every show call: nothing when the kind is not shown; the
// log line alone; or the log line first, then the box.
template <class LogFormat, class BoxFormat>
void Show(int kind, int country, int province, int window, LogFormat logText, BoxFormat boxText) {
    if (Refused(kind)) return;
    MessageKindInfo& info = MessageKindTable[kind];
    std::string format;
    // A kind whose show flag is clear ends here, so it leaves no log line either.
    if (!BuildMessageText(kind, format)) return;
    if (!info.box) {
        CreateMessageWindow(kind, country, logText(format), province, window);
        return;
    }
    // The flag is cleared for a moment because BuildMessageText and CreateMessageWindow choose
    // between log and box by it. With it clear, the first pass fetches the "_LOG" text and writes
    // the line.
    info.box = 0;
    BuildMessageText(kind, format);
    CreateMessageWindow(kind, country, logText(format), province, window);
    // The flag must be back before the second pass, or that pass would write a second log line
    // instead of opening the box. It also keeps the player's setting for the next message of this
    // kind.
    info.box = 1;
    BuildMessageText(kind, format);
    CreateMessageWindow(kind, country, boxText(format), province, window);
}

} // namespace

std::string JoinBoxLines(const std::string& stem, int last) {
    std::string out = Text(stem + "_HEADER") + ";" + Text(stem + "_1");
    for (int n = 2; n <= last; ++n) {
        const std::string line = Text(stem + "_" + std::to_string(n));
        // The first gap ends the text: with "_2" filled, "_3" empty and "_4" filled, the result
        // stops after "_2". The header and "_1" are joined even when they are empty.
        if (line.empty()) break;
        out += ";" + line;
    }
    return out;
}

bool BuildMessageText(int kind, std::string& out) {
    if (!KindInRange(kind)) return false;
    const MessageKindInfo& info = MessageKindTable[kind];
    if (!info.show) return false;
    // A box can have up to six lines under its header. The answer depends on the box flag as it is
    // now, which Show relies on when it calls twice.
    out = info.box ? JoinBoxLines(info.key, 6) : Text(std::string(info.key) + "_LOG");
    // Done on the format, before the arguments go in, so a "%t" inside an argument such as a name
    // is left alone.
    ReplaceMasterCall(out);
    return true;
}

const char* MasterCallKey(float standing) {
    static const char* const kKeys[6] = {"MESS_MASTERCALL1", "MESS_MASTERCALL2", "MESS_MASTERCALL3",
                                         "MESS_MASTERCALL4", "MESS_MASTERCALL5", "MESS_MASTERCALL6"};
    // The cast drops the fraction, so each hundred is one step: 250 gives 2 and
    // "MESS_MASTERCALL3". Values below 100, negative ones included, take the first form, and 600
    // takes the sixth, as the index stops at 5.
    const int n = static_cast<int>(standing * 0.01f);
    return kKeys[n <= 0 ? 0 : n >= 5 ? 5 : n];
}

void ReplaceMasterCall(std::string& text) {
    if (text.find("%t") == std::string::npos) return;
    const std::string address = Text(MasterCallKey(PlayerStanding()));
    std::string out;
    out.reserve(text.size() + address.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test comes before text[i + 1] is compared, so a '%' at the very end is copied
        // as an ordinary character.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 't') {
            out += address;
            ++i;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
}

// The four lists share no kind, so the order of the searches does not matter; a new kind should go
// into one list only. Kinds from 1 to 153 in none of them get 23, for example 146, while anything
// outside that span gets 18.
int MessageKindSound(int kind) {
    static const int kFailure[] = {12, 13, 17, 29, 32, 35, 40, 46, 54, 57, 64, 76, 81, 82, 84, 85, 87, 88, 90,
                                   91, 97, 98, 104, 106, 108, 111, 113, 115, 117, 122, 124, 128, 129, 134,
                                   139, 140, 141, 142, 149, 153};
    static const int kWindow[] = {0, 3, 4, 5, 6, 7, 15, 16, 24, 26, 28, 47, 49, 50, 51,
                                  59, 62, 63, 105, 107, 112, 114, 120, 132, 133};
    static const int kSuccess[] = {31, 34, 39, 103, 110, 135, 143, 144};
    static const int kNone[] = {8, 9, 10, 14, 25, 27, 43, 60, 61, 66, 67, 68, 69, 119, 131};
    if (kind < 1 || kind > 153) return 18;
    for (int k : kFailure)
        if (k == kind) return 15;
    for (int k : kWindow)
        if (k == kind) return 18;
    for (int k : kSuccess)
        if (k == kind) return 20;
    for (int k : kNone)
        if (k == kind) return -1;
    return 23;
}

void CreateMessageWindow(int kind, int country, const std::string& text, int province, int window) {
    if (Refused(kind)) return;
    const MessageKindInfo& info = MessageKindTable[kind];
    if (!info.box) {
        if (CMessageLog* log = GetMessageLog()) {
            // The text is already filled in and goes in as an argument, not as the format, so it
            // is not taken for a format a second time.
            auto* entry = new CMessageLogEntry(FormatText("%s : %s", DateText(), text));
            entry->province = province;
            entry->window = window;
            log->AddEntry(entry, kind);
        }
        return;
    }
    const int sound = MessageKindSound(kind);
    // Only the box branch gets here, so a message that is just logged makes no sound from its
    // kind.
    if (sound >= 0) PlayWidgetSound(sound);
    const std::string b1 = Text(std::string(info.key) + "_BTN1");
    const std::string b2 = Text(std::string(info.key) + "_BTN2");
    switch (info.style) {
    // The pointers of the new boxes are not kept, so this function has no hold on a box once it is
    // open.
    case 0: new CMessageBoxPlain(country, kind, text, b1); break;
    case 1: new CMessageBoxProvince(country, kind, text, b1, b2, province); break;
    case 2: new CMessageBoxWindow(country, kind, text, b1, b2, window); break;
    case kStyleEvent:
        // A window wins over a province, and -1 means no window. With window -1, province 12 opens
        // the province box, while province 0 or -1 opens the plain one, the only event box here
        // that gets the second button text.
        if (window != -1)
            new CEventBoxWindow(country, kind, text, b1, window);
        else if (province > 0)
            new CEventBoxProvince(country, kind, text, b1, province);
        else
            new CEventBoxPlain(country, kind, text, b1, b2);
        break;
    default: break; // request kinds: the request popups show them
    }
}

// --- the eight calls ----------------------------------------------------------------------

void ShowGameMessage1(int kind, int country, const std::string& a) {
    // The first text is for the box alone. The log format gets no argument here, and the longer
    // calls likewise leave out a and start with b.
    Show(
        kind, country, -1, -1, [](const std::string& f) { return FormatText(f); },
        [&](const std::string& f) { return FormatText(f, a); });
}

void ShowGameMessage2(int kind, int country, const std::string& a, const std::string& b) {
    Show(
        kind, country, -1, -1, [&](const std::string& f) { return FormatText(f, b); },
        [&](const std::string& f) { return FormatText(f, a, b); });
}

void ShowGameMessage3(int kind, int country, const std::string& a, const std::string& b, const std::string& c) {
    Show(
        kind, country, -1, -1, [&](const std::string& f) { return FormatText(f, b, c); },
        [&](const std::string& f) { return FormatText(f, a, b, c); });
}

void ShowGameMessageEx(int kind, int country, const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d) {
    Show(
        kind, country, -1, -1, [&](const std::string& f) { return FormatText(f, b, c, d); },
        [&](const std::string& f) { return FormatText(f, a, b, c, d); });
}

void ShowGameMessage2i(int kind, int country, const std::string& a, const std::string& b, int province) {
    Show(
        kind, country, province, -1, [&](const std::string& f) { return FormatText(f, b); },
        [&](const std::string& f) { return FormatText(f, a, b); });
}

void ShowGameMessage3i(int kind, int country, const std::string& a, const std::string& b, const std::string& c,
                       int province) {
    if (Refused(kind)) return;
    // An event-style kind opens its popup at once: the show and box flags are not consulted, no
    // log line is written and country is not used. The range check above must come first, since
    // this line indexes the table.
    if (MessageKindTable[kind].style == kStyleEvent) {
        new CEventPopup(a, b, c, province);
        return;
    }
    const bool swapped = kind == kMessageKindTheySnCom || kind == kMessageKindTheySlCom;
    // Only the log line swaps b and c; the box gets a, b, c for these two kinds as well.
    Show(
        kind, country, province, -1,
        [&](const std::string& f) { return swapped ? FormatText(f, c, b) : FormatText(f, b, c); },
        [&](const std::string& f) { return FormatText(f, a, b, c); });
}

void ShowGameMessagePopup(int kind, int country, const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, int province) {
    if (Refused(kind)) return;
    const MessageKindInfo& info = MessageKindTable[kind];
    if (info.style == kStyleEvent) {
        // One window: the box text when the kind is boxed, else the log text.
        std::string format;
        if (!BuildMessageText(kind, format)) return;
        // Show is bypassed, so a boxed event leaves no log line. The text d is not used on this
        // path, and the log form takes b alone.
        CreateMessageWindow(kind, country, info.box ? FormatText(format, a, b, c) : FormatText(format, b),
                            province, -1);
        return;
    }
    Show(
        kind, country, province, -1, [&](const std::string& f) { return FormatText(f, b, c, d); },
        [&](const std::string& f) { return FormatText(f, a, b, c, d); });
}

// Passes -1 as the province, so the log entry and the box lead to the window only.
void ShowGameMessageCountry(int kind, int country, const std::string& a, const std::string& b, int window) {
    Show(
        kind, country, -1, window, [&](const std::string& f) { return FormatText(f, b); },
        [&](const std::string& f) { return FormatText(f, a, b); });
}

void InstallMessageShowHooks() {
    SShowMessageHooks& hooks = ShowMessageHooks();
    hooks.show2 = [](int kind, int country, const std::string& a, const std::string& b) {
        ShowGameMessage2(kind, country, a, b);
    };
    hooks.show2i = [](int kind, int country, const std::string& a, const std::string& b, int province) {
        ShowGameMessage2i(kind, country, a, b, province);
    };
    hooks.show3i = [](int kind, int country, const std::string& a, const std::string& b, const std::string& c,
                      int province) { ShowGameMessage3i(kind, country, a, b, c, province); };
    ProvinceHooks().showCapitalistFactory = [](CCountry& owner, int buildingType, CProvince& province) {
        const char* type = BuildingTypeName(buildingType);
        const CState* state = province.state;
        // Inside a state the notice names the state and leads to its first province; without one
        // it falls back to the province itself. The null test on type matters because a
        // std::string must not be built from a null pointer.
        ShowGameMessage2i(kMessageKindCapitalistFactory, owner.GetIndex(), type ? type : "", state ? state->GetName() : province.GetName(),
                          state ? state->GetFirstProvinceId() : province.GetId().id);
    };
    ProvinceHooks().announceResourceBuilding = [](CProvince& province) {
        // The day step asks only for a local owner's resource building; the
        // notice comes on the day it is finished.
        const CBuilding* building = province.resourceBuilding;
        CGameClock* clock = GetGameClock();
        // Dates are compared for equality, so a call on any day before or after the completion
        // date does nothing.
        if (!building || !province.owner || !clock || !(building->completionDate == *clock->GetDate())) return;
        const char* type = BuildingTypeName(building->GetType());
        ShowGameMessage3i(kMessageKindExpandFinished, province.owner->GetIndex(), "", type ? type : "",
                          province.GetName(), province.GetId().id);
        // Played whatever the kind's flags say, so it is heard even when the notice is hidden, and
        // in addition to the kind's own sound when a box opens.
        PlayWidgetSound(kResourceBuildingSound);
    };
    ProvinceHooks().projectFinished = [](CCountry& player, CProvince& province, const char* textKey, int sound) {
        ShowGameMessage3i(kMessageKindProjectFinished, player.GetIndex(), "", Text(textKey ? textKey : ""),
                          province.GetName(), province.GetId().id);
        // Kind 8 has no sound in MessageKindSound, so the caller's sound is the only one; a
        // negative value means silence.
        if (sound >= 0) PlayWidgetSound(sound);
    };
    ProvinceHooks().nativesKill = [](CCountry& player, CProvince& province) {
        ShowGameMessage2i(kMessageKindNativesKill, player.GetIndex(), "", province.GetName(), province.GetId().id);
    };
    hooks.showTexts = [](int kind, int country, const std::vector<std::string>& t) {
        // Missing texts read as empty strings, so an empty list still makes a valid two-text call.
        // Texts after the fourth are ignored.
        const auto at = [&](size_t i) { return i < t.size() ? t[i] : std::string(); };
        if (t.size() <= 2)
            ShowGameMessage2(kind, country, at(0), at(1));
        else if (t.size() == 3)
            ShowGameMessage3(kind, country, at(0), at(1), at(2));
        else
            ShowGameMessageEx(kind, country, at(0), at(1), at(2), at(3));
    };
    hooks.logLine = [](const std::string& line) {
        // The line goes in as it is, without a date. The entry is created only when there is a log
        // to take it.
        if (CMessageLog* log = GetMessageLog()) log->AddEntry(new CMessageLogEntry(line), -1);
    };
}

void UninstallMessageShowHooks() {
    ResetShowMessageHooks();
    CProvinceHooks& province = ProvinceHooks();
    // Just the four province hooks set by the install function are cleared; other members of the
    // structure keep their values.
    province.showCapitalistFactory = nullptr;
    province.announceResourceBuilding = nullptr;
    province.projectFinished = nullptr;
    province.nativesKill = nullptr;
}

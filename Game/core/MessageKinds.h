// The 154 kinds of notice the game gives the local player, each with its text
// key stem, box style, group and the player's display choice (shown, in a
// box, holding time). The choice is kept in the options record (config.zu);
// the show calls and the popups read the table, the settings dialogs edit it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct MessageKindInfo {
    int32_t kind;
    // 0 plain box, 1 with a centre-on-province button, 2 with an open-window
    // button, 3 event-style box, 4 request kind (see IsMessageKindInMode4).
    int32_t style;
    uint8_t defaultBox;
    uint8_t defaultShow;
    uint8_t box;
    uint8_t show;
    uint8_t savedBox;
    uint8_t savedShow;
    uint8_t defaultPause;
    uint8_t pause;
    int32_t savedPause; // only the low byte is used
    const char* group;  // "mon", "dip", "mil", "mis", "tut", "fin" or "tra"
    const char* key;    // stem of the kind's text keys
};

constexpr int kMessageKindCount = 154;

extern std::array<MessageKindInfo, kMessageKindCount> MessageKindTable;

// The three per-kind byte arrays of the options record: shown, in a box,
// holding time.
struct MessageSettingArrays {
    uint8_t* show;
    uint8_t* box;
    uint8_t* pause;
};

// Record to table: every flag is taken as 0 or 1.
void LoadMessageSettings(const MessageSettingArrays& arrays);
// Table to record.
void StoreMessageSettings(const MessageSettingArrays& arrays);

// The kind whose text keys have that stem ("WHITEPEACEUS"); -1 for a stem no
// kind has.
int MessageKindOfKey(std::string_view key);

// A request kind (style 4) whose box flag is set; false for every other kind
// and for a kind number out of range.
bool IsMessageKindInMode4(int kind);

// The display modes of the settings dialogs: 1 not shown, 2 in the log,
// 3 in a box, 4 in a box that holds time. Out-of-range kinds answer 1 and
// ignore a change; an unknown mode changes nothing.
int GetMessageKindMode(int kind);
void SetMessageKindMode(int kind, int mode);

// The settings dialogs' snapshot of every kind's flags (taken when a dialog
// opens) and its restoration (its Cancel).
void SnapshotMessageSettings();
void RestoreMessageSettingsSnapshot();
// One kind back to its shipped defaults.
void RestoreMessageKindDefaults(int kind);
// Every kind back to its shipped state, snapshot included (tests, start-up).
void ResetMessageKindTable();

// A kind's pause flag; false out of range.
bool MessageKindPauses(int kind);

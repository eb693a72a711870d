// The options record: every choice of the player that outlives a session, in
// one 692-byte little-endian record kept in "config.zu" beside the program and
// written beside each save, and the scenario options of the current scenario
// header, which the script tokenizer asks for its conditional lines.
#pragma once

#include "core/MessageKinds.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CParser;

static_assert(std::endian::native == std::endian::little,
              "the options record is stored as it lies in memory");

struct ConfigRecord {
    int32_t header1;
    int32_t header2;
    int32_t header3;
    int32_t reserved;
    uint8_t messageShow[kMessageKindCount];
    uint8_t messageBox[kMessageKindCount];
    uint8_t messagePause[kMessageKindCount];
    char playerName[64];    // zero-terminated within the field
    char serverAddress[32]; // zero-terminated within the field
    uint8_t padding1[2];
    int32_t aiAggressiveness;
    int32_t difficulty;
    int32_t gameSpeed;
    int32_t fogOfWar;
    int32_t effectsVolume;
    int32_t musicVolume;
    int32_t autosave;
    int32_t hintsShown;
    int32_t nextHint;
    int32_t counters;
    int32_t autoResourceBuildings;
    int32_t autoFactories;
    int32_t autoConvoys;
    int32_t autoTrade;
    int32_t autoCreateLeaders;
    int32_t autoAssignLeaders;
    uint8_t autoTradeGoods[49];
    uint8_t padding2[3];
};

static_assert(sizeof(ConfigRecord) == 692);
static_assert(offsetof(ConfigRecord, messageShow) == 16);
static_assert(offsetof(ConfigRecord, messageBox) == 170);
static_assert(offsetof(ConfigRecord, messagePause) == 324);
static_assert(offsetof(ConfigRecord, playerName) == 478);
static_assert(offsetof(ConfigRecord, serverAddress) == 542);
static_assert(offsetof(ConfigRecord, aiAggressiveness) == 576);
static_assert(offsetof(ConfigRecord, difficulty) == 580);
static_assert(offsetof(ConfigRecord, gameSpeed) == 584);
static_assert(offsetof(ConfigRecord, fogOfWar) == 588);
static_assert(offsetof(ConfigRecord, effectsVolume) == 592);
static_assert(offsetof(ConfigRecord, musicVolume) == 596);
static_assert(offsetof(ConfigRecord, autosave) == 600);
static_assert(offsetof(ConfigRecord, hintsShown) == 604);
static_assert(offsetof(ConfigRecord, nextHint) == 608);
static_assert(offsetof(ConfigRecord, counters) == 612);
static_assert(offsetof(ConfigRecord, autoResourceBuildings) == 616);
static_assert(offsetof(ConfigRecord, autoAssignLeaders) == 636);
static_assert(offsetof(ConfigRecord, autoTradeGoods) == 640);

// One on/off option of a scenario header: tag (its identifier), name (its
// display text) and status (1 set).
class CScenarioOption {
public:
    static constexpr std::size_t kMaxText = 255;

    void Reset() { status = 0; }
    // After "option" and its opening brace: reads tag, name and status up to
    // the closing brace. Unknown keys are reported and passed over; the rest
    // of the block is still read. 0, or -1 when the file ends in the block.
    int Read(CParser& parser);

    std::string tag;
    std::string name;
    uint8_t status = 0;
};

class CConfigFile {
public:
    static constexpr const char* kFileName = "config.zu";
    static constexpr int kHeader1 = 256;
    static constexpr int kHeader2 = static_cast<int>(sizeof(ConfigRecord));
    static constexpr int kHeader3 = kMessageKindCount;

    // The header words are set; Load fills the rest.
    CConfigFile();

    // Start-up: reads config.zu; a missing, foreign or short file is replaced
    // by the defaults. The file is written again either way.
    void Load();
    // The message settings go into the record, the record into config.zu
    // (through a temporary file, so a failed write keeps the last one).
    // False when the file could not be written.
    bool Save();
    // The same into a game path (a save's option file).
    bool SaveAs(std::string_view gamePath);
    // A save's or scenario's option file: with the right header and size its
    // record becomes the player's (and is written to config.zu); false and
    // nothing changed otherwise. The file must lie inside the game folder.
    bool LoadFrom(std::string_view gamePath);
    // The record as the defaults make it (and saved).
    void MakeDefaults();

    // Kept within their fields, cut where they do not fit, always with the
    // terminating zero.
    void SetPlayerName(std::string_view name);
    void SetServerAddress(std::string_view address);
    std::string GetPlayerName() const;
    std::string GetServerAddress() const;

    // Scenario options: a tag already listed (without regard to case) is not
    // added again.
    void AddOption(const CScenarioOption& option);
    bool IsOptionSet(std::string_view tag) const;
    void ClearOptions();
    const std::vector<std::unique_ptr<CScenarioOption>>& Options() const { return m_Options; }

    ConfigRecord& Record() { return m_Record; }
    const ConfigRecord& Record() const { return m_Record; }

    // The record as stored.
    std::string Bytes() const;

private:
    // Out-of-range words and bytes are reported and take their defaults.
    void CheckRecord(const char* source);
    bool WriteTo(std::string_view gamePath);
    MessageSettingArrays Arrays();

    ConfigRecord m_Record{};
    std::vector<std::unique_ptr<CScenarioOption>> m_Options;
};

// The program's options record: created before it is loaded at start-up and
// deleted at shutdown; null outside that span.
CConfigFile* GetConfigFile();
void SetConfigFile(CConfigFile* config);

// The options the simulation and the clock read, with the record's defaults
// while no record exists.
int ConfigDifficulty();
int ConfigAiAggressiveness();
int ConfigGameSpeed();
int ConfigEffectsVolume();
int ConfigMusicVolume();

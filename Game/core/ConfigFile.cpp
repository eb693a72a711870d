/*
 * Keeps the player's options in one fixed-size record that goes to and from disk as raw bytes,
 * plus a separate list of scenario switches that is not written with it. Reading tests the header,
 * then the size, copies the bytes, repairs values out of range, passes the message flags on and
 * saves the result. Writing first collects the message flags back into the record, so these two
 * directions must not be swapped. Other code reaches the record through one global pointer, and a
 * few getters still answer while that pointer is null.
 */
#include "core/ConfigFile.h"

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"

#include "platform/Files.h"
#include "platform/System.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Not owned here: SetConfigFile only stores the pointer, and whoever created the object deletes
// it.
CConfigFile* g_Config = nullptr;

// The member pointer lets one table drive both MakeDefaults and CheckRecord, so a word listed here
// gets its default and its range check together.
struct WordRule {
    const char* name;
    int32_t ConfigRecord::*field;
    int32_t low, high, fallback;
};

// Every option word with its range and default.
const WordRule kWordRules[] = {
    {"AI aggressiveness", &ConfigRecord::aiAggressiveness, 0, 4, 1},
    {"difficulty", &ConfigRecord::difficulty, 0, 4, 2},
    {"game speed", &ConfigRecord::gameSpeed, 0, 7, 2},
    {"fog of war", &ConfigRecord::fogOfWar, 0, 1, 1},
    {"sound effects volume", &ConfigRecord::effectsVolume, 0, 100, 100},
    {"music volume", &ConfigRecord::musicVolume, 0, 100, 100},
    {"autosave", &ConfigRecord::autosave, 0, 4, 0},
    {"hints shown", &ConfigRecord::hintsShown, 0, 1, 1},
    {"next hint", &ConfigRecord::nextHint, 0, 9999, 1},
    {"counters", &ConfigRecord::counters, 0, 1, 0},
    {"automatic resource buildings", &ConfigRecord::autoResourceBuildings, 0, 1, 1},
    {"automatic factories", &ConfigRecord::autoFactories, 0, 1, 1},
    {"automatic convoys", &ConfigRecord::autoConvoys, 0, 1, 1},
    {"automatic trade", &ConfigRecord::autoTrade, 0, 1, 0},
    {"automatic leader creation", &ConfigRecord::autoCreateLeaders, 0, 1, 0},
    {"automatic leader assignment", &ConfigRecord::autoAssignLeaders, 0, 1, 0},
};

// Sizes are compared first because the views need not be zero-terminated; strncasecmp then stays
// within both.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A zero-terminated text inside a fixed field: up to its first zero, or the
// whole field when there is none.
std::string FieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

// Clearing the whole field first supplies the terminating zero and wipes what is left of a longer
// old text. At most size - 1 characters are copied, so a 70-character player name keeps 63 in its
// 64-byte field. The size must be at least 1.
void PutFieldText(char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Does not check the length: the caller makes sure that offset + 4 bytes exist.
int32_t WordAt(const std::string& bytes, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The length test must come first, since it guards the three reads. The second word is the record
// size and the third the number of message kinds, so a file made with another layout is refused.
bool HasRecordHeader(const std::string& bytes) {
    return bytes.size() >= 12 && WordAt(bytes, 0) == CConfigFile::kHeader1 &&
           WordAt(bytes, 4) == CConfigFile::kHeader2 && WordAt(bytes, 8) == CConfigFile::kHeader3;
}

} // namespace

// ---- CScenarioOption ------------------------------------------------------------

int CScenarioOption::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const CToken& value = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_tag:
            tag = std::string(value.Text()).substr(0, kMaxText);
            return 0;
        case KW_name: {
            // The value is a text key. When the lookup yields the unknown-text marker, the key
            // itself becomes the display name.
            const std::string key = std::string(value.Text()).substr(0, kMaxText);
            const char* text = CTextDb::GetText(key);
            name = std::strcmp(text, CTextDb::kUnknown) == 0 ? key : std::string(text).substr(0, kMaxText);
            return 0;
        }
        case KW_status:
            // Any value other than the yes keyword counts as off.
            status = value.kind == KW_yes ? 1 : 0;
            return 0;
        default:
            // Reported and passed over; the rest of the block is read.
            return parser.Reject("Option : Unexpected field", 0);
        }
    });
}

// ---- CConfigFile ----------------------------------------------------------------

CConfigFile::CConfigFile() {
    m_Record.header1 = kHeader1;
    m_Record.header2 = kHeader2;
    m_Record.header3 = kHeader3;
}

// Hands out the record's own arrays, so storing the message settings fills the very bytes that
// Bytes later copies.
MessageSettingArrays CConfigFile::Arrays() {
    return {m_Record.messageShow, m_Record.messageBox, m_Record.messagePause};
}

std::string CConfigFile::Bytes() const {
    return std::string(reinterpret_cast<const char*>(&m_Record), sizeof m_Record);
}

void CConfigFile::MakeDefaults() {
    // Zeroes the padding, the reserved word and the server address too, which also wipes the
    // header; it has to be set again before saving or the next Load would refuse the file.
    m_Record = ConfigRecord{};
    m_Record.header1 = kHeader1;
    m_Record.header2 = kHeader2;
    m_Record.header3 = kHeader3;
    const std::string computer = platform::computerName();
    SetPlayerName(computer.empty() ? std::string_view("Player") : std::string_view(computer));
    StoreMessageSettings(Arrays());
    for (const WordRule& rule : kWordRules) m_Record.*rule.field = rule.fallback;
    std::fill(std::begin(m_Record.autoTradeGoods), std::end(m_Record.autoTradeGoods), 1);
    Save();
}

// Each bad word is reported by itself and replaced: a difficulty of 9 lies outside 0..4 and
// becomes 2.
void CConfigFile::CheckRecord(const char* source) {
    for (const WordRule& rule : kWordRules) {
        int32_t& v = m_Record.*rule.field;
        if (v < rule.low || v > rule.high) {
            CriticalError("%s: the %s option %d lies outside %d..%d; it is set to %d", source,
                          rule.name, v, rule.low, rule.high, rule.fallback);
            v = rule.fallback;
        }
    }
    // Bad switches are counted and reported once, so a damaged array does not raise up to 49 boxes
    // in a row.
    int badGoods = 0;
    for (uint8_t& b : m_Record.autoTradeGoods)
        if (b > 1) {
            b = 1;
            ++badGoods;
        }
    if (badGoods > 0)
        CriticalError("%s: %d automatic trade switches are neither 0 nor 1; they are set to 1",
                      source, badGoods);
    // The two texts always end inside their fields.
    m_Record.playerName[sizeof m_Record.playerName - 1] = 0;
    m_Record.serverAddress[sizeof m_Record.serverAddress - 1] = 0;
    // The message flags count as 0 or 1 (LoadMessageSettings takes them so).
}

void CConfigFile::Load() {
    const std::optional<std::string> bytes = platform::readFile(kFileName);
    if (!bytes || !HasRecordHeader(*bytes)) {
        MakeDefaults();
        return;
    }
    // Only a shorter file is refused; from a longer one the first 692 bytes are used and the rest
    // ignored.
    if (bytes->size() < sizeof(ConfigRecord)) {
        CriticalError("%s is %zu bytes long instead of %zu; the default options are used",
                      kFileName, bytes->size(), sizeof(ConfigRecord));
        MakeDefaults();
        return;
    }
    std::memcpy(&m_Record, bytes->data(), sizeof m_Record);
    CheckRecord(kFileName);
    // Must run before Save, which stores the current message settings into the record and would
    // otherwise overwrite the flags just read.
    LoadMessageSettings(Arrays());
    Save();
}

// Unlike Load, a file that fails a test never leads to defaults: each failing path returns before
// m_Record is touched.
bool CConfigFile::LoadFrom(std::string_view gamePath) {
    if (!platform::resolvesInsideGameFolder(gamePath)) {
        // The view may lack a terminating zero, so its length is passed along with the pointer.
        CriticalError("The option file %.*s lies outside the game folder", static_cast<int>(gamePath.size()),
                      gamePath.data());
        return false;
    }
    const std::optional<std::string> bytes = platform::readFile(gamePath);
    if (!bytes || !HasRecordHeader(*bytes)) return false;
    const std::string source(gamePath);
    if (bytes->size() < sizeof(ConfigRecord)) {
        CriticalError("%s is %zu bytes long instead of %zu; it is not read", source.c_str(),
                      bytes->size(), sizeof(ConfigRecord));
        return false;
    }
    std::memcpy(&m_Record, bytes->data(), sizeof m_Record);
    CheckRecord(source.c_str());
    LoadMessageSettings(Arrays());
    Save();
    // True means the record was taken over; a failed write of config.zu is reported by WriteTo but
    // does not alter this result.
    return true;
}

bool CConfigFile::WriteTo(std::string_view gamePath) {
    StoreMessageSettings(Arrays());
    const std::string target(gamePath);
    const std::string temporary = target + ".tmp";
    // The rename runs only after the temporary file was written, for example config.zu.tmp onto
    // config.zu. If either step fails, the temporary file is removed and the error reported.
    if (!platform::writeFile(temporary, Bytes()) || !platform::renameFile(temporary, target)) {
        platform::removeFile(temporary);
        CriticalError("The options could not be written to %s", target.c_str());
        return false;
    }
    return true;
}

bool CConfigFile::Save() {
    return WriteTo(kFileName);
}

bool CConfigFile::SaveAs(std::string_view gamePath) {
    return WriteTo(gamePath);
}

void CConfigFile::SetPlayerName(std::string_view name) {
    PutFieldText(m_Record.playerName, sizeof m_Record.playerName, name);
}

void CConfigFile::SetServerAddress(std::string_view address) {
    PutFieldText(m_Record.serverAddress, sizeof m_Record.serverAddress, address);
}

std::string CConfigFile::GetPlayerName() const {
    return FieldText(m_Record.playerName, sizeof m_Record.playerName);
}

std::string CConfigFile::GetServerAddress() const {
    return FieldText(m_Record.serverAddress, sizeof m_Record.serverAddress);
}

// The first option with a tag wins, status included; a later one with the same tag is dropped. The
// list keeps its own copy, whose address stays valid while the vector grows.
void CConfigFile::AddOption(const CScenarioOption& option) {
    for (const auto& o : m_Options)
        if (SameText(o->tag, option.tag)) return;
    m_Options.push_back(std::make_unique<CScenarioOption>(option));
}

// A tag that is not listed counts as not set.
bool CConfigFile::IsOptionSet(std::string_view tag) const {
    for (const auto& o : m_Options)
        if (SameText(o->tag, tag)) return o->status == 1;
    return false;
}

void CConfigFile::ClearOptions() {
    m_Options.clear();
}

// ---- The program's record ---------------------------------------------------------

CConfigFile* GetConfigFile() {
    return g_Config;
}

void SetConfigFile(CConfigFile* config) {
    g_Config = config;
}

// The fallbacks in this and the following getters repeat those in kWordRules and have to be
// changed together with them.
int ConfigDifficulty() {
    return g_Config ? g_Config->Record().difficulty : 2;
}

int ConfigAiAggressiveness() {
    return g_Config ? g_Config->Record().aiAggressiveness : 1;
}

int ConfigGameSpeed() {
    return g_Config ? g_Config->Record().gameSpeed : 2;
}

int ConfigEffectsVolume() {
    return g_Config ? g_Config->Record().effectsVolume : 100;
}

int ConfigMusicVolume() {
    return g_Config ? g_Config->Record().musicVolume : 100;
}

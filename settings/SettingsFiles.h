// The files of the settings program: settings.cfg (written for the game and
// read back to restore the choices), the server list net.cfg and the
// captions file, one text a line for the string ids 101 to 108. All three
// are outside input: lines are cut at kMaxLineLength characters, a CR
// before the line end is dropped, and a value that does not read leaves its
// list without a selection.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"

namespace settings {

constexpr size_t kMaxLineLength = 255;
// At most this many servers are listed; later lines of net.cfg are ignored.
constexpr size_t kMaxServers = 1000;
// Files larger than this are read only up to it.
constexpr size_t kMaxFileBytes = 1 << 20;

// The string ids of the captions.
enum CaptionId {
    kCaptionTitle = 101,
    kCaptionResolution = 102,
    kCaptionMusic = 103,
    kCaptionServer = 104,
    kCaptionMusicOn = 105,
    kCaptionOk = 106,
    kCaptionCancel = 107,
    kCaptionMusicOff = 108,
};
constexpr int kFirstCaption = 101, kLastCaption = 108;

constexpr const char* kSettingsFile = "settings.cfg";
constexpr const char* kServerFile = "net.cfg";
constexpr const char* kCaptionFile = "language.txt";

// The resolutions the game can show, as the lists name them.
constexpr const char* kSmallScreen = "1024X768";
constexpr const char* kLargeScreen = "1280X1024";

// Lines of a text: each ends at LF (the last may end at the end of the
// bytes), a CR before the LF is dropped, each is cut at kMaxLineLength; at
// most maxLines are read.
std::vector<std::string> SplitLines(std::string_view bytes, size_t maxLines);

// The captions of ids 101..108 from the captions file's bytes (line n is
// id 100 + n, each cut at its first NUL); a missing line gives "".
class CCaptions {
public:
    CCaptions() = default;
    explicit CCaptions(std::string_view bytes);
    const std::string& Get(int id) const;

private:
    std::array<std::string, kLastCaption - kFirstCaption + 1> texts_;
};

// The server list from net.cfg's bytes: every line, unchanged but for a
// trailing CR and the length bound.
std::vector<std::string> ParseServerList(std::string_view bytes);

// The resolution list from the desktop's modes: "1024X768" and
// "1280X1024", each the first time its size is met, at any bit count.
std::vector<std::string> OfferedResolutions(const std::vector<platform::DisplayMode>& modes);

// The selected index of each list (-1: none).
struct SSelection {
    int resolution = -1, music = -1, server = -1;
    bool operator==(const SSelection&) const = default;
};

// The selections at start: the first three values of settings.cfg when its
// bytes are given, else resolution 1, music 0 and no server. A value that is
// not a whole number or is out of range for its list (counts given) leaves
// that list without a selection.
SSelection RestoreSelection(const std::optional<std::string>& settingsBytes,
                            int resolutionCount, int musicCount, int serverCount);

// What OK writes: the seven CR LF lines. With no resolution selected the
// screen lines name the game's default screen (1024 x 768), with no music
// entry the music line says "MUSIC_ON", so the game, which reads the lines
// by their position, always finds each value on its own line.
struct SChoice {
    SSelection selection;
    std::string resolutionText; // the selected resolution entry ("" for none)
    std::string serverText;     // the server list's current text ("" for none)
};
std::string FormatSettingsFile(const SChoice& choice);

// Reads at most kMaxFileBytes of a file; nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
// Writes the bytes to a temporary file beside the path and renames it over
// the path, so a failed write leaves the previous file as it was.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

} // namespace settings

/*
 * Turns the bytes of three small text files into captions, server names and list selections, and
 * turns the chosen selections back into the text the game reads. The parsers share one line
 * splitter, so the length bound and the CR handling are the same for all of them. Selections are
 * stored as indices, so a restored index is checked against the count of the list as it is now.
 * Parsing works on bytes already in memory; the two file helpers report failure through their
 * return value.
 */
#include "settings/SettingsFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace settings {

std::vector<std::string> SplitLines(std::string_view bytes, size_t maxLines) {
    std::vector<std::string> lines;
    while (!bytes.empty() && lines.size() < maxLines) {
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        // The last line may have no LF, and removing more than the view holds is undefined. For
        // "a\r\nb" the first pass removes 3 bytes, the second min(2, 1) = 1.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kMaxLineLength));
    }
    return lines;
}

CCaptions::CCaptions(std::string_view bytes) {
    const std::vector<std::string> lines = SplitLines(bytes, texts_.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t nul = lines[i].find('\0');
        texts_[i] = nul == std::string::npos ? lines[i] : lines[i].substr(0, nul);
    }
}

const std::string& CCaptions::Get(int id) const {
    // Static, because the returned reference must outlive the call.
    static const std::string empty;
    if (id < kFirstCaption || id > kLastCaption) return empty;
    return texts_[static_cast<size_t>(id - kFirstCaption)];
}

std::vector<std::string> ParseServerList(std::string_view bytes) {
    return SplitLines(bytes, kMaxServers);
}

std::vector<std::string> OfferedResolutions(const std::vector<platform::DisplayMode>& modes) {
    std::vector<std::string> offered;
    bool small = false, large = false;
    for (const platform::DisplayMode& m : modes) {
        // Entries follow the order of the modes, so a desktop that lists 1280 x 1024 first has it
        // at index 0.
        if (m.width == 1024 && m.height == 768 && !small) {
            small = true;
            offered.emplace_back(kSmallScreen);
        } else if (m.width == 1280 && m.height == 1024 && !large) {
            large = true;
            offered.emplace_back(kLargeScreen);
        }
    }
    return offered;
}

namespace {

// A whole decimal number (blanks around it allowed), or nothing.
std::optional<int> ReadIndex(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // The bounds make the cast to int lossless; errno is cleared first because strtol sets it only
    // on an error.
    if (end == begin || errno != 0 || v < -1000000 || v > 1000000) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

int InRange(std::optional<int> index, int count) {
    return index && *index >= 0 && *index < count ? *index : -1;
}

} // namespace

SSelection RestoreSelection(const std::optional<std::string>& settingsBytes,
                            int resolutionCount, int musicCount, int serverCount) {
    SSelection s;
    if (!settingsBytes) {
        // The defaults are range-checked too: with a single resolution offered, index 1 becomes
        // -1.
        s.resolution = InRange(1, resolutionCount);
        s.music = InRange(0, musicCount);
        return s;
    }
    const std::vector<std::string> lines = SplitLines(*settingsBytes, 3);
    const auto value = [&](size_t i) {
        return i < lines.size() ? ReadIndex(lines[i]) : std::nullopt;
    };
    s.resolution = InRange(value(0), resolutionCount);
    s.music = InRange(value(1), musicCount);
    s.server = InRange(value(2), serverCount);
    return s;
}

std::string FormatSettingsFile(const SChoice& choice) {
    const SSelection& s = choice.selection;
    std::string out;
    const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line(std::to_string(s.resolution));
    line(std::to_string(s.music));
    line(std::to_string(s.server));
    // Decided by the entry's text, since the index of a size depends on the desktop's mode order.
    const bool large = s.resolution >= 0 && choice.resolutionText == kLargeScreen;
    line(large ? "\"SCREEN_SIZE_X 1280\"" : "\"SCREEN_SIZE_X 1024\"");
    line(large ? "\"SCREEN_SIZE_Y 1024\"" : "\"SCREEN_SIZE_Y 768\"");
    line(s.music == 1 ? "\"MUSIC_OFF\"" : "\"MUSIC_ON\"");
    line("\"" + (s.server >= 0 ? choice.serverText : std::string()) + "\"");
    return out;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    // With the error code this does not throw, and a folder or a missing file gives nothing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(kMaxFileBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename; Windows refuses to rename a file
        // that is still open this way.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

} // namespace settings

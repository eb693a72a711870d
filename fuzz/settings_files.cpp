// The settings program's three files on arbitrary bytes: the captions file,
// net.cfg and settings.cfg each read as the dialog reads them, and a choice
// made from what was read written out again. Every text stays within the
// line bound, every restored selection within its list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const settings::CCaptions captions(bytes);
    for (int id = settings::kFirstCaption - 1; id <= settings::kLastCaption + 1; ++id)
        if (captions.Get(id).size() > settings::kMaxLineLength) std::abort();
    const std::vector<std::string> servers = settings::ParseServerList(bytes);
    if (servers.size() > settings::kMaxServers) std::abort();
    for (const std::string& s : servers)
        if (s.size() > settings::kMaxLineLength || s.find('\n') != std::string::npos) std::abort();
    const int serverCount = static_cast<int>(servers.size());
    const settings::SSelection s = settings::RestoreSelection(bytes, 2, 2, serverCount);
    if (s.resolution < -1 || s.resolution > 1 || s.music < -1 || s.music > 1 || s.server < -1 ||
        s.server >= serverCount)
        std::abort();
    settings::SChoice choice;
    choice.selection = s;
    choice.resolutionText = s.resolution == 1 ? settings::kLargeScreen : settings::kSmallScreen;
    if (s.server >= 0) choice.serverText = servers[static_cast<size_t>(s.server)];
    const std::string written = settings::FormatSettingsFile(choice);
    size_t lines = 0;
    for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2))
        ++lines;
    if (lines < 7) std::abort();
    return 0;
}

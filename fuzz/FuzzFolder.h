// A game folder of the fuzz run's own: made with a name no other run can
// have (mkdtemp in the system temporary folder), set as the game folder, and
// removed when the run ends normally (a run that stops on a finding leaves it
// for a look). Files the readers need are written into it once, at the start;
// each input then replaces only the file it is about.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Files.h"

namespace fuzz {

class RunFolder {
public:
    explicit RunFolder(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("halbrent-fuzz-") + name + "-XXXXXX"))
                .string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        platform::setGameFolder(path_);
        // Error boxes of the code under test go to stderr, never to a dialog.
        setenv("HALBRENT_ERRORS", "ignore", 0);
    }
    ~RunFolder() {
        platform::setGameFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file by its game path; aborts when it cannot be written, so a
    // run never goes on reading a file that is not what it says.
    void write(std::string_view gamePath, std::string_view bytes) const {
        if (!platform::writeFile(gamePath, bytes)) std::abort();
    }

private:
    std::filesystem::path path_;
};

} // namespace fuzz

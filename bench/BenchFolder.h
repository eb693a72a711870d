// A game folder for a benchmark: a fresh folder in the temporary folder whose
// entries link the sample world's files (HALBRENT_WORLD, else the build
// tree's generated world), made the game folder for the benchmark's life.
// What a run writes lands in the fresh folder, never in the world itself;
// the naval distance table, which a game start may rewrite, is copied, left
// out (so the start writes its own) or linked. The event files are copied:
// a scenario's event files must lie inside the game folder, links included.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/Files.h"

class BenchFolder {
public:
    enum class NavalTable { Link, Copy, Leave };

    explicit BenchFolder(const std::string& name, NavalTable naval = NavalTable::Link) {
        namespace fs = std::filesystem;
        const char* env = std::getenv("HALBRENT_WORLD");
        const fs::path world = env ? fs::path(env) : fs::path(HALBRENT_SAMPLE_WORLD_DIR);
        std::error_code ec;
        std::random_device rd;
        dir_ = fs::temp_directory_path(ec) / ("halbrent-bench-" + name + "-" + std::to_string(rd()));
        fs::create_directories(dir_ / "map", ec);
        for (const auto& entry : fs::directory_iterator(world, ec)) {
            const fs::path entryName = entry.path().filename();
            if (entryName == "db") {
                fs::create_directories(dir_ / "db", ec);
                for (const auto& f : fs::directory_iterator(entry.path(), ec)) {
                    const fs::path to = dir_ / "db" / f.path().filename();
                    if (f.path().filename() == "events")
                        fs::copy(f.path(), to, fs::copy_options::recursive, ec);
                    else
                        fs::create_symlink(f.path(), to, ec);
                }
                continue;
            }
            if (entryName != "map") {
                fs::create_symlink(entry.path(), dir_ / entryName, ec);
                continue;
            }
            for (const auto& f : fs::directory_iterator(entry.path(), ec)) {
                const fs::path to = dir_ / "map" / f.path().filename();
                if (f.path().filename() != "navaldist.tbl" || naval == NavalTable::Link)
                    fs::create_symlink(f.path(), to, ec);
                else if (naval == NavalTable::Copy)
                    fs::copy_file(f.path(), to, ec);
            }
        }
        platform::setGameFolder(dir_);
    }
    ~BenchFolder() {
        platform::setGameFolder({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

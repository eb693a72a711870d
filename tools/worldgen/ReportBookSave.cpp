// scenarios\save games\report book.zug: a game saved by the game itself.
// The generated scenario is loaded by the program's own start-up and loader
// with the local human playing one nation, one day is played, and the game's
// own writer saves it. Before the save, the year-end book of the player is
// given the samples of five years on its land and naval technology graphs
// (the same number for every nation's line) and a few lines of history, one
// of them with double quotes; the save's "eyr" block then carries them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "WorldGen.h"
#include "app/HeadlessRun.h"
#include "platform/Files.h"
#include "report/EyrGraph.h"
#include "report/EyrWindow.h"

namespace {

namespace fs = std::filesystem;

// The nation the saved game's player plays, and the game path of the save.
constexpr int kPlayer = 5;
constexpr const char* kSave = "scenarios\\save games\\report book.zug";
// Year changes before the save: a sample at the start and two at each.
constexpr int kYears = 5;
constexpr int kSamples = 1 + 2 * kYears;

// Every regular file under the folder, by its path.
std::set<fs::path> FilesUnder(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(entry.path());
    return files;
}

// The samples of a technology graph: each nation's line starts at the
// number of technologies of the category the nation knows today, as the
// game start's sample does, and rises by a step of its own at every year
// change (both samples of a change alike).
void GiveSamples(CEyrGraphPage& page) {
    for (const auto& line : page.series) {
        const float today = page.GetValue(line->country);
        const float step = static_cast<float>(1 + (line->country + page.category) % 3);
        line->values.clear();
        line->largest = 0.0f;
        for (int k = 0; k < kSamples; ++k) {
            const int year = (k + 1) / 2; // 0 for the start sample
            line->AddValue(today + step * static_cast<float>(year));
        }
    }
}

void WriteReportBookSave(const worldgen::Writer& w) {
    const fs::path& out = w.options().out;
    const std::set<fs::path> before = FilesUnder(out);
    platform::setGameFolder(out);

    SHeadlessRunOptions run;
    run.game = "scenarios\\1836";
    run.seed = w.options().seed;
    run.days = 1;
    run.localCountry = kPlayer;
    run.report = nullptr;
    run.saveAtEnd = kSave;
    bool booked = false;
    run.afterDay = [&] {
        CEyrWindow* book = GetEyrWindow();
        if (!book || !book->IsBuilt()) return;
        for (int number : {17, 18})
            if (auto* page = dynamic_cast<CEyrGraphPage*>(book->PageAt(number))) GiveSamples(*page);
        book->AddHistoryLine("The year-end book was opened for the first time.");
        book->AddHistoryLine("The \"Grand Review\" of the army was held in the capital.");
        book->AddHistoryLine("A new railway line opened between the two largest cities of the realm.");
        booked = true;
    };
    SHeadlessRunResult result;
    const int code = RunHeadlessGame(run, &result);
    platform::setGameFolder({});

    // The run's own files (logs, the options record) are not part of the world.
    const fs::path save = out / "scenarios" / "save games" / "report book.zug";
    for (const fs::path& file : FilesUnder(out))
        if (!before.count(file) && file != save) fs::remove(file);
    if (code != 0 || !result.saved || !booked) {
        std::fprintf(stderr, "worldgen: the report book's save could not be made\n");
        std::exit(1);
    }
}

} // namespace

HALBRENT_WORLDGEN_STEP(960, "report book save", WriteReportBookSave);

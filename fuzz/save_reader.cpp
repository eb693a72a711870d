// Feeds arbitrary bytes to the save and scenario reader as a whole file, the
// way a save received from a peer is read: every top-level entry (header,
// globaldata, province, country with its units and leaders, history, year-end
// report, interface ...) goes to the game's own readers, then the whole game
// is written out again. Every path must end without a crash, a hang, a leak
// or a sanitizer report. Each input starts on a fresh world and leaves
// nothing behind for the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFolder.h"
#include "SessionWorld.h"
#include "core/Parser.h"
#include "session/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("save");
    static const bool files = fuzz::PrepareSessionFiles(folder);
    (void)files;
    fuzz::SessionWorld world;
    {
        CParser parser("fuzz.zug", reinterpret_cast<const char*>(data), size);
        parser.ReadAll();
    }
    // The world as read, written whole; the text goes nowhere.
    CParser writer("/dev/null", "w");
    if (writer.IsOpen()) {
        SaveGame(writer);
        writer.Close();
    }
    return 0;
}

/*
 * Boils a fixed list of data files down to one 32-bit number and keeps it with the version code
 * and text in a single shared record. ComputeDataChecksum fills the record, so it has to run
 * before the checksum there is used; ChecksumFile gives it one number per file.
 */
#include "session/VersionRecord.h"

#include <cstdio>
#include <cstring>

#include "platform/Files.h"

const char* const kChecksumFiles[kChecksumFileCount] = {
    "db\\province.csv",
    "db\\country.csv",
    "db\\revolt.txt",
    "db\\reform_effects.csv",
    "db\\reforms.csv",
    "db\\topology.csv",
    "db\\vegetation.csv",
    "db\\economy\\factory-input.txt",
    "db\\economy\\factory-output.txt",
    "db\\economy\\factory-construction.txt",
    "db\\economy\\factory-time.txt",
    "db\\economy\\life-need.txt",
    "db\\economy\\everyday-need.txt",
    "db\\economy\\luxury-need.txt",
    "db\\economy\\misc.txt",
    "db\\economy\\projects-cost.txt",
    "db\\economy\\projects-time.txt",
    "db\\economy\\conversion-costs.txt",
    "db\\economy\\resource-prices.txt",
    "db\\leaders\\personality_effects.csv",
    "db\\leaders\\background_effects.csv",
    "db\\tech\\army_tech.txt",
    "db\\tech\\navy_tech.txt",
    "db\\tech\\commerce_tech.txt",
    "db\\tech\\culture_tech.txt",
    "db\\tech\\industry_tech.txt",
    "db\\tech\\army_inventions.txt",
    "db\\tech\\navy_inventions.txt",
    "db\\tech\\commerce_inventions.txt",
    "db\\tech\\culture_inventions.txt",
    "db\\tech\\industry_inventions.txt",
    "db\\units\\artillery.txt",
    "db\\units\\barrel.txt",
    "db\\units\\battleship.txt",
    "db\\units\\cavalry.txt",
    "db\\units\\clipper_transport.txt",
    "db\\units\\commerce_raider.txt",
    "db\\units\\corvette.txt",
    "db\\units\\cruiser.txt",
    "db\\units\\cuirassier.txt",
    "db\\units\\destroyer.txt",
    "db\\units\\dragoon.txt",
    "db\\units\\dreadnought.txt",
    "db\\units\\engineer.txt",
    "db\\units\\frigate.txt",
    "db\\units\\guard.txt",
    "db\\units\\modern_cruiser.txt",
    "db\\units\\hq.txt",
    "db\\units\\hussar.txt",
    "db\\units\\infantry.txt",
    "db\\units\\ironclad.txt",
    "db\\units\\irregular.txt",
    "db\\units\\manowar.txt",
    "db\\units\\minelayer.txt",
    "db\\units\\minesweeper.txt",
    "db\\units\\monitor.txt",
    "db\\units\\none.txt",
    "db\\units\\regular.txt",
    "db\\units\\steamer_transport.txt",
    "db\\units\\submarine.txt",
    "db\\units\\torpedo_boat.txt",
};

VersionRecord& GetVersionRecord() {
    static VersionRecord record;
    return record;
}

int32_t ChecksumFile(const char* path) {
    const std::string real = platform::resolvePath(path ? path : "").string();
    std::FILE* f = std::fopen(real.c_str(), "rb");
    // A file that cannot be opened counts as 0, so it adds nothing to the sum.
    if (!f) return 0;
    // Not cleared between reads: after bytes 1 2 3 4 5 the second word is 5 2 3 4, and clearing it
    // could change the checksum of files whose length is no multiple of four.
    uint8_t word[4] = {}; // one buffer for the whole file
    uint32_t s = 0;
    for (;;) {
        const size_t n = std::fread(word, 1, sizeof word, f);
        if (n == 0) break;
        // Built with the first byte lowest, so the result does not depend on the machine's byte
        // order.
        const uint32_t w = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                           uint32_t(word[3]) << 24;
        // The shift makes the order of the words count: the words 1 and 2 give 2 and then 8, but 2
        // and 1 give 4 and then 10.
        s = ((s << 1) | w) + w;
        if (n < sizeof word) break;
    }
    std::fclose(f);
    return static_cast<int32_t>(s);
}

void ComputeDataChecksum() {
    VersionRecord& record = GetVersionRecord();
    record.versionCode = kVersionCode;
    // Unsigned, so that an overflow wraps instead of being undefined. Plain addition makes the
    // order of the file list irrelevant.
    uint32_t sum = 0;
    for (const char* file : kChecksumFiles)
        sum += static_cast<uint32_t>(ChecksumFile(file));
    record.dataChecksum = static_cast<int32_t>(sum);
    record.versionText = kVersionText;
}

// The version record: what two machines compare before they play together.
// A version code fixed in the program, a checksum over the rule-data files
// read at start-up, and the version text the front end shows. Computed once
// at start-up, then only read.
#pragma once

#include <cstdint>
#include <string>

struct VersionRecord {
    int32_t versionCode = 0;
    int32_t dataChecksum = 0;
    std::string versionText; // at most 255 characters
};

constexpr int32_t kVersionCode = 131103; // 0x2001F
constexpr const char* kVersionText = "Halbrent - 2.01";

// The program's one record.
VersionRecord& GetVersionRecord();

// The checksum of one file (a game path): each little-endian 32-bit word w
// turns the running value s into ((2 s) | w) + w, wrapping in 32 bits. A
// last word of 1 to 3 bytes replaces only the low bytes of the word before
// it (the buffer starts as zero). 0 when the file cannot be opened.
//
// Since s doubles at every word, only the last 32 words (128 bytes) of a
// file can change the result: peers compare this value as it is, so it stays
// as weak as it is, and it is no integrity check.
int32_t ChecksumFile(const char* path);

// The rule-data files of the checksum, in the order they are summed.
constexpr int kChecksumFileCount = 61;
extern const char* const kChecksumFiles[kChecksumFileCount];

// Fills the record: the version code, the wrapping sum of the checksums of
// the files above, and the version text.
void ComputeDataChecksum();

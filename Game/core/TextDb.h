// The localised text database: every text the game shows, looked up by key
// without regard to case. Loaded once at start-up from the ten files under
// config\ for one language column.
#pragma once

#include "core/Dictionary.h"

#include <string>

class CTextDb : public CDictionary<std::string> {
public:
    static constexpr const char* kUnknown = "UNKNOWN STRING WANTED\n";
    static constexpr int kLanguageColumns = 10;
    static constexpr int kMaxKey = 255;
    static constexpr int kMaxText = 8191;

    // Loads the ten files for the language column 0..9 into the program's
    // database; missing files are skipped. Always true.
    static bool Load(int column);
    // The text of the key, or kUnknown. The text stays valid until the next
    // Load or Unload.
    static const char* GetText(const char* key);
    static const char* GetText(const std::string& key) { return GetText(key.c_str()); }
    // Frees every text (program exit, tests).
    static void Unload();

    // The program's database.
    static CTextDb& Instance();

    // The same on this database.
    bool LoadColumn(int column);
    const char* Text(const char* key) const;

    // The files in load order.
    static const char* const kFiles[10];

private:
    void LoadFile(const char* path, int column);
};

/*
 * Fills the dictionary with one language column of a fixed list of files and answers texts by key.
 * A load clears the old texts, brackets the insertions of all files between BeginBulk and Build,
 * and lets LoadFile pick the wanted column from each record. The static functions act on the one
 * database that Instance creates on first use.
 */
#include "core/TextDb.h"

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "platform/Files.h"

const char* const CTextDb::kFiles[10] = {
    "config\\modtext.csv",        "config\\newtext.csv",   "config\\text.csv",
    "config\\event_text.csv",     "config\\province_names.csv", "config\\tech_names.csv",
    "config\\unit_names.csv",     "config\\world_names.csv",    "config\\scenario_text.csv",
    "config\\extra_txt.csv",
};

namespace {
// "\n" written as the two characters backslash and n stands for a line break.
std::string ExpandLineBreaks(const std::string& text) {
    // A backslash before another character, or as the last one, is copied as it stands.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

CTextDb& CTextDb::Instance() {
    static CTextDb db;
    return db;
}

bool CTextDb::Load(int column) { return Instance().LoadColumn(column); }

const char* CTextDb::GetText(const char* key) { return Instance().Text(key); }

void CTextDb::Unload() { Instance().ClearAll(); }

bool CTextDb::LoadColumn(int column) {
    ClearAll();
    BeginBulk();
    for (const char* file : kFiles) LoadFile(file, column);
    Build();
    return true;
}

void CTextDb::LoadFile(const char* path, int column) {
    if (!platform::fileExists(path)) return; // a missing file is skipped quietly
    CExcelFile table(path);
    std::string key, text, chosen;
    while (table.ReadString(key, kMaxKey)) {
        // The end mark stops this file even when more lines follow.
        if (EqualsNoCase(key.c_str(), "#EOF")) return;
        if (key.size() >= 2 && key[0] != '#') {
            for (char c : key)
                if (c == ' ') CriticalError("ERROR in language file, token '%s'\n", key.c_str());
            // Without this a record that ends before the wanted column would inherit the text of
            // the record before it.
            chosen.clear();
            // The ten texts; a record that ends early leaves the rest empty
            // and does not reach into the next line.
            for (int i = 0; i < kLanguageColumns && !table.FieldEndedLine(); ++i) {
                if (!table.ReadString(text, kMaxText)) break;
                if (i == column) chosen = text;
            }
            // A record without the wanted column is still inserted, with an empty text, so its key
            // is found and does not answer kUnknown.
            Insert(key.c_str(), new std::string(ExpandLineBreaks(chosen)));
        }
        if (!table.NextLine()) return;
    }
}

const char* CTextDb::Text(const char* key) const {
    if (const std::string* text = Lookup(key)) return text->c_str();
    NullLog("Unable to find string for key: %s\n", key ? key : "");
    return kUnknown;
}

// Texts for the text database's own files: one note in each config\ file that
// no other step fills, so the sample world has all ten, and in
// extra_txt.csv (read last) the record layouts the loader must cope with:
// texts with line breaks, comment and one-character keys, records that end
// early, empty lines, a text per language column, a lower-case "#eof" with a
// line after it. Written through the shared text files of Texts.cpp.
#include "WorldGen.h"

#include <string>

namespace {

constexpr int kLanguages = 10;

// One record whose column c holds the text followed by " [c]" (column 0 the
// text alone), so a load of another column can be told apart.
std::string PerColumn(const std::string& key, const std::string& text) {
    std::string out = key;
    for (int i = 0; i < kLanguages; ++i)
        out += ";" + text + (i ? " [" + std::to_string(i) + "]" : std::string());
    return out + ";";
}

void AddLayouts() {
    using worldgen::addText;
    using worldgen::addTextLine;
    const std::string file = "extra_txt.csv";
    addText(file, "TXT_LINEBREAK", "First line\\nSecond line");
    addTextLine(file, PerColumn("TXT_COLUMNS", "Column text"));
    addTextLine(file, "X;a one-character key is a comment;;;;;;;;;;");
    addTextLine(file, "#COMMENTED;not a text;;;;;;;;;;");
    addTextLine(file, "TXT_EMPTY;;;;;;;;;;;");
    // The tenth text ends at the line end, without a ';' after it.
    std::string noTrail = "TXT_NO_TRAIL";
    for (int i = 0; i < kLanguages; ++i) noTrail += ";no trail " + std::to_string(i);
    addTextLine(file, noTrail);
    addText(file, "TXT_AFTER_NO_TRAIL", "Read after a record without a final semicolon");
    addTextLine(file, "");
    addText(file, "TXT_AFTER_EMPTY_LINE", "Read after an empty line");
    addTextLine(file, "TXT_KEY_ONLY");
    addText(file, "TXT_AFTER_KEY_ONLY", "Read after a line holding only a key");
    addTextLine(file, "TXT_SHORT;only;three texts");
    addText(file, "TXT_AFTER_SHORT", "Read after a short record");
    addText(file, "Txt_Mixed_Case", "Found in any case");
    addText(file, "TXT_FORMAT", "%s has %d provinces");
    addTextLine(file, "#eof;;;;;;;;;;;");
    addText(file, "TXT_AFTER_EOF", "Never read: the file has ended");
}

void AddTextDatabaseFiles() {
    const char* const notes[][2] = {
        {"modtext.csv", "MODTEXT_NOTE"},       {"newtext.csv", "NEWTEXT_NOTE"},
        {"event_text.csv", "EVENT_TEXT_NOTE"}, {"province_names.csv", "PROVINCE_NAMES_NOTE"},
        {"tech_names.csv", "TECH_NAMES_NOTE"}, {"unit_names.csv", "UNIT_NAMES_NOTE"},
        {"world_names.csv", "WORLD_NAMES_NOTE"}, {"scenario_text.csv", "SCENARIO_TEXT_NOTE"},
        {"extra_txt.csv", "EXTRA_TXT_NOTE"},
    };
    for (const auto& n : notes)
        worldgen::addText(n[0], n[1], std::string("Read from ") + n[0]);
    AddLayouts();
}

} // namespace

HALBRENT_WORLDGEN_STEP(230, "text database files",
                       [](const worldgen::Writer&) { AddTextDatabaseFiles(); });

// The text database files under config\: every key that a step added with
// addText (and every line added with addTextLine), in the order added, one
// file per name.
#include "WorldGen.h"

#include <map>
#include <utility>
#include <vector>

namespace worldgen {

// The finished lines of each file.
using TextTable = std::map<std::string, std::vector<std::string>>;

static TextTable& TextFiles() {
    static TextTable files;
    return files;
}

void addText(const std::string& file, const std::string& key, const std::string& text) {
    std::string line = key + ";";
    for (int column = 0; column < 10; ++column) line += text + ";";
    TextFiles()[file].push_back(std::move(line));
}

void addTextLine(const std::string& file, const std::string& line) {
    TextFiles()[file].push_back(line);
}

} // namespace worldgen

HALBRENT_WORLDGEN_STEP(900, "texts", [](const worldgen::Writer& w) {
    for (const auto& [file, entries] : worldgen::TextFiles()) {
        std::string out = "#key;text0;text1;text2;text3;text4;text5;text6;text7;text8;text9;\n";
        for (const std::string& line : entries) out += line + "\n";
        out += "#EOF;;;;;;;;;;;\n";
        w.file("config\\" + file, out);
    }
});

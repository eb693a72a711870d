/*
 * Runs a list of registered generation steps in rank order, each writing its files below one
 * output folder. Registrars fill the shared list, and main parses the options, sorts a copy of the
 * list and hands one Writer to every step in turn. Steps can also read back text files, so one
 * that builds on another's output needs the higher rank. Both directions resolve paths without
 * regard to case, so they reach the same file.
 */
#include "WorldGen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace worldgen {

// The list is built on first use, so a registrar that is a global in another source file can add
// to it before main, whatever the initialisation order.
std::vector<RegisteredStep>& steps() {
    static std::vector<RegisteredStep> all;
    return all;
}

StepRegistrar::StepRegistrar(int rank, const char* name, Step step) {
    steps().push_back({rank, name, std::move(step)});
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 may be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The game finds its files whatever the case of their names, as on the
// system the data was made for; two steps naming one folder in two cases
// must therefore write into one folder, never into two the game cannot tell
// apart. Each part of the path takes the name of an entry that is already
// there.
std::filesystem::path ExistingCase(const std::filesystem::path& root, const std::string& rel) {
    std::filesystem::path at = root;
    size_t start = 0;
    // For "map/a.txt" (9 characters) the parts are 0..3 and 4..9; start then becomes 10 and ends
    // the loop.
    while (start <= rel.size()) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        std::string part = rel.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // With the error code, a folder that does not exist yet lists as empty instead of
        // throwing, and the part keeps its given spelling.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
            const std::string name = entry.path().filename().string();
            if (SameIgnoringCase(name, part)) {
                part = name;
                break;
            }
        }
        at /= part;
    }
    return at;
}

} // namespace

void Writer::file(const std::string& rel, const std::string& content, bool textMode) const {
    std::string norm = rel;
    std::replace(norm.begin(), norm.end(), '\\', '/');
    const std::filesystem::path p = ExistingCase(opt_.out, norm);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    if (!textMode) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    } else {
        // Expects bare \n line ends: "a\nb" grows from 3 to 4 bytes, and an existing \r would be
        // doubled.
        std::string crlf;
        crlf.reserve(content.size() + content.size() / 16);
        for (char c : content) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
    }
    if (!out) {
        std::fprintf(stderr, "worldgen: cannot write %s\n", p.string().c_str());
        std::exit(1);
    }
}

// Drops every \r, so text mode output comes back with \n alone; a file that cannot be opened gives
// an empty string.
std::string Writer::readBack(const std::string& rel) const {
    std::string norm = rel;
    std::replace(norm.begin(), norm.end(), '\\', '/');
    std::ifstream in(ExistingCase(opt_.out, norm), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(text, '\r');
    return text;
}

} // namespace worldgen

int main(int argc, char** argv) {
    worldgen::Options opt;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            opt.out = argv[++i];
        } else if (!std::strcmp(argv[i], "--small")) {
            opt.small = true;
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            opt.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: halbrent_worldgen --out DIR [--small] [--seed N]\n");
            return 2;
        }
    }
    if (opt.out.empty()) {
        std::fprintf(stderr, "halbrent_worldgen: --out is required\n");
        return 2;
    }
    std::filesystem::create_directories(opt.out);
    auto all = worldgen::steps();
    // Stable, so steps of equal rank keep their registration order.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
    const worldgen::Writer writer(opt);
    for (const auto& s : all) s.step(writer);
    return 0;
}

#include "WorldGen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace worldgen {

std::vector<RegisteredStep>& steps() {
    static std::vector<RegisteredStep> all;
    return all;
}

StepRegistrar::StepRegistrar(int rank, const char* name, Step step) {
    steps().push_back({rank, name, std::move(step)});
}

void Writer::file(const std::string& rel, const std::string& content, bool textMode) const {
    std::string norm = rel;
    std::replace(norm.begin(), norm.end(), '\\', '/');
    const std::filesystem::path p = opt_.out / norm;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    if (!textMode) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    } else {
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
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
    const worldgen::Writer writer(opt);
    for (const auto& s : all) s.step(writer);
    return 0;
}

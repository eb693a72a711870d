// Feeds arbitrary bytes to the block readers of saves and scenarios one
// block at a time. The first byte picks the reader and whether the file is
// a save or a scenario (their rules differ); the rest is the block's text,
// after its opening brace:
//   0  a country block (with its units, divisions, leaders, states ...),
//   1  a province block (pops, buildings, forts, claims ...),
//   2  the header block,
//   3  a land unit, 4 a naval unit, 5 a leader, each inside a country block.
// The block read is written back. Every path must end without a crash, a
// hang, a leak or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "SessionWorld.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "session/ScenarioInfo.h"

namespace {

constexpr int kCountryIndex = 5;
constexpr int kProvinceId = 30;

void WriteBack(CFieldDescriptor* tree) {
    if (!tree) return;
    tree->Hold();
    CFieldDescriptor::Release(tree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("blocks");
    static const bool files = fuzz::PrepareSessionFiles(folder);
    (void)files;
    if (size == 0) return 0;
    fuzz::SessionWorld world;
    ScenarioHeader().saved = (data[0] & 0x80) != 0;
    const int kind = (data[0] & 0x7F) % 6;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Units and leaders are read where a file has them: inside a country.
    if (kind == 3) text = "landunit = { " + text;
    if (kind == 4) text = "navalunit = { " + text;
    if (kind == 5) text = "leader = { " + text;
    CParser parser("fuzz", text.data(), text.size());
    switch (kind) {
    case 1: {
        CProvince& p = *GetProvince(kProvinceId);
        p.Read(parser);
        WriteBack(p.Write());
        break;
    }
    case 2: {
        auto* header = new CScenarioInfo;
        ReplaceScenarioHeader(header);
        header->saved = (data[0] & 0x80) != 0;
        header->Read(parser);
        WriteBack(header->Write());
        break;
    }
    default: {
        CCountry* c = CCountry::Create(kCountryIndex);
        if (!c) return 0;
        c->Read(parser);
        WriteBack(c->Write());
        break;
    }
    }
    return 0;
}

// db\randomleaders.csv (tag; leader name) and db\unitnames.csv (tag; unit
// type, or "BB"/"CV"; division name), with the texts the name builders use:
// ordinal suffixes, division designations and army and fleet classes.
#include <string>

#include "WorldGen.h"

namespace {

const char* const kRealTags[] = {
#include "world/CountryTagList.inc"
};
constexpr int kRealCountries = 194;

const char* const kSyllables[] = {"an", "ber", "cor", "dal", "en", "fer", "gar", "hal", "ist", "jor",
                                  "kel", "lor", "mar", "nor", "ost", "pel", "quin", "ros", "sten", "tor",
                                  "ul", "var", "wen", "yor", "zel"};
constexpr int kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];

std::string Word(worldgen::Random& rnd, int syllables) {
    std::string s;
    for (int i = 0; i < syllables; ++i) s += kSyllables[rnd.below(kSyllableCount)];
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

const char* const kTexts[][2] = {
    {"0TH", "th"}, {"1ST", "st"}, {"2ND", "nd"}, {"3RD", "rd"}, {"4TH", "th"},
    {"5TH", "th"}, {"6TH", "th"}, {"7TH", "th"}, {"8TH", "th"}, {"9TH", "th"},
    {"1TH", "th"}, {"2TH", "th"}, {"3TH", "th"},
    {"DIVISION", "Division"}, {"DIV_REGULARS", "Regulars"}, {"DIV_RESERVES", "Reserves"},
    {"DIV_COLONIALS", "Colonials"}, {"DIV_NATIVES", "Natives"},
    {"UNITNAMEARMY", "Army"}, {"UNITNAMECORPS", "Corps"}, {"UNITNAMEFLEET", "Fleet"},
    {"UNITNAMESQUADRON", "Squadron"},
};

} // namespace

HALBRENT_WORLDGEN_STEP(515, "name tables", [](const worldgen::Writer& w) {
    worldgen::Random rnd(w.options().seed + 515);
    const bool small = w.options().small;
    // Real countries draw from their own pools; the spare tags and the rebels
    // point at real countries in db\country.csv and have none of their own.
    std::string leaders;
    for (int c = 0; c < kRealCountries; ++c) {
        const int count = small ? 4 : 20 + rnd.below(30);
        for (int i = 0; i < count; ++i)
            leaders += std::string(kRealTags[c]) + ";" + Word(rnd, 2) + " " + Word(rnd, 3) + ";\n";
    }
    w.file("db\\randomleaders.csv", leaders);

    std::string units;
    for (int c = 0; c < kRealCountries; ++c) {
        const int types = small ? 12 : 25;
        for (int t = 0; t < types; ++t) {
            const int count = small ? 2 : 3 + rnd.below(6);
            for (int i = 0; i < count; ++i) {
                // Battleships and carriers are written with their letter forms.
                const std::string type = t == 4 ? (i % 2 ? "bb" : "BB") : t == 11 ? "CV" : std::to_string(t);
                units += std::string(kRealTags[c]) + ";" + type + ";" + Word(rnd, 3) + ";\n";
            }
        }
    }
    w.file("db\\unitnames.csv", units);
    for (const auto& t : kTexts) worldgen::addText("newtext.csv", t[0], t[1]);
});

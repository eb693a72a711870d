/*
 * Turns a scenario's pop table into pops standing in their provinces. Each line is split into
 * eight fields, its words are looked up as culture, religion, type and ideology, and all these
 * checks run before the first CPop is made, so a rejected line is reported and leaves nothing half
 * built. An accepted line is then cut into pops of at most 1.0, which share the line's values and
 * their type's starting cash, get an id each and join the province's list.
 */
#include "world/PopFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/Keywords.h"
#include "world/Culture.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {

// The largest size one line may give (units of 1,000 people: 1,000 pops).
constexpr int kMaxPopLineSize = 100000;
// Indexed by pop type, so the order here must follow the type numbers.
constexpr float kStartingCash[kPopTypeCount] = {200, 1200, 100, 300, 50, 30, 30, 20, 20, 0};

// An integer column, or the default when the column is empty.
int IntOr(const std::string& field, int fallback) {
    if (field.empty()) return fallback;
    // Text that is not a number gives 0, not the fallback, which stands in for an empty column
    // only.
    return std::atoi(field.c_str());
}

} // namespace

float PopStartingCash(int type) {
    return type >= 0 && type < kPopTypeCount ? kStartingCash[type] : 10.0f;
}

int LoadPopFile(const char* path) {
    CExcelFile table(path);
    if (!table.IsOpen() || !table.SkipLines(1)) return 0;
    int made = 0;
    // Counts from the line after the heading, empty lines included, for the messages below.
    for (int line = 1;; ++line) {
        // The eight columns of one line; a line that ends early is reported.
        std::string fields[8];
        int count = 0;
        bool atEnd = false;
        while (count < 8) {
            if (!table.ReadString(fields[count])) {
                // A last line without its line end still counts.
                atEnd = true;
                if (!fields[count].empty()) ++count;
                break;
            }
            ++count;
            if (table.FieldEndedLine()) break;
        }
        // Drops any columns past the eighth, so that the next round begins at the start of a line.
        // After a field that ended its line this would swallow the following line, hence the test.
        if (count == 8 && !atEnd && !table.FieldEndedLine()) table.NextLine();
        if (count == 0 || (count == 1 && fields[0].empty())) {
            if (atEnd) break;
            continue; // an empty line
        }
        if (count < 8) {
            CriticalError("Short line %d in '%s'", line, path);
            if (atEnd) break;
            continue;
        }
        const int provinceId = std::atoi(fields[0].c_str());
        const std::string& cultureWord = fields[1];
        const std::string& religionWord = fields[2];
        const std::string& typeWord = fields[3];
        const std::string& ideologyWord = fields[4];
        const std::string& consciousnessText = fields[5];
        const std::string& militancyText = fields[6];
        const int size = std::atoi(fields[7].c_str());

        CProvince* province = FindProvince(provinceId);
        if (!province) {
            CriticalError("Pops assigned to province %d in '%s'", provinceId, path);
            continue;
        }
        const int culture = CultureFromName(cultureWord.c_str());
        // The look-up gives 0 both for "none" and for an unknown name, so only the word itself
        // tells the two apart. Religion below works the same way.
        if (culture == 0 && strcasecmp(cultureWord.c_str(), "none") != 0) {
            CriticalError("Unknown culture '%s' in '%s'", cultureWord.c_str(), path);
            continue;
        }
        const int religion = ReligionFromKeyword(LookupKeyword(religionWord.c_str()));
        if (religion == kReligionNone && strcasecmp(religionWord.c_str(), "none") != 0) {
            CriticalError("Unknown religion '%s'", religionWord.c_str());
            continue;
        }
        const int type = PopTypeFromKeyword(LookupKeyword(typeWord.c_str()));
        if (type < 0 || type >= kPopTypeCount) {
            CriticalError("Illegal workforce type in '%s' line %d.", path, line);
            continue;
        }
        int ideology = 1;
        if (!ideologyWord.empty()) {
            ideology = IdeologyFromKeyword(LookupKeyword(ideologyWord.c_str()));
            if (ideology < 0 || ideology >= kIdeologyCount) {
                CriticalError("Unknown ideology '%s' in '%s'", ideologyWord.c_str(), path);
                continue;
            }
        }
        // One line makes a pop per 100 of its size; a size past what any
        // province holds is a data error, not a request for millions of pops.
        if (size > kMaxPopLineSize) {
            CriticalError("Pop size %d too large in '%s' line %d.", size, path, line);
            continue;
        }
        // Values outside 0 to 10 are pulled to the nearer end, the range that the daily step keeps
        // as well.
        const float consciousness = static_cast<float>(std::clamp(IntOr(consciousnessText, 5), 0, 10));
        const float militancy = static_cast<float>(std::clamp(IntOr(militancyText, 5), 0, 10));

        // A size of 250 makes pops of 1.0, 1.0 and 0.5; a size of 0 or less makes none.
        for (int remaining = size; remaining > 0; remaining -= 100) {
            auto* pop = new CPop(type);
            pop->SetCulture(culture);
            pop->religion = religion;
            pop->ideology = ideology;
            pop->SetConsciousness(consciousness);
            pop->SetMilitancy(militancy);
            pop->SetSize(std::clamp(static_cast<float>(remaining) * 0.01f, 0.0f, 1.0f));
            pop->AssignNewId();
            pop->SetCash(std::clamp(PopStartingCash(type), 0.0f, 99999.0f));
            pop->SetProvince(province);
            province->pops.AddTail(pop);
            ++made;
        }
    }
    return made;
}

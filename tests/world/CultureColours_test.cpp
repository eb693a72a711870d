/*
 * Checks the fixed lookups for cultures, ideologies and religions, and the order in which cultures
 * are listed. Colours depend on the global PixelFormat, so colour checks run inside InFormat,
 * which sets the format and puts the old one back. The sorting test loads the localised names
 * first and releases them itself, as there is no fixture here.
 */
#include "world/Culture.h"

#include <gtest/gtest.h>

#include <set>

#include "core/TextDb.h"
#include "core/Utilities.h"
#include "gfx/GfxAccess.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

// Runs the body with the screen in the pixel format (0 = 5-6-5, 1 = 5-5-5).
template <class F> void InFormat(int format, F&& body) {
    // The old format is put back after the body. A failed ASSERT in a lambda only leaves that
    // lambda, so the restore still runs.
    const int saved = PixelFormat;
    PixelFormat = format;
    body();
    PixelFormat = saved;
}

TEST(CultureColour, PackedForTheScreenFormat) {
    struct Case {
        int culture;
        uint16_t rgb565;
        uint16_t rgb555;
    };
    // The rows fit g = (culture + 8) % 14, b = culture % 4 and r = culture / 8. Culture 9 gives 3,
    // 1 and 1, packed as 6401 in the first format and 3201 in the second.
    const Case cases[] = {
        {0, 8 * 2048, 8 * 1024},                       // g 8, b 0, r 0
        {9, 3 * 2048 + 256 + 1, 3 * 1024 + 128 + 1},  // g 3, b 1, r 1
        {6, 0 * 2048 + 2 * 256, 2 * 128},             // g 0, b 2, r 0
        {328, 0 * 2048 + 0 + 41, 41},                  // g 336 % 14 = 0, b 0, r 41
    };
    for (const Case& c : cases) {
        InFormat(0, [&] { EXPECT_EQ(CultureColour(c.culture), c.rgb565) << c.culture; });
        InFormat(1, [&] { EXPECT_EQ(CultureColour(c.culture), c.rgb555) << c.culture; });
    }
}

TEST(CultureVocabulary, MobileCultures) {
    const std::set<int> mobile = [] {
        std::set<int> s;
        for (int i = 1; i <= 40; ++i) s.insert(i);
        for (int i : {50, 51, 52, 219, 220}) s.insert(i);
        for (int i = 88; i <= 106; ++i) s.insert(i);
        for (int i = 229; i <= 253; ++i) s.insert(i);
        return s;
    }();
    // The loop runs one step past both ends, so -1 and kCultureCount have to come out as not
    // mobile.
    for (int c = -1; c <= kCultureCount; ++c)
        EXPECT_EQ(IsMobileCulture(c), mobile.count(c) == 1) << c;
}

TEST(IdeologyAndReligionVocabulary, Partners) {
    // Partners come in the pairs 0-1, 2-3 and 4-5, the same in both directions. Ideology 6 has
    // none and isn't its own partner.
    const bool expected[kIdeologyCount][kIdeologyCount] = {
        {0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    };
    for (int a = 0; a < kIdeologyCount; ++a)
        for (int b = 0; b < kIdeologyCount; ++b)
            EXPECT_EQ(IsPartnerIdeology(a, b), expected[a][b]) << a << " " << b;
    EXPECT_FALSE(IsPartnerIdeology(6, -1));
    EXPECT_FALSE(IsPartnerIdeology(7, 0));
    EXPECT_FALSE(IsPartnerIdeology(-1, 0));
}

TEST(IdeologyAndReligionVocabulary, Colours) {
    InFormat(0, [] {
        EXPECT_EQ(IdeologyColour(0), CGfxAccess::PackColor(0, 0, 128));
        EXPECT_EQ(IdeologyColour(5), IdeologyColour(0)); // communists share the dark blue
        EXPECT_EQ(IdeologyColour(2), CGfxAccess::PackColor(255, 255, 0));
        EXPECT_EQ(IdeologyColour(6), CGfxAccess::PackColor(32, 32, 32));
        // Values outside the seven ideologies give colour 0 and do not read past the table.
        EXPECT_EQ(IdeologyColour(7), 0);
        EXPECT_EQ(IdeologyColour(-1), 0);
        EXPECT_EQ(ReligionColour(2), CGfxAccess::PackColor(192, 160, 100));
        EXPECT_EQ(ReligionColour(11), CGfxAccess::PackColor(255, 255, 255));
        EXPECT_EQ(ReligionColour(12), 0);
        EXPECT_EQ(ReligionColour(32), 0);
    });
    // The expected colour is packed inside the body too, so both sides use the same format.
    InFormat(1, [] { EXPECT_EQ(ReligionColour(10), CGfxAccess::PackColor(0, 255, 255)); });
}

TEST(CultureOrder, SortedByLocalisedNameWithoutCase) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CTextDb::Load(0);
    SortCultureOrder();
    // Collects every culture shown; a full count at the end proves that the order neither repeats
    // nor loses one.
    std::set<int> seen;
    for (int i = 0; i < kCultureCount; ++i) {
        seen.insert(CultureDisplayOrder(i));
        if (i > 0) {
            const int before = CultureDisplayOrder(i - 1);
            const int here = CultureDisplayOrder(i);
            const int order = CompareNoCase(CultureName(before), CultureName(here));
            // Equal names fall back to the lower index, which keeps the order the same from one
            // sort to the next.
            EXPECT_TRUE(order < 0 || (order == 0 && before < here)) << before << " " << here;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kCultureCount));
    // Positions outside the list give culture 0.
    EXPECT_EQ(CultureDisplayOrder(-1), 0);
    EXPECT_EQ(CultureDisplayOrder(kCultureCount), 0);
    CTextDb::Unload();
    platform::setGameFolder({});
}

} // namespace

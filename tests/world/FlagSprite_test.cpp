/*
 * Checks how a country's shield picture is picked, loaded and swapped, using the generated small
 * sample world. The file name is built from the country's tag and its flag suffix. Creating a
 * country loads the first shield, while a later suffix reaches the sprite when SetFlagSprite is
 * called after SetFlagSuffix. Countries, palettes and the game folder are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/FlagSprite.h"

namespace {

// An absent image gives an empty string, so a shield that did not load shows up as a name
// mismatch. The sprite pair and its first sprite must exist.
std::string ShieldOf(const CCountry& c) {
    const CSharedImage* image = c.flagSpritePair->first->GetImage();
    return image ? image->cacheName : std::string();
}

class FlagSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyAllCountries();
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
    }
    void TearDown() override {
        DestroyAllCountries();
        FreeAllPalettes();
        platform::setGameFolder({});
    }
};

TEST_F(FlagSpriteTest, ACountryIsMadeWithItsShield) {
    CCountry* eng = CCountry::Create(69);
    ASSERT_NE(eng->flagSpritePair, nullptr);
    ASSERT_NE(eng->flagSpritePair->first, nullptr);
    ASSERT_NE(eng->flagSpritePair->second, nullptr);
    CMapSprite& shield = *eng->flagSpritePair->first;
    // An empty suffix: the tag and the extension.
    EXPECT_EQ(ShieldOf(*eng), "gfx\\map\\shields\\ENG.bmp");
    EXPECT_EQ(shield.frameCount, 4);
    EXPECT_EQ(shield.frame, 0);
    EXPECT_TRUE(shield.attached);
    ASSERT_NE(shield.GetPalette(), nullptr);
    EXPECT_EQ(shield.GetPalette()->name, "shield palette.bmp");
    // The generated shield is a real picture of four frames.
    EXPECT_EQ(shield.GetImage()->width, 4 * shield.frameWidth);
    EXPECT_GT(shield.frameWidth, 1);
}

TEST_F(FlagSpriteTest, ANewSuffixReloadsFrameZero) {
    CCountry* eng = CCountry::Create(69);
    // Moves off frame 0 first; otherwise the later check for frame 0 would pass even if the reload
    // left the frame alone.
    eng->flagSpritePair->first->SetFrame(3);
    eng->SetFlagSuffix("_x");
    SetFlagSprite(*eng);
    EXPECT_EQ(ShieldOf(*eng), "gfx\\map\\shields\\ENG_x.bmp");
    EXPECT_EQ(eng->flagSpritePair->first->frame, 0);
    EXPECT_EQ(eng->flagSpritePair->first->frameCount, 4);
}

TEST_F(FlagSpriteTest, ASuffixNeverLeadsOutOfItsFolder) {
    CCountry* eng = CCountry::Create(69);
    const struct {
        const char* suffix;
        const char* shield;
    } cases[] = {
        {"..\\..\\..\\etc\\passwd", "gfx\\map\\shields\\ENGetcpasswd.bmp"},
        {"/x", "gfx\\map\\shields\\ENGx.bmp"},
        {"c:_y", "gfx\\map\\shields\\ENGc_y.bmp"},
        {"_x.bmp\x01", "gfx\\map\\shields\\ENG_xbmp.bmp"},
    };
    // One country takes every suffix in turn, so each name must also be free of the suffix before
    // it. Separators, dots, colons and control characters drop out while letters and underscores
    // stay: "c:_y" becomes "c_y".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        eng->SetFlagSuffix(c.suffix);
        SetFlagSprite(*eng);
        EXPECT_EQ(GetShieldBitmapName(69), c.shield);
        EXPECT_EQ(ShieldOf(*eng), c.shield);
    }
}

} // namespace

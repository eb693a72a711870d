/*
 * Places, draws and hit-tests sprites in map pixels, and builds them from sprite definition
 * blocks. The map view is reached only through the hooks, each with a fallback, so sprites also
 * work without a map. A sprite either draws on the screen through the view's transform and zoom,
 * or, in mode 7, straight into its target. ReadSpriteBlock collects a block's settings first and
 * applies them afterwards in a fixed order, counting problems as it goes and carrying on with
 * defaults where it can.
 */
#include "gfx/MapSprite.h"

#include <algorithm>
#include <cstring>

#include "core/Parser.h"
#include "core/Utilities.h"
#include "gfx/Palette.h"

namespace {

uint32_t g_SpriteSeed = 1;
int g_ReaderProblems = 0;

} // namespace

SMapSpriteHooks& MapSpriteHooks() {
    // Built on first use, so the hooks can be reached at any point of start-up.
    static SMapSpriteHooks hooks;
    return hooks;
}

void ResetMapSpriteHooks() {
    MapSpriteHooks() = SMapSpriteHooks();
}

int MapSpriteRandom() {
    // The unsigned product wraps modulo 2^32, which the sequence relies on. From seed 1 the state
    // becomes 2745024 and the answer is 41; answers run from 0 to 32767.
    g_SpriteSeed = g_SpriteSeed * 214013u + 2531011u;
    return static_cast<int>((g_SpriteSeed >> 16) & 0x7FFF);
}

void SeedMapSpriteRandom(uint32_t seed) {
    g_SpriteSeed = seed;
}

int SpriteReaderProblemCount() {
    return g_ReaderProblems;
}

void MapToScreenPoint(int mx, int my, int& sx, int& sy) {
    const auto& h = MapSpriteHooks().mapToScreen;
    if (h) {
        h(mx, my, sx, sy);
    } else {
        sx = mx;
        sy = my;
    }
}

namespace {

int MapZoom() {
    const auto& h = MapSpriteHooks().mapZoom;
    // The clamp keeps the shift counts made from this in range, whatever the hook answers.
    return h ? std::clamp(h(), 0, 4) : 0;
}

GfxRect ViewRect() {
    const auto& h = MapSpriteHooks().viewRect;
    if (h) return h();
    return {0, 0, CGfxAccess::GetScreenWidth(), CGfxAccess::GetScreenHeight()};
}

// A name read from a sprite file names a file inside one folder: no
// separator, no drive and no climbing out.
bool IsPlainName(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails too. An empty name also fails, hence
    // optional names are tested for emptiness before the call.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

} // namespace

// --- CMapSprite --------------------------------------------------------------

void CMapSprite::InitMapDefaults() {
    // Needs the picture already loaded, so each constructor calls this after its base has been
    // built.
    SetOrigin(frameWidth / 2, GetHeight() / 2);
    SetClipRectFrom(ViewRect());
    target = BackImage;
    attached = false;
}

CMapSprite::CMapSprite() : CSprite() {
    InitMapDefaults();
}

CMapSprite::CMapSprite(const std::string& path) : CSprite(path) {
    InitMapDefaults();
}

CMapSprite::CMapSprite(CSharedImage* shared) : CSprite(shared) {
    InitMapDefaults();
}

CMapSprite::CMapSprite(int width, int height, int bits) : CSprite(width, height, bits) {
    InitMapDefaults();
}

CMapSprite::~CMapSprite() = default;

void CMapSprite::AttachToMapView() {
    CImageBase* view = MapSpriteHooks().viewImage ? MapSpriteHooks().viewImage() : nullptr;
    if (view) {
        target = view;
        clip = {0, 0, view->width, view->height};
    }
    // Set even when there is no view image; the sprite then keeps its former target and clip.
    attached = true;
}

void CMapSprite::DetachFromMapView() {
    target = BackImage;
    SetClipRectFrom(ViewRect());
    attached = false;
}

void CMapSprite::SetFrameCount(int n) {
    CSprite::SetFrameCount(n);
    if (frameCount > 1) SetFrame(MapSpriteRandom() % frameCount);
    const int z = std::clamp(zoom, 0, 4);
    // Replaces any origin set before, so a custom origin must follow this call. A frame 40 wide
    // and 30 high at zoom 1 gets (10, 7).
    SetOrigin((frameWidth >> z) / 2, (GetImage() ? GetImage()->height >> z : 0) / 2);
}

void CMapSprite::ScreenBox(int& px, int& py, int& w, int& h) const {
    MapToScreenPoint(x - originX, y - originY, px, py);
    const int z = std::clamp(zoom, 0, 4);
    const int mz = MapZoom();
    // The sprite's own zoom and the map's both halve the size: 100 pixels with each at 1 become
    // 25.
    w = (frameWidth >> z) >> mz;
    h = ((GetImage() ? GetImage()->height : 0) >> z) >> mz;
}

int CMapSprite::Draw(int mode) {
    CSharedImage* picture = GetImage();
    if (hidden || !picture) return 0;
    // The drawing state lives in the picture, which several sprites may share, so each draw sets
    // it again from this sprite just before the blit. Lighten and multiply pictures keep their
    // kind; other strips turn opaque from alpha 32 up and blend below that.
    if (picture->kind != kImageStripLighten && picture->kind != kImageStripMultiply &&
        picture->GetFrameStrip()) {
        if (alpha >= 32) {
            picture->kind = kImageSystem;
            picture->blendLevel = 0;
        } else {
            picture->kind = kImageStripBlend;
            picture->blendLevel = alpha;
        }
    }
    picture->shade = shade;
    BlitParams p;
    p.source = source;
    if (mode == 7) {
        if (!target) return 0;
        // The target is in map pixels here, so neither the point transform nor the map zoom
        // applies.
        picture->zoomShift = std::clamp(zoom, 0, 4);
        p.x = x - originX;
        p.y = y - originY;
        p.clip = &clip;
        p.target = target;
        picture->Blit(p);
        return 0;
    }
    if (!BackImage) return 0;
    // The two zooms add up as shifts and stop at 4: zoom 3 with map zoom 2 gives 4.
    picture->zoomShift = std::clamp(zoom + MapZoom(), 0, 4);
    const GfxRect view = ViewRect();
    // Left, top and right come from the view, but the clip runs down to the bottom of the screen.
    const GfxRect drawClip{view.left, view.top, view.right, CGfxAccess::GetScreenHeight()};
    MapToScreenPoint(x - originX, y - originY, p.x, p.y);
    p.clip = &drawClip;
    p.target = BackImage;
    picture->Blit(p);
    return 0;
}

bool CMapSprite::HitTest(int sx, int sy) {
    CSharedImage* picture = GetImage();
    if (!picture) return false;
    int px, py, w, h;
    ScreenBox(px, py, w, h);
    // The right and bottom edges are outside the box, so the pixel lookup below stays within the
    // frame's size.
    if (sx < px || sx >= px + w || sy < py || sy >= py + h) return false;
    // A solid sprite is hit anywhere in its box, without looking at its pixels.
    if (solid) return true;
    const int mz = MapZoom();
    // Shifting left undoes the map zoom, and the frame's offset picks its part of the strip. Five
    // pixels into frame 2, 40 wide, at map zoom 1 reads column 10 + 80 = 90.
    return !picture->IsTransparentAt(((sx - px) << mz) + frameWidth * frame, (sy - py) << mz);
}

bool CMapSprite::IntersectsRect(int left, int top, int right, int bottom) {
    int px, py, w, h;
    ScreenBox(px, py, w, h);
    // Boxes that only touch along an edge count as meeting, unlike in HitTest.
    return px + w >= left && right >= px && py + h >= top && bottom >= py;
}

// --- The sprite definition reader ---------------------------------------------

namespace {

// Values gathered while parsing, preset to what an absent key means. Nothing reaches the sprite
// until the block has been read, so the order of keys in the file does not matter.
struct SpriteSettings {
    std::string bitmap;
    std::string palette;
    int originX = 0, originY = 0;
    int frames = 1;
    int speed = 25;
    bool isStatic = false;
    int transparency = 0;
    int opacity = 0;
};

// The body of an origin block, whose opening brace has been taken.
int ReadOrigin(CParser& parser, SpriteSettings& s) {
    return parser.ReadBlock([&]() -> int {
        const CToken& key = parser.Lhs();
        if (EqualsNoCase(key.Text(), "x"))
            s.originX = parser.Rhs().GetInt();
        else if (EqualsNoCase(key.Text(), "y"))
            s.originY = parser.Rhs().GetInt();
        else if (parser.RhsIsBlock())
            return parser.SkipBlock() == 0 ? 0 : -1;
        // Any other key goes to the null log: silently passed over.
        return 0;
    });
}

int Report(CParser& parser, const char* message) {
    // Counts over the whole run, while the returned 1 lets a caller add the problem to its own
    // total.
    ++g_ReaderProblems;
    parser.Error(message);
    return 1;
}

} // namespace

// Speed and attachment are reset before anything is parsed, so they change even when the sprite
// keyword is missing and the function returns at once. Later problems do not stop it: what was
// read is still applied.
int ReadSpriteBlock(CParser& parser, CMapSprite& sprite) {
    int problems = 0;
    sprite.speed = 25;
    sprite.DetachFromMapView();
    if (parser.ReadStatement() != 1 || !EqualsNoCase(parser.Lhs().Text(), "sprite") ||
        !parser.RhsIsBlock())
        return Report(parser, "Sprite keyword not found..");

    SpriteSettings s;
    const int end = parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        const CToken& rhs = parser.Rhs();
        // Tested before the general block check because origin is the one key whose value must be
        // a block.
        if (EqualsNoCase(key, "origin")) {
            if (!parser.RhsIsBlock()) {
                problems += Report(parser, "No left curly");
                return 0;
            }
            return ReadOrigin(parser, s) == 0 ? 0 : -1;
        }
        // The unexpected block is skipped whole, so that its inner keys are not taken for the
        // sprite's.
        if (parser.RhsIsBlock()) {
            problems += Report(parser, "SpriteWorld : Unexpected field");
            return parser.SkipBlock() == 0 ? 0 : -1;
        }
        if (EqualsNoCase(key, "bitmap"))
            s.bitmap = rhs.Text();
        else if (EqualsNoCase(key, "frames"))
            s.frames = rhs.GetInt();
        else if (EqualsNoCase(key, "speed"))
            s.speed = rhs.GetInt();
        else if (EqualsNoCase(key, "static"))
            s.isStatic = EqualsNoCase(rhs.Text(), "yes");
        else if (EqualsNoCase(key, "palette"))
            s.palette = rhs.Text();
        else if (EqualsNoCase(key, "transparency"))
            s.transparency = rhs.GetInt();
        else if (EqualsNoCase(key, "opacity"))
            s.opacity = rhs.GetInt();
        else
            problems += Report(parser, "SpriteWorld : Unexpected field");
        return 0;
    });
    if (end == -1) problems += Report(parser, "Sprite block not closed");

    // A missing bitmap is reported here too; the sprite then keeps the picture it had. A palette
    // may be left out without a report.
    if (!IsPlainName(s.bitmap)) {
        problems += Report(parser, "Sprite bitmap must be a plain file name");
        s.bitmap.clear();
    }
    if (!s.palette.empty() && !IsPlainName(s.palette)) {
        problems += Report(parser, "Sprite palette must be a plain file name");
        s.palette.clear();
    }
    if (!s.bitmap.empty()) sprite.SetImage("gfx\\map\\units\\bmp\\" + s.bitmap);
    CSharedImage* picture = sprite.GetImage();
    const int width = picture ? picture->width : 0;
    // A count outside 1..width would give frames of width 0 (or divide by 0).
    if (s.frames < 1 || s.frames > std::max(width, 1)) {
        problems += Report(parser, "Sprite frame count out of range");
        s.frames = 1;
    }
    // SetFrameCount centres the origin, so the block's origin has to come after it. A block
    // without one gets (0, 0).
    sprite.SetFrameCount(s.frames);
    sprite.SetOrigin(s.originX, s.originY);
    sprite.speed = s.speed;
    if (!s.palette.empty()) sprite.SetPalette(GetPalette(s.palette));
    // A picture that already has its strip, perhaps through another sprite sharing it, is not
    // compressed again.
    if (picture && !picture->GetFrameStrip()) {
        if (picture->bitsPerPixel != 8)
            problems += Report(parser, "Sprite picture is not 8-bit");
        else
            picture->CompressFrames(s.frames);
    }
    // The strip kinds need a strip: a picture that was not compressed keeps
    // its kind.
    if (picture && picture->GetFrameStrip()) {
        // Lighten and multiply are chosen only with opacity 0, and Draw leaves those two kinds as
        // set here.
        if (s.transparency == 1 && s.opacity == 0) {
            picture->kind = kImageStripLighten;
        } else if (s.transparency == 1) {
            if (s.opacity >= 32) {
                picture->kind = kImageSystem;
                picture->blendLevel = 0;
            } else {
                picture->kind = kImageStripBlend;
                picture->blendLevel = s.opacity;
            }
        } else if (s.transparency == 2 && s.opacity == 0) {
            picture->kind = kImageStripMultiply;
        }
    }
    // The sprite was detached at the start, so it ends up attached only if this block says so.
    if (s.isStatic) sprite.AttachToMapView();
    return problems;
}

int CMapSprite::Read(CParser* parser) {
    // The problem count is dropped here; call ReadSpriteBlock directly to get it.
    if (parser) ReadSpriteBlock(*parser, *this);
    return 0;
}

// Display objects: the common base CGfxObject, images shared by file name
// with a reference count, sprites (an image split into equal frames with a
// position, an animation, a clip rectangle and a target), and the widget
// layer, a list of display objects that is itself one.
#pragma once

#include <string>

#include "core/List.h"
#include "core/NamedObject.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"

// A named object that draws itself into an image.
class CGfxObject : public CDrawable, public CGfxAccess {
public:
    using CDrawable::CDrawable;
    ~CGfxObject() override = default;
    int Draw(int pass) override { (void)pass; return 0; }
};

// A System image loaded from a file and shared through the cache.
class CSharedImage : public CImage {
public:
    // Loads the file (the dummy picture when it is missing) in System memory.
    explicit CSharedImage(const std::string& path);
    // A private blank image (kind System) of the given size.
    CSharedImage(int width, int height, int bitsPerPixel);

    std::string cacheName; // the path exactly as the caller wrote it; empty when not cached
    int refCount = 1;
};

// The cache of shared images: 511 buckets by HashName of the name folded to
// lower case, names compared without case inside a bucket: one picture is
// loaded once whatever the letter case of the names it is asked for by.
namespace SharedImageCache {
constexpr int kBuckets = 511;
// The cached image of the path with one more reference, or a new image
// entered with reference count 1.
CSharedImage* Acquire(const std::string& path);
// Drops one reference; at 0 the image leaves the cache (when it is in it)
// and is deleted. Null is ignored.
void Release(CSharedImage* image);
// Cached image of the path without taking a reference, or null.
CSharedImage* Find(const std::string& path);
int GetCount();
} // namespace SharedImageCache

class CSprite : public CGfxObject {
public:
    explicit CSprite(const std::string& path);
    CSprite(); // the dummy picture
    // The picture of a shared image the caller already holds, with one more
    // reference: the same sprite as one made from its name, without the
    // look-up.
    explicit CSprite(CSharedImage* shared);
    CSprite(int width, int height, int bitsPerPixel); // private blank image
    ~CSprite() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    virtual void SetPosition(int px, int py) { x = px; y = py; }
    virtual void MoveBy(int dx, int dy) { x += dx; y += dy; }
    virtual bool HitTest(int px, int py);
    virtual GfxRect GetPosition() const; // left, top = position plus parent offset
    virtual void SetImage(const std::string& path);
    virtual void CreateImage(int width, int height, int bitsPerPixel);
    virtual void SetFrameCount(int n);
    virtual void SetFrame(int f);
    virtual void Tick();
    virtual void AdvanceFrames(int ticks);
    virtual bool IsAnimated() const { return period != 0; }

    void SetOrigin(int ox, int oy) { originX = ox; originY = oy; }
    void SetTargetSurface(CImageBase* image) { target = image; }
    void SetClipRect(int left, int top, int right, int bottom) { clip = {left, top, right, bottom}; }
    void SetClipRectFrom(const GfxRect& rect) { clip = rect; }
    int GetFrameWidth() const;
    int GetHeight() const;
    const char* GetImageName() const;
    void SetPalette(CPalette* p);
    CPalette* GetPalette() const;
    // Replaces a shared image by a private copy loaded from the same file;
    // false without an image file name.
    bool MakeImageUnique();
    void ReleaseImage();
    CImageBase* GetTargetImage() const { return target; }
    void LoadSharedImage(const std::string& path);
    CSharedImage* GetImage() const { return image; }
    // Makes the image a four-frame skinned button (Button.cpp): the caps of
    // the skin for the font around enough centre tiles for the caption (or
    // the fixed width), the caption centred in white with a shadow, grey on
    // the disabled frame; a second caption shows on the pressed frame.
    void BuildSkinnedButton(const std::string& caption, class CFont* font, int fixedWidth,
                            const std::string* secondCaption = nullptr);

    bool hidden = false;
    bool stopAtEnd = false;
    bool solid = false;
    int zoom = 0;
    int x = 0, y = 0;
    int originX = 0, originY = 0;
    int subStep = 0;
    int period = 0; // ticks per frame; 0 = not animated
    CImageBase* target = nullptr;
    GfxRect source;
    GfxRect clip;
    int frameCount = 1;
    int frame = 0;
    int frameWidth = 0;
    int tickCount = 0;
    bool deleteWhenDone = false;
    bool finished = false;
    int shade = 0;
    int parentOffsetX = 0, parentOffsetY = 0;
    CGfxObject* attachment = nullptr; // owned
    int alpha = 32;

private:
    void InitDefaults();
    CSharedImage* image = nullptr;
};

// A list of display objects that does not own them.
class CWidgetList : public CList<CGfxObject*> {};

// A list of display objects that owns its members and is one itself.
class CWidgetLayer : public CWidgetList, public CGfxObject {
public:
    using CGfxObject::CGfxObject;
    ~CWidgetLayer() override;
    // Offers the message from the last member added to the first; the first
    // non-zero answer ends the way: 1 deletes the member, 2 moves it to the
    // end, and the layer answers 3. 0 when no member takes it.
    int HandleEvent(CZUEvent* message) override;
    // Draws from the first member added to the last (later members on top).
    int Draw(int pass) override;
    // Draws from the last member added to the first.
    int DrawAll(int pass = 0);
};

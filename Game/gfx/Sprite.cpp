/*
 * Shares loaded pictures by name among sprites and cuts animation frames out of them. Acquire and
 * Release count the holders of a picture and delete it with the last one; a sprite takes its
 * reference when its image is set and gives it back in ReleaseImage. SetFrameCount divides the
 * picture's width, so it has to follow a change of image, and Draw hands the current frame's
 * rectangle to Blit. CWidgetLayer passes events to its members and carries out their requests to
 * be deleted or moved.
 */
#include "gfx/Sprite.h"

#include <algorithm>
#include <array>

#include "core/Utilities.h"
#include "core/ZUEvent.h"

namespace {

// A node holds no reference of its own: refCount counts only the users, and Release removes the
// node when the last one goes.
struct CacheNode {
    CSharedImage* image;
    CacheNode* next;
    // A hash of the folded name, compared before the names: a bucket holds
    // many names of one folder and one length, which share long prefixes.
    uint32_t key;
};

struct Cache {
    std::array<CacheNode*, SharedImageCache::kBuckets> buckets{};
    int count = 0;
    ~Cache() {
        // The images belong to their last holders; only the nodes go.
        for (CacheNode*& head : buckets)
            while (head) {
                CacheNode* next = head->next;
                delete head;
                head = next;
            }
    }
};

Cache& TheCache() {
    // Never destroyed: sprites held by static objects release their images
    // after the other statics are gone.
    static auto* cache = new Cache;
    return *cache;
}

// Where a name goes: its bucket, HashName of its spelling folded as the
// comparison inside a bucket folds it (so every spelling of one picture
// shares a bucket), and the key of the folded spelling.
struct SPlace {
    int bucket;
    uint32_t key;
};
SPlace PlaceOf(const std::string& name) {
    // HashName's sum of signed characters, taken while folding.
    uint32_t sum = 0, key = 2166136261u;
    // The unsigned sum keeps the bucket index from going negative: a folded byte 0xE9 counts as
    // -23 and simply wraps. The sum ignores the order of characters, so "ab" and "ba" share a
    // bucket, but the key depends on it.
    for (const char c : name) {
        const char f = FoldCase(c);
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(f)));
        key = (key ^ static_cast<uint8_t>(f)) * 16777619u;
    }
    return {static_cast<int>(sum % static_cast<uint32_t>(SharedImageCache::kBuckets)), key};
}

constexpr int kTickAnimationsId = 27;
constexpr int kTickValueOffset = 20;

} // namespace

CSharedImage::CSharedImage(const std::string& path) : CImage(path, 1, false) {}

CSharedImage::CSharedImage(int w, int h, int bits) : CImage(w, h, bits, kImageSystem) {}

namespace SharedImageCache {

namespace {

CSharedImage* FindAt(const SPlace& at, const std::string& path) {
    for (CacheNode* n = TheCache().buckets[static_cast<size_t>(at.bucket)]; n; n = n->next)
        if (n->key == at.key && EqualsNoCase(n->image->cacheName.c_str(), path.c_str())) return n->image;
    return nullptr;
}

} // namespace

// Adds no reference, so the result is good only while some other holder keeps the image.
CSharedImage* Find(const std::string& path) { return FindAt(PlaceOf(path), path); }

CSharedImage* Acquire(const std::string& path) {
    const SPlace at = PlaceOf(path);
    if (CSharedImage* found = FindAt(at, path)) {
        ++found->refCount;
        return found;
    }
    auto* image = new CSharedImage(path);
    image->cacheName = path;
    image->refCount = 1;
    CacheNode*& head = TheCache().buckets[static_cast<size_t>(at.bucket)];
    head = new CacheNode{image, head, at.key};
    ++TheCache().count;
    return image;
}

void Release(CSharedImage* image) {
    if (!image || --image->refCount > 0) return;
    if (!image->cacheName.empty()) {
        // The bucket is worked out again from cacheName, so that name must not change while the
        // image is in the table. Walking by link lets the head and later nodes be unhooked in the
        // same way.
        CacheNode** link = &TheCache().buckets[static_cast<size_t>(PlaceOf(image->cacheName).bucket)];
        while (*link && (*link)->image != image) link = &(*link)->next;
        if (*link) {
            CacheNode* gone = *link;
            *link = gone->next;
            delete gone;
            --TheCache().count;
        }
    }
    delete image;
}

int GetCount() { return TheCache().count; }

} // namespace SharedImageCache

// --- CSprite -----------------------------------------------------------------

void CSprite::InitDefaults() {
    target = BackImage;
    clip = {0, 0, GetScreenWidth(), GetScreenHeight()};
}

CSprite::CSprite(const std::string& path) {
    InitDefaults();
    SetImage(path);
}

CSprite::CSprite() : CSprite(std::string("gfx\\dummy.bmp")) {}

CSprite::CSprite(CSharedImage* shared) {
    InitDefaults();
    originX = originY = 0;
    image = shared;
    // The sprite takes a reference of its own, which its destructor releases; the caller's stays
    // the caller's.
    if (image) ++image->refCount;
    SetFrameCount(1);
}

CSprite::CSprite(int w, int h, int bits) {
    InitDefaults();
    CreateImage(w, h, bits);
    if (image) image->ClearToColorKey();
}

CSprite::~CSprite() {
    ReleaseImage();
    delete attachment;
}

void CSprite::ReleaseImage() {
    SharedImageCache::Release(image);
    image = nullptr;
}

void CSprite::LoadSharedImage(const std::string& path) {
    // Released before the new one is acquired, so a sprite that is the only holder of a picture
    // and sets the same name again loads it anew.
    ReleaseImage();
    image = SharedImageCache::Acquire(path);
}

void CSprite::SetImage(const std::string& path) {
    originX = originY = 0;
    LoadSharedImage(path);
    SetFrameCount(1);
}

void CSprite::CreateImage(int w, int h, int bits) {
    ReleaseImage();
    image = new CSharedImage(w, h, bits);
    SetFrameCount(1);
}

// Loads the file again into an image outside the table, so that changes to it no longer reach
// other sprites. The frame count is kept, but the sprite returns to frame 0.
bool CSprite::MakeImageUnique() {
    if (!image || image->fileName.empty() || image->fileName == "sized image") return false;
    // A copy is needed because ReleaseImage may delete the image along with its fileName.
    const std::string name = image->fileName;
    ReleaseImage();
    image = new CSharedImage(name);
    SetFrameCount(frameCount);
    return true;
}

void CSprite::SetFrameCount(int n) {
    // At least one frame, so the division below is always defined. It rounds down: a picture 100
    // wide with 3 frames gives 33, and the last column is not used.
    frameCount = std::max(n, 1);
    frameWidth = image ? image->width / frameCount : 0;
    SetFrame(0);
}

void CSprite::SetFrame(int f) {
    frame = f;
    source = {f * frameWidth, 0, (f + 1) * frameWidth, image ? image->height : 0};
}

int CSprite::GetFrameWidth() const { return frameWidth >> std::clamp(zoom, 0, 4); }

int CSprite::GetHeight() const { return image ? image->height >> std::clamp(zoom, 0, 4) : 0; }

const char* CSprite::GetImageName() const { return image ? image->fileName.c_str() : ""; }

// The palette belongs to the image, so the change shows in each sprite that shares it.
void CSprite::SetPalette(CPalette* p) {
    if (image) image->palette = p;
}

CPalette* CSprite::GetPalette() const { return image ? image->palette : nullptr; }

GfxRect CSprite::GetPosition() const {
    return {x + parentOffsetX, y + parentOffsetY, 0, 0};
}

int CSprite::Draw(int) {
    if (hidden || !image || !target) return 0;
    if (image->kind != kImageStripLighten && image->kind != kImageStripMultiply &&
        image->GetFrameStrip()) {
        if (alpha >= 32) {
            image->kind = kImageSystem;
            image->blendLevel = 0;
        } else {
            image->kind = kImageStripBlend;
            image->blendLevel = alpha;
        }
    }
    // Sprites sharing this image may have left their own zoom and shade in it, so both are written
    // again before each Blit.
    image->zoomShift = std::clamp(zoom, 0, 4);
    image->shade = shade;
    BlitParams p;
    p.x = parentOffsetX + x - originX;
    p.y = parentOffsetY + y - originY;
    p.source = source;
    p.clip = &clip;
    p.target = target;
    image->Blit(p);
    return 0;
}

bool CSprite::HitTest(int px, int py) {
    if (!image) return false;
    const int z = std::clamp(zoom, 0, 4);
    const int lx = px - (parentOffsetX + x - originX);
    const int ly = py - (parentOffsetY + y - originY);
    if (lx < 0 || ly < 0 || lx >= (frameWidth >> z) || ly >= (image->height >> z)) return false;
    if (solid) return true;
    return !image->IsTransparentAt(lx + frameWidth * frame, ly);
}

int CSprite::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kTickAnimationsId) return kEventNotTaken;
    if (IsAnimated()) AdvanceFrames(message->GetInt(kTickValueOffset));
    return deleteWhenDone && finished ? kEventDeleteMe : kEventNotTaken;
}

// Moves one frame for each full period and keeps the rest in subStep: period 4, subStep 3 and 6
// ticks make 9, so two frames on and 1 left over. Past the end it wraps, or with stopAtEnd returns
// to frame 0 and clears period, which halts the animation.
void CSprite::AdvanceFrames(int ticks) {
    if (period == 0) return;
    const int total = subStep + ticks;
    subStep = total % period;
    const int targetFrame = frame + total / period;
    if (targetFrame >= frameCount) {
        finished = true;
        if (stopAtEnd) {
            SetFrame(0);
            subStep = 0;
            period = 0;
            return;
        }
    }
    SetFrame(targetFrame % frameCount);
}

// Counts calls in tickCount, apart from subStep, and wraps to frame 0 at the end whatever
// stopAtEnd says.
void CSprite::Tick() {
    if (period == 0) return;
    if (++tickCount < period) return;
    tickCount = 0;
    const int next = frame + 1 >= frameCount ? 0 : frame + 1;
    if (next == 0) finished = true;
    SetFrame(next);
}

// --- CWidgetLayer ------------------------------------------------------------

CWidgetLayer::~CWidgetLayer() { DeleteOwnedList(); }

// Asks members from the tail to the head, and the first one that answers ends the walk. A member
// asking for deletion is unlinked before it is deleted; one moved to the end is asked first next
// time. The caller sees kEventTaken in both cases.
int CWidgetLayer::HandleEvent(CZUEvent* message) {
    for (auto pos = Last(); pos; pos = Prev(pos)) {
        CGfxObject* member = pos->value;
        const int answer = member->HandleEvent(message);
        if (answer == kEventNotTaken) continue;
        if (answer == kEventDeleteMe) {
            RemoveNode(pos);
            delete member;
        } else if (answer == kEventMoveToEnd) {
            RemoveNode(pos);
            AddTail(member);
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

int CWidgetLayer::Draw(int pass) {
    for (CGfxObject* member : Walk()) member->Draw(pass);
    return 0;
}

int CWidgetLayer::DrawAll(int pass) {
    for (auto pos = Last(); pos; pos = Prev(pos)) pos->value->Draw(pass);
    return 0;
}

/*
 * Runs clickable buttons as four-frame sprites and paints those frames from a file, a caption, a
 * set of skin tiles or plain lines. HandleEvent drives a two-state machine: a press or the hot key
 * flips the state, a release reports the click, and the tick raises a momentary button and times
 * its repeats. Results go out through the clicked and fired flags and the OnRaised and OnLowered
 * hooks. The skins are shared by the skinned buttons, so LoadButtonSkins has to run before such a
 * button is built if it is to have tiles.
 */
#include "gfx/Button.h"

#include <algorithm>
#include <cstring>

#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"

namespace {

constexpr int kTickLoop = 26;

CButtonSkin* g_Skins[2] = {}; // "tb", "tbsmall"

int EventX(CZUEvent* m) { return m->GetInt(CUiInputEvent::kXOffset); }
int EventY(CZUEvent* m) { return m->GetInt(CUiInputEvent::kYOffset); }

} // namespace

// --- CButton -------------------------------------------------------------------

CButton::CButton(const std::string& imageFile, int buttonId, int key) : CSprite(imageFile) {
    // The hot key arrives as a signed character and is widened.
    hotKey = static_cast<signed char>(key);
    id = buttonId;
    ResetButton();
}

CButton::CButton() : CSprite() {
    hotKey = 0;
    ResetButton();
}

CButton::CButton(int width, int height, int bitsPerPixel) : CSprite(width, height, bitsPerPixel) {
    ResetButton();
}

CButton* CButton::CButtonText(const std::string& caption, CFont* font, int buttonId, int key,
                              uint16_t background, uint16_t captionColour) {
    const int w = font ? font->GetTextWidth(caption.c_str()) : 0;
    const int h = font ? font->GetLineHeight() : 0;
    // Four frames side by side, each as wide as the caption: a 30-pixel caption gives a 120-pixel
    // strip. The lower bounds keep one pixel per frame when the caption is empty or the font null.
    auto* b = new CButton(std::max(4 * w, 4), std::max(h, 1), 16);
    b->hotKey = static_cast<signed char>(key);
    b->id = buttonId;
    if (b->GetImage()) b->GetImage()->Fill(background);
    b->ResetButton();
    b->DrawCaptionFrames(caption, font, captionColour);
    return b;
}

CButton* CButton::CButtonImageText(const std::string& imageFile, const std::string& caption,
                                   CFont* font, int buttonId, int key) {
    auto* b = new CButton(imageFile, buttonId, key);
    // The image may be shared with other buttons of the same file, so it is made private before
    // the caption is drawn into it; otherwise the caption would show up on them too.
    b->MakeImageUnique();
    b->ResetButton();
    b->DrawCaptionFrames(caption, font, CGfxAccess::PackColor(0, 0, 0));
    return b;
}

void CButton::ResetButton() {
    SetFrameCount(4);
    state = 0;
    ShowNormal();
    clicked = fired = soundArmed = false;
    ownSound = -1;
    momentary = true;
    repeatInterval = 16;
    nextRepeat = 0;
    hover = false;
}

// The frame changes only on the way out of the disabled state, so a caller may repeat this at each
// event, as CRangeSlider does, without wiping a hover or pressed frame.
void CButton::Enable() {
    if (disabled) ShowNormal();
    disabled = false;
}

void CButton::SetUp() {
    state = 0;
    ShowNormal();
    soundArmed = false;
}

void CButton::SetDown() {
    state = 1;
    ShowPressed();
}

// Relies on frameWidth, so the image must already be split into four frames. With frames of 100
// and a 40-pixel text, x is 30 and frame 2 gets its text at 230, clipped to 200..300. A caption
// wider than the frame starts at its left edge and loses its end to the clip.
void CButton::DrawCaptionFrames(const std::string& caption, CFont* font, uint16_t colour) {
    CSharedImage* image = GetImage();
    if (!font || !image) return;
    const int textWidth = font->GetTextWidth(caption.c_str());
    const int fw = frameWidth;
    const int x = std::max((fw - textWidth) / 2, 0);
    const int y = std::max((image->height - font->GetLineHeight()) / 2, 0);
    const uint16_t colours[4] = {colour, PackColor(255, 255, 255), PackColor(255, 255, 255),
                                 PackColor(116, 101, 94)};
    for (int i = 0; i < 4; ++i) {
        const GfxRect clip{i * fw, 0, (i + 1) * fw, image->height};
        font->DrawText(caption.c_str(), i * fw + x, y, image, colours[i], &clip);
    }
}

int CButton::HandleEvent(CZUEvent* message) {
    clicked = false;
    fired = false;
    if (!message) return kEventNotTaken;
    const int event = message->GetId();
    const int mx = EventX(message), my = EventY(message);

    if (disabled || x < 0 || y < 0) {
        // Disabled and hidden buttons only swallow clicks on them.
        if ((event == kInputLeftUp || event == kInputLeftDown || event == kInputLeftDoubleClick) &&
            HitTest(mx, my))
            return kEventTaken;
        return kEventNotTaken;
    }

    switch (event) {
    case kInputMouseMove:
        if (HitTest(mx, my)) {
            if (IsUp()) ShowHover();
            hover = true;
        } else {
            hover = false;
        }
        return kEventNotTaken; // a move goes on to the widgets behind
    case kInputLeftUp:
        if (!HitTest(mx, my)) return kEventNotTaken;
        // The release changes no state: it reports what the press left behind. A momentary button
        // that is still down here gets OnLowered now and OnRaised from the next tick that finds
        // the mouse button up.
        if (IsUp())
            OnRaised();
        else
            OnLowered();
        clicked = true;
        return kEventTaken;
    case kInputLeftDown:
        if (!HitTest(mx, my)) return kEventNotTaken;
        PlayWidgetSound(kClickSound);
        if (IsUp()) {
            if (ownSound >= 0 && !soundArmed) PlayWidgetSound(ownSound);
            soundArmed = true;
            state = 1;
            ShowPressed();
            fired = true;
            // Sets the pace of the repeats: pressed at tick 100, the button fires at once, again
            // at 109, when the clock first passes 108, and after that with the interval shrinking
            // from 4 to its floor of 2.
            repeatInterval = 4;
            nextRepeat = CurrentTimerTicks() + 8;
        } else {
            // A press on a button that is already down raises it, which is how a non-momentary one
            // is switched off. If a mouse press lowered it, soundArmed is set and ownSound plays
            // for the raise as well.
            if (ownSound >= 0 && soundArmed) PlayWidgetSound(ownSound);
            soundArmed = false;
            state = 0;
            ShowNormal();
        }
        return kEventTaken;
    case kInputLeftDoubleClick: return HitTest(mx, my) ? kEventTaken : kEventNotTaken;
    case kInputKey:
        if (message->GetInt(CUiInputEvent::kCodeOffset) != hotKey) return kEventNotTaken;
        PlayWidgetSound(kClickSound);
        // The key needs no hit test. Lowering by key sets both flags and calls the hook in one
        // event, as no release event follows to report the click.
        if (IsUp()) {
            state = 1;
            ShowPressed();
            OnLowered();
            clicked = fired = true;
        } else {
            state = 0;
            ShowNormal();
            soundArmed = false;
            OnRaised();
            clicked = true;
        }
        return kEventTaken;
    case kTickLoop: {
        if (IsDown()) {
            // The mouse button is polled here instead of waiting for a release event, so a
            // momentary button comes up even when the mouse was let go outside it.
            if (momentary && !CInputAccess::IsLeftButtonDown()) {
                state = 0;
                ShowNormal();
                soundArmed = false;
                OnRaised();
            } else {
                const int now = CurrentTimerTicks();
                if (now > nextRepeat) {
                    fired = true;
                    nextRepeat = now + repeatInterval;
                    repeatInterval = std::max(repeatInterval - 2, 2);
                }
            }
        }
        int px = 0, py = 0;
        CInputAccess::GetMousePos(px, py);
        if (HitTest(px, py)) {
            if (IsUp()) ShowHover();
        } else if (IsUp()) {
            state = 0;
            ShowNormal();
            soundArmed = false;
        } else {
            ShowPressed();
        }
        return kEventNotTaken;
    }
    default: return kEventNotTaken;
    }
}

// --- skins ---------------------------------------------------------------------

namespace {

const char* const kSkinStates[4] = {"plain", "over", "down", "dis"};
const char* const kSkinParts[3] = {"c", "l", "r"};

// State and part names build the path, so state 1 and part 1 of "tb" load
// gfx\interface\tb_over_l.bmp. A tile with no image still takes its slot; BuildSkinnedButton skips
// it when drawing.
CButtonSkin* LoadButtonSkin(const char* name) {
    auto* skin = new CButtonSkin;
    CPalette* palette = GetPalette("tb2.bmp");
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 3; ++p) {
            const std::string path = std::string("gfx\\interface\\") + name + "_" + kSkinStates[s] +
                                     "_" + kSkinParts[p] + ".bmp";
            auto* tile = new CSprite(path);
            tile->SetPalette(palette);
            if (tile->GetImage()) tile->GetImage()->hasKeyPixels = true;
            skin->tiles[s][p] = tile;
        }
    return skin;
}

void FreeButtonSkin(CButtonSkin*& skin) {
    if (!skin) return;
    for (auto& row : skin->tiles)
        for (CSprite*& tile : row) {
            delete tile;
            tile = nullptr;
        }
    delete skin;
    skin = nullptr;
}

} // namespace

CButtonSkin* GetButtonSkin(bool small) { return g_Skins[small ? 1 : 0]; }

void LoadButtonSkins() {
    FreeButtonSkins();
    g_Skins[0] = LoadButtonSkin("tb");
    g_Skins[1] = LoadButtonSkin("tbsmall");
}

void FreeButtonSkins() {
    FreeButtonSkin(g_Skins[0]);
    FreeButtonSkin(g_Skins[1]);
}

void CSprite::BuildSkinnedButton(const std::string& caption, CFont* font, int fixedWidth,
                                 const std::string* secondCaption) {
    const int fontHeight = font ? font->GetLineHeight() : 0;
    CButtonSkin* skin = GetButtonSkin(fontHeight < 17);
    auto tileWidth = [](CSprite* t) { return t ? t->GetFrameWidth() : 0; };
    // At least 1, because the width is a divisor below and the step of the loop that counts centre
    // tiles; a zero would divide by zero or keep that loop from ending.
    const int T = skin ? std::max(tileWidth(skin->tiles[0][0]), 1) : 1;
    const int L = skin ? tileWidth(skin->tiles[0][1]) : 0;
    const int H = skin && skin->tiles[0][0] ? std::max(skin->tiles[0][0]->GetHeight(), 1)
                                             : std::max(fontHeight, 1);
    const int captionWidth = font ? font->GetTextWidth(caption.c_str()) : 0;
    int n = 0, frame = 0;
    if (fixedWidth > 0) {
        while (2 * L + n * T < fixedWidth) ++n;
        frame = fixedWidth;
    } else {
        // The integer division rounds down and the extra tile covers the rest: with T 8, L 6 and a
        // 50-pixel caption, n is 7, the frame 2 * 6 + 7 * 8 = 68 pixels and the strip 272. A
        // second caption can only widen it, so both texts share one frame size.
        n = captionWidth / T + 1;
        if (secondCaption && font)
            n = std::max(n, font->GetTextWidth(secondCaption->c_str()) / T + 1);
        frame = 2 * L + n * T;
    }
    CreateImage(4 * frame, H, 16);
    CSharedImage* img = GetImage();
    if (!img) return;
    img->ClearToColorKey();
    SetFrameCount(4);
    SetFrame(0);
    const uint16_t white = PackColor(255, 255, 255);
    const uint16_t grey = PackColor(100, 100, 100);
    for (int i = 0; i < 4; ++i) {
        const int x0 = i * frame;
        if (skin) {
            CSprite* const* tiles = skin->tiles[i];
            auto put = [&](CSprite* tile, int px) {
                if (!tile || !tile->GetImage()) return;
                BlitParams p;
                p.x = px;
                p.y = 0;
                p.source = {0, 0, tile->GetFrameWidth(), tile->GetHeight()};
                p.target = img;
                tile->GetImage()->Blit(p);
            };
            put(tiles[1], x0);
            for (int j = 0; j < n; ++j) put(tiles[0], x0 + L + j * T);
            put(tiles[2], x0 + L + n * T);
        }
        if (!font) continue;
        const std::string& text = (i == 2 && secondCaption) ? *secondCaption : caption;
        const int tx = x0 + frame / 2 - font->GetTextWidth(text.c_str()) / 2;
        const int ty = H / 2 - fontHeight / 2 - 1;
        font->DrawTextShadowed(text.c_str(), tx, ty, img, i == 3 ? grey : white);
    }
    img->hasKeyPixels = true;
}

// --- CTextButton -----------------------------------------------------------------

CTextButton::CTextButton(const std::string& text, CFont* font, int fixedWidth) : CButton(1, 1, 16) {
    caption = text;
    BuildSkinnedButton(caption, font, fixedWidth);
    ResetButton();
}

CTextButton::CTextButton() : CButton() {
    if (GetImage()) GetImage()->hasKeyPixels = true;
}

CTextButton* CTextButton::CTextButtonBold(const std::string& text, int buttonId, int px, int py,
                                          int fixedWidth, CImageBase* targetImage) {
    auto* b = new CTextButton(text, &FontProformaB12, fixedWidth);
    b->id = buttonId;
    // With px -400 and a button 120 wide the left edge lands at 340, so the centre is at 400. The
    // width is known only once the constructor has built the frames.
    if (px < 0) px = -px - b->GetFrameWidth() / 2;
    b->SetPosition(px, py);
    b->SetTargetSurface(targetImage);
    return b;
}

// --- CDrawnButton ----------------------------------------------------------------

CDrawnButton::CDrawnButton(int w, int h, const std::string* caption) : CButton(4 * w, h, 16) {
    ResetButton();
    solid = true;
    CSharedImage* img = GetImage();
    if (!img) return;
    img->ClearToColorKey();
    struct Edges {
        int tl[3], br[3], text[3];
    };
    // One row per frame, in frame order. The pressed row swaps the light and dark edges of the
    // normal one, which makes the box look sunken.
    const Edges edges[4] = {
        {{200, 185, 178}, {116, 101, 94}, {0, 0, 0}},
        {{225, 210, 200}, {0, 0, 0}, {116, 101, 94}},
        {{116, 101, 94}, {200, 185, 178}, {116, 101, 94}},
        {{116, 101, 94}, {116, 101, 94}, {116, 101, 94}},
    };
    CFont& font = FontProforma12;
    const int captionWidth = caption ? font.GetTextWidth(caption->c_str()) : 0;
    const int top = caption ? 6 : 0;
    for (int i = 0; i < 4; ++i) {
        const int x0 = i * w;
        const Edges& e = edges[i];
        const uint16_t light = PackColor(e.tl[0], e.tl[1], e.tl[2]);
        const uint16_t dark = PackColor(e.br[0], e.br[1], e.br[2]);
        // Edges are set pixel by pixel: the line primitive stops short of
        // the image's last row and column.
        uint8_t* base = img->Lock();
        // Drops pixels outside the image, so a box too low for the caption's row 6 does not write
        // past the buffer.
        auto put = [&](int px, int py, uint16_t c) {
            if (px < 0 || py < 0 || px >= img->width || py >= img->height) return;
            std::memcpy(base + static_cast<size_t>(py) * img->pitch + 2 * px, &c, 2);
        };
        for (int px = x0; px < x0 + w; ++px) {
            // Leaves the top edge open for the text: a 40-pixel caption in frame 0 clears pixels 6
            // to 44.
            const bool gap = caption && px > x0 + 5 && px < x0 + 5 + captionWidth;
            if (!gap) put(px, top, light);
            put(px, h - 1, dark);
        }
        // The columns come after the rows and win the shared corners: top right ends dark, bottom
        // left light.
        for (int py = top; py < h; ++py) {
            put(x0, py, light);
            put(x0 + w - 1, py, dark);
        }
        img->Unlock();
        if (caption) {
            const GfxRect clip{x0, 0, x0 + w, h};
            font.DrawText(caption->c_str(), x0 + 5, 0, img,
                          PackColor(e.text[0], e.text[1], e.text[2]), &clip);
        }
    }
    img->hasKeyPixels = true;
}

/*
 * Builds framed windows and puts them on the screen without painting over those in front. The
 * skins are loaded once and shared; Init picks one, makes the window's image and has DrawFrame
 * tile it. Draw then copies that image into the byte ranges still free in the shared row span
 * table and takes the window's own area out of them. The table must therefore be reset before the
 * first window of a frame. Input is offered to the children first, and only what they leave moves
 * or raises the window.
 */
#include "gfx/Window.h"

#include <algorithm>
#include <cstring>

#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "gfx/BackImage.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"

namespace {

CWindowFrame* g_Frames[3] = {}; // 16, 8, 7
CRowSpanTable* g_Spans = nullptr;
int g_CascadeX = 600, g_CascadeY = 100;

// The slots must keep the order of the types in CreateWindowFrames.
int FrameSlot(int frameType) { return frameType == 8 ? 1 : frameType == 7 ? 2 : 0; }

// The names stand in the order of CWindowFrame::Tile, which indexes them.
const char* const kFrameTiles[CWindowFrame::kTileCount] = {"b", "bl", "br", "c", "cl", "cr",
                                                           "t", "tl", "tr"};
// Same order as above; the digits are the tile's row and column counted from 1, so the top right
// tile is "tt13".
const char* const kTooltipTiles[CWindowFrame::kTileCount] = {"tt32", "tt31", "tt33", "tt22", "tt21",
                                                             "tt23", "tt12", "tt11", "tt13"};

} // namespace

// --- frames ----------------------------------------------------------------------

CWindowFrame::~CWindowFrame() {
    for (CSprite*& t : tiles) {
        delete t;
        t = nullptr;
    }
}

void CWindowFrame::LoadSkin(int frameType) {
    CPalette* palette = GetPalette("dialogue.act");
    tileSize = frameType == 16 ? 16 : 8;
    for (int i = 0; i < kTileCount; ++i) {
        std::string path = "gfx\\interface\\";
        if (frameType == 7)
            path += std::string(kTooltipTiles[i]) + ".bmp";
        else
            path += std::string(frameType == 8 ? "win8_" : "win_") + kFrameTiles[i] + ".bmp";
        // Deleting the old tile first lets LoadSkin run again on a loaded frame.
        delete tiles[i];
        tiles[i] = new CSprite(path);
        tiles[i]->SetPalette(palette);
    }
}

CWindowFrame* GetWindowFrame(int frameType) { return g_Frames[FrameSlot(frameType)]; }

void CreateWindowFrames() {
    FreeWindowFrames();
    const int types[3] = {16, 8, 7};
    for (int i = 0; i < 3; ++i) {
        g_Frames[i] = new CWindowFrame;
        g_Frames[i]->LoadSkin(types[i]);
    }
}

// Windows keep the skin pointer that Init gave them, so a window that outlives this call must not
// run DrawFrame until Init has run again.
void FreeWindowFrames() {
    for (CWindowFrame*& f : g_Frames) {
        delete f;
        f = nullptr;
    }
}

// --- span table ------------------------------------------------------------------

CRowSpanTable::CRowSpanTable() {
    for (auto& row : rows) row.reserve(8);
    scratch.reserve(16);
    Reset();
}

void CRowSpanTable::Reset() {
    // A screen 800 pixels wide gives {0, 1598}. The end is exclusive, so the last pixel column is
    // never drawn to, which fits the drag and clamp limits that keep a window's right edge at 799.
    const int end = 2 * CGfxAccess::GetScreenWidth() - 2;
    for (auto& row : rows) {
        row.clear();
        row.push_back({0, end});
    }
}

// Also resets a table that already exists, so its spans follow the current screen width.
void CreateRowSpanTable() {
    if (!g_Spans) g_Spans = new CRowSpanTable;
    g_Spans->Reset();
}
void ResetRowSpanTable() {
    if (g_Spans) g_Spans->Reset();
}
void FreeRowSpanTable() {
    delete g_Spans;
    g_Spans = nullptr;
}
CRowSpanTable* GetRowSpanTable() { return g_Spans; }

// --- CWindow ---------------------------------------------------------------------

CWindow::CWindow() : CGfxObject("d") {}

CWindow::~CWindow() {
    delete children;
    delete image;
}

void CWindow::ResetCascade() {
    g_CascadeX = 600;
    g_CascadeY = 100;
}

WindowPos CWindow::GetCascade() { return {g_CascadeX, g_CascadeY}; }

void CWindow::InitRect(const WindowPos* pos, int w, int h, int frameType) {
    if (!pos) {
        Init(nullptr, w, h, frameType);
        return;
    }
    WindowPos p = *pos;
    const int backW = BackImage ? BackImage->width : 0;
    const int backH = BackImage ? BackImage->height : 0;
    p.x = std::min(p.x, GetScreenWidth() - 244);
    // The later limit wins. On an 800-pixel screen and back image, a 300-pixel window asked for at
    // x = 700 is first moved to 556 and then to 500.
    p.x = std::min(p.x, backW - w);
    p.y = std::max(p.y, 32);
    p.y = std::min(p.y, backH - h);
    Init(&p, w, h, frameType);
}

void CWindow::Init(const WindowPos* pos, int w, int h, int frameType) {
    dragging = false;
    shadow = false;
    tileSize = frameType == 16 ? 16 : 8;
    skin = GetWindowFrame(frameType);
    // Init may run again on the same window; pointers taken earlier from GetChildren or GetImage
    // are then dead.
    delete children;
    children = new CWidgetLayer("d");
    const int t = tileSize;
    // Rounds down to whole tiles, but not below three. With 16-pixel tiles a width of 100 becomes
    // 96 and a width of 30 becomes 48.
    width = std::max(w, 3 * t) / t * t;
    height = std::max(h, 3 * t) / t * t;
    delete image;
    image = new CImage(width, height, 16, kImageSystem);
    if (pos) {
        x = pos->x;
        y = pos->y;
    } else {
        if (Seams().isTutorialScenario && Seams().isTutorialScenario()) {
            x = 8;
            y = 50;
        } else {
            x = g_CascadeX;
            y = g_CascadeY;
            // Each window opened without a position moves the next one 8 pixels right and down.
            // After the first at x = 600 the cascade runs from (310, 100) to (598, 388) and then
            // starts again at (310, 100).
            g_CascadeX += 8;
            g_CascadeY += 8;
            if (g_CascadeX > 600) {
                g_CascadeX = 310;
                g_CascadeY = 100;
            }
        }
        // Keeps the lower edge of such a window at 500 or above: one 420 high placed at y = 100
        // moves up to 80.
        if (y + height > 500) y = 500 - height;
    }
    DrawFrame();
}

void CWindow::ClampToScreen() {
    x = std::max(x, 0);
    y = std::max(y, 0);
    x = std::min(x, GetScreenWidth() - width - 1);
    y = std::min(y, GetScreenHeight() - height - 1);
}

void CWindow::DrawFrame() {
    // Set before the early return, so the clip is valid even for a window without an image or
    // skin.
    clip = {0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1};
    if (!image || !skin) return;
    const int t = tileSize;
    const int cols = width / t, rows = height / t;
    auto put = [&](int tile, int px, int py) {
        CSprite* s = skin->tiles[tile];
        // A tile without a picture is left out and the rest of the frame is still drawn.
        if (!s || !s->GetImage()) return;
        BlitParams p;
        p.x = px;
        p.y = py;
        p.source = {0, 0, s->GetFrameWidth(), s->GetHeight()};
        p.target = image;
        s->GetImage()->Blit(p);
    };
    using F = CWindowFrame;
    put(F::kTopLeft, 0, 0);
    put(F::kTopRight, width - t, 0);
    // The corners take the first and last column. A window 96 wide with 16-pixel tiles has 6
    // columns, so i runs from 1 to 4.
    for (int i = 1; i <= cols - 2; ++i) put(F::kTop, i * t, 0);
    put(F::kBottomLeft, 0, height - t);
    put(F::kBottomRight, width - t, height - t);
    for (int i = 1; i <= cols - 2; ++i) put(F::kBottom, i * t, height - t);
    for (int j = 1; j <= rows - 2; ++j) {
        put(F::kCentreLeft, 0, j * t);
        put(F::kCentreRight, width - t, j * t);
        for (int i = 1; i <= cols - 2; ++i) put(F::kCentre, i * t, j * t);
    }
}

int CWindow::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int event = message->GetId();
    if (event == 72) return kEventDeleteMe; // every window closes
    if (children) {
        // Children come before the window's own handling, so a click on a child does not start a
        // drag.
        const int answer = children->HandleEvent(message);
        if (answer != kEventNotTaken) return answer;
    }
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    const bool held = CInputAccess::IsLeftButtonDown();
    // Tested before IsInside, so a fast drag goes on even when the pointer has left the window.
    if (event == kInputLeftHeld && dragging && held) {
        // The offset keeps the grabbed point under the pointer: grabbed 30 pixels from the left
        // edge, the window stands at x = 220 when the mouse is at 250. The inner max keeps the
        // upper bound from falling below 0, which std::clamp requires.
        x = std::clamp(mx - dragDx, 0, std::max(GetScreenWidth() - width - 1, 0));
        y = std::clamp(my - dragDy, 0, std::max(GetScreenHeight() - height - 1, 0));
        return kEventTaken;
    }
    if (IsInside(mx, my)) {
        if (event == kInputLeftUp) {
            dragging = false;
            return kEventTaken;
        }
        if (event == kInputMouseMove || event == kInputLeftDoubleClick) return kEventTaken;
        if (event == kInputLeftDown) {
            if (held) {
                dragging = true;
                dragDx = mx - x;
                dragDy = my - y;
            }
            // Overlay windows are drawn from the end of their list, so moving there brings this
            // one to the front.
            return kEventMoveToEnd;
        }
    }
    // Ends a drag whose release happened outside the window.
    if (!held) dragging = false;
    return kEventNotTaken;
}

int CWindow::Draw(int pass) {
    CImage* screen = BackImage;
    const int screenH = GetScreenHeight();
    if (!screen || !image || y >= screenH || y + height <= 0) return 0;
    CRowSpanTable* table = GetRowSpanTable();
    const CBackImageDrawing drawing(screen, {x, y, x + width, y + height});
    uint8_t* dst = screen->Lock();
    uint8_t* src = image->Lock();
    if (dst && src && table) {
        const uint16_t shadowColour = PackColor(kShadowR, kShadowG, kShadowB);
        // A right shift by two quarters each colour channel but pushes low bits into the channel
        // below; the mask removes them. In 5-6-5 format white 0xFFFF shifts to 0x3FFF and is
        // masked to 0x39E7.
        const uint16_t darkMask = PackColor(63, 63, 63);
        // Spans count bytes, two for each pixel.
        const int L = 2 * x, R = 2 * (x + width);
        // Row does not check its index, so the table's row count must limit the loop as well as
        // the window and the screen.
        const int last = std::min({y + height, screenH - 1, CRowSpanTable::kRows});
        std::vector<CRowSpan>& next = table->scratch;
        for (int row = std::max(y, 0); row < last; ++row) {
            std::vector<CRowSpan>& spans = table->Row(row);
            auto* out = reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(row) * screen->pitch);
            const auto* in =
                reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(row - y) * image->pitch);
            // Spans start at 0 or later, which cuts a window that hangs over the left edge: at x =
            // -20 the first pixel written is 0 and it reads image column 20.
            auto copy = [&](int a, int b) { // screen bytes [a, b)
                for (int px = a / 2; px < b / 2; ++px) {
                    const uint16_t v = in[px - x];
                    // Pixels of this one colour are not copied but darken what the back image
                    // holds there. The area still counts as covered, so a window further back does
                    // not show through.
                    if (v == shadowColour)
                        out[px] = static_cast<uint16_t>((out[px] >> 2) & darkMask);
                    else
                        out[px] = v;
                }
            };
            next.clear();
            for (const CRowSpan& s : spans) {
                // The window lies inside the span and splits it. With x = 100 and width 96 the
                // bytes are 200 to 392, so {0, 1598} becomes {0, 200} and {392, 1598}.
                if (L > s.start && R < s.end) {
                    next.push_back({s.start, L});
                    next.push_back({R, s.end});
                    copy(L, R);
                } else if (L > s.start && R >= s.end && L < s.end) {
                    next.push_back({s.start, L});
                    copy(L, s.end);
                } else if (L <= s.start && R > s.start && R < s.end) {
                    // The window covers the span's start. A second one at x = 150, also 96 wide,
                    // leaves {0, 200} alone, cuts {392, 1598} to {492, 1598} and paints only
                    // pixels 196 to 245.
                    next.push_back({R, s.end});
                    copy(s.start, R);
                } else if (L <= s.start && R >= s.end) {
                    // The whole span is covered, so nothing of it goes into the new list.
                    copy(s.start, s.end);
                } else {
                    next.push_back(s);
                }
            }
            // Swapping hands the new list to the row and keeps the old one's storage as scratch
            // for the next row.
            spans.swap(next);
        }
    }
    image->Unlock();
    // The shadow and the children lock the screen themselves, each saying
    // where it draws.
    screen->Unlock();
    if (shadow) {
        // The shadow falls to the lower left. The two strips meet at x without overlapping, so the
        // corner is not darkened twice.
        screen->DarkenRect({x - 8, y + 8, x, y + height + 8});
        screen->DarkenRect({x, y + height, x + width - 8, y + height + 8});
    }
    // Children draw last, over the window's own picture.
    if (children) children->Draw(pass);
    return 0;
}

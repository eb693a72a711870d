// Buttons: a sprite of four equal frames (normal, hover, pressed, disabled)
// that keeps an up/down state, reacts to the mouse and to one hot key,
// plays the click, repeats while held and reports through flags that its
// owner reads right after offering it an event.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/Sprite.h"

class CFont;

// The one operation through which lists and fields forward an event to
// their own handler.
class CEventSink {
public:
    virtual ~CEventSink() = default;
    virtual int OnEvent(CZUEvent* message) = 0;
};

class CButton : public CSprite, public CEventSink {
public:
    static constexpr int kClickSound = 21;

    // The file's image (shared through the image cache).
    CButton(const std::string& imageFile, int id, int hotKey);
    // The placeholder picture; id 0, hot key 0.
    CButton();
    // A blank image of that size; the caller draws the four frames.
    CButton(int width, int height, int bitsPerPixel);
    ~CButton() override = default;

    // The placeholder button.
    static CButton* CButtonDefault() { return new CButton(); }
    static CButton* CButtonSized(int width, int height, int bitsPerPixel) {
        return new CButton(width, height, bitsPerPixel);
    }
    // A 16-bit strip of 4 x caption width by font height in the background
    // colour with the caption drawn on each frame.
    static CButton* CButtonText(const std::string& caption, CFont* font, int id, int hotKey,
                                uint16_t background, uint16_t captionColour);
    // The file's image made private, with the caption drawn on it in black.
    static CButton* CButtonImageText(const std::string& imageFile, const std::string& caption,
                                     CFont* font, int id, int hotKey);

    int OnEvent(CZUEvent* message) override { return HandleEvent(message); }
    // Answers 3 (taken) or 0, never 1 or 2.
    int HandleEvent(CZUEvent* message) override;
    void SetPosition(int px, int py) override { CSprite::SetPosition(px, py); }

    virtual void OnRaised() {}
    virtual void OnLowered() {}
    virtual void Enable();
    virtual void ShowNormal() { SetFrame(0); }
    virtual void ShowPressed() { SetFrame(2); }
    virtual void ShowHover() { SetFrame(1); }
    virtual void ShowDisabled() { SetFrame(3); }

    bool IsDown() const { return state == 1; }
    bool IsUp() const { return state == 0; }
    void SetUp();
    void SetDown();

    // Draws the caption centred on each of the four frames: frame 0 in the
    // colour, 1 and 2 in white, 3 in (116, 101, 94).
    void DrawCaptionFrames(const std::string& caption, CFont* font, uint16_t colour);

    int state = 0;
    bool disabled = false;
    int hotKey = -1;
    int id = 0;
    bool clicked = false;
    int ownSound = -1;
    bool soundArmed = false;
    bool fired = false;
    int nextRepeat = 0;
    bool momentary = true;
    int repeatInterval = 16;
    bool hover = false;

protected:
    // Four frames, state up, normal frame, flags cleared.
    void ResetButton();
};

// The twelve tiles of a skin: centre, left cap and right cap for each of
// the states plain, over, down and dis.
struct CButtonSkin {
    CSprite* tiles[4][3] = {}; // [state][0 centre, 1 left, 2 right]
};
// The skins "tb" and "tbsmall" (null before LoadButtonSkins).
CButtonSkin* GetButtonSkin(bool small);
void LoadButtonSkins();
void FreeButtonSkins();

// A button whose frames are the skin's caps around as many centre tiles as
// the caption needs, with the caption in white with a shadow.
class CTextButton : public CButton {
public:
    // fixedWidth 0 fits the caption.
    CTextButton(const std::string& caption, CFont* font, int fixedWidth);
    // The placeholder picture with its colour key on.
    CTextButton();
    // A bold caption placed at (x, y); a negative x centres the button on -x.
    static CTextButton* CTextButtonBold(const std::string& caption, int id, int x, int y,
                                        int fixedWidth, CImageBase* target);
    static CTextButton* CTextButtonDefault() { return new CTextButton(); }

    const char* GetName() const override { return caption.c_str(); }

    std::string caption;
};

// A button drawn as an outlined box, hit anywhere in its rectangle.
class CDrawnButton : public CButton {
public:
    CDrawnButton(int frameWidth, int height, const std::string* caption);
};

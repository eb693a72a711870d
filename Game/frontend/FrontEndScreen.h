// The base of every front-end screen and the widgets several screens share:
// the labelled front-end button, the file list filled from a folder, the
// player entry of the multiplayer lists and the country button with its lag
// bars.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/Button.h"
#include "gfx/LabelledControl.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "gfx/Sprite.h"

class CImage;
class CZUEvent;

// The answers of a screen's HandleEvent: the usual two and "finished".
constexpr int kScreenFinished = 1;

class CFrontEndScreen : public CGfxObject {
public:
    static constexpr int kInputGuard = 5;
    static constexpr const char* kDefaultFile = "scenarios\\testscen";

    // The background is a game path or null (no picture).
    explicit CFrontEndScreen(const char* background);
    ~CFrontEndScreen() override;
    CFrontEndScreen(const CFrontEndScreen&) = delete;
    CFrontEndScreen& operator=(const CFrontEndScreen&) = delete;

    // The first five messages a new screen gets are taken and change nothing
    // (the rest of the click that opened it); 0 afterwards.
    int HandleEvent(CZUEvent* message) override;
    // The background's top-left 1024 x 768 at (0, 0).
    int Draw(int pass) override;
    virtual int GetId() const { return -1; }
    // The screen to show when this one finishes forward; 14 starts the game.
    virtual int GetNextId() const { return -1; }
    // The scenario or save (without extension) a finished screen starts.
    virtual std::string GetFileName() const { return kDefaultFile; }

    CImage* GetBackground() const { return background.get(); }

    std::unique_ptr<CImage> background;
    bool forward = true;
    int inputGuard = kInputGuard;
};

// A message box of the front end (title text, body text, timeout); the
// hook lets tests record the boxes instead. Empty: a message box on the
// interface's overlay.
using FrontEndBoxHook = std::function<void(const std::string& title, const std::string& text, int timeout)>;
FrontEndBoxHook& FrontEndBoxes();
void ShowFrontEndBox(const std::string& title, const std::string& text, int timeout);

// A front-end button: the big or the small four-frame picture, made private
// and labelled with the key's text in the bold interface font, at (x, y).
std::unique_ptr<CButton> MakeFrontEndButton(const char* key, bool big, int hotKey, int x, int y);

// The text cut where the glyph widths reach the width: the character that
// reached it and the two after it become "..." and the text ends there.
std::string CutTextToWidth(CFont* font, const std::string& text, int width);

// A file of a folder in a file list: the base name, the folder, and for
// scenarios the name the header gives.
class CFEFileEntry : public CLabelledControl {
public:
    CFEFileEntry(CFont* font, const std::string& baseName, const std::string& folder);
    std::string baseName;
    std::string folder;
    bool marked = false;
};

class CFEFileList : public CScrollList {
public:
    CFEFileList(int width, int height);
    // One entry for every file of the folder (a game path; null: the game
    // folder) with the extension, in the order of the folder's listing.
    // With captions, each file's scenario header gives the entry its
    // caption; a file whose header does not read keeps none. False when no
    // file matched or the folder cannot be read.
    bool FillFromFolder(const char* folder, const char* extension, bool readCaptions);
    // Clears every entry's selection mark.
    void ClearMarks();
    int Count() const { return GetCount(); }
    CFEFileEntry* EntryAt(int index) const;
};

// The scenario name of a game file's header (localised when the text
// database holds it as a key): false when the file has no readable header.
bool ReadScenarioCaption(const std::string& gamePath, std::string& caption);

class CFEPlayerEntry : public CListItem {
public:
    static constexpr int kNameWidth = 216;
    CFEPlayerEntry(int playerSlot, CFont* font, const std::string& name);
    // A left release on the entry marks it selected; always 0, so the other
    // entries see the click too.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return kNameWidth; }
    // The text and colour drawn right-aligned for the country of the slot.
    std::string CountryText(uint16_t& colour) const;

    int playerSlot = 0;
    CFont* font = nullptr;
    std::string fullName;
    bool selected = false;
    std::string displayName;
};

class CFECountryButton : public CButton {
public:
    CFECountryButton(const std::string& buttonFile, int countryIndex);
    ~CFECountryButton() override;
    int Draw(int pass) override;
    // The lag indicator of a lag in timer ticks: the bars shown (1..5), or 0
    // for the word "Lagging".
    static int LagBars(int lag);

    bool marked = false;
    int countryIndex = 0;
    std::unique_ptr<CSprite> lagSprite;
};

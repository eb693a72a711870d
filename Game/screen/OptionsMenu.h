// The in-game options menu over the map (save, export, options, hints, quit,
// back) and its options dialog (game speed, fog of war, counters, autosave
// and the two volumes, with the way to the message settings).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/LabelledControl.h"
#include "gfx/Sprite.h"
#include "screen/InterfaceRoot.h"

class CButton;
class CRangeSlider;
class CSaveLoadDialog;
class CScrollList;
class CTextButton;

// A radio list of the options dialog: it writes its choice into the
// dialog's working copy whenever it handles an event.
class COptionRadioList : public CRadioList {
public:
    COptionRadioList(CFont* font, const std::string& caption, int current, int count,
                     const std::vector<std::string>& keys, int row, int* working);
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // The choices' buttons stand below the list while expanded.
    void PlaceChoices(int left, int top);

    int* working = nullptr;
};

// A volume of the options dialog: a caption with its value, and a slider
// from 0 to 100 while expanded.
class COptionSlider : public CLabelledControl {
public:
    COptionSlider(CFont* font, const std::string& caption, int* working);
    ~COptionSlider() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    void PlaceSlider(int left, int top);
    int Value() const;

    std::unique_ptr<CRangeSlider> slider;
    int* working = nullptr;
};

class COptionsDialog : public CGfxObject {
public:
    // Row order in the list.
    enum { kSpeed, kFog, kCounters, kAutosave, kEffects, kMusic, kRows };

    explicit COptionsDialog(CSprite* background);
    ~COptionsDialog() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    bool closed = false;
    // The working copies, taken from the options record at opening.
    int speed = 0, fog = 0, counters = 0, autosave = 0, effects = 0, music = 0;

    CLabelledControl* Row(int i) const { return m_Rows[i]; }
    COptionRadioList* Radio(int i) const;
    COptionSlider* Slider(int i) const;
    CTextButton* OkButton() const { return m_Ok.get(); }
    CTextButton* CancelButton() const { return m_Cancel.get(); }
    CTextButton* MessagesButton() const { return m_Messages.get(); }
    bool MessageSettingsOpen() const { return m_MessageSettings; }

private:
    void SetVolumes(int effectsVolume, int musicVolume);

    CSprite* m_Background = nullptr;
    std::unique_ptr<CScrollList> m_List;
    CLabelledControl* m_Rows[kRows] = {};
    std::unique_ptr<CTextButton> m_Ok, m_Cancel, m_Messages;
    bool m_MessageSettings = false;
};

class COptionsMenu : public CGfxObject, public CFrontMember {
public:
    enum { kSave, kExport, kOptions, kHints, kQuit, kBack, kButtons };

    COptionsMenu();
    ~COptionsMenu() override;
    COptionsMenu(const COptionsMenu&) = delete;
    COptionsMenu& operator=(const COptionsMenu&) = delete;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // Routed messages (the frame's tick among them) reach the menu through
    // the front layer; they go on to the rest of the game.
    int OnInterfaceEvent(CZUEvent* message) override;
    // Strictly inside the background (its edges excluded).
    bool Contains(int px, int py) const;

    CButton* Button(int i) const { return m_Buttons[i].get(); }
    CSprite* Background() const { return m_Background.get(); }
    CSaveLoadDialog* FileDialog() const { return m_FileDialog.get(); }
    COptionsDialog* Dialog() const { return m_Dialog.get(); }
    bool exporting = false;
    bool closeRequested = false;

private:
    void OpenFileDialog(bool asExport);
    void FinishFileDialog();

    std::unique_ptr<CSprite> m_Background;
    std::unique_ptr<CButton> m_Buttons[kButtons];
    std::unique_ptr<CSaveLoadDialog> m_FileDialog;
    std::unique_ptr<COptionsDialog> m_Dialog;
    bool m_StoppedClock = false;
};

// The open menu, or null.
COptionsMenu* GetOptionsMenu();
// Opens the menu (nothing when one is open).
void OpenOptionsMenu();
// Closes and deletes the open menu.
void CloseOptionsMenu();
// The default name of a save or export: tag, year, the month's name and the
// day of the month counted from 1.
std::string DefaultSaveName();
// The same name with another first part (the end screen's export takes the
// country's name).
std::string DatedFileName(const std::string& first);
// Fills the screen parts and the message hook of the options menu.
void InstallOptionsMenu();

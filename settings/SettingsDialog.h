// The settings dialog: three labelled lists (screen resolution, music,
// lobby server) and the OK and Cancel buttons, drawn with the game's
// widgets and fonts into a small screen of its own. OK writes settings.cfg
// for the game and ends the dialog; Cancel (or closing the window) writes
// nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "settings/SettingsFiles.h"

namespace platform {
struct Event;
}
class CTextButton;
class CDropDown;
class CUiInputEvent;

namespace settings {

// Where the dialog's files are.
struct SPaths {
    std::filesystem::path settingsFile = kSettingsFile;
    std::filesystem::path captionFile = kCaptionFile;
    std::filesystem::path serverFile = kServerFile;
};
// settings.cfg in the current folder (where the game reads it); the
// captions file and net.cfg beside the program when they are there, else in
// the current folder.
SPaths DefaultPaths(const std::filesystem::path& programFolder);

// One of the dialog's lists: the game's drop-down list over the entries'
// own texts. The drop-down shows its entries in capitals and drops an entry
// whose text repeats another; the list keeps each entry's text as read, so
// what OK writes is the text of the file, and the entry's index is its
// value in the drop-down.
class CSettingsList {
public:
    CSettingsList();
    ~CSettingsList();
    CSettingsList(const CSettingsList&) = delete;
    CSettingsList& operator=(const CSettingsList&) = delete;

    void SetEntries(std::vector<std::string> entries);
    // Makes the drop-down at (x, y), opening to at most maxHeight: after the
    // screen and the fonts are there.
    void Create(int x, int y, int width, int maxHeight);
    void Select(int index);
    int Selected() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Entry(int index) const { return entries_[static_cast<size_t>(index)]; }
    // The selected entry's text, "" without a selection.
    std::string Text() const;
    bool IsOpen() const;
    void Close();
    CDropDown* DropDown() const { return drop_.get(); }
    bool HitBox(int px, int py) const;
    // Inside the box of the open list.
    bool InOpenBox(int px, int py) const;
    // The centre of entry n's row while the list is open; -1 when it is not
    // in view.
    int RowCentreY(int index) const;
    int CentreX() const { return x_ + width_ / 2; }
    int BoxCentreY() const;
    // A widget-layer input message; true when the list took it.
    bool HandleMessage(CUiInputEvent* message);
    void Draw() const;

private:
    std::vector<std::string> entries_;
    std::unique_ptr<CDropDown> drop_;
    int selected_ = -1; // until the drop-down is made
    int x_ = 0, y_ = 0, width_ = 0, maxHeight_ = 0;
};

class CSettingsDialog {
public:
    static constexpr int kWidth = 360, kHeight = 232;
    static constexpr int kResolutionList = 0, kMusicList = 1, kServerList = 2;
    // The lists' fields, one under the other, each under its label.
    static constexpr int kListTop = 54, kListStep = 56;
    enum class EResult { Open, Ok, Cancel, Closed };

    // Reads the captions, the desktop's modes, net.cfg and settings.cfg;
    // every step that fails is skipped.
    explicit CSettingsDialog(SPaths paths);
    ~CSettingsDialog();
    CSettingsDialog(const CSettingsDialog&) = delete;
    CSettingsDialog& operator=(const CSettingsDialog&) = delete;

    // Makes the lists' drop-downs and the buttons: after a screen of kWidth x kHeight is set and the
    // fonts and button skins are loaded.
    void Create();
    void HandleEvent(const platform::Event& event);
    // Draws the dialog into the back buffer.
    void Draw();
    // Takes the waiting events, draws and presents one frame.
    void Frame();

    EResult Result() const { return result_; }
    const CCaptions& Captions() const { return captions_; }
    CSettingsList& List(int which) { return lists_[which]; }
    CTextButton* OkButton() const { return ok_.get(); }
    CTextButton* CancelButton() const { return cancel_.get(); }
    // What OK writes from the current selections.
    SChoice Choice() const;
    // OK's work: writes settings.cfg; false when it could not be written.
    bool WriteSettings() const;

private:
    void Finish(EResult result);

    SPaths paths_;
    CCaptions captions_;
    CSettingsList lists_[3];
    std::unique_ptr<CTextButton> ok_, cancel_;
    EResult result_ = EResult::Open;
    bool swallowRelease_ = false;
};

// The dialog's screen: the platform started (a window titled `title`, or
// headless), a 16-bit screen of the dialog's size, the game's fonts and
// button skins from the game folder (what is missing is skipped). Answers
// the backend in use; CloseSettingsScreen undoes it all.
platform::Backend OpenSettingsScreen(const std::string& title, bool headless);
void CloseSettingsScreen();

// The program: a window (or the headless screen) with the dialog until OK,
// Cancel or the window's close.
struct SProgramOptions {
    bool headless = false;
    long frames = -1;       // end (as Cancel) after this many frames; -1: no limit
    std::string inputFile;  // an input script replayed frame by frame (--input)
    std::string screenshot; // the last frame shown, written here as a 24-bit BMP
    SPaths paths;
};
// 0 after OK or Cancel, 1 when OK could not write the file, 2 when the
// input script cannot be read.
int RunSettingsProgram(const SProgramOptions& options);

} // namespace settings

// The file chooser of the save and load menus: the sub-folders and the files
// of one extension in a folder of the game, a name field, OK and CANCEL,
// drawn as a darkened framed panel over the menu's background sprite.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Button.h"

class CEditField;
class CFont;
class CScrollList;

class CSaveLoadDialog : public CGfxObject {
public:
    static constexpr int kFileBase = 65536;
    static constexpr int kParentEntry = 131072;
    static constexpr int kMaxNameLength = 128;

    // folder: a game path (no trailing backslash); null or empty: the game
    // folder itself. The extension is given without its dot.
    CSaveLoadDialog(const char* title, CSprite* anchor, const char* initialName, const char* folder,
                    const char* extension);
    ~CSaveLoadDialog() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // The folder and the name field's text joined by a backslash; a name
    // copied from the list keeps the file's own bytes.
    std::string GetSelectedPath() const;
    void RebuildList();

    CScrollList* GetList() const { return list.get(); }
    CEditField* GetNameField() const { return nameField.get(); }
    CButton* GetOkButton() const { return okButton.get(); }
    CButton* GetCancelButton() const { return cancelButton.get(); }

    CSprite* anchor = nullptr;
    std::unique_ptr<CButton> cancelButton, okButton;
    std::unique_ptr<CEditField> nameField;
    std::unique_ptr<CScrollList> list;
    bool done = false;
    bool accepted = false;
    std::string folder;
    std::string title;
    std::string extension;
    bool chosenFromList = true;

private:
    enum class Listing { Folders, Files };
    void ListFolder(Listing what);
    bool HasParent() const;
    // Acts on a parent or sub-folder entry; false for anything else.
    bool EnterFolderEntry(int value);
    void TakeFileEntry(int value);

    CFont* font = nullptr;
    std::vector<std::string> folderNames; // by entry index, exactly as on disk
    std::vector<std::string> fileNames;   // by entry index, up to the first "."
    std::string listedName;               // the name field's text as a file entry filled it
    std::string listedRealName;           // that file's own bytes
};

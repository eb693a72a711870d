/*
 * Runs a dialog that browses game folders and lets the player pick or type a file name.
 * RebuildList fills a scroll list from the current folder, and each row carries a number that
 * tells folders, files and the parent entry apart. HandleEvent offers an event to the buttons, the
 * list and the name field in turn, then either moves to another folder or sets done and accepted.
 * GetSelectedPath joins the folder with the field's text, without adding the extension.
 */
#include "gfx/SaveLoadDialog.h"

#include <algorithm>

#include "core/LayerList.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr const char* kButtonFile = "gfx\\interface\\btn_saveload.bmp";
constexpr const char* kFontFile = "gfx\\fonts\\Corvanell30.bmp";
constexpr size_t kMaxListedName = 250;

// The name up to its first dot, at most 250 bytes.
std::string UpToDot(const std::string& name) {
    // With no dot, find gives npos, so the 250 cap decides. "my.game.sav" becomes "my".
    return name.substr(0, std::min(name.find('.'), kMaxListedName));
}

std::unique_ptr<CButton> LabelledButton(const char* key, CImageBase* target) {
    auto b = std::make_unique<CButton>(kButtonFile, 0, -1);
    // Both buttons load the same bitmap, so each needs its own copy before its label is drawn into
    // it.
    b->MakeImageUnique();
    if (WidgetHooks().drawLabel4) WidgetHooks().drawLabel4(key, b.get(), GetFont(kFontFile));
    b->SetTargetSurface(target);
    return b;
}

} // namespace

CSaveLoadDialog::CSaveLoadDialog(const char* dialogTitle, CSprite* anchorSprite, const char* initialName,
                                 const char* startFolder, const char* ext)
    : anchor(anchorSprite), title(dialogTitle ? dialogTitle : ""), extension(ext ? ext : "") {
    font = GetFont(kFontFile);
    CImageBase* target = anchor && anchor->target ? anchor->target : BackImage;
    cancelButton = LabelledButton("CANCEL", target);
    okButton = LabelledButton("OK", target);
    const int ax = anchor ? anchor->x : 0, ay = anchor ? anchor->y : 0;
    nameField = std::make_unique<CEditField>(ax + 42, ay + 335, 260, kMaxNameLength, font, target, initialName);
    nameField->SetColorCode("%777");
    nameField->noSeparators = true;
    // Centres the button on ax + 240: a 100 pixel wide button starts at ax + 190.
    okButton->SetPosition(ax - okButton->GetFrameWidth() / 2 + 240, ay + 380);
    cancelButton->SetPosition(ax - cancelButton->GetFrameWidth() / 2 + 114, ay + 380);
    // Trailing separators are cut because EnterFolderEntry and GetSelectedPath add their own
    // backslash.
    folder = startFolder ? startFolder : "";
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // Needs the font, folder and extension, so it comes after they are set.
    RebuildList();
    done = false;
}

CSaveLoadDialog::~CSaveLoadDialog() = default;

bool CSaveLoadDialog::HasParent() const {
    // The search starts at index 1, so a leading backslash does not count as a parent: "saves\old"
    // has one, "saves" and "\saves" do not.
    return folder.size() > 1 && folder.find('\\', 1) != std::string::npos;
}

// Replaces the whole list, so an item pointer taken from the old one must not be used after this
// call.
void CSaveLoadDialog::RebuildList() {
    CImageBase* target = anchor && anchor->target ? anchor->target : BackImage;
    const int fh = font ? font->GetLineHeight() : 12;
    list = std::make_unique<CScrollList>(260, 13 * fh, 1, 0);
    list->font = font;
    list->centred = false;
    list->SetTargetSurface(target);
    if (g_pLayerList) g_pLayerList->RemoveAllFor(list.get());
    const int ax = anchor ? anchor->x : 0, ay = anchor ? anchor->y : 0;
    list->SetPosition(ax + 42, ay + 64);
    // Row values are indexes into these two vectors, so they must be emptied and refilled together
    // with the list.
    folderNames.clear();
    fileNames.clear();
    if (HasParent()) list->AddLink("%070[ . . ]", kParentEntry, true, CObjectId());
    ListFolder(Listing::Folders);
    ListFolder(Listing::Files);
    list->ScrollToTop();
}

void CSaveLoadDialog::ListFolder(Listing what) {
    // The listing never leaves the game folder.
    if (!folder.empty() && !platform::resolvesInsideGameFolder(folder)) return;
    if (what == Listing::Folders) {
        for (const std::string& name : platform::listDirectory(folder, "*", platform::ListKind::Folders)) {
            if (name.empty() || name[0] == '.') continue;
            const int index = static_cast<int>(folderNames.size());
            // The full name is kept, since the row shows only a shortened one: folder "v1.2" reads
            // as "v1" but still opens correctly.
            folderNames.push_back(name);
            list->AddLink("%373[" + platform::utf8To1252(UpToDot(name)) + "]", index, true, CObjectId());
        }
        return;
    }
    for (const std::string& name :
         platform::listDirectory(folder, "*." + extension, platform::ListKind::Files)) {
        const int index = static_cast<int>(fileNames.size());
        // Unlike folders, files are stored already cut at the first dot, in UTF-8; only the row
        // text is converted to code page 1252.
        fileNames.push_back(UpToDot(name));
        list->AddLink("%766" + platform::utf8To1252(UpToDot(name)), kFileBase + index, true, CObjectId());
    }
}

// Going up turns "saves\old" into "saves"; picking a folder appends its stored name. A value that
// is neither the parent entry nor a valid folder index returns false and leaves the list as it is.
bool CSaveLoadDialog::EnterFolderEntry(int value) {
    if (value == kParentEntry) {
        const size_t cut = folder.rfind('\\');
        if (cut != std::string::npos && cut > 0) folder.erase(cut);
    } else if (value >= 0 && value < static_cast<int>(folderNames.size())) {
        folder += (folder.empty() ? "" : "\\") + folderNames[static_cast<size_t>(value)];
    } else {
        return false;
    }
    RebuildList();
    return true;
}

void CSaveLoadDialog::TakeFileEntry(int value) {
    const int index = value - kFileBase;
    if (index < 0 || index >= static_cast<int>(fileNames.size())) return;
    // Both spellings are kept: the field shows the 1252 text, while GetSelectedPath needs the
    // original, which may hold characters that 1252 lacks.
    listedRealName = fileNames[static_cast<size_t>(index)];
    listedName = platform::utf8To1252(listedRealName);
    nameField->SetText(listedName);
}

std::string CSaveLoadDialog::GetSelectedPath() const {
    const std::string typed = nameField->Text();
    // The original spelling is used only while the field still matches the listed text. Once the
    // player edits it, the typed text counts. The empty check stops a cleared field from matching
    // when nothing was listed.
    const std::string& name = !listedName.empty() && typed == listedName ? listedRealName : typed;
    return folder.empty() ? name : folder + "\\" + name;
}

int CSaveLoadDialog::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int event = message->GetId();
    int answer = cancelButton->HandleEvent(message);
    if (answer != kEventNotTaken) {
        // Other events taken by the button, such as a press, are swallowed without closing the
        // dialog.
        if (event == kInputLeftUp) {
            done = true;
            accepted = false;
        }
        return answer;
    }
    answer = okButton->HandleEvent(message);
    if (okButton->clicked) {
        auto* entry = dynamic_cast<CLinkItem*>(list->selectedItem);
        if (entry) {
            // File rows lie from kFileBase up to, but not including, kParentEntry. A selected file
            // closes the dialog, while a folder or the parent entry is opened and the dialog stays
            // up.
            if (entry->value >= kFileBase && entry->value < kParentEntry) {
                done = accepted = true;
            } else {
                EnterFolderEntry(entry->value);
            }
        } else {
            done = accepted = true; // the typed name is used
        }
        return answer;
    }
    if (answer != kEventNotTaken) return answer;

    answer = list->HandleEvent(message);
    if (answer != kEventNotTaken) {
        auto* entry = dynamic_cast<CLinkItem*>(list->selectedItem);
        if (entry) {
            const bool isFile = entry->value >= kFileBase && entry->value < kParentEntry;
            // A single click only copies the name into the field, so it can still be edited; a
            // double click also accepts it.
            if (event == kInputLeftUp && isFile) TakeFileEntry(entry->value);
            if (event == kInputLeftDoubleClick) {
                if (isFile) {
                    TakeFileEntry(entry->value);
                    done = accepted = chosenFromList = true;
                } else {
                    EnterFolderEntry(entry->value);
                }
            }
        }
        return answer;
    }
    // A double click lands on the row the release before it selected.
    if (event == kInputLeftDoubleClick &&
        list->IsInside(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        if (auto* entry = dynamic_cast<CLinkItem*>(list->selectedItem)) {
            if (entry->value >= kFileBase && entry->value < kParentEntry) {
                TakeFileEntry(entry->value);
                done = accepted = chosenFromList = true;
            } else {
                EnterFolderEntry(entry->value);
            }
            // Reporting the event as taken keeps the double click from reaching the name field.
            return kEventTaken;
        }
    answer = nameField->HandleEvent(message);
    if (answer != kEventNotTaken && nameField->entered) {
        // Enter in the field confirms typed text, so an earlier choice from the list no longer
        // counts.
        chosenFromList = false;
        done = accepted = true;
    }
    return answer;
}

int CSaveLoadDialog::Draw(int pass) {
    CImageBase* target = anchor && anchor->target ? anchor->target : BackImage;
    if (!target) return 0;
    const int ax = anchor ? anchor->x : 0, ay = anchor ? anchor->y : 0;
    // With the anchor at 100, 50 the box runs from 132, 108 to 392, 384. The strip of 20 pixels
    // below it frames the name field, whose top is at 385.
    const int l = ax + 32, t = ay + 58, r = ax + 292, b = ay + 334;
    target->DarkenRect({l, t, r, b});
    target->penColor = PackColor(255, 255, 255);
    target->DrawLine(l, t, r, t);
    target->DrawLine(l, b, r, b);
    target->DrawLine(l, b + 20, r, b + 20);
    target->DrawLine(l, t, l, b + 20);
    target->DrawLine(r, t, r, b + 20);
    if (font) {
        const int aw = anchor ? anchor->GetFrameWidth() : 0;
        font->DrawTextCentredShadowed(title.c_str(), ax + aw / 2, ay + 28, target, PackColor(255, 255, 255));
    }
    // The widgets are drawn after DarkenRect, which would otherwise darken the list as well.
    cancelButton->Draw(pass);
    okButton->Draw(pass);
    list->Draw(pass);
    nameField->Draw(pass);
    return 0;
}

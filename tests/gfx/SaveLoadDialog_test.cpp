// The save and load dialog over a folder of its own: which entries it
// lists, how OK, CANCEL, single and double clicks and Enter end it, and
// that its folder never leaves the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTest.h"
#include "gfx/EditField.h"
#include "gfx/ListItem.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/ScrollList.h"

namespace {

using widgettest::Input;
using widgettest::WidgetBench;
namespace fs = std::filesystem;

class SaveLoadDialogTest : public ::testing::Test {
protected:
    SaveLoadDialogTest() : bench(0, 1024, 768) {
        // The pictures come from the generated world; the saves are this
        // test's own.
        for (const char* sub : {"gfx", "config"})
            fs::create_directory_symlink(halbrent::test::sampleWorldSmall() / sub, dir / sub);
        for (const char* f : {"saves/alpha.zug", "saves/beta.zug", "saves/notes.txt", "saves/older/old.zug",
                              "saves/.hidden/secret.zug", "saves/v1.2/x.zug"})
            dir.write(f, "header = { }\n");
        folder = std::make_unique<gfxtest::GameFolderScope>(dir.path());
        anchor.SetPosition(100, 50);
        anchor.SetTargetSurface(BackImage);
    }

    std::vector<std::string> Entries(CSaveLoadDialog& d) {
        std::vector<std::string> out;
        for (CListItem* item : *d.GetList()) out.push_back(static_cast<CTextItem*>(item)->fullText);
        return out;
    }
    CLinkItem* Entry(CSaveLoadDialog& d, const std::string& text) {
        for (CListItem* item : *d.GetList())
            if (static_cast<CTextItem*>(item)->fullText == text) return static_cast<CLinkItem*>(item);
        return nullptr;
    }
    // Places the rows as drawing does and sends the event onto the row.
    void OnRow(CSaveLoadDialog& d, const std::string& text, int event) {
        d.Draw(0);
        CLinkItem* item = Entry(d, text);
        ASSERT_NE(item, nullptr) << text;
        const int x = item->x + 3, y = item->y + 3;
        d.HandleEvent(Input(event, x, y).get());
    }
    void Click(CSaveLoadDialog& d, CButton* b) {
        d.HandleEvent(Input(kInputLeftDown, b->x + 5, b->y + 5).get());
        d.HandleEvent(Input(kInputLeftUp, b->x + 5, b->y + 5).get());
    }

    WidgetBench bench;
    halbrent::test::TempDir dir;
    std::unique_ptr<gfxtest::GameFolderScope> folder;
    CSprite anchor{320, 420, 16};
};

TEST_F(SaveLoadDialogTest, ListsFoldersAndFilesOfTheExtension) {
    CSaveLoadDialog d("Load", &anchor, "", "saves", "zug");
    // No parent entry: the folder has no backslash after its first character.
    const std::vector<std::string> expected = {"%373[older]", "%373[v1]", "%766alpha", "%766beta"};
    EXPECT_EQ(Entries(d), expected);

    CSaveLoadDialog inner("Load", &anchor, "", "saves\\older", "zug");
    const std::vector<std::string> innerExpected = {"%070[ . . ]", "%766old"};
    EXPECT_EQ(Entries(inner), innerExpected);

    // A dotted folder name is shown up to the dot and opened by its own name.
    d.GetList()->SelectItem(Entry(d, "%373[v1]"));
    Click(d, d.GetOkButton());
    EXPECT_FALSE(d.done);
    EXPECT_EQ(d.folder, "saves\\v1.2");
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"%070[ . . ]", "%766x"}));
    // The parent entry goes back up.
    OnRow(d, "%070[ . . ]", kInputLeftUp);
    OnRow(d, "%070[ . . ]", kInputLeftDoubleClick);
    EXPECT_EQ(d.folder, "saves");
}

TEST_F(SaveLoadDialogTest, OkCancelClicksAndEnter) {
    {
        CSaveLoadDialog d("Save", &anchor, "mine", "saves", "zug");
        Click(d, d.GetOkButton()); // nothing selected: the typed name
        EXPECT_TRUE(d.done);
        EXPECT_TRUE(d.accepted);
        EXPECT_EQ(d.GetSelectedPath(), "saves\\mine");
    }
    {
        CSaveLoadDialog d("Save", &anchor, "", "saves", "zug");
        OnRow(d, "%766beta", kInputLeftUp); // a single click copies the name
        EXPECT_EQ(d.GetNameField()->Text(), "beta");
        EXPECT_FALSE(d.done);
        OnRow(d, "%766alpha", kInputLeftUp);
        OnRow(d, "%766alpha", kInputLeftDoubleClick); // a double click accepts
        EXPECT_TRUE(d.done);
        EXPECT_TRUE(d.accepted);
        EXPECT_TRUE(d.chosenFromList);
        EXPECT_EQ(d.GetSelectedPath(), "saves\\alpha");
    }
    {
        CSaveLoadDialog d("Save", &anchor, "", "saves", "zug");
        Click(d, d.GetCancelButton());
        EXPECT_TRUE(d.done);
        EXPECT_FALSE(d.accepted);
    }
    {
        CSaveLoadDialog d("Save", &anchor, "ab", "saves", "zug");
        CEditField* name = d.GetNameField();
        name->caret = 2;
        for (int k : {'.', '\\', 'c'}) d.HandleEvent(Input(kInputKey, 0, 0, k).get());
        EXPECT_EQ(name->Text(), "abc");
        d.HandleEvent(Input(kInputKey, 0, 0, 13).get());
        EXPECT_TRUE(d.done);
        EXPECT_TRUE(d.accepted);
        EXPECT_FALSE(d.chosenFromList);
    }
}

TEST_F(SaveLoadDialogTest, TheFolderStaysInsideTheGameFolder) {
    CSaveLoadDialog outside("Load", &anchor, "", "..", "zug");
    EXPECT_TRUE(Entries(outside).empty());
    CSaveLoadDialog absolute("Load", &anchor, "", "/etc", "zug");
    EXPECT_TRUE(Entries(absolute).empty());
    // A name is shown in the game's code page and kept exactly for the path.
    dir.write("saves/Caf\xC3\xA9.zug", "x");
    CSaveLoadDialog d("Load", &anchor, "", "saves", "zug");
    ASSERT_NE(Entry(d, "%766Caf\xE9"), nullptr);
    OnRow(d, "%766Caf\xE9", kInputLeftUp);
    EXPECT_EQ(d.GetNameField()->Text(), "Caf\xE9");
    EXPECT_EQ(d.GetSelectedPath(), "saves\\Caf\xC3\xA9");
}

} // namespace

// The display settings of message kinds: the small box for one kind that a
// right click on a box or a log line opens, and the list of every kind on
// the options dialog's message page. Both change the kind table at once and
// put back the state of the moment they opened on Cancel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Window.h"
#include "screen/MessageLog.h"

class CButtonGroup;
class CScrollList;
class CTextButton;

// A row of the list: 0 a kind, 1 a heading, 2 the end.
struct MessageSettingsRecord {
    int kind;
    int type;
    const char* heading;
    const char* font;
};
// The list's 147 records: four headings, 142 kinds and the end.
const std::vector<MessageSettingsRecord>& MessageSettingsList();

class CMessageKindSettingsBox : public CWindow {
public:
    CMessageKindSettingsBox(int kind, int px, int py);
    ~CMessageKindSettingsBox() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    int kind;
    CButtonGroup* GetRadio() const { return m_Radio.get(); }
    CTextButton* GetOk() const { return m_Ok; }
    CTextButton* GetCancel() const { return m_Cancel; }
    CTextButton* GetDefault() const { return m_Default; }
    // The label of the second choice ("DISPLAY_IN_LOG", or "DISPLAY_TAB" for
    // a request kind, which has no first choice).
    const char* SecondLabel() const;
    bool HasFirstChoice() const;

private:
    void PlaceButtons();
    uint8_t m_SavedShow, m_SavedBox, m_SavedPause;
    std::unique_ptr<CButtonGroup> m_Radio;
    CTextButton* m_Ok = nullptr;
    CTextButton* m_Cancel = nullptr;
    CTextButton* m_Default = nullptr;
    std::vector<std::string> m_Description;
};

// A kind row: the kind's "%s_SETUP" text with its mode's icon.
class CMessageSettingsRow : public CMessageLogLine {
public:
    CMessageSettingsRow(CFont* font, const std::string& text, int width, int kind);
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    void RefreshIcon();
    bool selected = false;
};

// The options dialog's message page. One instance for the program's life.
class CMessageSettingsDialog {
public:
    static CMessageSettingsDialog& Instance();
    // Builds the page in the host panel's rectangle.
    void Open(int x, int y, int width, int height);
    // 1 when OK or CANCEL closed the page.
    int HandleEvent(CZUEvent* message);
    int Draw(int pass);
    void Close();
    bool IsOpen() const { return m_Open; }

    // The selected kind (-1 none) and the rows, for the owner and tests.
    int selectedKind = -1;
    CScrollList* GetList() const { return m_List; }
    CButtonGroup* GetRadio() const { return m_Radio.get(); }
    CTextButton* GetOk() const { return m_Ok; }
    CTextButton* GetCancel() const { return m_Cancel; }
    CTextButton* GetDefault() const { return m_Default; }
    void Select(CMessageSettingsRow* row);
    CMessageSettingsRow* FindRow(int kind) const;

private:
    void ShowMode();
    bool m_Open = false;
    int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
    CScrollList* m_List = nullptr;
    std::unique_ptr<CButtonGroup> m_Radio;
    CTextButton* m_Ok = nullptr;
    CTextButton* m_Cancel = nullptr;
    CTextButton* m_Default = nullptr;
    CMessageSettingsRow* m_Selected = nullptr;
};

/*
 * Lets the player choose how each kind of message is shown, in a small box for one kind or in a
 * dialog that lists the kinds. Both write a choice into the shared settings at once, so OK has
 * nothing left to apply and Cancel has to undo: the box from three values it saved, the dialog
 * from a snapshot taken in Open. OK in the dialog also stores the settings in the config record.
 * The box registers itself as an overlay widget and ends by asking for deletion, while the dialog
 * is one static object whose widgets live from Open to Close.
 */
#include "screen/MessageSettings.h"

#include "core/ConfigFile.h"
#include "core/MessageKinds.h"
#include "core/NamedObject.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/Sprite.h"
#include "gfx/WidgetHooks.h"

namespace {

constexpr const char* kRadio = "gfx\\settings\\btn_radio.bmp";
constexpr const char* kPlain = "gfx\\fonts\\proforma12.bmp";
constexpr const char* kBold = "gfx\\fonts\\proformaB12.bmp";

// Gives an empty text for a kind outside the table, which Wrap turns into no lines.
std::string SetupText(int kind) {
    if (kind < 0 || kind >= kMessageKindCount) return std::string();
    return CTextDb::GetText(std::string(MessageKindTable[kind].key) + "_SETUP");
}

// Kinds of style 4 have no "do not display" choice; the box leaves its button out and the dialog
// disables it.
bool IsRequestKind(int kind) { return kind >= 0 && kind < kMessageKindCount && MessageKindTable[kind].style == 4; }

// Mode 1 has no icon: the empty name makes the line's Draw skip the sprite.
const char* ModeIcon(int mode) {
    switch (mode) {
    case 2: return "gfx\\settings\\msg_setting_log.bmp";
    case 3: return "gfx\\settings\\msg_setting_box.bmp";
    case 4: return "gfx\\settings\\msg_setting_pause.bmp";
    default: return "";
    }
}

// The index is not checked here, so the caller must pass a valid kind.
void Snapshot(int kind, uint8_t& show, uint8_t& box, uint8_t& pause) {
    const MessageKindInfo& k = MessageKindTable[kind];
    show = k.show;
    box = k.box;
    pause = k.pause;
}

CTextButton* Text(const char* key, CFont* font, int hotKey) {
    auto* b = new CTextButton(CTextDb::GetText(key), font, 0);
    b->hotKey = hotKey;
    return b;
}

} // namespace

// Built once, on the first call, and in display order. Type 1 is a heading, type 0 a message kind,
// and type 2 marks the end.
const std::vector<MessageSettingsRecord>& MessageSettingsList() {
    static const std::vector<MessageSettingsRecord> list = [] {
        std::vector<MessageSettingsRecord> rows;
        auto heading = [&](const char* key) { rows.push_back({-1, 1, key, kBold}); };
        auto kinds = [&](int from, int to) {
            // Both ends are included, and a gap between two calls keeps kinds off the list: 17 to
            // 45 followed by 47 to 59 leaves out 46.
            for (int k = from; k <= to; ++k) rows.push_back({k, 0, nullptr, kPlain});
        };
        heading("HEADER_MISSIONS_AND_MONARCHS");
        for (int k : {152, 153, 3, 4}) kinds(k, k);
        heading("HEADER_ECONOMICAL");
        for (int k : {11, 12, 13, 14, 5, 6, 8, 9, 10, 15, 16, 7}) kinds(k, k);
        heading("HEADER_DIPLOMATIC");
        kinds(17, 45);
        kinds(47, 59);
        kinds(62, 116);
        heading("HEADER_BATTLES_AND_MILITARY");
        kinds(119, 125);
        kinds(130, 151);
        rows.push_back({-1, 2, nullptr, nullptr});
        return rows;
    }();
    return list;
}

// --- CMessageKindSettingsBox ----------------------------------------------------------------

CMessageKindSettingsBox::CMessageKindSettingsBox(int messageKind, int px, int py)
    : kind(messageKind >= 0 && messageKind < kMessageKindCount ? messageKind : 0) {
    // Taken before any button can change the kind, so that Cancel has the old values.
    Snapshot(kind, m_SavedShow, m_SavedBox, m_SavedPause);
    const WindowPos at{px, py};
    Init(&at, 300, 155, 8);
    // The box opens at the mouse position and could otherwise reach past the screen's edge.
    ClampToScreen();
    m_Radio = std::make_unique<CButtonGroup>();
    // The button ids are the display modes 1 to 4, which lets Select take a mode directly. Without
    // the first choice the ids start at 2, and the remaining buttons keep their places.
    for (int id = HasFirstChoice() ? 1 : 2; id <= 4; ++id) {
        CButton* b = m_Radio->AddButton(kRadio, id, false);
        if (CButtonGroup::Member* m = m_Radio->Find(b)) {
            m->offsetX = 16;
            // Gives 56, 73, 90 and 105; the last one is drawn up by 2 because its label in Draw
            // stands closer too.
            m->offsetY = 56 + 17 * (id - 1) - (id == 4 ? 2 : 0);
        }
    }
    m_Radio->Select(GetMessageKindMode(kind));
    m_Ok = Text("OK", &FontProforma12, 13);
    m_Cancel = Text("CANCEL", &FontProforma12, 14);
    m_Default = Text("DEFAULT", &FontProforma12, -1);
    // Wrap takes 20 off the width it is given, so adding 20 leaves a true limit of 224.
    m_Description = CMessageLogLine::Wrap(&FontProforma12, SetupText(kind), 224 + 20);
    PlaceButtons();
    // Comes last, when all buttons exist and the box is ready for events and drawing.
    AddOverlayWidget(this);
}

CMessageKindSettingsBox::~CMessageKindSettingsBox() {
    RemoveOverlayWidget(this);
    delete m_Ok;
    delete m_Cancel;
    delete m_Default;
}

bool CMessageKindSettingsBox::HasFirstChoice() const { return !IsRequestKind(kind); }

const char* CMessageKindSettingsBox::SecondLabel() const {
    return HasFirstChoice() ? "DISPLAY_IN_LOG" : "DISPLAY_TAB";
}

// The radio buttons are placed in screen coordinates, the text buttons relative to the window with
// the window's position as parent offset. Draw sets both to zero for a while, so this has to run
// again before the next mouse test.
void CMessageKindSettingsBox::PlaceButtons() {
    m_Radio->x = x;
    m_Radio->y = y;
    m_Radio->SetTargetSurface(image);
    for (CButtonGroup::Member& m : m_Radio->members) m.button->SetPosition(x + m.offsetX, y + m.offsetY);
    const std::pair<CTextButton*, int> buttons[] = {{m_Default, 66}, {m_Cancel, 150}, {m_Ok, 222}};
    for (const auto& [b, cx] : buttons) {
        b->SetTargetSurface(image);
        b->SetPosition(cx - b->GetFrameWidth() / 2, 127);
        b->parentOffsetX = x;
        b->parentOffsetY = y;
    }
}

int CMessageKindSettingsBox::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    PlaceButtons();
    const int before = m_Radio->selected;
    const int radio = m_Radio->HandleEvent(message);
    if (radio == kEventTaken) {
        // The new mode takes effect at once, before OK; a click on the chosen button again changes
        // nothing.
        if (m_Radio->selected != before) SetMessageKindMode(kind, m_Radio->selected);
        return kEventTaken;
    }
    int answer = m_Default->HandleEvent(message);
    if (m_Default->clicked) {
        // Also takes effect at once, and the radio group is set to the restored mode. Cancel can
        // still undo it, as the saved values date from the opening of the box.
        RestoreMessageKindDefaults(kind);
        m_Radio->Select(GetMessageKindMode(kind));
        return kEventTaken;
    }
    if (answer) return answer;
    answer = m_Ok->HandleEvent(message);
    if (m_Ok->clicked) return kEventDeleteMe;
    if (answer) return answer;
    answer = m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked) {
        // Writes the three fields back directly instead of going through a mode.
        MessageKindInfo& k = MessageKindTable[kind];
        k.show = m_SavedShow;
        k.box = m_SavedBox;
        k.pause = m_SavedPause;
        return kEventDeleteMe;
    }
    if (answer) return answer;
    return CWindow::HandleEvent(message);
}

int CMessageKindSettingsBox::Draw(int pass) {
    if (!image) return 0;
    DrawFrame();
    const uint16_t pale = CGfxAccess::PackColor(208, 232, 248);
    FontProformaB12.DrawTextCentred(CTextDb::GetText("MESSAGE_HEADER_PROPERTIES"), 140, 12, image, pale);
    if (HasFirstChoice()) FontProforma12.DrawText(CTextDb::GetText("DO_NOT_DISPLAY"), 38, 59, image, pale);
    FontProforma12.DrawText(CTextDb::GetText(SecondLabel()), 38, 76, image, pale);
    FontProforma12.DrawText(CTextDb::GetText("DISPLAY_IN_BOX"), 38, 93, image, pale);
    FontProforma12.DrawText(CTextDb::GetText("DISPLAY_PAUSE"), 38, 107, image, pale);
    // A description of one line starts lower, at 34; a longer one starts at 27 to gain room.
    const int top = m_Description.size() <= 1 ? 34 : 27;
    int ly = top;
    for (const std::string& l : m_Description) {
        FontProforma12.DrawText(l.c_str(), 38, ly, image, pale);
        ly += FontProforma12.GetLineHeight();
        // Ends the text once the next line would start more than 56 pixels below the first: with a
        // line height of 14, after five lines.
        if (ly > top + 56) break;
    }
    // The group draws into the box's own image, so its origin is zero here; PlaceButtons below
    // restores the screen position.
    m_Radio->x = 0;
    m_Radio->y = 0;
    m_Radio->Draw(pass);
    for (CTextButton* b : {m_Default, m_Cancel, m_Ok}) {
        b->parentOffsetX = b->parentOffsetY = 0;
        b->Draw(pass);
    }
    PlaceButtons();
    return CWindow::Draw(pass);
}

// --- CMessageSettingsRow ------------------------------------------------------------------

CMessageSettingsRow::CMessageSettingsRow(CFont* rowFont, const std::string& text, int width, int rowKind)
    : CMessageLogLine(rowFont, text, width) {
    // Must be set before RefreshIcon, which looks up the mode of this kind.
    kind = rowKind;
    hoverColour = CGfxAccess::PackColor(255, 255, 0);
    RefreshIcon();
}

// The row keeps the icon name, so this has to be called after each change of the kind's mode.
void CMessageSettingsRow::RefreshIcon() { iconFile = ModeIcon(GetMessageKindMode(kind)); }

// Replaces the click actions of a log line: a release on the row merely sets its flag. It reports
// the event as not taken, and the dialog finds the flag by going through the rows.
int CMessageSettingsRow::HandleEvent(CZUEvent* message) {
    if (message && message->GetId() == kInputLeftUp &&
        HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        selected = true;
    return kEventNotTaken;
}

int CMessageSettingsRow::Draw(int pass) {
    const uint16_t keep = normalColour;
    // A selected row is white even under the mouse. The colour is lent to normalColour for the
    // base class's Draw and put back below.
    if (selected) normalColour = CGfxAccess::PackColor(255, 255, 255);
    else if (hover) normalColour = hoverColour;
    // A row partly scrolled out of the list is drawn without its icon, which could otherwise stick
    // out past the edge.
    const bool inside = y >= bounds[1] && y + GetHeight() <= bounds[3];
    const std::string icon = iconFile;
    if (!inside) iconFile.clear();
    const bool wasHover = hover;
    hover = false; // the colour is chosen above
    CMessageLogLine::Draw(pass);
    hover = wasHover;
    iconFile = icon;
    normalColour = keep;
    return 0;
}

// --- CMessageSettingsDialog ---------------------------------------------------------------

CMessageSettingsDialog& CMessageSettingsDialog::Instance() {
    static CMessageSettingsDialog dialog;
    return dialog;
}

void CMessageSettingsDialog::Open(int px, int py, int pw, int ph) {
    // Frees the widgets of an earlier opening, whose pointers would be overwritten below.
    if (m_Open) Close();
    m_X = px;
    m_Y = py;
    m_W = pw;
    m_H = ph;
    m_Cancel = Text("CANCEL", &FontProformaB12, 14);
    m_Default = Text("DEFAULT", &FontProformaB12, 100);
    m_Ok = Text("OK", &FontProformaB12, 13);
    const std::pair<CTextButton*, int> buttons[] = {{m_Cancel, 1}, {m_Default, 2}, {m_Ok, 3}};
    for (const auto& [b, n] : buttons) {
        b->SetTargetSurface(BackImage);
        // Centres the buttons on the quarters of the width: for 400 these are 100, 200 and 300
        // from the left.
        b->SetPosition(px + n * (pw / 4) - b->GetFrameWidth() / 2, py + ph - 48);
    }
    m_Radio = std::make_unique<CButtonGroup>();
    m_Radio->SetTargetSurface(BackImage);
    for (int id = 1; id <= 4; ++id) {
        CButton* b = m_Radio->AddButton(kRadio, id, false);
        if (CButtonGroup::Member* m = m_Radio->Find(b)) {
            m->offsetX = px + 30;
            // The rows are 337, 354, 371 and 388 below the top, the same as those of the labels in
            // Draw.
            m->offsetY = id == 4 ? py + 388 : py + 337 + 17 * (id - 1);
            b->SetPosition(m->offsetX, m->offsetY);
        }
    }
    m_List = new CScrollList(254, 254, 0, 0);
    m_List->SetTargetSurface(BackImage);
    m_List->SetPosition(px + 48, py + 60);
    m_List->MoveScrollBarBy(8);
    // Has to precede any change, since Cancel returns to this state.
    SnapshotMessageSettings();
    for (const MessageSettingsRecord& r : MessageSettingsList()) {
        if (r.type == 2) break;
        if (r.type == 0) {
            auto* row = new CMessageSettingsRow(&FontProforma12, SetupText(r.kind), 242, r.kind);
            row->target = BackImage;
            m_List->AddTail(row);
        } else {
            // Headings are plain text items, so the searches for CMessageSettingsRow pass over
            // them.
            auto* item = new CTextItem(&FontProformaB12, CTextDb::GetText(r.heading), 250,
                                       CGfxAccess::PackColor(255, 255, 255), false, false);
            m_List->AddTail(item);
        }
    }
    selectedKind = -1;
    m_Selected = nullptr;
    m_Open = true;
}

// Gives null while the dialog is closed and for kinds that have no row.
CMessageSettingsRow* CMessageSettingsDialog::FindRow(int k) const {
    if (!m_List) return nullptr;
    for (CListItem* item : *m_List)
        if (auto* row = dynamic_cast<CMessageSettingsRow*>(item); row && row->kind == k) return row;
    return nullptr;
}

void CMessageSettingsDialog::ShowMode() {
    if (selectedKind < 0) return;
    m_Radio->Select(GetMessageKindMode(selectedKind));
    for (CButtonGroup::Member& m : m_Radio->members)
        if (m.button->id == 1) {
            // Enabling is needed as well as disabling, because the same button serves whichever
            // kind is selected next.
            if (IsRequestKind(selectedKind))
                DisableButton(*m.button);
            else
                m.button->Enable();
        }
}

// Clears the flag of the old row, so that a flagged row other than m_Selected can only be a new
// click. HandleEvent depends on this.
void CMessageSettingsDialog::Select(CMessageSettingsRow* row) {
    if (!row || row == m_Selected) return;
    if (m_Selected) m_Selected->selected = false;
    m_Selected = row;
    row->selected = true;
    selectedKind = row->kind;
    ShowMode();
}

int CMessageSettingsDialog::HandleEvent(CZUEvent* message) {
    if (!m_Open || !message) return kEventNotTaken;
    // A row that the last release selected becomes the selected kind.
    for (CListItem* item : *m_List)
        if (auto* row = dynamic_cast<CMessageSettingsRow*>(item); row && row->selected && row != m_Selected) {
            Select(row);
            break;
        }
    int answer = m_Default->HandleEvent(message);
    if (m_Default->clicked) {
        // Without a selected kind the button does nothing. A kind of 0 or more goes with a valid
        // m_Selected, as Select sets both and Open and Close reset both.
        if (selectedKind >= 0) {
            RestoreMessageKindDefaults(selectedKind);
            ShowMode();
            m_Selected->RefreshIcon();
        }
        return answer;
    }
    if (answer) return answer;
    const int before = m_Radio->selected;
    if (m_Radio->HandleEvent(message) == kEventTaken) {
        // The radio group gets events even while Draw hides it, so a selected row is required
        // before a mode is written.
        if (m_Selected && m_Radio->selected != before) {
            SetMessageKindMode(selectedKind, m_Radio->selected);
            m_Selected->RefreshIcon();
        }
        return kEventTaken;
    }
    if ((answer = m_List->HandleEvent(message))) {
        // Takes over the new row within the same event if the list reported it as taken.
        for (CListItem* item : *m_List)
            if (auto* row = dynamic_cast<CMessageSettingsRow*>(item); row && row->selected && row != m_Selected) {
                Select(row);
                break;
            }
        return answer;
    }
    answer = m_Ok->HandleEvent(message);
    if (m_Ok->clicked) {
        // Without a config file the choices stay in effect but are not put into a record.
        if (CConfigFile* config = GetConfigFile()) {
            ConfigRecord& r = config->Record();
            StoreMessageSettings({r.messageShow, r.messageBox, r.messagePause});
        }
        // The dialog is a static object, so whoever receives this answer must end it with Close
        // and not with delete.
        return kEventDeleteMe;
    }
    if (answer) return answer;
    answer = m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked) {
        // Takes back the changes made since Open, those of the Default button included.
        RestoreMessageSettingsSnapshot();
        return kEventDeleteMe;
    }
    return answer;
}

int CMessageSettingsDialog::Draw(int pass) {
    if (!m_Open || !BackImage) return 0;
    CSprite background("gfx\\settings\\bg_settings_listbox.bmp");
    background.SetTargetSurface(BackImage);
    background.SetPosition(m_X + 30, m_Y + 50);
    background.Draw(0);
    m_List->Draw(pass);
    // Title, radio buttons and labels appear once a kind is selected; until then there is no mode
    // to show.
    if (selectedKind >= 0) {
        const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
        FontCorvanell36.DrawTextCentredShadowed(CTextDb::GetText("MESSAGE_HEADER"), m_X + m_W / 2, m_Y + 24,
                                                BackImage, white);
        m_Radio->Draw(pass);
        const char* labels[4] = {"DO_NOT_DISPLAY", IsRequestKind(selectedKind) ? "DISPLAY_TAB" : "DISPLAY_IN_LOG",
                                 "DISPLAY_IN_BOX", "DISPLAY_PAUSE"};
        const int ys[4] = {337, 354, 371, 388};
        for (int i = 0; i < 4; ++i)
            FontProforma12.DrawTextShadowed(CTextDb::GetText(labels[i]), m_X + 48, m_Y + ys[i], BackImage, white);
    }
    for (CTextButton* b : {m_Ok, m_Cancel, m_Default}) b->Draw(pass);
    return 0;
}

// Can be called on a closed dialog, since the pointers are null by then. m_Selected points at a
// row of the list and must not outlive it.
void CMessageSettingsDialog::Close() {
    delete m_List;
    m_List = nullptr;
    m_Radio.reset();
    delete m_Ok;
    delete m_Cancel;
    delete m_Default;
    m_Ok = m_Cancel = m_Default = nullptr;
    m_Selected = nullptr;
    selectedKind = -1;
    m_Open = false;
}

/*
 * Runs the in-game options menu and the options dialog that opens inside it. The menu's
 * constructor puts it on the layer list and the interface root, publishes it in g_pOptionsMenu
 * and, without other players, stops the clock; the destructor undoes this. Messages go to the file
 * dialog if one is open, else to the options dialog, else to the buttons. The dialog's rows write
 * into its working copies, and OK alone copies them to the config record. A button's close is
 * two-step: closeRequested is set, and a later message has the installed part or the message hook
 * delete the menu.
 */
#include "screen/OptionsMenu.h"

#include <algorithm>

#include "core/ConfigFile.h"
#include "core/Seams.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/MusicPlayer.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/ScrollList.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageSettings.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountryServices.h"

namespace {

constexpr int kMenuDepth = 8999;
constexpr const char* kBackground = "gfx\\settings\\setupscreen_bg.bmp";
constexpr const char* kBigButton = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
constexpr const char* kSaveFolder = "scenarios\\save games";
constexpr const char* kExportFolder = "scenarios\\exported games";
// Indexed by the menu's button enum, as kButtonY is, so a new or moved button needs the same
// change in the enum and in both tables.
constexpr const char* kButtonKeys[COptionsMenu::kButtons] = {"OPTBTN_SAVE",  "OPTBTN_EXPORT", "OPTBTN_OPTIONS",
                                                             "OPTBTN_HINTS", "OPTBTN_QUIT",   "OPTBTN_BACK"};
constexpr int kButtonY[COptionsMenu::kButtons] = {110, 157, 204, 251, 345, 398};
constexpr const char* kMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr int kListWidth = 228, kListHeight = 188;
// Must equal COptionsDialog::kCounters, the row number handed to the counters list;
// COptionRadioList compares its own row with it.
constexpr int kCounterRow = 2;

COptionsMenu* g_pOptionsMenu = nullptr;

uint16_t Caption() { return CGfxAccess::PackColor(208, 232, 248); }

// Both ends of the range count as input, 16 and 21 do not. HandleEvent swallows these ids while
// the menu is open, and OnInterfaceEvent skips them so that the menu does not handle one input
// twice.
bool IsInputEventId(int id) { return id >= kInputWheel && id <= kInputKey && id != 16 && id != 21; }

bool OthersPlay() { return IsMultiplayerWithOthers() && !IsFrontEndActive(); }

void ApplyVolumes(int effects, int music) {
    if (g_pSoundDevice) g_pSoundDevice->SetMasterVolume(effects);
    if (CMusicPlayer* player = MusicPlayer()) player->SetMusicVolume(music);
}

// Builds numbered text keys: stem "FEOPT_AUTOSAVE", count 5 and first 1 give FEOPT_AUTOSAVE1 to
// FEOPT_AUTOSAVE5.
std::vector<std::string> Keys(const char* stem, int count, int first) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(FormatText("%s%d", stem, first + i));
    return keys;
}

// Brings a stored choice into the list's range, so 9 of 8 choices becomes 7 and -1 becomes 0. The
// count must be at least 1, or the bounds given to std::clamp are reversed.
int Clamped(int value, int count) { return std::clamp(value, 0, count - 1); }

} // namespace

// ---- COptionRadioList ---------------------------------------------------------------------------

COptionRadioList::COptionRadioList(CFont* f, const std::string& caption, int current, int count,
                                   const std::vector<std::string>& keys, int row, int* w)
    : CRadioList(f, caption, Clamped(current, count), count, keys, row), working(w) {}

// Stacks the choices 17 pixels apart, the fourth at top + 51. The group's offsets and the buttons'
// own positions are set to the same places and must change together.
void COptionRadioList::PlaceChoices(int left, int top) {
    group.x = left;
    group.y = top;
    for (size_t i = 0; i < group.members.size(); ++i) {
        group.members[i].offsetX = 0;
        group.members[i].offsetY = 17 * static_cast<int>(i);
        group.members[i].button->SetPosition(left, top + 17 * static_cast<int>(i));
    }
}

// A left release on the row expands it, and the same message then goes on to the choices. The
// selection is copied to the working value at each message, expanded or not; a negative selection
// leaves the working value as it was.
int COptionRadioList::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (message->GetId() == kInputLeftUp &&
        HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        active = true;
    int answer = kEventNotTaken;
    if (active) {
        // With other players only the counters are the player's own choice.
        if (OthersPlay() && value != kCounterRow)
            for (CButton* b : buttons) DisableButton(*b);
        answer = group.HandleEvent(message);
    }
    if (working && GetSelected() >= 0) *working = GetSelected();
    return answer;
}

// The caption and the chosen text belong to the row itself, while the buttons with their labels
// appear only when it is expanded.
int COptionRadioList::Draw(int pass) {
    DrawCaption();
    CFont* small = &FontProforma12;
    const int sel = GetSelected();
    if (!target || !small->IsLoaded()) return 0;
    // The selection may be negative or lie beyond the keys, in which case no text stands at the
    // right edge.
    if (sel >= 0 && sel < static_cast<int>(optionKeys.size())) {
        const std::string text = CTextDb::GetText(optionKeys[static_cast<size_t>(sel)]);
        const int w = small->GetTextWidth(text.c_str());
        // Right-aligned: subtracting the text width makes the text end at x + 228 whatever its
        // length.
        small->DrawTextShadowed(text.c_str(), x + kListWidth - w, y, target, PackColor(255, 255, 255));
    }
    if (active) {
        group.SetTargetSurface(target);
        group.Draw(pass);
        // Bounded by the keys as well as by optionCount, so a list with fewer texts than choices
        // is not read past its end.
        for (int i = 0; i < optionCount && i < static_cast<int>(optionKeys.size()); ++i) {
            const CButton* b = buttons[static_cast<size_t>(i)];
            small->DrawText(CTextDb::GetText(optionKeys[static_cast<size_t>(i)]), b->x + 22, b->y + 2, target,
                            i == sel ? PackColor(255, 255, 255) : PackColor(128, 128, 128));
        }
    }
    return 0;
}

// ---- COptionSlider ------------------------------------------------------------------------------

COptionSlider::COptionSlider(CFont* f, const std::string& caption, int* w)
    : CLabelledControl(f, caption, " ", 0), working(w) {
    // A null working pointer starts the slider at 0; HandleEvent and the writes through it allow
    // for null too.
    slider = std::make_unique<CRangeSlider>(0.0f, 100.0f, static_cast<float>(w ? *w : 0), 1.0f,
                                            "gfx\\interface\\button area\\btn_minus.bmp",
                                            "gfx\\interface\\button area\\btn_plus.bmp",
                                            "gfx\\interface\\button area\\btn_slider.bmp",
                                            "gfx\\interface\\sprite_slider.bmp");
}

// Defined here because the header only forward-declares CRangeSlider, and the unique_ptr needs the
// full type to delete it.
COptionSlider::~COptionSlider() = default;

void COptionSlider::PlaceSlider(int left, int top) { slider->SetPosition(left, top); }

// Adding a half before the cast rounds to the nearest whole number: 49.6 gives 50, 49.4 gives 49.
// This suits the slider's range from 0 to 100, as the cast cuts toward zero.
int COptionSlider::Value() const { return static_cast<int>(slider->value + 0.5f); }

// The base class runs before active is read, so a change it makes to that flag counts for this
// same message. A collapsed slider gets no input but still reports its value to the working copy.
int COptionSlider::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    CLabelledControl::HandleEvent(message);
    int answer = kEventNotTaken;
    if (active) answer = slider->HandleEvent(message);
    if (working) *working = Value();
    return answer;
}

int COptionSlider::Draw(int pass) {
    DrawCaption();
    if (!target) return 0;
    const std::string number = FormatText("%d", Value());
    if (FontProforma12.IsLoaded()) {
        const int w = FontProforma12.GetTextWidth(number.c_str());
        FontProforma12.DrawTextShadowed(number.c_str(), x + kListWidth - w, y, target, PackColor(255, 255, 255));
    }
    // Expanded, the slider is drawn with the caption above it and the value below, both centred on
    // the slider's own middle and not on the row.
    if (active) {
        slider->SetTargetSurface(target);
        slider->Draw(pass);
        if (FontCorvanell30.IsLoaded()) {
            const int cx = slider->x + slider->GetFrameWidth() / 2;
            const std::string& text = hasReplacement ? replacementCaption : caption;
            FontCorvanell30.DrawTextCentred(text.c_str(), cx, slider->y - 23, target, Caption());
            FontCorvanell30.DrawTextCentred(number.c_str(), cx, slider->y + 19, target, Caption());
        }
    }
    return 0;
}

// ---- COptionsDialog -----------------------------------------------------------------------------

COptionsDialog::COptionsDialog(CSprite* background) : CGfxObject("optionsdialog"), m_Background(background) {
    // Without a config the working copies keep their zeros from the header, and the rows open on
    // those.
    if (const CConfigFile* config = GetConfigFile()) {
        const ConfigRecord& r = config->Record();
        speed = r.gameSpeed;
        fog = r.fogOfWar;
        counters = r.counters;
        autosave = r.autosave;
        effects = r.effectsVolume;
        music = r.musicVolume;
    }
    // All positions are relative to the background picture; with none they count from the screen's
    // corner and the width is 0.
    const int bx = m_Background ? m_Background->x : 0, by = m_Background ? m_Background->y : 0;
    const int bw = m_Background ? m_Background->GetFrameWidth() : 0;
    m_List = std::make_unique<CScrollList>(kListWidth, kListHeight, 0, 0);
    m_List->SetPosition(bx + 62, by + 72);
    m_List->SetTargetSurface(BackImage);
    CFont* font = &FontProformaB12;
    const std::vector<std::string> onOff = {"FEOPT_OFF", "FEOPT_ON"};
    // Rows get pointers to this dialog's fields and write straight into them, so they must not be
    // used after the dialog is gone. The row numbers 0 to 3 follow the enum.
    m_Rows[kSpeed] = new COptionRadioList(font, CTextDb::GetText("FEOPT_GAMESPEED"), speed, 8,
                                          Keys("FEOPT_GAMESPEED", 8, 0), 0, &speed);
    m_Rows[kFog] = new COptionRadioList(font, CTextDb::GetText("FEOPT_FOGOFWAR"), fog, 2, onOff, 1, &fog);
    m_Rows[kCounters] = new COptionRadioList(font, CTextDb::GetText("FEOPT_COUNTERS"), counters, 2, onOff, 2, &counters);
    // The texts are numbered from 1 but the choice from 0, so an autosave value of 0 shows
    // FEOPT_AUTOSAVE1.
    m_Rows[kAutosave] = new COptionRadioList(font, CTextDb::GetText("FEOPT_AUTOSAVE"), autosave, 5,
                                             Keys("FEOPT_AUTOSAVE", 5, 1), 3, &autosave);
    m_Rows[kEffects] = new COptionSlider(font, CTextDb::GetText("OPTION_SFXVOLUME"), &effects);
    m_Rows[kMusic] = new COptionSlider(font, CTextDb::GetText("OPTION_MUSICVOLUME"), &music);
    // The list receives the rows through AddTail, while m_Rows keeps plain pointers for direct
    // access by row number.
    for (int i = 0; i < kRows; ++i) {
        m_Rows[i]->target = BackImage;
        m_List->AddTail(m_Rows[i]);
        // Radio and Slider answer null for a row of the other kind, so each row gets the one
        // placing that fits it. The editors of one kind share a place, which works because a click
        // leaves one row expanded.
        if (COptionRadioList* radio = Radio(i)) radio->PlaceChoices(bx + 128, by + 202);
        if (COptionSlider* slider = Slider(i))
            slider->PlaceSlider(bx + bw / 2 - slider->slider->GetFrameWidth() / 2, by + 320);
    }
    CFont* small = &FontProforma12;
    m_Ok = std::make_unique<CTextButton>(CTextDb::GetText("OK"), small, 80);
    m_Cancel = std::make_unique<CTextButton>(CTextDb::GetText("CANCEL"), small, 80);
    m_Messages = std::make_unique<CTextButton>(CTextDb::GetText("INGAME_MESSAGES"), small, 176);
    m_Ok->SetPosition(bx + 182, by + 403);
    m_Cancel->SetPosition(bx + 88, by + 403);
    m_Messages->SetPosition(bx + 88, by + 374);
    for (CTextButton* b : {m_Ok.get(), m_Cancel.get(), m_Messages.get()}) b->SetTargetSurface(BackImage);
}

// The message settings are a shared instance that outlives this dialog, so they are closed here if
// the dialog goes away while showing them.
COptionsDialog::~COptionsDialog() {
    if (m_MessageSettings) CMessageSettingsDialog::Instance().Close();
}

// Null for a row number out of range as well as for a slider row.
COptionRadioList* COptionsDialog::Radio(int i) const {
    return i >= 0 && i < kRows ? dynamic_cast<COptionRadioList*>(m_Rows[i]) : nullptr;
}

COptionSlider* COptionsDialog::Slider(int i) const {
    return i >= 0 && i < kRows ? dynamic_cast<COptionSlider*>(m_Rows[i]) : nullptr;
}

void COptionsDialog::SetVolumes(int effectsVolume, int musicVolume) { ApplyVolumes(effectsVolume, musicVolume); }

// While the message settings are open they get the message alone, and the working copies wait
// unchanged beneath. Otherwise the order is volumes, list, row expansion, then OK, Cancel and
// Messages, and the first clicked button ends the handling.
int COptionsDialog::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (m_MessageSettings) {
        const int answer = CMessageSettingsDialog::Instance().HandleEvent(message);
        // An answer of 1 means the settings are finished; the dialog then shows itself again and
        // takes messages from the next one on.
        if (answer == 1) {
            CMessageSettingsDialog::Instance().Close();
            m_MessageSettings = false;
        }
        return answer;
    }
    // The player hears a volume as the slider moves.
    SetVolumes(Slider(kEffects)->Value(), Slider(kMusic)->Value());

    // The volumes were read just above, before this message reaches the list, so a slider change
    // it causes is heard at the next message.
    const int answer = m_List->HandleEvent(message);
    // The first row under the release expands and the others collapse. A release outside the rows
    // changes nothing, which keeps an editor open while its choices below the list are being
    // clicked.
    if (message->GetId() == kInputLeftUp) {
        const int mx = message->GetInt(CUiInputEvent::kXOffset), my = message->GetInt(CUiInputEvent::kYOffset);
        for (CLabelledControl* c : m_Rows) {
            if (!c->HitTest(mx, my)) continue;
            for (CLabelledControl* other : m_Rows)
                if (other != c) other->active = false;
            c->active = true;
            break;
        }
    }

    m_Ok->HandleEvent(message);
    if (m_Ok->clicked) {
        // Without a config nothing is stored, yet the dialog still closes and the fog choice below
        // still takes effect.
        if (CConfigFile* config = GetConfigFile()) {
            ConfigRecord& r = config->Record();
            r.gameSpeed = speed;
            r.fogOfWar = fog;
            r.counters = counters;
            r.autosave = autosave;
            r.effectsVolume = effects;
            r.musicVolume = music;
            config->Save();
            SetVolumes(r.effectsVolume, r.musicVolume);
        }
        closed = true;
        // Choice 0 is the FEOPT_OFF text, so fog == 0 passes true to a function that switches the
        // fog off. The visibility request follows so that the map is worked out under the new
        // setting.
        SetFogOfWarOff(fog == 0);
        if (CPlayerCountry* player = GetPlayerCountry()) player->RequestVisibilityUpdate();
        return kEventTaken;
    }
    m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked) {
        // Volumes were applied live while the sliders moved, so Cancel has to put the configured
        // ones back. The other choices exist only in the working copies and vanish with the
        // dialog.
        SetVolumes(ConfigEffectsVolume(), ConfigMusicVolume());
        closed = true;
        return kEventTaken;
    }
    m_Messages->HandleEvent(message);
    if (m_Messages->clicked) {
        const int bx = m_Background ? m_Background->x : 0, by = m_Background ? m_Background->y : 0;
        const int bw = m_Background ? m_Background->GetFrameWidth() : 0;
        const int bh = m_Background ? m_Background->GetHeight() : 0;
        CMessageSettingsDialog::Instance().Open(bx, by, bw, bh);
        m_MessageSettings = true;
        return kEventTaken;
    }
    return answer;
}

int COptionsDialog::Draw(int pass) {
    // The message settings replace the dialog's whole picture, just as they take its messages.
    if (m_MessageSettings) return CMessageSettingsDialog::Instance().Draw(pass);
    CImageBase* out = BackImage;
    if (!out) return 0;
    const int bx = m_Background ? m_Background->x : 0, by = m_Background ? m_Background->y : 0;
    const int bw = m_Background ? m_Background->GetFrameWidth() : 0;
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextCentred(CTextDb::GetText("OPTIONHEADER"), bx + bw / 2, by + 31, out, Caption());
    out->penColor = Caption();
    // Both lines run from 62 to 290, the 228 pixels of the list's width.
    out->DrawLine(bx + 62, by + 62, bx + 290, by + 62);
    out->DrawLine(bx + 62, by + 189, bx + 290, by + 189);
    m_List->SetTargetSurface(out);
    m_List->Draw(pass);
    // The expanded control's editor stands below the list.
    for (CLabelledControl* c : m_Rows)
        if (c->active) c->Draw(pass);
    for (CTextButton* b : {m_Ok.get(), m_Cancel.get(), m_Messages.get()}) {
        b->SetTargetSurface(out);
        b->Draw(pass);
    }
    return 0;
}

// ---- COptionsMenu -------------------------------------------------------------------------------

COptionsMenu::COptionsMenu() : CGfxObject("optionsmenu") {
    // Publishing the pointer here lets OpenOptionsMenu create a menu without storing it.
    g_pOptionsMenu = this;
    m_Background = std::make_unique<CSprite>(kBackground);
    const int w = GetScreenWidth(), h = GetScreenHeight();
    const int bw = m_Background->GetFrameWidth(), bh = m_Background->GetHeight();
    // Centres the picture in the area right of the 244 pixel panel. On a screen 1024 wide a
    // picture 300 wide gets x = 390 - 150 + 244 = 484.
    m_Background->SetPosition((w - 244) / 2 - bw / 2 + 244, (h - bh) / 2);
    m_Background->SetTargetSurface(BackImage);
    for (int i = 0; i < kButtons; ++i) {
        m_Buttons[i].reset(CButton::CButtonImageText(kBigButton, CTextDb::GetText(kButtonKeys[i]),
                                                     GetFont("gfx\\fonts\\proformaB12.bmp"), i, -1));
        m_Buttons[i]->SetTargetSurface(BackImage);
        m_Buttons[i]->SetPosition(m_Background->x + bw / 2 - m_Buttons[i]->GetFrameWidth() / 2,
                                  m_Background->y + kButtonY[i]);
    }
    if (g_pLayerList) g_pLayerList->InsertSorted(this, kMenuDepth, 0);
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->AddFrontWidget(this);
    // With other players the clock must run on. The flag records the stop, so the destructor
    // resumes on that ground even if the players have changed since.
    if (!IsMultiplayerWithOthers())
        if (CGameClock* clock = GetGameClock()) {
            m_StoppedClock = true;
            clock->SetRunning(false);
        }
}

COptionsMenu::~COptionsMenu() {
    // Leaves the layer list and the interface root first, so that neither keeps a pointer to a
    // deleted menu.
    if (g_pLayerList) g_pLayerList->RemoveAllFor(this);
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->RemoveFrontWidget(this);
    // CloseOptionsMenu and HandleEvent may have cleared the pointer already; the test also spares
    // a pointer to some other menu.
    if (g_pOptionsMenu == this) g_pOptionsMenu = nullptr;
    // Both dialogs were given the background's plain pointer, so they are destroyed while it still
    // exists.
    m_Dialog.reset();
    m_FileDialog.reset();
    if (m_StoppedClock)
        if (CGameClock* clock = GetGameClock()) clock->Resume();
}

// With x 100 and a width of 50, the points 101 to 149 are inside, while 100 and 150 are not.
bool COptionsMenu::Contains(int px, int py) const {
    const CSprite* bg = m_Background.get();
    return px > bg->x && py > bg->y && px < bg->x + bg->GetFrameWidth() && py < bg->y + bg->GetHeight();
}

// Month and day are stored from 0. For "GER", year 1936, month 0 and day 0 the name is GER_1936_,
// the text of JANUARY, then _1. The clamp keeps a month out of range from reading past kMonthKeys.
std::string DatedFileName(const std::string& first) {
    const CDate& today = GetCurrentDate();
    const int month = std::clamp<int>(today.month, 0, 11);
    return FormatText("%s_%d_%s_%d", first, static_cast<int>(today.year), CTextDb::GetText(kMonthKeys[month]),
                      today.day + 1);
}

// Without a local country the tag is empty and the name begins with the underscore.
std::string DefaultSaveName() {
    const CCountry* player = GetCountryByIndex(LocalPlayerIndex());
    return DatedFileName(player ? player->GetTag() : "");
}

// Remembers the purpose in exporting, because FinishFileDialog runs at a later message and has to
// choose between export and save.
void COptionsMenu::OpenFileDialog(bool asExport) {
    exporting = asExport;
    const std::string name = DefaultSaveName();
    const std::string title = CTextDb::GetText(asExport ? "EXPORT" : "SAVEGAME");
    m_FileDialog = std::make_unique<CSaveLoadDialog>(title.c_str(), m_Background.get(), name.c_str(),
                                                     asExport ? kExportFolder : kSaveFolder, "zug");
}

// The answer and the path are copied out before the reset destroys the dialog that holds them. A
// refused dialog just returns to the menu's buttons.
void COptionsMenu::FinishFileDialog() {
    const bool accepted = m_FileDialog->accepted;
    const std::string path = m_FileDialog->GetSelectedPath();
    m_FileDialog.reset();
    if (!accepted) return;
    if (exporting) {
        // The exporter keeps to its own folder and takes the plain name.
        const size_t cut = path.find_last_of("\\/");
        // Cuts everything up to the last slash of either kind: "exported games\GER_1936" becomes
        // "GER_1936", and a name without a slash is taken whole.
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (ScreenParts().exportGame) ScreenParts().exportGame(name);
    } else if (CGame* game = GetGame()) {
        // The extension is added here, so "GER_1936" is saved as "GER_1936.zug". The path must be
        // set before the save is requested.
        const std::string file = FormatText("%s.zug", path);
        game->SetPath(file.c_str());
        game->RequestSave();
    }
    closeRequested = true;
}

// A requested close comes before everything else, then the file dialog, the options dialog and the
// buttons. Whoever receives kEventDeleteMe has to delete the menu; it does not delete itself.
int COptionsMenu::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    // A tutorial is not saved halfway.
    if (IsTutorialScenario()) DisableButton(*m_Buttons[kSave]);
    if (closeRequested) {
        // Cleared before the answer goes out, so OpenOptionsMenu and the message hook no longer
        // see a menu that is about to be deleted.
        if (g_pOptionsMenu == this) g_pOptionsMenu = nullptr;
        return kEventDeleteMe;
    }
    if (m_FileDialog) {
        m_FileDialog->HandleEvent(message);
        if (m_FileDialog->done) FinishFileDialog();
        return kEventTaken;
    }
    if (m_Dialog) {
        const int answer = m_Dialog->HandleEvent(message);
        // The dialog only marks itself closed; it is destroyed here, once its own HandleEvent has
        // returned.
        if (m_Dialog->closed) m_Dialog.reset();
        return answer;
    }
    // The first clicked button acts and returns, and the buttons after it do not see that message.
    for (int i = 0; i < kButtons; ++i) {
        m_Buttons[i]->HandleEvent(message);
        if (!m_Buttons[i]->clicked) continue;
        switch (i) {
        case kSave: OpenFileDialog(false); break;
        case kExport: OpenFileDialog(true); break;
        case kOptions: m_Dialog = std::make_unique<COptionsDialog>(m_Background.get()); break;
        case kHints:
            RunSeam(ScreenParts().openHintWindow);
            closeRequested = true;
            break;
        case kQuit: {
            const bool session = IsSessionActive();
            // Outside a session the question is QUIT. Within one, a machine allowed to run the
            // simulation asks QUITHOST and any other asks QUITCLIENT.
            const char* key = !session ? "QUIT" : IsSimulationAllowed() ? "QUITHOST" : "QUITCLIENT";
            if (GetPlayerCountry()) new CConfirmBox(key, 0);
            closeRequested = true;
            break;
        }
        case kBack: closeRequested = true; break;
        default: break;
        }
        return kEventTaken;
    }
    // The menu holds every input while it is open.
    return IsInputEventId(message->GetId()) ? kEventTaken : 0;
}

int COptionsMenu::OnInterfaceEvent(CZUEvent* message) {
    // Input comes through the interface root's own way; a menu about to
    // close is left to the message hook that deletes it.
    if (!message || IsInputEventId(message->GetId()) || closeRequested) return 0;
    // The frame's tick raises a released arrow or button of the menu, its
    // dialog or its file dialog, so that the next click fires it again.
    HandleEvent(message);
    // The answer can be dropped because the menu's own close was ruled out above, and 0 lets the
    // message go on to the rest of the game.
    return 0;
}

// The background is drawn first, then one content over it: file dialog, options dialog, or header
// and buttons, in the order HandleEvent uses.
int COptionsMenu::Draw(int pass) {
    CImageBase* out = BackImage;
    if (!out) return 0;
    m_Background->SetTargetSurface(out);
    m_Background->Draw(pass);
    if (m_FileDialog) return m_FileDialog->Draw(pass);
    if (m_Dialog) return m_Dialog->Draw(pass);
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextCentred(CTextDb::GetText("OPTHEADER"),
                                        m_Background->x + m_Background->GetFrameWidth() / 2, m_Background->y + 32, out,
                                        PackColor(255, 255, 255));
    for (const auto& b : m_Buttons) {
        b->SetTargetSurface(out);
        b->Draw(pass);
    }
    return 0;
}

COptionsMenu* GetOptionsMenu() { return g_pOptionsMenu; }

void OpenOptionsMenu() {
    if (!g_pOptionsMenu) new COptionsMenu();
}

// The pointer is cleared before the delete, so GetOptionsMenu answers null while the destructor
// runs. With no menu open the delete of null does nothing.
void CloseOptionsMenu() {
    COptionsMenu* menu = g_pOptionsMenu;
    g_pOptionsMenu = nullptr;
    delete menu;
}

void InstallOptionsMenu() {
    SScreenParts& parts = ScreenParts();
    parts.openOptionsMenu = &OpenOptionsMenu;
    parts.optionsMenuOpen = [] { return g_pOptionsMenu != nullptr; };
    parts.optionsMenu = [](CZUEvent* m) {
        COptionsMenu* menu = g_pOptionsMenu;
        if (!menu) return 0;
        const int answer = menu->HandleEvent(m);
        // The deletion happens here, so the caller is told kEventTaken and has no menu left to
        // deal with. The local pointer is needed because HandleEvent has cleared the global one.
        if (answer == kEventDeleteMe) {
            delete menu;
            return static_cast<int>(kEventTaken);
        }
        return answer;
    };
        // Every message to the game passes the open menu first: a close that a
    // finished dialog asked for is carried out even when no input comes.
    MessageHooks().optionsMenu = [](CZUEvent*) {
        // Answers 0 in either case, so the message itself carries on after the menu is gone.
        if (g_pOptionsMenu && g_pOptionsMenu->closeRequested) CloseOptionsMenu();
        return 0;
    };
}

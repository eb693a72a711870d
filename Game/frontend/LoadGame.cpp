/*
 * Turns input into a choice of file, nation and options, and draws the result. HandleEvent offers
 * an event to the base screen, the description, the file lists, the open panels and last the
 * buttons, and stops at the first that takes it. ChooseFile rebuilds the scenario panel and drops
 * the nation; SelectNation works on that panel, so it can only follow. Option changes are found by
 * comparing the live record with a copy taken when the options open. Start hands the chosen
 * country to the controller table and, if there is one, to the network session.
 */
#include "frontend/LoadGame.h"

#include <cstring>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "gfx/Font.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/LabelledControl.h"
#include "session/ScenarioInfo.h"
#include "world/Country.h"
#include "world/CountryTag.h"

namespace {

constexpr const char* kBackground = "GFX\\interface\\frontend\\bg_frontend.bmp";
// Indexes buttons[] and the constructor's label list, so all three must keep one order.
// kBackUnused is in use: the nation panel gets it.
enum {
    kOptions = 0,
    kStart = 1,
    kAccept = 2,
    kBack = 3,
    kBackUnused = 4,
    kPanelBack = 5,
    kCancel = 6
};

// Changes only A to Z. Other bytes, such as accented letters, stay as they are and match only in
// the same case.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The position here is the option number that ValueKey, RecordValue and BackupValue also go by.
const char* const kOptionKeys[5] = {"FEOPT_AIAGGRE", "FEOPT_DIFFICULTY", "FEOPT_GAMESPEED",
                                    "FEOPT_FOGOFWAR", "FEOPT_COUNTERS"};

// The text key of an option's value, as the options panel shows it.
const char* ValueKey(int option, int value) {
    // Runs backwards: value 0 gives FE_DIFFI5 and value 4 gives FE_DIFFI1.
    static const char* const difficulty[5] = {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2",
                                              "FE_DIFFI1"};
    static const char* const aggression[5] = {"FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2",
                                              "FEOPT_AI_LEVEL3", "FEOPT_AI_LEVEL4",
                                              "FEOPT_AI_LEVEL5"};
    static const char* const speed[5] = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4",
                                         "FEOPT_GAMESPEED5", "FEOPT_GAMESPEED6"};
    // Values outside the table take its nearest end, so an odd value in the record cannot read
    // past it.
    const auto pick = [](const char* const* table, int v) {
        return table[v < 0 ? 0 : v > 4 ? 4 : v];
    };
    switch (option) {
    case 0:
        return pick(aggression, value);
    case 1:
        return pick(difficulty, value);
    case 2:
        // The speed table starts at speed 2: 2 picks entry 0, 6 picks entry 4, and 1 becomes -1
        // and is raised to entry 0.
        return pick(speed, value - 2);
    default:
        return value ? "FEOPT_ON" : "FEOPT_OFF";
    }
}

int32_t RecordValue(const ConfigRecord& r, int option) {
    switch (option) {
    case 0:
        return r.aiAggressiveness;
    case 1:
        return r.difficulty;
    case 2:
        return r.gameSpeed;
    case 3:
        return r.fogOfWar;
    default:
        return r.counters;
    }
}

// The backup starts at byte 576 of the record, so the offsets are relative to that: counters sit
// at 612 - 576 = 36. The option must be 0 to 4, as nothing here checks it. Copying the bytes
// avoids an unaligned read.
int32_t BackupValue(const uint8_t* backup, int option) {
    const int offsets[5] = {0, 4, 8, 12, 36}; // 576, 580, 584, 588, 612
    int32_t v = 0;
    std::memcpy(&v, backup + offsets[option], sizeof v);
    return v;
}

} // namespace

int32_t OptionRecordValue(const ConfigRecord& record, int option) { return RecordValue(record, option); }

std::string OptionLineText(int option, int32_t value) {
    // Keeps the index into kOptionKeys in range; another option gives an empty text.
    if (option < 0 || option >= kWatchedOptions) return {};
    const std::string format =
        std::string(CTextDb::GetText("FECLI_HOSTSET1")) + CTextDb::GetText("FECLI_HOSTSET2");
    return FormatText(format, CTextDb::GetText(kOptionKeys[option]), CTextDb::GetText(ValueKey(option, value)));
}

// Cuts at the first separator, so a player name may hold " : " itself. In "France : Bob" it is
// found at 6 and the player starts at 9. Both outputs stay untouched on failure.
bool SplitPlayerLine(const std::string& line, std::string& country, std::string& player) {
    const size_t at = line.find(" : ");
    if (at == std::string::npos) return false;
    country = line.substr(0, at);
    player = line.substr(at + 3);
    return true;
}

int CountryByName(const std::string& name) {
    const std::string wanted = Lower(name);
    // Index 0 and the last index are left out of the search, and the first match wins.
    for (int i = 1; i < kCountryCount - 1; ++i)
        if (Lower(GetCountryNameById(i)) == wanted) return i;
    return -1;
}

CFELoadGame::CFELoadGame() : CFrontEndScreen(kBackground) {
    const char* labels[7] = {"FEBTN_OPTIONS", "FEBTN_START", "FEBTN_ACCEPT", "FEBTN_BACK",
                             "FEBTN_BACK",    "FEBTN_BACK",  "FEBTN_CANCEL"};
    // Each button starts at -100, -100. The ones not placed below are handed to the panels or stay
    // there.
    for (int i = 0; i < 7; ++i)
        buttons[i] = MakeFrontEndButton(labels[i], false, -1, -100, -100);
    buttons[kOptions]->SetPosition(280, 724);
    // The button stays down after a click, and HandleEvent reads IsDown to choose between opening
    // and closing. Code that closes the options in another way has to raise it with SetUp.
    buttons[kOptions]->momentary = false;
    buttons[kStart]->SetPosition(768, 724);
    buttons[kBack]->SetPosition(524, 724);
    buttons[kBack]->hotKey = 14;

    lists[0] = std::make_unique<CFEFileList>(202, 220);
    lists[0]->SetPosition(36, 110);
    lists[0]->FillFromFolder("scenarios", "zug", true);
    lists[1] = std::make_unique<CFEFileList>(202, 237);
    lists[1]->SetPosition(36, 502);
    lists[1]->FillFromFolder("scenarios\\save games", "zug", false);
    // HandleEvent reads selectedItem after the list has handled the button release, so the release
    // must not clear it.
    for (auto& list : lists)
        list->clearSelectionOnRelease = false;

    // The panel gets plain pointers to two buttons. buttons is declared before the panels in the
    // class and so is destroyed after them.
    optionsPanel =
        std::make_unique<CFEOptionsPanel>(buttons[kPanelBack].get(), buttons[kAccept].get());
    description = std::make_unique<CScrollList>(680, 160, 1, 0);
    description->SetPosition(290, 480);

    // Hover states are right at once.
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    auto* move = new CUiInputEvent(kInputMouseMove);
    move->SetInt(CUiInputEvent::kXOffset, mx);
    move->SetInt(CUiInputEvent::kYOffset, my);
    QueueEvent(move);
    // No file is chosen yet, so this leaves Start disabled.
    RefreshButtons();
}

// The nation panel was built from the scenario panel's header, so it goes first, as in ChooseFile.
CFELoadGame::~CFELoadGame() {
    nationPanel.reset();
    scenarioPanel.reset();
}

// Works everything out from optionsOpen, scenarioPanel and selectedNation and keeps no state of
// its own, so it can be called after any change to them.
void CFELoadGame::RefreshButtons() {
    if (optionsOpen) {
        buttons[kStart]->SetUp();
        buttons[kStart]->ShowDisabled();
        buttons[kStart]->disabled = true;
        return;
    }
    buttons[kOptions]->Enable();
    // Start waits for a nation.
    if (scenarioPanel && selectedNation >= 0) {
        buttons[kStart]->Enable();
    } else {
        buttons[kStart]->SetUp();
        buttons[kStart]->ShowDisabled();
        buttons[kStart]->disabled = true;
    }
}

void CFELoadGame::AddLine(const std::string& text, uint16_t colour) {
    description->font = &FontProforma12;
    CScrollList& d = *description;
    const int before = d.GetCount();
    d.AddWrappedText(text, colour);
    (void)before;
    // Scrolls until the newest text shows. Each round adds up the heights from the first visible
    // line to the end: with a height of 160, a sum of 180 scrolls on and 160 stops.
    while (d.IsScrollable() && d.GetContentHeight() > d.height) {
        auto first = d.GetFirstVisible();
        int below = 0;
        for (auto n = first; n; n = d.Next(n))
            below += n->value->GetHeight();
        if (below <= d.height) break;
        d.ScrollDown();
        // Ends the loop when scrolling no longer moves the list; otherwise it would never finish.
        if (d.GetFirstVisible() == first) break;
    }
}

void CFELoadGame::SelectNation(int nation) {
    // The old choice goes before the checks, so a refused index also leaves no nation selected.
    nationPanel.reset();
    selectedNation = -1;
    if (!scenarioPanel || nation < 0 || nation >= scenarioPanel->nationCount) return;
    selectedNation = nation;
    nationPanel =
        std::make_unique<CFENationPanel>(scenarioPanel->header, nation, buttons[kBackUnused].get());
}

void CFELoadGame::AddPlayerLines() {
    if (!scenarioPanel || !scenarioPanel->header) return;
    CScenarioInfo& header = *scenarioPanel->header;
    // Without a configuration the name is empty, and then no line counts as the local player's.
    const std::string me =
        GetConfigFile() ? Lower(GetConfigFile()->GetPlayerName()) : std::string();
    for (int i = 0; i < header.chosenCount; ++i) {
        const CSelectableNation* nation = header.GetNation(header.chosenNations[i]);
        if (!nation || nation->playerName.empty()) continue;
        AddLine(nation->playerName, PackColor(255, 255, 224));
        std::string country, player;
        // Lines of other players are only shown. The local player's own line goes on to select the
        // nation it names.
        if (!SplitPlayerLine(nation->playerName, country, player) || me.empty() ||
            Lower(player) != me)
            continue;
        const int index = CountryByName(country);
        if (index < 0) continue;
        // Turns the country index into a position in the panel's list. Select takes the country
        // index, SelectNation the position.
        for (int k = 0; k < scenarioPanel->nationCount; ++k)
            if (scenarioPanel->NationCountry(k) == index) {
                scenarioPanel->Select(index);
                SelectNation(k);
                break;
            }
    }
}

void CFELoadGame::ChooseFile(CFEFileEntry* entry) {
    if (!entry) return;
    // Both lists are cleared, so that one entry at most is marked across the two.
    for (auto& list : lists)
        list->ClearMarks();
    chosenItem = entry;
    entry->marked = true;
    entry->active = true;
    // The nation panel goes before the scenario panel whose header it was built from.
    nationPanel.reset();
    scenarioPanel.reset();
    fileName = entry->folder.empty() ? entry->baseName : entry->folder + "\\" + entry->baseName;
    selectedNation = -1;
    scenarioPanel = std::make_unique<CFEScenarioPanel>(fileName);
    // An invalid file leaves no scenario panel, so Start stays disabled and Draw shows the heading
    // for no scenario.
    if (!scenarioPanel->IsValid()) {
        scenarioPanel.reset();
    } else {
        AddPlayerLines();
        const std::string& options = scenarioPanel->header->optionFile;
        // The file's own options replace the current ones, but only if it names an option file.
        if (!options.empty() && GetConfigFile()) GetConfigFile()->LoadFrom(options);
    }
    // A file can be chosen while the options are open, since the lists get events first. Flag and
    // button are therefore both put back to closed.
    CloseOptions();
    optionsAccepted = false;
    buttons[kOptions]->SetUp();
    RefreshButtons();
}

void CFELoadGame::OpenOptions() {
    optionsOpen = true;
    // This copy is the baseline for AddOptionLines. It must be taken before the panel opens and
    // can change the record.
    if (CConfigFile* config = GetConfigFile())
        std::memcpy(optionsBackup, reinterpret_cast<const uint8_t*>(&config->Record()) + 576,
                    kBackupSize);
    optionsPanel->Open();
}

// Drops only the flag. The panel object lives on for the next Open, and callers see to the button
// and the refresh.
void CFELoadGame::CloseOptions() {
    optionsOpen = false;
}

void CFELoadGame::AddOptionLines() {
    CConfigFile* config = GetConfigFile();
    if (!config) return;
    for (int option = 0; option < kWatchedOptions; ++option) {
        const int32_t now = RecordValue(config->Record(), option);
        // Only real changes are reported: a speed of 3 in the backup and 4 now adds one line with
        // the text of FEOPT_GAMESPEED4.
        if (now == BackupValue(optionsBackup, option)) continue;
        AddLine(OptionLineText(option, now), PackColor(0, 255, 0));
    }
}

int CFELoadGame::HandleEvent(CZUEvent* message) {
    if (const int guard = CFrontEndScreen::HandleEvent(message)) return guard;
    if (!message) return kEventNotTaken;
    RefreshButtons();
    if (const int a = description->HandleEvent(message)) return a;
    const int id = message->GetId();
    for (auto& list : lists) {
        // Cleared first, so that an item found afterwards was picked by this very event.
        list->selectedItem = nullptr;
        const int a = list->HandleEvent(message);
        if (a == kEventNotTaken) continue;
        if (id == kInputLeftUp) {
            // The cast gives null both for no item and for an item that is no file entry.
            if (auto* entry = dynamic_cast<CFEFileEntry*>(list->selectedItem)) {
                ChooseFile(entry);
                return kEventTaken;
            }
        }
        return kEventTaken;
    }
    if (optionsOpen) {
        const int a = optionsPanel->HandleEvent(message);
        // A result of 1 from the panel closes the options, accepted or not; the comparison with
        // the backup decides what is reported.
        if (a == 1) {
            optionsAccepted = optionsPanel->result == 1;
            CloseOptions();
            AddOptionLines();
            buttons[kOptions]->SetUp();
            RefreshButtons();
            return kEventTaken;
        }
        if (a != kEventNotTaken) return a;
    }
    if (scenarioPanel) {
        const int before = scenarioPanel->selected;
        const int a = scenarioPanel->HandleEvent(message);
        if (a != kEventNotTaken) {
            if (scenarioPanel->selected < 0) {
                selectedNation = -1;
                nationPanel.reset();
            } else if (scenarioPanel->selected != before || !nationPanel) {
                SelectNation(scenarioPanel->selected);
            }
            RefreshButtons();
            return a;
        }
        if (nationPanel && !optionsOpen)
            if (const int n = nationPanel->HandleEvent(message)) return n;
    }
    // While the options are open the three main buttons get no events, so neither Start nor Back
    // can leave the screen.
    if (optionsOpen) return kEventNotTaken;
    for (int index : {kOptions, kStart, kBack}) {
        const int a = buttons[index]->HandleEvent(message);
        if (!buttons[index]->clicked) {
            if (a != kEventNotTaken) return a;
            continue;
        }
        switch (index) {
        case kOptions:
            if (buttons[kOptions]->IsDown())
                OpenOptions();
            else
                CloseOptions();
            RefreshButtons();
            return kEventTaken;
        case kStart: {
            const int country = scenarioPanel ? scenarioPanel->NationCountry(selectedNation) : -1;
            if (country < 0) return kEventTaken; // nothing chosen: Start stays
            // The reset comes first so that the controller kind set next is not undone by it.
            ResetPlayerAssignments();
            SetControllerKind(country, CONTROLLER_LOCAL_HUMAN);
            if (g_pNetSession) {
                const int slot = g_pNetSession->localIndex;
                if (slot >= 0 && slot < CNetSession::kMaxPlayers) {
                    NetPlayerRecord& local = g_pNetSession->players[slot];
                    // Compared before the record is overwritten; the choice is sent only if it
                    // differs and the session is active.
                    const bool changed = local.country != country;
                    local.country = country;
                    if (changed && g_pNetSession->active) g_pNetSession->SendCountryChoice();
                }
            }
            return kScreenFinished;
        }
        default:
            // Back finishes the screen with the same result as Start; the cleared flag is what
            // tells them apart.
            forward = false;
            return kScreenFinished;
        }
    }
    return kEventNotTaken;
}

int CFELoadGame::Draw(int pass) {
    CFrontEndScreen::Draw(pass);
    CImageBase* out = BackImage;
    if (!out) return 0;
    // BackImage is read afresh on each draw, so the target surface is handed on each time too.
    description->SetTargetSurface(out);
    description->Draw(pass);
    const uint16_t white = PackColor(255, 255, 255);
    const auto heading = [&](const char* key, int x, int y) {
        if (FontCorvanell30.IsLoaded())
            FontCorvanell30.DrawTextCentred(CTextDb::GetText(key), x, y, out, white);
    };
    heading("FESTR_SCENARIOS", 132, 20);
    heading("FESTR_SAVEDGAMES", 132, 476);
    if (optionsOpen) optionsPanel->Draw(pass);
    if (scenarioPanel) {
        // The options panel takes the place of the nation panel and of the headings, while the
        // scenario panel is drawn in either case.
        if (nationPanel && !optionsOpen) {
            nationPanel->Draw(pass);
        } else if (!optionsOpen) {
            heading("FESTR_NOCOUNTRY", 594, 220);
            heading("FESTR_CHANGECOUNTRY", 594, 240);
        }
        scenarioPanel->Draw(pass);
    } else if (!optionsOpen) {
        heading("FESTR_NOSCENARIO", 594, 226);
    }
    for (auto& list : lists) {
        list->SetTargetSurface(out);
        list->Draw(pass);
    }
    for (int index : {kOptions, kStart, kBack})
        buttons[index]->Draw(pass);
    return 0;
}

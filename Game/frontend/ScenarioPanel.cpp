/*
 * Lets the player choose a scenario's nation, see its rankings and map, and set the game options.
 * The scenario panel reads the header from the .zug file and makes buttons for the chosen nations;
 * a right click opens a plate, whose choice comes back as a country change message that swaps the
 * button. The header and the config record are the shared state: scenario values are copied into
 * the record, and the options panel shows them in radio controls and writes them back on accept.
 * The scenario panel comes first, as it installs the global header that the options panel reads.
 */
#include "frontend/ScenarioPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "gfx/Font.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/LabelledControl.h"
#include "gfx/Palette.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "windows/InfoWindow.h"
#include "world/CountryTag.h"
#include "world/Rankings.h"

namespace {

constexpr const char* kShieldPalette = "shield palette.bmp";
constexpr const char* kPlateFile = "gfx\\interface\\frontend\\plate.bmp";
constexpr const char* kLagBarFile = "gfx\\interface\\frontend\\lagbar.bmp";

std::unique_ptr<CSprite> MakeShield(int country) {
    auto s = std::make_unique<CSprite>(GetShieldBitmapName(country));
    s->SetFrameCount(4);
    s->SetFrame(0);
    s->SetPalette(GetPalette(kShieldPalette));
    s->SetTargetSurface(BackImage);
    return s;
}

bool RunsSimulation() {
    return IsSimulationAllowed();
}

bool SessionActive() {
    return g_pNetSession && g_pNetSession->active;
}

// Whether another player of the session holds the country.
bool HeldByOtherPlayer(int country) {
    if (!SessionActive()) return false;
    // The count is checked against the table size too, so a larger playerCount cannot run past the
    // array. Our own record is passed over, as our choice must not lock us out of our own button.
    for (int i = 0; i < g_pNetSession->playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (i != g_pNetSession->localIndex && g_pNetSession->players[i].country == country)
            return true;
    return false;
}

std::string FormatDate(const CDate& date) {
    return ScreenParts().formatDate ? ScreenParts().formatDate(date) : std::to_string(date.year);
}

} // namespace

// ---- nation items and the plate --------------------------------------------------------

CFENationItem::CFENationItem(int country) : countryIndex(country) {
    name = GetCountryNameById(country);
    shield = MakeShield(country);
    target = BackImage;
}

CFENationItem::~CFENationItem() = default;

int CFENationItem::GetHeight() const {
    return shield->GetHeight() + 4;
}

int CFENationItem::Draw(int pass) {
    if (!target) return 0;
    shield->SetTargetSurface(target);
    shield->SetPosition(x, y);
    shield->Draw(pass);
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextShadowed(
            name.c_str(), x + shield->GetFrameWidth() + 10, y + 10, target,
            hover ? PackColor(208, 232, 248) : PackColor(255, 255, 255));
    return 0;
}

CFENationPlate::CFENationPlate(CFEScenarioPanel* owner, int country)
    : CGfxObject("nation plate"), countryIndex(country), panel(owner) {
    plate = std::make_unique<CSprite>(kPlateFile);
    plate->SetTargetSurface(BackImage);
    const int w = plate->GetFrameWidth(), h = plate->GetHeight();
    // The list gets the plate's size less 80 across and 78 down, and at least 1 by 1 if the plate
    // image is smaller than that.
    list = std::make_unique<CScrollList>(std::max(w - 80, 1), std::max(h - 78, 1), 1, 0);
    plate->SetPosition(512 - w / 2, 112);
    list->SetPosition(552 - w / 2, 148);
    // Added unconditionally, so the list has an entry even without a header or selectable nations.
    // Picking it sends a change from the country to itself, which rebuilds the same button.
    list->AddTail(new CFENationItem(country));
    if (owner && owner->header) {
        for (int index : owner->header->selectable) {
            // Nations that already have a place in the scenario are left out, so that one country
            // does not get two places. With 3 and 7 chosen and 7 and 9 selectable, 9 is added
            // here.
            bool chosen = false;
            for (int i = 0; i < owner->header->chosenCount; ++i)
                chosen = chosen || owner->header->chosenNations[i] == index;
            if (!chosen && index >= 0 && index < kCountryCount)
                list->AddTail(new CFENationItem(index));
        }
    }
}

CFENationPlate::~CFENationPlate() = default;

// Walks the list from its head. An index below zero or past the end gives null, and so does an
// entry that is not a nation item.
CFENationItem* CFENationPlate::ItemAt(int index) const {
    int i = 0;
    for (auto n = list->First(); n; n = list->Next(n), ++i)
        if (i == index) return dynamic_cast<CFENationItem*>(n->value);
    return nullptr;
}

int CFENationPlate::HandleEvent(CZUEvent* message) {
    // Cleared first, so that an item found after the list has run was picked by this message and
    // not by an earlier one.
    list->selectedItem = nullptr;
    const int answer = list->HandleEvent(message);
    if (auto* item = dynamic_cast<CFENationItem*>(list->selectedItem)) {
        auto* change = new CCatalogueEvent(kIdFrontEndCountryChange, kGameId);
        // Offset 20 carries the new country and 24 the old one; the scenario panel's HandleEvent
        // reads them in that order.
        change->SetInt(20, item->countryIndex);
        change->SetInt(24, countryIndex);
        change->SetByte(28, 1);
        change->SetByte(29, 1);
        BroadcastEvent(change);
        return 1;
    }
    // Releasing the left button outside the plate also answers 1, which makes the scenario panel
    // close it with the nation unchanged.
    if (message && message->GetId() == kInputLeftUp &&
        !plate->HitTest(message->GetInt(CUiInputEvent::kXOffset),
                        message->GetInt(CUiInputEvent::kYOffset)))
        return 1;
    return answer;
}

int CFENationPlate::Draw(int pass) {
    const int w = plate->GetFrameWidth();
    plate->SetTargetSurface(BackImage);
    // Repeats the constructor's numbers, so a change of position has to be made in both places.
    // The plate is centred on x = 512: if 400 wide, it starts at 312 and its list at 352.
    plate->SetPosition(512 - w / 2, 112);
    list->SetPosition(552 - w / 2, 148);
    list->SetTargetSurface(BackImage);
    plate->Draw(pass);
    list->Draw(pass);
    return 0;
}

// ---- scenario panel -------------------------------------------------------------------------

void ClearNationReplacements() {
    ClearMovedNationTargets();
}

std::unique_ptr<CFECountryButton> CFEScenarioPanel::MakeButton(int country, int nation) const {
    const char* tag = GetCountryTagById(country);
    auto b = std::make_unique<CFECountryButton>(
        std::string("gfx\\map\\shields\\") + (tag ? tag : "") + ".bmp", country);
    b->SetPalette(GetPalette(kShieldPalette));
    b->SetTargetSurface(BackImage);
    // Buttons stand 64 pixels apart from x = 296, so nation 2 sits at 424.
    b->SetPosition(296 + 64 * nation, 22);
    // The bars that show the lag of the player who holds the nation.
    b->lagSprite->SetImage(kLagBarFile);
    b->lagSprite->SetFrameCount(5);
    // HandleEvent takes IsDown after a click as the selection, so the button has to stay down once
    // pressed.
    b->momentary = false;
    b->SetUp();
    return b;
}

CFEScenarioPanel::CFEScenarioPanel(const std::string& name)
    : CGfxObject("scenario panel"), fileName(name) {
    // Replacements recorded for an earlier scenario must not carry over to this one.
    ClearMovedNationTargets();
    const std::string path = name + ".zug";
    CParser parser(path.c_str(), "r");
    if (parser.IsOpen()) {
        ClearCountryRankings();
        // At most 16 statements are tried, which bounds the work on a file without a header. A
        // stray token uses up one of them.
        for (int guard = 0; guard < 16 && !header; ++guard) {
            const int r = parser.ReadStatement();
            if (r == -1) break;
            if (r != 1) {
                parser.NextToken(); // a stray brace
                continue;
            }
            if (parser.Lhs().kind == KW_header && parser.RhsIsBlock()) {
                auto* read = new CScenarioInfo;
                // Installed as the global header before it is read, so the previous one is
                // replaced even if Read fails; the panel's own pointer is set only on success.
                // That pointer is a plain one, and the panel's destructor does not free the
                // header.
                ReplaceScenarioHeader(read);
                if (read->Read(parser) == 0) header = read;
                break;
            }
            // Other blocks are jumped over whole; otherwise their contents would be taken for
            // top-level statements.
            if (parser.RhsIsBlock() && parser.SkipBlock() != 0) break;
        }
    }
    if (!header) {
        std::fprintf(stderr, "front end: %s has no readable scenario header\n", path.c_str());
        return;
    }
    nationCount = std::min(header->chosenCount, kMaxNations);
    for (int i = 0; i < nationCount; ++i) {
        const int country = header->chosenNations[i];
        // A bad country leaves its place empty instead of moving the rest up, so button i still
        // belongs to chosenNations[i]. This is why the loops over the buttons test for null.
        if (country < 0 || country >= kCountryCount) continue;
        buttons[i] = MakeButton(country, i);
    }
    border = std::make_unique<CSprite>("gfx\\interface\\shield_border.bmp");
    border->SetTargetSurface(BackImage);
    // A header value of -1 leaves the player's own setting alone. The others go straight into the
    // config record, where the options panel finds them as its starting choices.
    if (header->optionMode != 0 || header->aiAggressiveness >= 0 || header->difficulty >= 0 ||
        header->gameSpeed >= 0 || header->fogOfWar >= 0) {
        if (CConfigFile* config = GetConfigFile()) {
            ConfigRecord& r = config->Record();
            if (header->aiAggressiveness != -1) r.aiAggressiveness = header->aiAggressiveness;
            if (header->difficulty != -1) r.difficulty = header->difficulty;
            if (header->fogOfWar != -1) r.fogOfWar = header->fogOfWar;
            // The header counts speeds from 0 and the record from 2: header speed 3 is stored as
            // 5, which SpeedChoice turns back into 3.
            if (header->gameSpeed != -1) r.gameSpeed = header->gameSpeed + 2;
        }
    }
}

CFEScenarioPanel::~CFEScenarioPanel() = default;

int CFEScenarioPanel::NationCountry(int nation) const {
    return buttons[0] && nation >= 0 && nation < nationCount && buttons[nation]
               ? buttons[nation]->countryIndex
               : -1;
}

// Presses the first button of the country and releases the others once the selection is known. A
// country without a button leaves selected at -1. Disabled buttons are not released, so they keep
// their disabled look.
void CFEScenarioPanel::Select(int country) {
    selected = -1;
    for (int i = 0; i < nationCount; ++i) {
        if (!buttons[i]) continue;
        if (buttons[i]->countryIndex == country && selected < 0) {
            buttons[i]->SetDown();
            selected = i;
        }
    }
    for (int i = 0; i < nationCount; ++i)
        if (buttons[i] && i != selected && !buttons[i]->disabled) buttons[i]->SetUp();
}

void CFEScenarioPanel::SetMarked(int nation, bool on) {
    if (CFECountryButton* b = Button(nation)) b->marked = on;
}

// Changes nothing unless both countries are in range and a button here holds the old one.
bool CFEScenarioPanel::ChangeNation(int newCountry, int oldCountry) {
    bool known = false;
    for (int i = 0; i < nationCount; ++i)
        known = known || (buttons[i] && buttons[i]->countryIndex == oldCountry);
    if (newCountry < 0 || newCountry >= kCountryCount || oldCountry < 0 ||
        oldCountry >= kCountryCount || !known) {
        std::fprintf(stderr, "front end: country change %d -> %d refused\n", oldCountry,
                     newCountry);
        return false;
    }
    if (header) header->MoveNation(newCountry, oldCountry);
    for (int i = 0; i < nationCount; ++i) {
        if (!buttons[i] || buttons[i]->countryIndex != oldCountry) continue;
        if (selected == i) selected = -1;
        // The button is rebuilt because its image is fixed by the country at construction. The new
        // one starts released, which is why a selection on the old one was dropped above.
        buttons[i] = MakeButton(newCountry, i);
        SetMovedNationTarget(i, newCountry);
    }
    return true;
}

int CFEScenarioPanel::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // An open plate takes each message before the panel sees it, and its answer 1 closes it. The
    // country change it broadcast is therefore acted on below only when no plate is open.
    if (plate) {
        const int a = plate->HandleEvent(message);
        if (a != 1) return a;
        plate.reset();
        return kEventTaken;
    }
    if (message->GetId() == kIdFrontEndCountryChange) {
        ChangeNation(message->GetInt(20), message->GetInt(24));
        return kEventTaken;
    }
    // Repeated for each message ahead of the click loop, so a nation another player has just taken
    // is already disabled when a click on it is examined, and one given up is enabled again.
    if (SessionActive()) {
        for (int i = 0; i < nationCount; ++i) {
            if (!buttons[i]) continue;
            if (HeldByOtherPlayer(buttons[i]->countryIndex)) {
                buttons[i]->SetUp();
                buttons[i]->ShowDisabled();
                buttons[i]->disabled = true;
            } else {
                buttons[i]->Enable();
            }
        }
    }
    const int mx = message->GetInt(CUiInputEvent::kXOffset),
              my = message->GetInt(CUiInputEvent::kYOffset);
    for (int i = 0; i < nationCount; ++i) {
        CFECountryButton* b = buttons[i].get();
        if (!b || b->disabled) continue;
        // Tested before the button sees the message, so a right click opens the plate without
        // touching the selection.
        if (RunsSimulation() && message->GetId() == kInputRightUp && b->HitTest(mx, my)) {
            plate = std::make_unique<CFENationPlate>(this, b->countryIndex);
            return kEventTaken;
        }
        if (b->HandleEvent(message) == kEventNotTaken) continue;
        // The button has handled the click by now, so its state tells the result: down makes it
        // the one selection and releases the others, up means that the selection was cancelled.
        if (b->IsDown()) {
            for (int k = 0; k < nationCount; ++k)
                if (k != i && buttons[k] && !buttons[k]->disabled) buttons[k]->SetUp();
            selected = i;
        } else {
            selected = -1;
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

int CFEScenarioPanel::Draw(int pass) {
    for (int i = 0; i < nationCount; ++i)
        if (buttons[i] && i != selected) buttons[i]->Draw(pass);
    // Drawn after the other buttons, so that no neighbour covers the border, and with the button
    // itself on top of it.
    if (selected >= 0 && buttons[selected]) {
        border->SetPosition(buttons[selected]->x - 2, buttons[selected]->y - 2);
        border->Draw(pass);
        buttons[selected]->Draw(pass);
    }
    if (plate) plate->Draw(pass);
    // The date is written at nearly the same height as the plate and the nation panel's heading,
    // so it is left out once a nation is selected or the plate is open.
    if (selected < 0 && !plate && header && BackImage && FontCorvanell36.IsLoaded()) {
        const std::string text =
            FormatText(CTextDb::GetText("FESTR_STARTDATE"), FormatDate(header->startDate));
        FontCorvanell36.DrawTextCentred(text.c_str(), 594, 120, BackImage,
                                        PackColor(255, 255, 255));
    }
    return 0;
}

// ---- nation panel ------------------------------------------------------------------------------

CFENationPanel::CFENationPanel(CScenarioInfo* h, int n, CButton*)
    : CGfxObject("nation panel"), header(h), nation(n) {
    flagFrame = std::make_unique<CSprite>("gfx\\interface\\flagframe_mn_black.bmp");
    flagFrame->SetFrameCount(2);
    flagFrame->SetTargetSurface(BackImage);
    // Country may be -1 here. Country 0 then supplies a usable bitmap, and Draw returns before
    // showing it.
    shield = MakeShield(std::max(Country(), 0));
    mapFrame = std::make_unique<CSprite>("gfx\\interface\\frontend\\scenariomap_frame.bmp");
    mapFrame->SetTargetSurface(BackImage);
    mapFrame->SetPosition(kMapLeft, kMapTop);
    const int country = Country();
    if (GetMapWindow() && country >= 0) {
        const SPoint a{kMapLeft, kMapTop}, b{kMapRight, kMapBottom};
        SetupMapView(&a, &b);
        RecolourMap(country, 9);
        const int capital = header->capitals[country];
        // A capital outside the province range is ignored, and the map keeps its present scroll
        // position.
        if (capital > 0 && capital <= kProvinceLastId) {
            const SPoint c = GetProvinceCentre(capital);
            ScrollMapTo(c.x, c.y);
        }
        InvalidateMap();
    } else {
        drawMap = false;
    }
}

CFENationPanel::~CFENationPanel() = default;

// Looked up in the header at each call, so a replaced nation shows in the next Draw.
int CFENationPanel::Country() const {
    return header && nation >= 0 && nation < header->chosenCount ? header->chosenNations[nation]
                                                                 : -1;
}

// Position counts from 0, so the entry at index 4 is shown as rank 5. A missing table or country
// leaves both results at 0. The fraction of the value is cut off.
void CFENationPanel::RankOf(int kind, int country, int& position, int& value) {
    position = 0;
    value = 0;
    const CRankEntry* table = GetRanking(kind);
    const int size = GetRankingSize(kind);
    for (int i = 0; table && i < size; ++i)
        if (table[i].country == country) {
            position = i;
            value = static_cast<int>(table[i].value);
            return;
        }
}

int CFENationPanel::Draw(int pass) {
    CImageBase* out = BackImage;
    const int country = Country();
    if (!out || country < 0) return 0;
    // The total ranking supplies just a position, for the flag frame and the large rank number;
    // its value is dropped.
    int total = 0, unused = 0, pos[3] = {}, val[3] = {};
    RankOf(RANKING_TOTAL, country, total, unused);
    RankOf(RANKING_PRESTIGE, country, pos[0], val[0]);
    RankOf(RANKING_INDUSTRY, country, pos[1], val[1]);
    RankOf(RANKING_MILITARY, country, pos[2], val[2]);
    shield->SetTargetSurface(out);
    shield->SetPosition(328, 251);
    shield->Draw(pass);
    flagFrame->SetTargetSurface(out);
    flagFrame->SetPosition(308, 209);
    flagFrame->SetFrame(FlagFrame(total));
    flagFrame->Draw(pass);
    const uint16_t grey = PackColor(116, 101, 94), white = PackColor(255, 255, 255);
    out->penColor = grey;
    out->DrawLine(392, 266, 532, 266);
    out->DrawLine(392, 288, 532, 288);
    out->DrawLine(492, 250, 492, 310);
    if (FontProforma12.IsLoaded()) {
        const char* labels[3] = {"COTIW_PRESTIGE", "COTIW_INDP", "COTIW_MILP"};
        const int rows[3] = {252, 274, 295};
        for (int i = 0; i < 3; ++i) {
            FontProforma12.DrawText(CTextDb::GetText(labels[i]), 400, rows[i], out, grey);
            FontProforma12.DrawTextRight(std::to_string(val[i]).c_str(), 488, rows[i], out, white);
            const std::string ordinal = FormatOrdinal(pos[i] + 1);
            FontProforma12.DrawTextRight(ordinal.c_str(), 528, rows[i], out, white);
        }
        FontProforma12.DrawTextCentred(std::to_string(total + 1).c_str(), 357, 317, out, white);
    }
    if (FontCorvanell36.IsLoaded())
        FontCorvanell36.DrawTextShadowed(GetCountryNameById(country).c_str(), 296, 122, out, white);
    if (drawMap) {
        if (CMapWindow* map = GetMapWindow()) {
            map->Draw(0);
            map->Draw(2);
        }
        // Drawn after the map and before the date, so the map cannot cover the frame, nor the
        // frame the date.
        mapFrame->Draw(pass);
        if (header && FontProforma12.IsLoaded())
            FontProforma12.DrawTextCentred(FormatDate(header->startDate).c_str(), kMapLeft + 160,
                                           kMapTop + 1, out, white);
    }
    return 0;
}

// ---- options panel ---------------------------------------------------------------------------

namespace {

// In these lists a key's place is the number of the choice that gets stored, so reordering them
// would change what saved settings mean. Difficulty runs backwards: choice 0 shows FE_DIFFI5.
const std::vector<std::string> kDifficultyKeys = {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3",
                                                  "FE_DIFFI2", "FE_DIFFI1"};
const std::vector<std::string> kAggressionKeys = {
    "FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2", "FEOPT_AI_LEVEL3", "FEOPT_AI_LEVEL4", "FEOPT_AI_LEVEL5"};
const std::vector<std::string> kSpeedKeys = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3",
                                             "FEOPT_GAMESPEED4", "FEOPT_GAMESPEED5",
                                             "FEOPT_GAMESPEED6"};
const std::vector<std::string> kOnOffKeys = {"FEOPT_OFF", "FEOPT_ON"};
const std::vector<std::string> kAutosaveKeys = {
    "FEOPT_AUTOSAVE1", "FEOPT_AUTOSAVE2", "FEOPT_AUTOSAVE3", "FEOPT_AUTOSAVE4", "FEOPT_AUTOSAVE5"};

// Brings a stored setting into the range of its choices: with five choices, 7 becomes 4 and -1
// becomes 0.
int Clamp(int v, int count) {
    return std::clamp(v, 0, count - 1);
}

} // namespace

int CFEOptionsPanel::SpeedChoice(int recordSpeed) {
    // Record speeds 2 to 6 become choices 0 to 4; a speed of 9 also gives 4. Accept adds the 2
    // back, so 9 would be stored as 6.
    return std::clamp(recordSpeed - 2, 0, 4);
}

CFEOptionsPanel::CFEOptionsPanel(CButton* back, CButton* accept)
    : CGfxObject("options panel"), backButton(back), acceptButton(accept) {
    box = std::make_unique<CSprite>("gfx\\interface\\frontend\\box_options.bmp");
    box->SetTargetSurface(BackImage);
    if (acceptButton) acceptButton->SetPosition(372, 404);
    if (backButton) backButton->SetPosition(664, 404);
    box->SetPosition(296, 172);
    okButton = MakeFrontEndButton("FEOPT_OK", false, 13, 0, 306);
    okButton->SetPosition(510 - okButton->GetFrameWidth() / 2, 306);
}

CFEOptionsPanel::~CFEOptionsPanel() = default;

// Finds a control by its id: 0 difficulty, 1 aggressiveness, 2 speed, 3 fog of war, 4 counters, 5
// autosave. The scenario's own options share the id -1 and are reached through scenarioControls
// instead.
CRadioList* CFEOptionsPanel::Control(int id) const {
    if (!controls) return nullptr;
    for (auto n = controls->First(); n; n = controls->Next(n))
        if (auto* r = dynamic_cast<CRadioList*>(n->value); r && r->value == id) return r;
    return nullptr;
}

void CFEOptionsPanel::Open() {
    if (acceptButton) acceptButton->SetPosition(334, 405);
    if (backButton) backButton->SetPosition(624, 405);
    box->SetPosition(290, 168);
    okButton->SetPosition(510 - okButton->GetFrameWidth() / 2, 306);
    selectedControl = nullptr;
    // These entries point to controls of the list that the next line replaces, so they are dropped
    // first.
    scenarioControls.clear();
    controls = std::make_unique<CScrollList>(158, 222, 0, 0);
    controls->SetPosition(306, 180);
    CConfigFile* config = GetConfigFile();
    if (!config) return;
    ConfigRecord& r = config->Record();
    const CScenarioInfo& header = ScenarioHeader();
    const bool fixed = header.optionMode == 1;
    // Mode 1 makes the scenario's values binding: they are written into the record again, undoing
    // any change made since the file was read, and their controls are locked below. In other modes
    // the player's choices stand.
    if (fixed) {
        if (header.aiAggressiveness != -1) r.aiAggressiveness = header.aiAggressiveness;
        if (header.difficulty != -1) r.difficulty = header.difficulty;
        if (header.fogOfWar != -1) r.fogOfWar = header.fogOfWar;
        if (header.gameSpeed != -1) r.gameSpeed = header.gameSpeed + 2;
    }
    CFont* font = &FontProformaB12;
    const auto add = [&](const char* key, int value, const std::vector<std::string>& keys, int id) {
        auto* c =
            new CRadioList(font, CTextDb::GetText(key), Clamp(value, static_cast<int>(keys.size())),
                           static_cast<int>(keys.size()), keys, id);
        controls->AddTail(c);
        return c;
    };
    add("FEOPT_DIFFICULTY", r.difficulty, kDifficultyKeys, 0);
    add("FEOPT_AIAGGRE", r.aiAggressiveness, kAggressionKeys, 1);
    add("FEOPT_GAMESPEED", SpeedChoice(r.gameSpeed), kSpeedKeys, 2);
    add("FEOPT_FOGOFWAR", r.fogOfWar, kOnOffKeys, 3);
    add("FEOPT_AUTOSAVE", r.autosave, kAutosaveKeys, 5);
    add("FEOPT_COUNTERS", r.counters, kOnOffKeys, 4);
    if (fixed) {
        // The index doubles as the control id, so the order has to match ids 0 to 3 above. A value
        // of -1 leaves its control editable.
        const int values[4] = {header.difficulty, header.aiAggressiveness, header.gameSpeed,
                               header.fogOfWar};
        for (int id = 0; id < 4; ++id)
            if (values[id] != -1)
                if (CRadioList* c = Control(id)) c->editable = false;
    }
    // Kept in the order of Options, so that scenarioControls[i] belongs to option i when the
    // choices are stored.
    for (const auto& option : config->Options()) {
        auto* c = new CRadioList(font, option->name, option->status ? 1 : 0, 2, kOnOffKeys, -1);
        controls->AddTail(c);
        scenarioControls.push_back(c);
    }
}

int CFEOptionsPanel::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (RunsSimulation()) {
        if (acceptButton) {
            acceptButton->HandleEvent(message);
            if (acceptButton->clicked) {
                // The return value 1 says that the panel is done; result says how, with 1 for
                // accept or OK and 0 for back.
                result = 1;
                CConfigFile* config = GetConfigFile();
                if (config && controls) {
                    ConfigRecord& r = config->Record();
                    // A missing control leaves the stored setting as it is.
                    const auto value = [&](int id, int fallback) {
                        const CRadioList* c = Control(id);
                        return c ? c->GetSelected() : fallback;
                    };
                    r.difficulty = value(0, r.difficulty);
                    r.aiAggressiveness = value(1, r.aiAggressiveness);
                    r.gameSpeed = value(2, SpeedChoice(r.gameSpeed)) + 2;
                    r.fogOfWar = value(3, r.fogOfWar);
                    r.autosave = value(5, r.autosave);
                    r.counters = value(4, r.counters);
                    std::vector<uint8_t> statuses;
                    const auto& options = config->Options();
                    for (size_t i = 0; i < options.size() && i < scenarioControls.size(); ++i) {
                        options[i]->status = scenarioControls[i]->GetSelected() == 1 ? 1 : 0;
                        statuses.push_back(options[i]->status);
                    }
                    if (SessionActive()) {
                        auto* block = new CCatalogueEvent(6, kGameId);
                        const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
                        // Copies record bytes 576 to 691 into message bytes 20 to 135. The memory
                        // layout of ConfigRecord is thus part of the message, and moving a field
                        // changes what other players receive. The choices have to be in the record
                        // before this copy.
                        for (int k = 0; k < 116; ++k)
                            block->SetByte(20 + k, bytes[576 + k]);
                        SendEventToOthers(block);
                        // The statuses travel by position, without names, so their order has to
                        // mean the same to the receiver.
                        SendEventToOthers(new CByteListEvent(kGameId, statuses));
                    }
                }
                return 1;
            }
        }
        if (backButton) {
            backButton->HandleEvent(message);
            if (backButton->clicked) {
                // Nothing is taken from the controls, so the record stays as Open left it.
                result = 0;
                return 1;
            }
        }
    } else {
        // Where the simulation is not allowed there is just an OK button, which closes the panel
        // without storing or sending the choices.
        okButton->HandleEvent(message);
        if (okButton->clicked) {
            result = 1;
            return 1;
        }
    }
    if (!controls) return kEventNotTaken;
    const int answer = controls->HandleEvent(message);
    if (message->GetId() == kInputLeftUp) {
        const int mx = message->GetInt(CUiInputEvent::kXOffset),
                  my = message->GetInt(CUiInputEvent::kYOffset);
        // The control under the pointer becomes the selected one and the others lose their active
        // state. A release that hits no control keeps the earlier selection.
        for (auto n = controls->First(); n; n = controls->Next(n)) {
            auto* c = dynamic_cast<CLabelledControl*>(n->value);
            if (!c || !c->HitTest(mx, my)) continue;
            for (auto m = controls->First(); m; m = controls->Next(m))
                if (auto* other = dynamic_cast<CLabelledControl*>(m->value); other && other != c)
                    other->active = false;
            selectedControl = c;
            break;
        }
    }
    return answer;
}

int CFEOptionsPanel::Draw(int pass) {
    CImageBase* out = BackImage;
    if (!out) return 0;
    if (FontProformaB12.IsLoaded())
        FontProformaB12.DrawText(CTextDb::GetText("FEOPT_HEADER"), 296, 148, out,
                                 PackColor(255, 255, 255));
    box->SetTargetSurface(out);
    box->Draw(pass);
    // The condition has to match the one in HandleEvent, so that the buttons shown are those that
    // react.
    if (RunsSimulation()) {
        if (backButton) backButton->Draw(pass);
        if (acceptButton) acceptButton->Draw(pass);
    } else {
        okButton->Draw(pass);
    }
    if (controls) {
        controls->SetTargetSurface(out);
        controls->Draw(pass);
    }
    return 0;
}

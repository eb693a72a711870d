/*
 * Runs the life of a game: it builds one from a scenario or save file, writes it back, and takes
 * it down again. CGame::Start prepares the world, then Load hands the file to the parser, which
 * calls the top-level readers registered by InstallSessionServices; these must be in place before
 * a game is made. SaveGame writes the entries that those readers take. Requests to save or load
 * are only flags until ProcessPendingSaveLoad serves them. The loaded flag and the overlay pointer
 * are shared by the whole file, so it is built for one running game at a time.
 */
#include "session/Game.h"
#include "military/UnitModel.h"

#include <cstdio>
#include <memory>

#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/SessionReceiver.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "platform/Files.h"
#include "session/SafePaths.h"
#include "session/SaveLayout.h"
#include "session/ScenarioInfo.h"
#include "session/SessionMapHooks.h"
#include "session/EventDatabaseHooks.h"
#include "world/EconomyMisc.h"
#include "session/SessionStandIns.h"
#include "session/VersionRecord.h"
#include "session/WorldState.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Province.h"
#include "world/ProvinceIcons.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceFile.h"
#include "world/ProvinceHooks.h"
#include "world/Reform.h"
#include "world/Technology.h"
#include "world/UnitNames.h"

namespace {

constexpr int32_t kIdGameStarted = 73;   // _CZUEVT_GAME_STARTED_
constexpr int32_t kIdGameEnd = 74;       // _CZUEVT_GAME_END_
constexpr int32_t kIdStartGameTimer = 262; // _CZUEVT_START_GAME_TIMER_

bool g_GameLoaded = false;
// The loading overlay while a game starts; the top-level reader advances it
// after each country.
CLoadingOverlayBase* g_StartOverlay = nullptr;
// Filled from outside through HostObjectHooks. Start and Teardown test each entry before calling
// it, so a program without these objects leaves them empty.
SHostObjectHooks g_HostObjects;
void (*g_LoadedObserver)(const CGame&) = nullptr;

// Without network access the local player has slot 0.
int LocalPlayerSlot() { return g_pNetAccess ? g_pNetAccess->LocalSlot() : 0; }

void OverlayStep(int progress, const char* key) {
    if (!g_StartOverlay) return;
    g_StartOverlay->SetProgress(progress);
    g_StartOverlay->SetText(CTextDb::GetText(key));
    g_StartOverlay->Draw();
}

// Start sets 15 before the file is read, so the first country shows 16 and the eightieth 95.
// Further countries change nothing, which keeps the bar from passing the 95 that Start sets at the
// end.
void AdvanceOverlayAfterCountry() {
    if (!g_StartOverlay) return;
    if (g_StartOverlay->GetProgress() < 95) {
        g_StartOverlay->SetProgress(g_StartOverlay->GetProgress() + 1);
        g_StartOverlay->SetText(CTextDb::GetText("INIT_SCENARIO"));
        g_StartOverlay->Draw();
    }
}

// Null becomes an empty string, so callers may pass a path they do not have.
std::string Cut(const char* text, size_t max) {
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

// Removes the three characters wherever they stand: "save?1*" becomes "save1".
std::string WithoutWildcards(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '+' && c != '?' && c != '*') out += c;
    return out;
}

// ---- Top-level readers ------------------------------------------------------------

int ReadIdListOf(CParser& parser, CIntPairList& list) {
    if (!parser.RhsIsBlock()) return 0;
    if (parser.ReadIdList(7, list) != 0) {
        // A word in the list: the rest of the block is passed over.
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        return parser.SkipBlock();
    }
    return 0;
}

// The event database's saved lists; without a database the block is passed over.
int ReadEventIdList(CParser& parser, const std::function<CIntPairList*()>& list) {
    CIntPairList* target = list ? list() : nullptr;
    if (!target) return parser.RhsIsBlock() ? parser.SkipBlock() : 0;
    return ReadIdListOf(parser, *target);
}
int ReadHistory(CParser& parser) { return ReadEventIdList(parser, EventDatabaseHooks().history); }
int ReadSleepEvents(CParser& parser) { return ReadEventIdList(parser, EventDatabaseHooks().sleeping); }

int ReadEventFile(CParser& parser) {
    if (parser.RhsIsBlock()) return parser.SkipBlock();
    // The path comes from the file being read, so it goes through GamePathInside first. An empty
    // result is reported and the entry is dropped.
    const std::string path = GamePathInside("", parser.Rhs().Text());
    if (path.empty()) {
        parser.Error("Event file outside the game folder");
        return 0;
    }
    if (EventDatabaseHooks().read) EventDatabaseHooks().read(path);
    return 0;
}

int ReadPopFile(CParser& parser) {
    if (parser.RhsIsBlock()) return parser.SkipBlock();
    const std::string path = GamePathInside("", parser.Rhs().Text());
    if (path.empty()) {
        parser.Error("Pop file outside the game folder");
        return 0;
    }
    Globals().LoadPopFile(path.c_str());
    return 0;
}

int ReadName(CParser& parser) {
    Globals().name = parser.GetScenarioName();
    return 0;
}

int ReadHeader(CParser& parser) {
    // The new header is put in place before it is read, so code that asks ScenarioHeader meanwhile
    // gets this one. It is not freed here.
    auto* header = new CScenarioInfo;
    ReplaceScenarioHeader(header);
    return header->Read(parser);
}

int ReadCombat(CParser& parser) {
    if (!parser.RhsIsBlock()) return 0;
    // LoadCombat gives its result through the pointer; 0 stands if it sets nothing.
    int answer = 0;
    LoadCombat(parser, &answer);
    return answer;
}

int ReadCountryEntry(CParser& parser) { return ReadCountryBlock(parser); }
int ReadProvinceEntry(CParser& parser) { return ReadProvinceBlock(parser); }
int ReadGlobalData(CParser& parser) { return Globals().Read(parser); }
int ReadInterface(CParser& parser) { return ReadInterfaceBlock(parser); }
int ReadEyr(CParser& parser) { return ReadEyrBlock(parser); }

// Every keyword that SaveGame writes has its reader here; pop is only read, never written. A new
// kind of entry needs a line in both places, or it will not load back.
void InstallTopLevelReaders() {
    CParser::SetTopLevelReader(KW_history, &ReadHistory);
    CParser::SetTopLevelReader(KW_sleepevent, &ReadSleepEvents);
    CParser::SetTopLevelReader(KW_event, &ReadEventFile);
    CParser::SetTopLevelReader(KW_pop, &ReadPopFile);
    CParser::SetTopLevelReader(KW_name, &ReadName);
    CParser::SetTopLevelReader(KW_country, &ReadCountryEntry);
    CParser::SetTopLevelReader(KW_province, &ReadProvinceEntry);
    CParser::SetTopLevelReader(KW_globaldata, &ReadGlobalData);
    CParser::SetTopLevelReader(KW_header, &ReadHeader);
    CParser::SetTopLevelReader(KW_eyr, &ReadEyr);
    CParser::SetTopLevelReader(KW_interface, &ReadInterface);
    CParser::SetTopLevelReader(KW_combat, &ReadCombat);
    CParser::SetCountryProgress(&AdvanceOverlayAfterCountry);
}

// ---- Writing ---------------------------------------------------------------------

int WriteNewlines(CParser& writer, int n) {
    // A failed line break does not end the save; the entry after it does.
    writer.WriteIndent(CToken::Of(TOKEN_LINE_BREAK), n);
    return 0;
}

// Writes key = value at depth 0 and frees the tree: 0 or -2.
int WriteEntry(CParser& writer, int key, CFieldDescriptor* value) {
    // The value belongs to the pair from here on, so deleting the pair frees the whole tree, also
    // when the write failed. Callers must not keep the value.
    CPairField* pair = new CPairField(key, value);
    const int r = pair->Write(writer, 0);
    delete pair;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// Predicates

CGame* GetGame() { return dynamic_cast<CGame*>(g_pGame); }

// Empty when no game runs or when the running game is not a CGame.
std::string RunningGamePath() {
    const CGame* game = GetGame();
    return game ? game->GetPath() : std::string();
}

bool IsGameLoaded() { return g_GameLoaded; }

void EndStartWait() {
    if (g_pNetAccess) g_pNetAccess->EndStartWait();
}

// True for a game played alone and for the host. Only a machine that has joined a session without
// being its host gets false, so that the shared simulation is driven from one place.
bool IsSimulationAllowed() {
    if (!g_pNetAccess || !g_pNetAccess->SessionExists()) return true;
    return !g_pNetAccess->SessionJoined() || g_pNetAccess->SessionHost();
}

bool IsTutorialScenario() { return ScenarioHeader().tutorial; }

CDate& GetStartDate() { return Globals().startDate; }
CDate& GetEndDate() { return Globals().endDate; }

// Before a clock provides a date, for instance while a game is still being built, the scenario's
// start date stands in.
const CDate& GetCurrentDate() {
    const CDate* now = HookCurrentDate();
    return now ? *now : Globals().startDate;
}

// ---------------------------------------------------------------------------
// The running game

CGame::CGame(const char* path, int32_t gameSeed) : seed(gameSeed) {
    loadRequested = saveRequested = false;
    noDrawing = 0;
    m_Path = Cut(path, kMaxPath);
    // The answer is dropped, as a constructor cannot return it. Whoever makes a game has to ask
    // IsLoaded afterwards.
    Start();
}

// After a failed start this is the second Teardown in a row, so each of its steps must bear having
// nothing left to do.
CGame::~CGame() { Teardown(); }

// The flag belongs to the file, not to the object: it tells whether a game is loaded, whichever
// object is asked.
bool CGame::IsLoaded() const { return g_GameLoaded; }

// The wildcards go before the cut, so they do not use up any of the kMaxPath characters.
void CGame::SetPath(const char* path) { m_Path = Cut(WithoutWildcards(path ? path : "").c_str(), kMaxPath); }

// Only notes that the two messages came; acting on them is left to whoever reads the fields. Other
// messages and null are ignored.
int CGame::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (message->GetId() == kIdGameStarted) gameStarted = 1;
    if (message->GetId() == kIdGameEnd) gameEndReceived = true;
    return 0;
}

// Puts the world in its starting state, loads the file at m_Path and then adds what depends on the
// loaded countries and provinces. It is also the second half of a reload, so it may not rely on a
// fresh program: the tables it fills are cleared or replaced first. On false everything has been
// torn down again.
bool CGame::Start() {
    Globals().switches = SGameSwitches{};
    Globals().fantasy = false;
    Globals().CreateGlobalFlags();
    holdClock = 1;
    // Numbering starts anew before the file is read, so the ids of the last game cannot run on
    // into this one.
    ResetObjectIds(CObjectId(), LocalPlayerSlot());
    LoadTechFiles();
    // The world's data (CGlobals::LoadData) holds the unit model lists the
    // country blocks check their models against; a game started without it
    // (tests, tools) loads them here.
    if (WorldUnitModels().GetModelCount(0) == 0) WorldUnitModels().Load();

    std::unique_ptr<CLoadingOverlayBase> overlay = CreateLoadingOverlay(kOverlayArgument);
    // The pointer only borrows the overlay, which the local unique_ptr owns. It has to be null
    // again before the overlay is freed, on the failing path as well as at the end.
    g_StartOverlay = overlay.get();
    overlay->Init();
    OverlayStep(12, "INIT_PROVINCES");

    gameStarted = 0;
    CGfxAccess::SetScreenPalette("palette.act");
    ClearCountryPointers();

    if (g_HostObjects.createDispatcher) g_HostObjects.createDispatcher();
    DeleteSessionReceiver();
    CreateSessionReceiver();
    if (g_HostObjects.createExecutors) g_HostObjects.createExecutors();
    // A new world market with its base prices replaces the last game's.
    Globals().CreateWorldMarket();
    // The event database and a new console come with the game (the leader
    // and diplomacy executors come with the host executors).
    RunSeam(Seams().createConsole);
    // An old database goes before the new one is made, since the event entries of the file are
    // read into it during Load.
    if (EventDatabaseHooks().destroy) EventDatabaseHooks().destroy();
    if (EventDatabaseHooks().create) EventDatabaseHooks().create();

    ClearReforms();
    LoadReforms("db\\reforms.csv");
    // The provinces' base data must be there before Load: a save holds only the provinces whose
    // NeedsSaving is true, and the rest come from here alone.
    if (ProvinceArrayExists()) {
        LoadProvinces();
        Globals().MarkRevoltProvinces();
    }

    OverlayStep(15, "INIT_SCENARIO");
    if (!Load(m_Path.c_str())) {
        // No partial game: what the start built goes again, and the game
        // stays unloaded.
        g_StartOverlay = nullptr;
        // The shared pointer was cleared first, so no later overlay step can reach the freed
        // object.
        overlay.reset();
        Teardown();
        return false;
    }
    RecomputeAllRelationFlags();

    // Every machine holds the same end date (saves agree); the host alone
    // schedules the game's end.
    CDate& end = GetEndDate();
    // GetEndDate returns a reference into the globals, so this changes the game's own end date.
    // Only the year is replaced; month and day stay as the file left them.
    end.year = static_cast<int16_t>(kFinalYear);
    if (IsSimulationAllowed()) ScheduleEvent(new CSimpleEvent(kIdGameEnd, kGameId), end);
    if (SessionMapHooks().enterDisplayList) SessionMapHooks().enterDisplayList();
    if (SessionMapHooks().loadMoveArrows) SessionMapHooks().loadMoveArrows();

    // The rebels exist in every game. Made here, they take the capital rule
    // a country block ends with, so that a save loads back the same.
    if (!GetCountryByIndex(kCountryRebels)) {
        if (CCountry* rebels = CCountry::Create(kCountryRebels)) rebels->UpdateCapital();
    }
    ClearParties();
    LoadPartyTables();
    if (ProvinceArrayExists()) BuildProvinceClusters();

    // The map is marked for redrawing only when someone at this machine plays a country.
    bool localHuman = false;
    for (int i = 0; i < kCountryCount; ++i)
        localHuman = localHuman || GetControllerKind(i) == CONTROLLER_LOCAL_HUMAN;
    if (localHuman && ProvinceArrayExists())
        for (int slot = 0; slot < kProvinceSlots; ++slot) GetProvince(slot)->redraw = true;

    // In a joined session this machine waits for every player, and the host
    // sends 73 once all are ready; otherwise the game starts at once.
    if (g_pNetAccess) g_pNetAccess->BeginStartWait();
    // Three cases: without network access the start message is queued at once; with access but no
    // active session it is queued too and the wait begun above is ended; in an active session
    // nothing is queued here and the wait goes on.
    if (!g_pNetAccess) {
        QueueEvent(new CSimpleEvent(kIdGameStarted, kGameId));
    } else if (!IsSessionActive()) {
        QueueEvent(new CSimpleEvent(kIdGameStarted, kGameId));
        g_pNetAccess->EndStartWait();
    }

    OverlayStep(95, "INIT_SCRIPT");
    g_StartOverlay = nullptr;
    overlay.reset();

    // A tutorial runs at once; any other game waits for the start box's
    // button.
    if (IsTutorialScenario())
        QueueEvent(new CSimpleEvent(kIdStartGameTimer, kGameId));
    else
        RunSeam(Seams().openScenarioInfoBox);

    // Set last, so that the observer and everyone else see a loaded game only once it is complete.
    // m_LoadedPath keeps the file this game came from, while m_Path may later name a save or load
    // target.
    g_GameLoaded = true;
    m_LoadedPath = m_Path;
    if (g_LoadedObserver) g_LoadedObserver(*this);
    return true;
}

bool CGame::Load(const char* path) {
    // Every loaded game starts with an empty message log.
    RunSeam(Seams().createMessageLog);
    // The old countries must go before the parser makes new ones from the country entries.
    DestroyAllCountries();
    CParser parser(path, "r");
    parser.ReadAll();
    // Both tests are needed: a file that never opened has no read error to report, and one that
    // broke off halfway did open. Either way the caller must discard what was read.
    if (!parser.IsOpen() || parser.StoppedOnError()) {
        CriticalError("The game %s could not be loaded: the file is missing, cut short or has an error",
                      path);
        return false;
    }
    CheckProvinceOwnership();
    return true;
}

// Makes owner and controller come in pairs. A province with only an owner gets that country as
// controller, and one with only a controller gets it as owner. An owned water province is logged
// but left unchanged.
void CGame::CheckProvinceOwnership() {
    if (!ProvinceArrayExists()) return;
    bool errors = false;
    for (int slot = 0; slot <= kProvinceLastId; ++slot) {
        CProvince& p = *GetProvince(slot);
        if (p.owner && !p.controller) {
            NullLog("Province %d is specififed as owned by %s but nobody is specified as controller\n",
                    slot, p.owner->GetName());
            p.SetController(p.owner);
        }
        if (p.owner && p.IsWater()) {
            NullLog("Province %d is specified as owned by %s, but is not land\n.", slot, p.owner->GetName());
            errors = true;
        }
        if (p.controller && !p.owner) {
            NullLog("Province %d is specififed as controlled by %s but nobody is specified as owner\n",
                    slot, p.controller->GetName());
            p.SetOwner(p.controller);
        }
    }
    // Raised after the loop, so that every faulty province is in the log before the error is
    // shown. Repaired pairs do not count as errors.
    if (errors) CriticalError("%s", "Scenario files had errors");
}

bool CGame::WriteSave(const char* path) {
    // The path stays the game's path even when the write fails.
    m_Path = Cut(path, kMaxPath);
    m_LastSaveOk = SaveGameToFile(m_Path);
    return m_LastSaveOk;
}

void CGame::ProcessPendingSaveLoad() {
    if (!saveRequested && !loadRequested) return;
    // Events that are already due run first, so that a save includes their effects.
    GetScheduler().RunDue();
    CGameClock* clock = GetGameClock();
    if (saveRequested) {
        if (clock) clock->SetRunning(false);
        // Stand-in: the player's interface carries the saving mark; its hold
        // gate keeps the timer from counting game ticks meanwhile.
        HoldLocalPlayerTime();
        m_LastSaveOk = SaveGameToFile(m_Path);
        if (!m_LastSaveOk)
            CriticalError("The game could not be saved to %s", m_Path.c_str());
        // The save carries the player's options in its option file.
        if (m_LastSaveOk)
            if (CConfigFile* config = GetConfigFile()) config->SaveAs(m_Path + ".cfg");
        ReleaseLocalPlayerTime();
        if (clock) {
            // The last tick mark is moved up to the present count before the clock resumes, so
            // that it goes on from now and not from before the save.
            clock->SetLastGameTicks(clock->GetGameTicks());
            clock->Resume();
        }
    }
    // The save comes first, so when both are requested the running game is on disk before it is
    // replaced. Both use m_Path.
    if (loadRequested) {
        CImage* image = nullptr;
        if (BackImage) {
            image = new CImage(CGfxAccess::GetScreenWidth() == 1280 ? "gfx\\load_1280.bmp"
                                                                    : "gfx\\load_1024.bmp",
                               1, false);
            image->BlitAt(0, 0, BackImage);
            CGfxAccess::Present();
            CGfxAccess::Present();
        }
        // WithoutWildcards returns a new string. That matters because the call changes m_Path
        // while it still needs the requested name.
        LoadKeepingTheRunningGame(WithoutWildcards(m_Path));
        delete image;
    }
    // Both flags are cleared whatever the outcome, so a failed request is not tried again at the
    // next call.
    saveRequested = false;
    loadRequested = false;
}

// Loading "a.sav" writes the running game to "a.sav.keep", tears it down and starts from "a.sav".
// If that fails, the game is started again from the kept file and gets its former path back.
bool CGame::LoadKeepingTheRunningGame(const std::string& path) {
    // The running game is written aside first, so that a file that fails to
    // load leaves it as it was.
    const std::string kept = path + ".keep";
    // Nothing has been torn down yet, so the running game simply goes on. Its path is put back, or
    // the next save would go to the file that was not loaded.
    if (!SaveGameToFile(kept)) {
        CriticalError("The game %s was not loaded: the running game could not be kept", path.c_str());
        m_Path = m_LoadedPath;
        return false;
    }
    // A copy is needed: when the kept file starts, Start sets m_LoadedPath to the ".keep" name,
    // which must not remain.
    const std::string running = m_LoadedPath;
    Teardown();
    m_Path = path;
    const bool loaded = Start();
    if (!loaded) {
        m_Path = kept;
        const bool restored = Start();
        m_Path = running;
        if (restored) m_LoadedPath = running;
    }
    platform::removeFile(kept);
    // Tells whether the requested file was loaded. False can still mean that a game is running,
    // the restored one.
    return loaded;
}

// Takes the game down from the outside in: first what shows or drives it, then the objects that
// point at countries, and the countries themselves near the end. Moving DestroyAllCountries up
// would leave units and provinces with pointers to deleted owners.
bool CGame::Teardown() {
    if (CGameClock* clock = GetGameClock()) clock->ResetGameTime();
    g_GameLoaded = false;
    if (SessionMapHooks().leaveDisplayList) SessionMapHooks().leaveDisplayList();
    if (SessionMapHooks().unloadMoveArrows) SessionMapHooks().unloadMoveArrows();
    // Every country lets its computer opponent go (the agent trees are
    // deleted at once), then the agent registry is emptied.
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) c->OnGameEnd();
    if (CountryServices().clearAgentRegistry) CountryServices().clearAgentRegistry();
    // The armies and fleets go while their owners, provinces and leaders
    // still exist; none may outlive the countries it points at.
    DeleteAllUnits();
    ForgetPendingUnitNames();
    DeleteFadingMarkers();
    FreeProvinceClusters();
    if (ProvinceArrayExists())
        for (int slot = 0; slot < kProvinceTableSlots; ++slot) GetProvince(slot)->ClearDynamic();
    if (EventDatabaseHooks().destroy) EventDatabaseHooks().destroy();
    RestoreEconomyGameState();
    ResetLastPick();
    // Waiting events go too, among them the end of the game that Start scheduled; otherwise they
    // could fire in the next game.
    GetScheduler().Clear();
    // The header goes, and the pop and building id counters start again, so
    // that every machine numbers the next game's new objects alike.
    ResetSessionWorld();
    if (g_HostObjects.deleteExecutors) g_HostObjects.deleteExecutors();
    if (g_HostObjects.deleteDispatcher) g_HostObjects.deleteDispatcher();
    DeleteSessionReceiver();
    ClearWorldDiplomacy();
    ClearReforms();
    ClearParties();
    DestroyAllCountries();
    Globals().DestroyGlobalFlags();
    FreeTechFiles();
    // The id table is emptied after the game's objects have been destroyed, not while they are
    // still being taken down.
    ClearIdTable();
    return true;
}

// ---------------------------------------------------------------------------
// Save

int SaveGame(CParser& writer) {
    // Entries go out one after another, and the first failure ends the save with its code. The
    // caller must then discard the file, as it holds only part of the game.
    int r = WriteEntry(writer, KW_name, new CStringField(Globals().name));
    if (r != 0) return r;
    if ((r = WriteEntry(writer, KW_header, ScenarioHeader().Write())) != 0) return r;
    WriteNewlines(writer, 2);
    if ((r = WriteEntry(writer, KW_globaldata, Globals().Write())) != 0) return r;
    if (ProvinceArrayExists()) {
        for (int slot = 0; slot <= kProvinceLastId; ++slot) {
            const CProvince& p = *GetProvince(slot);
            // Provinces that need no saving are left out; at the next start they come from the
            // province files.
            if (!p.NeedsSaving()) continue;
            WriteNewlines(writer, 2);
            if ((r = WriteEntry(writer, KW_province, p.Write())) != 0) return r;
        }
    }
    WriteNewlines(writer, 1);
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        WriteNewlines(writer, 2);
        if ((r = WriteEntry(writer, KW_country, c->Write())) != 0) return r;
    }
    WriteNewlines(writer, 2);
    if ((r = WriteEntry(writer, KW_eyr, BuildEyrBlock())) != 0) return r;
    // Only the number of each id is written. The block it returns is freed by WriteEntry.
    auto idNumbers = [](const CIntPairList& list) {
        auto* block = new CBlockField;
        for (const CObjectId& id : list) block->AddChild(new CIntField(id.id));
        return block;
    };
    WriteNewlines(writer, 2);
    const CEventDatabaseHooks& events = EventDatabaseHooks();
    const CIntPairList* history = events.history ? events.history() : nullptr;
    const CIntPairList* sleeping = events.sleeping ? events.sleeping() : nullptr;
    // Without a database both lists are still written, as empty blocks.
    const CIntPairList none;
    if ((r = WriteEntry(writer, KW_history, idNumbers(history ? *history : none))) != 0) return r;
    WriteNewlines(writer, 2);
    if ((r = WriteEntry(writer, KW_sleepevent, idNumbers(sleeping ? *sleeping : none))) != 0) return r;
    const std::vector<std::string> files = events.files ? events.files() : std::vector<std::string>{};
    for (const std::string& file : files)
        if ((r = WriteEntry(writer, KW_event, new CStringField(file))) != 0) return r;
    // The interface block is left out when others play along.
    if (!IsMultiplayerWithOthers()) {
        WriteNewlines(writer, 2);
        if ((r = WriteEntry(writer, KW_interface, BuildInterfaceBlock())) != 0) return r;
    }
    // The check for the array stands in the loop condition, so GetProvince is not called without
    // one. A province without a battle list has a null pointer and is skipped.
    for (int id = 1; id <= kProvinceLastId && ProvinceArrayExists(); ++id) {
        const CProvince* p = GetProvince(id);
        if (!p->battles) continue;
        for (const CCombat* battle : *p->battles) {
            WriteNewlines(writer, 2);
            if ((r = WriteEntry(writer, KW_combat, battle->BuildKeywords())) != 0) return r;
        }
    }
    return 0;
}

// Writes to "name.tmp" and renames it over the target only when all went well. A save that fails
// halfway therefore leaves an earlier file of that name as it was.
bool SaveGameToFile(const std::string& path) {
    const std::string temporary = path + ".tmp";
    int r;
    {
        CParser writer(temporary.c_str(), "w");
        if (!writer.IsOpen()) return false;
        r = SaveGame(writer);
        // The file is closed even after a failed write. The result of closing counts only when the
        // write itself succeeded, so the first error is the one kept.
        const int closed = writer.Close();
        if (r == 0) r = closed;
    }
    // The block above has ended, so the writer is gone before the file is renamed. The rename is
    // tried only when r is 0, and the temporary file is removed in either failing case.
    if (r != 0 || !platform::renameFile(temporary, path)) {
        platform::removeFile(temporary);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Installation

void SetGameLoadedObserver(void (*observer)(const CGame&)) { g_LoadedObserver = observer; }

// Gives out the table itself, so the host fills the entries in place. It has to do so before a
// game is made, as Start calls them.
SHostObjectHooks& HostObjectHooks() { return g_HostObjects; }

// Must run before the first game is made: without the readers the parser has nobody to hand the
// file's entries to, and the factory is what makes a CGame for code that knows only CRunningGame.
void InstallSessionServices() {
    InstallTopLevelReaders();
    InstallWorldStateServices();
    SetRunningGameFactory([](const std::string& path, uint32_t seed) -> CRunningGame* {
        // The cast keeps the 32 bits of the seed, so 3000000000 becomes -1294967296. The new game
        // belongs to the caller.
        return new CGame(path.c_str(), static_cast<int32_t>(seed));
    });
    Seams().computeDataChecksum = &ComputeDataChecksum;
    Seams().isTutorialScenario = &IsTutorialScenario;
    MessageHooks().isSimulationAllowed = &IsSimulationAllowed;
    // The header is looked up at each call, not now, because every header entry that is read
    // replaces it.
    ProvinceHooks().isSavedGame = [] { return ScenarioHeader().saved; };
    CountryServices().removeFromScenario = [](int country) { ScenarioHeader().RemoveCountry(country); };
}

// Counterpart of InstallSessionServices: a hook that is set there needs its line here too, or it
// goes on pointing into the session code.
void UninstallSessionServices() {
    CParser::ClearTopLevelReaders();
    UninstallWorldStateServices();
    SetRunningGameFactory(nullptr);
    Seams().computeDataChecksum = nullptr;
    Seams().isTutorialScenario = nullptr;
    MessageHooks().isSimulationAllowed = nullptr;
    ProvinceHooks().isSavedGame = nullptr;
    CountryServices().removeFromScenario = nullptr;
}

#include "app/ProgramHooks.h"

#include "ai/AICountry.h"

#include "ai/AIEconomyPrefs.h"
#include "ai/AIPrefs.h"
#include "core/ConfigFile.h"
#include "app/MainLoop.h"
#include "app/Startup.h"
#include "core/MessageHooks.h"
#include "country/CountrySimulation.h"
#include "core/OwningList.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "country/AIEconomy.h"
#include "country/CommandHandlers.h"
#include "country/DiplomaticActions.h"
#include "country/HostRoad.h"
#include "country/PopEffectHandlers.h"
#include "country/ProvinceEffectHandlers.h"
#include "country/RelationHandlers.h"
#include "country/Revolts.h"
#include "country/LeaderExecutor.h"
#include "country/WarPeace.h"
#include "events/CommandRules.h"
#include "events/EventDatabase.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndLabels.h"
#include "frontend/NetAccess.h"
#include "gfx/WidgetHooks.h"
#include "gfx/MusicPlayer.h"
#include "gfx/PatternPlayer.h"
#include "gfx/VideoStream.h"
#include "military/Relation.h"
#include "military/UnitWorld.h"
#include "report/EyrWindow.h"
#include "exporter/Exporter.h"
#include "screen/Console.h"
#include "screen/HintWindow.h"
#include "screen/InterfaceRoot.h"
#include "screen/TutorialCountry.h"
#include "events/EventWindow.h"
#include "events/GameEvent.h"
#include "frontend/NetSession.h"
#include "frontend/SimpleScreens.h"
#include "screen/MapView.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/MoveArrow.h"
#include "screen/MessageShow.h"
#include "screen/OptionsMenu.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "session/SessionMapHooks.h"
#include "world/Country.h"
#include "session/EventDatabaseHooks.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "windows/BudgetWindow.h"
#include "windows/InfoWindow.h"
#include "world/CountryAiPrefs.h"
#include "world/ProvinceHooks.h"
#include "screen/ChatWindow.h"

void InstallProgramHooks() {
    InstallCoreHooks();
    InstallFrontEnd();
    InstallCountryTagHooks();
    InstallAiPrefs();
    InstallComputerOpponents();
    InstallAIEconomyPrefs();
    InstallSessionServices();
    InstallWidgetSeams();
    WidgetHooks().drawLabel4 = &FEDrawLabel4;
    WidgetHooks().shieldFile = &GetShieldBitmapName;
    InstallHostRoad();
    InstallCommandHandlers();
    InstallDiplomacy();
    InstallWarAndPeaceHandlers();
    InstallLeaderHandlers();
    InstallNetAccessFactory();
    InstallCountrySimulation();
    InstallRevolts();
    InstallRelationHandlers();
    InstallPopEffectHandlers();
    InstallPopConversionHandlers();
    InstallProvinceEffectHandlers();
    InstallAIEconomy();
    InstallMapViewHooks();
    InstallVideoPlayer();
    SessionMapHooks().loadMoveArrows = &LoadMoveArrows;
    SessionMapHooks().unloadMoveArrows = &UnloadMoveArrows;
    InstallCommandExecution();
    // The game screen: the interface root, the player's country and the
    // windows of its left panel.
    InstallInterfaceRoot();
    InstallPlayerCountry();
    InstallTutorialCountry();
    InstallMessageDisplay();
    InstallOptionsMenu();
    InstallConsole();
    InstallChatWindow();
    ScreenParts().openHintWindow = &OpenHintWindow;
    ScreenParts().exportGame = &ExportRunningGame;
    // The game frame's end of the game: the front end's end-game box with the
    // end text and the panel of the player's country.
    ScreenParts().showEndScreen = [](const std::string& text, int country) {
        CFrontEnd* frontEnd = GetFrontEnd();
        if (!frontEnd) return;
        frontEnd->ShowScreen(kScreenEndGame);
        if (auto* box = dynamic_cast<CFEEndGameBox*>(frontEnd->GetScreen())) {
            if (!text.empty()) box->SetText(text);
            box->CreateCountryPanel(country);
        }
    };
    InstallEventWindow();
    // The events' descriptions address the player as the messages do.
    GameEventHooks().formOfAddress = [] {
        std::string address = "%t";
        ReplaceMasterCall(address);
        return address;
    };
    // The session's questions to the player: answered with 266 or 267 and a
    // value of 1, which no receiver takes for the end of the game.
    CNetSession::FrontEndHooks().confirmBox = [](const char* key) {
        if (key && GetPlayerCountry()) new CConfirmBox(key, 1);
    };
    InstallWindows();
    InstallReport();
    ScreenParts().formatDate = &FormatGameDate;
    InstallEventDatabase();
    CMessageHooks& hooks = MessageHooks();
    // Every country of the game's receiver list, the most recent first: an
    // answer 0 goes on to the next country, 3 (taken) ends the delivery.
    hooks.countries = [](CZUEvent* message) { return GetCountryReceiverList().Broadcast(message); };
    hooks.recomputeRelationFlags = &RecomputeAllRelationFlags;
    // Before each day: the provinces held at peace go back, the treaties and
    // alliances that ran out go, then the countries left without land go
    // (the order of the frame's loop tick).
    hooks.beforeDay = [] {
        ReturnProvincesHeldAtPeace();
        Globals().ExpireTreatiesAndAlliances();
        AnnexCountriesWithoutLand();
    };
    // A province torn down with its game lets go of its armies and fleets.
    ProvinceHooks().clearUnits = &ClearProvinceUnits;
    // The countries' notification sounds play through the effects device.
    CountryServices().playSound = [](int sound) {
        if (g_pSoundDevice) g_pSoundDevice->PlaySound(sound);
    };
    // A country that took a new index keeps its players and its book's
    // records.
    CountryServices().countryIndexMoved = [](int from, int to) {
        if (g_pNetSession)
            for (NetPlayerRecord& player : g_pNetSession->players)
                if (player.country == from) player.country = to;
        if (CEyrWindow* book = GetEyrWindow()) book->BroadcastPoint(to, from);
    };
    // A country made during play runs the inventions it inherits.
    CountryServices().executeInvention = &RunInheritedInvention;
    // The local player's budget window, when it was built, takes the new
    // ruling party's slider bounds.
    CountryServices().refreshBudgetSliders = [] {
        if (CPlayerCountry* player = GetPlayerCountry())
            if (auto* budget = dynamic_cast<CBudgetWindow*>(player->GetWindow(CBudgetWindow::kId)))
                budget->RefreshSliders();
    };
    CSeams& seams = Seams();
    seams.createMusicPlayer = [] {
        CreateMusicPlayer(StartupSettings().musicFolder, StartupSettings().musicOff, ConfigMusicVolume());
    };
    seams.destroyMusicPlayer = &DestroyMusicPlayer;
    seams.updateMusicPlayer = &UpdateMusicPlayer;
    // Battle sounds are heard from the centre of the map view.
    CPatternPlayer::SetListenerSource([](int& x, int& y) {
        const SMapViewSnapshot view = GetMapViewSnapshot();
        x = view.originX + view.width / 2;
        y = view.originY + view.height / 2;
        return true;
    });
}

void UninstallProgramHooks() {
    UninstallAIEconomyPrefs();
    CountryStages() = SCountryStages{};
    ProvinceHooks().buildRailroad = nullptr;
    RemoveComputerOpponents();
    SetGameLoadedObserver(nullptr);
    UninstallSessionServices();
    SetAiPrefsFactory(nullptr);
    SetFrontEndFactory(nullptr);
    SetLoadingOverlayFactory(nullptr);
    CountryServices() = SCountryServices();
    ResetEventDatabaseHooks();
    ResetCountryHandlers();
    ResetMessageHooks();
}

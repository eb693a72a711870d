// A hand-made world under a headless game screen for the province,
// factory, state and population windows: the unit tests' province array and
// countries, the texts and pictures of the small generated world, a player
// country (index 7) with its 49 windows, and a recorder of the requests
// that leave the player's commands, as the machine that runs the
// simulation (the host dispatcher gets them) or as a client (the wire).
#pragma once

#include "military/UnitFixture.h"

#include <memory>

#include "../gfx/GfxTest.h"
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/LayerList.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/Window.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "windows/InfoWindow.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Rankings.h"
#include "world/State.h"

class WindowWorldTest : public UnitWorldTest {
protected:
    static constexpr int kPlayer = 7;

    // A request as it left the player's command: its id and the words of
    // its payload after the header.
    struct SSent {
        int id = 0;
        std::vector<int32_t> words;
        bool wire = false;
        CObjectId Object(int offset) const {
            const size_t i = static_cast<size_t>((offset - 20) / 4);
            return i + 1 < words.size() ? CObjectId(static_cast<int16_t>(words[i]), words[i + 1])
                                        : CObjectId();
        }
        int Int(int offset) const {
            const size_t i = static_cast<size_t>((offset - 20) / 4);
            return i < words.size() ? words[i] : 0;
        }
    };

    // 0: 5-6-5, 1: 5-5-5.
    virtual int PixelFormat() const { return 0; }

    void SetUp() override {
        UnitWorldTest::SetUp();
        // The windows read the world rankings (a great power's tooltips and
        // ranks): every test starts without them, whatever ran before.
        ClearCountryRankings();
        folder = std::make_unique<gfxtest::GameFolderScope>(halbrent::test::sampleWorldSmall());
        format = std::make_unique<gfxtest::FormatScope>(PixelFormat());
        previousBack = BackImage;
        BackImage = new CImage(1024, 768, 16, kImageSystem);
        BackImage->Fill(0);
        g_pLayerList = &layers;
        LoadGameFonts();
        CTextDb::Load(0);
        LoadButtonSkins();
        LoadFactoryTables();
        ResetScreenParts();
        InstallInterfaceRoot();
        CreateInterfaceRoot();
        InstallPlayerCountry();
        InstallWindows();
        SetControllerKind(kPlayer, 1);
        player = static_cast<CPlayerCountry*>(CCountry::Create(kPlayer));
        CMessageHooks& hooks = MessageHooks();
        hooks.isSimulationAllowed = [this] { return host; };
        hooks.isSessionJoined = [this] { return !host; };
        SetHostDispatcherReceiver(&dispatcher);
        hooks.sendWire = [this](const CWireEvent& m) { Record(m, true); };
    }
    void TearDown() override {
        for (CUnit* u : player->units)
            if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
        player->units.RemoveAll();
        player->Selection().RemoveAll();
        SetHostDispatcherReceiver(nullptr);
        for (int id = 1; id <= kProvinceLastId; ++id)
            GetProvince(id)->state = nullptr;
        DestroyAllCountries();
        ClearCountryRankings();
        DeleteInterfaceRoot();
        ResetScreenParts();
        ResetMapModeState();
        ResetMapView();
        FreeButtonSkins();
        ResetFactoryTables();
        CTextDb::Unload();
        FreeGameFontIcons();
        g_pLayerList = nullptr;
        delete BackImage;
        BackImage = previousBack;
        FreeAllPalettes();
        format.reset();
        folder.reset();
        UnitWorldTest::TearDown();
    }

    void Record(const CZUEvent& m, bool wire) {
        SSent s;
        s.id = m.GetId();
        s.wire = wire;
        for (int offset = 20; offset + 4 <= m.GetPayloadSize(); offset += 4)
            s.words.push_back(m.GetInt(offset));
        sent.push_back(s);
    }
    // The requests so far; a client's copies leave through the wire first.
    std::vector<SSent> SentWith(int id) {
        GetScheduler().FlushOutgoing();
        std::vector<SSent> out;
        for (const SSent& s : sent)
            if (s.id == id) out.push_back(s);
        return out;
    }

    // An owned province with a name and a pop of each culture and size given.
    CProvince& Owned(int id, CCountry* c, const char* name = nullptr) {
        CProvince& p = Prov(id);
        Own(p, c);
        p.SetName(name ? name : ("Province " + std::to_string(id)).c_str());
        return p;
    }
    CPop* AddPop(CProvince& p, int type, int culture, float size) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->SetSize(size);
        pop->AssignNewId();
        p.AddPop(pop);
        return pop;
    }
    CState* MakeState(CCountry* c, std::initializer_list<int> provinces,
                      const char* name = "State") {
        auto* s = new CState();
        s->owner = c;
        s->SetName(name);
        for (int id : provinces)
            s->AddProvince(GetProvince(id));
        c->states.AddTail(s);
        return s;
    }
    CBuilding* MakeFactory(CState* s, int type, float level = 1.0f) {
        auto* b = new CBuilding();
        b->SetType(type);
        b->SetLevel(level);
        b->owner = s->owner;
        b->SetId(NewBuildingId());
        s->factories.AddTail(b);
        return b;
    }
    CBuilding* MakeResourceBuilding(CProvince& p, int type, float level = 1.0f) {
        auto* b = new CBuilding();
        b->SetType(type);
        b->SetLevel(level);
        b->owner = p.owner;
        b->location = p.number;
        b->SetId(NewBuildingId());
        p.resourceBuilding = b;
        return b;
    }
    void SetPolicy(int economic) {
        if (!party) {
            party = std::make_unique<CParty>();
            player->rulingPartyObject = party.get();
        }
        party->economicPolicy = economic;
    }
    void Select(int province) {
        DeselectProvince();
        SelectProvince(province);
    }
    // Shows a window on a province as the screen does.
    template <class W> W* Show(int window, int province) {
        Select(province);
        player->OpenWindow(window, true);
        return dynamic_cast<W*>(player->GetWindow(window));
    }
    std::unique_ptr<CUiInputEvent> Input(int id, int x = 0, int y = 0, int code = 0) {
        auto m = std::make_unique<CUiInputEvent>(id);
        m->SetInt(CUiInputEvent::kCodeOffset, code);
        m->SetInt(CUiInputEvent::kXOffset, x);
        m->SetInt(CUiInputEvent::kYOffset, y);
        return m;
    }
    // A click on a widget's middle, offered to the window.
    void Click(CPanelWindow& window, const CSprite& widget) {
        const int cx = widget.x + widget.GetFrameWidth() / 2,
                  cy = widget.y + widget.GetHeight() / 2;
        CInputAccess::SetMousePos(cx, cy);
        window.HandleEvent(Input(kInputLeftDown, cx, cy).get());
        window.HandleEvent(Input(kInputLeftUp, cx, cy).get());
    }
    int Tick(CPanelWindow& window) {
        auto m = std::make_unique<CCatalogueEvent>(26, kGameId);
        return window.HandleEvent(m.get());
    }
    std::string Text(const char* key) { return CTextDb::GetText(key); }

    // The host executors' receiver: records what reaches it.
    struct CRecorder : CIdRef {
        explicit CRecorder(WindowWorldTest* t) : CIdRef(CObjectId(2, 6)), test(t) {}
        int HandleEvent(CZUEvent* m) override {
            test->Record(*m, false);
            return 3;
        }
        WindowWorldTest* test;
    } dispatcher{this};

    std::unique_ptr<gfxtest::GameFolderScope> folder;
    std::unique_ptr<gfxtest::FormatScope> format;
    CImage* previousBack = nullptr;
    CLayerList layers;
    CPlayerCountry* player = nullptr;
    std::unique_ptr<CParty> party;
    bool host = true;
    std::vector<SSent> sent;
};

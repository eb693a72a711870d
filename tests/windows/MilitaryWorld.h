// The window world with the country's handlers behind the player's
// commands, so that the army and fleet creation, renames and detachments a
// military window broadcasts are applied at once, and every copy that
// leaves for the other machines recorded: as the machine that runs the
// simulation requests reach the host dispatcher, as a client they only go
// onto the wire.
#pragma once

#include "WindowWorld.h"
#include "country/CommandHandlers.h"
#include "country/CountrySimulation.h"
#include "gfx/EditField.h"
#include "gfx/ScrollList.h"
#include "military/Leader.h"
#include "windows/UnitWindow.h"
#include "world/CountryHandlers.h"

class MilitaryWorldTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        ResetCountryHandlers();
        InstallCommandHandlers();
        InstallCountrySimulation();
        // Broadcasts go to the other machines in both roles.
        MessageHooks().isSessionJoined = [] { return true; };
        for (int id : {10, 11, 12}) {
            Owned(id, player, ("Land " + std::to_string(id)).c_str());
            GetProvince(id)->cluster = &land;
        }
        Prov(30, kTopologyOcean);
        player->manpower = 100.0f;
    }
    void TearDown() override {
        for (int id : {10, 11, 12}) GetProvince(id)->cluster = nullptr;
        for (CUnit* u : units) u->assignedLeader = nullptr;
        for (CUnit* u : player->units) u->assignedLeader = nullptr;
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) c->leaders.RemoveAll();
        for (CLeader* l : leaders) delete l;
        leaders.clear();
        GetScheduler().Reset();
        ResetCountryHandlers();
        WindowWorldTest::TearDown();
    }

    // Shows the unit window on one unit, as a click on its counter does.
    CUnitWindow& ShowUnit(CUnit* unit) {
        player->Selection().DeselectAll();
        player->Selection().Select(unit);
        player->OpenWindow(CUnitWindow::kId, false);
        auto* w = dynamic_cast<CUnitWindow*>(player->GetWindow(CUnitWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // A unit made by the window's own commands (the fixture deletes it).
    void Adopt(CUnit* u) {
        if (u && std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
    }
    // Runs what the commands queued.
    void Pump() {
        while (GetScheduler().RunOne()) {
        }
    }
    static std::vector<CObjectId> SelectedIds(CPlayerCountry& c) {
        std::vector<CObjectId> out;
        for (CUnit* u : c.Selection()) out.push_back(u->GetId());
        return out;
    }
    // A leader of the country's pool, free for a unit to take.
    CLeader* Leader(CCountry* c, const char* name, int kind = LEADER_GENERAL) {
        auto* l = new CLeader;
        l->SetId(CObjectId(4712, 900 + static_cast<int>(leaders.size())));
        l->SetName(name);
        l->kind = kind;
        l->SetCountry(c);
        c->leaders.AddTail(l);
        leaders.push_back(l);
        return l;
    }
    std::vector<CLeader*> leaders;
    CLandCluster land;

    static CDivision* Div(CUnit* u, int i) {
        for (CDivision* d : u->divisions)
            if (i-- == 0) return d;
        return nullptr;
    }
    void Key(CPanelWindow& w, int code) { w.HandleEvent(Input(kInputKey, 0, 0, code).get()); }
};

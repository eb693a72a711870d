// A small world for the diplomacy tests: a few existing countries, today's
// date and empty world lists, all put back after each test.
#pragma once

#include <gtest/gtest.h>

#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "military/DiplomacyLists.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "platform/Files.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Rankings.h"

class DiplomacyTest : public ::testing::Test {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetObjectIds(kNullId, 0);
        ResetReadIdCounters();
        ResetWorld();
        SetToday(CDate(0, 0, 1850));
        MessageHooks().currentDate = [] { return &Today(); };
        for (int c : {1, 2, 3, 4, 5, 6}) AddCountry(c);
    }
    void TearDown() override {
        ClearWorldDiplomacy();
        ResetWorld();
        ClearIdTable();
        CTextDb::Unload();
        platform::setGameFolder({});
    }

    static void ResetWorld() {
        ResetMessageHooks();
        DestroyAllCountries();
        ResetPlayerAssignments();
        ClearCountryRankings();
        GetScheduler().Clear();
    }

    // The sample world's texts in the first language.
    static void LoadTexts() { CTextDb::Load(0); }

    static CDate& Today() {
        static CDate today;
        return today;
    }
    static void SetToday(const CDate& date) { Today() = date; }

    // A country of that index with a controller kind (0 computer, 1 the
    // local player, 2 a remote player).
    static CCountry* AddCountry(int index, int controller = CONTROLLER_COMPUTER,
                                bool primitive = false) {
        delete GetCountryByIndex(index);
        SetControllerKind(index, controller);
        CCountry* c = CCountry::Create(index);
        c->primitive = primitive;
        return c;
    }
    // The country of that index ceases to exist.
    static void RemoveCountry(int index) { delete GetCountryByIndex(index); }

    // Takes the messages queued for now and answers how many of them were the
    // window refresh to the running game.
    static int TakeRefreshMessages() {
        int n = 0;
        while (CZUEvent* m = GetScheduler().PopDue()) {
            if (m->GetId() == 71 && m->GetRecipient() == kGameId) ++n;
            delete m;
        }
        return n;
    }

    static CRelation& Rel(int owner, int other) { return *RelationTableOf(owner)->Get(other); }
};

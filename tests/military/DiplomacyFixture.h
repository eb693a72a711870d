// A small world for the diplomacy tests: a few existing countries, today's
// date and empty world lists, all put back after each test.
#pragma once

#include <gtest/gtest.h>

#include "core/IdTable.h"
#include "military/DiplomacyLists.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/MilitaryServices.h"
#include "military/StandIns.h"
#include "core/Keywords.h"

class DiplomacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetObjectIds(kNullId, 0);
        ResetReadIdCounters();
        StandInClearCountries();
        SetStandInToday(CDate(0, 0, 1850));
        for (int c : {1, 2, 3, 4, 5, 6}) StandInAddCountry(c);
    }
    void TearDown() override {
        ClearWorldDiplomacy();
        StandInClearCountries();
        ClearIdTable();
    }
    static CRelation& Rel(int owner, int other) {
        return *MilitaryRelationTable(owner)->Get(other);
    }
};

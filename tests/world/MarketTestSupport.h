// A small world for the market tests: a game folder holding the base prices,
// the province array, countries made through the country table, pops in
// their provinces, and the rule tables the market reads back at their start
// state.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/Date.h"
#include "core/MessageHooks.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/Rankings.h"
#include "world/WorldMarket.h"

namespace markettest {

inline CDate g_Today(0, 0, 1836);

class MarketWorld : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir_.path());
        ResetRules();
        ResetMessageHooks();
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(&g_Today); };
        DestroyAllCountries();
        ResetPlayerAssignments();
        ClearCountryRankings();
        CreateProvinceArray();
    }
    void TearDown() override {
        market_.reset();
        DestroyAllCountries();
        ResetPlayerAssignments();
        DestroyProvinceArray();
        ClearCountryRankings();
        ResetRules();
        ResetMessageHooks();
        platform::setGameFolder({});
    }

    static void ResetRules() {
        ResetEconomyMisc();
        ResetPopNeeds();
        ResetPopTypes();
        ResetFactoryTables();
        for (bool* table : {FactoryInputGoods, ConstructionGoods, UnitGoods, NavalUnitGoods,
                            LandUnitGoods, ConversionGoods})
            std::fill(table, table + kGoodsCount, false);
    }

    // Writes a game file (a game path with '\').
    void Write(const std::string& gamePath, const std::string& text) {
        std::string rel = gamePath;
        for (char& c : rel)
            if (c == '\\') c = '/';
        dir_.write(rel, text);
    }

    // The market, made after the test has written its base prices.
    CWorldMarket& Market() {
        if (!market_) market_ = std::make_unique<CWorldMarket>();
        return *market_;
    }

    // A country of the table with the factors the tests take as given: tech
    // category factor 1 and tariff efficiency 0.5.
    CCountry& MakeCountry(int index, int controller = CONTROLLER_COMPUTER) {
        SetControllerKind(index, controller);
        CCountry* c = CCountry::Create(index);
        c->techCategoryFactor = 1.0f;
        c->tariffEff = 0.5f;
        return *c;
    }

    // A pop in a province the country owns (the province becomes its own).
    CPop& AddPop(CCountry& country, int provinceId, int type, float size, float cash) {
        CProvince* province = GetProvince(provinceId);
        if (province->owner != &country) {
            province->owner = province->controller = &country;
            country.ownedProvinces.AddTail(provinceId);
        }
        auto* pop = new CPop(type);
        pop->SetSize(size);
        pop->SetCash(cash);
        pop->SetCulture(9);
        pop->SetProvince(province);
        province->pops.AddTail(pop);
        return *pop;
    }

    // The market serves the countries in this order.
    static void Rank(std::initializer_list<int> countries) {
        int position = 0;
        for (int c : countries) {
            SetRankingEntry(RANKING_TOTAL, position, c, 100.0f - static_cast<float>(position));
            ++position;
        }
    }

    static float Income(const CCountry& c, int kind) { return c.ledger->currentIncome[kind]; }
    static float Expense(const CCountry& c, int kind) { return c.ledger->currentExpense[kind]; }

    halbrent::test::TempDir dir_;
    std::unique_ptr<CWorldMarket> market_;
};

} // namespace markettest

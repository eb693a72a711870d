/*
 * Holds the economy constants in one shared object and fills it from the rule file by turning each
 * statement's keyword into a pointer to the float it sets. The income modifier is kept twice: the
 * live value, which a game may change, and a copy of the value last loaded or reset. Loading and
 * resetting refresh the copy from the live value, and restoring copies the other way.
 */
#include "world/EconomyMisc.h"

#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/RuleFiles.h"

namespace {

EconomyConstants gEconomy;

// Null marks a keyword that is no constant, and the reader relies on it to pass over the
// statement. A new constant needs a case here, or its statements in the file have no effect.
float* Field(EconomyConstants& c, int keyword) {
    switch (keyword) {
    case KW_leader:
        return &c.leader;
    case KW_mobilization:
        return &c.mobilization;
    case KW_literacy:
        return &c.literacy;
    case KW_police:
        return &c.police;
    case KW_reform:
        return &c.reform;
    case KW_experience:
        return &c.experience;
    case KW_state_bonds:
        return &c.stateBonds;
    case KW_military:
        return &c.military;
    case KW_income:
        return &c.income;
    case KW_factory_crime:
        return &c.factoryCrime;
    case KW_land_fort:
        return &c.landFort;
    case KW_tax_eff:
        return &c.taxEff;
    case KW_tariff_eff:
        return &c.tariffEff;
    case KW_primitive:
        return &c.primitive;
    case KW_number_of_state_bonds:
        return &c.numberOfStateBonds;
    case KW_factory_min_price_laissez_faire:
        return &c.factoryMinPriceLaissezFaire;
    case KW_factory_min_price_interventionism:
        return &c.factoryMinPriceInterventionism;
    case KW_factory_min_price_state_capitalism:
        return &c.factoryMinPriceStateCapitalism;
    case KW_factory_min_price_planned_economy:
        return &c.factoryMinPricePlannedEconomy;
    case KW_income_modifier:
        return &c.incomeModifier;
    case KW_factory_extra_cost:
        return &c.factoryExtraCost;
    default:
        return nullptr;
    }
}

} // namespace

// The income modifier as the rules give it.
static float gReadIncomeModifier = 0.0f;

EconomyConstants& Economy() {
    return gEconomy;
}

void ResetEconomyMisc() {
    gEconomy = EconomyConstants();
    gReadIncomeModifier = gEconomy.incomeModifier;
}

void RestoreEconomyGameState() {
    gEconomy.incomeModifier = gReadIncomeModifier;
}

// Writes over the values in force without resetting them first, so a key the file leaves out keeps
// whatever it held before the call.
void LoadEconomyMisc() {
    ReadRuleFile("db\\economy\\misc.txt", [](CParser& p) {
        float* field = Field(gEconomy, p.Lhs().kind);
        // When a key appears twice, the later number wins.
        if (field && p.Rhs().IsNumber()) *field = p.Rhs().GetFloat();
        return false;
    });
    gReadIncomeModifier = gEconomy.incomeModifier;
}

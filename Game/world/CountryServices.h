// What the country's unit, annexation and politics operations reach beyond
// the world model: the game screen's notices and sounds, unit names, the
// computer opponents' notices, the host's state checker and the running
// game's scenario header. Empty entries do nothing.
#pragma once

#include <functional>
#include <string>

#include "core/ObjectId.h"

class CCountry;
class CDivision;
class CProvince;
class CUnit;

struct SCountryServices {
    // Each entry is filled by the subsystem that builds it (country
    // simulation: unit names, the state checker; computer opponents: agents
    // and their notices; game screen: sounds, selection and map; the game
    // session: removeFromScenario; the program: the invention's effects).
    std::function<void*(const CObjectId& agent)> findAgent;
    std::function<void(CUnit&)> makeUnitName;
    // Every computer-opponent agent of kind 20 is told of the province.
    std::function<void(int province)> notifyRebelProvince;
    // AINotifyArmyDeleted / AINotifyFleetDeleted.
    std::function<void(CCountry&, CUnit&)> aiUnitDeleted;
    // The new owner's computer logic takes the unit; the old owner's agent
    // lets go of it.
    std::function<void(CCountry& to, CCountry* from, CUnit&)> aiUnitTransferred;
    // The host's state checker rechecks the country's units and battles.
    std::function<void(CCountry&)> recheckUnits;
    std::function<void(int sound)> playSound;
    // The local player's interface drops a selected country and the map
    // stops showing it.
    std::function<void(int country)> forgetCountry;
    // CCountry::PostDestroyAllianceRequest: the request to dissolve the
    // alliance of the id, with the value.
    std::function<void(CCountry&, const CObjectId& alliance, int value)> postDestroyAlliance;
    // AIClearAgentRegistry: the game's end, after every country has let its
    // computer opponent go.
    std::function<void()> clearAgentRegistry;
    // The scenario header's list of nations loses the index.
    std::function<void(int country)> removeFromScenario;
    // A country took a new index (a change of tag): the session's player
    // slots and the year-end report's records follow it.
    std::function<void(int from, int to)> countryIndexMoved;
    // The invention's first action list, resolved for the country and
    // pruned, is executed for it (a country made during play inherits the
    // inventions of the country it split from).
    std::function<void(const CObjectId& invention, CCountry&)> executeInvention;
    // The local player's ruling party changed: the budget window takes its
    // sliders' new bounds.
    std::function<void()> refreshBudgetSliders;
};
SCountryServices& CountryServices();

// The notices shown: ShowGameMessage2i through the show hooks with the text
// and the province name (a negative kind is a plain line of the message log).
// Kind 0 with a text "KEY|a|b|..." names the kind of that key and its texts.
constexpr int kNamedNotice = 0;
void ShowCountryNotice(int kind, int country, const std::string& text, const std::string& place);
void PlayCountrySound(int sound);

// The index of the country the local human plays (controller kind 1); -1
// when nobody plays here.
int LocalPlayerIndex();

// Calls f for every unit of the province's unit list.
void ForEachUnitOf(CProvince& province, const std::function<void(CUnit*)>& f);

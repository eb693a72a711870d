// The player-facing line of an effect command. Every line is a text of the
// text database ("EE_" keys) filled through the checked formatter: the texts
// are localisation data and never trusted as formats.
#include <cmath>
#include <cstdio>

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/NamedObject.h"
#include "core/TextDb.h"
#include "events/CommandRules.h"
#include "events/GameEvent.h"
#include "military/UnitTypes.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Culture.h"
#include "world/Geography.h"
#include "world/Goods.h"
#include "world/Policy.h"
#include "world/Politics.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// Returned for types without a text here. An empty string is different: it stands for a command
// that shows nothing.
constexpr const char* kNotDescribed = "A Not-yet described Event Command";

std::string Text(const char* key) {
    return CTextDb::GetText(key);
}
std::string Safe(const char* s) {
    return s ? s : "";
}

template <class... A> std::string Keyed(const char* key, const A&... args) {
    return FormatText(CTextDb::GetText(key), args...);
}

// Rounds to the nearest whole number, with halves going to the even neighbour under the default
// rounding mode: 2.5 gives 2 and 3.5 gives 4. Numbers beyond the range of int stop at its ends,
// since converting them would be undefined.
int R(float v) {
    const double r = std::nearbyint(static_cast<double>(v));
    // Written with a negation so that NaN, for which such a comparison is false, ends here too and
    // gives the largest int.
    if (!(r < 2147483647.0)) return 2147483647;
    if (!(r > -2147483648.0)) return -2147483647 - 1;
    return static_cast<int>(r);
}
// Cuts the fraction off instead of rounding: 2.9 gives 2 and -2.9 gives -2, where R gives 3 and
// -3. It also serves to read an id stored in the float value. NaN gives 0 here, unlike in R.
int V(float v) {
    if (std::isnan(v)) return 0;
    // 2147483520 is the largest float below 2 to the power of 31; from there on the result is the
    // largest int.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}
// Negative numbers bring their own minus, so only the plus has to be added. This one looks at the
// raw value and fits numbers printed with their fraction, while SignV and SignR look at the value
// as V and R will print it: 0.4 has a plus here and none there.
const char* Sign(float v) {
    return v > 0 ? "+" : "";
}
// The sign of a truncated number: "+0" is never written.
const char* SignV(float v) {
    return V(v) > 0 ? "+" : "";
}
const char* SignR(float v) {
    return R(v) > 0 ? "+" : "";
}

std::string C(int index) {
    // The index is checked before the lookup, so negative selectors and numbers past the end yield
    // an empty name.
    const CCountry* c = index >= 0 && index < 297 ? GetCountryByIndex(index) : nullptr;
    return c ? c->GetName() : "";
}
std::string P(int id) {
    const CProvince* p = FindProvince(id);
    return p ? p->GetName() : "";
}
// Takes the id of a province, not of an area, and names the area in which that province lies.
std::string S(int id) {
    const CProvince* p = FindProvince(id);
    return p ? Safe(GetAreaName(p->area)) : "";
}
std::string Named(int16_t type, int id) {
    auto* named = dynamic_cast<CNamedObject*>(FindObjectById(CObjectId(type, id)));
    return named ? named->GetName() : "";
}
std::string L(int id) {
    return Named(6, id);
}
std::string Party(int id) {
    return Named(9, id);
}
std::string T(int id) {
    return Named(17, id);
}
std::string LocalName() {
    return C(LocalPlayerIndex());
}
std::string Goods(int goods) {
    return Safe(GoodsName(goods));
}
std::string Building(int type) {
    return Safe(BuildingTypeName(type));
}
std::string Policy(int value) {
    const char* key = PolicyNameKey(value);
    return key ? Text(key) : "";
}
std::string WhenText(int when) {
    return Text(when == 1 ? "TE_ON_UPGRADE" : "TE_NOW");
}
// The event's name; a pattern gets the area of its province.
std::string EventName(int id) {
    const CGameEvent* e = FindGameEvent(id);
    if (!e) return "";
    // The name itself is the pattern here, so it goes through the checked formatter even when it
    // has no placeholder.
    return FormatText(e->GetName(), S(e->province));
}
// Five significant digits without trailing zeros: 0.5 stays 0.5, 12.34567 becomes 12.346, and
// 1234567 becomes 1.2346e+06.
std::string Print5(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.5g", static_cast<double>(v));
    return buffer;
}

// Builds the lines for types 165 to 184, which concern the model of a unit type: mostly unit name,
// property, amount and the moment it takes effect. IsExtra decides which of the two name tables
// the number in which belongs to.
std::string UnitModel(const CCommand& cmd) {
    const int type = cmd.GetType();
    const float v = cmd.GetValue();
    const std::string unit =
        cmd.IsExtra() ? ExtraTypeShortName(cmd.GetWhich()) : UnitTypeShortName(cmd.GetWhich());
    const std::string when = WhenText(cmd.GetWhen());
    auto plain = [&](const char* key) {
        return FormatText("%s: %s %s%d %s", unit, Text(key), SignR(v), R(v), when);
    };
    auto percent = [&](const char* key) {
        // The doubled percent sign prints as one, so a value of 5 reads +5(%).
        return FormatText("%s: %s %s%d(%%) %s", unit, Text(key), SignR(v), R(v), when);
    };
    switch (type) {
    case 165: return plain("EE_SHOCK_ATTACK");
    case 166: return plain("EE_FIRE_ATTACK");
    case 167: return plain("EE_DEFENSE");
    case 170: return plain("EE_REQ_MANPOWER");
    case 176: return plain("EE_GUN_ATTACK");
    case 177: return plain("EE_TORPEDO_ATTACK");
    case 178: return plain("EE_SHORE_BOMBARDMENT");
    case 179: return plain("EE_RANGE");
    case 180: return plain("EE_VISIBILITY");
    case 182: return plain("EE_TRANSPORT_CAPACITY");
    case 168:
        return FormatText("%s: %s %s%d %s %s", unit, Text("EE_BUILD_COST"), SignR(v), R(v), Text("T_IC"), when);
    case 169:
        return FormatText("%s: %s %s%d %s %s", unit, Text("EE_BUILD_TIME"), SignR(v), R(v), Text("T_DAYS"),
                          when);
    case 172: return percent("EE_MAX_ORG");
    case 173: return percent("BINFO_SU");
    case 174: return percent("EE_MAX_ELAN");
    case 171:
        // Speed, like reliability below, is printed with its fraction, as R would turn 0.4 into 0;
        // neither gets a plus sign.
        return FormatText("%s: %s %s %s", unit, Text("EE_SPEED"), Print5(v), when);
    case 175:
        return FormatText("%s: %s %s %s", unit, Text("EE_RELIABILITY"), Print5(v), when);
    case 181:
        // Sign and not SignR, because the number keeps its fraction: 0.4 must read +0.4.
        return FormatText("%s: %s %s%s %s", unit, Text("EE_SURFACE_DETECTION"), Sign(v), Print5(v), when);
    case 183:
    case 184:
        if (cmd.IsExtra()) return "";
        return FormatText("%s: %s", Text(type == 183 ? "EE_MINE_SWEEPER" : "EE_MINE_LAYER"),
                          UnitTypeShortName(cmd.GetWhich()));
    default:
        return kNotDescribed;
    }
}

// "which" names a pop selector word rather than a number.
bool WhichIsWord(const CCommand& cmd) {
    return cmd.GetWhichToken() != 0 && cmd.GetWhichToken() != TOKEN_NUMBER;
}
std::string WhichSelector(const CCommand& cmd) {
    return WhichIsWord(cmd) ? CommandValueName(cmd.GetWhichToken(), cmd.GetWhich())
                            : std::to_string(cmd.GetWhich());
}
// Without a where token the command concerns the whole country of the local player, whose name
// then replaces the area name.
std::string WhereOrLocal(const CCommand& cmd) {
    return cmd.GetWhereToken() != 0 ? S(cmd.GetWhere()) : LocalName();
}

// This table and the next are read with the same index, type minus 71, so their entries must stay
// in step: type 75 takes EE_VOTING_RIGHTS here and VotingRightsName there.
const char* const kSettingKeys71[] = {"EE_GOVERNMENT",      "EE_EXECUTIVE_DESIGNATION", "EE_PARTY_SYSTEM",
                                      "EE_NATIONAL_VALUE",  "EE_VOTING_RIGHTS",         "EE_PRESS_RIGHTS",
                                      "EE_POLITICAL_PARTIES", "EE_TRADE_UNIONS"};
const char* (*const kSettingNames71[])(int) = {GovernmentName,   ExecutiveDesignationName, PartySystemName,
                                               NationalValueName, VotingRightsName,        PressRightsName,
                                               PoliticalPartiesName, TradeUnionsName};
// Read with type minus 81, so type 83 takes EE_HEALTH_CARE; the order is that of the type numbers.
const char* const kReformKeys81[] = {"EE_MIN_WAGES", "EE_SAFETY_REGULATIONS", "EE_HEALTH_CARE",
                                     "EE_UNEMPLOYMENT_SUBSIDIES", "EE_PENSION_FUNDS"};

// Types whose text is the key with sign and R.
const char* SignedRoundKey(int type) {
    switch (type) {
    case 97: return "EE_RAILROAD_COST_MOD";
    case 101: return "EE_TA_TO_HIT";
    case 102: return "EE_GA_TO_HIT";
    case 105: return "EE_WORK_HOUR_EFF";
    case 106: return "EE_BARREL_EXPLOITS2";
    case 107: return "EE_INFANTRY_EXPLOITS";
    case 110: return "EE_BOND_SALE_MOD";
    case 111: return "EE_TAX_EFF";
    case 112: return "EE_TARIFF_EFF";
    case 113: return "EE_LOAN_INTEREST_RATE";
    case 114: return "EE_LOAN_REPAYMENT_EFF";
    case 117: return "EE_CAPACITY_COST_MOD";
    case 118: return "EE_BUILDING_COST_MOD";
    case 119: return "EE_CAPITALIST_BONUS";
    case 120: return "EE_ARISTOCRAT_BONUS";
    case 153: return "EE_EDUCATION_MOD";
    case 155: return "EE_SOCIAL_REFORM_COST_MOD";
    case 156: return "EE_POLITICAL_REFORM_COST_MOD";
    case 157: return "EE_PLURALITY";
    case 164: return "EE_DIPLOMATIC_EFFICIENCY";
    default: return nullptr;
    }
}

// Types whose text is the key alone.
const char* PlainKey(int type) {
    switch (type) {
    case 35: return "EE_CIVIL_WAR";
    case 36: return "EE_ELECTION";
    case 93: return "EE_NEUTRALITY";
    case 100: return "EE_ACTIVATE_TORPEDO_ATTACK";
    case 108: return "EE_GAS_ATTACK";
    case 109: return "EE_GAS_PROTECTION";
    case 115: return "EE_MAY_INC_CAPACITY";
    case 116: return "EE_MAY_DEC_CAPACITY";
    case 162: return "EE_TERMINATE_LOANS";
    case 201: return "EE_END_SATELLITE";
    case 203: return "EE_END_DOMINION";
    default: return nullptr;
    }
}

// Types whose text is the key with C(which).
const char* CountryKey(int type) {
    switch (type) {
    case 6: return "EE_ALL";
    case 7: return "EE_INHERIT";
    case 8: return "EE_SURRENDER";
    case 11: return "EE_TAG";
    case 31: return "EE_WAR";
    case 32: return "EE_INDY";
    case 55: return "EE_PEACE";
    case 56: return "EE_ACCESS";
    case 57: return "EE_MAKE_SATELLITE";
    case 58: return "EE_MAKE_DOMINION";
    case 59: return "EE_COUP_NATION";
    case 92: return "EE_BREAK_GUARANTEE";
    case 150: return "EE_MAKE_COLONY";
    case 163: return "EE_GUARANTEE_INDEPENDENCE";
    case 202: return "EE_END_SATELLITE_MASTERY";
    case 204: return "EE_END_DOMINION_MASTERY";
    case 205: return "EE_END_ACCESS";
    default: return nullptr;
    }
}

// Types whose text is the key with R.
const char* RoundKey(int type) {
    switch (type) {
    case 50: return "EE_CRIME_FIGHTING_EFF";
    case 90: return "EE_FORT_LEVEL";
    case 96: return "EE_RAILROAD_LEVEL";
    case 154: return "EE_RESEARCH_POINTS";
    case 126: return "EE_MINORITY_EMIGRATION";
    case 127: return "EE_PRESTIGE_MOD";
    case 128: return "EE_RESEARCH_MOD";
    case 129: return "EE_COLONIAL_MIGRATION";
    case 130: return "EE_COLONY_CREATION_PRESTIGE_MOD";
    case 131: return "EE_SAME_CULTURE_PROV_PRESTIGE_MOD";
    case 132: return "EE_DEFENSE_SPENDING_PRESTIGE_MOD";
    case 133: return "EE_TECH_PRESTIGE";
    case 212: return "EE_BADBOY";
    default: return nullptr;
    }
}

// Yes/no types: the first key for a value above 0.
bool SwitchKeys(int type, const char*& yes, const char*& no) {
    // On false, yes and no are left as they were, so the caller may use them only after a true
    // result.
    switch (type) {
    case 52: yes = "EE_SET_CIVILIZED_YES"; no = "EE_SET_CIVILIZED_NO"; return true;
    case 79: yes = "EE_PUBLIC_MEETINGS_YES"; no = "EE_PUBLIC_MEETINGS_NO"; return true;
    case 147: yes = "EE_SOCIAL_ANTHROPOLOGY_DEC"; no = "EE_SOCIAL_ANTHROPOLOGY_INC"; return true;
    case 148: yes = "EE_VOTE_ON_IDEOLOGY"; no = "EE_VOTE_ON_DOMINANT_ISSUE"; return true;
    case 158: yes = "EE_NATIONAL_TRAUMA_ON"; no = "EE_NATIONAL_TRAUMA_OFF"; return true;
    case 159: yes = "EE_SEPARATISM_ON"; no = "EE_SEPARATISM_OFF"; return true;
    case 160: yes = "EE_REVANCHISM_ON"; no = "EE_REVANCHISM_OFF"; return true;
    case 213: yes = "EE_SET_SLAVERY_YES"; no = "EE_SET_SLAVERY_NO"; return true;
    default: return false;
    }
}

std::string Convoy(const CCommand& cmd) {
    static const char* const kGoods[] = {"RESOURCE_OIL", "RESOURCE_STEEL", "RESOURCE_COAL", "RESOURCE_RUBBER",
                                         "RESOURCE_SUPPLIES"};
    std::string names;
    // The when field holds a set of bits here, one for each of the five goods: 5, which is 1 + 4,
    // names oil and coal.
    for (int bit = 0; bit < 5; ++bit)
        if (cmd.GetWhen() & (1 << bit)) names += Text(kGoods[bit]) + ", ";
    // Takes off the last comma and blank; with no bit set there is nothing to cut and the list
    // stays empty.
    if (names.size() >= 2) names.resize(names.size() - 2);
    // The second province id is stored in the float value, so V turns it back into a number.
    return Keyed("EE_N_CONVOY", names, P(cmd.GetWhich()), P(V(cmd.GetValue())));
}

std::string PopShare(const CCommand& cmd) {
    const int type = cmd.GetType();
    const float v = cmd.GetValue();
    const bool number = !WhichIsWord(cmd);
    static const char* const kNumber[] = {"EE_MILITANCY_PERC", "EE_CONCIOUS_PERC", "EE_POP_CASH_PERC"};
    static const char* const kWord[] = {"EE_MILITANCY", "EE_CONCIOUS", "EE_POP_CASH"};
    // Handled first because 146 minus 134 would point far past the three entries of the tables.
    // Its value is a policy number, so R turns it into an index for a name instead of an amount to
    // print.
    if (type == 146)
        return Keyed(number ? "EE_DOMINANT_ISSUE_PERC" : "EE_DOMINANT_ISSUE", WhichSelector(cmd), WhereOrLocal(cmd),
                     Sign(v), Policy(R(v)));
    // 134 to 136 become 0 to 2, the places of militancy, consciousness and cash in both tables.
    const size_t k = static_cast<size_t>(type - 134);
    return Keyed(number ? kNumber[k] : kWord[k], WhichSelector(cmd), WhereOrLocal(cmd), SignV(v), V(v));
}

} // namespace

// Finds the kind of a word by asking each lookup in turn; 32, 7 and 10 are their answers for a
// word they do not know. The majority and minority words come next, and whatever remains is taken
// as a culture, for which alone value is used.
std::string CommandValueName(int tokenKind, int value) {
    if (ReligionFromKeyword(tokenKind) != 32) return Safe(ReligionName(ReligionFromKeyword(tokenKind)));
    if (IdeologyFromKeyword(tokenKind) != 7) return Safe(IdeologyName(IdeologyFromKeyword(tokenKind)));
    if (PopTypeFromKeyword(tokenKind) != 10) return Safe(PopTypeName(PopTypeFromKeyword(tokenKind)));
    switch (tokenKind) {
    case KW_cultural_majority: return Text("CULTURAL_MAJORITY");
    case KW_cultural_minority: return Text("CULTURAL_MINORITY");
    case KW_religious_majority: return Text("RELIGIOUS_MAJORITY");
    case KW_religious_minority: return Text("RELIGIOUS_MINORITY");
    default: return Safe(CultureName(value));
    }
}

// Gives the line for one command: first the silent and out-of-range types, then the groups with
// one pattern, then the unit models, and last the types that need their own arguments. What which,
// where and the value mean changes from type to type, so each case converts them for itself: V for
// ids and cut amounts, R for rounded amounts and small codes.
std::string DescribeCommand(const CCommand& cmd) {
    const int type = cmd.GetType();
    const float v = cmd.GetValue();
    const int which = cmd.GetWhich();
    const int where = cmd.GetWhere();
    if (type == -1) return Text("EE_NO_EFFECT");
    if (type < -1 || type > 457) return kNotDescribed;
    // These types are known but get no line, so they return empty before the fallback text could
    // be reached.
    if (type == 30 || type == 194 || (type >= 206 && type <= 211) || type == 152) return "";
    // The groups are tried in this order and the first that knows the type answers; null means
    // that the next one is asked. A case for such a type in the switch below would never be
    // reached.
    if (const char* key = SignedRoundKey(type)) return Keyed(key, SignR(v), R(v));
    if (const char* key = PlainKey(type)) return Text(key);
    if (const char* key = CountryKey(type)) return Keyed(key, C(which));
    if (const char* key = RoundKey(type)) return Keyed(key, R(v));
    if (const char *yes = nullptr, *no = nullptr; SwitchKeys(type, yes, no)) return Text(v > 0 ? yes : no);
    if (type >= 165 && type <= 184) return UnitModel(cmd);
    switch (type) {
    case 0: return Keyed("EE_N_REVOLT", P(where));
    case 1: return Keyed("EE_RRISK", SignV(v), V(v));
    case 9: return Keyed("EE_MANPOWER", SignV(v), V(v));
    case 12: {
        // -2 and -3 stand for groups of countries with texts of their own; C would give an empty
        // name for them.
        const std::string target = which == -2   ? Text("EE_REL_DEPS")
                                   : which == -3 ? Text("EE_REL_GPS")
                                                 : C(which);
        return Keyed("EE_RELATION", target, SignV(v), V(v));
    }
    case 13: return Keyed("EE_POP", P(which), SignV(v), V(v));
    case 14: return Keyed("EE_P_MAN", P(which), SignV(v), V(v));
    case 15: return Keyed("EE_P_MINE", P(which), SignV(v), V(v));
    case 27: return Keyed("EE_P_RR", P(which), SignV(v), V(v));
    case 17: {
        std::string text = Keyed("EE_TRIGGER", EventName(which));
        const CGameEvent* e = FindGameEvent(which);
        // An event of another country gets that country's name after an arrow: the last character
        // of the text is dropped, and a line end is written after the name. pop_back on an empty
        // string is undefined, hence the test.
        if (e && e->country > 0 && e->country != LocalPlayerIndex()) {
            if (!text.empty()) text.pop_back();
            text += " -> " + C(e->country) + "\r\n";
        }
        return text;
    }
    case 18: return Keyed("EE_VP", SignV(v), V(v));
    case 19: return Keyed("EE_CB", C(which));
    case 20: return Keyed("EE_CAPITAL", P(which));
    case 22: return Keyed("EE_ADDCORE", P(which));
    case 23: return Keyed("EE_REMCORE", P(which));
    // The roles are exchanged here: the province is in the value and the country in which. Types
    // 26, 51 and 67 do the same, the last two with the area of the province.
    case 24: return Keyed("EE_SECEDE", P(V(v)), C(which));
    case 25: {
        const CProvince* p = FindProvince(which);
        return Keyed("EE_RECEIVE_PROVINCE", P(which), p && p->owner ? p->owner->GetName() : "");
    }
    case 26: return Keyed("EE_GIVE_CONTROL", P(V(v)), C(which));
    case 28: return Keyed("EE_SLEADER", L(which));
    case 33: return Keyed("EE_LEADER_SKILL", L(which), R(v));
    case 42: return Keyed("EE_SET_LEADER_LOY", L(which), R(v));
    case 37:
    case 95: return Keyed("EE_SET_RULING_PARTY", Party(which));
    case 38: return Keyed("EE_SET_PARTY_IDEOLOGY", Party(which), Safe(IdeologyName(R(v))));
    case 39: return Keyed("EE_SET_PARTY_POLICY", Party(which), Policy(R(v)));
    case 40: return Keyed("EE_STEAL_TECH", T(R(v)), C(which));
    case 41: return Keyed("EE_GAIN_TECH", T(which));
    case 198: return Keyed("EE_START_RESEARCH", T(which));
    case 199: return Keyed("EE_PRIO_RESEARCH", T(which));
    case 43: return Keyed("EE_INFRA", P(which), R(v));
    case 44: return Keyed("EE_COASTAL_FORT", P(which), R(v));
    case 45: return Keyed("EE_LAND_FORT", P(which), R(v));
    case 53: return Keyed("EE_KEYPOINTS", P(which), R(v));
    case 46: return Convoy(cmd);
    case 47: return Keyed("EE_CANAL", P(where));
    case 48:
        // The key already says added or removed, so the amount is shown without its minus: -250
        // takes EE_REMOVE_POP with 250.
        return Keyed(v > 0 ? "EE_ADD_POP" : "EE_REMOVE_POP", static_cast<double>(v > 0 ? v : -v),
                     CommandValueName(cmd.GetWhichToken(), which), P(where));
    case 49: {
        const CProvince* p = FindProvince(which);
        const CCountry* owner = p ? p->owner : nullptr;
        return Keyed("EE_RECEIVE_PROVINCE", S(which), owner ? owner->GetName() : "");
    }
    case 51: return Keyed("EE_GIVE_CONTROL", S(V(v)), C(which));
    case 54: return Keyed("EE_PRESTIGE", SignV(v), V(v));
    case 141: return Keyed("EE_LEADERSHIP", SignV(v), V(v));
    case 149: return Keyed("EE_CASH", SignV(v), V(v));
    case 60: return Keyed("EE_SWITCH_ALLEGIANCE", "-1", C(which));
    case 61: return Keyed("EE_DELETE_UNIT", which == -1 ? std::string("-1") : Named(4712, which));
    case 62: return Keyed("EE_INTELLECTUAL_ESTABLISHMENT", Safe(TechSchoolName(which)));
    case 63: return Keyed("EE_BAN_PARTY", Party(which));
    case 64: return Keyed("EE_ALLOW_PARTY", Party(which));
    case 65: return Keyed("EE_SLEEP_PARTY", Party(which));
    case 66: return Keyed("EE_WAKE_PARTY", Party(which));
    case 67: return Keyed("EE_SECEDE_STATE", S(V(v)), C(which));
    case 68: {
        const int b = R(v);
        // The building number chooses the key and the place: 56 lies in 54 to 59 and takes
        // EE_GAIN_BUILDING, while 25 takes EE_GAIN_BUILDING2 and, being a factory, is placed in
        // the area rather than the province.
        const bool corruption = b >= 54 && b <= 59;
        const bool factory = b >= 20 && b <= 49;
        return Keyed(corruption ? "EE_GAIN_BUILDING" : "EE_GAIN_BUILDING2", Building(b),
                     factory ? S(which) : P(which));
    }
    case 69: {
        // The two halves of an object id are spread over the command: the kind in the value and
        // the number in which. If no such building exists, the line is empty.
        auto* building = dynamic_cast<CBuilding*>(CIdTable::FindById(CObjectId(static_cast<int16_t>(R(v)), which)));
        if (!building) return "";
        return Keyed("EE_REMOVE_BUILDING2", Building(building->type), "");
    }
    case 70: {
        const CProvince* p = FindProvince(which);
        // Type 59, the last of the corruption range, stands in when the province or its corruption
        // building is not there, so the line still names a building.
        const int b = p && p->corruptionBuilding ? p->corruptionBuilding->type : 59;
        return Keyed("EE_REMOVE_BUILDING", Building(b), P(which));
    }
    case 80: return Keyed("EE_MAX_WORKHOURS", Safe(MaximumWorkhoursName(which)));
    case 86:
    case 87: return Keyed("EE_RESOURCE", SignV(v), V(v), Goods(which));
    case 88: return Keyed("EE_RTYPE", P(where), Goods(which));
    case 89: return Keyed("EE_RVAL", Goods(which), SignV(v), V(v), P(where));
    case 91: {
        const CProvince* p = FindProvince(which);
        // Shares EE_WAR with type 31, but which is a province here and the country is its owner.
        return Keyed("EE_WAR", p && p->owner ? p->owner->GetName() : "");
    }
    case 94:
        return Keyed("EE_ARMY_REVOLT", cmd.GetWhichToken() != 0 ? S(which) : LocalName(), SignR(v), R(v));
    case 98: return Keyed("EE_ACTIVATE_BUILDING", Building(which));
    case 99: return Keyed("EE_PRODUCTION_MODIFIER", Building(which), R(v));
    case 103: return Keyed("EE_POP_GROWTH_MOD", Sign(v), static_cast<double>(v));
    case 104: return Keyed("EE_ATTRITION_MOD", Sign(v), static_cast<double>(v));
    case 121:
        // Formatted twice: the first pass puts the account name in, and its result serves as the
        // pattern for the number. The value is negated, so -10 reads +10.
        return FormatText(FormatText(CTextDb::GetText("EE_ACCOUNT_EFF"), Safe(SpendingAccountName(which))),
                          Sign(-v), R(-v));
    case 122: {
        const char* key = which == 10 ? "INC_TAX_POOR" : which == 9 ? "INC_TAX_MIDDLE" : "INC_TAX_RICH";
        return Keyed("EE_STRATA_INCOME_MOD", Text(key), SignR(v), R(v));
    }
    case 123:
        // The when field carries a percentage here; 0 or less means the whole group, shown as 100.
        return Keyed("EE_CONVERT_POP_TYPE", cmd.GetWhen() < 1 ? 100 : cmd.GetWhen(),
                     CommandValueName(cmd.GetWhichToken(), which), WhereOrLocal(cmd),
                     CommandValueName(cmd.GetValueToken(), V(v)));
    case 125: return Keyed("EE_EVENT_CHANCE", EventName(which), R(v));
    case 134:
    case 135:
    case 136:
    case 146: return PopShare(cmd);
    case 137:
        return Keyed(WhichIsWord(cmd) ? "EE_POP_IDEOLOGY" : "EE_POP_IDEOLOGY_PERC", WhichSelector(cmd),
                     Safe(IdeologyName(R(v))), WhereOrLocal(cmd));
    case 138: return Keyed("EE_ADD_CULTURE", Safe(CultureName(which)));
    case 139: return Keyed("EE_REMOVE_CULTURE", Safe(CultureName(which)));
    case 140: return Keyed("EE_SET_RELIGION", Safe(ReligionName(which)));
    // Literacy is stored as a share, so 0.05 is multiplied up and shown as 5 with a plus.
    case 142: return Keyed("EE_LITERACY", Sign(v), static_cast<double>(v) * 100.0);
    case 143:
        if (cmd.GetWhereToken() != 0)
            return Keyed("EE_UNIT_REVOLT_CULTURE", Safe(CultureName(where)), P(which), R(v));
        return Keyed("EE_UNIT_REVOLT", P(which), R(v));
    case 144: return Keyed(v < 1 ? "EE_LIFE_SUST3" : "EE_LIFE_SUST2", P(which), SignR(v), R(v));
    case 145: return Keyed("EE_POP_RESEARCH_MOD", Safe(PopTypeName(which)), R(v));
    case 161: return Keyed("EE_REBEL_SPAWN_RATE", Safe(IdeologyName(which)), SignR(v), R(v));
    case 186:
    case 187:
        return FormatText("%s: %s", Text(type == 186 ? "EE_ACTIVATE_UNIT_TYPE" : "EE_DEACTIVATE_UNIT_TYPE"),
                          cmd.IsExtra() ? ExtraTypeShortName(which) : UnitTypeShortName(which));
    case 188:
    case 189:
        return FormatText("%s %s%d(%%)", Text(type == 188 ? "EE_RESEARCH_COST" : "EE_RESEARCH_TIME"), SignR(v),
                          R(v));
    case 192: return FormatText("%s:\n %s", Text("EE_DEACTIVATE_TECH"), T(which));
    case 195: return Keyed("EE_BUILD_DIVISION", UnitTypeName(which));
    case 196: {
        static const char* const kKinds[] = {"HPROV_COALING_STATION", "HPROV_MISSION", "HPROV_FORT",
                                             "HPROV_TRADE_POST", "EYR_T_RAILROAD"};
        // The range is tested before the table is read; an unknown kind leaves its place in the
        // text empty.
        return Keyed("EE_BUILD_IMPROVEMENT2", which >= 0 && which <= 4 ? Text(kKinds[which]) : std::string(),
                     P(where));
    }
    case 197:
        if (cmd.GetWhereToken() != 0) return Keyed("EE_ADD_DIVISION2", UnitTypeName(which), P(where));
        return Keyed("EE_ADD_DIVISION", UnitTypeName(which));
    case 200:
        if (cmd.GetWhichToken() != 0) return Keyed("EE_LEAVE_ALLIANCE", C(which));
        return Text("EE_LEAVE_ALLIANCES");
    case 214: return Keyed("EE_LIFE_RATING", static_cast<double>(v));
    case 457: return Keyed("EE_BASE", static_cast<double>(v));
    default:
        break;
    }
    // Both ends are needed, as the difference indexes tables of eight entries: 0 for 71 and 7 for
    // 78.
    if (type >= 71 && type <= 78)
        return Keyed(kSettingKeys71[type - 71], Safe(kSettingNames71[type - 71](which)));
    if (type >= 81 && type <= 85) return Keyed(kReformKeys81[type - 81], Safe(SocialReformLevelName(which)));
    return kNotDescribed;
}

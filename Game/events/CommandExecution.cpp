// Execution of effect command lists: each command type builds its message
// from the command's current fields and posts it, or calls the country
// operation that does.
#include <cmath>
#include <string>

#include "ai/AIPrefs.h"
#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/ZUEvent.h"
#include "country/HostStateChecker.h"
#include "country/Revolts.h"
#include "events/CommandRules.h"
#include "events/EffectMessages.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "military/Alliance.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "world/Building.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryAiPrefs.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/FlagTable.h"
#include "world/Globals.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Technology.h"
#include "world/UnitNames.h"

namespace {

// Type half of the CObjectId that cases 28, 33 and 42 build around the leader number carried in
// which.
constexpr int16_t kIdTypeLeader = 6;
// Type half for units named by bare number: case 60 takes that number from value, case 61 from
// which.
constexpr int16_t kIdTypeUnit = 4712;

// nearbyint follows the current rounding mode, so under the default one halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(float v) {
    return SEffectValue::ClampedInt(std::nearbyint(v));
}
// Skips the rounding step of Round. Whether a command uses Round or Trunc is part of its meaning,
// so the two are not interchangeable.
int Trunc(float v) {
    return SEffectValue::ClampedInt(v);
}

// Command fields can hold numbers that are no country, such as -1 or -2, so the range is checked
// before the lookup. Null covers both an index out of range and a slot without a country.
CCountry* CountryAt(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}
CObjectId ProvinceId(int id) {
    return CObjectId(kIdTypeProvince, id);
}

// An installed hook replaces the standard call and does not run beside it. Broadcast and
// ScheduleBroadcast follow the same pattern, and none of them touches the message after handing it
// over.
void QueueBroadcast(CZUEvent* m) {
    if (CommandPosting().queueBroadcast)
        CommandPosting().queueBroadcast(m);
    else
        QueueBroadcastEvent(m);
}
void Broadcast(CZUEvent* m) {
    if (CommandPosting().broadcast)
        CommandPosting().broadcast(m);
    else
        BroadcastEvent(m);
}
void ScheduleBroadcast(CZUEvent* m, const CDate& date) {
    if (CommandPosting().scheduleBroadcast)
        CommandPosting().scheduleBroadcast(m, date);
    else
        ScheduleBroadcastEvent(m, date);
}

// The posting mode of a message-building type.
bool IsQueuedType(int type) {
    // A type missing from this list goes through Broadcast, so a new message type needs a decision
    // here. Trigger and PostDiplomaticAction call QueueBroadcast themselves and do not consult the
    // list, which is why type 17 is queued though it is absent.
    switch (type) {
    case 1: case 7: case 8: case 9: case 12: case 14: case 15: case 18: case 20: case 27:
    case 33: case 35: case 40: case 41: case 42: case 43: case 44: case 45: case 53: case 54:
    case 55: case 56: case 57: case 58: case 141: case 142: case 149: case 150:
        return true;
    default:
        return false;
    }
}

// The mode depends on the command type and not on the message id: id 411 is queued for type 54 but
// broadcast for type 133.
void Post(int type, CZUEvent* m) {
    if (IsQueuedType(type))
        QueueBroadcast(m);
    else
        Broadcast(m);
}

// One effect message with its fields, to the recipient, in the type's mode.
void PostEffect(int type, int id, const CObjectId& recipient,
                std::initializer_list<SEffectValue> values) {
    Post(type, new CEffectEvent(id, recipient, values));
}

// Modifier types: one float message to this country.
int ModifierMessage(int type) {
    // Returning 0 means the type is not in this group, and ExecuteOne then tries the next table.
    // The ids do not follow the types by a fixed step (97 gives 300, 101 gives 303, 157 gives
    // 310), so each pair is spelled out.
    switch (type) {
    case 50: return 387;
    case 97: return 300;
    case 101: return 303;
    case 102: return 304;
    case 103: return 306;
    case 104: return 307;
    case 105: return 308;
    case 106: return 317;
    case 107: return 318;
    case 110: return 312;
    case 111: return 313;
    case 112: return 314;
    case 113: return 315;
    case 114: return 316;
    case 117: return 323;
    case 118: return 324;
    case 119: return 326;
    case 120: return 327;
    case 126: return 339;
    case 127: return 340;
    case 128: return 341;
    case 129: return 342;
    case 130: return 343;
    case 131: return 344;
    case 132: return 345;
    case 153: return 447;
    case 155: return 448;
    case 156: return 449;
    case 157: return 310;
    case 164: return 451;
    case 212: return 455;
    default: return 0;
    }
}

// Header-only messages.
int HeaderMessage(int type) {
    // These types carry no fields at all, so which, value and the rest of the command are ignored
    // for them.
    switch (type) {
    case 36: return 395;
    case 93: return 453;
    case 100: return 302;
    case 108: return 319;
    case 109: return 320;
    case 115: return 321;
    case 116: return 322;
    case 162: return 446;
    default: return 0;
    }
}

// {which} messages of the politics and culture commands.
int WhichMessage(int type) {
    switch (type) {
    case 22: return 253;
    case 23: return 254;
    case 62: return 364;
    case 63: return 380;
    case 64: return 381;
    case 65: return 382;
    case 66: return 383;
    case 71: return 365;
    case 72: return 366;
    case 73: return 367;
    case 74: return 368;
    case 138: return 351;
    case 139: return 352;
    case 140: return 353;
    case 192: return 426;
    default: return 0;
    }
}

// {which, 1} reform messages.
int ReformMessage(int type) {
    // Two runs of consecutive ids: 75 to 78 give 369 to 372, and 80 to 85 give 374 to 379. Type 79
    // sits between them but is left out, because it sends value instead of which and has its own
    // case in ExecuteOne.
    if (type >= 75 && type <= 78) return 369 + (type - 75);
    if (type >= 80 && type <= 85) return 374 + (type - 80);
    return 0;
}

// {value != 0} flag messages.
int SwitchMessage(int type) {
    switch (type) {
    case 52: return 402;
    case 147: return 358;
    case 148: return 359;
    case 158: return 443;
    case 159: return 444;
    case 160: return 445;
    case 213: return 403;
    default: return 0;
    }
}

// Pop messages of 44 bytes.
int PopMessage(int type) {
    switch (type) {
    case 48: return 386;
    case 123: return 332;
    case 134: return 347;
    case 135: return 348;
    case 136: return 349;
    case 137: return 350;
    case 146: return 357;
    default: return 0;
    }
}

// Maps types 165 to 184 to a stat number. It is type - 165 except for three entries: 173 gives 10,
// 174 gives 8 and 175 gives 9. No match is -1 and not 0, because 0 is the valid stat of type 165.
int UnitModelStat(int type) {
    static constexpr int kStats[20] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9,
                                       11, 12, 13, 14, 15, 16, 17, 18, 19};
    return type >= 165 && type <= 184 ? kStats[type - 165] : -1;
}

CDate TodayDate() {
    return popsupport::Today();
}

// A missing relation table or a missing relation counts as not allied, so callers need no null
// checks of their own.
bool HasAllianceFlag(const CCountry& c, int other) {
    const CRelationTable* t = c.GetRelationTable();
    const CRelation* r = t ? t->Get(other) : nullptr;
    return r && r->sameAlliance;
}

// Posts only when the table, an alliance shared with the other country and the postDestroyAlliance
// service are all there; otherwise it quietly does nothing.
void LeaveAllianceWith(CCountry& c, int other) {
    const CRelationTable* t = c.GetRelationTable();
    if (!t) return;
    CAlliance* alliance = t->FindAllianceWith(other);
    if (alliance && CountryServices().postDestroyAlliance)
        CountryServices().postDestroyAlliance(c, alliance->GetId(), 1);
}

// Asks for an ordinary war first and for a colonial one only if that is refused; the last field of
// the message records which was granted, 0 for ordinary and 1 for colonial. When neither is
// allowed, or neither operation is installed, nothing is posted.
void DeclareWar(CCountry& c, int target, bool leaveAlliance) {
    CCountry* enemy = CountryAt(target);
    if (!enemy) return;
    SCommandOperations& ops = CommandOperations();
    const bool a = ops.canDeclareWar && ops.canDeclareWar(c, target, true);
    const bool b = !a && ops.canDeclareColonialWar && ops.canDeclareColonialWar(c, target, true);
    if (!a && !b) return;
    // Leaving the alliance waits until a war has been granted, so a refused declaration does not
    // cost the country its alliance. It is also posted ahead of the war message.
    if (leaveAlliance && HasAllianceFlag(c, target)) LeaveAllianceWith(c, target);
    // The three ids are drawn in separate statements because C++ does not fix the order in which
    // function arguments are evaluated; inside the constructor call the ids could be handed out in
    // a different order.
    const CObjectId war = NewObjectId();
    const CObjectId side = NewObjectId();
    const CObjectId other = NewObjectId();
    Post(31, new CWarEvent(213, c.GetId(), war, side, other, c.GetIndex(), target, a ? 0 : 1));
}

// With release set, a target that does not exist yet is first asked for through releaseNation.
// Types 57 and 58 use this; type 150 passes false and does nothing for an absent country.
void PostDiplomaticAction(CCountry& c, int which, int action, bool release) {
    if (release && !CountryAt(which) && CommandOperations().releaseNation)
        CommandOperations().releaseNation(c, which, 0, 0);
    // Looked up again because the release above may have brought the country into being. If it is
    // still absent, the action is dropped.
    CCountry* target = CountryAt(which);
    if (!target) return;
    auto* m = new CDiplomaticActionEvent(117, target->GetId());
    // The fields are written by offset after construction, so each one the receiver reads has to
    // be set here. Answer and result are filled in beforehand, with 2 and 1.
    m->SetInt(CDiplomaticActionEvent::kActionOffset, action);
    m->SetInt(CDiplomaticActionEvent::kAnswerOffset, 2);
    m->SetInt(CDiplomaticActionEvent::kSenderOffset, c.GetIndex());
    m->SetInt(CDiplomaticActionEvent::kTargetOffset, which);
    m->SetInt(CDiplomaticActionEvent::kResultOffset, 1);
    QueueBroadcast(m);
}

// A country and the flag 1 (238, 435 to 438, 452), in the type's mode.
void PostCountryOrder(int type, int id, const CObjectId& recipient, int country) {
    Post(type, new CCountryFlagEvent(id, recipient, country, 1));
}

// Changes relations with one country or a group, chosen by which: 0 or above is a single country,
// -2 is the countries whose satellite or dominion master is c, and -3 is the great powers. Other
// negative numbers do nothing. Each target gets its own message, addressed to c.
void Relation(CCountry& c, const CCommand& cmd) {
    auto one = [&](int target) {
        PostEffect(12, 261, c.GetId(), {cmd.GetValue(), 0, c.GetIndex(), target});
    };
    const int which = cmd.GetWhich();
    if (which >= 0) {
        if (CountryAt(which)) one(which);
        return;
    }
    if (which != -2 && which != -3) return;
    // Index 0 is not visited, and c itself is skipped, so a great power using -3 does not get a
    // relation change with itself.
    for (int i = 1; i < kCountryCount; ++i) {
        if (i == c.GetIndex()) continue;
        CCountry* other = GetCountryByIndex(i);
        if (!other) continue;
        bool take = false;
        if (which == -2) {
            // Mastery is read from the other country's table, which names its master; c's own
            // table is not consulted.
            const CRelationTable* t = other->GetRelationTable();
            take = t && (t->GetSatelliteMaster() == c.GetIndex() ||
                         t->GetDominionMaster() == c.GetIndex());
        } else {
            take = other->IsGreatPower();
        }
        if (take) one(i);
    }
}

// Does nothing if the partner is absent or already allied, so repeating the command does not
// create a second alliance between the two.
void Alliance(CCountry& c, const CCommand& cmd) {
    CCountry* partner = CountryAt(cmd.GetWhich());
    if (!partner || c.IsAlliedWith(cmd.GetWhich())) return;
    // Both messages below carry this one id: the first introduces the alliance, the second asks
    // the partner to join it. Keep their order, or the request would name an alliance not yet
    // announced.
    const CObjectId id = NewObjectId();
    // 0 stands for no third country and is used when GetWhereRead gives 0 or where names no
    // existing country.
    const int third = cmd.GetWhereRead() != 0 && CountryAt(cmd.GetWhere()) ? cmd.GetWhere() : 0;
    Broadcast(new CAllianceEvent(170, c.GetId(), 0, id, c.GetIndex(), TodayDate(),
                                 cmd.GetValue() > 0 ? 1 : 0, third));
    Broadcast(new CAllianceRequestEvent(204, c.GetId(), c.GetIndex(), id, cmd.GetWhich(),
                                        cmd.GetWhen() >= 1 ? 1 : 0));
    // Runs after the alliance messages, with the partner as the one brought in and c as the
    // country whose side it joins.
    if (CommandOperations().bringIntoWar) CommandOperations().bringIntoWar(*partner, c);
}

// Fires another event by posting a message instead of running its effects here. An unknown event
// number is ignored.
void Trigger(CCountry& c, const CCommand& cmd, CCountry* provinceOwner) {
    CGameEvent* event = FindGameEvent(cmd.GetWhich());
    if (!event) return;
    CCountry* own = event->country > 0 ? GetCountryByIndex(event->country) : nullptr;
    // The province owner wins, then the event's own country, then c. For example, an event bound
    // to country 12 and triggered by country 5 without a province owner fires for 12; if 12 does
    // not exist, it fires for 5.
    CCountry* firing = provinceOwner ? provinceOwner : own ? own : &c;
    auto* m = new CCatalogueEvent(144, event->GetId());
    m->SetObjectId(20, event->GetId());
    m->SetObjectId(28, firing->GetId());
    // The random number is drawn once here and sent along, so every receiver works from the same
    // one.
    m->SetInt(36, GameRandom());
    // Every machine keeps the firing (its awaited choice, its marks and the
    // commands it applies locally), so the fire message goes to all of them.
    // Queued, it fires after the choice that carries this command, on every
    // machine in the same place.
    QueueBroadcast(m);
}

// A set which token limits the command to one country; without it c leaves its alliance with every
// country and the recent guarantees are handled too.
void LeaveAlliances(CCountry& c, const CCommand& cmd) {
    if (cmd.GetWhichToken() != 0) {
        if (CountryAt(cmd.GetWhich()) && HasAllianceFlag(c, cmd.GetWhich()))
            LeaveAllianceWith(c, cmd.GetWhich());
        // Returns even when the named country is invalid or not allied, so a bad number does not
        // turn into leaving all alliances.
        return;
    }
    for (int i = 0; i < kCountryCount; ++i) {
        if (i == c.GetIndex()) continue;
        CCountry* other = GetCountryByIndex(i);
        if (!other) continue;
        if (HasAllianceFlag(c, i)) LeaveAllianceWith(c, i);
        // Independent of the alliance check: a country that is not allied is still tested. The
        // question is put to the other country's table, and message 452 goes to that country with
        // c as the one named.
        const CRelationTable* t = other->GetRelationTable();
        if (t && t->IsGuaranteeRecent(c.GetIndex()))
            Broadcast(new CCountryFlagEvent(452, other->GetId(), c.GetIndex(), 1));
    }
}

// Queues a division for construction at the capital. A negative value means no extra, and without
// the buildDays operation the build time counts as 0 days.
void BuildDivision(CCountry& c, const CCommand& cmd) {
    const int type = cmd.GetWhich();
    const int extra = cmd.GetValue() >= 0 ? Round(cmd.GetValue()) : 0;
    const int days = CommandOperations().buildDays ? CommandOperations().buildDays(c, type, extra) : 0;
    const CDate today = TodayDate();
    CDate due = today;
    due.AddDays(days);
    // The due date is at least tomorrow. With 0 days the date equals today and becomes today + 1;
    // with 30 days it is left alone. It restarts from today because a negative number of days
    // would have moved it into the past.
    if (due.DayCount() <= today.DayCount()) {
        due = today;
        due.AddDays(1);
    }
    if (CommandOperations().buildUnit)
        CommandOperations().buildUnit(c, NewObjectId(), type, extra, c.capital, due,
                                      c.GetBestUnitModelNumber(type), c.GetPrimaryCulture());
}

// Creates a division at once, unlike BuildDivision, which gives it a due date. The province comes
// from when, or from where if when is 0; 0 in both means no place.
void AddDivision(CCountry& c, const CCommand& cmd) {
    const int type = cmd.GetWhich();
    const int extra = cmd.GetValue() >= 0 ? Round(cmd.GetValue()) : 0;
    const int place = cmd.GetWhen() != 0 ? cmd.GetWhen() : cmd.GetWhere();
    // Drawn before either call because both need it: the first creates the division under this id,
    // the second finds it by the same id to put it into a new unit.
    const CObjectId id = NewObjectId();
    // The new unit's province (0 without one) goes where rebel spawning
    // passes it, so the unit creation sees the same meaning from both.
    if (CommandOperations().createUnit)
        CommandOperations().createUnit(c, id, type, extra, c.GetBestUnitModelNumber(type), place,
                                       c.GetPrimaryCulture());
    // A unit is made only for a province that exists. The last argument is true for types that are
    // not land units and leads to a fleet instead of an army.
    if (place != 0 && FindProvince(place) && CommandOperations().createUnitAt)
        CommandOperations().createUnitAt(c, id, place, !IsLandUnitType(type));
}

// Types 206 to 208 work on the global flags and 209 to 211 on the country's AI preferences; within
// each trio the order is set, add, clear. A country without AI preferences has no table, and the
// command is skipped.
void Flags(CCountry& c, const CCommand& cmd) {
    const int type = cmd.GetType();
    CFlagTable* table = nullptr;
    if (type <= 208) {
        table = Globals().GetGlobalFlags();
    } else if (CAIPrefs* prefs = AiPrefsOf(c)) {
        table = &prefs->GetFlags();
    }
    if (!table) return;
    const char* name = cmd.GetText().c_str();
    const float v = cmd.GetValue();
    switch (type) {
    case 206:
    case 209:
        // Setting cannot clear a flag: 5 stores 5, while 0 or -3 stores 1. Clearing is left to
        // types 208 and 211.
        table->Set(name, v >= 1 ? Trunc(v) : 1);
        break;
    case 207:
    case 210:
        // Only an exact 0 is replaced by 1. Negative values pass through, so -2 lowers the flag by
        // two.
        table->Add(name, v != 0 ? Trunc(v) : 1);
        break;
    default:
        table->Set(name, 0);
        break;
    }
}

// Turns one command into its message. The tables are tried first and each match returns, so a case
// added to the switch for a type already in a table would not be reached.
void ExecuteOne(CCountry& c, CCommand& cmd, CCountry* provinceOwner) {
    const int type = cmd.GetType();
    const int which = cmd.GetWhich();
    const float value = cmd.GetValue();
    const CObjectId self = c.GetId();

    if (const int id = ModifierMessage(type)) return PostEffect(type, id, self, {value});
    if (const int id = HeaderMessage(type)) return Post(type, new CEffectEvent(id, self));
    if (const int id = WhichMessage(type)) return PostEffect(type, id, self, {which});
    if (const int id = ReformMessage(type)) return PostEffect(type, id, self, {which, 1});
    // Any value other than 0, negative ones included, is sent as 1.
    if (const int id = SwitchMessage(type)) return PostEffect(type, id, self, {value != 0 ? 1 : 0});
    if (const int id = PopMessage(type)) {
        // Only type 123 uses when, and below 1 it becomes 100: 40 stays 40, 0 gives 100. The other
        // types in this group send -1 here.
        const int when = type == 123 ? (cmd.GetWhen() < 1 ? 100 : cmd.GetWhen()) : -1;
        return PostEffect(type, id, self,
                          {cmd.GetWhichToken(), cmd.GetValueToken(), static_cast<float>(which),
                           value, when, cmd.GetWhere()});
    }
    if (const int stat = UnitModelStat(type); stat >= 0) return PostUnitModelEffect(c, cmd, stat);

    switch (type) {
    case 0: {
        const int culture = cmd.GetWhichToken() != 0 ? which : 0;
        // An unset value token leaves the choice to the country: 3 if it is primitive, otherwise
        // 0. An explicit value of 0 is therefore not the same as leaving the field out.
        const int division = cmd.GetValueToken() != 0 ? Trunc(value) : (c.primitive ? 3 : 0);
        // The console's no-revolts switch keeps every rebel army away.
        if (Globals().switches.noRevolts) return;
        if (FindProvince(cmd.GetWhere()) && CommandOperations().spawnRebelArmy)
            CommandOperations().spawnRebelArmy(c, cmd.GetWhere(), culture, division);
        return;
    }
    case 1:
        // The duration is given in months by which; anything below 1 falls back to 12.
        return PostEffect(type, 120, self, {Trunc(value), MonthsAsDuration(which >= 1 ? which : 12)});
    case 6:
        return Alliance(c, cmd);
    case 7:
        if (CountryAt(which)) Post(type, new CAnnexationEvent(201, self, c.GetIndex(), which, 1));
        return;
    case 8:
        // The mirror of case 7: the two countries swap places in the message, and it goes to the
        // other country instead of c.
        if (CCountry* to = CountryAt(which))
            Post(type, new CAnnexationEvent(201, to->GetId(), which, c.GetIndex(), 1));
        return;
    case 9:
        return PostEffect(type, 93, self, {Round(value)});
    case 11:
        // Only the range is checked here, so the index is sent on even if no country currently
        // fills that slot.
        if (IsCountryIndex(which)) PostCountryOrder(type, 238, self, which);
        return;
    case 12:
        return Relation(c, cmd);
    case 14:
        if (FindProvince(which)) PostEffect(type, 243, ProvinceId(which), {value});
        return;
    case 15:
        if (FindProvince(which)) PostEffect(type, 244, ProvinceId(which), {value});
        return;
    case 17:
        return Trigger(c, cmd, provinceOwner);
    case 18:
        return PostEffect(type, 275, self, {value, 6});
    case 20:
        if (FindProvince(which)) PostEffect(type, 247, ProvinceId(which), {which});
        return;
    case 24:
        if (CCountry* to = CountryAt(which)) {
            PostEffect(type, 107, to->GetId(), {Trunc(value)});
            PostEffect(type, 108, to->GetId(), {Trunc(value)});
        }
        return;
    case 25:
        // The amount comes from which, not from value as in case 24, because the recipient is c
        // and no country number is needed.
        PostEffect(type, 107, self, {which});
        PostEffect(type, 108, self, {which});
        return;
    case 26:
        if (CCountry* to = CountryAt(which)) PostEffect(type, 107, to->GetId(), {Trunc(value)});
        return;
    case 27:
        if (FindProvince(which)) PostEffect(type, 246, ProvinceId(which), {value});
        return;
    case 28: {
        auto* m = new CObjectIdEvent(126, self, CObjectId(kIdTypeLeader, which));
        // Scheduled for today's date, so this one passes through neither the queued nor the plain
        // broadcast path.
        ScheduleBroadcast(m, TodayDate());
        return;
    }
    case 31:
        return DeclareWar(c, which, true);
    case 32:
        // The third argument is 1 when value is zero or negative and 0 when it is positive.
        if (CommandOperations().releaseNation)
            CommandOperations().releaseNation(c, which, value <= 0 ? 1 : 0, 0);
        return;
    case 33:
    case 42:
        return PostEffect(type, type == 33 ? 389 : 390, self,
                          {CObjectId(kIdTypeLeader, which), Round(value)});
    case 35:
        return PostEffect(type, 392, self, {cmd.GetWhichToken() != 0 ? which : 0});
    case 37:
    case 95:
        return PostEffect(type, 399, self, {which, 1});
    case 38:
    case 39:
        // The raw value: the handler rounds it.
        return PostEffect(type, type == 38 ? 400 : 401, self, {which, value, 0});
    case 40: {
        const int tech = FindTechToTake(c, which);
        if (tech == -1) return;
        // The chosen technology is written back into the command, so it afterwards records what
        // was taken. This is why the command is not const here.
        cmd.SetValue(static_cast<float>(tech));
        return PostEffect(type, 405, self, {tech});
    }
    case 41:
        if (which != -1) PostEffect(type, 405, self, {which});
        return;
    case 43:
    case 44:
    case 45:
        // Consecutive ids: 43 sends 407, 44 sends 408 and 45 sends 409.
        return PostEffect(type, 407 + (type - 43), self, {which, value});
    case 47:
        if (FindProvince(cmd.GetWhere())) Post(type, new CEffectEvent(132, ProvinceId(cmd.GetWhere())));
        return;
    case 49: {
        const CProvince* p = FindProvince(which);
        if (!p) return;
        // The owner receives the message; a province without one falls back to its claimant. If
        // neither exists, nothing is sent.
        CCountry* to = p->owner ? p->owner : CountryAt(p->claimant);
        if (to) PostEffect(type, 384, to->GetId(), {c.GetIndex(), static_cast<float>(which), 1});
        return;
    }
    case 51:
        return PostEffect(type, 385, self, {which, value, 0});
    case 53:
        return PostEffect(type, 410, self, {which, Round(value)});
    case 54:
    case 133:
        return PostEffect(type, 411, self, {value, 0});
    case 55:
        return PostEffect(type, 414, self, {which, value > 0 ? 1 : 0});
    case 56:
        return PostEffect(type, 415, self, {which});
    case 57:
    case 58:
        return PostDiplomaticAction(c, which, type == 57 ? 15 : 16, true);
    case 150:
        return PostDiplomaticAction(c, which, 17, false);
    case 60: {
        CCountry* to = CountryAt(which);
        if (!to) return;
        CObjectId unit;
        // A value of -1 asks for a random unit of c; any other value is the unit's number. A
        // country without units ends the command, which also keeps the modulo below from dividing
        // by zero.
        if (value != -1) {
            unit = CObjectId(kIdTypeUnit, Trunc(value));
        } else if (c.units.GetCount() > 0) {
            const int pick = GameRandom() % c.units.GetCount();
            int i = 0;
            for (CUnit* u : c.units)
                if (i++ == pick) unit = u->GetId();
        } else {
            return;
        }
        return Broadcast(new CUnitFlagEvent(154, to->GetId(), unit, 1));
    }
    case 61: {
        if (which == -1) return;
        // The cast gives null both for an unknown id and for an object that is not a unit. The
        // message goes to the unit's owner, who need not be c.
        auto* unit = dynamic_cast<CUnit*>(CIdTable::FindById(CObjectId(kIdTypeUnit, which)));
        if (!unit || !unit->owner) return;
        return Broadcast(new CUnitFlagEvent(51, unit->owner->GetId(), unit->GetId(), 1));
    }
    case 67:
        return PostEffect(type, 384, self, {which, value, 1});
    case 68:
        return Broadcast(new CBuildFactoryEvent(289, self, NewObjectId(), Round(value), which, 0));
    case 69: {
        // The building's full id is put together from two fields: value supplies the type half and
        // which the number half. Case 70 instead passes an empty id and which, with the last flag
        // set to 1.
        const CObjectId id(static_cast<int16_t>(Round(value)), Round(static_cast<float>(which)));
        if (!dynamic_cast<CBuilding*>(CIdTable::FindById(id))) return;
        return Broadcast(new CBuildFactoryEvent(290, self, id, 59, -1, 0));
    }
    case 70:
        return Broadcast(new CBuildFactoryEvent(290, self, CObjectId(), 59, which, 1));
    case 79:
        return PostEffect(type, 373, self, {Trunc(value), 1});
    case 86:
    case 87:
        return PostEffect(type, 335, self, {which, value});
    case 88:
    case 89:
        if (FindProvince(cmd.GetWhere()))
            PostEffect(type, type == 88 ? 336 : 337, ProvinceId(cmd.GetWhere()), {which, value});
        return;
    case 90:
        return PostEffect(type, 298, self, {Trunc(value)});
    case 91: {
        const CProvince* p = FindProvince(which);
        // Declares war on the owner of the province. Unlike case 31 it passes false, so an
        // existing alliance with that owner is not left first.
        if (p && p->owner) DeclareWar(c, p->owner->GetIndex(), false);
        return;
    }
    case 92:
        return PostCountryOrder(type, 452, self, which);
    case 94:
        return PostEffect(type, 454, self, {which, value, 0});
    case 96:
        return PostEffect(type, 297, self, {Trunc(value)});
    case 98:
        return PostEffect(type, 301, self, {which});
    case 99:
        // Here value precedes which, as in cases 185 and 190, while case 121 sends which first.
        // The order belongs to the message and must be kept.
        return PostEffect(type, 425, self, {value, which});
    case 121:
        return PostEffect(type, 331, self, {which, value});
    case 122:
        // Values 8, 9 and 10 of which give ids 328, 329 and 330; anything else is ignored.
        if (which >= 8 && which <= 10) PostEffect(type, 328 + (which - 8), self, {value});
        return;
    case 125:
        return PostEffect(type, 338, self, {which, value, 0});
    case 141:
    case 142:
        // Leadership and literacy share the prestige message's shape.
        return Post(type, new CAddPrestigeEvent(type == 141 ? 412 : 413, self, value, 0));
    case 143:
        return PostEffect(type, 354, self, {which, Round(value), cmd.GetWhere()});
    case 144:
        return PostEffect(type, 355, self, {which, value, 1});
    case 145:
        return PostEffect(type, 356, self, {which, value});
    case 149:
        // The sign picks the message and the amount is sent as positive: -5 goes out as id 80 with
        // 5. Zero posts nothing.
        if (value > 0) PostEffect(type, 79, self, {value});
        if (value < 0) PostEffect(type, 80, self, {-value});
        return;
    case 154:
        return PostEffect(type, 442, self, {Trunc(value)});
    case 161:
        return PostEffect(type, 450, self, {which, value});
    case 163:
        if (CCountry* to = CountryAt(which))
            Post(type, new CAccessEvent(236, to->GetId(), which, c.GetIndex(), 1, 1));
        return;
    case 185:
        return PostEffect(type, 419, self, {Trunc(value), which});
    case 186:
    case 187:
        return PostEffect(type, 420, self, {which, type == 186 ? 1 : 0, cmd.IsExtra() ? 1 : 0});
    case 188:
    case 189:
        return PostEffect(type, type == 188 ? 421 : 422, self, {value, 5});
    case 190:
    case 191:
        if (which == 4 || which == 5)
            PostEffect(type, type == 190 ? 423 : 424, self, {value, which});
        return;
    case 194:
        return PostEffect(type, 227, self, {std::string_view(cmd.GetText())});
    case 195:
        return BuildDivision(c, cmd);
    case 196:
        if (FindProvince(cmd.GetWhere())) c.PostBuildInProvince(which, cmd.GetWhere(), 0);
        return;
    case 197:
        return AddDivision(c, cmd);
    case 198:
        if (CTechnology* t = FindTechnology(which)) c.PostStartResearch(t->GetId(), Trunc(value) != 0);
        return;
    case 199: {
        CTechnology* t = FindTechnology(which);
        if (!t) return;
        for (CTechProject* p : c.researchProjects) {
            // Projects are matched by technology, but removal goes by the project's own id, so
            // entries whose id is still the default one are passed over. Returning after the first
            // match also avoids walking on through a list the removal may have changed.
            if (p->technologyId == t->GetId() && !(p->id == CObjectId())) {
                c.PostRemoveResearchEntry(p->id);
                return;
            }
        }
        return;
    }
    case 200:
        return LeaveAlliances(c, cmd);
    // The handlers: 435 ends this country's satellite status, 436 its
    // dominion status; 437 releases satellite X, 438 dominion X. The ending
    // of a mastery over X and of our own dominion status go to the handler
    // that does each.
    case 201:
        // The country field is 0 because the status being ended is c's own; the release cases 202
        // and 204 name the other country through which.
        return PostCountryOrder(type, 435, self, 0);
    case 202:
        return PostCountryOrder(type, 437, self, which);
    case 203:
        return PostCountryOrder(type, 436, self, 0);
    case 204:
        return PostCountryOrder(type, 438, self, which);
    case 205:
        if (CountryAt(which) && CommandOperations().revokeMilitaryAccess)
            CommandOperations().revokeMilitaryAccess(c, which);
        return;
    case 214:
        return PostEffect(type, 458, self, {value, self.type, self.id});
    case 215:
        // Addressed to the game object, while the other country-independent fields of this switch
        // still travel to a country or province.
        return PostEffect(type, 457, kGameId, {value});
    default:
        return; // no effect, or a local type
    }
}

} // namespace

// Execute skips these types and ApplyLocalCommands handles them. The two lists must agree: a type
// added only here would be dropped by both.
bool IsLocalCommandType(int type) {
    return type == 30 || type == 193 || (type >= 206 && type <= 211);
}

// Uses id 418 when the command is marked extra and 417 otherwise. The stat number comes from
// UnitModelStat, so one message shape serves all twenty types.
void PostUnitModelEffect(CCountry& country, const CCommand& command, int stat) {
    const int id = command.IsExtra() ? 418 : 417;
    Broadcast(new CEffectEvent(id, country.GetId(),
                               {command.GetValue(), command.GetWhen(), command.GetWhich(), stat}));
}

// Returns the first technology, in the other country's order, that this country neither has nor
// has deactivated. If the other holds 3, 7 and 9 and this country has 3 and has deactivated 7, the
// result is 9. With no candidate or no such country it is -1, and case 40 then posts nothing.
int FindTechToTake(const CCountry& country, int otherIndex) {
    const CCountry* other = CountryAt(otherIndex);
    if (!other) return -1;
    for (const CObjectId& id : other->techApps) {
        if (country.techApps.Contains(id) || country.deactivated.Contains(id)) continue;
        return id.id;
    }
    return -1;
}

// Runs a single command without the range and local-type filter of Execute. A local type falls
// through to the default case and has no effect, so its caller has to go through
// ApplyLocalCommands for those.
void ExecuteCommand(CCountry& country, CCommand& command, CCountry* provinceOwner) {
    ExecuteOne(country, command, provinceOwner);
}

void Execute(CCommandList& list, CCountry& country, CCountry* provinceOwner) {
    const int count = list.GetCommandCount();
    // The count is taken once, so commands appended during the run are not executed. The second
    // test covers a list that shrinks meanwhile: if 3 commands become 1, the loop stops instead of
    // reading past the end.
    for (int i = 0; i < count && i < list.GetCommandCount(); ++i) {
        CCommand& cmd = list.GetCommand(i);
        // Valid types run from 0 to 215; anything outside is skipped, and so are the local ones.
        if (cmd.GetType() < 0 || cmd.GetType() >= 216 || IsLocalCommandType(cmd.GetType())) continue;
        ExecuteOne(country, cmd, provinceOwner);
    }
}

// Changes state directly on the machine that runs it and posts no message here, so the effect
// appears only where this is called.
void ApplyLocalCommands(const CCommandList& list, CCountry& country) {
    for (int i = 0; i < list.GetCommandCount(); ++i) {
        const CCommand& cmd = list.GetCommand(i);
        switch (cmd.GetType()) {
        case 30:
            if (CGameEvent* event = FindGameEvent(cmd.GetWhich())) {
                // The event is put to sleep even without an event database; the database, when
                // present, also records it as having happened.
                event->sleeping = true;
                if (CEventDatabase* db = GetEventDatabase()) db->MarkEventHappened(*event);
            }
            break;
        case 193:
            // The controller kind, not the class: a client holds computer countries
            // as plain ones.
            if (GetControllerKind(country.GetIndex()) == 0)
                LoadAiFile(country, cmd.GetText().c_str());
            break;
        case 206: case 207: case 208: case 209: case 210: case 211:
            Flags(country, cmd);
            break;
        default:
            break;
        }
    }
}

// A function-local static is built on first use, so it is ready whenever a caller asks for it. The
// reference is to the one shared object, and changes affect every later post.
SCommandPosting& CommandPosting() {
    static SCommandPosting posting;
    return posting;
}

SCommandOperations& CommandOperations() {
    static SCommandOperations ops;
    return ops;
}

// Replaces both tables with default ones. Callers test each operation before use, and an empty
// posting hook falls back to the standard event functions. The execute hook set by
// InstallCommandExecution is not touched.
void ResetCommandOperations() {
    CommandOperations() = SCommandOperations();
    CommandPosting() = SCommandPosting();
}

// Has to run before commands can use these operations, since an operation that is not installed is
// skipped without notice. It fills CommandOperations and the execute hook but leaves
// CommandPosting alone.
void InstallCommandExecution() {
    // The operations the country simulation provides.
    SCommandOperations& ops = CommandOperations();
    ops.releaseNation = [](CCountry& c, int which, int units, int overlord) {
        c.PostReleaseNation(which, static_cast<uint8_t>(units), static_cast<uint8_t>(overlord));
    };
    ops.revokeMilitaryAccess = [](CCountry& c, int which) { c.PostRevokeMilitaryAccess(which); };
    ops.spawnRebelArmy = [](CCountry&, int province, int culture, int type) { SpawnRebelArmy(province, culture, type); };
    ops.createUnit = [](CCountry& c, const CObjectId& id, int type, int extra, int model, int place,
                        int culture) {
        c.PostCreateUnit(id, type, extra, model, place, culture, 0, 0, 1.0f, kNullId, 0);
    };
    ops.createUnitAt = [](CCountry& c, const CObjectId& division, int province, bool naval) {
        // Outside a day the division is made at once: one that was refused
        // gets no unit. Inside a day all three wait for its end, in order.
        if (!IsSimulatedDayRunning() && !CIdTable::FindById(division)) return;
        // The empty fleet or army is created first and the division moved into it afterwards; the
        // move needs the unit's id to refer to something already requested.
        const CObjectId unit = NewObjectId();
        if (naval)
            c.PostCreateFleet(unit, province);
        else
            c.PostCreateArmy(unit, province);
        c.PostMoveDivisionToUnit(unit, division);
    };
    ops.buildUnit = [](CCountry& c, const CObjectId& id, int type, int extra, int province, const CDate& due,
                       int model, int culture) {
        // Kept in a local string so that the pointer from c_str stays valid for the whole call
        // below.
        const std::string name = MakeDivisionName(c, type, 0);
        c.PostBuildUnit(id, type, extra, province, due, name.c_str(), model, culture, 0);
    };
    // Adds up the build times of the best model, the division type and, if extra is not 0, the
    // chosen item. A record that is missing adds nothing: 10 for the model and 30 for the type
    // with no extra gives 40 days.
    ops.buildDays = [](CCountry& c, int type, int extra) {
        int days = 0;
        if (const CUnitTypeRecord* best = c.GetBestUnitModel(type)) days += best->buildtime;
        if (const CUnitTypeRecord* record = c.GetDivisionTypeRecord(type)) days += record->buildtime;
        if (extra != 0)
            if (const CUnitTypeRecord* item = c.GetChosenItem(extra)) days += item->buildtime;
        return days;
    };
    ops.canBuildInProvince = [](CCountry& c, int kind, int province) {
        return c.CanBuildInProvince(kind, province, true, true, true);
    };
    ops.canDeclareWar = [](CCountry& c, int target, bool ignoreTreaties) {
        return c.CanDeclareWar(target, ignoreTreaties);
    };
    ops.canDeclareColonialWar = [](CCountry& c, int target, bool ignoreTreaties) {
        return c.CanDeclareColonialWar(target, ignoreTreaties);
    };
    ops.bringIntoWar = [](CCountry& partner, CCountry& c) { BringIntoWar(partner.GetIndex(), c.GetIndex()); };
    EffectHooks().execute = [](const CCommandList& list, CCountry& country) {
        // Works on a copy because the list is const while case 40 writes its result into the
        // command. The local commands then run from the original list, after the messages have
        // been posted.
        CCommandList copy(list);
        Execute(copy, country, nullptr);
        ApplyLocalCommands(list, country);
    };
}

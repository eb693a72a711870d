// Save blocks of divisions, armies and fleets: the writers build the value
// trees of the save, the readers rebuild the objects from them. A unit block
// holds its leader and its divisions; a fleet block also holds the armies it
// carries.
#include <string>

#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/ReadIds.h"
#include "military/ScriptIo.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Province.h"

namespace {

// The unit executor, to which a restored move's arrival message goes.
const CObjectId kUnitExecutor(2, 3);
constexpr int kEventArrival = 56;
// These three offsets place the unit's id, the province and the ticket in the arrival message that
// ReadUnitBlock fills.
constexpr int kArrivalUnitOffset = 20;
constexpr int kArrivalProvinceOffset = 28;
constexpr int kArrivalTicketOffset = 30;

// The value for no type lies outside this range, so the test guards the Model lookups in both
// division readers.
bool IsUnitType(int type) { return type >= 0 && type < kUnitTypeCount; }

// A date block value; anything else is passed over (a date reader set on a
// plain value would take the statements after it for the date's fields).
int ReadDateValue(CParser* p, CDate& date) {
    if (!milio::RhsIsBlock(p)) return 0;
    return p->ReadValueBlock(date);
}

// A null id leaves the object as it was; the readers then call EnsureReadId at the end of the
// block. An id that is not a block is passed over.
int ReadIdValue(CParser* p, CIdentified& object) {
    if (!milio::RhsIsBlock(p)) return 0;
    CObjectId id;
    const int r = p->ReadValueBlock(id);
    if (!id.IsNull()) object.SetId(id);
    return r;
}

// What a division block has said so far about its type.
struct SDivisionReadState {
    int extraRead = 0;
    bool modelRead = false;
};

// The statements both kinds of division read; false for a key that is not
// one of them. result: -1 when the file ended inside a value block.
bool ReadCommonDivisionStatement(CDivision& d, CParser* p, int& result) {
    std::string text;
    switch (milio::LhsKind(p)) {
    case KW_partisan:
        // Only yes has an effect; any other value leaves the mark as it was.
        if (milio::RhsIsYes(p)) d.partisan = true;
        return true;
    case KW_experience: d.experience = milio::RhsFloat(p); return true;
    case KW_strength: d.strength = milio::RhsFloat(p); return true;
    case KW_maxspeed: d.speed = milio::RhsFloat(p); return true;
    case KW_supplyconsumption: d.supplyConsumption = milio::RhsFloat(p); return true;
    case KW_defense: d.defense = milio::RhsFloat(p); return true;
    case KW_max_elan: d.maxElan = milio::RhsFloat(p); return true;
    case KW_elan: d.elan = milio::RhsFloat(p); return true;
    case KW_reliability: d.reliability = milio::RhsFloat(p); return true;
    case KW_organisation:
    case KW_defaultorganisation: d.organisation = milio::RhsFloat(p); return true;
    case KW_name:
        if (milio::RhsName(p, text)) d.SetName(text.c_str());
        return true;
    case KW_location:
        d.location = milio::RhsInt(p);
        // The home follows the location until a home statement replaces it, so home has to come
        // later, as the writer places it. Location 12 followed by home 7 leaves home 7; without
        // the home statement it is 12.
        d.home = d.location;
        return true;
    case KW_home: d.home = milio::RhsInt(p); return true;
    case KW_reinforcing: d.reinforcing = milio::RhsInt(p); return true;
    // Both kinds take the recruiting pop: the writer gives it to ships too.
    case KW_pop: d.recruitPop = milio::RhsInt(p); return true;
    case KW_date: result = ReadDateValue(p, d.date); return true;
    case KW_quality: {
        // A word that gives no valid quality leaves the quality the division already had.
        const int q = QualityFromToken(milio::RhsKind(p));
        if (q >= 0 && q < kQualityCount) d.quality = q;
        return true;
    }
    case KW_culture: d.culture = CultureFromName(milio::RhsText(p)); return true;
    case KW_id: result = ReadIdValue(p, d); return true;
    default: return false;
    }
}

// A key no division knows: reported; a block value is passed over whole.
int UnknownDivisionKey(CParser* p) {
    return p->Reject("Unknown ", 0);
}

// Reads the block; `own` takes the kind's own statements. The end-of-block
// steps are the caller's; a division always leaves with an id.
template <class F> int ReadDivisionBlock(CDivision& d, CParser* p, F&& own) {
    const int r = p->ReadBlock([&]() -> int {
        int result = 0;
        // The shared keys are tried first, and `own` sees only what they refuse. Of the result
        // codes only -1, the end of the file, stops the block; any other becomes 0 and reading
        // goes on.
        if (ReadCommonDivisionStatement(d, p, result) || own(result)) return result == -1 ? -1 : 0;
        return UnknownDivisionKey(p);
    });
    return r;
}

void GiveDivisionId(CDivision& d) { EnsureReadId(d, kReadIdTypeDivision); }

} // namespace

// ---- divisions -------------------------------------------------------------------------------

CFieldDescriptor* CDivision::Write() const {
    // Type and model stand before the separate values on purpose. The readers apply the type's
    // record as they meet those two keys, so the saved values must come after them to have the
    // last word.
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    w.Keyword(KW_type, DivisionTypeToToken(type));
    w.Int(KW_model, model);
    // Zero or negative means there is nothing to save for location, reinforcing and date; the
    // statement is left out and the reader keeps its default.
    if (location > 0) w.Int(KW_location, location);
    if (reinforcing > 0) w.Int(KW_reinforcing, reinforcing);
    if (date.DayCount() > 0) w.Date(KW_date, date);
    // An extra outside 1 to kExtraTypeCount - 1 is written as extra 0, so the token lookup never
    // gets an index out of range.
    w.Keyword(KW_extra, DivisionExtraToToken(extra >= 1 && extra < kExtraTypeCount ? extra : 0));
    w.Float(KW_strength, strength);
    w.Float(KW_elan, elan);
    w.Float(KW_max_elan, maxElan);
    w.Float(KW_defaultorganisation, organisation);
    w.Float(KW_experience, experience);
    // The culture's word, which the reader maps back to the same index.
    w.String(KW_culture, CultureKeyword(culture));
    w.Int(KW_home, home);
    if (recruitPop != 0) w.Int(KW_pop, recruitPop);
    if (quality >= 0 && quality < kQualityCount) w.Keyword(KW_quality, QualityToToken(quality));
    if (partisan) w.Yes(KW_partisan);
    w.Float(KW_reliability, reliability);
    return w.Release();
}

CFieldDescriptor* CLandDivision::Write() const {
    milio::BlockWriter w;
    // The shared statements go straight into this block and not into a nested one, because the
    // reader expects shared and own keys side by side at one level.
    w.Children(CDivision::Write());
    w.Float(KW_maxspeed, speed);
    w.Float(KW_supplyconsumption, supplyConsumption);
    w.Float(KW_defense, defense);
    w.Float(KW_shock_attack, shockAttack);
    w.Float(KW_fire_attack, fireAttack);
    w.Float(KW_transportweight, transportWeight);
    return w.Release();
}

CFieldDescriptor* CNavalDivision::Write() const {
    milio::BlockWriter w;
    w.Children(CDivision::Write());
    w.Float(KW_maxspeed, speed);
    w.Float(KW_supplyconsumption, supplyConsumption);
    w.Float(KW_detection, detection);
    w.Float(KW_visibility, visibility);
    w.Float(KW_defense, defense);
    w.Float(KW_gun_attack, gunAttack);
    w.Float(KW_torpedo_attack, torpedoAttack);
    w.Float(KW_shorebombardment, shoreBombardment);
    w.Float(KW_transportcapability, transportCapability);
    w.Float(KW_range, range);
    // Only CNavalDivision::Read knows this key; in a land division it would be reported as
    // unknown.
    w.Float(KW_travelled, distanceAtSea);
    return w.Release();
}

int CLandDivision::Read(CParser* p) {
    // Remembers an extra that came before the model, so that the model statement can take it into
    // account.
    int extraRead = 0;
    const int r = ReadDivisionBlock(*this, p, [&](int&) {
        switch (milio::LhsKind(p)) {
        case KW_type:
            type = DivisionTypeFromToken(milio::RhsKind(p));
            // The record is applied at once with the model number the division has by now; a later
            // model statement applies the right one again.
            if (IsUnitType(type))
                if (const CUnitTypeRecord* record = Model()) ApplyTypeRecord(*record);
            return true;
        case KW_extra:
            extraRead = DivisionExtraFromToken(milio::RhsKind(p));
            SetExtra(extraRead);
            return true;
        case KW_model:
            model = milio::RhsInt(p);
            if (IsUnitType(type))
                if (const CUnitTypeRecord* record = Model()) {
                    // With the extra already read, type record and extra are set together; the
                    // plain record alone is applied when no extra has come yet. In the order the
                    // writer uses, the extra follows the model and goes through SetExtra.
                    if (extraRead != 0)
                        SetType(*record, extraRead);
                    else
                        ApplyTypeRecord(*record);
                }
            return true;
        case KW_shock_attack: shockAttack = milio::RhsFloat(p); return true;
        case KW_fire_attack: fireAttack = milio::RhsFloat(p); return true;
        case KW_transportweight: transportWeight = milio::RhsFloat(p); return true;
        default: return false;
        }
    });
    // The id is given before the check for the end of the file, so a division cut short has one
    // too; the unit reader adds such a division all the same.
    GiveDivisionId(*this);
    if (r == -1) return -1;
    // A missing or unknown type is reported but is no failure: the division stays and the answer
    // is 0.
    if (type == kUnitTypeNone) milio::Error(p, "Unknown division type for landdivision");
    return 0;
}

int CNavalDivision::Read(CParser* p) {
    int extraRead = 0;
    // Unlike the land reader, this one holds the type's record back until the model number is
    // known, whichever of the two keys comes first.
    bool modelRead = false;
    const int r = ReadDivisionBlock(*this, p, [&](int&) {
        switch (milio::LhsKind(p)) {
        case KW_type:
            type = DivisionTypeFromToken(milio::RhsKind(p));
            // Applies only when the model came before the type. In the usual order, type then
            // model, the model statement does it.
            if (modelRead && IsUnitType(type))
                if (const CUnitTypeRecord* record = Model()) ApplyTypeRecord(*record);
            return true;
        case KW_extra:
            extraRead = DivisionExtraFromToken(milio::RhsKind(p));
            SetExtra(extraRead);
            return true;
        case KW_model:
            model = milio::RhsInt(p);
            modelRead = true;
            if (IsUnitType(type))
                if (const CUnitTypeRecord* record = Model()) ApplyTypeRecord(*record);
            return true;
        case KW_detection: detection = milio::RhsFloat(p); return true;
        case KW_visibility: visibility = milio::RhsFloat(p); return true;
        case KW_gun_attack: gunAttack = milio::RhsFloat(p); return true;
        case KW_torpedo_attack: torpedoAttack = milio::RhsFloat(p); return true;
        case KW_shorebombardment: shoreBombardment = milio::RhsFloat(p); return true;
        case KW_transportcapability: transportCapability = milio::RhsFloat(p); return true;
        case KW_range: range = milio::RhsFloat(p); return true;
        case KW_travelled: distanceAtSea = milio::RhsFloat(p); return true;
        default: return false;
        }
    });
    GiveDivisionId(*this);
    if (r == -1) return -1;
    if (type == kUnitTypeNone) milio::Error(p, "Unknown division type for navaldivision");
    // A block with a type but no model gets model 0. Its record is applied after the statements
    // have been read, and an extra from the block is then set again on top of it.
    if (!modelRead && IsUnitType(type)) {
        model = 0;
        if (const CUnitTypeRecord* record = Model()) {
            ApplyTypeRecord(*record);
            if (extraRead != 0) SetExtra(extraRead);
        }
    }
    return 0;
}

// ---- armies and fleets -------------------------------------------------------------------------

CFieldDescriptor* CUnit::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    w.Int(KW_location, province);
    // A previous province of 0 is left out.
    if (previousProvince != 0) w.Int(KW_prevprov, previousProvince);
    w.Int(KW_task, task);
    w.Int(KW_taskprov, taskProvince);
    w.Date(KW_date, creationDate);
    w.YesNo(KW_development, development);
    w.Float(KW_morale, retreatMorale);
    const CCountry* commander = GetCommandingCountry();
    // Control is written only when someone other than the owner commands the unit. ReadUnitBlock
    // turns the tag back into lentTo.
    if (commander && commander != owner) w.String(KW_control, GetCountryTagById(commander->GetIndex()));
    if (assignedLeader) w.Block(KW_leader, assignedLeader->Write());
    // Arrival date, path and retreat belong together: without a path none of them is written, so a
    // retreating unit with an empty path loads as not retreating.
    if (!path.IsEmpty()) {
        w.Date(KW_movetime, legArrival);
        w.IntList(KW_movement, path);
        if (retreating) w.Yes(KW_retreat);
    }
    for (const CDivision* d : divisions) w.Block(KW_division, d->Write());
    return w.Release();
}

CFieldDescriptor* CArmy::Write() const {
    milio::BlockWriter w;
    // The unit's statements and the army's own share one block, as CArmy::Read expects.
    w.Children(CUnit::Write());
    w.Float(KW_dig_in, digIn);
    return w.Release();
}

CFieldDescriptor* CNavy::Write() const {
    milio::BlockWriter w;
    w.Children(CUnit::Write());
    if (patrol) w.Yes(KW_patrol);
    w.Int(KW_port, port);
    // Each carried army is nested whole, with its own leader and divisions. Cargo entries that are
    // not armies are left out.
    for (const CUnit* u : cargo)
        if (const CArmy* a = u->AsArmy()) w.Block(KW_landunit, a->Write());
    return w.Release();
}

int CUnit::ReadUnitBlock(CParser* p, bool (*ownStatement)(CUnit&, CParser*, int&)) {
    // Location, path and retreat are gathered here and put into the unit only after the block, so
    // their order in the save does not matter.
    int location = 0;
    CList<int> readPath;
    bool retreatRead = false;
    bool finishPending = false;
    CLeader* readLeader = nullptr; // a leader this block created
    const int r = p->ReadBlock([&]() -> int {
        std::string text;
        int result = 0;
        switch (milio::LhsKind(p)) {
        case KW_name:
            if (milio::RhsName(p, text)) SetName(text.c_str());
            break;
        case KW_location:
            // A number that names no province leaves the unit nowhere.
            if (milio::RhsIsNumber(p)) location = IsProvinceId(milio::RhsInt(p)) ? milio::RhsInt(p) : 0;
            break;
        case KW_date: result = ReadDateValue(p, creationDate); break;
        case KW_movetime: result = ReadDateValue(p, legArrival); break;
        // The owner must be set before the unit is read. The unit counts as lent only if the tag
        // names an existing country with an index above 0 that is not the owner; anything else
        // resets it to not lent.
        case KW_control: {
            const int index = GetCountryIdByTag(milio::RhsText(p));
            lentTo = index > 0 && index != OwnerIndex() && GetCountryByIndex(index) ? index : kNotLent;
            break;
        }
        case KW_prevprov: previousProvince = milio::RhsInt(p); break;
        case KW_task: task = milio::RhsInt(p); break;
        case KW_taskprov: taskProvince = milio::RhsInt(p); break;
        case KW_morale: retreatMorale = milio::RhsFloat(p); break;
        case KW_development:
            // Yes also asks for the completion event after the block. No is accepted without
            // changing the flag, and any other word is an error that does not stop the reading.
            if (milio::RhsIsYes(p)) {
                development = true;
                finishPending = true;
            } else if (milio::RhsKind(p) != KW_no) {
                milio::Error(p, "Illegal Argument");
            }
            break;
        case KW_movement:
            if (!milio::RhsIsBlock(p)) break;
            // A second movement block replaces the first and does not lengthen it.
            readPath.RemoveAll();
            // A token that is no number ends the list; the rest of the block
            // is passed over.
            if (p->ReadIntList(readPath) != 0) result = milio::SkipBlock(p);
            break;
        case KW_retreat:
            if (milio::RhsIsYes(p)) retreatRead = true;
            break;
        case KW_leader:
            if (milio::RhsIsBlock(p)) {
                auto* leader = new CLeader;
                result = leader->Read(p);
                // The leader belongs to the country the parser is reading, which is taken over
                // whatever the leader's own block said.
                leader->SetCountry(p->GetCurrentCountry());
                // A repeated leader block replaces the leader made by the earlier one. Both links
                // between leader and unit are cut before the delete so that neither side keeps a
                // dangling pointer. Leaders found by number are not in readLeader and are never
                // deleted here.
                if (readLeader && assignedLeader == readLeader) {
                    readLeader->SetUnit(nullptr);
                    assignedLeader = nullptr;
                    delete readLeader;
                }
                readLeader = leader;
                AssignLeader(leader);
            } else if (milio::RhsIsNumber(p)) {
                CLeader* leader = CLeader::FindById(CObjectId(6, milio::RhsInt(p)));
                // A number refers to a leader who already exists. He is taken only while he has no
                // unit, so two units naming the same leader cannot both get him: the first one
                // read keeps him.
                if (leader && !leader->GetUnit()) {
                    leader->SetCountry(p->GetCurrentCountry());
                    AssignLeader(leader);
                }
            }
            break;
        case KW_division: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "No left curly");
                break;
            }
            // The kind of unit decides the kind of division, because the save uses the same key
            // for ships and land divisions.
            CDivision* d = IsNavy() ? static_cast<CDivision*>(new CNavalDivision)
                                    : static_cast<CDivision*>(new CLandDivision);
            d->owner = owner;
            d->unit = this;
            if (owner) {
                // Culture and home are defaults from the owner. They are set before Read so that
                // the division's own statements can replace them.
                d->culture = owner->GetPrimaryCulture();
                d->home = owner->GetCapitalIndex();
            }
            result = d->Read(p);
            // The division is added even when the file ended inside its block, so the unit takes
            // it over in every case.
            AddDivision(d);
            break;
        }
        case KW_id: result = ReadIdValue(p, *this); break;
        default:
            // The subclass gets the key only after the shared ones have refused it, and reports
            // the end of the file through result.
            if (ownStatement(*this, p, result)) break;
            // Keys a unit does not know are passed over without a word, so
            // that older files load.
            if (milio::RhsIsBlock(p)) result = milio::SkipBlock(p);
            break;
        }
        return result == -1 ? -1 : 0;
    });

    // This must come before the two events below, since both carry the unit's id. A block without
    // an id statement is covered here as well.
    EnsureReadId(*this, IsNavy() ? kReadIdTypeFleet : kReadIdTypeArmy);
    UpdateCounterGraphics();
    province = location;
    if (!readPath.IsEmpty()) {
        // The retreat mark counts only together with a path, just as the writer saves it.
        if (retreatRead) SetRetreating();
        ReplaceMovePath(true, readPath);
        if (HookSimulationAllowed()) {
            auto* arrival = new CCatalogueEvent(kEventArrival, kUnitExecutor);
            arrival->SetObjectId(kArrivalUnitOffset, GetId());
            arrival->SetU16(kArrivalProvinceOffset, static_cast<uint16_t>(GetNextPathProvince()));
            // The same ticket is kept in the unit and sent in the message, which ties the arrival
            // to this move.
            pendingArrival = NextArrivalTicket();
            arrival->SetU16(kArrivalTicketOffset, pendingArrival);
            // The message is due on the date read from movetime. A path without that statement
            // uses whatever legArrival the unit already held.
            ScheduleEvent(arrival, legArrival);
        }
    }
    // The completion of a unit still being raised goes to every machine at
    // its date; it is made once the block has given the unit its id.
    if (finishPending && HookSimulationAllowed())
        ScheduleBroadcastEvent(new CValueEvent(kEventUnitFinish, GetId(), 1), creationDate);
    // The steps above run even for a block cut short by the end of the file, so the caller always
    // holds a unit with an id and a province value.
    return r == -1 ? -1 : 0;
}

// The lambda captures nothing, as it has to become a plain function pointer, so the army comes in
// as the unit argument. The cast holds because ReadUnitBlock passes on the object it was called
// for.
int CArmy::Read(CParser* p) {
    return ReadUnitBlock(p, [](CUnit& unit, CParser* parser, int&) {
        if (milio::LhsKind(parser) != KW_dig_in) return false;
        static_cast<CArmy&>(unit).digIn = milio::RhsFloat(parser);
        return true;
    });
}

int CNavy::Read(CParser* p) {
    return ReadUnitBlock(p, [](CUnit& unit, CParser* parser, int& result) {
        CNavy& fleet = static_cast<CNavy&>(unit);
        switch (milio::LhsKind(parser)) {
        case KW_landunit: {
            if (!milio::RhsIsBlock(parser)) {
                milio::Error(parser, "No left curly");
                return true;
            }
            // The owner is set before Read because the army's block depends on it: its divisions
            // take owner, culture and home from there, and the control statement is compared with
            // it.
            auto* army = new CArmy(fleet.owner);
            army->SetOwner(fleet.owner);
            army->SetIdle();
            result = army->Read(parser);
            // The army joins both the owner's unit list and the fleet's cargo after it has been
            // read. This also happens when the file ended inside its block, so it is not lost.
            if (fleet.owner) fleet.owner->units.AddTail(army);
            fleet.AddCarriedArmy(army);
            return true;
        }
        case KW_port:
            // A port given as a block is read as a date and dropped, so that its contents are not
            // taken for statements of the fleet. The port then keeps its value, and the end of the
            // file is still reported through result.
            if (milio::RhsIsBlock(parser)) {
                CDate ignored;
                result = parser->ReadValueBlock(ignored);
            } else {
                fleet.port = milio::RhsInt(parser);
            }
            return true;
        case KW_patrol:
            // Only yes sets the patrol; the writer leaves the key out for a fleet that is not on
            // patrol.
            if (milio::RhsIsYes(parser)) fleet.patrol = true;
            return true;
        default: return false;
        }
    });
}

/*
 * Reads unit model files into typed records, keeps them in per-type lists and writes single
 * records back as value trees. Load empties the table and calls LoadFile for every unit type and
 * extra type; LoadFile makes a land or naval record for each model block and lets it read itself.
 * Each record tries the shared keys first, then those of its own kind, and rejects the rest. The
 * table owns the records and the getters lend plain pointers, so a pointer must not be kept across
 * Clear or another Load.
 */
#include "military/UnitModel.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/ScriptIo.h"
#include "platform/Files.h"

// True means the statement is dealt with and the caller must not try its own keys. Some keys are
// two spellings of one field, and the later statement wins: maxspeed 6 followed by speed 4 leaves
// a speed of 4.
bool CUnitTypeRecord::ReadCommon(CParser* p, int key) {
    switch (key) {
    case KW_organisation:
    case KW_defaultorganisation:
        organisation = milio::RhsFloat(p);
        return true;
    case KW_buildtime:
        buildtime = milio::RhsInt(p);
        return true;
    case KW_cost:
        // A cost that is not a block is passed over, yet the key still counts as known, so no
        // error is reported for it.
        if (milio::RhsIsBlock(p)) {
            // A price block that stops on a statement without "=" leaves the
            // rest of its block unread: take it so that the model goes on.
            if (cost.Read(*p) == -2) milio::SkipBlock(p);
        }
        return true;
    case KW_maxspeed:
    case KW_speed:
        speed = milio::RhsFloat(p);
        return true;
    case KW_supplyconsumption:
        supplyconsumption = milio::RhsFloat(p);
        return true;
    case KW_defense:
        defense = milio::RhsFloat(p);
        return true;
    case KW_max_elan:
    case KW_elan:
        maxElan = milio::RhsFloat(p);
        return true;
    case KW_reliability:
        reliability = milio::RhsFloat(p);
        return true;
    case KW_strength:
        strength = milio::RhsFloat(p);
        return true;
    default:
        return false;
    }
}

namespace {

// The common loop of both readers; readOwn handles the kind's own keys.
template <class F> int ReadModelBlock(CParser* p, const char* unknownMessage, F&& readOwn) {
    // A handled statement answers 0 so that the block goes on to the next one; for an unknown key
    // the answer of Reject is handed on instead.
    return p->ReadBlock([&]() -> int {
        if (readOwn(milio::LhsKind(p))) return 0;
        return p->Reject(unknownMessage, 0);
    });
}

} // namespace

int LandDivision::Read(CParser* p) {
    return ReadModelBlock(p, "Unknown Type in LandDivision", [&](int key) {
        if (ReadCommon(p, key)) return true;
        switch (key) {
        case KW_transportweight:
            transportWeight = milio::RhsFloat(p);
            return true;
        case KW_shock_attack:
            shockAttack = milio::RhsFloat(p);
            return true;
        case KW_fire_attack:
            fireAttack = milio::RhsFloat(p);
            return true;
        default:
            return false;
        }
    });
}

int NavalDivision::Read(CParser* p) {
    return ReadModelBlock(p, "Unknown Type in NavalDivision", [&](int key) {
        if (ReadCommon(p, key)) return true;
        switch (key) {
        // The shared reader knows this field under the key with an s; naval blocks may use either
        // spelling. Write puts out only the shared one.
        case KW_defence:
            defense = milio::RhsFloat(p);
            return true;
        case KW_detection:
            detection = milio::RhsFloat(p);
            return true;
        case KW_visibility:
            visibility = milio::RhsFloat(p);
            return true;
        case KW_gun_attack:
            gunAttack = milio::RhsFloat(p);
            return true;
        case KW_torpedo_attack:
            torpedoAttack = milio::RhsFloat(p);
            return true;
        case KW_shorebombardment:
            shoreBombardment = milio::RhsFloat(p);
            return true;
        case KW_transportcapability:
            transportCapability = milio::RhsFloat(p);
            return true;
        case KW_range:
            range = milio::RhsFloat(p);
            return true;
        default:
            return false;
        }
    });
}

// ---- writing -----------------------------------------------------------------

namespace {

// Leaving out a zero loses nothing, because a newly made record starts with zeros and reads back
// the same.
void WriteIfSet(milio::BlockWriter& w, int key, float value) {
    if (value != 0.0f) w.Float(key, value);
}

} // namespace

CFieldDescriptor* LandDivision::Write() const {
    milio::BlockWriter w;
    // The type and the model number are not written: LoadFile derives them from the file's index
    // and the block's position. Where a field has two keys, a single one of them is written.
    w.Block(KW_cost, cost.Write());
    if (buildtime != 0) w.Int(KW_buildtime, buildtime);
    WriteIfSet(w, KW_maxspeed, speed);
    WriteIfSet(w, KW_supplyconsumption, supplyconsumption);
    WriteIfSet(w, KW_defense, defense);
    WriteIfSet(w, KW_shock_attack, shockAttack);
    WriteIfSet(w, KW_fire_attack, fireAttack);
    WriteIfSet(w, KW_transportweight, transportWeight);
    WriteIfSet(w, KW_defaultorganisation, organisation);
    WriteIfSet(w, KW_max_elan, maxElan);
    WriteIfSet(w, KW_reliability, reliability);
    WriteIfSet(w, KW_strength, strength);
    return w.Release();
}

// The range and attack values of ships have no counterpart in the land block, so a naval block
// must be read back by NavalDivision, which alone knows their keys.
CFieldDescriptor* NavalDivision::Write() const {
    milio::BlockWriter w;
    w.Block(KW_cost, cost.Write());
    if (buildtime != 0) w.Int(KW_buildtime, buildtime);
    WriteIfSet(w, KW_maxspeed, speed);
    WriteIfSet(w, KW_supplyconsumption, supplyconsumption);
    WriteIfSet(w, KW_detection, detection);
    WriteIfSet(w, KW_visibility, visibility);
    WriteIfSet(w, KW_defense, defense);
    WriteIfSet(w, KW_gun_attack, gunAttack);
    WriteIfSet(w, KW_torpedo_attack, torpedoAttack);
    WriteIfSet(w, KW_shorebombardment, shoreBombardment);
    WriteIfSet(w, KW_transportcapability, transportCapability);
    WriteIfSet(w, KW_range, range);
    WriteIfSet(w, KW_defaultorganisation, organisation);
    WriteIfSet(w, KW_max_elan, maxElan);
    WriteIfSet(w, KW_reliability, reliability);
    WriteIfSet(w, KW_strength, strength);
    return w.Release();
}

// ---- the model lists ---------------------------------------------------------

bool CUnitModelTable::LoadFile(const char* path, int index, bool extra) {
    // The index is checked against the table it belongs to before it is used, as the two arrays
    // differ in length.
    if (index < 0 || index >= (extra ? kExtraTypeCount : kUnitTypeCount)) return false;
    auto& list = extra ? m_Extras[index] : m_Units[index];
    // Extra types 0 to 10 are read as land records and the higher ones as naval; for unit types
    // IsLandUnitType decides. The choice settles which keys the file may use.
    const bool land = extra ? index <= 10 : IsLandUnitType(index);
    // The file is read as a game path, under the game folder.
    const std::optional<std::string> text = platform::readFile(path);
    if (!text) {
        CriticalError("Couldn't open unit file '%s'", path);
        return false;
    }
    CParser parser(path, text->data(), text->size());
    parser.ReadToEnd([&]() -> int {
        // A statement that is not a model block is rejected and adds no record, so the positions
        // in the list count model blocks only.
        if (parser.Lhs().kind != KW_model || !parser.RhsIsBlock())
            return parser.Reject("unknown lhs in unit file", 0);
        std::unique_ptr<CUnitTypeRecord> record;
        if (land)
            record = std::make_unique<LandDivision>();
        else
            record = std::make_unique<NavalDivision>();
        const int rr = record->Read(&parser);
        if (!extra) {
            record->type = index;
            // The size is taken before the record is appended, so the first model gets 0 and the
            // second 1. Extra records keep 0 for both type and number.
            record->modelNumber = static_cast<int>(list.size());
        }
        // The record is kept even when the file ended inside its block; the reader's answer is
        // then passed on to the parser loop.
        list.push_back(std::move(record));
        return rr;
    });
    // LoadFile appends and does not clear, so this test covers models from earlier calls too. Load
    // therefore empties the table first.
    if (list.empty()) {
        CriticalError("No unit model in '%s'", path);
        return false;
    }
    return true;
}

bool CUnitModelTable::Load() {
    Clear();
    bool complete = true;
    char path[96];
    for (int t = 0; t < kUnitTypeCount; ++t) {
        std::snprintf(path, sizeof path, "db\\units\\%s.txt", DivisionTypeKeyword(t));
        // LoadFile stands left of the && so that it runs for every type. The other way round, the
        // first failure would short-circuit the rest and leave their lists empty.
        complete = LoadFile(path, t, false) && complete;
    }
    for (int e = 0; e < kExtraTypeCount; ++e) {
        std::snprintf(path, sizeof path, "db\\units\\%s.txt", DivisionExtraKeyword(e));
        complete = LoadFile(path, e, true) && complete;
    }
    return complete;
}

// Destroys the records, so every pointer handed out by the getters becomes invalid.
void CUnitModelTable::Clear() {
    for (auto& l : m_Units) l.clear();
    for (auto& l : m_Extras) l.clear();
}

const CUnitTypeRecord* CUnitModelTable::GetUnitModel(int type, int number) const {
    if (type < 0 || type >= kUnitTypeCount) return nullptr;
    const auto& list = m_Units[type];
    if (list.empty()) return nullptr;
    // With three models, number 7 or -1 falls back to model 0, so a unit with an outdated model
    // number still finds data.
    if (number < 0 || number >= static_cast<int>(list.size())) number = 0;
    return list[number].get();
}

const CUnitTypeRecord* CUnitModelTable::GetExtraUnitModel(int extra) const {
    if (extra < 0 || extra >= kExtraTypeCount || m_Extras[extra].empty()) return nullptr;
    return m_Extras[extra].front().get();
}

const CUnitTypeRecord* CUnitModelTable::GetExtraUnitModelAt(int extra, int position) const {
    if (extra < 0 || extra >= kExtraTypeCount || m_Extras[extra].empty()) return nullptr;
    const auto& list = m_Extras[extra];
    if (position < 0 || position >= static_cast<int>(list.size())) position = 0;
    return list[position].get();
}

// An index outside the table counts as 0 models, so loops over the count need no check of their
// own.
int CUnitModelTable::GetModelCount(int type) const {
    return type >= 0 && type < kUnitTypeCount ? static_cast<int>(m_Units[type].size()) : 0;
}

int CUnitModelTable::GetExtraModelCount(int extra) const {
    return extra >= 0 && extra < kExtraTypeCount ? static_cast<int>(m_Extras[extra].size()) : 0;
}

CUnitModelTable& WorldUnitModels() {
    // The one table is made on the first call and starts empty until Load or LoadFile fills it.
    static CUnitModelTable table;
    return table;
}

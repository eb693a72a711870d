// Unit-type records: the rule data of one model of a unit type, or of an
// extra type, read from the unit files db\units\<keyword>.txt; and the world's
// lists of them.
#pragma once

#include <memory>
#include <vector>

#include "military/UnitTypes.h"
#include "world/Price.h"

class CFieldDescriptor;
class CParser;

// The fields shared by land and naval records (all zero when constructed).
class CUnitTypeRecord {
public:
    virtual ~CUnitTypeRecord() = default;
    // Reads the body of a model block (after its opening brace) up to and
    // including the closing brace; 0, or -1 at the end of the file. Unknown
    // keys are reported and skipped.
    virtual int Read(CParser* parser) = 0;
    // The record's block: "cost" always, then every other value that is not
    // zero.
    virtual CFieldDescriptor* Write() const = 0;
    virtual bool IsLand() const { return false; }
    virtual bool IsNaval() const { return false; }

    int type = 0; // the unit type of a model (0 for extra records)
    int buildtime = 0;
    float defense = 0.0f;
    float speed = 0.0f;
    float supplyconsumption = 0.0f;
    float organisation = 0.0f;
    float maxElan = 0.0f;
    float reliability = 0.0f;
    // What the model adds to the strength a unit under recruitment will have
    // (key `strength`).
    float strength = 0.0f;
    int modelNumber = 0; // position in its type's list
    CPrice cost;

protected:
    // Reads one statement shared by both kinds; false when the key is not one
    // of them.
    bool ReadCommon(CParser* parser, int key);
};

class LandDivision : public CUnitTypeRecord {
public:
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;
    bool IsLand() const override { return true; }

    float shockAttack = 0.0f;
    float fireAttack = 0.0f;
    float transportWeight = 0.0f;
};

class NavalDivision : public CUnitTypeRecord {
public:
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;
    bool IsNaval() const override { return true; }

    float detection = 0.0f;
    float visibility = 0.0f;
    float gunAttack = 0.0f;
    float torpedoAttack = 0.0f;
    float shoreBombardment = 0.0f;
    float transportCapability = 0.0f;
    float range = 0.0f;
};

// The models of the 25 unit types and the 16 extra types, in file order.
class CUnitModelTable {
public:
    // Reads every unit file, unit types first, then extras. A file that is
    // missing or holds no model is a data error reported in the critical-error
    // box; its list stays empty. Answers whether every list got a model.
    bool Load();
    // Reads one unit file into the list of a unit type (extra = false) or of
    // an extra type; false when it gave no model.
    bool LoadFile(const char* gamePath, int index, bool extra);
    void Clear();

    // The model of a unit type: the first of its list when the number is out
    // of range; null for a type outside 0..24 (25, none, included) or an empty
    // list.
    const CUnitTypeRecord* GetUnitModel(int type, int number) const;
    // The first model of an extra type; null outside 0..15 or for an empty list.
    const CUnitTypeRecord* GetExtraUnitModel(int extra) const;
    // The model at a position of an extra type's list: the first when the
    // position is outside the list; null outside 0..15 or for an empty list.
    const CUnitTypeRecord* GetExtraUnitModelAt(int extra, int position) const;
    int GetModelCount(int type) const;
    int GetExtraModelCount(int extra) const;

private:
    std::vector<std::unique_ptr<CUnitTypeRecord>> m_Units[kUnitTypeCount];
    std::vector<std::unique_ptr<CUnitTypeRecord>> m_Extras[kExtraTypeCount];
};

// The world state's unit model lists: CGlobals::LoadData loads them at
// start-up, CGlobals::Unload frees them; CGlobals::GetUnitModel and
// CGlobals::GetExtraUnitModel answer from them.
CUnitModelTable& WorldUnitModels();

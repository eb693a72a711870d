// A unit under recruitment: a land or naval division being raised for its
// country, held in the country's list of developments until its completion
// date.
#pragma once

#include <cstdint>
#include <string>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/NamedObject.h"
#include "military/ReadIds.h"
#include "world/Price.h"

class CCountry;
class CFieldDescriptor;
class CParser;

// Developments that a file gives without an id are numbered {5304, n} in
// reading order (military/ReadIds.h), the same on every machine that reads
// the same file.
constexpr int16_t kDevelopmentIdType = kReadIdTypeDevelopment;

class CDevelopment : public CNamedObject, public CIdentified {
public:
    static constexpr int kRegular = 0;
    static constexpr int kReserve = 1;
    static constexpr int kColonial = 2;
    static constexpr int kNatives = 3;

    explicit CDevelopment(const char* name = "");
    explicit CDevelopment(std::string name);
    // Leaves the id table.
    ~CDevelopment() override;

    int HandleEvent(CZUEvent*) override { return 0; }
    const char* GetName() const override { return CNamedObject::GetName(); }

    // Reads the block after its opening brace up to and including the closing
    // brace: 0, or -1 at the end of the file. Unknown keys are reported and
    // skipped. A development still without an id then gets the next
    // {5304, n}.
    int Read(CParser* parser) override;
    int Read(CParser& parser) { return Read(&parser); }
    // The save block: id, name, type, extra, progress, location, model, cost,
    // date, culture, quality.
    CFieldDescriptor* BuildDescriptor() const;

    bool IsLandUnit() const { return type >= 0 && type <= 3; }
    bool IsNavalUnit() const { return type >= 4 && type <= 24; }
    // Today is on or after the completion date.
    bool IsComplete() const;
    // The same against a today the caller has read once for many.
    bool IsCompleteOn(const CDate& today) const { return today.IsAfterOrEqual(date); }
    // The completion date is today.
    bool IsDueToday() const;
    // The strength the raised division will have: the strength values of the
    // unit model, of the country's record of the type and of its chosen model
    // of the extra, summed, x 1.2 with an extra (else 1.0), x the quality
    // factor (reserve 0.9, colonial 0.5, natives 0.2).
    float MaxStrength() const;

    int type = 0;     // unit type 0..24
    int extra = 0;    // extra type, 0 none
    int location = 0; // province id where it is raised
    CDate date;       // completion date
    CPrice cost;
    int model = 0;
    CCountry* country = nullptr; // set by its creator, not saved
    int culture = 0;
    int quality = kRegular;
    float progress = 0.0f;
    float speed = 1.0f; // recruitment speed factor, not saved
};

/*
 * Loads a development from a script block, writes it back under the same keys and works out the
 * strength its type, model, extra and quality give. Type, extra, quality and culture are numbers
 * in memory but words in the file, so each passes through a pair of conversions. A new saved field
 * therefore needs both a case in Read and a pair in BuildDescriptor. The date questions compare
 * against the current date supplied by a hook.
 */
#include "world/Development.h"

#include <utility>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Province.h"

namespace {

// The hook may have no date to give; a default CDate then stands in for today.
CDate Today() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

int QualityFromWord(int keywordId, int current) {
    switch (keywordId) {
    case KW_regular: return CDevelopment::kRegular;
    case KW_reserve: return CDevelopment::kReserve;
    case KW_colonial: return CDevelopment::kColonial;
    case KW_natives: return CDevelopment::kNatives;
    default: return current; // any other word leaves it as it was
    }
}

// Reverses QualityFromWord for the four known qualities; any other value is written as regular.
int QualityWord(int quality) {
    switch (quality) {
    case CDevelopment::kReserve: return KW_reserve;
    case CDevelopment::kColonial: return KW_colonial;
    case CDevelopment::kNatives: return KW_natives;
    default: return KW_regular;
    }
}

// Share of the full strength a division of this quality reaches; anything but the three lesser
// qualities counts in full.
float QualityFactor(int quality) {
    switch (quality) {
    case CDevelopment::kReserve: return 0.9f;
    case CDevelopment::kColonial: return 0.5f;
    case CDevelopment::kNatives: return 0.2f;
    default: return 1.0f;
    }
}

} // namespace

CDevelopment::CDevelopment(const char* name) : CNamedObject(name) {}

CDevelopment::CDevelopment(std::string name) : CNamedObject(std::move(name)) {}

CDevelopment::~CDevelopment() { Unregister(); }

bool CDevelopment::IsComplete() const { return IsCompleteOn(Today()); }

// This is an exact match, so a development whose date has already passed answers false.
bool CDevelopment::IsDueToday() const { return Today() == date; }

// A missing parser gives -1, the same answer the nested value blocks use to break off.
int CDevelopment::Read(CParser* parserPointer) {
    if (!parserPointer) return -1;
    CParser& parser = *parserPointer;
    const int answer = parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_cost:
            // Cost, date and id are taken only when a block follows the key; a plain value leaves
            // the field as it was.
            if (parser.RhsIsBlock()) {
                if (parser.ReadValueBlock(cost) == -1) return -1;
            }
            break;
        case KW_name:
            SetName(rhs.Text());
            break;
        case KW_location: {
            const int value = rhs.GetInt();
            // A bad province is reported and stored as 0, and reading carries on with the next
            // statement.
            if (IsProvinceId(value)) {
                location = value;
            } else {
                parser.Error("Development : location out of range");
                location = 0;
            }
            break;
        }
        case KW_date:
            if (parser.RhsIsBlock()) {
                if (parser.ReadValueBlock(date) == -1) return -1;
            }
            break;
        case KW_type:
            type = DivisionTypeFromToken(rhs.kind);
            break;
        case KW_extra:
            extra = DivisionExtraFromToken(rhs.kind);
            break;
        case KW_quality:
            quality = QualityFromWord(rhs.kind, quality);
            break;
        case KW_culture:
            // An unknown culture word becomes culture 0 here without a message.
            culture = CultureFromName(rhs.Text());
            break;
        case KW_progress:
            progress = rhs.GetFloat();
            break;
        case KW_model:
            model = rhs.GetInt();
            break;
        case KW_id:
            if (parser.RhsIsBlock()) {
                CObjectId id;
                if (parser.ReadValueBlock(id) == -1) return -1;
                // A null id is ignored and does not replace the one the object has.
                if (!id.IsNull()) SetId(id);
            }
            break;
        default:
            return parser.Reject("Unknown variable in Development ", 0);
        }
        return 0;
    });
    // Runs only after the whole block has been read, because the id statement may stand anywhere
    // in it.
    if (answer == 0) {
        EnsureReadId(*this, kDevelopmentIdType);
    }
    return answer;
}

CFieldDescriptor* CDevelopment::BuildDescriptor() const {
    auto* block = new CBlockField;
    block->AddPair(KW_id, GetId().BuildDescriptor());
    block->AddPair(KW_name, new CStringField(GetName()));
    block->AddPair(KW_type, new CKeywordField(DivisionTypeToToken(type)));
    block->AddPair(KW_extra, new CKeywordField(DivisionExtraToToken(extra)));
    block->AddPair(KW_progress, new CFloatField(progress));
    block->AddPair(KW_location, new CIntField(location));
    block->AddPair(KW_model, new CIntField(model));
    block->AddPair(KW_cost, cost.Write());
    block->AddPair(KW_date, date.BuildDescriptor());
    block->AddPair(KW_culture, new CStringField(CultureKeyword(culture)));
    block->AddPair(KW_quality, new CKeywordField(QualityWord(quality)));
    return block;
}

float CDevelopment::MaxStrength() const {
    // An extra counts twice: it raises the whole sum by a fifth, even when no item is found for
    // it, and adds its own strength below.
    const float base = extra != 0 ? 1.2f : 1.0f;
    float sum = 0.0f;
    if (const CUnitTypeRecord* m = WorldUnitModels().GetUnitModel(type, model)) sum += m->strength;
    if (country) {
        if (const CUnitTypeRecord* r = country->GetDivisionTypeRecord(type)) sum += r->strength;
        if (extra != 0)
            if (const CUnitTypeRecord* e = country->GetChosenItem(extra)) sum += e->strength;
    }
    return sum * base * QualityFactor(quality);
}

// The province project record, the project kinds and the project tables.
#include "world/ProvinceProject.h"

#include <cmath>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "world/EconomyMisc.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/RuleFiles.h"

namespace {

// Maps project keywords to kinds, reads and writes a pending project, and holds the duration and
// price tables the rest of the game asks for. LoadProjectTables clears both tables and then fills
// them from two rule files, so durations are 0 until it has run. ProjectCost combines a duration
// with the province's fort or railroad level and answers in days, while prices leave through
// ProjectPriceEntry. The array index is the kind, so the tokens must keep the order of
// ProjectKind.
constexpr int kKindTokens[kProjectKindCount] = {KW_coaling_station, KW_mission, KW_fort,
                                                KW_trade_post,       KW_railroad, KW_naval_base};

int g_Duration[kProjectKindCount] = {};
CPrice g_Price[kProjectKindCount];
// Moves whenever the price records are cleared or read.
unsigned g_PriceVersion = 0;

CDate Today() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

} // namespace

int ProjectKindFromToken(int keywordId) {
    for (int k = 0; k < kProjectKindCount; ++k)
        if (kKindTokens[k] == keywordId) return k;
    return kProjectNone;
}

int ProjectKindToToken(int kind) { return IsProjectKind(kind) ? kKindTokens[kind] : 0; }

// ---- The record -------------------------------------------------------------------

int CProvinceProject::ColonialKindToProjectKind(int claim) {
    // Claim 3 gives 2, kProjectFort; claim 0 or 5 gives kProjectNone.
    return claim >= 1 && claim <= 4 ? claim - 1 : kProjectNone;
}

bool CProvinceProject::IsDue(const CCountry* country) const {
    // The country is only tested for presence; nothing in it affects the date comparison.
    if (!country) return false;
    return Today().DayCount() >= due.DayCount();
}

int CProvinceProject::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        switch (parser.Lhs().kind) {
        case KW_type: {
            const int value = parser.Rhs().GetInt();
            if (!IsProjectKind(value)) {
                parser.Error("Province Project : kind out of range");
                // This also wipes a good kind set by an earlier type key, so ReadProvinceProject
                // drops the whole record.
                kind = kProjectNone;
            } else {
                kind = value;
            }
            break;
        }
        case KW_date:
            // A date that is not a block is reported and leaves due as it was.
            if (!parser.RhsIsBlock()) {
                parser.Error("Unknown variable in Province Project ");
                break;
            }
            if (parser.ReadValueBlock(due) == -1) return -1;
            break;
        default:
            return parser.Reject("Unknown variable in Province Project ", 0);
        }
        return 0;
    });
}

CFieldDescriptor* CProvinceProject::BuildDescriptor() const {
    auto* block = new CBlockField;
    block->AddPair(KW_type, new CIntField(kind));
    block->AddPair(KW_date, due.BuildDescriptor());
    return block;
}

// ---- Rule tables ----------------------------------------------------------------------

unsigned ProjectPriceVersion() {
    return g_PriceVersion;
}

void ResetProjectTables() {
    ++g_PriceVersion;
    for (int k = 0; k < kProjectKindCount; ++k) {
        g_Duration[k] = 0;
        g_Price[k].Clear();
    }
}

void LoadProjectTables() {
    ResetProjectTables();
    ReadRuleFile("db\\economy\\projects-cost.txt", [](CParser& p) {
        const int kind = ProjectKindFromToken(p.Lhs().kind);
        if (!IsProjectKind(kind) || !p.RhsIsBlock()) return false;
        // Starts from an empty record, so a kind named twice keeps nothing of its earlier block.
        g_Price[kind].Clear();
        g_Price[kind].Read(p);
        return true;
    });
    // The reset has already moved the counter, but a result worked out while the file was being
    // read could rest on half-filled prices; this second step outdates it.
    ++g_PriceVersion;
    ReadRuleFile("db\\economy\\projects-time.txt", [](CParser& p) {
        const int kind = ProjectKindFromToken(p.Lhs().kind);
        if (IsProjectKind(kind) && !p.RhsIsBlock()) g_Duration[kind] = p.Rhs().GetInt();
        return false;
    });
}

int ProjectDuration(int kind) { return IsProjectKind(kind) ? g_Duration[kind] : 0; }

const CPrice& ProjectPriceEntry(int kind) {
    // Static because a reference to it is returned and must outlive the call.
    static const CPrice empty;
    return IsProjectKind(kind) ? g_Price[kind] : empty;
}

int ProjectCost(int provinceId, int kind) {
    if (!IsProjectKind(kind)) return 0;
    const CProvince* p = FindProvince(provinceId);
    if (!p) return 0;
    const int duration = g_Duration[kind];
    switch (kind) {
    case kProjectFort: {
        if (!p->owner) return duration;
        // With fort level 1, duration 100 and landFort 1.5 this is 2 x 100 x 1.5 = 300 days.
        const double days = static_cast<double>(p->GetLandFortLevel() + 1) * duration *
                            static_cast<double>(Economy().landFort);
        return static_cast<int>(std::lround(days));
    }
    case kProjectRailroad:
        // Level 0 takes one duration, level 2 takes three.
        return (p->railroadLevel + 1) * duration;
    default:
        return duration;
    }
}

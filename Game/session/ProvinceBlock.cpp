// The province block of scenarios and saves.
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/Globals.h"
#include "world/Building.h"
#include "world/Construction.h"
#include "world/ProvinceProject.h"
#include "world/BuildingTypes.h"
#include "world/CountryTag.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {

// The position in this table is the value of claim, and both directions use it: claim 3 is written
// as KW_fort, and reading KW_fort finds position 3 again. Position 0 stands for no claim; neither
// Write nor Read looks it up. Reordering the words would change the meaning of existing files.
const int kClaimWords[5] = {0, KW_coaling_station, KW_mission, KW_fort, KW_trade_post};

// For a whole number only 0 fails: 1 gives 0.05 and counts, and so does a negative amount.
// NeedsSaving and Write share the test so that they agree on when goods matter.
bool ResourceAmountCounts(int amount) { return static_cast<float>(amount) * 0.05f != 0.0f; }

// The life rating is written when it is not the default, and also when it is
// the default but the province data file says otherwise: a block without the
// line leaves the file's value.
bool WritesLifeSustainability(const CProvince& p) {
    // False only when the value, the default and the file's value are all equal. A value other
    // than the default is written even if it matches the file's.
    return p.lifeSustainability != CProvince::kDefaultLifeSustainability ||
           p.lifeSustainability != p.fileLifeSustainability;
}

// A date value; a value that is no block is passed over.
int ReadDateValue(CParser& parser, CDate& date) {
    // The date keeps the value it had, and 0 lets the province block read on.
    if (!parser.RhsIsBlock()) return 0;
    return parser.ReadValueBlock(date);
}

// A new corruption building in place of the province's present one.
CBuilding* NewCorruptionBuilding(CProvince& p) {
    // The province holds a single corruption building, so the old one goes first. The new one
    // takes the owner of this moment; its type and id are left to the caller.
    delete p.corruptionBuilding;
    auto* building = new CBuilding();
    building->location = p.number;
    building->owner = p.owner;
    p.corruptionBuilding = building;
    return building;
}

} // namespace

bool CProvince::NeedsSaving() const {
    // This test comes before the fantasy one, so a negative number is refused there too.
    if (number < 0) return false;
    if (Globals().fantasy) return true;
    return canal || !constructions.IsEmpty() || nationalism.year > 0 || revoltRisk > 0 ||
           owner != controller || points > 0 || WritesLifeSustainability(*this) ||
           lifeSustainabilityMod != 0 || project || landFort > 0 || coastalFort > 0 || claimant != 0 ||
           railroadLevel != 0 || control.year > 0 || GetPopCount() > 0 || ResourceAmountCounts(amount) ||
           occupied != 0.0f;
}

CFieldDescriptor* CProvince::Write() const {
    auto* block = new CBlockField;
    // The id has to come first: ReadProvinceBlock takes the first statement to find the province
    // and hands only the rest to Read, which has no case for an id.
    block->AddPair(KW_id, new CIntField(number));
    if (nationalism.year > 0) block->AddPair(KW_nationalism, nationalism.BuildDescriptor());
    if (control.year > 0) block->AddPair(KW_control, control.BuildDescriptor());
    if (railroadLevel != 0) block->AddPair(KW_railroad_level, new CIntField(railroadLevel));
    if (canal) block->AddPair(KW_canal, new CBoolField(true));
    if (occupied != 0.0f) block->AddPair(KW_occupied, new CFloatField(occupied));
    if (points > 0) block->AddPair(KW_points, new CIntField(points));
    if (WritesLifeSustainability(*this))
        block->AddPair(KW_life_sustainability, new CIntField(lifeSustainability));
    if (lifeSustainabilityMod != 0)
        block->AddPair(KW_life_sustainability_mod, new CIntField(lifeSustainabilityMod));
    if (landFort > 0) block->AddPair(KW_landfort, new CIntField(landFort));
    if (coastalFort > 0) block->AddPair(KW_coastalfort, new CIntField(coastalFort));
    // The corruption building is saved whole, so that it keeps its id; a
    // scenario may name it by its type keyword alone.
    if (corruptionBuilding) block->AddPair(KW_corruption, corruptionBuilding->Write());
    if (revoltRisk > 0) block->AddPair(KW_province_revoltrisk, new CIntField(revoltRisk));
    if (project) block->AddPair(KW_project, project->BuildDescriptor());
    // The range check also guards the table index; a claim outside 1 to 4 writes no line.
    if (claim >= 1 && claim <= 4) block->AddPair(KW_claim, new CKeywordField(kClaimWords[claim]));
    // The tag is stored instead of the index; Read looks the index up again.
    if (claimant != 0) block->AddPair(KW_claimant, new CStringField(GetCountryTagById(claimant)));
    // The key is repeated for each construction, and likewise for each pop below. Read appends
    // pops at the tail, so their order survives a save and load.
    for (const CConstruction* c : constructions) block->AddPair(KW_construction, c->BuildDescriptor());
    for (const CPop* pop : pops) block->AddPair(KW_pop, pop->Write());
    // Goods and amount are written together or not at all.
    if (ResourceAmountCounts(amount)) {
        block->AddPair(KW_goods, new CKeywordField(GoodsKeyword(goods)));
        block->AddPair(KW_amount, new CIntField(amount));
    }
    if (harbour && harbour->GetLevel() > 0) block->AddPair(KW_naval_base, new CIntField(harbour->GetLevel()));
    return block;
}

// Handles one statement per call of the lambda. A field that the block does not name keeps its
// present value, which is why Write can leave lines out.
int CProvince::Read(CParser& parser) {
    const auto statement = [&]() -> int {
        const CToken& value = parser.Rhs();
        int sub = 0;
        switch (parser.Lhs().kind) {
        case KW_canal: canal = value.kind == KW_yes; break;
        case KW_claim:
            // A word outside the table leaves claim as it was.
            for (int k = 1; k <= 4; ++k)
                if (value.kind == kClaimWords[k]) claim = k;
            break;
        case KW_claimant: {
            const int index = GetCountryIdByTag(value.Text());
            // A tag that gives no valid country index clears the claimant.
            SetClaimant(IsCountryIndex(index) ? index : 0);
            break;
        }
        case KW_life_sustainability: lifeSustainability = value.GetInt(); break;
        case KW_life_sustainability_mod: lifeSustainabilityMod = value.GetInt(); break;
        case KW_railroad_level: railroadLevel = value.GetInt(); break;
        case KW_province_revoltrisk: revoltRisk = value.GetInt(); break;
        case KW_amount: amount = value.GetInt(); break;
        case KW_points: points = value.GetInt(); break;
        case KW_occupied: occupied = value.GetFloat(); break;
        case KW_corruption:
            if (parser.RhsIsBlock()) {
                // A saved building with its id and level.
                CBuilding* building = NewCorruptionBuilding(*this);
                sub = building->Read(parser) == -1 ? -1 : 0;
                // The type is known only after reading. The building is already the province's
                // own, so the pointer is cleared along with the delete; the earlier building is
                // gone by then.
                if (!IsCorruptionBuildingType(building->type)) {
                    delete building;
                    corruptionBuilding = nullptr;
                }
            } else {
                const int type = BuildingTypeFromKeyword(value.kind);
                // Here the type is tested first, so an unsuitable keyword leaves the present
                // building in place, unlike the block form.
                if (IsCorruptionBuildingType(type)) {
                    CBuilding* building = NewCorruptionBuilding(*this);
                    building->type = type;
                    // Every machine numbers it alike while reading the file.
                    building->SetId(NewBuildingId());
                }
            }
            break;
        case KW_control: sub = ReadDateValue(parser, control); break;
        case KW_nationalism: sub = ReadDateValue(parser, nationalism); break;
        case KW_landfort: SetLandFortLevel(static_cast<float>(value.GetInt())); break;
        case KW_coastalfort: SetCoastalFortLevel(static_cast<float>(value.GetInt())); break;
        // Terrain is accepted but not stored. A block must still be skipped, or its contents would
        // be read as province fields.
        case KW_terrain:
            if (parser.RhsIsBlock()) sub = parser.SkipBlock();
            break;
        case KW_goods: goods = GoodsFromKeyword(value.kind); break;
        case KW_naval_base:
            // Without a harbour the level is ignored.
            if (harbour) {
                harbour->SetLevel(value.GetInt());
                navalBaseLevel = value.GetInt();
            }
            break;
        case KW_pop: {
            if (!parser.RhsIsBlock()) break;
            auto* pop = new CPop(kPopTypeNone);
            sub = pop->Read(parser) == -1 ? -1 : 0;
            // The pop is attached even when its reading hit the end of the file, so the province's
            // list always holds it.
            pop->SetProvince(this);
            pops.AddTail(pop);
            break;
        }
        case KW_construction:
            sub = ReadProvinceConstruction(*this, parser) == -1 ? -1 : 0;
            break;
        case KW_project:
            sub = ReadProvinceProject(*this, parser) == -1 ? -1 : 0;
            break;
        default:
            // Reported and passed over whole; the block reads on.
            return parser.Reject("Province : Unexpected field", 0);
        }
        // Only the end of the file (-1) stops the block; an error inside one field, such as -2
        // from a date, becomes 0 and the next field is read.
        return sub == -1 ? -1 : 0;
    };
    // When this gives -2, ReadProvinceBlock skips the rest of the entry.
    return parser.ReadBlock(statement, CParser::kFailAtMissingEquals);
}

/*
 * Runs dated treaties from creation to expiry and moves them to and from their script blocks. One
 * table ties each kind to its keyword, its length in years and its expiry message, and Init, Tick,
 * Read and Write go through it. A loop tick reaches Tick through HandleEvent, and its answer of 1
 * asks for the treaty's removal. CreatePeaceTreaty also updates the owner's war date and relation
 * record, so the treaty list and the relations change together.
 */
#include "military/Treaty.h"

#include "military/DiplomacyLists.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/ScriptIo.h"
#include "world/Country.h"

namespace {

constexpr int kMsgTickLoop = 26;

struct KindEntry {
    int keywordId;
    int years;
    int messageKind;
};

// Rows are indexed by TreatyKind, so their order must follow the enum; a new kind needs a row here
// and a higher kTreatyKindCount.
const KindEntry kKinds[kTreatyKindCount] = {
    {KW_generic, 20, 42},         // "GENERICEXPIRY"
    {KW_exclusion_act, 20, 45},   // "EXCACTEXPIRY"
    {KW_colony_stop, 20, 44},     // "COLSTOPEXPIRY"
    {KW_war_indemnities, 3, 46},  // "INDEMNEXPIRY"
    {KW_peace, 5, 43},            // "PEACEEXPIRY"
};

// A kind outside 0 to 4 takes the generic row, which keeps the table access in range.
const KindEntry& Kind(int kind) {
    return kKinds[kind >= 0 && kind < kTreatyKindCount ? kind : TREATY_GENERIC];
}

} // namespace

int TreatyDurationYears(int kind) { return Kind(kind).years; }
int TreatyExpiryMessageKind(int kind) { return Kind(kind).messageKind; }
int TreatyKindToToken(int kind) { return Kind(kind).keywordId; }

int TreatyKindFromToken(int keywordId) {
    // The search can start at 1 because generic is also the answer when no row matches.
    for (int k = 1; k < kTreatyKindCount; ++k)
        if (kKinds[k].keywordId == keywordId) return k;
    return TREATY_GENERIC;
}

void CTreaty::Init(int k) {
    kind = k;
    firstCountry = 0;
    secondCountry = 0;
    continent = 0;
    startDate = MilitaryToday();
    expiryDate = startDate;
    expiryDate.AddYears(TreatyDurationYears(k));
}

int CTreaty::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kMsgTickLoop) return 0;
    return Tick();
}

int CTreaty::Tick() {
    // The expiry day itself still counts as in force. A peace started on 10 March 1840 expires on
    // 10 March 1845, and Tick first answers 1 on 11 March 1845.
    if (!MilitaryToday().IsAfter(expiryDate)) return 0;
    const bool firstLocal = GetControllerKind(firstCountry) == CONTROLLER_LOCAL_HUMAN;
    const bool secondLocal = GetControllerKind(secondCountry) == CONTROLLER_LOCAL_HUMAN;
    if (firstLocal || secondLocal) {
        // The message names the other party. When both countries are local players the first one's
        // view is used, so a single message names the second.
        const int other = firstLocal ? secondCountry : firstCountry;
        MilitaryShowMessage(TreatyExpiryMessageKind(kind), GetCountryNameById(other));
    }
    MilitaryQueueRefreshWindows();
    return 1;
}

int CTreaty::Read(CParser* p) {
    bool haveFirst = false;
    const int result = p->ReadBlock([&]() -> int {
        const int key = milio::LhsKind(p);
        const bool blockKey = key == KW_id || key == KW_startdate || key == KW_expirydate;
        if (blockKey && !milio::RhsIsBlock(p)) {
            milio::Error(p, "No Left Curly");
            return 0;
        }
        switch (key) {
        case KW_country:
            // The first country statement names the first country, any later
            // one the second.
            (haveFirst ? secondCountry : firstCountry) = GetCountryIdByTag(milio::RhsText(p));
            haveFirst = true;
            return 0;
        case KW_type:
            kind = TreatyKindFromToken(milio::RhsKind(p));
            return 0;
        case KW_startdate:
            return p->ReadValueBlock(startDate);
        case KW_expirydate:
            return p->ReadValueBlock(expiryDate);
        case KW_continent:
            continent = milio::RhsInt(p);
            return 0;
        case KW_id: {
            CObjectId id;
            const int r = p->ReadValueBlock(id);
            // A null id is not stored, which leaves the treaty for EnsureReadId after the block
            // has been read.
            if (!id.IsNull()) SetId(id);
            return r;
        }
        default:
            // Reported and passed over whole; the block reads on.
            return p->Reject("Illegal thingie", 0);
        }
    });
    // This runs after the whole block, and even when reading failed, because the id statement may
    // come anywhere in the block or be absent.
    EnsureReadId(*this, kReadIdTypeTreaty);
    return result;
}

void CreatePeaceTreaty(int owner, int x) {
    CCountry* country = GetCountryByIndex(owner);
    if (country && IsCountryIndex(x)) country->warDates[x] = MilitaryToday();
    if (GetCountryByIndex(x)) {
        bool exists = false;
        // IsBetween matches both orders, so a peace made earlier by x with the owner also prevents
        // a second treaty.
        for (CTreaty* t : WorldTreaties())
            if (t->kind == TREATY_PEACE && t->IsBetween(owner, x)) exists = true;
        if (!exists) {
            CTreaty* t = new CTreaty;
            // Init clears both countries, so it has to come before they are set.
            t->Init(TREATY_PEACE);
            t->firstCountry = owner;
            t->secondCountry = x;
            WorldTreaties().AddTail(t);
        }
    }
    if (CRelationTable* table = RelationTableOf(owner)) {
        if (CRelation* r = table->Get(x)) r->atWar = 0;
        // The war flags are derived from the records, so they are recomputed after atWar has been
        // cleared, not before.
        table->RecomputeWarFlags();
    }
}

CFieldDescriptor* CTreaty::Write() const {
    milio::BlockWriter w;
    // A treaty made in the game has no id (every machine makes it alike);
    // it takes its read id when the save is loaded.
    if (!GetId().IsNull()) w.Id(KW_id, GetId());
    w.Keyword(KW_type, TreatyKindToToken(kind));
    // Read tells the two countries apart by order alone, so firstCountry must be written first.
    w.Tag(KW_country, firstCountry);
    w.Tag(KW_country, secondCountry);
    w.Int(KW_continent, continent);
    w.Date(KW_startdate, startDate);
    w.Date(KW_expirydate, expiryDate);
    return w.Release();
}

#include "military/Treaty.h"

#include "military/DiplomacyLists.h"
#include "core/Keywords.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/ScriptIo.h"

namespace {

constexpr int kMsgTickLoop = 26;

struct KindEntry {
    int keywordId;
    int years;
    int messageKind;
};

const KindEntry kKinds[kTreatyKindCount] = {
    {KW_generic, 20, 42},         // "GENERICEXPIRY"
    {KW_exclusion_act, 20, 45},   // "EXCACTEXPIRY"
    {KW_colony_stop, 20, 44},     // "COLSTOPEXPIRY"
    {KW_war_indemnities, 3, 46},  // "INDEMNEXPIRY"
    {KW_peace, 5, 43},            // "PEACEEXPIRY"
};

const KindEntry& Kind(int kind) {
    return kKinds[kind >= 0 && kind < kTreatyKindCount ? kind : TREATY_GENERIC];
}

} // namespace

int TreatyDurationYears(int kind) { return Kind(kind).years; }
int TreatyExpiryMessageKind(int kind) { return Kind(kind).messageKind; }
int TreatyKindToToken(int kind) { return Kind(kind).keywordId; }

int TreatyKindFromToken(int keywordId) {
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
    if (MilitaryMessageId(message) != kMsgTickLoop) return 0;
    return Tick();
}

int CTreaty::Tick() {
    if (!MilitaryToday().IsAfter(expiryDate)) return 0;
    const bool firstLocal = MilitaryCountryPlayerKind(firstCountry) == 1;
    const bool secondLocal = MilitaryCountryPlayerKind(secondCountry) == 1;
    if (firstLocal || secondLocal) {
        const int other = firstLocal ? secondCountry : firstCountry;
        MilitaryShowMessage(TreatyExpiryMessageKind(kind), MilitaryCountryName(other));
    }
    MilitaryQueueRefreshWindows();
    return 1;
}

int CTreaty::Read(CParser* p) {
    bool haveFirst = false;
    int result = 0;
    for (;;) {
        const int r = milio::ReadStatement(p);
        if (r == 0) {
            milio::TakeCloseBrace(p);
            break;
        }
        if (r == -1) {
            result = -1;
            break;
        }
        if (r == -2) continue;
        const int key = milio::LhsKind(p);
        const bool blockKey =
            key == KW_id || key == KW_startdate || key == KW_expirydate;
        if (blockKey && !milio::RhsIsBlock(p)) {
            milio::Error(p, "No Left Curly");
            continue;
        }
        int rr = 0;
        switch (key) {
        case KW_country: {
            const int c = MilitaryCountryByTag(milio::RhsText(p));
            if (!haveFirst) {
                firstCountry = c;
                haveFirst = true;
            } else {
                secondCountry = c;
            }
            break;
        }
        case KW_type:
            kind = TreatyKindFromToken(milio::RhsKind(p));
            break;
        case KW_startdate:
            rr = milio::ReadDate(p, startDate);
            break;
        case KW_expirydate:
            rr = milio::ReadDate(p, expiryDate);
            break;
        case KW_continent:
            continent = milio::RhsInt(p);
            break;
        case KW_id: {
            CObjectId id;
            rr = milio::ReadId(p, id);
            if (!id.IsNull()) SetId(id);
            break;
        }
        default:
            milio::Error(p, "Illegal thingie");
            rr = -2;
            break;
        }
        if (rr == -1 || rr == -2) {
            result = rr;
            break;
        }
    }
    EnsureReadId(*this, kReadIdTypeTreaty);
    return result;
}


void CreatePeaceTreaty(int owner, int x) {
    MilitaryLastPeaceDate(owner, x) = MilitaryToday();
    if (MilitaryCountryExists(x)) {
        bool exists = false;
        for (CTreaty* t : WorldTreaties())
            if (t->kind == TREATY_PEACE && t->IsBetween(owner, x)) exists = true;
        if (!exists) {
            CTreaty* t = new CTreaty;
            t->Init(TREATY_PEACE);
            t->firstCountry = owner;
            t->secondCountry = x;
            WorldTreaties().AddTail(t);
        }
    }
    if (CRelationTable* table = MilitaryRelationTable(owner)) {
        if (CRelation* r = table->Get(x)) r->atWar = 0;
        table->RecomputeWarFlags();
    }
}

CFieldDescriptor* CTreaty::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.Keyword(KW_type, TreatyKindToToken(kind));
    w.Tag(KW_country, firstCountry);
    w.Tag(KW_country, secondCountry);
    w.Int(KW_continent, continent);
    w.Date(KW_startdate, startDate);
    w.Date(KW_expirydate, expiryDate);
    return w.Release();
}

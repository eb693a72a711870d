#include "military/Leader.h"

#include <cstdio>

#include "military/LeaderTraits.h"
#include "core/Keywords.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/ScriptIo.h"

namespace {
int gLiveLeaders = 0;
} // namespace

CLeader::CLeader() { ++gLiveLeaders; }

CLeader::~CLeader() { --gLiveLeaders; }

int CLeader::LiveCount() { return gLiveLeaders; }

std::string CLeader::GetPortraitPath() const {
    if (!m_HasPicture) return {};
    return "gfx\\interface\\generals\\" + m_Picture + ".bmp";
}

void CLeader::SetPicture(const char* picture) {
    m_HasPicture = picture != nullptr;
    m_Picture = picture ? picture : "";
}

void CLeader::SetCountry(CCountry* country) {
    m_Country = country;
    if (country) countryIndex = MilitaryCountryIndex(country);
}

std::string CLeader::GetRankText() const {
    switch (kind) {
    case LEADER_GENERAL:
        return MilitaryText("GENERAL");
    case LEADER_ADMIRAL:
        return MilitaryText("ADMIRAL");
    case LEADER_COMMANDER:
        return MilitaryText("COMMANDER");
    default:
        return {};
    }
}

float CLeader::GetBonus(int column) const {
    return LeaderBonusOf(personality, background, column);
}

float CLeader::EffectTotal() const { return LeaderEffectTotal(personality, background); }

std::string CLeader::ModifierTooltip() const {
    static const int kOrder[kLeaderBonusCount] = {0, 1, 2, 3, 9, 4, 5, 6, 7, 8};
    static const char* const kGeneralKeys[kLeaderBonusCount] = {
        "LMTT_SHOCK", "LMTT_DEFENCE", "LMTT_ELAN",      "LMTT_ORG",  "LMTT_SPEED",
        "LMTT_TERRAIN", "LMTT_ATTRITION", "LMTT_FIRE", "LMTT_EXP", "LMTT_REL"};
    std::string out;
    for (int column : kOrder) {
        const float bonus = GetBonus(column);
        if (bonus == 0.0f) continue;
        const char* key = kGeneralKeys[column];
        if (kind == LEADER_ADMIRAL && column == LB_SHOCK) key = "LMTT_TORPEDO";
        if (kind == LEADER_ADMIRAL && column == LB_FIRE) key = "LMTT_GUN";
        out += MilitaryFormatSignedValue(key, bonus >= 0.0f ? "+" : "", bonus);
    }
    return out;
}

std::string CLeader::GetDescription() const {
    return std::string(GetName()) + "\n" + PersonalityName(personality) + " / " +
           BackgroundName(background) + "\n" + ModifierTooltip();
}

void CLeader::SetGenericPicture() {
    const unsigned n = static_cast<unsigned>(GetId().id);
    char buf[32];
    if (kind == LEADER_ADMIRAL)
        std::snprintf(buf, sizeof buf, "generic_admiral%u", n % 11);
    else
        std::snprintf(buf, sizeof buf, "generic%u", n % 22);
    SetPicture(buf);
}

void CLeader::Randomise(int index) {
    countryIndex = index;
    startDate = MilitaryToday();
    deathDate = startDate;
    deathDate.AddYears(kRandomLeaderYears);
    while (personality == 0) personality = MilitaryRandom() % kPersonalityCount;
    while (background == 0) background = MilitaryRandom() % kBackgroundCount;
    SetGenericPicture();
}

void CLeader::InitFromRecord(const CLeaderRecord& record) {
    SetId(record.id);
    SetName(record.name.c_str());
    personality = record.personality;
    background = record.background;
    kind = record.kind;
    deathDate = record.deathDate;
    startDate = record.startDate;
    SetGenericPicture();
}

CLeader* CLeader::FindById(const CObjectId& id) {
    return dynamic_cast<CLeader*>(FindObjectById(id));
}

int CLeader::Read(CParser* p) {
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
        std::string text;
        int rr = 0;
        switch (milio::LhsKind(p)) {
        case KW_name:
            if (milio::RhsName(p, text)) SetName(text.c_str());
            break;
        case KW_location:
            if (milio::RhsIsNumber(p)) location = static_cast<int16_t>(milio::RhsInt(p));
            break;
        case KW_date:
        case KW_startdate:
        case KW_deathdate:
        case KW_enddate: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "no left curly");
                break;
            }
            const int key = milio::LhsKind(p);
            const bool start = key == KW_date || key == KW_startdate;
            rr = milio::ReadDate(p, start ? startDate : deathDate);
            break;
        }
        case KW_type:
        case KW_category:
            if (milio::RhsKind(p) == KW_general)
                kind = LEADER_GENERAL;
            else if (milio::RhsKind(p) == KW_admiral)
                kind = LEADER_ADMIRAL;
            else
                milio::Error(p, "unknown leader type");
            break;
        case KW_picture:
            if (milio::RhsName(p, text)) SetPicture(text.c_str());
            break;
        case KW_background:
            background = BackgroundFromToken(milio::RhsKind(p), milio::RhsText(p));
            break;
        case KW_personality:
            personality = PersonalityFromToken(milio::RhsKind(p), milio::RhsText(p));
            break;
        case KW_dormant:
            if (milio::RhsIsYes(p)) dormant = 1;
            break;
        case KW_id: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "no left curly");
                break;
            }
            CObjectId id;
            rr = milio::ReadId(p, id);
            if (!id.IsNull()) SetId(id);
            break;
        }
        default:
            // The rest of the block is skipped so that the reader that called
            // this one goes on after the leader, not inside it.
            milio::Error(p, "Leader : unexpected field");
            rr = milio::RhsIsBlock(p) && milio::SkipBlock(p) == -1 ? -1 : -2;
            if (rr == -2 && milio::SkipBlock(p) == -1) rr = -1;
            break;
        }
        if (rr == -1 || rr == -2) {
            result = rr;
            break;
        }
    }
    // Complete what the block left out.
    EnsureReadId(*this, kReadIdTypeLeader);
    if (startDate.IsAfter(deathDate)) startDate.year = static_cast<int16_t>(deathDate.year - 1);
    SetCountry(MilitaryParserCountry(p));
    if (!m_HasPicture) SetGenericPicture();
    return result;
}

CFieldDescriptor* CLeader::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    w.Int(KW_location, location);
    w.Date(KW_startdate, startDate);
    w.Date(KW_deathdate, deathDate);
    w.Keyword(KW_type, kind == LEADER_ADMIRAL ? KW_admiral : KW_general);
    if (m_HasPicture) w.String(KW_picture, m_Picture);
    w.Keyword(KW_personality, PersonalityToToken(personality));
    w.Keyword(KW_background, BackgroundToToken(background));
    if (dormant) w.Yes(KW_dormant);
    return w.Release();
}

// ---- LeaderTable --------------------------------------------------------------

LeaderTable::~LeaderTable() { DeleteAll(); }

void LeaderTable::DeleteAll() {
    for (CLeader* l : *this) delete l;
    RemoveAll();
}

int LeaderTable::Read(CParser* p) {
    for (;;) {
        const int r = milio::ReadStatement(p);
        if (r == 0) {
            milio::TakeCloseBrace(p);
            return 0;
        }
        if (r == -1) return 0;
        if (r == -2) continue;
        const int key = milio::LhsKind(p);
        if (key != KW_leader && key != KW_historicalleader) {
            milio::Error(p, "LeaderTable : unexpected field");
            return -2;
        }
        if (!milio::RhsIsBlock(p)) {
            milio::Error(p, "no left curly");
            continue;
        }
        CLeader* leader = new CLeader;
        const int rr = leader->Read(p);
        AddHead(leader);
        RandomizeLeaderDate(leader);
        if (rr == -1) return 0;
    }
}

CFieldDescriptor* LeaderTable::Write() const {
    milio::BlockWriter w;
    for (CLeader* l : *this) w.Block(KW_historicalleader, l->Write());
    return w.Release();
}

// Stand-in: the leader executor's RandomizeLeaderDate (completing a death date
// given as a bare future year, on the host); it changes nothing until the
// leader executor is built.
void RandomizeLeaderDate(CLeader*) {}

#include "military/Leader.h"

#include <cstdio>

#include "military/LeaderTraits.h"
#include "military/MilitaryKeywords.h"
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
        case mkw::KW_NAME:
            if (milio::RhsName(p, text)) SetName(text.c_str());
            break;
        case mkw::KW_LOCATION:
            if (milio::RhsIsNumber(p)) location = static_cast<int16_t>(milio::RhsInt(p));
            break;
        case mkw::KW_DATE:
        case mkw::KW_STARTDATE:
        case mkw::KW_DEATHDATE:
        case mkw::KW_ENDDATE: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "no left curly");
                break;
            }
            const int key = milio::LhsKind(p);
            const bool start = key == mkw::KW_DATE || key == mkw::KW_STARTDATE;
            rr = milio::ReadDate(p, start ? startDate : deathDate);
            break;
        }
        case mkw::KW_TYPE:
        case mkw::KW_CATEGORY:
            if (milio::RhsKind(p) == mkw::KW_GENERAL)
                kind = LEADER_GENERAL;
            else if (milio::RhsKind(p) == mkw::KW_ADMIRAL)
                kind = LEADER_ADMIRAL;
            else
                milio::Error(p, "unknown leader type");
            break;
        case mkw::KW_PICTURE:
            if (milio::RhsName(p, text)) SetPicture(text.c_str());
            break;
        case mkw::KW_BACKGROUND:
            background = BackgroundFromToken(milio::RhsKind(p), milio::RhsText(p));
            break;
        case mkw::KW_PERSONALITY:
            personality = PersonalityFromToken(milio::RhsKind(p), milio::RhsText(p));
            break;
        case mkw::KW_DORMANT:
            if (milio::RhsIsYes(p)) dormant = 1;
            break;
        case mkw::KW_ID: {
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
    w.Id(mkw::KW_ID, GetId());
    w.String(mkw::KW_NAME, GetName());
    if (m_HasPicture) w.String(mkw::KW_PICTURE, m_Picture);
    w.Keyword(mkw::KW_CATEGORY, kind == LEADER_GENERAL   ? mkw::KW_GENERAL
                                : kind == LEADER_ADMIRAL ? mkw::KW_ADMIRAL
                                                         : mkw::KW_MONARCH);
    if (location != 0) w.Int(mkw::KW_LOCATION, location);
    if (dormant) w.Yes(mkw::KW_DORMANT);
    w.Keyword(mkw::KW_PERSONALITY, PersonalityToToken(personality));
    w.Keyword(mkw::KW_BACKGROUND, BackgroundToToken(background));
    w.Date(mkw::KW_DATE, startDate);
    w.Date(mkw::KW_DEATHDATE, deathDate);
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
        if (key != mkw::KW_LEADER && key != mkw::KW_HISTORICALLEADER) {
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
    for (CLeader* l : *this) w.Block(mkw::KW_HISTORICALLEADER, l->Write());
    return w.Release();
}

// Stand-in: the leader executor's RandomizeLeaderDate (completing a death date
// given as a bare future year, on the host); it changes nothing until the
// leader executor is built.
void RandomizeLeaderDate(CLeader*) {}

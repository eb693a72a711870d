/*
 * Implements a leader's behaviour and the reading and writing of leader blocks in script files. A
 * leader holds indexes for its personality and background rather than bonus values; its bonuses,
 * totals and tooltip text are looked up from the trait tables when asked for. Leaders come from
 * three sources: a random draw, a message record or a parsed block, and the generic portrait
 * depends on the id and kind being set first. LeaderTable owns the leaders it reads: it parses a
 * block into a new leader, links it in, then completes its death date.
 */
#include "military/Leader.h"

#include <cstdio>

#include "military/LeaderTraits.h"
#include "core/Keywords.h"
#include "core/FormatText.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/ScriptIo.h"
#include "world/Country.h"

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

// A null country clears the pointer but leaves countryIndex as it was, so the index can still name
// the country that PostKill addresses.
void CLeader::SetCountry(CCountry* country) {
    m_Country = country;
    if (country) countryIndex = country->GetIndex();
}

std::string CLeader::GetRankText() const {
    switch (kind) {
    case LEADER_GENERAL:
        return CTextDb::GetText("GENERAL");
    case LEADER_ADMIRAL:
        return CTextDb::GetText("ADMIRAL");
    case LEADER_COMMANDER:
        return CTextDb::GetText("COMMANDER");
    default:
        return {};
    }
}

// Nothing is stored per leader: the sum is taken from the trait tables on each call, so a later
// table load also changes the bonuses of leaders that already exist.
float CLeader::GetBonus(int column) const {
    return LeaderBonusOf(personality, background, column);
}

float CLeader::EffectTotal() const { return LeaderEffectTotal(personality, background); }

std::string CLeader::ModifierTooltip() const {
    // Display order, not storage order: column 9 (reliability) is shown right after column 3
    // (organisation). The key table below is indexed by column number, so reordering the lines
    // needs a change here only.
    static const int kOrder[kLeaderBonusCount] = {0, 1, 2, 3, 9, 4, 5, 6, 7, 8};
    static const char* const kGeneralKeys[kLeaderBonusCount] = {
        "LMTT_SHOCK", "LMTT_DEFENCE", "LMTT_ELAN",      "LMTT_ORG",  "LMTT_SPEED",
        "LMTT_TERRAIN", "LMTT_ATTRITION", "LMTT_FIRE", "LMTT_EXP", "LMTT_REL"};
    std::string out;
    for (int column : kOrder) {
        const float bonus = GetBonus(column);
        // The two rows can cancel out, for example +2 from the personality and -2 from the
        // background, and such a column gets no line.
        if (bonus == 0.0f) continue;
        const char* key = kGeneralKeys[column];
        if (kind == LEADER_ADMIRAL && column == LB_SHOCK) key = "LMTT_TORPEDO";
        if (kind == LEADER_ADMIRAL && column == LB_FIRE) key = "LMTT_GUN";
        out += FormatText(CTextDb::GetText(key), bonus >= 0.0f ? "+" : "", static_cast<double>(bonus));
    }
    return out;
}

std::string CLeader::GetDescription() const {
    return std::string(GetName()) + "\n" + PersonalityName(personality) + " / " +
           BackgroundName(background) + "\n" + ModifierTooltip();
}

// Needs the final id and kind. Id 40 gives "generic_admiral7" for an admiral (40 % 11) and
// "generic18" for the other kinds (40 % 22). The unsigned cast keeps the remainder from going
// negative.
void CLeader::SetGenericPicture() {
    const unsigned n = static_cast<unsigned>(GetId().id);
    char buf[32];
    if (kind == LEADER_ADMIRAL)
        std::snprintf(buf, sizeof buf, "generic_admiral%u", n % 11);
    else
        std::snprintf(buf, sizeof buf, "generic%u", n % 22);
    SetPicture(buf);
}

// The caller sets the id and kind beforehand, because the portrait is chosen from them at the end.
// Index 0 means "none" in both trait tables, so a draw of 0 is repeated; a trait that is already
// non-zero is kept and uses up no random number.
void CLeader::Randomise(int index) {
    countryIndex = index;
    startDate = MilitaryToday();
    deathDate = startDate;
    deathDate.AddYears(kRandomLeaderYears);
    while (personality == 0) personality = GameRandom() % kPersonalityCount;
    while (background == 0) background = GameRandom() % kBackgroundCount;
    SetGenericPicture();
}

// The portrait comes last because it reads the id and kind just copied. The record carries no
// country, so countryIndex and the country pointer are left alone.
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

// The cast gives null both when no object is found and when the id belongs to an object that is
// not a leader.
CLeader* CLeader::FindById(const CObjectId& id) {
    return dynamic_cast<CLeader*>(FindObjectById(id));
}

// Changes nothing in the leader itself; the work happens when the event is executed, which ends in
// the leader's deletion. Callers must not rely on the pointer afterwards.
void CLeader::PostKill() const {
    auto* m = new CCatalogueEvent(kEventKillLeader, CObjectId(kIdTypeCountry, countryIndex));
    m->SetObjectId(kEventHeaderSize, GetId());
    ScheduleBroadcastEvent(m, MilitaryToday());
}

// The callback handles one key at a time, and its result decides whether the block goes on: 0
// continues, a negative value is passed out as the result. The completion steps after the block
// run even then, so a leader cut short still gets an id, a country and a portrait.
int CLeader::Read(CParser* p) {
    const int result = p->ReadBlock([&]() -> int {
        std::string text;
        switch (milio::LhsKind(p)) {
        case KW_name:
            if (milio::RhsName(p, text)) SetName(text.c_str());
            return 0;
        case KW_location:
            if (milio::RhsIsNumber(p)) location = static_cast<int16_t>(milio::RhsInt(p));
            return 0;
        case KW_date:
        case KW_startdate:
        case KW_deathdate:
        case KW_enddate: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "no left curly");
                return 0;
            }
            const int key = milio::LhsKind(p);
            // "date" and "startdate" both fill the start date; "deathdate" and "enddate" both fill
            // the death date.
            const bool start = key == KW_date || key == KW_startdate;
            return p->ReadValueBlock(start ? startDate : deathDate);
        }
        case KW_type:
        case KW_category:
            // The writer calls every kind but the first two a monarch; such a
            // leader reads back as the third kind.
            if (milio::RhsKind(p) == KW_general)
                kind = LEADER_GENERAL;
            else if (milio::RhsKind(p) == KW_admiral)
                kind = LEADER_ADMIRAL;
            else if (milio::RhsKind(p) == KW_monarch)
                kind = LEADER_COMMANDER;
            else
                milio::Error(p, "unknown leader type");
            return 0;
        case KW_picture:
            if (milio::RhsName(p, text)) SetPicture(text.c_str());
            return 0;
        case KW_background:
            background = BackgroundFromToken(milio::RhsKind(p), milio::RhsText(p));
            return 0;
        case KW_personality:
            personality = PersonalityFromToken(milio::RhsKind(p), milio::RhsText(p));
            return 0;
        case KW_dormant:
            if (milio::RhsIsYes(p)) dormant = 1;
            return 0;
        case KW_id: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "no left curly");
                return 0;
            }
            CObjectId id;
            const int r = p->ReadValueBlock(id);
            // A null id is dropped, leaving the completion step below to deal with the leader's
            // id.
            if (!id.IsNull()) SetId(id);
            return r;
        }
        default:
            // The rest of the block is skipped so that the reader that called
            // this one goes on after the leader, not inside it.
            if (p->Reject("Leader : unexpected field", 0) == -1) return -1;
            return milio::SkipBlock(p) == -1 ? -1 : -2;
        }
    });
    // Complete what the block left out.
    EnsureReadId(*this, kReadIdTypeLeader);
    // Only the year moves: a start in 1840 with a death in 1836 becomes a start in 1835, with day
    // and month kept.
    if (startDate.IsAfter(deathDate)) startDate.year = static_cast<int16_t>(deathDate.year - 1);
    SetCountry(p->GetCurrentCountry());
    // Has to follow the id step, since the generic portrait is derived from the id.
    if (!m_HasPicture) SetGenericPicture();
    return result;
}

CFieldDescriptor* CLeader::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    // Generic portraits set the flag too, so they are saved by name and come back as explicit
    // pictures.
    if (m_HasPicture) w.String(KW_picture, m_Picture);
    w.Keyword(KW_category, kind == LEADER_GENERAL ? KW_general : kind == LEADER_ADMIRAL ? KW_admiral : KW_monarch);
    // Location and dormant are left out when zero, which is the value a new leader starts with.
    if (location != 0) w.Int(KW_location, location);
    if (dormant) w.Yes(KW_dormant);
    w.Keyword(KW_personality, PersonalityToToken(personality));
    w.Keyword(KW_background, BackgroundToToken(background));
    w.Date(KW_date, startDate);
    w.Date(KW_deathdate, deathDate);
    return w.Release();
}

// ---- LeaderTable --------------------------------------------------------------

LeaderTable::~LeaderTable() { DeleteAll(); }

// Emptying the list after the deletes leaves no dangling pointers, so the table can be filled
// again or destroyed later.
void LeaderTable::DeleteAll() {
    for (CLeader* l : *this) delete l;
    RemoveAll();
}

int LeaderTable::Read(CParser* p) {
    const int result = p->ReadBlock([&]() -> int {
        const int key = milio::LhsKind(p);
        if (key != KW_leader && key != KW_historicalleader) {
            milio::Error(p, "LeaderTable : unexpected field");
            return -2;
        }
        if (!milio::RhsIsBlock(p)) {
            milio::Error(p, "no left curly");
            return 0;
        }
        CLeader* leader = new CLeader;
        const int r = leader->Read(p);
        // Linked in before the result is looked at, so that a leader cut short by the end of the
        // file is still owned and freed by the table. The date step follows Read because it uses
        // the id and the dormant flag.
        AddHead(leader);
        RandomizeLeaderDate(leader);
        // A leader's -2 becomes 0 here: its block has already been skipped to the end, so one
        // unexpected field costs the rest of that leader and not the rest of the table.
        return r == -1 ? -1 : 0;
    });
    // A table that runs into the end of the file keeps what it has read.
    return result == -1 ? 0 : result;
}

CFieldDescriptor* LeaderTable::Write() const {
    milio::BlockWriter w;
    for (CLeader* l : *this) w.Block(KW_historicalleader, l->Write());
    return w.Release();
}

// A death date given as a bare future year (the first of January as read)
// gets a day and a month. Every machine completes it alike: the day and month
// come from the leader's id, which every machine shares, and not from the
// shared generator, whose state differs between machines once the game runs
// (a change of tag reads leaders files during the game).
void RandomizeLeaderDate(CLeader* leader) {
    if (!leader || leader->dormant) return;
    CDate& death = leader->deathDate;
    if (death.day != 0 || death.month != 0 || !death.IsAfter(MilitaryToday())) return;
    const CObjectId& id = leader->GetId();
    // Unsigned arithmetic wraps in a defined way, so equal ids give equal results everywhere.
    // Changing a constant or a step changes the dates, and machines would then disagree.
    uint32_t x = uint32_t(uint16_t(id.type)) * 65599u + uint32_t(id.id);
    x ^= x >> 16;
    x *= 0x45d9f3bu;
    x ^= x >> 16;
    x *= 0x45d9f3bu;
    x ^= x >> 16;
    death.day = static_cast<int8_t>(x % CDate::kDaysPerMonth);
    // Uses the quotient left over from the day, so that the month does not simply follow the day.
    death.month = static_cast<int8_t>((x / CDate::kDaysPerMonth) % CDate::kMonthsPerYear);
}

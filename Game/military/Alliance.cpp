#include "military/Alliance.h"

#include "core/Keywords.h"
#include "military/MilitaryServices.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/ScriptIo.h"

namespace {
constexpr int kMsgTickLoop = 26;
constexpr int kMsgKindAllianceExpiry = 41;
} // namespace

void CAlliance::Init() {
    members.RemoveAll();
    secondList.RemoveAll();
    openRequests = 0;
    defensive = 0;
    dissolved = 0;
    exception = 0;
    startDate = MilitaryToday();
    expiryDate = startDate;
    expiryDate.AddYears(kAllianceYears);
}

int CAlliance::GetLeader() const {
    auto first = members.First();
    return first ? first->value : 0;
}

bool CAlliance::IsMember(int country) const {
    if (!warSide && openRequests == 0 && members.GetCount() < 2) return false;
    return members.Contains(country);
}

void CAlliance::ChooseLeader() {
    for (auto pos = members.First(); pos; pos = CList<int>::Next(pos)) {
        const int c = pos->value;
        if (MilitaryCountryPlayerKind(c) == 0) continue;
        if (c == 0) return;
        members.RemoveNode(pos);
        members.AddHead(c);
        return;
    }
}

bool CAlliance::IsAlive() const {
    return warSide || openRequests != 0 || members.GetCount() >= 2 || !secondList.IsEmpty();
}

int CAlliance::HandleEvent(CZUEvent* message) {
    if (MilitaryMessageId(message) != kMsgTickLoop) return 0;
    return Tick();
}

int CAlliance::Tick() {
    for (auto pos = members.First(); pos;) {
        auto next = CList<int>::Next(pos);
        if (!MilitaryCountryExists(pos->value)) members.RemoveNode(pos);
        pos = next;
    }
    if (IsAlive()) {
        if (warSide || !MilitaryToday().IsAfter(expiryDate)) return 0;
        // Expired: the local player hears of it when it still held together.
        if (openRequests != 0 || members.GetCount() >= 2) {
            int local = -1;
            for (int c : members)
                if (MilitaryCountryPlayerKind(c) == 1) local = c;
            if (local >= 0) {
                std::string names;
                for (int c : members) {
                    if (c == local) continue;
                    if (!names.empty()) names += ", ";
                    names += MilitaryCountryName(c);
                }
                MilitaryShowMessage(kMsgKindAllianceExpiry, names);
            }
        }
    }
    MilitaryQueueRefreshWindows();
    members.RemoveAll();
    dissolved = 1;
    RecomputeAllRelationFlags();
    return 1;
}

int CAlliance::Read(CParser* p) {
    for (;;) {
        const int r = milio::ReadStatement(p);
        if (r == 0) {
            milio::TakeCloseBrace(p);
            break;
        }
        if (r == -1) {
            EnsureReadId(*this, kReadIdTypeAlliance);
            return -1;
        }
        if (r == -2) continue;
        const int key = milio::LhsKind(p);
        const bool blockKey = key == KW_id || key == KW_participant ||
                              key == KW_startdate || key == KW_expirydate;
        if (blockKey && !milio::RhsIsBlock(p)) {
            milio::Error(p, "No Left Curly");
            continue;
        }
        switch (key) {
        case KW_id: {
            CObjectId id;
            if (milio::ReadId(p, id) == -1) return -1;
            if (!id.IsNull()) SetId(id);
            break;
        }
        case KW_name:
            SetName(milio::RhsText(p));
            break;
        case KW_defensive:
            defensive = milio::RhsIsYes(p) ? 1 : 0;
            break;
        case KW_exception:
            exception = MilitaryCountryByTag(milio::RhsText(p));
            break;
        case KW_participant: {
            bool bad = false;
            const int rr = milio::ReadWords(p, [&](const std::string& tag) {
                if (bad) return;
                const int c = MilitaryCountryByTag(tag.c_str());
                if (c == 0) {
                    bad = true;
                    return;
                }
                members.AddTail(c);
            });
            if (bad) {
                milio::Error(p, "Illegal Tag");
                EnsureReadId(*this, kReadIdTypeAlliance);
                return -2;
            }
            if (rr == -1) return -1;
            break;
        }
        case KW_startdate:
            if (milio::ReadDate(p, startDate) == -1) return -1;
            break;
        case KW_expirydate:
            if (milio::ReadDate(p, expiryDate) == -1) return -1;
            break;
        default:
            milio::Error(p, "Illegal thingie");
            EnsureReadId(*this, kReadIdTypeAlliance);
            return -2;
        }
    }
    EnsureReadId(*this, kReadIdTypeAlliance);
    return 0;
}


CFieldDescriptor* CAlliance::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    w.YesNo(KW_defensive, defensive != 0);
    w.Tag(KW_exception, exception);
    milio::BlockWriter list;
    for (int c : members) list.TagValue(c);
    w.Block(KW_participant, list.Release());
    w.Date(KW_startdate, startDate);
    w.Date(KW_expirydate, expiryDate);
    return w.Release();
}

/*
 * Keeps a coalition's ordered member list, in which the first entry leads, and decides when the
 * coalition ends. The loop tick event leads to Tick, which drops countries that no longer exist,
 * tests for life and expiry and, at the end, empties the list and has the relation flags
 * recomputed. Read and Write carry the saved part of the state as a block of keys. Every coalition
 * joins one shared change stamp, so a single number covers all their member lists.
 */
#include "military/Alliance.h"

#include <atomic>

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
constexpr int kMsgKindAllianceExpiry = 41;

std::atomic<std::uint64_t> gMembersStamp{0};
} // namespace

// The relaxed load gives the number alone: it does not order access to the member lists between
// threads.
std::uint64_t CoalitionMembersStamp() {
    return gMembersStamp.load(std::memory_order_relaxed);
}

CAlliance::CAlliance() {
    members.JoinStampGroup(&gMembersStamp);
}

// Leaves warSide as it was, so a war side remains one.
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

// With country 7 as sole member and no open requests, an alliance answers false for 7, even while
// secondList keeps it alive.
bool CAlliance::IsMember(int country) const {
    if (!warSide && openRequests == 0 && members.GetCount() < 2) return false;
    return members.Contains(country);
}

void CAlliance::ChooseLeader() {
    for (auto pos = members.First(); pos; pos = CList<int>::Next(pos)) {
        const int c = pos->value;
        if (GetControllerKind(c) == CONTROLLER_COMPUTER) continue;
        if (c == 0) return;
        // Unlinking and re-adding changes the list under the loop, so the method must return right
        // after it.
        members.RemoveNode(pos);
        members.AddHead(c);
        return;
    }
}

bool CAlliance::IsAlive() const {
    return warSide || openRequests != 0 || members.GetCount() >= 2 || !secondList.IsEmpty();
}

// Expiry day itself still counts as valid; only a later day makes the alliance leave.
bool CAlliance::IsLeaving() const {
    return dissolved != 0 || !IsAlive() || (!warSide && MilitaryToday().IsAfter(expiryDate));
}

int CAlliance::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kMsgTickLoop) return 0;
    return Tick();
}

int CAlliance::Tick() {
    for (auto pos = members.First(); pos;) {
        // Fetched before the removal, because the node at pos can't be followed afterwards.
        auto next = CList<int>::Next(pos);
        if (!GetCountryByIndex(pos->value)) members.RemoveNode(pos);
        pos = next;
    }
    if (IsAlive()) {
        if (warSide || !MilitaryToday().IsAfter(expiryDate)) return 0;
        // Expired: the local player hears of it when it still held together.
        if (openRequests != 0 || members.GetCount() >= 2) {
            int local = -1;
            for (int c : members)
                if (GetControllerKind(c) == CONTROLLER_LOCAL_HUMAN) local = c;
            if (local >= 0) {
                std::string names;
                for (int c : members) {
                    if (c == local) continue;
                    if (!names.empty()) names += ", ";
                    names += GetCountryNameById(c);
                }
                MilitaryShowMessage(kMsgKindAllianceExpiry, names);
            }
        }
    }
    MilitaryQueueRefreshWindows();
    members.RemoveAll();
    // Needed besides the emptied list: open requests or a non-empty secondList would still make
    // IsAlive true, and IsLeaving must now hold.
    dissolved = 1;
    RecomputeAllRelationFlags();
    return 1;
}

int CAlliance::Read(CParser* p) {
    const int result = p->ReadBlock([&]() -> int {
        const int key = milio::LhsKind(p);
        const bool blockKey = key == KW_id || key == KW_participant ||
                              key == KW_startdate || key == KW_expirydate;
        if (blockKey && !milio::RhsIsBlock(p)) {
            milio::Error(p, "No Left Curly");
            return 0;
        }
        switch (key) {
        case KW_id: {
            CObjectId id;
            const int r = p->ReadValueBlock(id);
            if (!id.IsNull()) SetId(id);
            return r;
        }
        case KW_name:
            SetName(milio::RhsText(p));
            return 0;
        case KW_defensive:
            defensive = milio::RhsIsYes(p) ? 1 : 0;
            return 0;
        case KW_exception:
            exception = GetCountryIdByTag(milio::RhsText(p));
            return 0;
        case KW_participant: {
            bool bad = false;
            // Tags are appended in file order, so the first one read into an empty list leads. If
            // the second of three is unknown, the first stays a member, the third is ignored and
            // the result is -2.
            const int r = milio::ReadWords(p, [&](const std::string& tag) {
                if (bad) return;
                const int c = GetCountryIdByTag(tag.c_str());
                if (c == 0)
                    bad = true;
                else
                    members.AddTail(c);
            });
            if (bad) {
                milio::Error(p, "Illegal Tag");
                return -2;
            }
            return r == -1 ? -1 : 0;
        }
        case KW_startdate:
            return p->ReadValueBlock(startDate);
        case KW_expirydate:
            return p->ReadValueBlock(expiryDate);
        default:
            // Reported and passed over whole; the block reads on.
            return p->Reject("Illegal thingie", 0);
        }
    });
    // Runs after the whole block, whatever its result, since the id key may stand anywhere in it
    // or be absent.
    EnsureReadId(*this, kReadIdTypeAlliance);
    return result;
}

CFieldDescriptor* CAlliance::Write() const {
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    w.String(KW_name, GetName());
    w.YesNo(KW_defensive, defensive != 0);
    w.Tag(KW_exception, exception);
    milio::BlockWriter list;
    // List order is kept, so the leader is still first when the block is read back.
    for (int c : members) list.TagValue(c);
    w.Block(KW_participant, list.Release());
    w.Date(KW_startdate, startDate);
    w.Date(KW_expirydate, expiryDate);
    return w.Release();
}

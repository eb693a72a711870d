/*
 * Exercises a doubly linked value list, a list that owns its objects and a depth-sorted display
 * list. Most tests build a short list, change it and flatten it into a vector with a small helper,
 * so that one comparison covers both order and content. The hard cases change a list from inside a
 * walk, a broadcast or a draw, and the expected logs pin down who is still visited. The receivers
 * write to a log and a live counter owned by the test, so these are declared before the lists and
 * objects that use them.
 */
#include "core/LayerList.h"
#include "core/List.h"
#include "core/ObjectId.h"
#include "core/OwningList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Goes from head to tail through the iterators. Compared together with BackwardValues, it shows a
// list whose two directions have come apart.
std::vector<int> Values(const CList<int>& l) {
    std::vector<int> out;
    for (int v : l) out.push_back(v);
    return out;
}

// Starts at the tail and follows the previous links until null, so an empty list gives an empty
// vector. A removal that mended only the forward links would pass Values and fail here.
std::vector<int> BackwardValues(const CList<int>& l) {
    std::vector<int> out;
    for (auto* n = l.Last(); n; n = CList<int>::Prev(n)) out.push_back(n->value);
    return out;
}

TEST(List, InsertionAndRemovalKeepBothDirectionsAndCount) {
    CList<int> l;
    EXPECT_TRUE(l.IsEmpty());
    l.AddTail(2);
    l.AddTail(3);
    l.AddHead(1);
    auto* three = l.Find(3);
    l.InsertBefore(25, three);
    l.InsertBefore(0, l.First()); // at the head: becomes the head
    EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 25, 3}));
    EXPECT_EQ(BackwardValues(l), (std::vector<int>{3, 25, 2, 1, 0}));
    EXPECT_EQ(l.GetCount(), 5);
    // Positions count from 0 at the head: in 0, 1, 2, 25, 3 position 3 holds 25.
    EXPECT_EQ(l.ListItemAt(3), 25);

    EXPECT_TRUE(l.Remove(0));  // head
    EXPECT_TRUE(l.Remove(3));  // tail
    EXPECT_TRUE(l.Remove(2));  // middle
    // A value that is not there and a null node are both refused with false, and the checks below
    // show that neither touches the contents or the count.
    EXPECT_FALSE(l.Remove(42));
    EXPECT_FALSE(l.RemoveNode(nullptr));
    EXPECT_EQ(Values(l), (std::vector<int>{1, 25}));
    EXPECT_EQ(BackwardValues(l), (std::vector<int>{25, 1}));
    EXPECT_EQ(l.GetCount(), 2);

    l.Clear();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.First(), nullptr);
    EXPECT_EQ(l.Last(), nullptr);
    l.InsertBefore(7, nullptr); // empty list, null position: the new head
    EXPECT_EQ(Values(l), (std::vector<int>{7}));
}

TEST(List, FindFromWalksTowardTheTail) {
    CList<int> l;
    for (int v : {5, 6, 5, 7, 5}) l.AddTail(v);
    auto* first = l.Find(5);
    // In 5, 6, 5, 7, 5 this search starts at the 6 and lands on the third element; the next one
    // starts at the 7 and lands on the fifth.
    auto* second = l.FindFrom(CList<int>::Next(first), 5);
    auto* third = l.FindFrom(CList<int>::Next(second), 5);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(CList<int>::Next(third), nullptr);
    // A null start is allowed and finds nothing, so a loop over matches can run off the tail
    // without a check of its own.
    EXPECT_EQ(l.FindFrom(CList<int>::Next(third), 5), nullptr);
    EXPECT_TRUE(l.Contains(7));
    EXPECT_FALSE(l.Contains(8));
}

struct Pair {
    int a, b;
};
// A record list with its own equality.
class CPairList : public CList<Pair> {
public:
    // Pair has no operator==, so searches depend on this override. Both fields must match in their
    // places: {1, 2} is not {2, 1}.
    bool Equals(const Pair& x, const Pair& y) const override { return x.a == y.a && x.b == y.b; }
};

TEST(List, ValueListsCompareByValue) {
    CList<float> floats;
    // 0.5 and 0.25 are exact in binary, so comparing them with plain equality involves no
    // rounding.
    floats.AddTail(0.5f);
    EXPECT_TRUE(floats.Contains(0.5f));
    EXPECT_FALSE(floats.Contains(0.25f));

    CList<CObjectId> ids;
    ids.AddTail(CObjectId(3, 7));
    EXPECT_TRUE(ids.Contains(CObjectId(3, 7)));
    // One part of the id differs at a time, so a comparison that looked at only one of the two
    // would be caught.
    EXPECT_FALSE(ids.Contains(CObjectId(4, 7)));
    EXPECT_FALSE(ids.Contains(CObjectId(3, 8)));

    CPairList pairs;
    pairs.AddTail({1, 2});
    EXPECT_TRUE(pairs.Contains({1, 2}));
    EXPECT_FALSE(pairs.Contains({2, 1}));
}

// Removals from inside a walk: the node the walk is on, the next one, the
// previous one, all of them. Every element still in the list is visited once
// and nothing freed is touched (the sanitizer build checks the latter).
struct WalkCase {
    const char* name;
    int removeWhenAt;    // value at which the callback removes
    std::vector<int> remove; // values it removes then
    // Values handed to the callback, in order. An element removed before the walk reaches it is
    // missing here.
    std::vector<int> visited;
    std::vector<int> after;
};

TEST(List, ForEachSurvivesRemovalsFromTheCallback) {
    // In "everything" the callback gets 1, then 2, where it removes all four, so 3 and 4 are not
    // visited. In "previous" the 2 goes when the walk is at 3, too late to change what was
    // visited, so all four values are recorded.
    const WalkCase cases[] = {
        {"current", 2, {2}, {1, 2, 3, 4}, {1, 3, 4}},
        {"next", 2, {3}, {1, 2, 4}, {1, 2, 4}},
        {"next two", 1, {2, 3}, {1, 4}, {1, 4}},
        {"previous", 3, {2}, {1, 2, 3, 4}, {1, 3, 4}},
        {"tail from head", 1, {4}, {1, 2, 3}, {1, 2, 3}},
        {"everything", 2, {1, 2, 3, 4}, {1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CList<int> l;
        for (int v : {1, 2, 3, 4}) l.AddTail(v);
        std::vector<int> visited;
        l.ForEach([&](int v) {
            visited.push_back(v);
            if (v == c.removeWhenAt)
                for (int r : c.remove) l.Remove(r);
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(Values(l), c.after);
        // Walks the links from the tail as well: a removed node still linked on that side would
        // make this too long.
        EXPECT_EQ(BackwardValues(l).size(), c.after.size());
        EXPECT_EQ(l.GetCount(), static_cast<int>(c.after.size()));
    }
}

TEST(List, RemovedElementsAreGoneForSearchesDuringAWalk) {
    CList<int> l;
    for (int v : {1, 2, 3}) l.AddTail(v);
    for (int v : l.Walk()) {
        // The change is made once, at 1, so the 2 added again below does not set off another
        // round.
        if (v != 1) continue;
        l.Remove(2);
        EXPECT_FALSE(l.Contains(2));
        // The count drops at once, while the walk still stands on 1, and does not wait for the
        // walk to end.
        EXPECT_EQ(l.GetCount(), 2);
        l.AddTail(2); // re-added during the walk: visited at the end
    }
    EXPECT_EQ(Values(l), (std::vector<int>{1, 3, 2}));
}

TEST(List, RemoveAllInsideAWalkEndsItSafely) {
    CList<int> l;
    for (int v : {1, 2, 3}) l.AddTail(v);
    int calls = 0;
    l.ForEach([&](int) {
        ++calls;
        l.RemoveAll();
    });
    // The first callback empties the list, so 2 and 3 are not handed out and the count stays at 1
    // instead of 3.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.First(), nullptr);
}

// Every kind of change of what a list holds, made on the list 1 2 3.
struct SMembershipChange {
    const char* what;
    // Gets a list that holds 1, 2, 3, so a change may count on Find(2) and Last() giving a node.
    std::function<void(CList<int>&)> change;
};
// Built on the first call and shared by both stamp tests, so they cover the same kinds of change.
const std::vector<SMembershipChange>& MembershipChanges() {
    static const std::vector<SMembershipChange> changes = {
        {"add at the tail", [](CList<int>& l) { l.AddTail(9); }},
        {"add at the head", [](CList<int>& l) { l.AddHead(8); }},
        {"insert in the middle", [](CList<int>& l) { l.InsertBefore(7, l.Find(2)); }},
        {"insert past the end", [](CList<int>& l) { l.InsertBefore(6, nullptr); }},
        {"remove a value", [](CList<int>& l) { l.Remove(1); }},
        {"remove a node", [](CList<int>& l) { l.RemoveNode(l.Last()); }},
        {"remove during a walk (a mark)",
         [](CList<int>& l) {
             // Removes the element that the walk is standing on, unlike the plain Remove above,
             // which happens with no walk under way.
             l.ForEach([&](int v) {
                 if (v == 2) l.Remove(2);
             });
         }},
        {"remove all during a walk", [](CList<int>& l) { l.ForEach([&](int) { l.RemoveAll(); }); }},
        {"clear", [](CList<int>& l) { l.Clear(); }},
        {"clear an empty list", [](CList<int>& l) { l.Clear(); }},
    };
    return changes;
}

// Every change of what a list holds moves its stamp to a value that no list
// had before; reads, walks and stores of values leave it.
TEST(List, EveryChangeOfMembershipGivesANewStamp) {
    const std::vector<SMembershipChange>& changes = MembershipChanges();
    CList<int> other;
    // A list that has not been changed yet has stamp 0.
    EXPECT_EQ(other.GetChangeStamp(), 0u);
    // Stamps recorded from both lists. With a counter for each list, l would go from 3 to 4 in
    // every round that makes one change, and the second such round would find its 4 already in
    // here.
    std::vector<std::uint64_t> seen;
    for (const auto& c : changes) {
        CList<int> l;
        for (int v : {1, 2, 3}) l.AddTail(v);
        other.AddTail(0); // another list's change between
        seen.push_back(other.GetChangeStamp());
        const std::uint64_t before = l.GetChangeStamp();
        c.change(l);
        const std::uint64_t after = l.GetChangeStamp();
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), after), 0) << c.what;
        seen.push_back(after);
    }

    CList<int> l;
    for (int v : {1, 2, 3}) l.AddTail(v);
    const std::uint64_t stamp = l.GetChangeStamp();
    *l.begin() = 5;
    l.First()->value = 4;
    l.ForEach([](int&) {});
    for (int v : l.Walk()) (void)v;
    // The 4 was stored over the 5 written through the iterator, so the search has to read the
    // current value of the node.
    EXPECT_TRUE(l.Contains(4));
    // A removal that finds nothing leaves the membership as it was, so it must not move the stamp.
    EXPECT_FALSE(l.Remove(42));
    EXPECT_FALSE(l.RemoveNode(nullptr));
    EXPECT_EQ(l.GetChangeStamp(), stamp);
}

// A group's stamp follows every change of every list of the group, and only
// theirs: a change of a list outside it, reads, walks and stores of values
// leave it.
TEST(List, GroupStampFollowsEveryChangeOfItsLists) {
    // The lists are handed its address, so it is declared first and outlives them.
    std::atomic<std::uint64_t> group{0};
    CList<int> outside;
    CList<int> member;
    // Joining comes before the first add, so that the group picks up the stamp of that add.
    member.JoinStampGroup(&group);
    member.AddTail(1);
    EXPECT_EQ(group.load(), member.GetChangeStamp());
    for (const SMembershipChange& c : MembershipChanges()) {
        CList<int> l;
        l.JoinStampGroup(&group);
        for (int v : {1, 2, 3})
            l.AddTail(v);
        EXPECT_EQ(group.load(), l.GetChangeStamp()) << c.what;
        const std::uint64_t before = group.load();
        // This list has not joined the group, so the change moves its own stamp only.
        outside.AddTail(0);
        EXPECT_EQ(group.load(), before) << c.what;
        c.change(l);
        EXPECT_EQ(group.load(), l.GetChangeStamp()) << c.what;
        EXPECT_NE(group.load(), before) << c.what;
        member.AddTail(2); // the last change of any list of the group counts
        EXPECT_EQ(group.load(), member.GetChangeStamp()) << c.what;
    }

    const std::uint64_t stamp = group.load();
    *member.begin() = 5;
    member.First()->value = 4;
    member.ForEach([](int&) {});
    for (int v : member.Walk())
        (void)v;
    EXPECT_FALSE(member.Remove(42));
    EXPECT_FALSE(member.RemoveNode(nullptr));
    EXPECT_EQ(group.load(), stamp);
}

// A receiver that answers as told and records who was offered what.
class Member : public CDrawable {
public:
    // Keeps the log pointer and writes through it on every call. The counter may be null for
    // members that need no counting.
    Member(std::string name, int answer, std::vector<std::string>* log, int* alive = nullptr)
        : CDrawable(name.c_str()), m_Answer(answer), m_Log(log), m_Alive(alive) {
        if (m_Alive) ++*m_Alive;
    }
    ~Member() override {
        if (m_Alive) --*m_Alive;
    }
    // Logs, then runs the hook, then reads the answer. The hook may therefore change m_Answer for
    // this very call, but must not delete this member.
    int HandleEvent(CZUEvent*) override {
        m_Log->push_back(m_Name);
        if (m_OnEvent) m_OnEvent();
        return m_Answer;
    }
    // Appends the pass to the name, as in "a:2", so the log tells which entry of an object was
    // drawn.
    int Draw(int pass) override {
        m_Log->push_back(m_Name + ":" + std::to_string(pass));
        return 0;
    }
    // 0 passes the message on, 1 asks for deletion, 2 asks for a move to the end and 3 takes the
    // message. Public, so that a test can change it between broadcasts.
    int m_Answer;
    std::function<void()> m_OnEvent;

private:
    std::vector<std::string>* m_Log;
    int* m_Alive;
};

std::vector<std::string> Names(const COwningList& l) {
    std::vector<std::string> out;
    for (CNamedObject* o : l) out.push_back(o->GetName());
    return out;
}

TEST(OwningList, BroadcastAnswersFromTheNewestBackwards) {
    struct Case {
        const char* name;
        int answerOfB; // a, b, c added in order; c answers 0, a answers 3
        std::vector<std::string> offered;
        std::vector<std::string> after;
        int result;
        int alive;
    };
    // c is asked first and answers 0, so b is next. Only when b also answers 0 does a get its
    // turn, and its 3 becomes the result. For 1 and 2 the list carries out b's request, stops
    // there and reports 3, just as if b had taken the message.
    const Case cases[] = {
        {"not taken", 0, {"c", "b", "a"}, {"a", "b", "c"}, 3, 3},
        {"delete me", 1, {"c", "b"}, {"a", "c"}, 3, 2},
        {"move to end", 2, {"c", "b"}, {"a", "c", "b"}, 3, 3},
        {"taken", 3, {"c", "b"}, {"a", "b", "c"}, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        int alive = 0;
        {
            COwningList l;
            l.AddTail(new Member("a", 3, &log, &alive));
            l.AddTail(new Member("b", c.answerOfB, &log, &alive));
            l.AddTail(new Member("c", 0, &log, &alive));
            // Null will do as the message, because Member does not look at it.
            EXPECT_EQ(l.Broadcast(nullptr), c.result);
            EXPECT_EQ(log, c.offered);
            EXPECT_EQ(Names(l), c.after);
            EXPECT_EQ(alive, c.alive);
        }
        EXPECT_EQ(alive, 0); // the list deletes what it owns
    }
}

TEST(OwningList, MovedMemberIsOfferedFirstNextTime) {
    std::vector<std::string> log;
    COwningList l;
    auto* a = new Member("a", 2, &log);
    l.AddTail(a);
    l.AddTail(new Member("b", 0, &log));
    // b answers 0, then a answers 2 and moves behind b. The list is now b, a, so the next
    // broadcast starts with a.
    l.Broadcast(nullptr);
    // With 0 from both members the message runs through the whole list, and the log shows its full
    // order.
    a->m_Answer = 0;
    log.clear();
    EXPECT_EQ(l.Broadcast(nullptr), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(OwningList, EmptyBroadcastCallsNobody) {
    COwningList l;
    // With nobody to ask, the result is the same 0 as when no member takes the message.
    EXPECT_EQ(l.Broadcast(nullptr), 0);
}

TEST(OwningList, MemberDeletingItsNeighbourDuringBroadcast) {
    std::vector<std::string> log;
    int alive = 0;
    COwningList l;
    auto* a = new Member("a", 0, &log, &alive);
    auto* b = new Member("b", 0, &log, &alive);
    auto* c = new Member("c", 0, &log, &alive);
    l.AddTail(a);
    l.AddTail(b);
    l.AddTail(c);
    // c is offered first and deletes b, the node the walk goes to next.
    c->m_OnEvent = [&] { l.Delete(b); };
    EXPECT_EQ(l.Broadcast(nullptr), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"a", "c"}));
}

// Writes each entry as name@depth/pass, such as "a@250/2", so one comparison checks order, depth
// and pass.
std::vector<std::string> Layers(const CLayerList& l) {
    std::vector<std::string> out;
    for (CLayerEntry* e : l)
        out.push_back(std::string(e->object->GetName()) + "@" + std::to_string(e->depth) + "/" +
                      std::to_string(e->pass));
    return out;
}

TEST(LayerList, InsertSortedKeepsDepthOrderNewestFirstAmongEquals) {
    std::vector<std::string> log;
    // Locals can be entered because the list does not own the objects it shows.
    Member a("a", 0, &log), b("b", 0, &log), c("c", 0, &log), d("d", 0, &log);
    CLayerList l;
    l.InsertSorted(&a, 250, 2);
    l.InsertSorted(&b, 100, 0);
    // Has the same depth as a but comes later, so it goes in front of a and is drawn before it.
    l.InsertSorted(&c, 250, 0);
    l.InsertSorted(&d, 500, 4);
    EXPECT_EQ(Layers(l), (std::vector<std::string>{"b@100/0", "c@250/0", "a@250/2", "d@500/4"}));
    l.DrawAll();
    EXPECT_EQ(log, (std::vector<std::string>{"b:0", "c:0", "a:2", "d:4"}));
}

TEST(LayerList, RemovalsKeepOtherEntriesInOrder) {
    std::vector<std::string> log;
    int alive = 0;
    Member map("map", 0, &log), arrow("arrow", 0, &log);
    // On the heap, because RemoveEntryAndDelete destroys the object along with its entry.
    auto* temp = new Member("temp", 0, &log, &alive);
    CLayerList l;
    l.InsertSorted(&map, 100, 0);
    l.InsertSorted(&arrow, 350, 0);
    l.InsertSorted(&map, 250, 2);
    l.InsertSorted(temp, 400, 1);
    l.InsertSorted(&map, 500, 4);

    // Object and pass together identify an entry: arrow is listed in pass 0 only, so pass 1 finds
    // nothing.
    EXPECT_FALSE(l.RemoveEntry(&arrow, 1));
    EXPECT_TRUE(l.RemoveEntryAndDelete(temp, 1));
    EXPECT_EQ(alive, 0);
    // The list is now map@100, map@250, arrow@350, map@500: two neighbours at the head and one
    // entry at the tail have to go, and arrow must stay linked.
    l.RemoveAllFor(&map);
    EXPECT_EQ(Layers(l), (std::vector<std::string>{"arrow@350/0"}));
    EXPECT_TRUE(l.RemoveEntry(&arrow, 0));
    EXPECT_TRUE(l.IsEmpty());
}

TEST(LayerList, BroadcastReachesEveryPassZeroEntryUntilOneAsksToBeDeleted) {
    std::vector<std::string> log;
    int alive = 0;
    Member low("low", 3, &log), other("pass1", 3, &log);
    auto* top = new Member("top", 0, &log, &alive);
    auto* mid = new Member("mid", 3, &log, &alive);
    CLayerList l;
    l.InsertSorted(&low, 10, 0);
    l.InsertSorted(mid, 20, 0);
    l.InsertSorted(&other, 25, 1);
    l.InsertSorted(top, 30, 0);
    // 3 does not stop the display list's broadcast, pass-1 entries are skipped.
    EXPECT_EQ(l.Broadcast(nullptr), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"top", "mid", "low"}));

    log.clear();
    // top answers 0 and is passed over; mid is then destroyed with its entry, and the broadcast
    // ends with 3 before it reaches low.
    mid->m_Answer = 1;
    EXPECT_EQ(l.Broadcast(nullptr), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"top", "mid"}));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(Layers(l), (std::vector<std::string>{"low@10/0", "pass1@25/1", "top@30/0"}));
    l.RemoveEntryAndDelete(top, 0);
    EXPECT_EQ(alive, 0);
}

TEST(LayerList, EntryRemovingItselfAndItsNeighbourWhileBeingDrawn) {
    std::vector<std::string> log;
    CLayerList l;
    // Takes out its own entry and its victim's while being drawn, so the walk loses both the entry
    // it is on and the next one. The test must set both pointers before DrawAll, as Draw uses them
    // unchecked.
    struct Remover : Member {
        using Member::Member;
        CLayerList* list = nullptr;
        CDrawable* victim = nullptr;
        int Draw(int pass) override {
            Member::Draw(pass);
            // Only the entry goes; the object lives on, so the next line may still read its
            // fields.
            list->RemoveAllFor(this);
            list->RemoveEntry(victim, 0);
            return 0;
        }
    };
    Remover a("a", 0, &log);
    Member b("b", 0, &log), c("c", 0, &log);
    a.list = &l;
    a.victim = &b;
    l.InsertSorted(&a, 1, 0);
    l.InsertSorted(&b, 2, 0);
    l.InsertSorted(&c, 3, 0);
    l.DrawAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));
    EXPECT_EQ(Layers(l), (std::vector<std::string>{"c@3/0"}));
}

} // namespace

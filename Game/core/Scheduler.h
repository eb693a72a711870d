// The one store of game messages that are not executed at once: a dated heap,
// the immediate list, the input list and the outgoing network copies.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/Date.h"
#include "core/List.h"

class CZUEvent;
class CWireEvent;

// Binary min-heap of messages ordered by due date, kept as a complete tree in
// an array. Element i (1-based, the root is 1) has the children 2i (left) and
// 2i + 1 (right). Among equal due dates neither sift moves a message, so
// such messages leave in the order of the tree, not of posting. A message's
// due date is read once, when it enters; it must not change while queued.
class CEventHeap {
public:
    CEventHeap() = default;
    CEventHeap(const CEventHeap&) = delete;
    CEventHeap& operator=(const CEventHeap&) = delete;
    // The messages are not deleted.
    virtual ~CEventHeap();

    void Insert(CZUEvent* message);
    // Removes and returns the earliest message (null when empty).
    CZUEvent* PopMin();
    // The root's message, or null.
    CZUEvent* Top() const;
    int GetHeapCount() const { return m_Count; }
    bool IsHeapEmpty() const { return m_Count == 0; }
    // The largest power of two not above the count (0 when empty).
    int GetLevelBit() const { return m_LevelBit; }
    // Calls f for every message in pre-order (a node, its left subtree, its
    // right subtree).
    void ForEachInHeap(const std::function<void(CZUEvent*)>& f) const;

    // The order key of a date: smaller keys are earlier, equal keys the same
    // date (years decide, then months, then days, as CDate::Compare).
    static int32_t DateKey(const CDate& date) {
        return int32_t(date.year) * 65536 + (int32_t(date.month) + 128) * 256 + (int32_t(date.day) + 128);
    }

protected:
    struct Slot {
        int32_t key; // DateKey of the message's due date
        CZUEvent* message;
    };
    // Takes the last element out of the tree and returns its message.
    CZUEvent* RemoveLast();
    // Puts the slot at the root and moves it down to its place.
    void SiftDown(Slot moving);
    // Empties the tree without deleting the messages.
    void FreeNodes();
    void PreOrder(int element, const std::function<void(CZUEvent*)>& f) const;
    int32_t TopKey() const { return m_Slots[1].key; }

    // Element i at m_Slots[i]; m_Slots[0] is unused. The storage is kept when
    // the heap empties, so a steady game allocates nothing to queue a message.
    std::vector<Slot> m_Slots;
    int m_Count = 0;
    int m_LevelBit = 0;
};

// A source of timer ticks for the frame's time budget.
using TickSource = std::function<int32_t()>;

class CScheduler : public CEventHeap {
public:
    CScheduler() = default;
    // Deletes every message still held.
    ~CScheduler() override;

    // With the flag clear and a due date of at least one day, the message
    // goes into the dated heap; otherwise it is appended to the immediate list.
    void Schedule(CZUEvent* message, bool immediate);
    // The first immediate message, else the earliest dated message when the
    // game clock's date has reached it, else null.
    CZUEvent* PopDue();
    // One PopDue, executed; false when nothing was due.
    bool RunOne();
    // Executes due messages until PopDue yields null; answers how many ran.
    int RunDue();
    // The game frame's budget: runs due messages one at a time while fewer
    // than `budget` ticks have passed since the call began (tested before
    // each message); answers how many ran.
    int RunBudgeted(const TickSource& ticks, int32_t budget = 3);
    // Executes the immediate messages in order (and those they queue) except
    // the ones `waits` holds for, which keep their places at the front, until
    // no other is left; answers how many ran. The dated heap is not looked at.
    int RunImmediate(const std::function<bool(const CZUEvent&)>& waits);

    // The immediate list's first message, else the heap's root (due or not).
    CZUEvent* PeekNext() const;
    CZUEvent* PeekDated() const { return Top(); }
    int GetPendingCount() const { return GetHeapCount() + static_cast<int>(m_Immediate.size()); }
    bool IsIdle() const { return IsHeapEmpty() && m_Immediate.empty(); }
    bool IsImmediateEmpty() const { return m_Immediate.empty(); }

    // Input messages of the window and the input access.
    void PostInput(CZUEvent* message);
    // Executes every queued input message in order.
    void RunInput();
    int GetInputCount() const { return m_Input.GetCount(); }

    // A network copy made by the router.
    void QueueOutgoing(CWireEvent* copy);
    // Stamps and sends every copy when a session is joined, then deletes them
    // all, sent or not.
    void FlushOutgoing();
    int GetOutgoingCount() const { return m_Outgoing.GetCount(); }
    // A game that no peer can ever receive from (a headless run of days: it
    // joins no session, and unjoined copies are only ever deleted) makes no
    // network copies; the router asks before it makes one.
    void SetNoPeers(bool on) { m_NoPeers = on; }
    bool TakesOutgoing() const { return !m_NoPeers; }

    // Calls f with every immediate message in order, then every dated one in
    // pre-order.
    void ForEachPending(const std::function<void(CZUEvent*)>& f) const;

    // Deletes the immediate, dated and input messages; the outgoing copies
    // stay (the end of a running game).
    void Clear();
    // Clear, and the outgoing copies too (copies are taken again): the state
    // at program start.
    void Reset();

private:
    // A queue that keeps its storage as messages pass through it: most of a
    // day's messages go through here.
    std::deque<CZUEvent*> m_Immediate;
    CList<CWireEvent*> m_Outgoing;
    CList<CZUEvent*> m_Input;
    bool m_NoPeers = false;
};

// The program's scheduler.
CScheduler& GetScheduler();
// Appends an input message to the scheduler's input list.
void PostInputEvent(CZUEvent* message);

// The one store of game messages that are not executed at once: a dated heap,
// the immediate list, the input list and the outgoing network copies.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Date.h"
#include "core/List.h"

class CZUEvent;
class CWireEvent;

// Binary min-heap of messages ordered by due date, kept as a complete tree of
// linked nodes. Element i (1-based, the root is 1) is reached from the root
// by the binary digits of i after its leading 1, most significant first: 0
// goes left, 1 right. Among equal due dates neither sift moves a message, so
// such messages leave in the order of the tree, not of posting.
class CEventHeap {
public:
    CEventHeap() = default;
    CEventHeap(const CEventHeap&) = delete;
    CEventHeap& operator=(const CEventHeap&) = delete;
    // Frees the nodes; the messages are not deleted.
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

protected:
    struct Node {
        CZUEvent* message;
        Node* left;
        Node* right;
    };
    // Takes the last element out of the tree and returns its message.
    CZUEvent* RemoveLast();
    // Puts m at the root and moves it down to its place.
    void SiftDown(CZUEvent* m);
    // Frees the nodes without deleting the messages.
    void FreeNodes();
    static void PreOrder(const Node* node, const std::function<void(CZUEvent*)>& f);

    Node* m_Root = nullptr;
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
    int GetPendingCount() const { return GetHeapCount() + m_Immediate.GetCount(); }
    bool IsIdle() const { return IsHeapEmpty() && m_Immediate.IsEmpty(); }
    bool IsImmediateEmpty() const { return m_Immediate.IsEmpty(); }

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
    CList<CZUEvent*> m_Immediate;
    CList<CWireEvent*> m_Outgoing;
    CList<CZUEvent*> m_Input;
    bool m_NoPeers = false;
};

// The program's scheduler.
CScheduler& GetScheduler();
// Appends an input message to the scheduler's input list.
void PostInputEvent(CZUEvent* message);

// The scheduler: dated heap, immediate list, input list and outgoing copies.
#include "core/Scheduler.h"

#include "core/MessageHooks.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"

namespace {

CDate DueDate(const CZUEvent* message) {
    return message->GetDueDate();
}

} // namespace

// --- heap -------------------------------------------------------------------------

CEventHeap::~CEventHeap() {
    FreeNodes();
}

void CEventHeap::Insert(CZUEvent* message) {
    // Slot 0 is filler that puts the root at index 1, which the 2i and i / 2 arithmetic needs.
    if (m_Slots.empty()) m_Slots.push_back(Slot{0, nullptr});
    ++m_Count;
    // At count 4 the bit goes from 2 to 4 and stays there through 7; RemoveLast halves it again
    // when the count falls to 3.
    if (m_Count == 1)
        m_LevelBit = 1;
    else if (m_Count == 2 * m_LevelBit)
        m_LevelBit *= 2;
    const Slot entering{DateKey(DueDate(message)), message};
    // Removals lower the count but leave the vector's size alone, so an old slot is reused before
    // the vector grows.
    if (size_t(m_Count) < m_Slots.size())
        m_Slots[size_t(m_Count)] = entering;
    else
        m_Slots.push_back(entering);

    // Sift up while the child is strictly earlier than its parent.
    for (int i = m_Count; i > 1; i /= 2) {
        Slot& child = m_Slots[size_t(i)];
        Slot& parent = m_Slots[size_t(i / 2)];
        if (!(child.key < parent.key)) break;
        std::swap(child, parent);
    }
}

CZUEvent* CEventHeap::RemoveLast() {
    if (m_Count == 0) return nullptr;
    CZUEvent* message = m_Slots[size_t(m_Count)].message;
    // Only the pointer is cleared and the array does not shrink. The heap order holds because the
    // last element has no children.
    m_Slots[size_t(m_Count)].message = nullptr;
    --m_Count;
    if (m_Count < m_LevelBit) m_LevelBit >>= 1;
    return message;
}

// Treats the root as a hole: earlier children move up into it, and the moving slot is written
// once, where the hole stops. Needs at least one element left in the tree.
void CEventHeap::SiftDown(Slot moving) {
    Slot* const slots = m_Slots.data();
    int node = 1;
    for (;;) {
        const int left = 2 * node;
        const int right = left + 1;
        int next = 0;
        if (right <= m_Count) {
            // Takes the earlier child, the left one on a tie, and only if it is strictly earlier
            // than the moving slot. With 9 moving, children 5 and 5 pick the left, 7 and 5 the
            // right; children 9 and 9 end the descent.
            if (!(slots[right].key < slots[left].key) && slots[left].key < moving.key)
                next = left;
            else if (slots[right].key < moving.key)
                next = right;
        } else if (left <= m_Count) {
            if (slots[left].key < moving.key) next = left;
        }
        if (!next) break;
        slots[node] = slots[next];
        node = next;
    }
    slots[node] = moving;
}

CZUEvent* CEventHeap::PopMin() {
    if (m_Count == 0) return nullptr;
    // Copied before RemoveLast clears the slot's message. If that empties the heap, the last
    // element was the root and is itself the answer; otherwise it is sifted down from the root's
    // place.
    const Slot last = m_Slots[size_t(m_Count)];
    RemoveLast();
    if (m_Count == 0) return last.message;
    CZUEvent* result = m_Slots[1].message;
    SiftDown(last);
    return result;
}

CZUEvent* CEventHeap::Top() const {
    return m_Count ? m_Slots[1].message : nullptr;
}

void CEventHeap::ForEachInHeap(const std::function<void(CZUEvent*)>& f) const {
    PreOrder(1, f);
}

void CEventHeap::FreeNodes() {
    while (m_Count)
        RemoveLast();
}

void CEventHeap::PreOrder(int element, const std::function<void(CZUEvent*)>& f) const {
    // The count is read again at each element: f may queue messages.
    if (element > m_Count) return;
    f(m_Slots[size_t(element)].message);
    PreOrder(2 * element, f);
    PreOrder(2 * element + 1, f);
}

// --- scheduler ----------------------------------------------------------------------

namespace {

// Null means an empty list, and the loops below stop on it. That is why Schedule, PostInput and
// QueueOutgoing turn null messages away: a stored null would end a loop early.
template <class T> T TakeFirst(CList<T>& list) {
    auto node = list.First();
    if (!node) return nullptr;
    T value = node->value;
    list.RemoveNode(node);
    return value;
}

CZUEvent* TakeFirst(std::deque<CZUEvent*>& queue) {
    if (queue.empty()) return nullptr;
    CZUEvent* value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

// Has to happen here: the base destructor only drops the slots, without deleting their messages.
CScheduler::~CScheduler() {
    Reset();
}

void CScheduler::Schedule(CZUEvent* message, bool immediate) {
    if (!message) return;
    if (!immediate && DueDate(message).DayCount() >= 1)
        Insert(message);
    else
        m_Immediate.push_back(message);
}

CZUEvent* CScheduler::PopDue() {
    // Immediate messages leave before any dated one and pass neither the date test nor the clock
    // hold below.
    if (CZUEvent* first = TakeFirst(m_Immediate)) return first;
    CZUEvent* top = Top();
    if (!top) return nullptr;
    const CDate* now = HookCurrentDate();
    // TopKey reads slot 1, so the empty heap has to be ruled out first. Equal keys pass, so a
    // message runs on its due date itself; without a current date no dated message leaves.
    if (!now || TopKey() > DateKey(*now)) return nullptr;
    // While a game's clock is held (loading, and waiting for the players of a
    // network game to load), the world keeps still: a day's work that falls
    // due on the loaded date waits for the clock, so that no machine changes
    // the world before every machine has it.
    if (SeamGameHoldsClock()) return nullptr;
    return PopMin();
}

bool CScheduler::RunOne() {
    // The message is out of its queue before it executes, so whatever it queues meanwhile cannot
    // disturb it.
    CZUEvent* message = PopDue();
    if (!message) return false;
    ExecuteEvent(message);
    return true;
}

int CScheduler::RunDue() {
    int ran = 0;
    // Messages queued by the ones run here are taken in the same call if they are due.
    while (RunOne())
        ++ran;
    return ran;
}

int CScheduler::RunBudgeted(const TickSource& ticks, int32_t budget) {
    const int32_t start = ticks();
    int ran = 0;
    // The time is tested first, so no message is taken out once the budget is spent. Starting at
    // tick 100 with a budget of 3, the loop ends at tick 103; a message already running is not cut
    // short.
    while (ticks() - start < budget && RunOne())
        ++ran;
    return ran;
}

int CScheduler::RunImmediate(const std::function<bool(const CZUEvent&)>& waits) {
    int ran = 0;
    for (;;) {
        // From the front each time: a message run may queue or run others.
        std::size_t at = 0;
        // With A held back and B and C free, B runs, then the scan restarts at A and asks again,
        // since running B may have changed the answer.
        while (at < m_Immediate.size() && waits(*m_Immediate[at]))
            ++at;
        if (at == m_Immediate.size()) return ran;
        CZUEvent* message = m_Immediate[at];
        // Erased before it runs, because execution may change the deque and make the index stale.
        m_Immediate.erase(m_Immediate.begin() + static_cast<std::ptrdiff_t>(at));
        ExecuteEvent(message);
        ++ran;
    }
}

CZUEvent* CScheduler::PeekNext() const {
    if (!m_Immediate.empty()) return m_Immediate.front();
    return Top();
}

void CScheduler::PostInput(CZUEvent* message) {
    if (message) m_Input.AddTail(message);
}

void CScheduler::RunInput() {
    while (CZUEvent* message = TakeFirst(m_Input))
        ExecuteEvent(message);
}

void CScheduler::QueueOutgoing(CWireEvent* copy) {
    if (copy) m_Outgoing.AddTail(copy);
}

void CScheduler::FlushOutgoing() {
    // Asked once, so one answer holds for the whole flush.
    const bool joined = HookSessionJoined();
    while (CWireEvent* copy = TakeFirst(m_Outgoing)) {
        if (joined) StampAndRouteEvent(copy);
        delete copy;
    }
}

void CScheduler::ForEachPending(const std::function<void(CZUEvent*)>& f) const {
    for (CZUEvent* message : m_Immediate)
        f(message);
    ForEachInHeap(f);
}

void CScheduler::Clear() {
    while (CZUEvent* message = TakeFirst(m_Immediate))
        delete message;
    // Taking from the end avoids a sift per message, as the order does not matter when all are
    // deleted.
    while (m_Count)
        delete RemoveLast();
    while (CZUEvent* message = TakeFirst(m_Input))
        delete message;
}

void CScheduler::Reset() {
    Clear();
    while (CWireEvent* copy = TakeFirst(m_Outgoing))
        delete copy;
    m_NoPeers = false;
}

CScheduler& GetScheduler() {
    static CScheduler scheduler;
    return scheduler;
}

void PostInputEvent(CZUEvent* message) {
    GetScheduler().PostInput(message);
}

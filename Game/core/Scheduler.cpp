// The scheduler: dated heap, immediate list, input list and outgoing copies.
#include "core/Scheduler.h"

#include "core/ByteOrder.h"
#include "core/MessageHooks.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"

namespace {

CDate DueDate(const CZUEvent* message) {
    return message->GetDueDate();
}

// The due date as one number in the order of CDate::Compare: the year, then
// the month, then the day, each a signed field. Read straight from the
// payload, as GetDueDate does (a payload too short for the field holds the
// zero date): the heap compares dates some twenty times a message.
int32_t DueKey(const CZUEvent* message) {
    constexpr int kAt = kHeaderDueDateOffset;
    const uint8_t* p = message->GetPayload();
    int day = 0, month = 0, year = 0;
    if (p && message->GetPayloadCapacity() >= kAt + 8) {
        day = static_cast<int8_t>(p[kAt + 4]);
        month = static_cast<int8_t>(p[kAt + 5]);
        year = static_cast<int16_t>(LoadLe16(p + kAt + 6));
    }
    return year * 65536 + (month + 128) * 256 + (day + 128);
}

// True when a is due strictly before b.
bool Earlier(const CZUEvent* a, const CZUEvent* b) {
    return DueKey(a) < DueKey(b);
}

} // namespace

// --- heap -------------------------------------------------------------------------

CEventHeap::~CEventHeap() {
    FreeNodes();
}

void CEventHeap::Insert(CZUEvent* message) {
    if (!m_Root) {
        m_Root = new Node{message, nullptr, nullptr};
        m_Count = 1;
        m_LevelBit = 1;
        return;
    }
    ++m_Count;
    if (m_Count == 2 * m_LevelBit) m_LevelBit *= 2;

    // Walk to the parent of element m_Count, remembering the path.
    Node* path[32];
    int depth = 0;
    Node* node = m_Root;
    path[depth++] = node;
    for (int bit = m_LevelBit >> 1; bit > 1; bit >>= 1) {
        node = (m_Count & bit) ? node->right : node->left;
        path[depth++] = node;
    }
    Node* leaf = new Node{message, nullptr, nullptr};
    if (m_Count & 1)
        node->right = leaf;
    else
        node->left = leaf;
    path[depth++] = leaf;

    // Sift up while the child is strictly earlier than its parent.
    for (int i = depth - 1; i > 0; --i) {
        Node* child = path[i];
        Node* parent = path[i - 1];
        if (!Earlier(child->message, parent->message)) break;
        std::swap(child->message, parent->message);
    }
}

CZUEvent* CEventHeap::RemoveLast() {
    if (!m_Root) return nullptr;
    CZUEvent* message;
    if (m_Count == 1) {
        message = m_Root->message;
        delete m_Root;
        m_Root = nullptr;
    } else {
        Node* node = m_Root;
        for (int bit = m_LevelBit >> 1; bit > 1; bit >>= 1)
            node = (m_Count & bit) ? node->right : node->left;
        Node*& slot = (m_Count & 1) ? node->right : node->left;
        message = slot->message;
        delete slot;
        slot = nullptr;
    }
    --m_Count;
    if (m_Count < m_LevelBit) m_LevelBit >>= 1;
    return message;
}

void CEventHeap::SiftDown(CZUEvent* m) {
    const int32_t due = DueKey(m);
    Node* node = m_Root;
    for (;;) {
        Node* left = node->left;
        Node* right = node->right;
        Node* next = nullptr;
        if (left && right) {
            const int32_t leftDue = DueKey(left->message);
            const int32_t rightDue = DueKey(right->message);
            if (!(rightDue < leftDue) && leftDue < due)
                next = left;
            else if (rightDue < due)
                next = right;
        } else if (left) {
            if (DueKey(left->message) < due) next = left;
        }
        if (!next) break;
        node->message = next->message;
        node = next;
    }
    node->message = m;
}

CZUEvent* CEventHeap::PopMin() {
    if (!m_Root) return nullptr;
    CZUEvent* last = RemoveLast();
    if (!m_Root) return last;
    CZUEvent* result = m_Root->message;
    SiftDown(last);
    return result;
}

CZUEvent* CEventHeap::Top() const {
    return m_Root ? m_Root->message : nullptr;
}

void CEventHeap::ForEachInHeap(const std::function<void(CZUEvent*)>& f) const {
    PreOrder(m_Root, f);
}

void CEventHeap::FreeNodes() {
    while (m_Root)
        RemoveLast();
}

void CEventHeap::PreOrder(const Node* node, const std::function<void(CZUEvent*)>& f) {
    if (!node) return;
    f(node->message);
    PreOrder(node->left, f);
    PreOrder(node->right, f);
}

// --- scheduler ----------------------------------------------------------------------

namespace {

template <class T> T TakeFirst(CList<T>& list) {
    auto node = list.First();
    if (!node) return nullptr;
    T value = node->value;
    list.RemoveNode(node);
    return value;
}

} // namespace

CScheduler::~CScheduler() {
    Reset();
}

void CScheduler::Schedule(CZUEvent* message, bool immediate) {
    if (!message) return;
    if (!immediate && DueDate(message).DayCount() >= 1)
        Insert(message);
    else
        m_Immediate.AddTail(message);
}

CZUEvent* CScheduler::PopDue() {
    if (CZUEvent* first = TakeFirst(m_Immediate)) return first;
    CZUEvent* top = Top();
    if (!top) return nullptr;
    const CDate* now = HookCurrentDate();
    if (!now || DueDate(top).IsAfter(*now)) return nullptr;
    // While a game's clock is held (loading, and waiting for the players of a
    // network game to load), the world keeps still: a day's work that falls
    // due on the loaded date waits for the clock, so that no machine changes
    // the world before every machine has it.
    if (SeamGameHoldsClock()) return nullptr;
    return PopMin();
}

bool CScheduler::RunOne() {
    CZUEvent* message = PopDue();
    if (!message) return false;
    ExecuteEvent(message);
    return true;
}

int CScheduler::RunDue() {
    int ran = 0;
    while (RunOne())
        ++ran;
    return ran;
}

int CScheduler::RunBudgeted(const TickSource& ticks, int32_t budget) {
    const int32_t start = ticks();
    int ran = 0;
    while (ticks() - start < budget && RunOne())
        ++ran;
    return ran;
}

int CScheduler::RunImmediate(const std::function<bool(const CZUEvent&)>& waits) {
    int ran = 0;
    for (;;) {
        // From the front each time: a message run may queue or run others.
        auto node = m_Immediate.First();
        while (node && waits(*node->value))
            node = m_Immediate.Next(node);
        if (!node) return ran;
        CZUEvent* message = node->value;
        m_Immediate.RemoveNode(node);
        ExecuteEvent(message);
        ++ran;
    }
}

CZUEvent* CScheduler::PeekNext() const {
    if (auto node = m_Immediate.First()) return node->value;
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
    while (m_Root)
        delete RemoveLast();
    while (CZUEvent* message = TakeFirst(m_Input))
        delete message;
}

void CScheduler::Reset() {
    Clear();
    while (CWireEvent* copy = TakeFirst(m_Outgoing))
        delete copy;
}

CScheduler& GetScheduler() {
    static CScheduler scheduler;
    return scheduler;
}

void PostInputEvent(CZUEvent* message) {
    GetScheduler().PostInput(message);
}

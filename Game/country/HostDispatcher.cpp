/*
 * Passes messages to numbered executors on the machine that runs the simulation. The installed
 * hook hands a message to the dispatcher, which offers it to the executor named by the recipient's
 * id, or to each listed executor when that id is -1. Executors are kept apart from the dispatcher,
 * so they can be set before it is created and remain after it is deleted.
 */
#include "country/HostDispatcher.h"

#include <array>

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

namespace {

constexpr int kHighestExecutorId = 9;
std::array<HostExecutor, kHighestExecutorId + 1> g_Executors{};
CHostDispatcher* g_Dispatcher = nullptr;
HostExecutorWatch g_Watch = nullptr;

bool IsExecutorId(int n) {
    for (int id : kHostExecutorIds)
        if (id == n) return true;
    return false;
}

int Offer(int n, CZUEvent* message) {
    HostExecutor executor = g_Executors[size_t(n)];
    if (!executor) return 0;
    // The watch sees the message before the executor does, and only when an executor is set.
    if (g_Watch) g_Watch(n, *message);
    return executor(message);
}

} // namespace

CHostDispatcher::CHostDispatcher() : CNamedObject("HostDispatcher"), CIdRef(CObjectId(2, 1)) {}

CHostDispatcher::~CHostDispatcher() = default;

int CHostDispatcher::HandleEvent(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    const int n = message->GetRecipient().id;
    if (n == -1) {
        for (int id : kHostExecutorIds)
            Offer(id, message);
        // The executors' answers to a broadcast are dropped; only a message to a single executor
        // returns its answer.
        return 0;
    }
    return IsExecutorId(n) ? Offer(n, message) : 0;
}

int CHostDispatcher::Read(CParser*) {
    return -2;
}

void SetHostExecutor(int n, HostExecutor executor) {
    if (IsExecutorId(n)) g_Executors[size_t(n)] = executor;
}

HostExecutor GetHostExecutor(int n) {
    return IsExecutorId(n) ? g_Executors[size_t(n)] : nullptr;
}

HostExecutorWatch& ExecutorWatch() {
    return g_Watch;
}

CHostDispatcher* GetHostDispatcher() {
    return g_Dispatcher;
}

void CreateHostDispatcher() {
    DeleteHostDispatcher();
    g_Dispatcher = new CHostDispatcher;
    SetHostDispatcherReceiver(g_Dispatcher);
    MessageHooks().hostDispatcher = [](CZUEvent* message) {
        return g_Dispatcher ? g_Dispatcher->HandleEvent(message) : 0;
    };
}

void DeleteHostDispatcher() {
    if (!g_Dispatcher) return;
    // The receiver and the hook are cleared before the delete, so neither can reach a destroyed
    // dispatcher.
    SetHostDispatcherReceiver(nullptr);
    MessageHooks().hostDispatcher = nullptr;
    delete g_Dispatcher;
    g_Dispatcher = nullptr;
}

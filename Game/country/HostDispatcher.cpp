#include "country/HostDispatcher.h"

#include <array>

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

namespace {

constexpr int kHighestExecutorId = 9;
std::array<HostExecutor, kHighestExecutorId + 1> g_Executors{};
CHostDispatcher* g_Dispatcher = nullptr;

bool IsExecutorId(int n) {
    for (int id : kHostExecutorIds)
        if (id == n) return true;
    return false;
}

} // namespace

CHostDispatcher::CHostDispatcher() : CNamedObject("HostDispatcher"), CIdRef(CObjectId(2, 1)) {}

CHostDispatcher::~CHostDispatcher() = default;

int CHostDispatcher::HandleEvent(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    const int n = message->GetRecipient().id;
    if (n == -1) {
        for (int id : kHostExecutorIds)
            if (HostExecutor executor = g_Executors[size_t(id)]) executor(message);
        return 0;
    }
    if (!IsExecutorId(n)) return 0;
    HostExecutor executor = g_Executors[size_t(n)];
    return executor ? executor(message) : 0;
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
    SetHostDispatcherReceiver(nullptr);
    MessageHooks().hostDispatcher = nullptr;
    delete g_Dispatcher;
    g_Dispatcher = nullptr;
}

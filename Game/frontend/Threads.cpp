/*
 * Implements a mutex, a counting semaphore and a thread wrapper over the standard library, with
 * one shared error report on stderr. The semaphore keeps two numbers under separate locks: m_Units
 * decides whether a waiter may pass, and m_Count is what count() reports. A thread object goes
 * from start() through entry() to join(), and its destructor joins a thread that is still
 * joinable.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>

#include "frontend/Mutex.h"
#include "frontend/PSemaphore.h"
#include "frontend/PThread.h"

void ReportSystemError(const std::string& message, const std::string& function,
                       const std::string& file, int line) {
    // Copied before any output, because the stdio calls below may change errno.
    const int error = errno;
    std::fprintf(stderr, "Perror:        : %s\n", std::strerror(error));
    std::fprintf(stderr, "ErrorMessage: %s\n", message.c_str());
    std::fflush(stderr);
    std::fprintf(stderr, "Function:     %s\n", function.c_str());
    std::fflush(stderr);
    std::fprintf(stderr, "File:         %s\n", file.c_str());
    std::fflush(stderr);
    std::fprintf(stderr, "Line:         %d\n", line);
    std::fflush(stderr);
    std::fprintf(stderr, "GetLastError:        %u\n", static_cast<unsigned>(error));
    std::fflush(stderr);
    std::fprintf(stderr, "\n\n");
    std::fflush(stderr);
}

// --- Mutex ------------------------------------------------------------------------

void Mutex::lock() {
    try {
        m_Mutex.lock();
    } catch (const std::system_error&) {
        ReportSystemError("WaitForSingleObject(_mutex, INFINITE) failed.", "Unknown method",
                          "Mutex", __LINE__);
    }
}

void Mutex::unlock() { m_Mutex.unlock(); }

// --- PSemaphore ----------------------------------------------------------------------

PSemaphore::PSemaphore(int32_t initial, std::string name)
    : m_Count(initial), m_Name(std::move(name)), m_Units(initial) {}

void PSemaphore::post() {
    // Held for the whole post: a waiter that is woken early still needs this lock to lower
    // m_Count, so the count goes up before it comes down.
    MutexLock hold(m_CountMutex);
    {
        std::lock_guard<std::mutex> units(m_UnitsMutex);
        // At the maximum neither number changes and nobody is woken; the caller learns of it only
        // through the report.
        if (m_Units >= kMaximum) {
            ReportSystemError("ReleaseSemaphore", "Unknown method", "PSemaphore", __LINE__);
            return;
        }
        ++m_Units;
    }
    m_Posted.notify_one();
    ++m_Count;
}

bool PSemaphore::wait(int timeoutMs) {
    {
        std::unique_lock<std::mutex> units(m_UnitsMutex);
        auto available = [this] { return m_Units > 0; };
        // A negative time-out waits without limit, and 0 tests once. The predicate sends a
        // spurious wake-up back to waiting.
        if (timeoutMs < 0) {
            m_Posted.wait(units, available);
        } else if (!m_Posted.wait_for(units, std::chrono::milliseconds(timeoutMs), available)) {
            return false;
        }
        --m_Units;
    }
    // Taken only after the units lock is released. post() takes the two in the order count, units,
    // so holding both here could deadlock.
    MutexLock hold(m_CountMutex);
    --m_Count;
    return true;
}

int32_t PSemaphore::count() {
    MutexLock hold(m_CountMutex);
    return m_Count;
}

// --- PThread --------------------------------------------------------------------------

PThread::PThread(std::function<void()> routine, std::string name, int32_t priority)
    : m_Routine(std::move(routine)), m_Name(std::move(name)), m_Priority(priority) {}

PThread::~PThread() {
    // Destroying a std::thread that is still joinable would end the program, so this blocks until
    // the routine returns.
    if (m_Thread.joinable()) m_Thread.join();
}

bool PThread::start() {
    // A finished thread stays joinable until it is joined, so a second start() is refused until
    // join() has been called.
    if (m_Thread.joinable()) return false;
    const int32_t before = m_State;
    // Set before the thread exists, so the new thread finds the running state; put back if
    // creation fails.
    m_State = kRunning;
    try {
        m_Thread = std::thread([this] { entry(); });
    } catch (const std::system_error&) {
        m_State = before;
        return false;
    }
    m_ThreadId = static_cast<uint32_t>(std::hash<std::thread::id>()(m_Thread.get_id()));
    return true;
}

bool PThread::join() {
    if (!m_Thread.joinable()) return false;
    m_Thread.join();
    m_State = kJoined;
    return true;
}

void PThread::entry() {
    // A routine given to the constructor takes precedence over a derived class's run().
    if (m_Routine)
        m_Routine();
    else
        run();
}

void PThread::run() {
    ReportSystemError("void* PThread::run() was called. Should not happen!", "Unknown method",
                      "PThread", __LINE__);
}

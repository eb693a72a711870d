// Locks, semaphores, threads and guarded lists for the lobby client's worker
// threads. A failed system call is reported with ReportSystemError and the
// operation carries on; nothing here throws or ends the program.
#pragma once

#include <mutex>
#include <string>

// Writes the report of a failed system call to standard error: the system's
// error text, then the labelled message, function, file, line and error code,
// then two empty lines.
void ReportSystemError(const std::string& message, const std::string& function,
                       const std::string& file, int line);

class Mutex {
public:
    explicit Mutex(std::string name = "Noname mutex") : m_Name(std::move(name)) {}
    virtual ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name; // informational only
    std::mutex m_Mutex;
};

// Holds a Mutex for a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& m) : m_Mutex(m) { m_Mutex.lock(); }
    ~MutexLock() { m_Mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_Mutex;
};

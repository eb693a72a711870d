// A thread object: runs an owner's routine, or a derived class's run().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class PThread {
public:
    enum State : int32_t { kCreated = 1, kRunning = 4, kJoined = 8 };

    // With an empty routine the thread runs run(). The priority is kept for
    // the record; threads run at the default priority.
    explicit PThread(std::function<void()> routine = {}, std::string name = "Noname Thread",
                     int32_t priority = 0);
    virtual ~PThread();
    PThread(const PThread&) = delete;
    PThread& operator=(const PThread&) = delete;

    // Starts the thread; false (state unchanged) when it cannot be created.
    bool start();
    // Waits for the end; false when nothing runs.
    bool join();
    int32_t state() const { return m_State; }
    uint32_t threadId() const { return m_ThreadId; }
    int32_t priority() const { return m_Priority; }
    const std::string& name() const { return m_Name; }

protected:
    virtual void run();

private:
    void entry();

    std::function<void()> m_Routine;
    std::string m_Name;
    int32_t m_Priority;
    int32_t m_State = kCreated;
    uint32_t m_ThreadId = 0;
    std::thread m_Thread;
};

// Worker threads that share a frame's work with the calling thread and live
// as long as the pool, so that each keeps what it decoded for the next
// frame.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CRenderPool {
public:
    // How long a worker that finished its part keeps watching for the next
    // run before it sleeps: the parts of one frame, and the frames of a
    // scroll, follow each other closer than a thread wakes from sleep.
    static constexpr std::chrono::microseconds kWatch{200};
    // This many runs that paid let the next take a thread more, at first;
    // each run that did not pay doubles it (up to kMostRunsToRaise), so that
    // a busy machine is tried again less and less often, and each count of
    // threads that paid for that many runs halves it again.
    static constexpr int kRunsToRaise = 8, kMostRunsToRaise = 128, kMostThreads = 64;
    // A run that did not pay is let pass when this many runs that paid (or
    // ran alone) came since the last one let pass, or since the count was
    // lowered; otherwise it lowers the count.
    static constexpr int kRunsToPardon = 8;

    CRenderPool() = default;
    CRenderPool(const CRenderPool&) = delete;
    CRenderPool& operator=(const CRenderPool&) = delete;
    ~CRenderPool() { Resize(0); }

    // task(i) on up to `threads` threads at once (task(0) on the calling
    // thread), each taking its pieces of the work until none is left and
    // returning how much it did; Run returns once every task that started
    // has ended. A worker that had not started by the time the calling
    // thread's task returned does not start: the run never waits for a
    // thread to be scheduled.
    //
    // With `adapt`, the run takes fewer threads while they do not pay: a
    // run that took more than three quarters of the time the calling
    // thread alone would have taken (reckoned from its own part's share of
    // the work and its time), as when the machine stopped a worker in the
    // middle of its part or the workers did not wake in time, lowers the
    // count the next runs take when another run soon before it did not pay
    // either (the first of such runs is let pass: on a busy machine one
    // worker stopped now and then costs less than a frame rendered alone);
    // a row of runs that paid raises it again.
    // The parts a thread does not take are left to the others.
    // Each kind of work keeps its own count. Two kinds of run are not
    // judged: the first at a count just raised (its new thread was asleep
    // and mostly wakes too late for it, but watches for the next), and one
    // in which the other threads did none of the work (it cost what the
    // calling thread alone costs).
    class CLimit {
    public:
        // The most threads the next run takes.
        int Threads() const { return limit_; }
        // The runs that pay before the count is raised.
        int RunsToRaise() const { return raiseAfter_; }
        // Whether the next run with more than one thread is judged.
        bool Judged() const { return !warming_; }

    private:
        friend class CRenderPool;
        void Paid() {
            if (sincePardon_ < kRunsToPardon) ++sincePardon_;
            if (++good_ < raiseAfter_) return;
            // Threads that paid all along: the next count is tried sooner.
            if (limit_ > 1) raiseAfter_ = std::max(kRunsToRaise, raiseAfter_ / 2);
            const int raised = std::min(limit_ + 1, kMostThreads);
            warming_ = raised != limit_;
            limit_ = raised;
            good_ = 0;
        }
        void DidNotPay(int threads) {
            if (sincePardon_ >= kRunsToPardon) {
                // One bad run among good ones: as likely a worker the
                // machine stopped once as threads that do not pay.
                sincePardon_ = 0;
                return;
            }
            limit_ = std::max(1, threads - 1);
            good_ = 0;
            raiseAfter_ = std::min(raiseAfter_ * 2, kMostRunsToRaise);
            sincePardon_ = kRunsToPardon;
        }
        int limit_ = kMostThreads, good_ = 0, raiseAfter_ = kRunsToRaise, sincePardon_ = kRunsToPardon;
        bool warming_ = false;
    };
    void Run(int threads, const std::function<long(int)>& task, CLimit* adapt = nullptr) {
        if (adapt) {
            threads = std::min(threads, adapt->limit_);
            if (threads <= 1) {
                // Now and then a run tries two threads again.
                adapt->Paid();
                task(0);
                return;
            }
        }
        if (static_cast<int>(workers_.size()) < threads - 1) Resize(threads - 1);
        // Before the run opens: a worker may join and end at once.
        done_.store(0);
        task_.store(&task);
        threads_.store(threads);
        closed_.store(false);
        generation_.fetch_add(1);
        if (sleepers_.load() > 0) {
            // Taken so that a worker between its last look and its wait
            // hears the call.
            { std::lock_guard<std::mutex> lock(mutex_); }
            go_.notify_all();
        }
        const auto start = std::chrono::steady_clock::now();
        const long mine = task(0);
        closed_.store(true);
        const auto own = std::chrono::steady_clock::now();
        // The workers that started end soon: watched, not slept on.
        for (unsigned spins = 0; running_.load() != 0; ++spins) Pause(spins);
        if (adapt && adapt->warming_) {
            adapt->warming_ = false;
        } else if (adapt) {
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long all = mine + done_.load();
            const double alone =
                mine > 0 ? std::chrono::duration<double>(own - start).count() * static_cast<double>(all) / mine : took;
            if (done_.load() == 0) {
                // No worker came in time: nothing to tell.
            } else if (took * 4 > alone * 3) {
                adapt->DidNotPay(threads);
            } else {
                adapt->Paid();
            }
        }
    }

    // The worker threads there are (tests).
    int Workers() const { return static_cast<int>(workers_.size()); }

private:
    static void Pause(unsigned spins) {
        if (spins < 4096) {
#if defined(__SSE2__)
            _mm_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }

    void Resize(int workers) {
        if (static_cast<int>(workers_.size()) == workers) return;
        quit_.store(true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
        }
        go_.notify_all();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
        quit_.store(false);
        // A new worker waits for the next run, not the last one.
        const unsigned long now = generation_.load();
        for (int i = 0; i < workers; ++i) workers_.emplace_back([this, i, now] { Work(i + 1, now); });
    }

    // The next run after `seen` (its generation), or 0 once the pool ends.
    unsigned long Next(unsigned long seen) {
        const auto until = std::chrono::steady_clock::now() + kWatch;
        for (unsigned spins = 0;; ++spins) {
            if (quit_.load()) return 0;
            const unsigned long g = generation_.load();
            if (g != seen) return g;
            if ((spins & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
#if defined(__SSE2__)
            _mm_pause();
#endif
        }
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1);
        go_.wait(lock, [&] { return quit_.load() || generation_.load() != seen; });
        sleepers_.fetch_sub(1);
        return quit_.load() ? 0 : generation_.load();
    }

    void Work(int index, unsigned long seen) {
        for (;;) {
            seen = Next(seen);
            if (seen == 0) return;
            // Counted before the look at the run, so that the calling
            // thread, once it closed the run, waits for this one or this
            // one sees the run closed.
            running_.fetch_add(1);
            if (!closed_.load() && index < threads_.load()) done_.fetch_add((*task_.load())(index));
            running_.fetch_sub(1);
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable go_;
    std::atomic<const std::function<long(int)>*> task_{nullptr};
    std::atomic<long> done_{0};
    std::atomic<int> threads_{0}, running_{0}, sleepers_{0};
    std::atomic<unsigned long> generation_{0};
    std::atomic<bool> quit_{false}, closed_{true};
};

// Battle sound patterns: small programs that play one of a few effects,
// wait some steps and go on, silent when far from the part of the map on
// screen. The clock's timer thread steps them; battles on the main thread
// add and remove theirs.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct PatternStep {
    enum Op : int32_t { kEnd = 1, kJump = 2, kWait = 3, kPlay = 0 };
    int32_t op = kPlay;
    uint8_t argument = 0; // jump target, wait count, or the delay after a play (steps)
    int32_t reserved = 0; // not read by the player
    int32_t sounds[3] = {0, 0, 0};
    uint8_t level = 128; // used when the pattern has no position
    uint8_t pan = 128;
    uint8_t choices = 3; // 0 means the first sound
};

extern const PatternStep LandBattlePattern[];
extern const PatternStep MinorShipPattern[];
extern const PatternStep MajorShipPattern[];

class CSoundPattern {
public:
    // A pattern at map position (x, y); (-1, -1) for one without position.
    CSoundPattern(const PatternStep* program, int ticksPerStep, int x, int y);

    // One timer tick with the listener at (lx, ly); 0 when the program
    // ended. The choices draw from `randomState`, a generator of the
    // caller's own (never the simulation's).
    int Step(int lx, int ly, uint32_t& randomState);
    void ComputeLevel(int lx, int ly);

    int GetLevel() const { return m_Level; }
    int GetPan() const { return m_Pan; }
    int GetLastSound() const { return m_Sound; }
    int GetStepIndex() const { return m_Index; }

private:
    const PatternStep* m_Program;
    int m_Index = 0;
    int m_Wait = 1;
    int m_Sound = 0;
    int m_Divider = 1;
    int m_TicksPerStep;
    int m_X, m_Y;
    int m_Level = 0, m_Pan = 128;
};

class CPatternPlayer {
public:
    static constexpr const char* kMutexName = "PatternPlayer Mutex";
    // The listener: the centre of the map view, read as one consistent
    // snapshot (the view belongs to the main thread). Null: (0, 0).
    using ListenerSource = bool (*)(int& x, int& y);

    CPatternPlayer();
    ~CPatternPlayer();
    CPatternPlayer(const CPatternPlayer&) = delete;
    CPatternPlayer& operator=(const CPatternPlayer&) = delete;

    // Appends the pattern unless it is there already; the player steps it
    // from the next tick on.
    void Add(CSoundPattern* pattern);
    // Takes it out without deleting it (its owner does).
    void Remove(CSoundPattern* pattern);
    // One tick: steps every pattern; one whose program ended is removed and
    // deleted. Allocates nothing and touches no file.
    void Update();
    // Deletes every pattern (end of the program, tests).
    void Clear();
    int Count() const;
    bool Contains(const CSoundPattern* pattern) const;

    static void SetListenerSource(ListenerSource source);

private:
    mutable std::mutex m_Mutex;
    std::vector<CSoundPattern*> m_Patterns;
    uint32_t m_RandomState = 1; // draws of its own, never the simulation's
};

CPatternPlayer& PatternPlayer();
// The clock's timer step: PatternPlayer().Update().
void StepPatternPlayer();

/*
 * Steps small sound programs on a timer and plays their effects unless the listener is too far
 * away. Add puts a pattern in the list, and Update steps each one under m_Mutex, which also guards
 * the calls that change or query the list. The player deletes patterns that end or are cleared,
 * while Remove hands ownership back to the caller.
 */
#include "gfx/PatternPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/GameClock.h"
#include "core/Services.h"

namespace {

constexpr PatternStep Play(int a, int b, int c, int delay) {
    PatternStep s;
    s.op = PatternStep::kPlay;
    s.argument = static_cast<uint8_t>(delay);
    s.sounds[0] = a;
    s.sounds[1] = b;
    s.sounds[2] = c;
    return s;
}
constexpr PatternStep Jump(int to) {
    PatternStep s;
    s.op = PatternStep::kJump;
    s.argument = static_cast<uint8_t>(to);
    return s;
}

// A program that loops without waiting would hold the timer thread: after
// this many steps in one tick the pattern ends.
constexpr int kMaxStepsPerTick = 256;

std::atomic<CPatternPlayer::ListenerSource> g_Listener{nullptr};

int NextDraw(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

} // namespace

const PatternStep LandBattlePattern[] = {
    Play(3, 2, 5, 18), Play(4, 5, 3, 17), Play(3, 0, 4, 16), Play(4, 3, 0, 14),
    Play(3, 2, 1, 28), Play(5, 4, 3, 17), Play(3, 3, 5, 14), Jump(0),
};
// Jump targets are array indexes from 0, so Jump(1) repeats steps 1 to 3 and the opening step
// plays once.
const PatternStep MinorShipPattern[] = {
    Play(9, 10, 9, 16), Play(9, 11, 10, 17), Play(11, 10, 11, 16), Play(9, 11, 10, 18), Jump(1),
};
const PatternStep MajorShipPattern[] = {
    Play(6, 7, 6, 16), Play(6, 8, 7, 17), Play(8, 7, 8, 16), Play(6, 8, 7, 18), Jump(1),
};

CSoundPattern::CSoundPattern(const PatternStep* program, int ticksPerStep, int x, int y)
    : m_Program(program), m_TicksPerStep(std::max(1, ticksPerStep)), m_X(x), m_Y(y) {}

void CSoundPattern::ComputeLevel(int lx, int ly) {
    if (m_X == -1 && m_Y == -1) {
        m_Level = m_Program[m_Index].level;
        m_Pan = m_Program[m_Index].pan;
        return;
    }
    const double dx = double(lx) - m_X, dy = double(ly) - m_Y;
    // A distance of 400 gives 200 >> 2 = 50 and so level 142; from 1536 on the level is 0.
    const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy) * 0.5) >> 2;
    m_Level = 192 - std::min(d, 192);
    // Computed for completeness; battle sounds play centred.
    m_Pan = 128 + std::clamp(m_X - lx, -64, 64);
}

// m_Divider counts ticks down to a step and m_Wait counts steps down to the next instruction. Both
// start at 1, so the first tick already runs the program. With 5 ticks per step, a delay of 18
// lasts 90 ticks.
int CSoundPattern::Step(int lx, int ly, uint32_t& randomState) {
    if (--m_Divider > 0) return 1;
    ComputeLevel(lx, ly);
    m_Divider = m_TicksPerStep;
    if (--m_Wait > 0) return 1;
    // Runs instructions until one sets a positive wait; a jump sets none, so its target runs in
    // the same tick.
    for (int guard = 0; m_Wait <= 0; ++guard) {
        if (guard == kMaxStepsPerTick) return 0;
        const PatternStep& s = m_Program[m_Index];
        switch (s.op) {
        case PatternStep::kEnd:
            return 0;
        case PatternStep::kJump:
            m_Index = s.argument;
            break;
        case PatternStep::kWait:
            ++m_Index;
            m_Wait = s.argument;
            break;
        default: {
            const int choices = std::min<int>(s.choices, 3);
            const int r = choices > 0 ? NextDraw(randomState) % choices : 0;
            m_Sound = s.sounds[r];
            // Only the sound depends on the level. The draw and the delay happen anyway, so a
            // distant pattern keeps its place in the program.
            if (m_Level > 0 && g_pSoundDevice) g_pSoundDevice->PlaySound(m_Sound);
            ++m_Index;
            m_Wait = s.argument;
            break;
        }
        }
    }
    return 1;
}

CPatternPlayer::CPatternPlayer() { m_Patterns.reserve(64); }

CPatternPlayer::~CPatternPlayer() { Clear(); }

void CPatternPlayer::SetListenerSource(ListenerSource source) { g_Listener = source; }

void CPatternPlayer::Add(CSoundPattern* pattern) {
    if (!pattern) return;
    {
        std::lock_guard lock(m_Mutex);
        if (std::find(m_Patterns.begin(), m_Patterns.end(), pattern) == m_Patterns.end())
            m_Patterns.push_back(pattern);
    }
    // Only the shared player is hooked to the clock; another instance advances when its Update is
    // called directly.
    if (this == &PatternPlayer()) ClockGates().patternStep = &StepPatternPlayer;
}

// Waits for a running Update to finish, so the owner can delete the pattern once this returns.
void CPatternPlayer::Remove(CSoundPattern* pattern) {
    std::lock_guard lock(m_Mutex);
    m_Patterns.erase(std::remove(m_Patterns.begin(), m_Patterns.end(), pattern), m_Patterns.end());
}

void CPatternPlayer::Update() {
    std::lock_guard lock(m_Mutex);
    if (m_Patterns.empty()) return;
    int lx = 0, ly = 0;
    // Called with m_Mutex held, which is not recursive: the source must not call back into this
    // player.
    if (ListenerSource source = g_Listener.load()) source(lx, ly);
    size_t kept = 0;
    for (CSoundPattern* p : m_Patterns) {
        // Survivors move down in place and keep their order; kept never passes the element being
        // read, so no unread pointer is overwritten.
        if (p->Step(lx, ly, m_RandomState) == 0)
            delete p;
        else
            m_Patterns[kept++] = p;
    }
    m_Patterns.resize(kept); // shrinking never allocates
}

void CPatternPlayer::Clear() {
    std::lock_guard lock(m_Mutex);
    for (CSoundPattern* p : m_Patterns) delete p;
    m_Patterns.clear();
}

int CPatternPlayer::Count() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Patterns.size());
}

bool CPatternPlayer::Contains(const CSoundPattern* pattern) const {
    std::lock_guard lock(m_Mutex);
    return std::find(m_Patterns.begin(), m_Patterns.end(), pattern) != m_Patterns.end();
}

CPatternPlayer& PatternPlayer() {
    static CPatternPlayer player;
    return player;
}

void StepPatternPlayer() { PatternPlayer().Update(); }

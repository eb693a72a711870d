// Small helpers of the base library: the trace log that writes nothing,
// text copies and comparisons, name hashing, float helpers, point rotation
// with the sine table, and a cycle timer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The trace log. Routine diagnostics (computer opponents' decisions, daily
// traces, network traces, file errors) go here; it takes printf-style
// arguments and writes nothing.
inline void NullLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void NullLog(const char*, ...) {}

// Bounded copies: at most capacity - 1 characters, always terminated (nothing
// is written for a capacity of 0). A null source copies as "".
char* StrCopy(char* destination, const char* source, size_t capacity);
template <size_t N> char* StrCopy(char (&destination)[N], const char* source) {
    return StrCopy(destination, source, N);
}
// Copies like StrCopy and returns the copied length + 1.
int CopyString(const char* source, char* destination, size_t capacity);
// Copies in upper case (the game's code page).
void CopyStringUpper(const char* source, char* destination, size_t capacity);

// The standard decimal conversion of a number read from a file: text that is
// no number gives 0. Infinities, NaN and numbers beyond the range of the
// result are a data error: reported with the text, and 0.
float ParseFloat(const char* text);
double ParseDouble(const char* text);

// Bucket of a name in a table of size buckets: the sum of the name's bytes
// taken as signed 8-bit values, as an unsigned 32-bit number, modulo size.
int HashName(const char* name, int size);

// Texts equal without regard to the case of the letters A to Z.
bool EqualsNoCase(const char* a, const char* b);
// Case-folded order (A to Z folded to lower case, bytes compared unsigned):
// negative, zero or positive like strcmp.
int CompareNoCase(const char* a, const char* b);
inline char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The nearest whole number, halves to the even one.
inline int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }
inline float MinFloat(float a, float b) { return a < b ? a : b; }
inline float MaxFloat(float a, float b) { return a > b ? a : b; }

// Sine by whole degree, entries 0..449 (entry i + 90 is the cosine of i),
// filled by InitMathTables.
inline constexpr int kSinTableSize = 450;
extern float g_SinTable[kSinTableSize];
void InitMathTables();

// Rotates (x, y) by angle degrees (taken modulo 360) and adds (dx, dy);
// results truncated toward zero and cut to 16 bits. Negative angles turn the
// other way.
void RotatePoint(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int angle, int16_t dx,
                 int16_t dy);

// A memory move (overlapping ranges allowed).
void* AlignedMemMove(void* destination, const void* source, size_t length);

// Measures a stretch of code in ticks of a fast monotonic counter.
class CCycleTimer {
public:
    void Start();
    int Stop(); // the low 32 bits of the ticks since Start
    int GetElapsed() const { return m_Elapsed; }

private:
    uint64_t m_Start = 0;
    int m_Elapsed = 0;
};

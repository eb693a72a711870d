/*
 * Supplies bounded text copies, checked number parsing, comparison without regard to case, name
 * hashing, point rotation and tick timing. StrCopy sets the length rule for the other text copies,
 * and CompareNoCase does the work of EqualsNoCase. The shared state is g_SinTable, which
 * InitMathTables fills and RotatePoint reads.
 */
#include "core/Utilities.h"

#include "core/CriticalError.h"
#include "platform/Text.h"

#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

float g_SinTable[kSinTableSize];

char* StrCopy(char* destination, const char* source, size_t capacity) {
    if (capacity == 0) return destination;
    if (!source) source = "";
    size_t n = std::strlen(source);
    if (n >= capacity) n = capacity - 1;
    // memmove, so that source and destination may overlap.
    std::memmove(destination, source, n);
    destination[n] = '\0';
    return destination;
}

int CopyString(const char* source, char* destination, size_t capacity) {
    StrCopy(destination, source, capacity);
    // Measured after the cut: "abcdef" with a capacity of 4 stores "abc" and returns 4.
    return capacity ? static_cast<int>(std::strlen(destination)) + 1 : 0;
}

void CopyStringUpper(const char* source, char* destination, size_t capacity) {
    StrCopy(destination, source, capacity);
    if (!capacity) return;
    for (char* p = destination; *p; ++p) *p = platform::upper1252(*p);
}

double ParseDouble(const char* text) {
    if (!text) return 0.0;
    const double value = std::strtod(text, nullptr);
    if (std::isfinite(value)) return value;
    CriticalError("Number out of range: '%s'", text);
    return 0.0;
}

float ParseFloat(const char* text) {
    if (!text) return 0.0f;
    // Parsed as a double and checked before narrowing, because converting a value beyond the float
    // range, such as 1e39, is undefined.
    const double value = std::strtod(text, nullptr);
    if (std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX))
        return static_cast<float>(value);
    CriticalError("Number out of range: '%s'", text);
    return 0.0f;
}

int HashName(const char* name, int size) {
    if (size <= 0 || !name) return 0;
    uint32_t sum = 0;
    // A byte of 0xE9 adds -23, wrapped to 32 bits. "AB" in a table of 10 gives 65 + 66 = 131, so
    // bucket 1.
    for (const char* p = name; *p; ++p)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    return static_cast<int>(sum % static_cast<uint32_t>(size));
}

int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(FoldCase(*a));
        const unsigned char cb = static_cast<unsigned char>(FoldCase(*b));
        // The terminator takes part in the comparison, so a prefix sorts first: "ab" against "abc"
        // gives 0 - 99 = -99.
        if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

bool EqualsNoCase(const char* a, const char* b) {
    // Null equals null and nothing else, not even an empty text.
    if (!a || !b) return a == b;
    return CompareNoCase(a, b) == 0;
}

void InitMathTables() {
    for (int i = 0; i < kSinTableSize; ++i)
        g_SinTable[i] = static_cast<float>(std::sin(i * 3.1415926535 / 180));
}

void RotatePoint(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int angle, int16_t dx,
                 int16_t dy) {
    int a = angle % 360;
    // The remainder keeps the sign of the angle: -90 becomes 270.
    if (a < 0) a += 360;
    // The table is filled on first use when start-up has not done it yet.
    if (g_SinTable[90] == 0.0f) InitMathTables();
    const float s = g_SinTable[a];
    // a is at most 359, so the index is at most 449, the last entry.
    const float c = g_SinTable[a + 90];
    // The point (10, 0) turned by 90 degrees with no offset lands on (0, 10).
    const float rx = x * c - y * s + dx;
    const float ry = x * s + y * c + dy;
    // The sums stay within 98304 either way, so they fit 32 bits before the cut to 16.
    outX = static_cast<int16_t>(static_cast<int32_t>(rx));
    outY = static_cast<int16_t>(static_cast<int32_t>(ry));
}

void* AlignedMemMove(void* destination, const void* source, size_t length) {
    return std::memmove(destination, source, length);
}

void CCycleTimer::Start() {
    m_Start = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int CCycleTimer::Stop() {
    const uint64_t now =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Unsigned subtraction, then a cut to 32 bits: a stretch of 2^31 ticks or more can read as
    // negative.
    m_Elapsed = static_cast<int>(static_cast<uint32_t>(now - m_Start));
    return m_Elapsed;
}

// Game date on a calendar of twelve 30-day months; also used as a duration
// (years, months and days) in date arithmetic.
#pragma once

#include <climits>
#include <cstdint>

class CParser;
class CFieldDescriptor;

class CDate {
public:
    static constexpr int kDaysPerMonth = 30;
    static constexpr int kMonthsPerYear = 12;
    static constexpr int kDaysPerYear = kDaysPerMonth * kMonthsPerYear;

    int8_t day = 0;   // 0..29
    int8_t month = 0; // 0..11 (0 = January)
    int16_t year = 0;

    constexpr CDate() = default; // the zero date: absent, or "now" for messages
    constexpr CDate(int d, int m, int y)
        : day(static_cast<int8_t>(d)), month(static_cast<int8_t>(m)), year(static_cast<int16_t>(y)) {}

    // Days since year 0: (year * 12 + month) * 30 + day.
    int DayCount() const { return (year * kMonthsPerYear + month) * kDaysPerMonth + day; }
    // Splits a day count back, truncating toward zero: a negative count gives
    // components that are all zero or negative.
    static CDate FromDayCount(int count);
    static int ClampedDays(long long count) {
        return static_cast<int>(count < INT_MIN ? INT_MIN : count > INT_MAX ? INT_MAX : count);
    }

    bool IsZero() const { return day == 0 && month == 0 && year == 0; }

    // Sums beyond the range of a day count stop at its ends.
    void AddDays(int n) { *this = FromDayCount(ClampedDays(static_cast<long long>(DayCount()) + n)); }
    void AddMonths(int n) {
        *this = FromDayCount(ClampedDays(static_cast<long long>(DayCount()) + static_cast<long long>(kDaysPerMonth) * n));
    }
    void AddYears(int n) { year = static_cast<int16_t>(year + n); }
    void AddDuration(const CDate& d) { *this = FromDayCount(ClampedDays(static_cast<long long>(DayCount()) + d.DayCount())); }
    void SubtractDuration(const CDate& d) {
        *this = FromDayCount(ClampedDays(static_cast<long long>(DayCount()) - d.DayCount()));
    }
    // out = this + d; this is unchanged.
    void Sum(CDate& out, const CDate& d) const { out = FromDayCount(DayCount() + d.DayCount()); }
    // out = this - other, as a duration.
    void Difference(CDate& out, const CDate& other) const {
        out = FromDayCount(DayCount() - other.DayCount());
    }

    bool IsAfter(const CDate& other) const { return Compare(other) > 0; }
    bool IsAfterOrEqual(const CDate& other) const { return Compare(other) >= 0; }
    // Years decide, then months, then days.
    int Compare(const CDate& other) const {
        if (year != other.year) return year < other.year ? -1 : 1;
        if (month != other.month) return month < other.month ? -1 : 1;
        if (day != other.day) return day < other.day ? -1 : 1;
        return 0;
    }

    // The game day mapped onto the real length of the month (no leap years);
    // the player sees this value plus 1.
    int GetCalendarDay() const;
    // Clock ticks from start to this date at the given ticks per day.
    int TicksSince(const CDate& start, int ticksPerDay) const {
        return (DayCount() - start.DayCount()) * ticksPerDay;
    }

    // Reads the body of a date block (the caller has taken the opening brace):
    // year, month (a month name or a number) and day, clamped to the
    // calendar. 0 after taking the closing brace, -1 at the end of the file,
    // -2 after reporting an unknown key.
    int Read(CParser* parser);
    // The block { year = Y month = name day = D } on one line; the caller
    // owns the new node.
    CFieldDescriptor* BuildDescriptor() const;

    friend bool operator==(const CDate& a, const CDate& b) {
        return a.day == b.day && a.month == b.month && a.year == b.year;
    }
};

// Real month lengths, January to December.
extern const int kRealMonthLength[12];
// Lower-case month names as written in scripts ("january" ... "december").
extern const char* const kMonthNames[12];
// Month index of a name (any case), or -1.
int MonthFromName(const char* name);

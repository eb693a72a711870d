/*
 * Pins date arithmetic on a calendar of twelve 30-day months, so that 360 days make exactly one
 * year. The tests build dates, mainly from small tables, apply additions, differences or
 * comparisons and check the outcome; they share no state and may run in any order. A difference is
 * itself held in a CDate, whose parts are then amounts and can be negative. Real month lengths
 * enter in one place, the calendar day.
 */
#include "core/Date.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Dates are written {day, month, year} with 0-based day and month.
TEST(Date, AddDaysAndMonthsCrossMonthAndYearEnds) {
    struct Case {
        CDate start;
        int days;
        int months;
        CDate expected;
    };
    const Case cases[] = {
        {{0, 0, 1836}, -1, 0, {29, 11, 1835}},
        {{5, 11, 1835}, 30, 0, {5, 0, 1836}},
        {{29, 11, 1835}, 1, 0, {0, 0, 1836}},
        {{0, 0, 1836}, 360, 0, {0, 0, 1837}},
        {{10, 5, 1836}, 3600, 0, {10, 5, 1846}},
        {{10, 5, 1836}, -720, 0, {10, 5, 1834}},
        {{3, 11, 1836}, 0, 1, {3, 0, 1837}},
        {{3, 0, 1836}, 0, -1, {3, 11, 1835}},
        {{3, 4, 1836}, 5, 14, {8, 6, 1837}},
    };
    for (const auto& c : cases) {
        CDate d = c.start;
        d.AddDays(c.days);
        d.AddMonths(c.months);
        EXPECT_EQ(d, c.expected) << c.start.day << "/" << int(c.start.month) << "/"
                                 << c.start.year << " + " << c.days << "d " << c.months << "m";
    }
    CDate y(7, 2, 1836);
    y.AddYears(-2);
    EXPECT_EQ(y, CDate(7, 2, 1834));
}

// Sums past the range of a day count stop at its ends instead of wrapping.
TEST(Date, AddingBeyondTheRangeStopsAtItsEnd) {
    CDate d(1, 1, 1836);
    d.AddDays(INT_MAX);
    EXPECT_EQ(d.DayCount(), CDate::FromDayCount(INT_MAX).DayCount());
    CDate e(1, 1, 1836);
    e.AddMonths(INT_MAX);
    EXPECT_EQ(e.DayCount(), CDate::FromDayCount(INT_MAX).DayCount());
    // The start lies before year zero because INT_MIN added to a positive count would still fit in
    // an int.
    CDate f(1, 1, -1836);
    f.AddDays(INT_MIN);
    EXPECT_EQ(f.DayCount(), CDate::FromDayCount(INT_MIN).DayCount());
}

TEST(Date, DifferencesAndDurations) {
    struct Case {
        CDate a, b, difference;
    };
    // The whole distance is split into years, months and days, not subtracted part by part. In the
    // fourth row it is 5 years less 246 days, or 1554 days: 4 * 360 + 3 * 30 + 24.
    const Case cases[] = {
        {{0, 0, 1837}, {0, 0, 1836}, {0, 0, 1}},
        {{0, 0, 1836}, {0, 0, 1837}, {0, 0, -1}},
        {{0, 0, 1836}, {15, 1, 1836}, {-15, -1, 0}}, // 45 days before
        {{14, 3, 1840}, {20, 11, 1835}, {24, 3, 4}},
        {{5, 5, 1850}, {5, 5, 1850}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        CDate out;
        c.a.Difference(out, c.b);
        EXPECT_EQ(out, c.difference);
        // Adding the difference back gives the first date again.
        CDate back;
        c.b.Sum(back, out);
        EXPECT_EQ(back, c.a);
        CDate sub = c.a;
        sub.SubtractDuration(out);
        EXPECT_EQ(sub, c.b);
    }
    CDate d(20, 10, 1836);
    // Day 35 becomes 5 with a month carried, month 10 + 1 + 1 becomes 0 with a year carried, and
    // the year is 1838.
    d.AddDuration(CDate(15, 1, 1));
    EXPECT_EQ(d, CDate(5, 0, 1838));
}

TEST(Date, Comparisons) {
    struct Case {
        CDate a, b;
        bool after, afterOrEqual;
    };
    const Case cases[] = {
        {{0, 0, 1837}, {29, 11, 1836}, true, true},
        {{29, 11, 1836}, {0, 0, 1837}, false, false},
        {{5, 3, 1836}, {5, 3, 1836}, false, true},
        {{6, 3, 1836}, {5, 3, 1836}, true, true},
        {{0, 4, 1836}, {29, 3, 1836}, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsAfter(c.b), c.after);
        EXPECT_EQ(c.a.IsAfterOrEqual(c.b), c.afterOrEqual);
    }
}

TEST(Date, CalendarDayUsesRealMonthLengths) {
    struct Case {
        int day, month, calendarDay;
    };
    // The result stays 0-based and is rounded down. In January a stored day of 29 gives 29 * 31 /
    // 30 = 29, not 30.
    const Case cases[] = {
        {29, 1, 27}, // February: 29 * 28 / 30
        {0, 1, 0},   {15, 1, 14}, {29, 0, 29}, {20, 0, 20}, // January: 31 days
        {29, 3, 29}, // April: 30 days
        {29, 11, 29}, {28, 11, 28}, {1, 11, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDate(c.day, c.month, 1836).GetCalendarDay(), c.calendarDay)
            << c.day << "/" << c.month;
}

TEST(Date, TicksSinceStartScaleWithTicksPerDay) {
    const CDate start(0, 0, 1836);
    EXPECT_EQ(CDate(10, 0, 1836).TicksSince(start, 512), 10 * 512);
    EXPECT_EQ(CDate(0, 0, 1837).TicksSince(start, 6), 360 * 6);
    EXPECT_EQ(CDate(29, 11, 1835).TicksSince(start, 17), -17);
}

TEST(Date, MonthNames) {
    EXPECT_EQ(MonthFromName("june"), 5);
    EXPECT_EQ(MonthFromName("DECEMBER"), 11);
    // A shortened name and one with a letter too many are refused alike: the whole name must
    // match, though its case does not matter.
    EXPECT_EQ(MonthFromName("janu"), -1);
    EXPECT_EQ(MonthFromName("januaryx"), -1);
    EXPECT_EQ(MonthFromName(""), -1);
}

} // namespace

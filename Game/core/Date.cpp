/*
 * Converts between day counts, game dates and real month lengths, and finds a month by its name.
 */
#include "core/Date.h"

#include "core/Utilities.h"

const int kRealMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const kMonthNames[12] = {"january", "february", "march",     "april",
                                     "may",     "june",     "july",      "august",
                                     "september", "october", "november", "december"};

CDate CDate::FromDayCount(int count) {
    const int y = count / kDaysPerYear;
    // For 400 days the year is 1 and 40 days remain, which gives month 1 and day 10.
    const int r = count % kDaysPerYear;
    return CDate(r % kDaysPerMonth, r / kDaysPerMonth, y);
}

int CDate::GetCalendarDay() const {
    // A month outside 0..11, possible in a duration, uses January's length instead of reading past
    // the table.
    const int m = month >= 0 && month < 12 ? month : 0;
    return day * kRealMonthLength[m] / kDaysPerMonth;
}

int MonthFromName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < 12; ++i)
        if (EqualsNoCase(name, kMonthNames[i])) return i;
    return -1;
}

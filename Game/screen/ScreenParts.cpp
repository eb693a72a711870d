/*
 * Keeps the game screen's single table of callbacks, created at first use, and formats dates
 * through it with a plain numeric fallback.
 */
#include "screen/ScreenParts.h"

#include "core/Date.h"
#include "core/FormatText.h"

SScreenParts& ScreenParts() {
    static SScreenParts parts;
    return parts;
}

void ResetScreenParts() { ScreenParts() = SScreenParts{}; }

std::string FormatScreenDate(const CDate& date) {
    if (ScreenParts().formatDate) return ScreenParts().formatDate(date);
    return FormatText("%d-%02d-%02d", date.year, date.month + 1, date.GetCalendarDay() + 1);
}

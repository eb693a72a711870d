/*
 * Loads the colour scales into one table shared by the program and hands it out read-only. Each
 * channel passes through the transfer curve while it is read, so readers of the table get the
 * finished values. Until a load succeeds, the table holds zeros.
 */
#include "screen/ColourScales.h"

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "platform/Files.h"

namespace {

CColorScales g_Scales;

} // namespace

const CColorScales& ColourScales() { return g_Scales; }

double ColourScaleChannel(double c) {
    // A channel of 128 gives 0.9 * 128 * 0.8 = 92.16, and 255 gives about 251.9; larger input is
    // what meets the cap.
    const double v = 0.9 * c * (c * 0.00234375 + 0.5);
    return v > 255.0 ? 255.0 : v;
}

bool LoadColourScales() {
    const char* path = "map\\colorscales.csv";
    if (!platform::fileExists(path)) {
        CriticalError("The map file %s is missing", path);
        return false;
    }
    CExcelFile file(path);
    // Filled aside and copied over only at the end, so a failure halfway leaves the shared table
    // untouched.
    CColorScales scales;
    for (int k = 0; k < kColourScaleCount; ++k) {
        if (!file.SkipLines(2)) {
            CriticalError("The map file %s is short: it ends before colour scale %d", path, k);
            return false;
        }
        int previous = 0;
        for (SColourPoint& p : scales.points[k]) {
            double r = 0, g = 0, b = 0;
            int level = 0;
            if (!file.ReadDouble(r) || !file.ReadDouble(g) || !file.ReadDouble(b) ||
                !file.ReadInt(level)) {
                CriticalError("The map file %s is short: colour scale %d is cut off", path, k);
                return false;
            }
            // Equal neighbours pass, and as previous starts at 0, a negative first level is
            // refused too.
            if (level < previous || level > 64) {
                CriticalError("The map file %s: colour scale %d has a level %d out of order",
                              path, k, level);
                return false;
            }
            previous = level;
            p = {ColourScaleChannel(r), ColourScaleChannel(g), ColourScaleChannel(b), level};
            if (!file.FieldEndedLine()) file.NextLine();
        }
    }
    g_Scales = scales;
    return true;
}

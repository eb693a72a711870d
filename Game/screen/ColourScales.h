// The colour scales of the map modes, read from map\colorscales.csv: 26
// scales of four control points each. The colour table built from them
// belongs to the map renderer.
#pragma once

struct SColourPoint {
    double red = 0, green = 0, blue = 0; // after the transfer curve
    int level = 0;                       // 0..64, not decreasing along a scale
};

constexpr int kColourScaleCount = 26;

struct CColorScales {
    SColourPoint points[kColourScaleCount][4];
};

// Reads map\colorscales.csv: for each scale two lines (title and header),
// then red, green, blue and level of its four points. Each channel c becomes
// 0.9 * c * (c * 0.00234375 + 0.5), at most 255. False, with a report, for a
// missing or short file or levels outside 0..64 or out of order; the scales
// then keep their previous values.
bool LoadColourScales();
const CColorScales& ColourScales();
// The transfer curve of one channel.
double ColourScaleChannel(double c);

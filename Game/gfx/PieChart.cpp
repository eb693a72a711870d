/*
 * Draws a framed chart into the sprite's own image by outlining the wedges with spokes and
 * flood-filling each from a point inside it. FloodFill spreads only through colour-key pixels, so
 * the image is cleared to the key first and the lines act as borders. The overlay comes last, on
 * top of the fills.
 */
#include "gfx/PieChart.h"

#include <algorithm>
#include <cmath>

CPieChart::CPieChart(int w, int h, const char* overlayFile) : CSprite(std::max(w, 1), std::max(h, 1), 16) {
    if (overlayFile && *overlayFile) overlay = std::make_unique<CSprite>(overlayFile);
}

CPieChart::~CPieChart() = default;

void CPieChart::Render() {
    CImageBase* img = GetImage();
    if (!img) return;
    const int w = img->width, h = img->height;
    img->ClearToColorKey();
    img->hasKeyPixels = true;
    // With several values a total of 0 leaves just the frame, which also keeps the division below
    // from dividing by zero.
    float total = 0.0f;
    for (const Value& v : values) total += v.share;
    img->penColor = PackColor(0, 0, 0);
    img->DrawLine(0, 0, w - 1, 0);
    img->DrawLine(0, h - 1, w - 1, h - 1);
    img->DrawLine(0, 0, 0, h - 1);
    img->DrawLine(w - 1, 0, w - 1, h - 1);
    const int cx = w / 2, cy = h / 2;
    if (values.size() == 1) {
        img->FloodFill(cx, cy, values[0].colour);
    } else if (values.size() > 1 && total > 0.0f) {
        // The radius is the chart's width: the spokes end outside the image
        // and are clipped at its edges.
        const int radius = w;
        float t = 0.0f;
        // Angle 0 points straight down, and wedges follow counterclockwise on screen.
        int px = cx, py = cy + radius;
        std::vector<std::pair<int, int>> fillPoints;
        fillPoints.reserve(values.size());
        for (const Value& v : values) {
            const float f = v.share / total;
            t += f;
            const float angle = t * 6.28318f;
            const int ex = cx + static_cast<int>(std::sin(angle) * static_cast<float>(radius));
            const int ey = cy + static_cast<int>(std::cos(angle) * static_cast<float>(radius));
            img->penColor = v.colour;
            img->DrawLine(cx, cy, ex, ey);
            // The centroid of the centre and both spoke ends. Past half a circle it falls in the
            // opposite side and is mirrored; near half it lands almost on the spokes, so the
            // middle angle is used instead.
            int fx = (px + ex + cx) / 3, fy = (py + ey + cy) / 3;
            if (f > 0.502f) {
                fx = 2 * cx - fx;
                fy = 2 * cy - fy;
            } else if (f > 0.49f) {
                const float middle = (t - f / 2.0f) * 6.28318f;
                fx = cx + static_cast<int>(std::sin(middle) * static_cast<float>(radius) / 2.0f);
                fy = cy + static_cast<int>(std::cos(middle) * static_cast<float>(radius) / 2.0f);
            }
            fx = std::clamp(fx, 2, std::max(w - 3, 2));
            fy = std::clamp(fy, 2, std::max(h - 3, 2));
            // Seeds wait until all spokes are drawn, since an earlier fill would spill into wedges
            // still without a border.
            fillPoints.emplace_back(fx, fy);
            px = ex;
            py = ey;
        }
        // The fills are drawn whatever keys are held.
        for (size_t i = 0; i < values.size(); ++i)
            img->FloodFill(fillPoints[i].first, fillPoints[i].second, values[i].colour);
    }
    if (overlay) {
        overlay->SetTargetSurface(img);
        overlay->SetPosition(-2, 0);
        overlay->Draw(0);
    }
}

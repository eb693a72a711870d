// What the game screen's hover tooltip asks of the objects it shows texts
// for, where those objects live on higher floors.
#pragma once

#include <string>

// A request popup on the game screen's popup layer: while the mouse rests on
// its tooltip area, its roll-over text is the instant tooltip.
class CRollOverSource {
public:
    virtual ~CRollOverSource() = default;
    virtual bool HitTooltipArea(int x, int y) const = 0;
    virtual std::string GetRollOverText() const = 0;
};

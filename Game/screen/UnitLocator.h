// The unit locator: red dots on the minimap. By default (mode 0) on the
// provinces of the owner's battles while it is at war; for ten game days
// after a locate command on the provinces where its armies (mode 1) or
// fleets (mode 2) stand.
#pragma once

#include <vector>

#include "gfx/Sprite.h"

class CCountry;

class CUnitLocator : public CGfxObject {
public:
    static constexpr int kExpiryMessage = 249;
    static constexpr int kDays = 10;

    explicit CUnitLocator(CCountry* owner);
    ~CUnitLocator() override;

    // Rebuilds the list for the mode (0, 1 or 2; others count as 0).
    void SetMode(int mode);
    int GetMode() const { return m_Mode; }
    // Schedules the return to mode 0 (message 249 to the owner) ten days on.
    void RequestRefresh();
    // The provinces the dots stand on this frame.
    std::vector<int> DotProvinces() const;
    // Input never stops here.
    int HandleEvent(CZUEvent*) override { return 0; }
    int Draw(int pass) override;

private:
    CCountry* m_Owner; // not owned
    int m_Mode = 0;
    std::vector<int> m_Provinces;
    CSprite* m_Dot = nullptr;
};

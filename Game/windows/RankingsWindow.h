// The rankings window (id 38): only its title of its own; it opens itself
// again when a month passes or the windows are asked to refresh.
#pragma once

#include "windows/InfoWindow.h"

class CRankingsWindow : public CInfoWindow {
public:
    static constexpr int kId = 38;

    explicit CRankingsWindow(CPlayerCountry* owner) : CInfoWindow(owner) {}

    int HandleEvent(CZUEvent* message) override;
    int OnOpen() override;
};

// The program's own front end and loading overlay until the front-end
// subsystem brings its screens: a plain screen with the title, and a bar
// that fills as a game loads.
#pragma once

#include "core/Services.h"

class CPlainFrontEnd : public CFrontEndBase {
public:
    // A dark field with a lighter panel where the menu goes, the title above
    // it and the years of play on it, in the interface fonts.
    void Draw(int pass) override;
};

class CPlainLoadingOverlay : public CLoadingOverlayBase {
public:
    using CLoadingOverlayBase::CLoadingOverlayBase;
    // The bar over the bottom of the screen; presents.
    void Draw() override;
};

// Stand-in: the front end's CFrontEnd and CLoadingOverlay replace these
// factories when the front-end subsystem installs its own.
void InstallPlainScreens();

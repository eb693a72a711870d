// A counter that moves whenever land may have lost its owner or controller
// (and whenever the province array or the map changes): lists of unowned
// land that the computer economy keeps stay valid while it stands still.
#pragma once

unsigned UnownedLandVersion();
void ChangeUnownedLandVersion();

// A counter that moves whenever some province's claimant is set or cleared
// (and whenever the province array is made or freed): an index of the claims
// by claimant stays valid while it stands still.
unsigned ClaimVersion();

// A counter that moves whenever some province's owner is set (and whenever
// the unowned-land counter moves): what the computer economy works out from
// who owns which land, and from the countries' lists of their provinces,
// stays valid while it stands still.
unsigned ProvinceOwnerVersion();
void ChangeProvinceOwnerVersion();

// A counter that moves whenever some province's controller is set (and
// whenever the unowned-land counter moves): what is worked out from who holds
// which land stays valid while it stands still.
unsigned ProvinceControllerVersion();
void ChangeProvinceControllerVersion();

// Fewer than five areas hold unowned provinces that the country claims, of
// the provinces listed, each looked at afresh. The answer does not depend on
// their order, and provinces the country does not claim change nothing: a
// list of the country's own claims answers as the list of all claims does.
bool FewerColonyAreasAmong(int country, const int* ids, int count);

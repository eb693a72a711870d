// The host's authority over who fights whom: bringing a country into a
// running war on the side of its partner.
#pragma once

// Brings into a running war whichever of the two countries is not yet in
// it, on the side of the other, by posting the join message (180) to it.
// Nothing when they share a defensive alliance, when neither or both fight,
// or in colonial wars.
void BringIntoWar(int a, int b);

// The country's handlers of the effects on its pops, accepted cultures,
// per-type modifiers and technology flags, a province's railroad, and the
// civil war.
#pragma once

class CCountry;
class CPop;

void InstallPopEffectHandlers();
// The handlers of a pop's conversion and split (333, 456).
void InstallPopConversionHandlers();

// The change of message 332 on one pop: kind 0 religion, 1 culture, 2
// ideology, 3 pop type (the pop leaves its employer), 4 the country's
// primary culture, 6 the country's religion; 5, 7 and 8 change nothing.
// Values outside their ranges change nothing.
void SetPopAttribute(CCountry& country, CPop& pop, int kind, int x);

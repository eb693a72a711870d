// The country's handlers of the effects on its pops, accepted cultures,
// per-type modifiers and technology flags, a province's railroad, and the
// civil war.
#pragma once

class CCountry;
class CPop;

void InstallPopEffectHandlers();
// The handlers of a pop's conversion and split (333, 456).
// Stand-in: the program does not install these until a conversion takes
// effect at the same point of the day on every machine (with them, a host and
// a client, and two games run one after the other in one process, end in
// different saves); until then the two messages change nothing, as before.
void InstallPopConversionHandlers();

// The change of message 332 on one pop: kind 0 religion, 1 culture, 2
// ideology, 3 pop type (the pop leaves its employer), 4 the country's
// primary culture, 6 the country's religion; 5, 7 and 8 change nothing.
// Values outside their ranges change nothing.
void SetPopAttribute(CCountry& country, CPop& pop, int kind, int x);

// The country's handlers of diplomatic actions (117), the peace and
// neutrality effects (414, 453) and a technology application gained (405).
#pragma once

#include "core/Date.h"

class CCountry;
class CZUEvent;

// Carries out the action of a 117 on the recipient t and answers 3.
int ExecuteDiplomaticAction(CCountry& t, CZUEvent* message);
int OnPeaceEffect(CCountry& c, CZUEvent* message);
int OnNeutralityEffect(CCountry& c, CZUEvent* message);
int OnGainTechApplication(CCountry& c, CZUEvent* message);

// Today's game date (the zero date without a clock).
CDate MilitaryTodayOrStart();

// Fills the country's handler slots of the above and the alliance-leave
// service that annexation uses.
void InstallDiplomacy();

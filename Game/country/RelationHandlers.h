// The country's handlers of its standing toward other countries: relation
// changes, national provinces, manpower, white peace, the end of a
// rebellion, access and guarantees, the end of satellite and dominion ties,
// and the move of the country to another index and tag.
#pragma once

class CCountry;
class CZUEvent;

void InstallRelationHandlers();

// The relation between the country and country x moves by delta on both
// sides (clamped to -200..200); nothing when x does not exist.
void ChangeRelationBothWays(CCountry& country, int x, float delta);
// A waiting message that names country index `from` names `to` instead: its
// recipient and the country fields of its id, never beyond its own size.
void ReaddressPendingMessage(CZUEvent& message, int from, int to);

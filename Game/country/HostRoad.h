// The host road of player commands: the game start and teardown make and
// delete the host dispatcher and the country executor through the session's
// host-object hooks, which this fills.
#pragma once

void InstallHostRoad();

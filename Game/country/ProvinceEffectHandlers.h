// The country's handlers of the effects on provinces and states, of its
// reserves and their mobilisation, and of units that revolt or defect.
#pragma once

void InstallProvinceEffectHandlers();

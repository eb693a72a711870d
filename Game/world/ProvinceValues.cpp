// What a province is worth and what its neighbourhood looks like.
#include "world/Province.h"

float CProvince::GetInfrastructureFactor() const {
    return static_cast<float>(railroadLevel) * 0.1f + 0.4f;
}

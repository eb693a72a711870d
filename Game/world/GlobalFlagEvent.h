// The two messages that change a global flag of the world state: 439 sets
// the flag to the value, 440 adds the value to it. The 16-bit value lies at
// offset 24 of the payload; the flag's name travels with the object.
#pragma once

#include <cstdint>
#include <string>

#include "core/ZUEvent.h"

class CGlobalFlagEvent : public CCatalogueEvent {
public:
    static constexpr int32_t kSetId = 439;
    static constexpr int32_t kAddId = 440;
    static constexpr int kValueOffset = 24;

    CGlobalFlagEvent(int32_t id, const char* name, int value)
        : CCatalogueEvent(id, kGameId, 0, 28), m_Name(name ? name : "") {
        SetInt(kValueOffset, static_cast<int16_t>(value));
    }
    const std::string& GetName() const { return m_Name; }
    int16_t GetValue() const { return static_cast<int16_t>(GetInt(kValueOffset)); }

private:
    std::string m_Name;
};

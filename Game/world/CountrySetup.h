// The set-up a country receives when it is created by a revolt, one record per
// country index, read from the blocks of the revolt table (db\revolt.txt).
#pragma once

#include "core/Date.h"
#include "core/List.h"
#include "world/CultureSet.h"

#include <string>

class CParser;

class CCountrySetup {
public:
    CCountrySetup() = default;
    CCountrySetup(const CCountrySetup&) = delete;
    CCountrySetup& operator=(const CCountrySetup&) = delete;

    // Sets the defaults of a block, then reads its statements up to and
    // including the closing brace: 0 there, -1 when the file ends first. A
    // key the record does not know is reported ("Unknown statement.") and
    // passed over with its value.
    int Read(CParser& parser);

    std::string aiFile;      // `ai`: the computer opponent's preference file
    int religion = 1;        // `religion`; 32 for a word that is no religion
    bool revolution = false; // `revolution`
    bool revolt = true;      // `revolt`
    bool civilised = true;   // `primitive` = no
    bool vassal = true;      // `vassal`
    bool slaves = false;     // `slaves`
    int dayCount = 1080;     // `day`
    CDate startDate;         // `date`
    CDate expiryDate;        // `expirydate`
    CList<int> minimum;      // `minimum`: provinces where the country may rise
    CList<int> extra;        // `extra`
    CCultureSet cultures;    // `culture`
    float literacy = -1.0f;  // `literacy`; -1 when the block gives none
    int capital = 0;         // `capital`: province id
    int country = 0;         // `no`: the country id of a tag (0 when unknown)
};

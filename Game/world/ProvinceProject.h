// Province projects: the pending project record of a province, the project
// kinds and the two rule tables (duration and price of every kind), and the
// time a project takes in a given province.
#pragma once

#include "core/Date.h"

class CCountry;
class CFieldDescriptor;
class CParser;
class CPrice;

// Project kinds; the keywords of the script format in brackets.
enum ProjectKind : int {
    kProjectCoalingStation = 0, // coaling_station
    kProjectMission = 1,        // mission
    kProjectFort = 2,           // fort
    kProjectTradePost = 3,      // trade_post
    kProjectRailroad = 4,       // railroad
    kProjectNavalBase = 5,      // naval_base
    kProjectNone = 6,
};
constexpr int kProjectKindCount = 6; // kinds 0..5 have table entries

inline bool IsProjectKind(int kind) { return kind >= 0 && kind < kProjectKindCount; }

// The kind of a keyword id; kProjectNone for any other keyword.
int ProjectKindFromToken(int keywordId);
// The keyword id of a kind 0..5; 0 for any other value.
int ProjectKindToToken(int kind);

// One pending project of a province: its kind and its due date.
class CProvinceProject {
public:
    CProvinceProject() = default;
    CProvinceProject(int kind, const CDate& due) : kind(kind), due(due) {}
    virtual ~CProvinceProject() = default;

    // The project kind of a colonial claim kind (1..4 -> 0..3); kProjectNone
    // for anything else.
    static int ColonialKindToProjectKind(int claim);

    // False without a country; otherwise whether today is on or after the
    // due date (compared as day counts).
    bool IsDue(const CCountry* country) const;

    // Reads the block after its opening brace up to and including the closing
    // brace: 0 at the brace, -1 at the end of the file. Unknown keys are
    // reported and skipped. A kind outside 0..5 is reported and read as
    // kProjectNone, so nothing of it is ever applied.
    int Read(CParser& parser);
    // The block { type = kind date = { ... } }; the caller owns it.
    CFieldDescriptor* BuildDescriptor() const;

    int kind = kProjectNone;
    CDate due;
};

// The province block reader's step for a `project` key: reads the block into
// a new record that replaces the pending project; a record whose kind is not
// 0..5 is dropped. The answer of the read.
class CProvince;
int ReadProvinceProject(CProvince& province, CParser& parser);

// ---- Rule tables ------------------------------------------------------------------

// Reads db\economy\projects-cost.txt, then db\economy\projects-time.txt. The
// tables are cleared first; a kind a file does not name keeps 0 (and an
// empty price).
void LoadProjectTables();
// Every duration 0, every price empty.
void ResetProjectTables();
// The days of a kind 0..5 as read; 0 for any other value.
int ProjectDuration(int kind);
// The price record of a kind 0..5; an empty record for any other value.
const CPrice& ProjectPriceEntry(int kind);
// A counter that moves whenever the price records are cleared or read: what
// is worked out from them stays valid while it stands still.
unsigned ProjectPriceVersion();

// The days a project of the kind takes in the province: 0 for a kind outside
// 0..5 or a province id outside the map; a fort takes its duration on land
// without owner, otherwise (land fort level + 1) x duration x land_fort,
// rounded; a railroad (railroad level + 1) x duration; other kinds their
// duration.
int ProjectCost(int provinceId, int kind);

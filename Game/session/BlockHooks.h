// What the country block hands to objects of other subsystems that are still
// being built. Each entry, while empty, makes the block pass the statement
// over (readers) or write nothing (writers).
// Stand-in: the technology blocks (CTechProject, CTechnology::PostEffects),
// the event database (the inventions' commands), the world market's trade
// in-use flags of goods fill these entries and then replace them by
// direct calls.
#pragma once

class CBlockField;
class CCountry;
class CFieldDescriptor;
class CParser;
struct CObjectId;

struct BlockHooks {
    // Scenario only: the effects of a technology application the country
    // knows, and the commands of an invention it has made.
    void (*postTechEffects)(CCountry& country, const CObjectId& application) = nullptr;
    void (*postInventionCommands)(CCountry& country, const CObjectId& event) = nullptr;
    // "application" entries.
    void (*writeApplications)(const CCountry& country, CBlockField& block) = nullptr;
    int (*readApplication)(CCountry& country, CParser& parser) = nullptr;
    // The world market's in-use flag of a good, set when a country may build
    // a producer of it.
    void (*setGoodsInUse)(int goods) = nullptr;
};

BlockHooks& GetBlockHooks();

// The base victory points: up to seven numbers separated by blanks or
// commas, then the closing brace (taken). An eighth number or any other token
// is reported and ends the read, leaving the rest of the block unread.
int ReadBaseVp(CParser& parser, float (&values)[7]);

// Where the parser reaches the country tags, which the world's tag table
// holds: a tag list read into country ids, a country id written as its tag.
// The tag table fills both entries (InstallCountryTagHooks); while they are
// empty every tag reads as id 0 and every country id writes as "---".
#pragma once

struct CTagHooks {
    int (*idByTag)(const char* tag) = nullptr;
    const char* (*tagById)(int id) = nullptr;
};
CTagHooks& TagHooks();

// The hooks' answers, with the defaults above.
int HookCountryIdByTag(const char* tag);
const char* HookCountryTagById(int id);

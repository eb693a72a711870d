/*
 * Forwards tag and id conversions to the installed function pointers and answers defaults while
 * these are null.
 */
#include "core/TagHooks.h"

CTagHooks& TagHooks() {
    static CTagHooks hooks;
    return hooks;
}

int HookCountryIdByTag(const char* tag) {
    const auto f = TagHooks().idByTag;
    return f ? f(tag) : 0;
}

const char* HookCountryTagById(int id) {
    const auto f = TagHooks().tagById;
    return f ? f(id) : "---";
}

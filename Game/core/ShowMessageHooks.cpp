/*
 * Keeps the single hook table, whose reset empties every entry.
 */
#include "core/ShowMessageHooks.h"

SShowMessageHooks& ShowMessageHooks() {
    static SShowMessageHooks hooks;
    return hooks;
}

void ResetShowMessageHooks() { ShowMessageHooks() = SShowMessageHooks{}; }

/*
 * Gives script tracing an empty body, so its calls write nothing.
 */
#include "core/ScriptStandIns.h"

void ScriptTrace(const char*, ...) {}

#include "core/NamedObject.h"

int CNamedObject::HandleEvent(CZUEvent*) { return kEventNotTaken; }

int CNamedObject::Read(CParser*) { return -2; }

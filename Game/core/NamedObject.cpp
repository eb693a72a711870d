/*
 * Declines events and script reads by default; null names become empty.
 */
#include "core/NamedObject.h"

int CNamedObject::HandleEvent(CZUEvent*) { return kEventNotTaken; }

int CNamedObject::Read(CParser*) { return -2; }

void CNamedObject::SetName(const char* name) { m_Name = name ? name : ""; }

// A list of named objects that owns them and offers messages to them.
#pragma once

#include "core/List.h"
#include "core/NamedObject.h"

class COwningList : public CList<CNamedObject*> {
public:
    COwningList() = default;
    // Deletes every element.
    ~COwningList() override;

    // Removes the element and deletes it (nothing for null).
    void Delete(CNamedObject* element);

    // Offers the message to the members from the most recently added one
    // backwards and stops at the first that takes it: answer 1 deletes that
    // member, 2 moves it to the end (first to be offered next time). Returns
    // 3 when a member took the message, else 0.
    int Broadcast(CZUEvent* message);
};

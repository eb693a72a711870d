// The cultures a country accepts, in the order they were added; the first is
// the country's primary culture.
#pragma once

#include "core/List.h"

#include <string>

class CFieldDescriptor;
class CParser;

class CCultureSet {
public:
    CCultureSet() = default;
    CCultureSet(const CCultureSet&) = delete;
    CCultureSet& operator=(const CCultureSet&) = delete;
    virtual ~CCultureSet() = default;

    // The save block: one statement type = "word" per culture, in list order.
    virtual CFieldDescriptor* Write() const;
    // Reads the block after its opening brace, up to and including the
    // closing brace: one "type" statement per culture (a name that is no
    // culture is reported and read as culture 0). 0 at the brace, -1 at the
    // end of the file, -2 on any other key ("unknown lhs in culture").
    virtual int Read(CParser& parser);

    // The first culture, 0 when the set is empty.
    int GetPrimary() const;
    bool Contains(int culture) const { return m_Cultures.Contains(culture); }
    void Add(int culture) { m_Cultures.AddTail(culture); }
    // Removes the culture; nothing when it is not in the set.
    void Remove(int culture) { m_Cultures.Remove(culture); }
    int GetCount() const { return m_Cultures.GetCount(); }
    const CList<int>& GetList() const { return m_Cultures; }
    // The localised names in list order joined by ", "; the text of
    // "CULTURE_NONE" when the set is empty. At most 8191 characters.
    std::string GetNamesText() const;

private:
    CList<int> m_Cultures;
};

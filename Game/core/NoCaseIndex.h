#pragma once

#include <string>
#include <unordered_map>

#include "core/Utilities.h"

// Names to their first index, ignoring the case of ASCII letters (as
// EqualsNoCase does). The loaders look a name up for each record they read,
// where a scan of a few hundred names would cost more than the read.
class CNoCaseIndex {
public:
    // A name added twice keeps its first index.
    void Add(const char* name, int index) { m_indices.emplace(Folded(name), index); }
    void Reserve(size_t count) { m_indices.reserve(count); }

    // The index of the name, or `missing` for an unknown name or none.
    int Find(const char* name, int missing) const {
        if (!name) return missing;
        const auto found = m_indices.find(Folded(name));
        return found != m_indices.end() ? found->second : missing;
    }

private:
    static std::string Folded(const char* name) {
        std::string folded(name);
        for (char& c : folded)
            c = FoldCase(c);
        return folded;
    }

    std::unordered_map<std::string, int> m_indices;
};

/*
 * Loads a list of cultures from a script block, saves it again and joins its localised names for
 * display. The list order carries through all three, so the culture read first is the primary one
 * and is also written and shown first. Script words, not numbers, go into the save.
 */
#include "world/CultureSet.h"

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "world/Culture.h"

namespace {
constexpr size_t kNamesTextMax = 8191;

std::string NameOf(int culture) {
    const char* name = CultureName(culture);
    return name ? name : "";
}
} // namespace

int CCultureSet::GetPrimary() const {
    const CListPosition<int> first = m_Cultures.First();
    return first ? first->value : 0;
}

std::string CCultureSet::GetNamesText() const {
    if (m_Cultures.IsEmpty()) return NameOf(0);
    std::string text;
    for (int culture : m_Cultures) {
        if (!text.empty()) text += ", ";
        text += NameOf(culture);
        // The text may pass the limit by part of the last name added; the resize below cuts it
        // back to exactly 8191.
        if (text.size() >= kNamesTextMax) break;
    }
    if (text.size() > kNamesTextMax) text.resize(kNamesTextMax);
    return text;
}

CFieldDescriptor* CCultureSet::Write() const {
    auto* block = new CBlockField();
    for (int culture : m_Cultures)
        block->AddPair(KW_type, new CStringField(CultureKeyword(culture)));
    return block;
}

int CCultureSet::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        // Reported and passed over whole; the block reads on.
        if (parser.Lhs().kind != KW_type) return parser.Reject("unknown lhs in culture", 0);
        if (const int culture = CultureFromName(parser.Rhs().Text()); culture > 0) {
            m_Cultures.AddTail(culture);
        } else {
            CriticalError("Unknown culture '%s'", parser.Rhs().Text());
            // A name that failed still takes its place in the list, so the cultures after it do
            // not move up. If it came first, GetPrimary answers 0.
            m_Cultures.AddTail(0);
        }
        return 0;
    });
}

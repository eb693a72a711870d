// Records what the simulation shows the local player through the show hooks
// (the entries the game screen fills in the running game): for the lifetime
// of the recorder every show call lands in its list, in order, and the hooks
// installed before are back afterwards. Tests read what was shown from it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"

namespace halbrent::test {

struct SShownMessage {
    // The message kind; kLogLine for a plain line of the message log.
    int kind;
    // The country of the message's shield; -1 for a plain log line.
    int country;
    // The texts in the order the show call took them (the line alone for a
    // log line).
    std::vector<std::string> texts;
    // The province the message leads to; -1 for none.
    int province;

    static constexpr int kLogLine = -1;

    // The i-th text, empty when the call had fewer.
    std::string Text(size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
};

class ShownMessages {
public:
    ShownMessages() : m_Previous(ShowMessageHooks()) {
        SShowMessageHooks& hooks = ShowMessageHooks();
        hooks.show2 = [this](int kind, int country, const std::string& a, const std::string& b) {
            m_Shown.push_back({kind, country, {a, b}, -1});
        };
        hooks.show2i = [this](int kind, int country, const std::string& a, const std::string& b,
                              int province) {
            m_Shown.push_back({kind, country, {a, b}, province});
        };
        hooks.show3i = [this](int kind, int country, const std::string& a, const std::string& b,
                              const std::string& c, int province) {
            m_Shown.push_back({kind, country, {a, b, c}, province});
        };
        hooks.showTexts = [this](int kind, int country, const std::vector<std::string>& texts) {
            m_Shown.push_back({kind, country, texts, -1});
        };
        hooks.logLine = [this](const std::string& line) {
            m_Shown.push_back({SShownMessage::kLogLine, -1, {line}, -1});
        };
    }
    ~ShownMessages() { ShowMessageHooks() = std::move(m_Previous); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    size_t size() const { return m_Shown.size(); }
    bool empty() const { return m_Shown.empty(); }
    const SShownMessage& operator[](size_t i) const { return m_Shown[i]; }
    const SShownMessage& back() const { return m_Shown.back(); }
    std::vector<SShownMessage>::const_iterator begin() const { return m_Shown.begin(); }
    std::vector<SShownMessage>::const_iterator end() const { return m_Shown.end(); }
    void clear() { m_Shown.clear(); }

    // The kind whose text keys have that stem ("WHITEPEACEUS"); -1 for a stem
    // no kind has.
    static int KindOfKey(const std::string& key) { return MessageKindOfKey(key); }
    // The messages shown of the kind with that key stem, in order.
    std::vector<SShownMessage> OfKey(const std::string& key) const {
        std::vector<SShownMessage> found;
        const int kind = KindOfKey(key);
        if (kind < 0) return found;
        for (const SShownMessage& m : m_Shown)
            if (m.kind == kind) found.push_back(m);
        return found;
    }
    bool Shown(const std::string& key) const { return !OfKey(key).empty(); }

private:
    SShowMessageHooks m_Previous;
    std::vector<SShownMessage> m_Shown;
};

} // namespace halbrent::test

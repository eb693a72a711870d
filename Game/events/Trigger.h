// Triggers: the condition under which an event may fire. A trigger is a tree
// read from the "trigger = { ... }" block of an event and evaluated for one
// country at a time. The inner nodes are `and`, `or` and `not`; every other
// node is a leaf that tests one property of the country, of another country,
// of a province or of the world (TriggerConditions.h).
//
// Evaluation walks the children in file order and stops at the deciding
// child, so the leaves after it draw no random number, create no flag and
// print no console line.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CCountry;
class CParser;
class CToken;

class CTrigger {
public:
    // Composites nested deeper than this are passed over whole (reported).
    static constexpr int kMaxDepth = 64;

    CTrigger() = default;
    virtual ~CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // True when the condition holds for the country.
    virtual bool Evaluate(CCountry& country) = 0;
    // The right-hand token of "keyword = value" (value-form leaves).
    virtual void SetValue(const CToken& token);
    // Reads the block whose opening brace the parser has taken, up to and
    // including its closing brace: 0, or -1 when the input ends inside it
    // (reported once, where the end was met). The base reads child nodes:
    // an unknown keyword is reported as "Unknown Trigger Type" and passed
    // over (with its block), and reading goes on.
    virtual int Read(CParser& parser);
    // The keyword the node was made for.
    virtual int GetKeyword() const = 0;

    int GetEventId() const { return m_EventId; }
    void SetEventId(int id) { m_EventId = id; }
    int GetCount() const { return static_cast<int>(m_Children.size()); }
    bool IsEmpty() const { return m_Children.empty(); }
    CTrigger* GetChild(int i) const { return m_Children[static_cast<size_t>(i)].get(); }
    // Visits this node and every node below it, parents first.
    template <class F> void ForEachNode(F&& visit) const {
        visit(*this);
        for (const auto& child : m_Children)
            child->ForEachNode(visit);
    }

protected:
    // Reports the end of the input inside a trigger block; answers -1.
    static int EndOfInput(CParser& parser);
    // How deep the node stands below the root (the root is 0).
    int m_Depth = 0;

private:
    std::vector<std::unique_ptr<CTrigger>> m_Children;
    int m_EventId = 0;
};

// The composites.
class CAndTrigger : public CTrigger {
public:
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;
};
class COrTrigger : public CTrigger {
public:
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;
};
class CNotTrigger : public CTrigger {
public:
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;
};

// The node of a trigger keyword, or null for a word that is none.
std::unique_ptr<CTrigger> CreateTrigger(int keyword);
// Whether the keyword's node reads a block (else it takes a value).
bool IsBlockFormTrigger(int keyword);
// The 69 trigger keywords in table order.
const std::vector<int>& TriggerKeywords();
// Reads the body of a "trigger = {" block into a new root (an `and`) of the
// event id: the root, also when the input ended inside the block.
std::unique_ptr<CAndTrigger> ReadTrigger(CParser& parser, int eventId, int* answer = nullptr);

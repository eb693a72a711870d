/*
 * Turns the text of a trigger block into a tree of condition nodes and evaluates the tree's inner
 * nodes. ReadTrigger makes the root, gives it the event id and starts Read, which asks
 * CreateTrigger for a node per keyword and either hands that node its value or lets it read its
 * own block. Nested composites come back into the same Read, so the parser's position is shared by
 * the whole recursion and each level must consume exactly its own closing brace. One table,
 * kKinds, decides which words are triggers, which form they take and which class serves them.
 */
#include "events/Trigger.h"

#include <array>

#include "core/Keywords.h"
#include "core/Parser.h"
#include "events/TriggerConditions.h"

CTrigger::~CTrigger() = default;

// Read calls this only for value-form nodes, so the composites and the block-form leaves keep this
// empty body.
void CTrigger::SetValue(const CToken&) {}

int CTrigger::EndOfInput(CParser& parser) {
    parser.Error("Trigger block ends with the file");
    return -1;
}

int CTrigger::Read(CParser& parser) {
    for (;;) {
        const int got = parser.ReadStatement();
        if (got == -1) return EndOfInput(parser);
        if (got == 1) {
            const int keyword = parser.Lhs().kind;
            std::unique_ptr<CTrigger> child = CreateTrigger(keyword);
            if (!child) {
                parser.Error("Unknown Trigger Type");
                // The block must be skipped whole: otherwise its inner statements would become
                // children of this node and its closing brace would end this block early.
                if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return EndOfInput(parser);
                continue;
            }
            // Set before the child reads anything, because a composite child copies both on to its
            // own children.
            child->m_EventId = m_EventId;
            child->m_Depth = m_Depth + 1;
            if (IsBlockFormTrigger(keyword)) {
                // Only composites nest through this Read; block-form leaves override it and hold
                // no children, so they need no limit. With the root at 0, composites at depths 1
                // to 64 are kept and one at 65 is dropped, never entering the tree.
                const bool composite = keyword == KW_and || keyword == KW_or || keyword == KW_not;
                if (composite && child->m_Depth > kMaxDepth) {
                    // Nested too deeply to walk safely: the block is passed over.
                    parser.Error("Trigger nested too deeply");
                    if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return EndOfInput(parser);
                    continue;
                }
                // The move below empties `child`, so the node is reached through this pointer. It
                // joins the tree before it reads, so a block cut off by the end of the file still
                // keeps what was read.
                CTrigger* node = child.get();
                m_Children.push_back(std::move(child));
                // The class decides the form: a block-form leaf reads a block
                // whatever followed its "=".
                if (node->Read(parser) != 0) return -1;
            } else {
                child->SetValue(parser.Rhs());
                m_Children.push_back(std::move(child));
            }
            continue;
        }
        // No statement: a closing brace ends the block; after a statement
        // without "=" reading goes on.
        if (parser.PeekToken().kind == TOKEN_CLOSE_BRACE) {
            // The brace was only peeked at; left in place, it would also end the enclosing block.
            parser.NextToken();
            return 0;
        }
    }
}

// True for an empty list, so an empty trigger block always holds.
bool CAndTrigger::Evaluate(CCountry& country) {
    for (int i = 0; i < GetCount(); ++i)
        if (!GetChild(i)->Evaluate(country)) return false;
    return true;
}
int CAndTrigger::GetKeyword() const {
    return KW_and;
}

// False for an empty list, unlike `and` and `not`.
bool COrTrigger::Evaluate(CCountry& country) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetChild(i)->Evaluate(country)) return true;
    return false;
}
int COrTrigger::GetKeyword() const {
    return KW_or;
}

// Holds when none of the children does, which is not the negation of `and`: with one true and one
// false child it answers false. An empty list gives true.
bool CNotTrigger::Evaluate(CCountry& country) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetChild(i)->Evaluate(country)) return false;
    return true;
}
int CNotTrigger::GetKeyword() const {
    return KW_not;
}

namespace {

using Factory = CTrigger* (*)();

// One row of the table. A row with `block` set needs a class whose Read takes the block's
// arguments, since the base Read would treat them as child triggers; a row without it needs a
// class that overrides SetValue, or the value is lost.
struct Kind {
    int keyword;
    bool block;
    Factory make;
};

// Gives every class a maker of the same signature, so that the table can hold plain function
// pointers. The caller owns the node.
template <class T> CTrigger* Make() {
    return new T;
}

// Row order matters only to TriggerKeywords. A keyword must appear once: with a duplicate, the
// later row would win the lookup.
const Kind kKinds[] = {
    // Composites.
    {KW_and, true, &Make<CAndTrigger>},
    {KW_or, true, &Make<COrTrigger>},
    {KW_not, true, &Make<CNotTrigger>},
    // Value form.
    {KW_plurality, false, &Make<CPluralityTrigger>},
    {KW_pop_majority, false, &Make<CPopMajorityTrigger>},
    {KW_minorities, false, &Make<CMinoritiesTrigger>},
    {KW_claim_buildings, false, &Make<CClaimBuildingsTrigger>},
    {KW_is_GP, false, &Make<CIsGPTrigger>},
    {KW_pending_revolution, false, &Make<CPendingRevolutionTrigger>},
    {KW_hi_tax_lo, false, &Make<CHiTaxLoTrigger>},
    {KW_slavery, false, &Make<CSlaveryTrigger>},
    {KW_executive_designation, false, &Make<CExecutiveDesignationTrigger>},
    {KW_party_system, false, &Make<CPartySystemTrigger>},
    {KW_national_value, false, &Make<CNationalValueTrigger>},
    {KW_campaign, false, &Make<CCampaignTrigger>},
    {KW_police_budget, false, &Make<CPoliceBudgetTrigger>},
    {KW_ruling_party, false, &Make<CRulingPartyTrigger>},
    {KW_is_satellite, false, &Make<CIsSatelliteTrigger>},
    {KW_is_dominion, false, &Make<CIsDominionTrigger>},
    {KW_year, false, &Make<CYearTrigger>},
    {KW_major, false, &Make<CMajorTrigger>},
    {KW_capital, false, &Make<CCapitalTrigger>},
    {KW_leader, false, &Make<CLeaderTrigger>},
    {KW_prestige, false, &Make<CPrestigeTrigger>},
    {KW_atwar, false, &Make<CAtWarTrigger>},
    {KW_colonialnation, false, &Make<CColonialNationTrigger>},
    {KW_continent, false, &Make<CContinentTrigger>},
    {KW_exists, false, &Make<CExistsTrigger>},
    {KW_manpower, false, &Make<CManpowerTrigger>},
    {KW_military, false, &Make<CMilitaryTrigger>},
    {KW_event, false, &Make<CEventTrigger>},
    {KW_ai, false, &Make<CAiTrigger>},
    {KW_civilized, false, &Make<CCivilizedTrigger>},
    {KW_uncolonized, false, &Make<CUncolonizedTrigger>},
    {KW_badboy, false, &Make<CBadboyTrigger>},
    {KW_technology, false, &Make<CTechnologyTrigger>},
    {KW_industry, false, &Make<CIndustryTrigger>},
    {KW_great_war, false, &Make<CGreatWarTrigger>},
    {KW_literacy, false, &Make<CLiteracyTrigger>},
    {KW_random, false, &Make<CRandomTrigger>},
    {KW_invention, false, &Make<CInventionTrigger>},
    {KW_leader_loyalty, false, &Make<CLeaderLoyaltyTrigger>},
    // Block form.
    {KW_war_exhaustion, true, &Make<CWarExhaustionTrigger>},
    {KW_pop_militancy, true, &Make<CPopMilitancyTrigger>},
    {KW_stronger_army, true, &Make<CStrongerArmyTrigger>},
    {KW_stronger_navy, true, &Make<CStrongerNavyTrigger>},
    {KW_won_war, true, &Make<CWonWarTrigger>},
    {KW_constitution, true, &Make<CConstitutionTrigger>},
    {KW_reform, true, &Make<CReformTrigger>},
    {KW_revanchism, true, &Make<CRevanchismTrigger>},
    {KW_peace_treaty, true, &Make<CPeaceTreatyTrigger>},
    {KW_occupied, true, &Make<COccupiedTrigger>},
    {KW_desperation, true, &Make<CDesperationTrigger>},
    {KW_dominion, true, &Make<CDominionTrigger>},
    {KW_satellite, true, &Make<CSatelliteTrigger>},
    {KW_religion, true, &Make<CReligionTrigger>},
    {KW_core, true, &Make<CCoreTrigger>},
    {KW_control, true, &Make<CControlTrigger>},
    {KW_greater_prestige, true, &Make<CGreaterPrestigeTrigger>},
    {KW_relation, true, &Make<CRelationTrigger>},
    {KW_war, true, &Make<CWarTrigger>},
    {KW_alliance, true, &Make<CAllianceTrigger>},
    {KW_owned, true, &Make<COwnedTrigger>},
    {KW_culture, true, &Make<CCultureTrigger>},
    {KW_policy, true, &Make<CPolicyTrigger>},
    {KW_local_flag, true, &Make<CLocalFlagTrigger>},
    {KW_flag, true, &Make<CGlobalFlagTrigger>},
    {KW_government, true, &Make<CGovernmentTrigger>},
    {KW_garrison, true, &Make<CGarrisonTrigger>},
};
// Must be changed together with the table. The index stores row number + 1 in an unsigned char,
// which leaves room for 255 rows.
static_assert(std::size(kKinds) == 69);

// Keyword id -> entry of kKinds + 1 (0: no trigger keyword).
struct KindIndex {
    std::array<unsigned char, kLastKeywordId + 1> slot{};
    // Row 0 (`and`) is stored as 1 and the last row, 68, as 69, so the zero of an untouched slot
    // can mean "no trigger".
    KindIndex() {
        for (size_t i = 0; i < std::size(kKinds); ++i)
            slot[static_cast<size_t>(kKinds[i].keyword)] = static_cast<unsigned char>(i + 1);
    }
};

const Kind* FindKind(int keyword) {
    static const KindIndex index;
    // Checked before indexing, as the array ends at kLastKeywordId.
    if (keyword < 0 || keyword > kLastKeywordId) return nullptr;
    const int slot = index.slot[static_cast<size_t>(keyword)];
    // Undoes the + 1: slot 3 gives kKinds[2], the `not` row.
    return slot ? &kKinds[slot - 1] : nullptr;
}

} // namespace

std::unique_ptr<CTrigger> CreateTrigger(int keyword) {
    const Kind* kind = FindKind(keyword);
    return kind ? std::unique_ptr<CTrigger>(kind->make()) : nullptr;
}

// Also false for a word that is no trigger, so Read asks only after CreateTrigger has returned a
// node.
bool IsBlockFormTrigger(int keyword) {
    const Kind* kind = FindKind(keyword);
    return kind && kind->block;
}

const std::vector<int>& TriggerKeywords() {
    static const std::vector<int> keywords = [] {
        std::vector<int> v;
        for (const Kind& k : kKinds)
            v.push_back(k.keyword);
        return v;
    }();
    return keywords;
}

std::unique_ptr<CAndTrigger> ReadTrigger(CParser& parser, int eventId, int* answer) {
    auto root = std::make_unique<CAndTrigger>();
    // Must come before Read, which copies the id into each child as it is made.
    root->SetEventId(eventId);
    const int got = root->Read(parser);
    if (answer) *answer = got;
    return root;
}

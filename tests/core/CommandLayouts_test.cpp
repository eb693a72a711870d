// The payload sizes and sender fields of the country's command messages
// against the message catalogue: both sides of a connection build and check
// these records, so they must agree id for id.
#include "core/EventCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using S = ESenderRule;

// One expected layout: a record name, its payload size in bytes, its sender rule and the ids that
// travel on it. The name serves the failure trace alone and is never looked up, so one record may
// take several rows, as CCreateArmyEvent does for 96 and 99 and again for 98.
struct Layout {
    const char* name;
    int size;
    ESenderRule sender;
    std::vector<int> ids;
};

// An id may stand in more than one row, since the loop below keeps no list of those it has met. 68
// is listed twice with the same 24 bytes, while 141 appears under CValueEvent with 24 and under
// CColonyClaimEvent with 32, one row for each form of that message. The sizes are those of fixed
// records, because an id with a counted list fails below.
const std::vector<Layout> kLayouts = {
    {"CSimpleEvent", 20, S::None, {71, 73, 74, 155, 156, 219, 262, 395, 396, 397}},
    {"CValueEvent", 24, S::None, {54, 68, 93, 107, 108, 141, 380, 381, 393, 398, 405, 416, 426}},
    {"CDateEvent", 28, S::None, {23}},
    {"CPolicyEvent", 28, S::None, {294, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399}},
    {"CCountryAmountEvent", 28, S::None, {162, 295, 296}},
    {"CCountryFlagEvent", 28, S::None, {121, 360, 361, 362, 363}},
    {"CAddPrestigeEvent", 28, S::None, {411, 412}},
    {"CRailroadEvent", 28, S::None, {293}},
    {"CObjectIdEvent", 28, S::None, {62, 126, 127, 150, 151, 152, 221, 240, 241, 282, 427}},
    {"CUnitFlagEvent", 32, S::None, {43, 46, 51, 60, 61, 154}},
    {"CObjectIndexEvent", 32, S::None, {394}},
    {"CUnitMoveEvent", 32, S::None, {44}},
    {"CUnitProvinceEvent", 32, S::None, {56}},
    {"CReinforceEvent", 32, S::None, {105}},
    {"CExpeditionEvent", 32, S::None, {116}},
    {"CDivisionFlagEvent", 32, S::None, {102}},
    {"CConvoyEvent", 32, S::None, {334}},
    {"CMaintenanceEvent", 32, S::None, {163, 164}},
    {"CColonyClaimEvent", 32, S::None, {141}},
    {"CAnnexationEvent", 32, S::CountryAt20, {183, 184, 200, 201, 202}},
    {"CAccessEvent", 32, S::None, {222, 223, 224, 225, 226, 229, 231, 232, 233, 234, 235, 236, 237}},
    {"CExpireConstructionEvent", 32, S::None, {119}},
    {"CSendDateEvent", 32, S::None, {153}},
    {"CResearchEntryEvent", 36, S::None, {430}},
    {"CAssignLeaderEvent", 36, S::None, {123, 239}},
    {"CMergeEvent", 36, S::None, {69}},
    {"CTaxEvent", 36, S::None, {291}},
    {"CPopEvent", 36, S::None, {456}},
    {"CPeaceAnswerEvent", 36, S::CountryAt32, {181, 192, 193, 210, 211}},
    {"CCombatUnitEvent", 40, S::None, {32}},
    {"CBattleEvent", 40, S::None, {28, 29, 34}},
    {"CTransferEvent", 40, S::None, {81, 82}},
    {"CFactoryWorkerEvent", 36, S::None, {286, 287, 292}},
    {"CPeaceTreatyEvent", 36, S::None, {174}},
    {"CGainTechnologyEvent", 36, S::None, {388}},
    {"CTwoDateEvent", 36, S::None, {45}},
    {"CInvestmentEvent", 40, S::None, {136, 137}},
    {"CBudgetEvent", 40, S::None, {228}},
    {"CDivisionMoveEvent", 40, S::None, {101, 103}},
    {"CBuildInProvinceEvent", 40, S::None, {106}},
    {"CAllianceRequestEvent", 40, S::CountryAt32, {171, 172, 185, 186, 187, 189, 190, 191, 203, 204, 205, 207, 208, 209}},
    {"CBuildFactoryEvent", 40, S::None, {288, 289, 290}},
    {"CConvertPopEvent", 44, S::None, {333}},
    {"CStartResearchEvent", 48, S::None, {431}},
    {"CTradeOrderEvent", 48, S::None, {428}},
    {"CAllianceEvent", 56, S::None, {170, 188, 206}},
    {"CWarEvent", 56, S::CountryAt44, {176, 177, 180, 195, 213}},
    {"CHonorEvent", 56, S::None, {178, 179, 196, 197, 198, 199, 214, 215, 216, 217}},
    {"CDeployUnitEvent", 56, S::None, {281, 284}},
    {"CCreateUnitEvent", 72, S::None, {100}},
    {"CCreateArmyEvent", 76, S::None, {96, 99}},
    {"CWarSplitEvent", 84, S::None, {175}},
    {"CRenameEvent", 92, S::None, {55}},
    {"CCreateLeaderEvent", 120, S::None, {122}},
    {"CCostEvent", 240, S::None, {165, 429}},
    {"CBuildUnitEvent", 132, S::None, {280}},
    {"CDiplomaticActionEvent", 172, S::None, {117}},
    // An army created aboard a fleet travels on the create-army layout.
    {"CCreateArmyEvent", 76, S::None, {98}},
    // The unit-finished notice carries its flag at 20 (the unit handler reads
    // it there).
    {"CValueEvent", 24, S::None, {68}},
};

TEST(CommandLayouts, AgreeWithTheCatalogue) {
    for (const Layout& l : kLayouts)
        for (int id : l.ids) {
            SCOPED_TRACE(::testing::Message() << l.name << " " << id);
            const SEventGroup* g = GetEventGroup(id);
            // The assertion ends the whole test at the first id without a group, because the
            // checks after it read through the pointer. Later rows then go unchecked in that run.
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->list, ECountedList::None);
            // Either catalogue size is enough here. For 141 the row of 24 and the row of 32 are
            // both met by one group, so a match does not prove the other size; the next test pins
            // the pair.
            EXPECT_TRUE(g->size == l.size || g->altSize == l.size)
                << "catalogue " << g->size << "/" << g->altSize;
            // None is compared like the other rules: a row of None fails when the catalogue does
            // name a sender, as well as the reverse.
            EXPECT_EQ(g->sender, l.sender);
            EXPECT_TRUE(IsNetworkedEvent(id));
        }
}

// The colony claim travels as the 32-byte request and the 24-byte execute
// message.
TEST(CommandLayouts, ColonyClaimHasTwoSizes) {
    const SEventGroup* g = GetEventGroup(141);
    ASSERT_NE(g, nullptr);
    // The smaller and the larger value are compared, so it does not matter which of the two fields
    // holds 24 and which 32.
    EXPECT_EQ(std::min(g->size, g->altSize), 24);
    EXPECT_EQ(std::max(g->size, g->altSize), 32);
}

} // namespace

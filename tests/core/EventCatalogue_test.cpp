// The message catalogue: every id's record size, name and whether it travels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventCatalogue.h"

namespace {

// "1, 10, 70 to 74" -> {1, 10, 70, 71, 72, 73, 74}
std::vector<int> ParseIds(const std::string& text) {
    // Keeps the ids in the order of the text, so the first number of a row is also the first entry
    // of the result. A part without a number adds nothing, and neither does a range written
    // backwards. Repeated numbers stay in the list; the callers have to notice them.
    std::vector<int> ids;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        // The pattern with two numbers has to be tried first, since a plain %d also matches the
        // start of "70 to 74" and would give 70 alone. sscanf returns how many numbers it filled:
        // 2 for a range and 1 for a single id, which then goes to the second pattern. The blank at
        // the head of each pattern takes up the space left after a comma.
        int a = 0, b = 0;
        if (std::sscanf(part.c_str(), " %d to %d", &a, &b) == 2)
            for (int i = a; i <= b; ++i)
                ids.push_back(i);
        else if (std::sscanf(part.c_str(), " %d", &a) == 1)
            ids.push_back(a);
    }
    return ids;
}

// A row of the expected catalogue, kept as text and taken apart by the test. One row stands for
// one class group: ids of the same size but of different groups need separate rows, as the many
// rows of 24 show.
struct SizeRow {
    // Needs at least one id, because the test takes the group of the first as the measure for the
    // others.
    const char* ids;
    // N is the size with an empty list and k the bytes an entry adds, so "34 + 4n" is 34 bytes
    // without entries and 46 with three.
    const char* bytes; // "N", or "N + kn" for a record ending in a counted list
};

// The catalogue's rows of ids that travel between machines, as the rows list
// them: the ids of one class group and the payload size.
const SizeRow kNetworkedRows[] = {
    {"0", "30 + n"},
    {"1, 10, 26, 53, 70 to 74, 77, 78, 132, 138 to 140, 155, 156, 219, 252, 256 to 259, 262, 302, "
     "319 to 322, 346, 395 to 397, 446, 453",
     "20"},
    {"2", "160"},
    {"3", "32"},
    {"5", "24"},
    {"6", "136"},
    {"8", "108"},
    {"9", "24"},
    {"11, 263", "24"},
    {"21, 222 to 226, 229 to 237", "32"},
    {"23 to 25", "28"},
    {"28 to 35", "40"},
    {"36, 37", "36"},
    {"38", "36"},
    {"39", "60"},
    {"40", "28"},
    {"41", "24"},
    {"42, 44", "32"},
    {"43", "32"},
    {"45", "36"},
    {"46 to 48, 51, 59 to 61, 64 to 67, 154", "32"},
    {"49", "38 + 2n"},
    {"50", "40"},
    {"52", "24"},
    {"54, 57, 58, 85, 107, 108, 113, 147 to 149, 247, 253, 254", "24"},
    {"55", "92"},
    {"56", "32"},
    {"62, 150 to 152, 158, 220, 221, 240, 241, 282, 427, 432", "28"},
    {"63, 93 to 95, 129 to 131, 133, 268 to 271, 274, 276, 297, 298, 351 to 353, 364 to 368, 380 "
     "to 383, 398, 405, 416, 434, 442, 68",
     "24"},
    {"69", "36"},
    {"75", "24"},
    {"79, 80", "24"},
    {"81 to 83", "40"},
    {"84", "44"},
    {"86 to 90", "44"},
    {"91, 92", "32"},
    {"96, 98", "76"},
    {"97", "76"},
    {"99", "76"},
    {"100", "72"},
    {"101, 103", "40"},
    {"102", "32"},
    {"104", "32"},
    {"105", "32"},
    {"106", "40"},
    {"109 to 112", "34 + 4n"},
    {"114, 144", "40"},
    {"115", "28"},
    {"116", "32"},
    {"117", "172"},
    {"118", "24"},
    {"119", "32"},
    {"120", "32"},
    {"121, 238, 360 to 363, 435 to 438, 452", "28"},
    {"122", "120"},
    {"123, 239", "36"},
    {"124", "40"},
    {"125", "32"},
    {"126, 127, 285", "28"},
    {"128", "92"},
    {"134, 135", "32"},
    {"136, 137", "40"},
    {"141", "32"},
    {"145", "40 + 4n"},
    {"146", "24"},
    {"153", "32"},
    {"159 to 161", "24"},
    {"162, 295, 296", "28"},
    {"163, 164", "32"},
    {"165, 429", "240"},
    {"166", "24"},
    {"167", "36"},
    {"168", "84"},
    {"169", "24"},
    {"170, 188, 206", "56"},
    {"171, 172, 185 to 187, 189 to 191, 203 to 205, 207 to 209", "40"},
    {"173", "28"},
    {"174", "36"},
    {"175", "84"},
    {"176, 177, 180, 195, 213", "56"},
    {"178, 179, 196 to 199, 214 to 217", "56"},
    {"181, 192, 193, 210, 211", "36"},
    {"182 to 184, 200 to 202", "32"},
    {"194, 212", "96 + 8n"},
    {"218", "28"},
    {"227", "84"},
    {"228", "40"},
    {"242 to 246", "24"},
    {"248", "24"},
    {"250, 251", "24"},
    {"255", "24"},
    {"260, 261", "36"},
    {"264", "28"},
    {"265", "28"},
    {"272", "28"},
    {"273", "2076"},
    {"275", "28"},
    {"277", "26 + n"},
    {"278", "48"},
    {"280", "132"},
    {"281, 284", "56"},
    {"283", "92"},
    {"286, 287, 292", "36"},
    {"288 to 290", "40"},
    {"291", "36"},
    {"293", "28"},
    {"294, 369 to 379, 399", "28"},
    {"299, 300, 303 to 318, 323 to 330, 339 to 345, 387, 447 to 449, 451, 455", "24"},
    {"301", "24"},
    {"331", "28"},
    {"332, 347 to 350, 357, 386", "44"},
    {"333", "44"},
    {"334", "32"},
    {"335 to 337", "28"},
    {"338, 355, 384, 385, 400, 401, 454", "32"},
    {"354", "32"},
    {"356", "28"},
    {"358, 359, 402, 403, 443 to 445", "24"},
    {"388", "36"},
    {"389", "32"},
    {"390", "32"},
    {"392", "24"},
    {"393", "24"},
    {"394", "32"},
    {"404", "28"},
    {"406", "28"},
    {"407", "28"},
    {"408", "28"},
    {"409", "28"},
    {"410", "28"},
    {"411 to 413", "28"},
    {"414", "28"},
    {"415", "28"},
    {"417, 418", "36"},
    {"419", "28"},
    {"420", "28"},
    {"421 to 424", "28"},
    {"425", "28"},
    {"426", "24"},
    {"428", "48"},
    {"430", "36"},
    {"431", "48"},
    {"433", "32"},
    {"439, 440", "28"},
    {"450", "28"},
    {"456", "36"},
    {"457", "24"},
    {"458", "32"},
};

// Checks the rows against the catalogue in both directions: the ids in a row must have its size
// and group, and the totals at the end catch ids or groups for which no row was written. A new
// message therefore needs its row here and new totals.
TEST(EventCatalogue, EveryNetworkedIdHasItsRecordSizeAndTravels) {
    std::set<int> seen;
    for (const SizeRow& row : kNetworkedRows) {
        const std::string bytes = row.bytes;
        const size_t plus = bytes.find('+');
        const bool counted = plus != std::string::npos;
        // atoi stops at the first character that is not a digit, so "40 + 4n" gives 40 and a plain
        // "24" gives 24. For a counted record this is the part in front of the list.
        const int fixed = std::atoi(bytes.c_str());
        int per = 0;
        // plus + 2 steps over the sign and the blank after it. In "38 + 2n" the sign is at 3, and
        // reading from 5 gives 2. A bare "n" is treated apart, because atoi would make 0 of it
        // where one byte per entry is meant; it has to follow the sign after exactly one blank.
        if (counted) per = bytes.substr(plus + 2) == "n" ? 1 : std::atoi(bytes.c_str() + plus + 2);
        const std::vector<int> ids = ParseIds(row.ids);
        const int group = GetEventGroupIndex(ids.front());
        for (int id : ids) {
            SCOPED_TRACE(id);
            // insert reports false for an id that is already there, whether from this row or an
            // earlier one. The test goes on after such a failure, so one run shows the duplicates
            // together.
            EXPECT_TRUE(seen.insert(id).second);
            EXPECT_TRUE(IsNetworkedEvent(id));
            EXPECT_EQ(GetWireSupport(id), EWireSupport::Networked);
            // For a counted record the catalogue gives the fixed part, not the size of a
            // particular message. For 141, which has two sizes, it gives 32.
            EXPECT_EQ(GetCataloguePayloadSize(id), fixed);
            // One row is one class group.
            EXPECT_EQ(GetEventGroupIndex(id), group);
            const SEventGroup* g = GetEventGroup(id);
            ASSERT_NE(g, nullptr);
            if (counted) {
                ASSERT_NE(g->list, ECountedList::None);
                EXPECT_EQ(CountedPayloadSize(g->list, 0), fixed);
                // The difference between three and two entries leaves out the fixed part and so
                // gives the bytes of one entry. For 194 this is (96 + 24) - (96 + 16) = 8.
                EXPECT_EQ(CountedPayloadSize(g->list, 3) - CountedPayloadSize(g->list, 2), per);
            } else {
                EXPECT_EQ(g->list, ECountedList::None);
            }
        }
    }
    // With the 23 ids of the next test these make 459, the whole range from 0 to 458. Since a
    // duplicate fails above, a wrong count here means that an id is missing from the rows or has
    // been added to them.
    EXPECT_EQ(seen.size(), 436u);
    // A group added to the catalogue without a row, or one split in two, changes the count and
    // fails here.
    EXPECT_EQ(GetEventGroupCount(), int(sizeof kNetworkedRows / sizeof kNetworkedRows[0]));
}

TEST(EventCatalogue, LocalIdsHaveNoReceivedForm) {
    // Neither list travels, but the catalogue keeps two reasons apart: LocalOnly for these ids,
    // NoNetwork for the three below. IsNetworkedEvent gives false for both, so code that has to
    // tell them apart must ask GetWireSupport.
    const std::vector<int> local =
        ParseIds("12 to 20, 22, 27, 76, 157, 249, 7, 142, 143, 266, 267, 279");
    const std::vector<int> refused = ParseIds("4, 391, 441");
    for (int id : local) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsNetworkedEvent(id));
        EXPECT_EQ(GetWireSupport(id), EWireSupport::LocalOnly);
        // A local id has no group, so code that looks one up must be ready for null even when the
        // id itself is valid.
        EXPECT_EQ(GetEventGroup(id), nullptr);
    }
    for (int id : refused) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsNetworkedEvent(id));
        EXPECT_EQ(GetWireSupport(id), EWireSupport::NoNetwork);
    }
    EXPECT_EQ(local.size() + refused.size(), 23u);
    // Local records the catalogue fixes all the same.
    EXPECT_EQ(GetCataloguePayloadSize(13), 36); // input message
    // A size is known for this id although it has no group. A size from the catalogue is therefore
    // no sign that a record travels.
    EXPECT_EQ(GetCataloguePayloadSize(27), 24); // animation tick
    // Outside the catalogue.
    for (int id : {-1, 459, 100000}) {
        // -1 lies just below the range, 459 just past its last id and 100000 far beyond. The three
        // lookups accept such numbers and answer false or null.
        EXPECT_FALSE(IsEventId(id));
        EXPECT_FALSE(IsNetworkedEvent(id));
        EXPECT_EQ(GetEventGroup(id), nullptr);
    }
}

// Names with their blanks exactly as trace lines show them.
const std::pair<int, const char*> kNames[] = {
    {0, " APPMSG_CHATSTRING "},
    {1, " APPMSG_LOADGAME "},
    {2, " APPMSG_SCENARIO "},
    {3, " APPMSG_COUNTRY "},
    {5, " APPSET_VICTORY "},
    {6, " APPSET_OPTIONS "},
    {8, "_CZUEVT_PLAYER_DATA_"},
    {9, " _CZUEVT_PLAYER_REMOVE_ "},
    {10, "_CZUEVT_SESSION_REMOVED_ "},
    {11, " _CZUEVT_BOOTUP_READY_ "},
    {13, " _CZUEVT_MOUSEMOVE_ "},
    {14, " _CZUEVT_MOUSELBUP_ "},
    {15, " _CZUEVT_MOUSERBUP_ "},
    {17, " _CZUEVT_MOUSELBDOWN_ "},
    {19, " _CZUEVT_MOUSELBHELD_ "},
    {20, " _CZUEVT_MOUSELBDOUBLECLICK_ "},
    {21, "_CZUEVT_FRONTEND_COUNTRY_CHANGE_"},
    {22, " _CZUEVT_KEYUP_ "},
    {24, " _CZUEVT_TIMER_MONTH_ "},
    {25, " _CZUEVT_TIMER_YEAR_ "},
    {26, " _CZUEVT_TIMER_TICK_LOOP_ "},
    {27, " _CZUEVT_TICK_ANIMATIONS_ "},
    {28, " _CZUEVT_COMBAT_CREATE_"},
    {29, " _CZUEVT_COMBAT_DELETE_"},
    {30, " _CZUEVT_COMBAT_REMOVE_UNIT_"},
    {31, " _CZUEVT_COMBAT_REMOVE_UNIT_"},
    {32, " _CZUEVT_COMBAT_REMOVE_UNIT_"},
    {33, " _CZUEVT_COMBAT_PHASE_"},
    {34, " _CZUEVT_COMBAT_STARTED_"},
    {35, " _CZUEVT_COMBAT_ENDED_"},
    {36, " _CZUEVT_COMBAT_RETREAT_"},
    {37, " _CZUEVT_COMBAT_RETREAT_NOW_"},
    {39, " _CZUEVT_CREATE_FORTRESS_UNIT_"},
    {40, " _CZUEVT_FORTRESS_DAMAGE_"},
    {41, " _CZUEVT_CITY_DAMAGE_"},
    {42, " _CZUEVT_UNIT_ADD_DESTINATION_ "},
    {43, " _CZUEVT_UNIT_PATROL_ "},
    {44, " _CZUEVT_UNITMOVE_ "},
    {46, " _CZUEVT_UNITMOVECANCEL_ "},
    {47, " _CZUEVT_UNITMOVE_INVALID_ "},
    {48, " _CZUEVT_UNITCONTINUE_ "},
    {49, " _CZUEVT_UNITMOVEPATH_"},
    {50, " _CZUEVT_UNITMOVE_ADD_DEST_ "},
    {51, " _CZUEVT_UNITDELETE_ "},
    {52, "_CZUEVT_SET_RETREAT_MORALE_"},
    {53, " _CZUEVT_GOTO_FRIENDLY_PROVINCE_ "},
    {54, "_CZUEVT_SET_IN_PROVINCE_"},
    {55, " _CZUEVT_RENAME_OBJECT_"},
    {58, " _CZUEVT_BUILD_FACILITY_ "},
    {59, " _CZUEVT_REQUEST_SPLIT_ARMY_ "},
    {60, " _CZUEVT_REQUEST_DISBAND_UNIT_ "},
    {61, " _CZUEVT_DISBAND_UNIT_ "},
    {64, " _CZUEVT_UNIT_HALT_ "},
    {65, " _CZUEVT_UNIT_ASSAULT_ "},
    {66, " _CZUEVT_UNIT_UNLOADONARRIVAL_ "},
    {67, " _CZUEVT_UNIT_REMAINONBOARD_ "},
    {68, "_CZUEVT_UNIT_FINISH_"},
    {69, " _CZUEVT_REQUEST_MERGE_ "},
    {71, " _CZUEVT_REFRESHWINDOWS_ "},
    {72, " _CZUEVT_CLOSEALLWINDOWS_ "},
    {73, " _CZUEVT_GAME_STARTED_ "},
    {74, " _CZUEVT_GAME_END_ "},
    {75, "_CZUEVT_GAME_WINNER_"},
    {76, " _CZUEVT_TOGGLE_CONSOLE_ "},
    {77, " _CZUEVT_CHAT_WINDOW_ "},
    {78, " _CZUEVT_CHANGE_PLAYER_ "},
    {81, " _CZUEVT_TRANSFER_ALL_ARMIES_ "},
    {82, " _CZUEVT_TRANSFER_ALL_LEADERS_ "},
    {83, " _CZUEVT_REQUEST_TRANSFER_OVERLOAD_FIX_ "},
    {84, " _CZUEVT_TRANSFER_ONE_LEADER_ "},
    {86, " _CZUEVT_REQ_BUILD_FACILITY_ "},
    {87, " _CZUEVT_EXEC_BUILD_FACILITY_ "},
    {88, " _CZUEVT_BUILDFACILITY_FAILED_ "},
    {89, " _CZUEVT_INCREASE_STABILITY_ "},
    {90, " _CZUEVT_DECREASE_STABILITY_ "},
    {91, "_CZUEVT_REQ_BOOST_INVESTMENT_"},
    {92, "_CZUEVT_EXEC_BOOST_INVESTMENT_"},
    {96, " _CZUEVT_CREATE_ARMY_ "},
    {98, " _CZUEVT_CREATE_ARMY_ON_FLEET_ "},
    {99, " _CZUEVT_CREATE_FLEET_ "},
    {107, " _CZUEVT_PROVCHANGECONTROL_ "},
    {108, " _CZUEVT_PROVCHANGEOWNER_ "},
    {109, " _CZUEVT_PROVBATTLEWON_ "},
    {110, " _CZUEVT_PROVBATTLELOST_ "},
    {111, " _CZUEVT_PROVSIEGEWON_ "},
    {112, " _CZUEVT_PROVSIEGELOST_ "},
    {113, " _CZUEVT_DISCOVERPROVINCE_"},
    {119, "_CZUEVT_EXPIRE_CONSTRUCTION_"},
    {120, "_CZUEVT_CHANGE_MODIFIER_"},
    {122, "_CZUEVT_CREATE_LEADER_"},
    {123, "_CZUEVT_ACTIVATE_LEADER_"},
    {124, "_CZUEVT_REQUEST_REPLACEMENT_LEADER_"},
    {125, "_CZUEVT_REQUEST_NEW_LEADER_"},
    {126, "_CZUEVT_KILL_LEADER_"},
    {127, "_CZUEVT_ARRIVE_LEADER_"},
    {128, "_CZUEVT_CREATE_MONARCH_"},
    {129, "_CZUEVT_SET_ADM_"},
    {130, "_CZUEVT_SET_MIL_"},
    {131, "_CZUEVT_SET_DIP_"},
    {134, "_CZUEVT_REQUEST_REPLACEMENT_MONARCH_"},
    {135, "_CZUEVT_ACTIVATE_MONARCH_"},
    {136, "_CZUEVT_REQUEST_INVESTMENT_CHANGE_"},
    {137, "_CZUEVT_INVESTMENT_CHANGE_"},
    {144, "_CZUEVT_EXECUTE_EVENT_"},
    {145, "_CZUEVT_CREATE_COUNTRY_"},
    {146, "_CZUEVT_INFLATION_"},
    {147, "_CZUEVT_REQUEST_CONQUISTADOR_TEST_"},
    {148, "_CZUEVT_REQUEST_NATIVE_ATTACK_"},
    {149, "_CZUEVT_REQUEST_PERHAPS_NATIVE_ATTACK_"},
    {153, "_CZUEVT_SET_SEND_DATE_"},
    {154, "_CZUEVT_SWITCH_ALLEGIANCE_"},
    {155, "_CZUEVT_ENABLE_GODMODE_"},
    {156, "_CZUEVT_DISABLE_GODMODE_"},
    {157, "_CZUEVT_AI_TICK_"},
    {158, "_CZUEVT_KILL_"},
    {159, "_CZUEVT_PAUSE_"},
    {160, "_CZUEVT_UNPAUSE_"},
    {161, "_CZUEVT_PAUSEADD_"},
    {163, "_CZUEVT_REQUEST_SET_MAINTENANCE_"},
    {164, "_CZUEVT_SET_MAINTENANCE_"},
    {166, "_CZUEVT_ECOTYPEGOODS_"},
    {169, "_CZUEVT_TICK_RESOURCE_"},
    {170, " _CZUEVT_CREATE_ALLIANCE_ "},
    {171, " _CZUEVT_ALLIANCE_ADD_OFFER_ "},
    {172, " _CZUEVT_ALLIANCE_SUB_OFFER_ "},
    {176, " _CZUEVT_WE_DECLARE_WAR_ "},
    {177, " _CZUEVT_THEY_DECLARE_WAR_ "},
    {178, " _CZUEVT_REQUEST_HONOR_ALLIANCE_ "},
    {179, " _CZUEVT_REQUEST_HONOR_GUARANTEE_ "},
    {180, " _CZUEVT_JOIN_WAR_ "},
    {181, " _CZUEVT_OFFER_PEACE_ "},
    {182, " _CZUEVT_REQ_OFFER_ANNEXATION_ "},
    {183, " _CZUEVT_REQ_SET_ANNEXATION_ "},
    {184, " _CZUEVT_REQ_DECLINE_ANNEXATION_ "},
    {185, " _CZUEVT_REQ_DESTROY_ALLIANCE_ "},
    {186, " _CZUEVT_REQ_JOIN_ALLIANCE_ "},
    {187, " _CZUEVT_REQ_LEAVE_ALLIANCE_ "},
    {188, " _CZUEVT_REQ_INVITE_ALLIANCE_ "},
    {189, " _CZUEVT_REQ_ASKJOIN_ALLIANCE_ "},
    {190, " _CZUEVT_REQ_DECLINE_ALLIANCE_OFFER_ "},
    {191, " _CZUEVT_REQ_DECLINE_ALLIANCE_JOIN_ "},
    {192, " _CZUEVT_REQ_ACCEPT_PEACE_ "},
    {193, " _CZUEVT_REQ_DECLINE_PEACE_ "},
    {194, " _CZUEVT_REQ_CREATE_PEACE_OFFER_ "},
    {195, " _CZUEVT_REQ_SETUP_WAR_ "},
    {196, " _CZUEVT_REQ_DISHONOR_ALLIANCE_ "},
    {197, " _CZUEVT_REQ_HONOR_ALLIANCE_ "},
    {198, " _CZUEVT_REQ_DISHONOR_GUARANTEE_ "},
    {199, " _CZUEVT_REQ_HONOR_GUARANTEE_ "},
    {200, " _CZUEVT_EXEC_OFFER_ANNEXATION_ "},
    {201, " _CZUEVT_EXEC_SET_ANNEXATION_ "},
    {202, " _CZUEVT_EXEC_DECLINE_ANNEXATION_ "},
    {203, " _CZUEVT_EXEC_DESTROY_ALLIANCE_ "},
    {204, " _CZUEVT_EXEC_JOIN_ALLIANCE_ "},
    {205, " _CZUEVT_EXEC_LEAVE_ALLIANCE_ "},
    {206, " _CZUEVT_EXEC_INVITE_ALLIANCE_ "},
    {207, " _CZUEVT_EXEC_ASKJOIN_ALLIANCE_ "},
    {208, " _CZUEVT_EXEC_DECLINE_ALLIANCE_OFFER_ "},
    {209, " _CZUEVT_EXEC_DECLINE_ALLIANCE_JOIN_ "},
    {210, " _CZUEVT_EXEC_ACCEPT_PEACE_ "},
    {211, " _CZUEVT_EXEC_DECLINE_PEACE_ "},
    {212, " _CZUEVT_EXEC_CREATE_PEACE_OFFER_ "},
    {213, " _CZUEVT_EXEC_SETUP_WAR_ "},
    {214, " _CZUEVT_EXEC_DISHONOR_ALLIANCE_ "},
    {215, " _CZUEVT_EXEC_HONOR_ALLIANCE_ "},
    {216, " _CZUEVT_EXEC_DISHONOR_GUARANTEE_ "},
    {217, " _CZUEVT_EXEC_HONOR_GUARANTEE_ "},
    {218, "_CZUEVT_SENDGIFT_"},
    {219, "_CZUEVT_COUNTRY_BROKEN_"},
    {222, "newdiplo"},
    {225, "newdiplo"},
    {226, "newdiplo"},
    {228, "_CZUEVT_CHANGE_CREDIT_"},
    {229, "newdiplo"},
    {231, "newdiplo"},
    {234, "newdiplo"},
    {235, "newdiplo"},
    {236, "newdiplo"},
    {240, "_CZUEVT_REQUEST_CANCEL_CONSTRUCTION_"},
    {241, "_CZUEVT_CANCEL_CONSTRUCTION_"},
    {242, "_CZUEVT_CHANGE_INCOME_PROVINCE_"},
    {243, "_CZUEVT_CHANGE_MANPOWER_PROVINCE_"},
    {244, "_CZUEVT_CHANGE_MINE_PROVINCE_"},
    {248, "_CZUEVT_CREATE_PRODUCTION_FACILITY_"},
    {250, "_CZUEVT_CHANGE_TE_"},
    {251, "_CZUEVT_CHANGE_PE_"},
    {252, "_CZUEVT_TRADE_RESTRICTIONS_"},
    {255, "_CZUEVT_CREATE_COT_"},
    {256, "_CZUEVT_CREATE_BANK_"},
    {257, "_CZUEVT_CREATE_STOCK_"},
    {258, "_CZUEVT_GOLD_LOST_"},
    {259, "_CZUEVT_ADD_OWNERAREA_"},
    {260, "_CZUEVT_REQ_RELATION_"},
    {261, "_CZUEVT_EXEC_RELATION_"},
    {262, "_CZUEVT_START_GAME_TIMER_"},
    {263, "_CZUEVT_PLAYER_START_"},
    {265, "_CZUEVT_WHITE_PEACE_"},
    {269, "_CZUEVT_TIMER_DATE_"},
    {270, "_CZUEVT_PING_"},
    {276, "_CZUEVT_CHECK_ECO_DATA_"},
    {278, "_CZUEVT_UNITSIZELOSSES_"},
    {458, "_CZUEVT_INCREASE_MINIMUM_COLONIZATION_LIFE_RATING_"},
};

TEST(EventCatalogue, NamesKeepTheirBlanksAndOthersAreUnknown) {
    std::map<int, std::string> named;
    for (const auto& [id, name] : kNames)
        named[id] = name;
    // The sweep covers the valid ids from end to end and not just the named ones. A name added to
    // the catalogue without its pair above fails here, as does a pair whose name the catalogue
    // lacks.
    for (int id = 0; id < kEventIdCount; ++id) {
        SCOPED_TRACE(id);
        auto it = named.find(id);
        if (it != named.end())
            EXPECT_EQ(GetEventName(id), it->second);
        else
            EXPECT_EQ(GetEventName(id), "Uknown event " + std::to_string(id));
    }
    // Four names written out again, one for each pattern of blanks: on both sides, none, at the
    // end alone and at the front alone. Trimming the names or making them uniform would break
    // these lines.
    EXPECT_EQ(GetEventName(0), " APPMSG_CHATSTRING ");
    EXPECT_EQ(GetEventName(8), "_CZUEVT_PLAYER_DATA_");
    EXPECT_EQ(GetEventName(10), "_CZUEVT_SESSION_REMOVED_ ");
    EXPECT_EQ(GetEventName(28), " _CZUEVT_COMBAT_CREATE_");
    EXPECT_EQ(GetEventName(23), "Uknown event 23");
    EXPECT_EQ(GetEventName(459), "Uknown event 459");
    // The fallback also takes ids outside the range, and prints a negative number with its sign.
    EXPECT_EQ(GetEventName(-7), "Uknown event -7");
    // Names are not unique. Three ids share this one and eight share the next, so such a name in a
    // trace line cannot be turned back into one id.
    for (int id : {30, 31, 32})
        EXPECT_EQ(GetEventName(id), " _CZUEVT_COMBAT_REMOVE_UNIT_");
    for (int id : {222, 225, 226, 229, 231, 234, 235, 236})
        EXPECT_EQ(GetEventName(id), "newdiplo");
    // Same class as the "newdiplo" ids, without a name.
    for (int id : {223, 224, 230, 232, 233, 237}) {
        // Names belong to single ids, not to groups: these six lie in the group of 222 but get the
        // fallback text.
        EXPECT_EQ(GetEventGroupIndex(id), GetEventGroupIndex(222));
        EXPECT_EQ(GetEventName(id), "Uknown event " + std::to_string(id));
    }
}

// The size is the fixed part plus the count times the entry size. Three provinces give 38 + 3 * 2
// = 44, two peace entries 96 + 2 * 8 = 112 and five bytes 26 + 5 = 31. A count of 0 is allowed and
// leaves the fixed part, 38 or 96.
TEST(EventCatalogue, CountedRecordSizes) {
    struct Case {
        ECountedList list;
        // The count is in entries, not bytes, and for chat text it includes the closing NUL: ten
        // characters count as 11, giving 30 + 11 = 41.
        int n;
        int size;
    } cases[] = {
        {ECountedList::ChatText, 11, 41}, // a 10-character chat line with its NUL
        {ECountedList::UnitPath, 3, 44},  // three provinces
        {ECountedList::UnitPath, 0, 38},  // an empty path
        {ECountedList::PeaceOffer, 2, 112},  {ECountedList::PeaceOffer, 0, 96},
        {ECountedList::BattleResult, 1, 38}, {ECountedList::CountryList, 2, 48},
        {ECountedList::ByteList, 5, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountedPayloadSize(c.list, c.n), c.size);
}

TEST(EventCatalogue, SharedRecordsAndSenders) {
    // Groups that share one record are different groups over one record.
    for (auto [a, b] : {std::pair{102, 104}, {389, 390}, {404, 414}, {404, 415}, {408, 409}}) {
        SCOPED_TRACE(b);
        EXPECT_NE(GetEventGroupIndex(a), GetEventGroupIndex(b));
        // The first id of the pair names the record, and the other group points to it through
        // recordId. 404 serves two further groups, 414 and 415, so recordId is not a unique key
        // for a group.
        EXPECT_EQ(GetEventGroup(b)->recordId, a);
    }
    EXPECT_EQ(GetEventGroupIndex(28), GetEventGroupIndex(35));
    EXPECT_EQ(GetEventGroup(171)->sender, ESenderRule::CountryAt32);
    EXPECT_EQ(GetEventGroup(211)->sender, ESenderRule::CountryAt32);
    // The size of a record does not settle its sender rule: 213 and 178 both have 56 bytes, but
    // 213 has CountryAt44 and 178 has None.
    EXPECT_EQ(GetEventGroup(213)->sender, ESenderRule::CountryAt44);
    EXPECT_EQ(GetEventGroup(201)->sender, ESenderRule::CountryAt20);
    EXPECT_EQ(GetEventGroup(49)->sender, ESenderRule::UnitExecutor);
    EXPECT_EQ(GetEventGroup(178)->sender, ESenderRule::None);
}

} // namespace

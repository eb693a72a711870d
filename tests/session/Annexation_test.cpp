#include "SessionTestSupport.h"

#include <string>
#include <vector>

#include "world/CountryTag.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

// The tags of the written header's "selectable" block.
std::vector<std::string> SelectableTags(const std::string& save) {
    const size_t open = save.find("selectable = {");
    if (open == std::string::npos) return {};
    const size_t close = save.find('}', open);
    std::vector<std::string> tags;
    std::string word;
    for (size_t i = open + 14; i < close; ++i) {
        const char c = save[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
            if (!word.empty()) tags.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) tags.push_back(word);
    return tags;
}

bool Has(const std::vector<std::string>& tags, const std::string& tag) {
    for (const std::string& t : tags)
        if (t == tag) return true;
    return false;
}

} // namespace

// An annexed nation can no longer be chosen: the running game's header drops
// it and the save's header no longer lists it, while the other selectable
// nations stay.
TEST_F(SessionTest, AnnexedNationLeavesTheSelectableList) {
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    CScenarioInfo& header = ScenarioHeader();
    std::vector<int> selectable;
    for (int index : header.selectable) selectable.push_back(index);
    ASSERT_GE(selectable.size(), 3u);

    const int annexed = selectable[1];
    CCountry* annexer = GetCountryByIndex(selectable[0]);
    ASSERT_NE(annexer, nullptr);
    ASSERT_NE(GetCountryByIndex(annexed), nullptr);
    const std::string annexedTag = GetCountryTagById(annexed);
    EXPECT_TRUE(Has(SelectableTags(folder.dir.read("scenarios/1836.zug")), annexedTag)) << "the scenario lists it";

    annexer->Annex(annexed, false);
    EXPECT_EQ(GetCountryByIndex(annexed), nullptr);
    EXPECT_FALSE(header.selectable.Contains(annexed));
    EXPECT_EQ(header.selectable.GetCount(), static_cast<int>(selectable.size()) - 1);

    ASSERT_TRUE(game->WriteSave("annexed.zug"));
    const std::vector<std::string> saved = SelectableTags(folder.dir.read("annexed.zug"));
    EXPECT_EQ(saved.size(), selectable.size() - 1);
    EXPECT_FALSE(Has(saved, annexedTag));
    for (int index : selectable) {
        if (index != annexed) {
            EXPECT_TRUE(Has(saved, GetCountryTagById(index))) << index;
        }
    }

    // The rebels are never annexed: the list stays as it is.
    annexer->Annex(kCountryRebels, false);
    EXPECT_EQ(header.selectable.GetCount(), static_cast<int>(selectable.size()) - 1);
}

// A selectable list that names a country twice loses both entries.
TEST(ScenarioHeaderRemoval, EveryCopyOfTheIndexGoes) {
    CScenarioInfo header;
    for (int index : {5, 9, 5, 12}) header.selectable.AddTail(index);
    header.RemoveCountry(5);
    std::vector<int> left;
    for (int index : header.selectable) left.push_back(index);
    EXPECT_EQ(left, (std::vector<int>{9, 12}));
    header.RemoveCountry(40); // not listed: nothing changes
    EXPECT_EQ(header.selectable.GetCount(), 2);
}

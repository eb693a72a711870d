// Three real game processes on loopback on the full generated world play the
// three countries of one war. The first client's country declares war on the
// host's through the host's diplomacy executor. The defender's guarantor is
// called to honour its guarantee; the defender calls its ally to arms, and
// the ally (the second client) honours the call and joins the defenders. The
// host reports battles and a siege that the attacker won, which raise the
// attacker's war score. The attacker's demand of provinces and terms, made to
// the leader of the defending side and accepted there, ends the war: the
// provinces pass to the attacker, infamy and prestige move, peace treaties
// bind the two sides. Every machine writes the same save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;

namespace {

// The defender and its ally are the first two landed countries of the
// generated world, in a defensive alliance, each guaranteeing the other; the
// attacker is a landed country at peace with both.
constexpr int kDefender = 1;
constexpr int kAlly = 2;
constexpr int kAttacker = 9;

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string ReadFile(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string S(int n) { return std::to_string(n); }

std::vector<std::string> Common(uint16_t discovery, uint32_t tag, std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames", "9000", "--game", "scenarios/1836", "--discovery-port",
                                     std::to_string(discovery), "--keepalive", "120000", "--net-tag",
                                     std::to_string(tag), "--game-speed", "7", "--save", "end.zug"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A country's standing (infamy, prestige) as a machine last
// logged it before the line at `index`, and as it stood at the end of the
// pass that logged that line (the lines up to the next day's).
struct Standing {
    float badboy = 0, prestige = 0;
};
bool StandingAround(const std::vector<std::string>& lines, int country, int index, Standing& before,
                    Standing& after) {
    bool hasBefore = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::vector<std::string> w = Words(lines[static_cast<size_t>(i)]);
        if (i > index && !w.empty() && w[0] == "day") break;
        if (w.size() != 5 || w[0] != "standing" || std::atoi(w[1].c_str()) != country) continue;
        const Standing s{std::strtof(w[2].c_str(), nullptr), std::strtof(w[3].c_str(), nullptr)};
        if (i < index) {
            before = s;
            hasBefore = true;
        }
        after = s;
    }
    return hasBefore;
}

// Index of the first line matching, from `from` on; -1 when none.
int IndexFrom(const std::vector<std::string>& lines, const std::string& pattern, int from = 0) {
    const std::regex re(pattern);
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (std::regex_search(lines[static_cast<size_t>(i)], re)) return i;
    return -1;
}

// The block that follows `key = {` at `at` in a save, braces balanced.
std::string BlockAt(const std::string& text, size_t at) {
    const size_t open = text.find('{', at);
    if (open == std::string::npos) return std::string();
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(at, i + 1 - at);
    }
    return std::string();
}

// Every block `key = { ... }` of a save, in order.
std::vector<std::string> Blocks(const std::string& text, const std::string& key) {
    std::vector<std::string> out;
    const std::regex re("(^|[^A-Za-z_])" + key + "\\s*=\\s*\\{");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(BlockAt(text, static_cast<size_t>(it->position(0))));
    return out;
}

// The save's block of the country with the tag (its first tag; the blocks
// within name other countries).
std::string CountryBlock(const std::string& text, const std::string& tag) {
    const std::regex re("tag\\s*=\\s*\"?([A-Z0-9]+)");
    for (const std::string& b : Blocks(text, "country"))
        if (std::smatch m; std::regex_search(b, m, re) && m[1] == tag) return b;
    return std::string();
}

// Whether the list `key = { ... }` of a block holds the value.
bool ListHas(const std::string& block, const std::string& key, const std::string& value) {
    const std::vector<std::string> lists = Blocks(block, key);
    if (lists.empty()) return false;
    const std::string& list = lists.front();
    const std::vector<std::string> w = Words(list.substr(list.find('{') + 1, list.rfind('}') - list.find('{') - 1));
    return std::find(w.begin(), w.end(), value) != w.end();
}

// A country's tag as a machine logged it ("country INDEX TAG").
std::string TagOf(const GameProcess& p, int index) {
    const std::vector<std::string> lines = p.matching("^country " + S(index) + " ");
    return lines.empty() ? std::string() : Words(lines.front()).back();
}

class WarProcesses : public ::testing::Test {
protected:
    uint32_t Tag() {
        const auto id = halbrent::test::UniqueAppId();
        return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 31;
    }
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
};

TEST_F(WarProcesses, AWarDeclaredJoinedAndEndedByPeaceIsTheSameOnEveryMachine) {
    const std::filesystem::path world = halbrent::test::sampleWorld();
    GameProcess host("defender", world), attacker("attacker", world), ally("ally", world);
    const uint32_t tag = Tag();
    const std::string d = S(kDefender), a = S(kAttacker), h = S(kAlly);
    // The host plays the defender: it calls its allies to arms, accepts a
    // peace offered to it, and reports the attacker's victories over it.
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           Common(discovery, tag,
                                  {"--host", "Room", "--name", "Hosta", "--players", "3", "--country", d,
                                   "--order", "0 answer call yes", "--order", "0 answer peace yes",
                                   "--order", "0 await-war " + a, "--order", "1 battle " + a + " " + d + ":0 " + d,
                                   "--order", "2 battle " + a + " " + d + ":1 " + d, "--order",
                                   "3 siege " + a + " " + d + ":2 " + d, "--order", "4 await-peace " + a,
                                   "--order", "4 save"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    // The attacker declares, waits for the ally in the war and for its
    // score, then demands the besieged province, another one and two terms.
    ASSERT_TRUE(attacker.start(HALBRENT_PROGRAM,
                               Common(discovery, tag,
                                      {"--join", "127.0.0.1", "--name", "Anna", "--country", a, "--order",
                                       "1 declare " + d, "--order", "1 await-war " + h, "--order",
                                       "1 await-score 7", "--order",
                                       "2 peace " + d + " " + d + ":2 " + d + ":3 access indemnities"})));
    // The ally honours every call of its alliance and accepts a peace
    // offered to it; the call of its guarantee it leaves unanswered.
    ASSERT_TRUE(ally.start(HALBRENT_PROGRAM,
                           Common(discovery, tag,
                                  {"--join", "127.0.0.1", "--name", "Bert", "--country", h, "--order",
                                   "0 answer alliance yes", "--order", "0 answer peace yes"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &attacker, &ally}, "^saved ", 420000))
        << host.dump() << attacker.dump() << ally.dump();

    // Every machine plays with the three players' countries, its own
    // included.
    for (const GameProcess* p : {&host, &attacker, &ally})
        for (int country : {kDefender, kAttacker, kAlly})
            EXPECT_FALSE(TagOf(*p, country).empty()) << country << "\n" << p->dump();

    // The declaration made the war on every machine; the defender's
    // guarantor was called (179), the defender called its ally (178), the
    // ally answered (197), and the executor's 215 brought it into the war on
    // the defenders' side (180).
    // A machine logs what reached it by one pass: the war's first line may
    // already hold those who joined it on its first day.
    const std::string started = "^war [0-9]+ attackers " + a + " defenders " + d + "( [0-9]+)*$";
    // The game may bring other countries into the war too (units meeting):
    // the ally's line names both defenders, in either order, among others.
    const std::string joined = "^war [0-9]+ attackers " + a + " defenders( [0-9]+)*( " + d + "( [0-9]+)* " + h +
                               "| " + h + "( [0-9]+)* " + d + ")( [0-9]+)*$";
    for (const GameProcess* p : {&host, &attacker, &ally}) {
        const std::vector<std::string> lines = p->lines();
        EXPECT_EQ(IndexFrom(lines, "^war "), IndexFrom(lines, started)) << p->dump();
        EXPECT_FALSE(p->matching(joined).empty()) << p->dump();
        EXPECT_EQ(p->matching("^war [0-9]+ ended$").size(), 1u) << p->dump();
    }
    EXPECT_EQ(host.matching("^answered call " + a + " yes$").size(), 1u) << host.dump();
    EXPECT_EQ(ally.matching("^popup guarantee " + d + "$").size(), 1u) << ally.dump();
    EXPECT_EQ(ally.matching("^answered alliance " + d + " yes$").size(), 1u) << ally.dump();
    EXPECT_TRUE(host.matching("^log Dropped").empty()) << host.dump();

    // The battles and the siege raised the attacker's points: 3 + 3 + 1.
    EXPECT_FALSE(attacker.matching("^points [0-9]+ 7 0$").empty()) << attacker.dump();

    // The demand went to the defending side's leader, who accepted it.
    const std::vector<std::string> offers = attacker.matching("^peace offer to ");
    ASSERT_EQ(offers.size(), 1u) << attacker.dump();
    const std::vector<std::string> offer = Words(offers[0]);
    ASSERT_EQ(offer.size(), 9u) << offers[0];
    const std::string giver = offer[3];
    const std::vector<std::string> provinces = {offer[7], offer[8]};
    const GameProcess& leader = giver == d ? host : ally;
    EXPECT_EQ(leader.matching("^answered peace " + a + " yes$").size(), 1u) << leader.dump();

    // Infamy and prestige across the declaration and the peace, as every
    // machine saw them.
    for (const GameProcess* p : {&host, &attacker, &ally}) {
        const std::vector<std::string> lines = p->lines();
        Standing before, after;
        // The declaration: +1 for the attacker, at peace with the defender
        // for longer than the truce.
        const int war = IndexFrom(lines, started);
        ASSERT_GE(war, 0) << p->dump();
        ASSERT_TRUE(StandingAround(lines, kAttacker, war, before, after)) << p->dump();
        EXPECT_NEAR(after.badboy - before.badboy, 1.0f, 1e-3f) << p->dump();
        // The peace: each province not national to the attacker adds 2
        // infamy to it (1, and 1 more as an attacker); its old owner loses 1
        // each, never below 0. The receiving side gains prestige, the giving
        // side's leader loses some.
        const int peace = IndexFrom(lines, "^war [0-9]+ ended$");
        ASSERT_GE(peace, 0) << p->dump();
        ASSERT_TRUE(StandingAround(lines, kAttacker, peace, before, after)) << p->dump();
        EXPECT_NEAR(after.badboy - before.badboy, 4.0f, 1e-3f) << p->dump();
        EXPECT_GT(after.prestige, before.prestige) << p->dump();
        ASSERT_TRUE(StandingAround(lines, kDefender, peace, before, after)) << p->dump();
        EXPECT_NEAR(after.badboy, std::max(0.0f, before.badboy - 2.0f), 1e-3f) << p->dump();
        ASSERT_TRUE(StandingAround(lines, std::atoi(giver.c_str()), peace, before, after)) << p->dump();
        EXPECT_LT(after.prestige, before.prestige) << p->dump();
    }

    // Every machine wrote the same save.
    const std::filesystem::path saved = host.folder() / "end.zug";
    EXPECT_TRUE(halbrent::test::SameSaves(saved, attacker.folder() / "end.zug"));
    EXPECT_TRUE(halbrent::test::SameSaves(saved, ally.folder() / "end.zug"));

    // In it the provinces are the attacker's, no war holds the attacker,
    // peace treaties bind it to both countries of the other side, and it has
    // military access through the giving country.
    const std::string text = ReadFile(saved);
    const std::string tagA = TagOf(attacker, kAttacker), tagD = TagOf(attacker, kDefender),
                      tagH = TagOf(attacker, kAlly), tagG = TagOf(attacker, std::atoi(giver.c_str()));
    ASSERT_FALSE(tagA.empty() || tagD.empty() || tagH.empty() || tagG.empty()) << attacker.dump();
    const std::string countryA = CountryBlock(text, tagA), countryD = CountryBlock(text, tagD);
    for (const std::string& id : provinces) {
        EXPECT_TRUE(ListHas(countryA, "ownedprovinces", id)) << id << "\n" << countryA;
        EXPECT_FALSE(ListHas(countryD, "ownedprovinces", id)) << id << "\n" << countryD;
    }
    for (const std::string& war : Blocks(text, "war"))
        EXPECT_EQ(war.find(" " + tagA + " "), std::string::npos) << war;
    for (const std::string& other : {tagD, tagH}) {
        int treaties = 0;
        for (const std::string& t : Blocks(text, "treaty"))
            if (std::regex_search(t, std::regex("type\\s*=\\s*peace\\b")) && t.find(tagA) != std::string::npos &&
                t.find(other) != std::string::npos)
                ++treaties;
        EXPECT_GE(treaties, 1) << tagA << " with " << other;
    }
    bool access = false;
    for (const std::string& r : Blocks(countryA, "relation"))
        if (std::regex_search(r, std::regex("tag\\s*=\\s*\"?" + tagG + "\\b")))
            access = std::regex_search(r, std::regex("\\baccess\\s*=\\s*yes"));
    EXPECT_TRUE(access) << countryA;
}

} // namespace

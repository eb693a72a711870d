/*
 * Checks the table that finds objects by identity, and the provider's rules for users and games,
 * all in memory. The identity table is global, so each test on it starts with a fresh one, while
 * the model tests get a new provider through Channel. The provider answers requests with result
 * codes and keeps each user's gameId in step with the games' player lists, where 0 means no game.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/GameProvider.h"
#include "frontend/MNIdentity.h"

TEST(LobbyIdentity, TableCases) {
    InitIdentityTable({});
    CMNIdentity first, second;
    first.SetIdentityParts(7, 1);
    second.SetIdentityParts(7, 1);
    EXPECT_EQ(FindByIdentity({7, 1}), &second); // the last registered
    // Removing the newer object uncovers the older one, which stayed in the table under the same
    // identity.
    second.Unregister();
    EXPECT_EQ(FindByIdentity({7, 1}), &first);

    // Moving an object off its identity.
    first.SetIdentityParts(7, 2);
    EXPECT_EQ(FindByIdentity({7, 1}), nullptr);
    EXPECT_EQ(FindByIdentity({7, 2}), &first);

    // One bucket, two identities.
    EXPECT_EQ(IdentityBucket({0, 5}), IdentityBucket({0, 5 + 8191}));
    CMNIdentity low, high;
    low.SetIdentityParts(0, 5);
    high.SetIdentityParts(0, 5 + 8191);
    EXPECT_EQ(FindByIdentity({0, 5}), &low);
    EXPECT_EQ(FindByIdentity({0, 5 + 8191}), &high);

    // A fresh table forgets every entry.
    InitIdentityTable({});
    EXPECT_EQ(FindByIdentity({7, 2}), nullptr);
    EXPECT_EQ(FindByIdentity({0, 5}), nullptr);
    EXPECT_EQ(IdentityCount(), 0);
}

TEST(LobbyIdentity, DeletingTheOlderOfTwoLeavesTheNewerFound) {
    InitIdentityTable({});
    CMNIdentity newer;
    {
        // The older object unregisters when its block ends. It must remove its own entry and not
        // the first one with that identity, which belongs to newer.
        CMNIdentity older;
        older.SetIdentityParts(9, 9);
        newer.SetIdentityParts(9, 9);
    }
    EXPECT_EQ(FindByIdentity({9, 9}), &newer);
    EXPECT_EQ(IdentityCount(), 1);
}

TEST(LobbyIdentity, NextIdentitySkipsTakenOnes) {
    InitIdentityTable({3334, 0});
    CMNIdentity a, b;
    a.AssignNewIdentity();
    EXPECT_EQ(a.identity(), (MNId{3334, 1}));
    b.SetIdentityParts(3334, 10);
    // The next number follows the 10 that was set by hand, not the 1 that was assigned last.
    EXPECT_EQ(NextIdentity(), (MNId{3334, 11}));
    // Puts the starting point back, so later tests do not count on from 3334.
    InitIdentityTable({});
}

namespace {

struct Channel {
    CGameProvider provider;
    // Drops the result code and returns only the user, so names must differ within one channel.
    CLobbyUser* user(const char* name) {
        return provider.AddUserWithNewId("127.0.0.1", name).second;
    }
};

} // namespace

TEST(LobbyModel, UsersAndIds) {
    Channel c;
    CLobbyUser* ann = c.user("ann");
    CLobbyUser* bob = c.user("bob");
    ASSERT_TRUE(ann && bob);
    EXPECT_EQ(ann->userId, 1000);
    EXPECT_EQ(bob->userId, 1001);
    // A name may be taken once, whatever the address; the next line shows the same for an id under
    // a new name.
    EXPECT_EQ(c.provider.AddUserWithNewId("x", "ann").first, kLobbyUserExists);
    EXPECT_EQ(c.provider.AddUser("x", "other", 1000).first, kLobbyUserExists);
    EXPECT_EQ(c.provider.users().size(), 2u);
    EXPECT_EQ(c.provider.AddGameWithNewId(ann, "g1", "d", 0, ""), kLobbyOk);
    // Games are numbered separately from users: 1000 is already a user's id and is still the first
    // game's.
    EXPECT_EQ(c.provider.games().begin()->first, 1000);
}

TEST(LobbyModel, GameRules) {
    Channel c;
    CLobbyUser* host = c.user("host");
    CLobbyUser* p1 = c.user("p1");
    CLobbyUser* p2 = c.user("p2");
    EXPECT_EQ(c.provider.AddGame(nullptr, "g", "", 0, 1, ""), kLobbyNoUser);
    // Id 0 is "in no game": a game under it would keep players who are in none.
    EXPECT_EQ(c.provider.AddGame(host, "zero", "", 0, 0, ""), kLobbyNoGame);
    EXPECT_EQ(host->gameId, 0);
    EXPECT_EQ(c.provider.FindGame(0), nullptr);
    // With a limit of 1 the host already fills the game, because the host counts as a player.
    ASSERT_EQ(c.provider.AddGameWithNewId(host, "solo", "", 1, ""), kLobbyOk);
    // Copied because gameId changes when a user's game closes.
    const int32_t solo = host->gameId;
    EXPECT_EQ(c.provider.AddGameWithNewId(host, "new name", "", 0, ""), kLobbyAlreadyInGame);
    EXPECT_EQ(c.provider.AddGameWithNewId(p1, "solo", "", 0, ""), kLobbyGameExists);
    EXPECT_EQ(c.provider.JoinGame(solo, p1), kLobbyGameFull);
    EXPECT_EQ(c.provider.JoinGame(0, p1), kLobbyNoUser);
    EXPECT_EQ(c.provider.JoinGame(4711, p1), kLobbyNoGame);

    // The host cannot leave; another cannot close; after a close all are free.
    EXPECT_EQ(c.provider.LeaveGame(host), kLobbyHostCannotLeave);
    EXPECT_EQ(host->gameId, solo);
    ASSERT_EQ(c.provider.AddGameWithNewId(p1, "open", "", 0, ""), kLobbyOk);
    const int32_t open = p1->gameId;
    EXPECT_EQ(c.provider.JoinGame(open, p2), kLobbyOk);
    EXPECT_EQ(c.provider.JoinGame(open, p2), kLobbyAlreadyInGame);
    EXPECT_EQ(c.provider.CloseGame(p2), kLobbyNotHost);
    EXPECT_EQ(c.provider.CanLaunch(p2), kLobbyNotHost);
    EXPECT_EQ(c.provider.CanLaunch(p1), kLobbyOk);
    EXPECT_EQ(c.provider.CloseGame(p1), kLobbyOk);
    EXPECT_EQ(p1->gameId, 0);
    EXPECT_EQ(p2->gameId, 0);
    EXPECT_EQ(c.provider.FindGame(open), nullptr);
    EXPECT_EQ(c.provider.LeaveGame(p2), kLobbyNoGame);
    // The other game's closing has left this one alone, still full with only its host.
    EXPECT_EQ(c.provider.JoinGame(solo, p2), kLobbyGameFull);
}

TEST(LobbyModel, UnlimitedGameTakesEveryone) {
    Channel c;
    CLobbyUser* host = c.user("host");
    // A limit of 0 means no limit, so 40 guests and the host make 41 players.
    ASSERT_EQ(c.provider.AddGameWithNewId(host, "big", "", 0, ""), kLobbyOk);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(c.provider.JoinGame(host->gameId, c.user(("u" + std::to_string(i)).c_str())),
                  kLobbyOk);
    EXPECT_EQ(c.provider.FindGame(host->gameId)->players.size(), 41u);
}

TEST(LobbyModel, RemovingAUserInAGameTakesItOutFirst) {
    Channel c;
    CLobbyUser* host = c.user("host");
    CLobbyUser* player = c.user("player");
    CLobbyUser* other = c.user("other");
    ASSERT_EQ(c.provider.AddGameWithNewId(host, "g", "", 0, ""), kLobbyOk);
    // Kept apart from the host, who is removed before the last lookup.
    const int32_t game = host->gameId;
    ASSERT_EQ(c.provider.JoinGame(game, player), kLobbyOk);
    ASSERT_EQ(c.provider.JoinGame(game, other), kLobbyOk);
    EXPECT_TRUE(c.provider.RemoveUser(player));
    EXPECT_EQ(c.provider.FindGame(game)->players.size(), 2u);
    EXPECT_TRUE(c.provider.RemoveUser(host)); // the host's game closes
    EXPECT_EQ(c.provider.FindGame(game), nullptr);
    // The host's removal closes the game, and the remaining player is free again.
    EXPECT_EQ(other->gameId, 0);
    EXPECT_FALSE(c.provider.RemoveUser(nullptr));
}

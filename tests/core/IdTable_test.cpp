/*
 * Checks how objects are found by a pair of type and number. CIdTable hashes the pair into
 * buckets; CIdentified and CTypedIdentified enter themselves when they get an id and leave on
 * Unregister or destruction, while CIdRef is not entered. Provinces, countries and the host
 * dispatcher are reached through lookups set apart from the tables. The tables and the id
 * generator are global: ResetObjectIds sets them up and ClearIdTable drops them, so registration
 * has to happen between the two.
 */
#include "core/CriticalError.h"
#include "core/IdTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class IdTables : public ::testing::Test {
protected:
    void SetUp() override { ResetObjectIds(kNullId, 0); }
    void TearDown() override {
        ClearIdTable();
        SetProvinceIdLookup(nullptr);
        SetCountryIdLookup(nullptr);
        SetHostDispatcherReceiver(nullptr);
    }
};

// Takes its id without registering, so that a test can enter it by hand in a table of its own.
struct Holder : CIdHolder {
    explicit Holder(CObjectId id) { m_Id = id; }
};

TEST(IdTable, BucketIndexWrapsInUnsigned32Bits) {
    struct Case {
        int16_t type;
        int32_t id;
        unsigned bucket;
    };
    // The bucket is the type, as 16 unsigned bits, shifted up by 16, plus the number, modulo 8191.
    // For {-1, -1} the sum 0xFFFF0000 + 0xFFFFFFFF wraps to 0xFFFEFFFF before the modulo is taken.
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 65536u % 8191},
        {0, 65536, 65536u % 8191},
        {-1, -1, ((0xFFFFu << 16) + 0xFFFFFFFFu) % 8191}, // wraps
        {4712, 1, ((4712u << 16) + 1) % 8191},
        {0, -2, 0xFFFFFFFEu % 8191},
    };
    for (const auto& c : cases) EXPECT_EQ(CIdTable::BucketOf(c.type, c.id), c.bucket);
}

TEST(IdTable, IdsSharingABucketAreToldApart) {
    CIdTable t;
    // Both ids add up to 65536 and land in bucket 8 (65536 - 8 * 8191), so Find must compare type
    // and number and not rely on the bucket.
    Holder a({1, 0}), b({0, 65536});
    ASSERT_EQ(CIdTable::BucketOf(1, 0), CIdTable::BucketOf(0, 65536));
    EXPECT_EQ(t.Insert(&a), 1);
    EXPECT_EQ(t.Insert(&b), 2);
    EXPECT_EQ(t.Find(1, 0), &a);
    EXPECT_EQ(t.Find(0, 65536), &b);
    EXPECT_EQ(t.Find(1, 65536), nullptr);
    EXPECT_TRUE(t.Remove(1, 0));
    EXPECT_EQ(t.Find(1, 0), nullptr);
    EXPECT_EQ(t.Find(0, 65536), &b);
    EXPECT_FALSE(t.Remove(1, 0));
    EXPECT_EQ(t.GetCount(), 1);
}

TEST(IdTable, DuplicatesAnswerNewestFirstAndRemoveObjectTakesTheRightOne) {
    CIdTable t;
    Holder first({7, 3}), second({7, 3});
    t.Insert(&first);
    t.Insert(&second);
    EXPECT_EQ(t.Find(7, 3), &second);
    // The id alone cannot tell the two apart and would lead to the newer one, so RemoveObject goes
    // by the object's address.
    EXPECT_TRUE(t.RemoveObject(&first));
    EXPECT_EQ(t.Find(7, 3), &second);
    EXPECT_FALSE(t.RemoveObject(&first));
    t.Clear();
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.Find(7, 3), nullptr);
}

TEST_F(IdTables, GeneratorStartsAtOneAndContinuesAfterAStoredId) {
    // The second argument picks the local range: 3 gives type 4712 + 3 = 4715.
    ResetObjectIds(kNullId, 3);
    EXPECT_EQ(NewObjectId(), CObjectId(4715, 1));
    EXPECT_EQ(NewObjectId(), CObjectId(4715, 2));

    ResetObjectIds(kNullId, 2);
    // The stored id has the type of the range chosen just before, so its number 57 becomes the
    // last one used. The 0 passed along with it does not switch the range back to 4712.
    ResetObjectIds(CObjectId(4714, 57), 0); // the local range: continue after it
    EXPECT_EQ(NewObjectId(), CObjectId(4714, 58));
    ResetObjectIds(CObjectId(4713, 900), 0); // another range: left alone
    EXPECT_EQ(NewObjectId(), CObjectId(4714, 59));
}

TEST_F(IdTables, ClearIdTableDropsTablesAndGenerator) {
    CIdentified a;
    a.SetId({16, 1});
    ClearIdTable();
    EXPECT_FALSE(IdTablesExist());
    EXPECT_EQ(CIdTable::FindById({16, 1}), nullptr);
    EXPECT_EQ(GetObjectIdGenerator(), kNullId);
    EXPECT_FALSE(a.Unregister()); // no tables any more
    ResetObjectIds(kNullId, 0);
    // An object of the old tables is in none of the new ones: leaving must not
    // take the entry of the object now registered under its id.
    CIdentified b;
    b.SetId({16, 1});
    a.Unregister();
    EXPECT_EQ(CIdTable::FindById({16, 1}), &b);
}

TEST_F(IdTables, IdentifiedDuplicateIsReportedOnceAndTheNewerWins) {
    CIdentified first, second;
    const int errors = GetCriticalErrorCount();
    first.SetId({16, 5});
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    second.SetId({16, 5});
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_EQ(GetLastCriticalError(), "( type = 16 / id = 5 ) does already exist.");
    EXPECT_EQ(CIdTable::FindById({16, 5}), &second);
    // The older entry was only covered by the newer one, so it answers again once that leaves. The
    // null id shows that the object is out, and a second call gives false.
    EXPECT_TRUE(second.Unregister());
    EXPECT_EQ(CIdTable::FindById({16, 5}), &first);
    EXPECT_EQ(second.GetId(), kNullId);
    EXPECT_FALSE(second.Unregister());
}

TEST_F(IdTables, OlderDuplicateLeavingDoesNotTakeTheNewerOnesEntry) {
    // Held by pointer so that the older object can be destroyed while the newer one lives. Its
    // destructor must remove its own entry, not the first one with an equal id.
    auto first = std::make_unique<CIdentified>(CObjectId(16, 9));
    CIdentified second(CObjectId(16, 9));
    first.reset(); // the older one is destroyed
    EXPECT_EQ(CIdTable::FindById({16, 9}), &second);
    EXPECT_TRUE(second.Unregister());
    EXPECT_EQ(CIdTable::FindById({16, 9}), nullptr);
}

TEST_F(IdTables, IdentifiedReRegistrationMovesTheEntry) {
    CIdentified a;
    a.SetId({16, 1});
    // A new id takes out the old entry first; otherwise the object would be found under both.
    a.SetId({16, 2});
    EXPECT_EQ(CIdTable::FindById({16, 1}), nullptr);
    EXPECT_EQ(CIdTable::FindById({16, 2}), &a);
    {
        // The inner scope destroys the object, and its destructor has to take the entry along, or
        // the table would point at dead memory.
        CIdentified b;
        EXPECT_TRUE(b.AssignNewId());
        EXPECT_EQ(b.GetId(), CObjectId(4712, 1));
        EXPECT_EQ(CIdTable::FindById(b.GetId()), &b);
    }
    EXPECT_EQ(CIdTable::FindById({4712, 1}), nullptr); // gone with the object
}

TEST_F(IdTables, TypedRegistrationDependsOnTheType) {
    struct Case {
        int16_t type;
        bool registered;
    };
    // Types 6, 7, 9, 17 and those from 4712 up are entered; the other rows are not. The object
    // keeps its id either way, so having an id does not mean it can be found.
    const Case cases[] = {{6, true},    {7, true},     {9, true},  {17, true}, {4712, true},
                          {32000, true}, {3, false},   {4, false}, {8, false}, {16, false},
                          {4711, false}, {-1, true}}; // -1 as unsigned is above 4712
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsTypedTableType(c.type), c.registered);
        CTypedIdentified o;
        o.SetTypeAndId(c.type, 11);
        EXPECT_EQ(o.GetId(), CObjectId(c.type, 11));
        EXPECT_EQ(FindObjectById({c.type, 11}), c.registered && c.type != 4 ? &o : nullptr);
    }
}

TEST_F(IdTables, TypedUnregisterTwice) {
    CTypedIdentified event, country;
    event.SetTypeAndId(7, 100);
    EXPECT_TRUE(event.Unregister());
    // Leaving overwrites the type with -2 but keeps the number.
    EXPECT_EQ(event.GetId(), CObjectId(-2, 100));
    EXPECT_EQ(FindObjectById({7, 100}), nullptr);
    EXPECT_FALSE(event.Unregister());

    country.SetTypeAndId(3, 5);
    // Type 3 is not entered in the table, so there is no entry to miss: both calls answer true,
    // unlike the second call for the event above.
    EXPECT_TRUE(country.Unregister());
    EXPECT_EQ(country.GetId().type, -2);
    EXPECT_TRUE(country.Unregister());
}

TEST_F(IdTables, TypedIdChangedToAnUnregisteredTypeLeavesNoStaleEntry) {
    auto o = std::make_unique<CTypedIdentified>();
    o->SetTypeAndId(7, 1);
    ASSERT_EQ(FindObjectById({7, 1}), o.get());
    // The move from a registered type to an unregistered one still has to remove the entry for (7,
    // 1), or it would outlive the object.
    o->SetTypeAndId(3, 1);
    EXPECT_EQ(FindObjectById({7, 1}), nullptr);
    o.reset(); // destroyed: nothing may still point at it
    EXPECT_EQ(FindObjectById({7, 1}), nullptr);

    // Re-registering an object that left: the new id is entered, the old is not.
    CTypedIdentified p;
    p.SetTypeAndId(6, 1);
    p.Unregister();
    p.SetTypeAndId(6, 2);
    EXPECT_EQ(FindObjectById({6, 1}), nullptr);
    EXPECT_EQ(FindObjectById({6, 2}), &p);
}

TEST_F(IdTables, TypedWithoutTablesIsNotRegisteredAndRefusesToLeave) {
    ClearIdTable();
    CTypedIdentified o;
    o.SetTypeAndId(7, 1);
    EXPECT_EQ(FindObjectById({7, 1}), nullptr);
    EXPECT_FALSE(o.Unregister());
    // The refused call leaves the type at 7 and does not set it to -2.
    EXPECT_EQ(o.GetId(), CObjectId(7, 1)); // unchanged
}

TEST_F(IdTables, LookupsOutsideTheTables) {
    // These are static so that the lambdas below can reach them without a capture.
    static CTypedIdentified province;
    static CIdRef country({3, 12});
    static CIdRef dispatcher(kHostDispatcherId);
    province.SetTypeAndId(4, 33);
    EXPECT_EQ(FindObjectById({4, 33}), nullptr); // no province array yet
    SetProvinceIdLookup([](int id) { return id == 33 ? &province : nullptr; });
    SetCountryIdLookup([](int index) { return index == 12 ? &country : nullptr; });
    SetHostDispatcherReceiver(&dispatcher);
    EXPECT_EQ(FindObjectById({4, 33}), &province);
    EXPECT_EQ(FindObjectById({4, 34}), nullptr);
    EXPECT_EQ(FindIdRefObject({3, 12}), &country);
    EXPECT_EQ(FindIdRefObject({3, 13}), nullptr);
    EXPECT_EQ(FindIdRefObject({2, 6}), &dispatcher);
    EXPECT_EQ(FindIdRefObject({8, 1}), nullptr);
    // FindObjectById does not ask the country lookup, though it does ask the province one.
    // Countries and the dispatcher are found through FindIdRefObject.
    EXPECT_EQ(FindObjectById({3, 12}), nullptr);
}

TEST_F(IdTables, RebuildCountersFindsTheHighestIdPerRange) {
    CIdentified a, b, c;
    CTypedIdentified t;
    a.SetId({4712, 4});
    b.SetId({4712, 9});
    c.SetId({4714, 2});
    t.SetTypeAndId(4714, 30);
    CIdCounterRecord records[4];
    RebuildObjectIdCounters(records, 4);
    // Record i belongs to type 4712 + i. Both kinds of object count: 4714 has the numbers 2 and
    // 30, so 30 is kept. A range without objects gives 0.
    const int32_t expected[4] = {9, 0, 30, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].type, 4712 + i);
        EXPECT_EQ(records[i].highestId, expected[i]);
    }
}

// An object already taken out of the game (its kill message still queued) is
// not saved, and the machine that runs the simulation can hold it longer than
// the others: the counters pass it over, so every machine writes the same ones.
TEST_F(IdTables, RebuildCountersPassOverObjectsOnTheirWayOut) {
    struct Leaving : CIdentified {
        bool leaving = false;
        bool IsLeaving() const override { return leaving; }
    };
    Leaving kept, going;
    kept.SetId({4712, 5});
    going.SetId({4712, 12});
    going.leaving = true;
    CIdCounterRecord records[1];
    RebuildObjectIdCounters(records, 1);
    EXPECT_EQ(records[0].highestId, 5);
    // With the flag down the number 12 counts again, so passing an object over does not take it
    // out of the tables.
    going.leaving = false;
    RebuildObjectIdCounters(records, 1);
    EXPECT_EQ(records[0].highestId, 12);
}

TEST(IdRef, NeverRegistered) {
    // This test does not use the fixture, so it sets up the tables and clears them itself.
    ResetObjectIds(kNullId, 0);
    CIdRef r;
    EXPECT_TRUE(r.SetId({7, 1}));
    // Type 7 would be entered for a CTypedIdentified. SetId answers true here all the same, so its
    // result says nothing about registration.
    EXPECT_EQ(FindObjectById({7, 1}), nullptr);
    EXPECT_TRUE(r.Reset());
    EXPECT_EQ(r.GetId(), kNullId);
    ClearIdTable();
}

} // namespace

// Save blocks of divisions, armies, fleets and leaders: what the writers give,
// what the readers rebuild from it, and what they make of blocks that leave
// things out.
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/Leader.h"
#include "military/ReadIds.h"
#include "military/UnitTypes.h"
#include "world/CountryTag.h"
#include "world/Culture.h"

namespace {

class UnitSaveTest : public UnitWorldTest {
protected:
    // The base comes first, as the country and provinces are built on the world it sets up.
    // Resetting the read id counters lets tests expect generated ids from 1, whatever ran before.
    // Provinces 1 to 12 and ocean 20 are the ones the blocks below refer to.
    void SetUp() override {
        UnitWorldTest::SetUp();
        ResetReadIdCounters();
        owner = Country(5);
        owner->capital = 7;
        for (int id = 1; id <= 12; ++id) Prov(id);
        Prov(20, kTopologyOcean);
    }

    // The text of "key = <block>" as the save writes it.
    std::string Text(int key, CFieldDescriptor* block) {
        const std::string path = (dir / "out.txt").string();
        {
            // The inner scope ends the writer before the file is read back, so the text is
            // complete by then.
            CParser out(path.c_str(), "w");
            CPairField pair(key, block);
            EXPECT_EQ(pair.Write(out, 0), 0);
            EXPECT_EQ(out.Close(), 0);
        }
        return dir.read("out.txt");
    }

    // Reads "key = { ... }" from the text with the reader, the owner being the
    // country that is read. Answers the reader's result; `rest` gets whether
    // the reader stopped exactly at the block's end.
    template <class F> int ReadText(const std::string& text, F&& read, bool* atEnd = nullptr) {
        dir.write("in.txt", text);
        const std::string path = (dir / "in.txt").string();
        CParser in(path.c_str(), "r");
        // Blocks do not name the country they belong to; objects such as leaders take it from the
        // parser.
        in.SetCurrentCountry(owner);
        // Consumes "key = {" so that the reader starts inside the block, as it would when called
        // from an enclosing reader. -99 marks a broken test text and differs from the 0 and -1
        // that the readers give.
        if (in.ReadStatement() != 1 || !in.RhsIsBlock()) return -99;
        const int r = read(&in);
        // The text holds a single block, so the next statement must be the end of the file, -1. A
        // reader that stopped early or ran on past its brace is caught here even if it answered 0.
        if (atEnd) *atEnd = in.ReadStatement() == -1;
        return r;
    }

    // Writes the block and reads it back into a fresh object of the same kind.
    // The saved object leaves the id table first, as in a fresh game.
    template <class T> T* RoundTrip(T& saved, int key, std::string* text = nullptr) {
        // T is the concrete class, so the object made below is of the same kind as the saved one.
        // It belongs to the caller, who has to delete it.
        const std::string written = Text(key, saved.Write());
        if (text) *text = written;
        saved.Unregister();
        auto* loaded = new T;
        loaded->owner = owner;
        bool atEnd = false;
        EXPECT_EQ(ReadText(written, [&](CParser* p) { return loaded->Read(p); }, &atEnd), 0) << written;
        EXPECT_TRUE(atEnd) << written;
        return loaded;
    }

    CCountry* owner = nullptr;
};

// A plain substring search: a short key also matches inside a longer word or a name, so the texts
// it is used on must not contain the key by chance.
bool Has(const std::string& text, const std::string& key) { return text.find(key) != std::string::npos; }

// The lines of a written block without their indentation and line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line may lack its newline; it then ends at the end of the text, and at moves
        // past the size, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \t\r");
        const size_t last = line.find_last_not_of(" \t\r");
        // Lines of nothing but blanks are dropped. A line such as "  model = 0" followed by a
        // carriage return comes out as "model = 0".
        if (first != std::string::npos) out.push_back(line.substr(first, last - first + 1));
        at = end + 1;
    }
    return out;
}

// Copies the list into a vector so that it can be compared with a literal one and printed on
// failure.
std::vector<int> Ids(const CList<int>& list) {
    std::vector<int> out;
    for (int id : list) out.push_back(id);
    return out;
}

// ---- divisions -------------------------------------------------------------------------------

TEST_F(UnitSaveTest, DivisionsKeepWhatTheyHold) {
    // The file holds a culture's keyword and not its number, so the test takes the number that the
    // name lookup gives for keyword 12.
    const int culture = CultureFromName(CultureKeyword(12));
    ASSERT_NE(culture, 0);
    struct Case {
        bool naval;
        int type, extra, quality, pop;
        bool partisan;
    };
    // Both kinds appear with and without a pop. The first case is an infantry division with the
    // engineer extra, number 8, and the only partisan.
    const Case cases[] = {
        {false, 0, 8, QUALITY_RESERVE, 4411, true},
        {false, 3, 0, QUALITY_NATIVE, 0, false},
        // A ship raised from a pop is written with "pop" and must load.
        {true, 20, 0, QUALITY_REGULAR, 77, false},
        {true, 23, 0, QUALITY_COLONIAL, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++n);
        CDivision* saved = MakeDivision(owner, c.type, c.extra);
        saved->SetName("1st Foot");
        saved->quality = c.quality;
        saved->recruitPop = c.pop;
        saved->partisan = c.partisan;
        saved->location = 9;
        saved->home = 4;
        saved->reinforcing = 2;
        // CDate takes the day, the month counted from 0 and the year, so this is day 3 of July
        // 1851.
        saved->date = CDate(3, 6, 1851);
        saved->strength = 61.5f;
        saved->elan = 12.25f;
        saved->experience = 3.5f;
        saved->culture = culture;
        saved->reliability = 0.75f;
        // Set for ships only, because a land block does not carry it and the comparison below
        // expects 0 there.
        saved->distanceAtSea = c.naval ? 120.0f : 0.0f;
        // Taken before the round trip, which removes the saved object from the id table.
        const CObjectId savedId = saved->GetId();
        const int errors = GetCriticalErrorCount();
        std::string text;
        // The casts choose T for RoundTrip. With the base class it could not make an object of the
        // right kind.
        CDivision* loaded = c.naval ? static_cast<CDivision*>(RoundTrip(static_cast<CNavalDivision&>(*saved), KW_division, &text))
                                    : RoundTrip(static_cast<CLandDivision&>(*saved), KW_division, &text);
        EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError() << "\n" << text;
        EXPECT_EQ(loaded->GetId(), savedId);
        EXPECT_STREQ(loaded->GetName(), "1st Foot");
        EXPECT_EQ(loaded->type, c.type);
        EXPECT_EQ(loaded->extra, c.extra);
        EXPECT_EQ(loaded->model, saved->model);
        EXPECT_EQ(loaded->quality, c.quality);
        EXPECT_EQ(loaded->recruitPop, c.pop);
        EXPECT_EQ(loaded->partisan, c.partisan);
        // "location" also sets the home; "home" comes later and wins.
        EXPECT_EQ(loaded->location, 9);
        EXPECT_EQ(loaded->home, 4);
        EXPECT_EQ(loaded->reinforcing, 2);
        EXPECT_EQ(loaded->date, CDate(3, 6, 1851));
        EXPECT_EQ(loaded->culture, culture);
        // The order matters, since the check below goes by index: 0 to 8 are shared by both kinds,
        // 9 to 11 (shock attack to transport weight) are for land, and 12 to 19 (detection to
        // distance at sea) are for ships.
        const float CDivision::* values[] = {&CDivision::strength,  &CDivision::elan,        &CDivision::maxElan,
                                              &CDivision::organisation, &CDivision::experience, &CDivision::reliability,
                                              &CDivision::speed,     &CDivision::supplyConsumption, &CDivision::defense,
                                              &CDivision::shockAttack, &CDivision::fireAttack, &CDivision::transportWeight,
                                              &CDivision::detection, &CDivision::visibility,  &CDivision::gunAttack,
                                              &CDivision::torpedoAttack, &CDivision::shoreBombardment,
                                              &CDivision::transportCapability, &CDivision::range, &CDivision::distanceAtSea};
        for (size_t k = 0; k < std::size(values); ++k) {
            // Values of the other kind are not saved, so the loaded object must hold 0 there even
            // if the saved one does not. For a ship, index 10, fireAttack, expects 0, while index
            // 14, gunAttack, expects the saved value.
            const float want = (c.naval && k >= 9 && k <= 11) || (!c.naval && k >= 12) ? 0.0f : saved->*values[k];
            // Numbers are written with three decimals, as in "100.000", so an exact comparison
            // would fail for values with more.
            EXPECT_NEAR(loaded->*values[k], want, 1e-3f) << "value " << k;
        }
        delete loaded;
        delete saved;
    }
}

TEST_F(UnitSaveTest, DivisionBlockGivesItsKeysInOrderAndLeavesOutWhatIsUnset) {
    CLandDivision d;
    d.owner = owner;
    d.SetId(CObjectId(5297, 40));
    d.SetName("Guard");
    d.type = 1;
    d.quality = 5; // no quality of the four: not written
    d.home = 7;
    // Culture 0 is no gap: it is written with the keyword of entry 0, unlike a quality outside the
    // known ones.
    d.culture = 0;
    d.strength = 100.0f;
    const std::string text = Text(KW_division, d.Write());
    // The whole list is compared, so a key that is added, dropped or moved fails here. Type, model
    // and extra come in that order and zero values are written too, whereas the unset location is
    // left out.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{
                               "division = {", "id = { type = 5297 id = 40 }", "name = \"Guard\"", "type = cavalry",
                               "model = 0", "extra = none", "strength = 100.000", "elan = 0.000", "max_elan = 0.000",
                               "defaultorganisation = 0.000", "experience = 0.000",
                               "culture = \"" + std::string(CultureKeyword(0)) + "\"", "home = 7",
                               "reliability = 0.000", "maxspeed = 0.000", "supplyconsumption = 0.000",
                               "defense = 0.000", "shock_attack = 0.000", "fire_attack = 0.000",
                               "transportweight = 0.000", "}"}));
    for (const char* key : {"date", "location", "pop", "quality", "partisan", "reinforcing"})
        EXPECT_FALSE(Has(text, std::string(" ") + key + " =")) << key;
}

TEST_F(UnitSaveTest, TypeExtraAndModelOrder) {
    // Each expected organisation is built from these records, so the cases hold whatever numbers
    // the model files give.
    const CUnitTypeRecord& infantry = *WorldUnitModels().GetUnitModel(0, 0);
    const CUnitTypeRecord& engineer = *WorldUnitModels().GetExtraUnitModel(8);
    const CUnitTypeRecord& frigate = *WorldUnitModels().GetUnitModel(20, 0);
    struct Case {
        const char* text;
        bool naval;
        int type, extra;
        float organisation;
    };
    // In the first three cases the extra's organisation must be in the sum exactly once, whichever
    // order the keys come in. Adding it both at "extra" and with the record, or at neither, gives
    // another sum.
    const Case cases[] = {
        // The extra given before the model goes in with the record.
        {"division = { type = infantry extra = engineer model = 0 }", false, 0, 8,
         infantry.organisation + engineer.organisation},
        // The model given before the extra: the record first, the extra added.
        {"division = { type = infantry model = 0 extra = engineer }", false, 0, 8,
         infantry.organisation + engineer.organisation},
        // A ship without a model gets the record of model 0 at the end and
        // keeps its extra.
        {"division = { type = frigate extra = engineer }", true, 20, 8,
         frigate.organisation + engineer.organisation},
        // Unknown extras add nothing and are stored as none.
        {"division = { type = infantry model = 0 extra = kangaroo }", false, 0, 0, infantry.organisation},
        {"division = { type = frigate model = 0 extra = kangaroo }", true, 20, 0, frigate.organisation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CDivision> d(c.naval ? static_cast<CDivision*>(new CNavalDivision) : new CLandDivision);
        d->owner = owner;
        EXPECT_EQ(ReadText(c.text, [&](CParser* p) { return d->Read(p); }), 0);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->extra, c.extra);
        EXPECT_FLOAT_EQ(d->organisation, c.organisation);
    }
}

TEST_F(UnitSaveTest, DivisionReaderReportsWhatItCannotTake) {
    struct Case {
        const char* text;
        bool naval;
        const char* error; // null: none
        int type;
    };
    // A missing type is treated like an unknown one and gives 25. An unknown key is reported once
    // and its block skipped as a whole, so strength is still reached. An unknown quality is passed
    // over without an error.
    const Case cases[] = {
        {"landdivision = { type = zeppelin strength = 50 }", false, "Unknown division type for landdivision", 25},
        {"navaldivision = { name = \"X\" }", true, "Unknown division type for navaldivision", 25},
        {"division = { type = infantry colour = { 1 2 } strength = 50 }", false, "Unknown ", 0},
        {"division = { type = infantry quality = elite strength = 50 }", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CDivision> d(c.naval ? static_cast<CDivision*>(new CNavalDivision) : new CLandDivision);
        d->owner = owner;
        // Preset to a value that none of the texts mentions, so the check below can tell that the
        // reader left it alone.
        d->quality = QUALITY_COLONIAL;
        const int errors = GetCriticalErrorCount();
        bool atEnd = false;
        EXPECT_EQ(ReadText(c.text, [&](CParser* p) { return d->Read(p); }, &atEnd), 0);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(GetCriticalErrorCount(), errors + (c.error ? 1 : 0));
        if (c.error) {
            EXPECT_NE(GetLastCriticalError().find(c.error), std::string::npos) << GetLastCriticalError();
        }
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->quality, QUALITY_COLONIAL); // an unknown quality leaves it
    }
    // A file that ends inside the block ends the reading.
    CLandDivision cut;
    EXPECT_EQ(ReadText("division = { type = infantry strength = 5", [&](CParser* p) { return cut.Read(p); }), -1);
    // Even a division whose block breaks off has an id after the failed read.
    EXPECT_FALSE(cut.GetId().IsNull());
}

TEST_F(UnitSaveTest, DivisionsWithoutIdNumberOnAcrossBothKinds) {
    CLandDivision a;
    CNavalDivision b;
    CLandDivision c;
    ReadText("division = { type = infantry location = 12 }", [&](CParser* p) { return a.Read(p); });
    ReadText("division = { type = frigate }", [&](CParser* p) { return b.Read(p); });
    // An id of 0 and 0 counts as no id. Land and naval divisions draw on one counter, so the three
    // become 1, 2 and 3 in the order they are read.
    ReadText("division = { id = { type = 0 id = 0 } type = infantry }", [&](CParser* p) { return c.Read(p); });
    EXPECT_EQ(a.GetId(), CObjectId(kReadIdTypeDivision, 1));
    EXPECT_EQ(b.GetId(), CObjectId(kReadIdTypeDivision, 2));
    EXPECT_EQ(c.GetId(), CObjectId(kReadIdTypeDivision, 3));
    EXPECT_EQ(a.location, 12);
    // The block has no "home", so the location 12 serves for both.
    EXPECT_EQ(a.home, 12);
}

// ---- armies and fleets ----------------------------------------------------------------------

TEST_F(UnitSaveTest, ArmyOnTheMarchKeepsItsPathLeaderAndDivisions) {
    // The army is lent to country 9, whose tag is written as "control" and has to be found again
    // on reading.
    Country(9);
    for (bool simulating : {true, false}) {
        SCOPED_TRACE(simulating);
        // Captured by value, because the hook keeps the lambda after this statement.
        MessageHooks().isSimulationAllowed = [simulating] { return simulating; };
        GetScheduler().Reset();
        CArmy* saved = MakeArmy(owner, 3, 2);
        saved->SetName("Army of the North");
        saved->previousProvince = 2;
        saved->task = 4;
        saved->taskProvince = 11;
        saved->creationDate = CDate(1, 1, 1849);
        saved->development = false;
        saved->retreatMorale = 0.5f;
        saved->digIn = 1.5f;
        saved->lentTo = 9;
        saved->legArrival = CDate(4, 0, 1850);
        // The temporary vector lives until the end of this statement, long enough for the call
        // that reads its three ids.
        saved->SetMovePath(true, std::vector<int>{4, 5, 6}.data(), 3);
        saved->retreating = true;
        auto* general = new CLeader;
        // The army loaded in the first pass is kept along with its leader, so the second pass
        // needs another leader id.
        general->SetId(CObjectId(kReadIdTypeLeader, simulating ? 70 : 71));
        general->SetName("General Kell");
        general->kind = LEADER_GENERAL;
        saved->AssignLeader(general);

        std::string text;
        CArmy* loaded = new CArmy(owner);
        loaded->SetOwner(owner);
        const std::string written = Text(KW_landunit, saved->Write());
        EXPECT_TRUE(Has(written, "control = \"" + std::string(GetCountryTagById(9)) + "\""));
        // The read ids must not clash with those of the army written.
        units.erase(units.end() - 1);
        delete saved;
        EXPECT_EQ(ReadText(written, [&](CParser* p) { return loaded->Read(p); }), 0);
        units.push_back(loaded);

        EXPECT_STREQ(loaded->GetName(), "Army of the North");
        EXPECT_EQ(loaded->province, 3);
        EXPECT_EQ(loaded->previousProvince, 2);
        EXPECT_EQ(loaded->task, 4);
        EXPECT_EQ(loaded->taskProvince, 11);
        EXPECT_EQ(loaded->creationDate, CDate(1, 1, 1849));
        EXPECT_FLOAT_EQ(loaded->retreatMorale, 0.5f);
        EXPECT_FLOAT_EQ(loaded->digIn, 1.5f);
        EXPECT_EQ(loaded->lentTo, 9);
        EXPECT_EQ(loaded->legArrival, CDate(4, 0, 1850));
        EXPECT_TRUE(loaded->retreating);
        std::vector<int> path = Ids(loaded->path);
        EXPECT_EQ(path, (std::vector<int>{4, 5, 6}));
        ASSERT_NE(loaded->assignedLeader, nullptr);
        EXPECT_STREQ(loaded->assignedLeader->GetName(), "General Kell");
        EXPECT_EQ(loaded->assignedLeader->GetUnit(), loaded);
        EXPECT_EQ(loaded->assignedLeader->GetCountry(), owner);
        ASSERT_EQ(loaded->DivisionCount(), 2);
        // The links back to the army and its owner are not in the text; the army's reader has to
        // set them on each division.
        for (CDivision* d : loaded->divisions) {
            EXPECT_TRUE(d->IsLand());
            EXPECT_EQ(d->unit, loaded);
            EXPECT_EQ(d->owner, owner);
        }
        // Only the machine that runs the simulation schedules the arrival,
        // for the unit executor at the move time.
        const auto arrivals = Pending(56);
        ASSERT_EQ(arrivals.size(), simulating ? 1u : 0u);
        if (simulating) {
            EXPECT_EQ(arrivals[0]->GetRecipient(), CObjectId(2, 3));
            EXPECT_EQ(arrivals[0]->GetObjectId(20), loaded->GetId());
            EXPECT_EQ(arrivals[0]->GetU16(28), 4);
            EXPECT_EQ(arrivals[0]->GetDueDate(), CDate(4, 0, 1850));
            EXPECT_FALSE(arrivals[0]->GetSendFlag());
            // The army remembers the number of its arrival message, and the message carries the
            // same one. It must not be 0.
            EXPECT_NE(loaded->pendingArrival, 0);
            EXPECT_EQ(arrivals[0]->GetU16(30), loaded->pendingArrival);
        }
        // Messages left over would be counted by the next pass, which expects none.
        GetScheduler().Reset();
    }
}

TEST_F(UnitSaveTest, UnitAtRestWritesNoMoveAndSchedulesNothing) {
    CArmy* saved = MakeArmy(owner, 3, 1);
    // A unit under development would schedule a finish message on reading, and the last check here
    // expects none.
    saved->development = false;
    const std::string text = Text(KW_landunit, saved->Write());
    for (const char* key : {"movetime", "movement", "retreat", "control", "prevprov", "leader"})
        EXPECT_FALSE(Has(text, key)) << key;
    auto loaded = std::make_unique<CArmy>(owner);
    loaded->SetOwner(owner);
    Forget(saved);
    // The text is already taken, and the army has to go before the read so that the ids in it are
    // free again.
    delete saved;
    EXPECT_EQ(ReadText(text, [&](CParser* p) { return loaded->Read(p); }), 0);
    EXPECT_TRUE(loaded->path.IsEmpty());
    EXPECT_TRUE(Pending(56).empty());
    EXPECT_TRUE(Pending(kEventUnitFinish).empty());
}

TEST_F(UnitSaveTest, DevelopmentSchedulesTheCompletionForEveryMachine) {
    struct Case {
        const char* value;
        size_t messages;
        bool error;
    };
    // Only the words count: "1" is reported as an illegal argument and leaves the flag off instead
    // of being taken as yes.
    const Case cases[] = {{"yes", 1, false}, {"no", 0, false}, {"1", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GetScheduler().Reset();
        const int errors = GetCriticalErrorCount();
        auto army = std::make_unique<CArmy>(owner);
        army->SetOwner(owner);
        army->development = false;
        // The id comes after the flag: the message still names the unit.
        const std::string text = std::string("landunit = { date = { year = 1850 month = march day = 3 } development = ") +
                                 c.value + " id = { type = 4712 id = 9 } location = 3 }";
        EXPECT_EQ(ReadText(text, [&](CParser* p) { return army->Read(p); }), 0);
        EXPECT_EQ(GetCriticalErrorCount(), errors + (c.error ? 1 : 0));
        if (c.error) {
            EXPECT_NE(GetLastCriticalError().find("Illegal Argument"), std::string::npos);
        }
        const auto finish = Pending(kEventUnitFinish);
        ASSERT_EQ(finish.size(), c.messages);
        if (c.messages) {
            // The recipient is the unit itself. Since its id stands after the flag in the text,
            // the message can only be addressed correctly once the id has been read.
            EXPECT_EQ(finish[0]->GetRecipient(), CObjectId(4712, 9));
            // Due on the unit's own date: day 3 of March, with March as month 2. Unlike the
            // arrival above, this message has its send flag set.
            EXPECT_EQ(finish[0]->GetDueDate(), CDate(3, 2, 1850));
            EXPECT_TRUE(finish[0]->GetSendFlag());
        }
        EXPECT_EQ(army->development, c.messages == 1);
        // The next pass reads the same id 4712 and 9, so it must be free by then.
        army->Unregister();
    }
    GetScheduler().Reset();
}

TEST_F(UnitSaveTest, FleetCarriesItsArmiesAndIgnoresAPortDate) {
    CNavy* saved = MakeFleet(owner, 20, 2, 23);
    saved->patrol = true;
    saved->port = 8;
    // Province 0 means nowhere: a carried army has no place of its own and is found through its
    // fleet.
    CArmy* cargo = MakeArmy(owner, 0, 3);
    saved->AddCarriedArmy(cargo);
    std::string text = Text(KW_navalunit, saved->Write());
    ASSERT_TRUE(Has(text, "landunit"));
    // An older form gives the port as a date block.
    text.replace(text.find("port = 8"), 8, "port = { year = 1840 } ");
    Forget(cargo);
    Forget(saved);
    delete cargo;
    delete saved;

    auto* fleet = new CNavy(owner);
    fleet->SetOwner(owner);
    // Differs from the 8 that was saved, so the check shows that the date block neither changed
    // nor cleared the port.
    fleet->port = 6;
    units.push_back(fleet);
    EXPECT_EQ(ReadText(text, [&](CParser* p) { return fleet->Read(p); }), 0);
    EXPECT_TRUE(fleet->patrol);
    EXPECT_EQ(fleet->port, 6);
    EXPECT_EQ(fleet->province, 20);
    ASSERT_EQ(fleet->DivisionCount(), 2);
    EXPECT_TRUE(fleet->divisions.ListItemAt(0)->IsNaval());
    ASSERT_EQ(fleet->cargo.GetCount(), 1);
    CArmy* carried = fleet->cargo.ListItemAt(0)->AsArmy();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->carrier, fleet);
    EXPECT_EQ(carried->province, 0);
    EXPECT_EQ(carried->DivisionCount(), 3);
    EXPECT_EQ(carried->owner, owner);
    // Reading enters the carried army in its owner's list without help from the test, which then
    // takes it out again and keeps it in its own list.
    EXPECT_TRUE(owner->units.Contains(carried));
    owner->units.Remove(carried);
    units.push_back(carried);
}

TEST_F(UnitSaveTest, UnitsWithoutIdNumberByKindAndLeadersByNumber) {
    // A leader who already commands a unit is not taken by another.
    auto* busy = new CLeader;
    // The blocks below name a leader by number alone, so "leader = 31" has to find the one with id
    // 6 and 31.
    busy->SetId(CObjectId(6, 31));
    CArmy* holder = MakeArmy(owner, 1, 1);
    holder->AssignLeader(busy);
    auto* idle = new CLeader;
    idle->SetId(CObjectId(6, 32));

    std::vector<std::unique_ptr<CUnit>> read;
    // The fleet stands between two armies to show that each kind has its own counter: the armies
    // become 1 and 2, the fleet 1. Divisions, in contrast, share one.
    const char* texts[] = {"landunit = { leader = 31 location = 2 }", "navalunit = { location = 20 }",
                           "landunit = { leader = 32 location = 99999 }"};
    for (const char* text : texts) {
        // The first letter of the text picks the class: 'n' for "navalunit", anything else an
        // army.
        CUnit* u = text[0] == 'n' ? static_cast<CUnit*>(new CNavy(owner)) : new CArmy(owner);
        u->SetOwner(owner);
        EXPECT_EQ(ReadText(text, [&](CParser* p) { return u->Read(p); }), 0) << text;
        read.emplace_back(u);
    }
    EXPECT_EQ(read[0]->GetId(), CObjectId(kReadIdTypeArmy, 1));
    EXPECT_EQ(read[1]->GetId(), CObjectId(kReadIdTypeFleet, 1));
    EXPECT_EQ(read[2]->GetId(), CObjectId(kReadIdTypeArmy, 2));
    // The claim on the busy leader is dropped without failing the read: the new army has no leader
    // and the holder keeps him. The idle one is taken and receives the army's owner as his
    // country.
    EXPECT_EQ(read[0]->assignedLeader, nullptr);
    EXPECT_EQ(busy->GetUnit(), holder);
    EXPECT_EQ(read[2]->assignedLeader, idle);
    EXPECT_EQ(idle->GetCountry(), owner);
    // A location that names no province leaves the unit nowhere.
    EXPECT_EQ(read[2]->province, 0);
}

TEST_F(UnitSaveTest, MovementListWithAStrayTokenEndsAtItsBrace) {
    auto army = std::make_unique<CArmy>(owner);
    army->SetOwner(owner);
    bool atEnd = false;
    EXPECT_EQ(ReadText("landunit = { movement = { 4 5 bad 6 } location = 3 dig_in = 2 }",
                       [&](CParser* p) { return army->Read(p); }, &atEnd),
              0);
    EXPECT_TRUE(atEnd);
    std::vector<int> path = Ids(army->path);
    // The path ends at the bad token, so the valid 6 behind it is lost. The rest of the list is
    // skipped up to its brace, and the keys after it are still read.
    EXPECT_EQ(path, (std::vector<int>{4, 5}));
    EXPECT_EQ(army->province, 3);
    EXPECT_FLOAT_EQ(army->digIn, 2.0f);
    // The path read in is real movement, so it is cancelled and the scheduler emptied before the
    // army goes.
    army->CancelAllMovement();
    GetScheduler().Reset();
}

// ---- leaders --------------------------------------------------------------------------------

TEST_F(UnitSaveTest, LeaderBlockOrderAndMonarchs) {
    CLeader monarch;
    monarch.SetId(CObjectId(kReadIdTypeLeader, 25));
    monarch.SetName("Queen Ana");
    // This kind is written as category "monarch", and the same word must lead back to it on
    // reading.
    monarch.kind = LEADER_COMMANDER;
    monarch.personality = 1;
    monarch.startDate = CDate(0, 0, 1830);
    monarch.deathDate = CDate(0, 0, 1880);
    const std::string text = Text(KW_leader, monarch.Write());
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"leader = {", "id = { type = 5300 id = 25 }",
                                                      "name = \"Queen Ana\"", "category = monarch",
                                                      "personality = aggressive", "background = none",
                                                      "date = { year = 1830 month = january day = 0 }",
                                                      "deathdate = { year = 1880 month = january day = 0 }", "}"}));
    // The block carries the same id, so the first leader must leave the id table before the second
    // is read.
    monarch.Unregister();
    const int errors = GetCriticalErrorCount();
    CLeader loaded;
    EXPECT_EQ(ReadText(text, [&](CParser* p) { return loaded.Read(p); }), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_EQ(loaded.kind, LEADER_COMMANDER);
    // The text names no country; it comes from the one set on the parser in ReadText.
    EXPECT_EQ(loaded.GetCountry(), owner);
}

TEST_F(UnitSaveTest, LeadersWithoutPictureGetTheGenericPortraitOfTheirId) {
    struct Case {
        const char* category;
        int id;
        const char* picture;
    };
    // The numbers fit the remainder of the id, by 11 for admirals and by 22 for the others. Id 25
    // gives 3 either way, so 11 (11 % 11 = 0) and 43 (43 % 22 = 21) are there to tell the divisors
    // apart.
    const Case cases[] = {
        {"admiral", 25, "generic_admiral3"}, {"general", 25, "generic3"},  {"monarch", 25, "generic3"},
        {"admiral", 11, "generic_admiral0"}, {"general", 43, "generic21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.id));
        CLeader l;
        const std::string text = "leader = { id = { type = 6 id = " + std::to_string(c.id) +
                                 " } category = " + c.category + " }";
        EXPECT_EQ(ReadText(text, [&](CParser* p) { return l.Read(p); }), 0);
        EXPECT_EQ(l.GetPicture(), c.picture);
        // Neither key is in the block, so both must come out as 0 after reading.
        EXPECT_EQ(l.location, 0);
        EXPECT_EQ(l.dormant, 0);
    }
    // A picture given is kept.
    CLeader named;
    ReadText("leader = { id = { type = 6 id = 25 } picture = \"old_guard\" }",
             [&](CParser* p) { return named.Read(p); });
    EXPECT_EQ(named.GetPicture(), "old_guard");
}

} // namespace

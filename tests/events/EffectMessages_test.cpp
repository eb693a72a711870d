// The payloads of the effect messages: sizes agreeing with the message
// catalogue, every field at its offset, and byte tables of the wire form:
// every effect message id, its fields from the full constructor against
// bytes written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "WireBytes.h"
#include "core/EventCatalogue.h"
#include "events/EffectMessages.h"

namespace {

using namespace wirebytes;

// Walks the whole id list and holds the layout table to three rules: its size equals the
// catalogue's, its fields are listed by rising offset without overlap, and the last one ends
// inside the payload. It then builds each message without values to check the defaults the value
// constructor starts from.
TEST(EffectMessages, EveryLayoutAgreesWithTheCatalogueAndStartsZeroed) {
    // A floor that keeps the loop below from passing on an empty or badly shortened list. The
    // exact count is pinned at the end of the last test.
    ASSERT_GE(EffectMessageIds().size(), 130u);
    for (int id : EffectMessageIds()) {
        const SEffectLayout* layout = FindEffectLayout(id);
        // ASSERT rather than EXPECT, because the lines after it dereference the pointer; a missing
        // layout ends the test here.
        ASSERT_NE(layout, nullptr) << id;
        EXPECT_EQ(layout->size, GetCataloguePayloadSize(id)) << id;
        // Fields start after the 20-byte header. From here on, end is the first byte not yet
        // claimed, so a field may leave a gap before it but may not reach back into its
        // predecessor. In message 120 the int at 20 moves end to 24, and the 8-byte date at 24
        // moves it to 32, the full size.
        int end = 20;
        for (const SEffectFieldLayout& f : layout->fields) {
            EXPECT_GE(f.offset, end) << id;
            end = f.offset + (f.kind == EEffectField::Byte                                       ? 1
                              : f.kind == EEffectField::Date || f.kind == EEffectField::ObjectId ? 8
                              : f.kind == EEffectField::Text64 ? 64
                                                               : 4);
        }
        // Not an equality, since a layout may end in padding: message 338 has its last field, a
        // byte, at 28, so end is 29 while the size is 32.
        EXPECT_LE(end, layout->size) << id;

        CEffectEvent bare(id, CObjectId{4712, 3});
        EXPECT_EQ(bare.GetPayloadSize(), layout->size) << id;
        EXPECT_FALSE(bare.GetSendFlag()) << id;
        EXPECT_TRUE(bare.GetExecuteFlag()) << id;
        EXPECT_EQ(bare.GetDueDate(), CDate()) << id;
        const std::vector<uint8_t> b = Bytes(bare);
        // Starts past the header, which holds the id, size and recipient and so is not zero.
        for (size_t i = 20; i < b.size(); ++i)
            EXPECT_EQ(b[i], 0) << id << " byte " << i;
    }
    EXPECT_EQ(FindEffectLayout(412), nullptr); // built by the country's own classes
    EXPECT_EQ(FindEffectLayout(0), nullptr);
}

// Builds each message from its own layout, reads every field back through the getter of its kind,
// then checks that the bytes between and after the fields were left alone. The offsets on both
// sides come from the layout itself; the handwritten tables further down pin them independently.
TEST(EffectMessages, EveryFieldLandsAtItsOffset) {
    for (int id : EffectMessageIds()) {
        const SEffectLayout* layout = FindEffectLayout(id);
        // Header-only messages must be skipped: with no values the switch on the count would fall
        // into its default case, which reads values[0] to values[5].
        if (layout->fields.empty()) continue;
        // Distinct values, one per field, through the full constructor.
        std::vector<SEffectValue> values;
        // Int, float and byte values depend on the index, so two swapped fields of one kind read
        // back wrong: ints in fields 0 and 1 become 100 and 101. The date, object id and text are
        // constants, which is enough while no layout has two of the same such kind.
        for (size_t i = 0; i < layout->fields.size(); ++i) {
            switch (layout->fields[i].kind) {
            case EEffectField::Int:
                values.emplace_back(static_cast<int>(100 + i));
                break;
            case EEffectField::Float:
                values.emplace_back(0.5f + static_cast<float>(i));
                break;
            case EEffectField::Byte:
                // Passed as an int like any other number; the kind of the field in the layout, not
                // the type of the value, decides that a single byte is written.
                values.emplace_back(static_cast<int>(1 + i));
                break;
            case EEffectField::Date:
                values.emplace_back(CDate(3, 4, 5));
                break;
            case EEffectField::ObjectId:
                values.emplace_back(CObjectId{6, 77});
                break;
            case EEffectField::Text64:
                values.emplace_back("flag");
                break;
            }
        }
        std::unique_ptr<CEffectEvent> e;
        // The constructor takes an initializer_list, whose length is fixed where it is written and
        // which cannot be made from a vector, so each field count needs its own call.
        switch (values.size()) {
        case 1:
            e = std::make_unique<CEffectEvent>(id, CObjectId{4712, 1},
                                               std::initializer_list<SEffectValue>{values[0]});
            break;
        case 2:
            e = std::make_unique<CEffectEvent>(
                id, CObjectId{4712, 1}, std::initializer_list<SEffectValue>{values[0], values[1]});
            break;
        case 3:
            e = std::make_unique<CEffectEvent>(
                id, CObjectId{4712, 1},
                std::initializer_list<SEffectValue>{values[0], values[1], values[2]});
            break;
        case 4:
            e = std::make_unique<CEffectEvent>(
                id, CObjectId{4712, 1},
                std::initializer_list<SEffectValue>{values[0], values[1], values[2], values[3]});
            break;
        // Meant for the six-field layouts, such as message 332. A layout with five fields, or more
        // than six, needs a case of its own, because this one reads exactly six values.
        default:
            e = std::make_unique<CEffectEvent>(
                id, CObjectId{4712, 1},
                std::initializer_list<SEffectValue>{values[0], values[1], values[2], values[3],
                                                    values[4], values[5]});
            break;
        }
        // One flag per payload byte, set for the bytes some field covers; whatever stays false is
        // padding.
        std::vector<bool> named(static_cast<size_t>(layout->size), false);
        for (size_t i = 0; i < layout->fields.size(); ++i) {
            const SEffectFieldLayout& f = layout->fields[i];
            // The width of ints and floats; the other kinds overwrite it in their case.
            int width = 4;
            switch (f.kind) {
            case EEffectField::Int:
                EXPECT_EQ(e->GetInt(f.offset), static_cast<int>(100 + i)) << id;
                break;
            case EEffectField::Float:
                EXPECT_FLOAT_EQ(e->GetFloat(f.offset), 0.5f + static_cast<float>(i)) << id;
                break;
            case EEffectField::Byte:
                EXPECT_EQ(e->GetByte(f.offset), 1 + i) << id;
                width = 1;
                break;
            case EEffectField::Date:
                EXPECT_EQ(e->GetDate(f.offset), CDate(3, 4, 5)) << id;
                width = 8;
                break;
            case EEffectField::ObjectId:
                EXPECT_EQ(e->GetObjectId(f.offset), (CObjectId{6, 77})) << id;
                width = 8;
                break;
            case EEffectField::Text64:
                EXPECT_EQ(e->GetText(f.offset, 64), "flag") << id;
                width = 64;
                break;
            }
            for (int k = 0; k < width; ++k)
                named[static_cast<size_t>(f.offset + k)] = true;
        }
        const std::vector<uint8_t> b = Bytes(*e);
        // Padding must be zero on the wire, so that equal messages give equal bytes. For message
        // 338 this covers bytes 29 to 31.
        for (size_t k = 20; k < b.size(); ++k)
            if (!named[k]) {
                EXPECT_EQ(b[k], 0) << id << " byte " << k;
            }
    }
}

// Selected messages with realistic values, each compared as a whole with a buffer that begins as
// the bare header and gets only its non-zero bytes filled in. Besides the offsets it checks the
// conversions done on the way in: months to a date, long text, and floats into int fields.
TEST(EffectMessages, WireBytesOfTheTable) {
    // Revolt risk 3 for 30 months: month 6, year 2 of the duration.
    {
        // 30 months are 2 * 12 + 6. The date field starts at 24, but its first four bytes stay
        // zero and the day sits at 28, hence month at 29 and the low byte of the year at 30.
        CEffectEvent e(120, CObjectId{4712, 9}, {3, MonthsAsDuration(30)});
        std::vector<uint8_t> want = Header(120, 32, 4712, 9);
        PutInt(want, 20, 3);
        want[29] = 6;
        want[30] = 2;
        EXPECT_EQ(Bytes(e), want);
        // Twelve months carry into a full year instead of staying as month 12, and a negative
        // count gives the empty date.
        EXPECT_EQ(MonthsAsDuration(12), CDate(0, 0, 1));
        EXPECT_EQ(MonthsAsDuration(-4), CDate());
    }
    // A 70-character flag suffix travels as its first 63 characters.
    {
        const std::string suffix = std::string(60, 'a') + "bcdefghijk";
        CEffectEvent e(227, CObjectId{4712, 2}, {std::string_view(suffix)});
        std::vector<uint8_t> want = Header(227, 84, 4712, 2);
        // The field is 64 bytes from offset 20, so byte 83 is left zero as the terminator. The
        // text kept is the 60 letters a followed by "bcd".
        std::memcpy(&want[20], suffix.data(), 63);
        EXPECT_EQ(Bytes(e), want);
        EXPECT_EQ(e.GetText(20, 64), suffix.substr(0, 63));
    }
    // Relation change -25 between countries 4 and 9.
    {
        // The second value, 0, belongs to bytes 24 to 27, which is why no line below writes them.
        CEffectEvent e(261, CObjectId{4712, 4}, {-25.0f, 0, 4, 9});
        std::vector<uint8_t> want = Header(261, 36, 4712, 4);
        PutFloat(want, 20, -25.0f);
        PutInt(want, 28, 4);
        PutInt(want, 32, 9);
        EXPECT_EQ(Bytes(e), want);
    }
    // A pop command: both token kinds, which and value as floats, the
    // percentage and the province.
    {
        CEffectEvent e(332, CObjectId{4712, 4}, {1445, 1442, 3.0f, 7.0f, 50, 812});
        std::vector<uint8_t> want = Header(332, 44, 4712, 4);
        PutInt(want, 20, 1445);
        PutInt(want, 24, 1442);
        PutFloat(want, 28, 3.0f);
        PutFloat(want, 32, 7.0f);
        PutInt(want, 36, 50);
        PutInt(want, 40, 812);
        EXPECT_EQ(Bytes(e), want);
    }
    // A leader skill: the leader's id {6, 31} and the value.
    {
        CEffectEvent e(389, CObjectId{4712, 4}, {CObjectId{6, 31}, 2});
        std::vector<uint8_t> want = Header(389, 32, 4712, 4);
        // The id's type takes two bytes, of which only the low one is non-zero here; bytes 22 and
        // 23 are padding before the number at 24.
        want[20] = 6;
        PutInt(want, 24, 31);
        PutInt(want, 28, 2);
        EXPECT_EQ(Bytes(e), want);
    }
    // Division type 4 activated as an extra; a header-only message.
    {
        CEffectEvent e(420, CObjectId{4712, 4}, {4, 1, 1});
        std::vector<uint8_t> want = Header(420, 28, 4712, 4);
        PutInt(want, 20, 4);
        want[24] = 1;
        want[25] = 1;
        EXPECT_EQ(Bytes(e), want);
        EXPECT_EQ(Bytes(CEffectEvent(453, CObjectId{4712, 4})), Header(453, 20, 4712, 4));
    }
    // Treasury and world income carry floats; an int field given a float
    // takes it toward zero, clamped.
    {
        CEffectEvent e(457, CObjectId{-1, -1}, {1.25f});
        std::vector<uint8_t> want = Header(457, 24, -1, -1);
        PutFloat(want, 20, 1.25f);
        EXPECT_EQ(Bytes(e), want);
        // 3e12 is far above 2147483647, and converting such a float to int directly is undefined
        // in C++, so the value has to be clamped first.
        CEffectEvent big(442, CObjectId{4712, 4}, {3e12f});
        EXPECT_EQ(big.GetInt(20), INT32_MAX);
        // Truncation gives -2, where rounding down or to nearest would give -3.
        CEffectEvent cut(442, CObjectId{4712, 4}, {-2.75f});
        EXPECT_EQ(cut.GetInt(20), -2);
    }
}

// Every effect message, row by row of the message table: the full
// constructor given distinct values (no zero where a zero would hide a field
// out of place) against the payload written out by hand. Ids that share a
// row share a layout.
TEST(EffectMessages, WireBytesOfEveryEffectMessage) {
    // The lists do not own their elements. Their arrays live as long as the cases array that they
    // initialize, so rows should stay written in place there.
    struct Case {
        std::initializer_list<int> ids;
        int size;
        std::initializer_list<SEffectValue> args;
        std::initializer_list<Field> want;
    };
    // Two different values, so that a row with two floats, such as that of message 332, fails if
    // they change places.
    const float a = 2.5f;
    const float b = -7.25f;
    const Case cases[] = {
        {{79, 80}, 24, {a}, {F(20, a)}},
        // A date of day 7, month 6, year 2: its first word stays zero.
        {{120}, 32, {1001, CDate(7, 6, 2)}, {I(20, 1001), B(28, 7), B(29, 6), H(30, 2)}},
        {{227}, 84, {"Republic"}, {T(20, "Republic")}},
        {{243, 244, 246}, 24, {a}, {F(20, a)}},
        {{261}, 36, {a, 1001, 1002, 1003}, {F(20, a), I(24, 1001), I(28, 1002), I(32, 1003)}},
        {{275}, 28, {a, 1001}, {F(20, a), I(24, 1001)}},
        {{300, 303, 304, 306, 307, 308, 310, 312, 313, 314, 315, 316, 317, 318, 323, 324, 326,
          327, 328, 329, 330, 339, 340, 341, 342, 343, 344, 345, 387, 447, 448, 449, 451, 455},
         24,
         {a},
         {F(20, a)}},
        {{301}, 24, {1001}, {I(20, 1001)}},
        {{331}, 28, {1001, a}, {I(20, 1001), F(24, a)}},
        {{332, 347, 348, 349, 350, 357, 386},
         44,
         {1001, 1002, a, b, 1003, 1004},
         {I(20, 1001), I(24, 1002), F(28, a), F(32, b), I(36, 1003), I(40, 1004)}},
        {{335, 336, 337}, 28, {1001, a}, {I(20, 1001), F(24, a)}},
        {{338}, 32, {1001, a, 0xA5}, {I(20, 1001), F(24, a), B(28, 0xA5)}},
        {{351, 352, 353}, 24, {1001}, {I(20, 1001)}},
        {{354}, 32, {1001, 1002, 1003}, {I(20, 1001), I(24, 1002), I(28, 1003)}},
        {{355}, 32, {1001, a, 0xA5}, {I(20, 1001), F(24, a), B(28, 0xA5)}},
        {{356}, 28, {1001, a}, {I(20, 1001), F(24, a)}},
        {{358, 359}, 24, {1001}, {I(20, 1001)}},
        {{364, 365, 366, 367, 368}, 24, {1001}, {I(20, 1001)}},
        {{369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399},
         28,
         {1001, 0xA5},
         {I(20, 1001), B(24, 0xA5)}},
        {{380, 381, 382, 383}, 24, {1001}, {I(20, 1001)}},
        {{384, 385}, 32, {1001, a, 0xA5}, {I(20, 1001), F(24, a), B(28, 0xA5)}},
        // The leader {6, 1001}: two bytes of padding after the type.
        {{389, 390}, 32, {CObjectId{6, 1001}, 1002}, {H(20, 6), I(24, 1001), I(28, 1002)}},
        {{392}, 24, {1001}, {I(20, 1001)}},
        {{400, 401}, 32, {1001, a, 0xA5}, {I(20, 1001), F(24, a), B(28, 0xA5)}},
        {{402, 403}, 24, {1001}, {I(20, 1001)}},
        {{405}, 24, {1001}, {I(20, 1001)}},
        {{407, 408, 409}, 28, {1001, a}, {I(20, 1001), F(24, a)}},
        {{410}, 28, {1001, 1002}, {I(20, 1001), I(24, 1002)}},
        {{411}, 28, {a, 1001}, {F(20, a), I(24, 1001)}},
        {{414}, 28, {1001, 0xA5}, {I(20, 1001), B(24, 0xA5)}},
        {{415}, 28, {1001}, {I(20, 1001)}},
        {{417, 418}, 36, {a, 1001, 1002, 1003}, {F(20, a), I(24, 1001), I(28, 1002), I(32, 1003)}},
        {{419}, 28, {1001, 1002}, {I(20, 1001), I(24, 1002)}},
        {{420}, 28, {1001, 0xA5, 0x5A}, {I(20, 1001), B(24, 0xA5), B(25, 0x5A)}},
        {{421, 422, 423, 424}, 28, {a, 1001}, {F(20, a), I(24, 1001)}},
        {{425}, 28, {a, 1001}, {F(20, a), I(24, 1001)}},
        {{426}, 24, {1001}, {I(20, 1001)}},
        {{442}, 24, {1001}, {I(20, 1001)}},
        {{443, 444, 445}, 24, {1001}, {I(20, 1001)}},
        {{450}, 28, {1001, a}, {I(20, 1001), F(24, a)}},
        {{454}, 32, {1001, a, 0xA5}, {I(20, 1001), F(24, a), B(28, 0xA5)}},
        {{457}, 24, {a}, {F(20, a)}},
        {{458}, 32, {a, 1001, 1002}, {F(20, a), I(24, 1001), I(28, 1002)}},
        {{297, 298}, 24, {1001}, {I(20, 1001)}},
        {{93}, 24, {1001}, {I(20, 1001)}},
        {{132, 302, 319, 320, 321, 322, 395, 446, 453}, 20, {}, {}},
        {{107, 108, 247, 253, 254}, 24, {1001}, {I(20, 1001)}},
    };
    const CObjectId recipient(kIdTypeCountry, 57);
    std::vector<int> covered;
    for (const Case& c : cases) {
        for (int id : c.ids) {
            covered.push_back(id);
            CEffectEvent e(id, recipient, c.args);
            EXPECT_EQ(Bytes(e), Payload(id, c.size, recipient, c.want)) << "message " << id;
        }
    }
    // The rows name every effect message and no other.
    std::sort(covered.begin(), covered.end());
    // Rows are grouped by layout rather than by number, so covered is sorted first, and
    // EffectMessageIds() must itself be in ascending order. An id in two rows also fails, since
    // covered then has one entry too many.
    const std::vector<int> ids(EffectMessageIds().begin(), EffectMessageIds().end());
    EXPECT_EQ(covered, ids);
    // Comparing the lists alone would still pass if an id vanished from both; a new message
    // therefore needs a row above and a new count here.
    EXPECT_EQ(covered.size(), 137u);
}

} // namespace

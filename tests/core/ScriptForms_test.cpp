/*
 * Checks that dates and object ids pass through the script text format in both directions. The
 * read tests give a parser the body of a block, after its opening brace, and compare the return
 * code, the resulting value and the growth of the critical error count. The write tests build a
 * descriptor, write it to a temporary file and compare the exact text; written dates then go back
 * through the reader.
 */
#include "core/CriticalError.h"
#include "core/Date.h"
#include "core/FieldDescriptor.h"
#include "core/ObjectId.h"
#include "core/Parser.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using halbrent::test::TempDir;

struct DateReadCase {
    const char* body; // after the opening brace
    // 0 for a block read to its closing brace, -1 when the text ends first, -2 at a field the date
    // doesn't know.
    int result;
    CDate date;
    int errors;
};

TEST(DateScript, ReadClampsToTheCalendar) {
    // Months count from 0 and clamp to 0..11, days to 0..29: month = -3 day = 45 gives {29, 0,
    // 1840}. An unknown month name reads as january, while a year that is no number leaves the
    // 1840 set below.
    const DateReadCase cases[] = {
        {"year = 1836 month = march day = 11 }", 0, {11, 2, 1836}, 0},
        {"year = 1836 month = june day = 0 }", 0, {0, 5, 1836}, 0},
        {"month = 13 }", 0, {5, 11, 1840}, 0},
        {"month = -3 day = 45 }", 0, {29, 0, 1840}, 0},
        {"month = somewhere day = -2 }", 0, {0, 0, 1840}, 0},
        {"month = 4 }", 0, {5, 4, 1840}, 0},
        {"year = later }", 0, {5, 6, 1840}, 0},
        {"DAY = 3 Month = JULY }", 0, {3, 6, 1840}, 0},
        {"day = 7 }trailing", 0, {7, 6, 1840}, 0},
        {"year = 1850 hour = 3 }", -2, {5, 6, 1850}, 1},
        {"year = 1850", -1, {5, 6, 1850}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CParser p("date.txt", c.body, std::strlen(c.body));
        CDate d(5, 6, 1840); // fields not in the block keep their value
        // The count runs on from case to case, so only the difference belongs to this one.
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(d.Read(&p), c.result);
        EXPECT_EQ(d, c.date);
        EXPECT_EQ(GetCriticalErrorCount() - errors, c.errors);
        if (c.errors) {
            EXPECT_NE(GetLastCriticalError().find("Date : Unexpected field"), std::string::npos);
        }
    }
}

std::string Written(const CFieldDescriptor& node) {
    TempDir dir;
    const std::string path = (dir / "out.txt").string();
    {
        // The inner scope closes the writer and ends its life before the file is read back.
        CParser w(path.c_str(), "w");
        EXPECT_EQ(node.Write(w, 0), 0);
        EXPECT_EQ(w.Close(), 0);
    }
    return dir.read("out.txt");
}

TEST(DateScript, WrittenOnOneLineAndReadBack) {
    struct Case {
        CDate date;
        const char* text;
    };
    const Case cases[] = {
        {{11, 2, 1836}, "{ year = 1836 month = march day = 11 } "},
        {{0, 0, 1835}, "{ year = 1835 month = january day = 0 } "},
        {{29, 11, 1936}, "{ year = 1936 month = december day = 29 } "},
        {{3, 14, 1900}, "{ year = 1900 month = january day = 3 } "}, // out of range
    };
    for (const auto& c : cases) {
        std::unique_ptr<CFieldDescriptor> node(c.date.BuildDescriptor());
        const std::string text = Written(*node);
        EXPECT_EQ(text, c.text);
        // Back through the reader, after the opening brace.
        const std::string body = text.substr(2);
        CParser p("date.txt", body.data(), body.size());
        CDate back;
        EXPECT_EQ(back.Read(&p), 0);
        // Month 14 is written as january, so that date can't come back equal; its text must still
        // read without failing.
        if (c.date.month <= 11) {
            EXPECT_EQ(back, c.date);
        }
    }
}

TEST(ObjectIdScript, ReadReportsOutOfRangeTypesAndKeepsThem) {
    struct Case {
        const char* body;
        int result;
        CObjectId id;
        int errors;
        const char* message;
    };
    // Rows without an id field expect the 9 preset below. A type of 0 or from 32760 up is
    // reported, yet it is stored and Read still returns 0; 32759 passes silently.
    const Case cases[] = {
        {"type = 4712 id = 58 }", 0, {4712, 58}, 0, ""},
        {"id = -4 type = 7 }", 0, {7, -4}, 0, ""},
        {"type = 0 id = 3 }", 0, {0, 3}, 1, "ID type out of range >32760"},
        {"type = 32759 }", 0, {32759, 9}, 0, ""},
        {"type = 32760 }", 0, {32760, 9}, 1, "ID type out of range >32760"},
        {"type = 6 kind = 2 }", -2, {6, 9}, 1, "unexpected field in ID"},
        {"type = 6", -1, {6, 9}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CParser p("id.txt", c.body, std::strlen(c.body));
        CObjectId id(1, 9);
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(id.Read(&p), c.result);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(GetCriticalErrorCount() - errors, c.errors);
        // Without a new error the last message could stem from an earlier case.
        if (c.errors) {
            EXPECT_NE(GetLastCriticalError().find(c.message), std::string::npos);
        }
    }
}

TEST(ObjectIdScript, WrittenAsABlock) {
    std::unique_ptr<CFieldDescriptor> node(CObjectId(4713, 12).BuildDescriptor());
    EXPECT_EQ(Written(*node), "{ type = 4713 id = 12 } ");
    EXPECT_EQ(node->GetObjectId(), CObjectId(4713, 12));
}

} // namespace

/*
 * Runs CFile against small files in a temporary directory: opening, seeking, reading, writing and
 * the two text readers. The rule behind most of the checks is the error flag: once an operation
 * fails, reads are refused and Tell answers -1 until TakeError or a successful Open clears the
 * flag. Each test makes its own TempDir, so no test depends on another.
 */
#include "core/File.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using halbrent::test::TempDir;

TEST(File, OpenMeasuresTheSizeAndMissingFilesStayInError) {
    TempDir dir;
    // The length is given because the text holds a zero byte: without it the string would end
    // after abc and the size would be 3.
    const std::string path = dir.write("data.bin", std::string("abc\0def", 7)).string();
    CFile f(path.c_str());
    EXPECT_FALSE(f.HasError());
    EXPECT_EQ(f.GetSize(), 7);
    EXPECT_EQ(f.Tell(), 0);

    CFile missing((dir / "nope.bin").string().c_str());
    EXPECT_TRUE(missing.HasError());
    char b[4];
    EXPECT_FALSE(missing.Read(b, 1));
    EXPECT_EQ(missing.Tell(), -1);
    // Opening something that exists clears the flag.
    EXPECT_FALSE(missing.Open(path.c_str()));
    // Open has just answered false for a file that did open, so its result reads like HasError and
    // not like a success value.
    EXPECT_TRUE(missing.Read(b, 3));
    EXPECT_EQ(std::string(b, 3), "abc");
}

TEST(File, ErrorIsStickyUntilTaken) {
    TempDir dir;
    const std::string path = dir.write("d.bin", "0123456789").string();
    CFile f(path.c_str());
    char b[16] = {};
    ASSERT_TRUE(f.Read(b, 4));
    EXPECT_EQ(f.GetPosition(), 4);
    EXPECT_FALSE(f.Read(b, 10)); // more than remains
    EXPECT_NE(f.GetLastError().find("Error reading file"), std::string::npos);
    EXPECT_TRUE(f.Seek(2)); // seeks still work while the flag is set
    EXPECT_FALSE(f.Read(b, 1));
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.ReadLine(b, sizeof b), 0);
    // Taking the error reports the flag and clears it in one call. The position set by Seek(2)
    // outlived the error, so the next read starts there.
    EXPECT_TRUE(f.TakeError());
    EXPECT_FALSE(f.TakeError());
    ASSERT_TRUE(f.Read(b, 2));
    EXPECT_EQ(std::string(b, 2), "23");
    EXPECT_EQ(f.Tell(), 4);
    EXPECT_TRUE(f.Skip(3));
    EXPECT_TRUE(f.Read(b, 1));
    EXPECT_EQ(b[0], '7');
    EXPECT_TRUE(f.SeekFromEnd(0));
    EXPECT_EQ(f.GetPosition(), 10);
    EXPECT_FALSE(f.Read(b, 1));
}

TEST(File, WriteThenReadItemsBack) {
    TempDir dir;
    const std::string path = (dir / "w.bin").string();
    {
        CFile w(path.c_str(), "wb");
        ASSERT_FALSE(w.HasError());
        const int32_t values[3] = {1, -2, 70000};
        EXPECT_TRUE(w.WriteItems(values, 4, 3));
        EXPECT_EQ(w.GetPosition(), 12);
    }
    CFile r(path.c_str());
    int32_t back[3] = {};
    EXPECT_EQ(r.GetSize(), 12);
    EXPECT_TRUE(r.ReadItems(back, 4, 3));
    EXPECT_EQ(back[2], 70000);
    // A read-only stream refuses writes and keeps the error.
    EXPECT_FALSE(r.Write(back, 4));
    EXPECT_TRUE(r.HasError());
}

TEST(File, ReadLineStopsAtEveryCrAndLf) {
    TempDir dir;
    const std::string path = dir.write("s.cfg", "\"A\"\r\n\"SCREEN_SIZE_X 1280\"\r\nlast").string();
    CFile f(path.c_str());
    char line[256];
    struct Step {
        int consumed;
        const char* text;
    };
    // Each CR or LF ends a line and counts as consumed, so CR LF gives the line and then an empty
    // one of 1 byte. The long line is 20 characters plus its CR, 21 in all; the last has no
    // terminator and counts its 4 characters.
    const Step steps[] = {{4, "\"A\""}, {1, ""}, {21, "\"SCREEN_SIZE_X 1280\""}, {1, ""}, {4, "last"}};
    for (const auto& s : steps) {
        EXPECT_EQ(f.ReadLine(line, sizeof line), s.consumed);
        EXPECT_STREQ(line, s.text);
    }
    EXPECT_TRUE(f.HasError()); // the last line met the end of the file
}

TEST(File, LongLinesAndStringsAreCutToTheBuffer) {
    TempDir dir;
    const std::string path =
        dir.write("l.bin", std::string(300, 'x') + "\n" + std::string("name\0", 5) + "more").string();
    CFile f(path.c_str());
    char small[8];
    // The count covers what was taken from the file, 300 characters and the line end, not the 7
    // that fit beside the terminator.
    EXPECT_EQ(f.ReadLine(small, sizeof small), 301);
    EXPECT_STREQ(small, "xxxxxxx");
    char name[3];
    EXPECT_EQ(f.ReadCString(name, sizeof name), 5);
    EXPECT_STREQ(name, "na");
    EXPECT_EQ(f.ReadCString(nullptr, 0), 4); // skipping; ends at the end of the file
}

} // namespace

// Helpers for the tests of the rule data loaders: a game folder that holds
// only the files a test writes (or the generated sample world), and the
// rule tables returned to their start state around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/CriticalError.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/RuleData.h"

namespace ruletest {

class RuleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir_.path());
        ResetStartupRuleData();
        ClearGameStartRuleData();
        errorsBefore_ = GetCriticalErrorCount();
    }
    void TearDown() override {
        ResetStartupRuleData();
        ClearGameStartRuleData();
        platform::setGameFolder({});
    }
    // Writes a file of the game folder (a game path with '\').
    void Write(const std::string& gamePath, const std::string& text) {
        std::string rel = gamePath;
        for (char& c : rel)
            if (c == '\\') c = '/';
        dir_.write(rel, text);
    }
    void UseSampleWorld() { platform::setGameFolder(halbrent::test::sampleWorld()); }
    int NewErrors() const { return GetCriticalErrorCount() - errorsBefore_; }

    halbrent::test::TempDir dir_;
    int errorsBefore_ = 0;
};

} // namespace ruletest

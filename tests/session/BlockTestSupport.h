// Reading and writing single country and province blocks in a session test.
#pragma once

#include <memory>
#include <string>

#include "SessionTestSupport.h"
#include "core/FieldDescriptor.h"
#include "military/UnitModel.h"
#include "world/Country.h"

namespace session_test {

// A block body fed to a reader; the text outlives the parser.
struct BlockText {
    explicit BlockText(std::string body) : text(std::move(body)), parser("block", text.data(), text.size()) {}
    std::string text;
    CParser parser;
};

// The text a value tree writes, through a file of the test's folder.
inline std::string WrittenText(const LinkedGameFolder& folder, CFieldDescriptor* node) {
    node->Hold();
    {
        CParser out("written.txt", "w");
        node->Write(out, 0);
        out.Close();
    }
    CFieldDescriptor::Release(node);
    return folder.dir.read("written.txt");
}

class BlockTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        WorldUnitModels().Load();
        ScenarioHeader().saved = false;
    }
    void TearDown() override {
        WorldUnitModels().Clear();
        SessionTest::TearDown();
    }
    // A country of the table (index 1.. of the fixed tags), created fresh.
    CCountry& Country(int index) {
        CCountry* c = GetCountryByIndex(index);
        return c ? *c : *CCountry::Create(index);
    }
    int ReadCountry(CCountry& c, const std::string& body) {
        BlockText b(body);
        return c.Read(b.parser);
    }
    int ReadProvince(CProvince& p, const std::string& body) {
        BlockText b(body);
        return p.Read(b.parser);
    }
    std::string Written(CFieldDescriptor* node) { return WrittenText(folder, node); }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

} // namespace session_test

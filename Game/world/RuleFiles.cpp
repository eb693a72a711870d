/*
 * Walks a script file statement by statement and splits table files into rows of text fields, with
 * conversions that tolerate short rows: an index past the end reads as an empty field.
 */
#include "world/RuleFiles.h"

#include <cstdlib>

#include "core/ExcelFile.h"
#include "core/Parser.h"
#include "core/Utilities.h"

void ReadRuleFile(const char* path, const RuleStatementHandler& handler) {
    CParser parser(path, "r");
    parser.ReadToEnd([&]() -> int {
        // Asked before the handler runs, since the handler may move the parser on.
        const bool block = parser.RhsIsBlock();
        return !handler(parser) && block ? parser.SkipBlock() : 0;
    });
}

bool ReadTableRow(CExcelFile& table, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    for (;;) {
        if (!table.ReadString(field)) {
            // The end of the file: a last line without its line feed still
            // counts when it holds anything.
            if (!field.empty()) fields.push_back(field);
            return !fields.empty();
        }
        fields.push_back(field);
        if (table.FieldEndedLine()) return true;
    }
}

// The reference points into the given fields or to a shared static string, so copy the text before
// the same vector is filled with another row.
const std::string& FieldText(const std::vector<std::string>& fields, size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}
int FieldInt(const std::vector<std::string>& fields, size_t index) {
    return std::atoi(FieldText(fields, index).c_str());
}
double FieldDouble(const std::vector<std::string>& fields, size_t index) {
    return ParseDouble(FieldText(fields, index).c_str());
}
float FieldFloat(const std::vector<std::string>& fields, size_t index) {
    return ParseFloat(FieldText(fields, index).c_str());
}

// Shared reading of the rule data files: top-level statements of a script
// file, and the rows of a semicolon-separated table.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CParser;
class CExcelFile;

// Reads a script file statement by statement to its end. Each statement
// goes to the handler with the parser positioned after its value; a handler
// that reads the statement's block answers true, otherwise a block value is
// passed over whole. A stray closing brace at the top level is consumed. A
// missing file is reported by the tokenizer and reads as empty.
using RuleStatementHandler = std::function<bool(CParser& parser)>;
void ReadRuleFile(const char* path, const RuleStatementHandler& handler);

// The fields of the next row of a table: every field up to the one that ends
// the line, however many there are, so a short or long row never shifts the
// rows after it. False at the end of the file when nothing was read.
bool ReadTableRow(CExcelFile& table, std::vector<std::string>& fields);

// The standard conversions of a table field (text that is no number gives 0).
int FieldInt(const std::vector<std::string>& fields, size_t index);
float FieldFloat(const std::vector<std::string>& fields, size_t index);
double FieldDouble(const std::vector<std::string>& fields, size_t index);
const std::string& FieldText(const std::vector<std::string>& fields, size_t index);

// The conversion tables of the exporter under db\. Every row is read on its
// own: a row that breaks its layout is reported and passed over, and the rows
// after it are read as they stand.
#include "exporter/Exporter.h"

#include "core/CriticalError.h"
#include "core/ExcelFile.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr int kFlagSectionMarker = 10001658;
constexpr int kLastSourceProvince = 2863;

// A signed decimal number from the start of the field; 0 for an empty field
// or a text that does not start with one. Kept within int.
int FieldInt(const std::string& field) {
    const long v = std::strtol(field.c_str(), nullptr, 10);
    if (v > 0x7FFFFFFFL) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFL) return -0x7FFFFFFF;
    return static_cast<int>(v);
}

bool AllEmpty(const std::vector<std::string>& row, size_t from) {
    for (size_t i = from; i < row.size(); ++i)
        if (!row[i].empty()) return false;
    return true;
}

// Calls visit(row, line) for every complete line of the table (a last line
// without a line end is not read). Nothing for a missing table, which the
// reader has reported.
void ForEachRow(const char* path,
                const std::function<void(const std::vector<std::string>&, int)>& visit) {
    CExcelFile file(path);
    if (!file.IsOpen()) return;
    std::vector<std::string> row;
    int line = 0;
    std::string field;
    while (file.ReadString(field)) {
        row.push_back(field);
        if (file.FieldEndedLine()) {
            visit(row, line++);
            row.clear();
        }
    }
}

void ReportRow(const char* path, int line) {
    CriticalError("%s: line %d does not fit the table and is passed over", path, line + 1);
}

} // namespace

void ExportTables::ReadTechnologies(const char* path) {
    bool flags = false;
    ForEachRow(path, [&](const std::vector<std::string>& row, int line) {
        if (row.size() == 1 && row[0].empty()) return; // a blank line
        if (!flags) {
            const int key = FieldInt(row[0]);
            if (key == kFlagSectionMarker) {
                flags = true;
                return;
            }
            std::vector<int> targets;
            size_t i = 1;
            for (; i < row.size(); ++i) {
                const int t = FieldInt(row[i]);
                if (t < 1) break;
                targets.push_back(t);
            }
            if (key < 1 || !AllEmpty(row, i + 1)) {
                ReportRow(path, line);
                return;
            }
            technologies[key] = std::move(targets);
            return;
        }
        if (row.size() < 2 || row[0].empty()) {
            ReportRow(path, line);
            return;
        }
        flagTechnologies[row[0]] = {FieldInt(row[1])};
    });
}

void ExportTables::ReadProvinces(const char* path) {
    ForEachRow(path, [&](const std::vector<std::string>& row, int) {
        if (static_cast<int>(provinceTargets.size()) > kLastSourceProvince) return;
        std::vector<int> targets;
        for (size_t i = 1; i < row.size(); ++i) {
            const int t = FieldInt(row[i]);
            if (t < 1) break;
            targets.push_back(t);
        }
        provinceTargets.push_back(std::move(targets));
    });
}

void ExportTables::ReadCountries(const char* path) {
    ForEachRow(path, [&](const std::vector<std::string>& row, int line) {
        if (row.size() == 1 && row[0].empty()) return;
        if (row.size() < 2 || row[0].empty()) {
            ReportRow(path, line);
            return;
        }
        tags[row[0]] = row[1];
    });
}

void ExportTables::ReadTechTeams(const char* path) {
    ForEachRow(path, [&](const std::vector<std::string>& row, int line) {
        if (row.size() == 1 && row[0].empty()) return;
        size_t end = 1;
        while (end < row.size() && row[end] != "x") ++end;
        if (row[0].empty() || end == row.size() || !AllEmpty(row, end + 1)) {
            ReportRow(path, line);
            return;
        }
        techTeamNames[row[0]] = std::vector<std::string>(row.begin() + 1, row.begin() + end);
    });
}

void ExportTables::ReadDeadTechTeams(const char* path) {
    ForEachRow(path, [&](const std::vector<std::string>& row, int line) {
        if (row.size() == 1 && row[0].empty()) return;
        if (row.size() < 3) {
            ReportRow(path, line);
            return;
        }
        deadTeams.push_back({FieldInt(row[1]), FieldInt(row[2])});
    });
}

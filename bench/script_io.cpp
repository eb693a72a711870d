// Reading and writing a 10 MB file in the script text format: the value tree
// writing country-like blocks, and the statement reader reading them back.
#include "core/FieldDescriptor.h"
#include "core/Parser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

// Ten decimal megabytes, in line with the division by 1e6 in ReportBytes.
constexpr std::uintmax_t kTargetBytes = 10u * 1000u * 1000u;

// One object of the shape saves are made of: keywords, numbers, strings, ids,
// nested blocks and a list.
CPairField* BuildObject(int n) {
    // The caller owns the returned pair; WriteObjects deletes it once it is written. The values
    // depend on n alone, so a given count gives the same tree in every run.
    auto* block = new CBlockField;
    block->AddPair(KW_tag, new CKeywordField("ENG"));
    block->AddPair(KW_name, new CStringField("Object number " + std::to_string(n)));
    block->AddPair(KW_treasury, new CFloatField(1000.25f + static_cast<float>(n)));
    block->AddPair(KW_prestige, new CIntField(n % 977));
    block->AddPair(KW_selectable, new CBoolField((n & 1) != 0));
    block->AddPair(KW_religion, new CKeywordField(KW_catholic));
    block->AddPair(KW_id, new CObjectIdField(CObjectId(4712, n)));
    // For n = 13 this gives the year 1849, the keyword KW_january + 1 and the day 13. The month
    // relies on the twelve month keywords having consecutive values in calendar order; days run
    // from 0 to 29.
    auto* date = new CBlockField;
    date->AddPair(KW_year, new CIntField(1836 + n % 100));
    date->AddPair(KW_month, new CKeywordField(KW_january + n % 12));
    date->AddPair(KW_day, new CIntField(n % 30));
    block->AddPair(KW_date, date);
    // Object 1 lists 7 to 30 and object 2 lists 14 to 37, so neighbouring lists overlap.
    auto* list = new CBlockField;
    for (int i = 0; i < 24; ++i)
        list->AddChild(new CIntField(n * 7 + i));
    block->AddPair(KW_ownedprovinces, list);
    // The same key is added eight times, with values from 0 to 10.5.
    auto* ledger = new CBlockField;
    for (int i = 0; i < 8; ++i)
        ledger->AddPair(KW_income, new CFloatField(static_cast<float>(i) * 1.5f));
    block->AddPair(KW_ledger, ledger);
    return new CPairField(KW_country, block);
}

// Expects the total over all iterations, not the size of one file: kIsRate divides by the elapsed
// time, so the MB counter reads as megabytes per second.
void ReportBytes(benchmark::State& state, std::uintmax_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}

// The random number keeps runs side by side from sharing a file. If the system names no temporary
// folder, the error code overload gives an empty path and the file lands in the current folder.
std::string TempPath(const char* name) {
    std::error_code ec;
    std::random_device rd;
    return (std::filesystem::temp_directory_path(ec) /
            ("halbrent-bench-" + std::to_string(rd()) + "-" + name))
        .string();
}

void WriteObjects(const std::string& path, int count) {
    CParser w(path.c_str(), "w");
    for (int i = 0; i < count; ++i) {
        // One tree exists at a time, which keeps memory flat whatever the count. Building and
        // deleting it therefore counts in the write timing as well.
        CPairField* object = BuildObject(i);
        object->Write(w, 0);
        w.WriteToken(CToken::Of(TOKEN_LINE_BREAK));
        delete object;
    }
    w.Close();
}

// The number of objects that make a file of about 10 MB.
int ObjectsForTarget(const std::string& path) {
    // The sample is written to the caller's own path, and the full file later replaces it. At
    // 1,000 bytes per object, for example, the result is 10,000 + 1 objects; the extra one makes
    // up for the truncation.
    constexpr int kSample = 1000;
    WriteObjects(path, kSample);
    const double perObject = static_cast<double>(std::filesystem::file_size(path)) / kSample;
    return static_cast<int>(static_cast<double>(kTargetBytes) / perObject) + 1;
}

void BM_WriteScript(benchmark::State& state) {
    const std::string path = TempPath("write.txt");
    const int count = ObjectsForTarget(path);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        WriteObjects(path, count);
        // The size query is kept out of the timing.
        state.PauseTiming();
        bytes += std::filesystem::file_size(path);
        state.ResumeTiming();
    }
    ReportBytes(state, bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteScript)->Unit(benchmark::kMillisecond);

// The counter is passed by reference, so nested levels add to one total. A nested -1 is handed up
// through each level; other results become 0, which lets the enclosing block go on.
int ReadBlock(CParser& p, int& statements) {
    return p.ReadBlock([&]() -> int {
        ++statements;
        if (!p.RhsIsBlock()) return 0;
        // This list holds bare numbers rather than statements, so it needs the list reader instead
        // of the recursion.
        if (p.Lhs().kind == KW_ownedprovinces) {
            CList<int> list;
            p.ReadIntList(list);
            return 0;
        }
        return ReadBlock(p, statements) == -1 ? -1 : 0;
    });
}

void BM_ReadScript(benchmark::State& state) {
    const std::string path = TempPath("read.txt");
    WriteObjects(path, ObjectsForTarget(path));
    const std::uintmax_t size = std::filesystem::file_size(path);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        // A new parser per iteration starts again at the top of the file, so opening it is timed
        // too.
        CParser r(path.c_str(), "r");
        int statements = 0;
        ReadBlock(r, statements);
        benchmark::DoNotOptimize(statements);
        bytes += size;
    }
    ReportBytes(state, bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadScript)->Unit(benchmark::kMillisecond);

// Runs the tokenizer alone over the same kind of file, so the gap to BM_ReadScript shows what the
// statement layer costs.
void BM_Tokenize(benchmark::State& state) {
    const std::string path = TempPath("tokens.txt");
    WriteObjects(path, ObjectsForTarget(path));
    const std::uintmax_t size = std::filesystem::file_size(path);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        CTokenizer t(path.c_str(), "r");
        int tokens = 0;
        while (t.NextToken() == 1)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
        bytes += size;
    }
    ReportBytes(state, bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

} // namespace

// Loading the data file: into the table and the grid on the screen, into the table and an
// in-memory grid, and a baseline that only reads the file and parses the records.
#include "CellTable.h"
#include "StringGrid.h"
#include "SubscriberStore.h"
#include "TAbonent.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::filesystem::path workFolder;

void field(std::string& out, std::string_view text, std::size_t max) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
    out.append(max - text.size(), '\0');
}

// A data file of n subscribers in the work folder, made once per size.
void makeDataFile(int n) {
    static int made = -1;
    if (made == n)
        return;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(n) * kAbonentSize);
    for (int i = 0; i < n; ++i) {
        char tel[12];
        std::snprintf(tel, sizeof tel, "8%010d", i);
        field(bytes, "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", 30);
        field(bytes, tel, 11);
        field(bytes, std::to_string(i % 977), 10);
        field(bytes, std::to_string(i % 613), 10);
        field(bytes, i % 4 ? "\xC2\xEA\xEB" : "\xC2\xFB\xEA\xEB", 10);
    }
    std::ofstream(kDataFileName, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    made = n;
}

void BM_ReadAndParseOnly(benchmark::State& state) {
    makeDataFile(static_cast<int>(state.range(0)));
    // Buffers are kept from one load to the next, as the store keeps its table.
    std::string bytes;
    std::vector<TAbonent> records;
    std::vector<std::string> balances;
    for (auto _ : state) {
        std::ifstream in(kDataFileName, std::ios::binary | std::ios::ate);
        bytes.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        records.resize(bytes.size() / kAbonentSize);
        balances.resize(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::memcpy(&records[i], bytes.data() + i * kAbonentSize, kAbonentSize);
            if (auto b = balanceOf(records[i]))
                balances[i] = *b;
        }
        benchmark::DoNotOptimize(balances.back());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadIntoMemoryGrid(benchmark::State& state) {
    makeDataFile(static_cast<int>(state.range(0)));
    SubscriberStore store;
    MemoryCellTable grid(3, 2);
    for (auto _ : state) {
        store.load(grid);
        benchmark::DoNotOptimize(grid.cell(2, grid.rowCount() - 1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadIntoScreenGrid(benchmark::State& state) {
    makeDataFile(static_cast<int>(state.range(0)));
    SubscriberStore store;
    StringGrid grid;
    grid.resize(401, 473);
    grid.show();
    for (auto _ : state) {
        // Each load starts from the grid's shape at start, as the first load of a run does.
        state.PauseTiming();
        grid.setRowCount(2);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        store.load(grid.cells());
        // The grid repaints once the handler has returned.
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadAndParseOnly)->Arg(50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadIntoMemoryGrid)->Arg(50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadIntoScreenGrid)->Arg(50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/telstation-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    workFolder = tmpl;
    std::filesystem::current_path(workFolder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(workFolder);
    return 0;
}

// Loading the data file into the table and the main window's grid, at 50, 10,000, 100,000 and
// 1,000,000 subscribers, beside a floor that only reads the file and parses its records:
// - the first load in a fresh process: this program started again for each run, timed inside
//   from the load to the grid painted (and as a whole), with the heap it added per record;
//   instruction counts of the same parts under callgrind where valgrind is installed;
// - warm loads (Google Benchmark): a reload over the rows the grid shows, as after a change,
//   and the repaint alone.
// Each figure is printed with its ratio to the floor measured in the same run.
#include "DataFolderFiles.h"
#include "Fonts.h"
#include "StrToInt.h"
#include "StringGrid.h"
#include "SubscriberStore.h"
#include "SubscriberTableModel.h"
#include "TAbonent.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSizes[] = {50, 10000, 100000, 1000000};
constexpr int kRounds = 5;
// The main window's grid.
constexpr int kGridWidth = 401;
constexpr int kGridHeight = 473;

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void field(std::string& out, std::string_view text, std::size_t max) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
    out.append(max - text.size(), '\0');
}

// n subscribers: distinct phones, charges and payments of up to three digits, one in four off.
void writeDataFile(const std::filesystem::path& path, int n) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(n) * kAbonentSize);
    for (int i = 0; i < n; ++i) {
        char tel[12];
        std::snprintf(tel, sizeof tel, "8%010d", i);
        field(bytes, "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", 30);
        field(bytes, tel, 11);
        field(bytes, std::to_string(i % 977), 10);
        field(bytes, std::to_string(i % 613), 10);
        field(bytes, i % 4 ? kAktivVkl : kAktivVykl, 10);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The floor: the file read whole into memory, each record's amounts converted and its balance
// worked out. Returns a sum of the balances and service-on records, or nothing on a failure.
[[gnu::noinline]] std::optional<long long> readAndParse(std::unique_ptr<char[]>& buffer,
                                                        std::size_t& capacity) {
    const int fd = ::open(kDataFileName, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (size > capacity) {
        buffer.reset(new char[size]);
        capacity = size;
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.get() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    long long sum = 0;
    for (std::size_t at = 0; at + kAbonentSize <= got; at += kAbonentSize) {
        TAbonent rec;
        std::memcpy(&rec, buffer.get() + at, kAbonentSize);
        sum += rec.Aktivnost == kAktivVkl;
        if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
            continue;
        const auto paid = tryStrToInt(rec.SummaVnes.view());
        const auto charged = tryStrToInt(rec.SummaMtr.view());
        if (!paid || !charged)
            return std::nullopt;
        sum += static_cast<long long>(*paid) - *charged;
    }
    return sum;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// The grid as the main window sets it up, on the (offscreen) screen: its size, model, headings
// and column widths. It repaints as on a screen, through the window's backing store.
class ScreenGrid {
public:
    explicit ScreenGrid(const SubscriberStore& store)
        : records(store), shown(records, {SubscriberTableModel::Phone, SubscriberTableModel::Charge,
                                          SubscriberTableModel::Balance}) {
        grid.resize(kGridWidth, kGridHeight);
        grid.setModel(&shown);
        grid.setColWidths({120, 120, 120});
        grid.viewport()->installEventFilter(&counter);
        grid.show();
        waitForPaint(0);
    }

    // Returns once the cells have been painted after the paint numbered `seen`.
    void waitForPaint(int seen) {
        for (int i = 0; i < 100 && counter.paints == seen; ++i)
            QCoreApplication::processEvents();
    }
    void repaint() {
        const int seen = counter.paints;
        grid.viewport()->update();
        grid.horizontalHeader()->viewport()->update();
        waitForPaint(seen);
    }
    int paints() const { return counter.paints; }

    PaintCounter counter;
    SubscriberTableModel records;
    SubscriberColumns shown;
    StringGrid grid;
};

// A load and the repaint that follows it once the handler has returned.
[[gnu::noinline]] void loadAndPaint(SubscriberStore& store, ScreenGrid& screen) {
    const int seen = screen.paints();
    store.load();
    screen.records.reload();
    screen.waitForPaint(seen);
}

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void useOffscreenPlatform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
}

// The parts as callgrind is told to count them: the first in a fresh process, then again (kept
// apart, not folded into one function).
[[gnu::noipa]] std::optional<long long> firstParse(std::unique_ptr<char[]>& buffer,
                                                   std::size_t& capacity) {
    return readAndParse(buffer, capacity);
}
[[gnu::noipa]] std::optional<long long> warmParse(std::unique_ptr<char[]>& buffer,
                                                  std::size_t& capacity) {
    return readAndParse(buffer, capacity);
}
[[gnu::noipa]] void firstLoad(SubscriberStore& store, ScreenGrid& screen) {
    loadAndPaint(store, screen);
}
[[gnu::noipa]] void warmLoad(SubscriberStore& store, ScreenGrid& screen) {
    loadAndPaint(store, screen);
}

// The child runs: the measured part in a fresh process, then once more; the figures of the
// first on standard output.
int floorChild() {
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    const auto start = Clock::now();
    const auto sum = firstParse(buffer, capacity);
    const double us = microsSince(start);
    if (!sum || warmParse(buffer, capacity) != sum)
        return 1;
    std::printf("%.1f 0 %lld\n", us, *sum);
    return 0;
}

int loadChild(int argc, char** argv, int records) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    Fonts::install();
    QApplication::setFont(Fonts::design());
    // Shown and painted empty before the load, as the splash has made the fonts ready at a start.
    SubscriberStore store;
    ScreenGrid screen(store);
    const std::size_t heapBefore = heapInUse();
    const auto start = Clock::now();
    firstLoad(store, screen);
    const double us = microsSince(start);
    const double perRecord =
        static_cast<double>(heapInUse() - heapBefore) / std::max(1, store.count());
    if (store.count() != records || screen.grid.RowCount() != records + 1 || screen.paints() < 2)
        return 1;
    warmLoad(store, screen);
    std::printf("%.1f %.1f %d\n", us, perRecord, store.count());
    return 0;
}

// A fresh process's run, as the parent sees it.
struct ChildRun {
    bool ok = false;
    double partUs = 0;         // the measured part, timed inside
    double bytesPerRecord = 0; // heap added by the load, per record
    double wholeMs = 0;        // from the start of the process to its end
    long minorFaults = 0;
};

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs `command` in `folder` and reads the line it prints.
ChildRun runChild(const std::vector<std::string>& command, const std::filesystem::path& folder) {
    int pipeFds[2];
    ChildRun run;
    if (::pipe(pipeFds) != 0)
        return run;
    std::vector<char*> args;
    for (const auto& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        out.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wholeMs = microsSince(start) / 1000;
    run.minorFaults = usage.ru_minflt;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             std::sscanf(out.c_str(), "%lf %lf", &run.partUs, &run.bytesPerRecord) == 2;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool valgrindInstalled() { return std::system("valgrind --version >/dev/null 2>&1") == 0; }

// Instructions of a part of a child run under callgrind ("first" or "warm"), from the
// "summary:" line of its output.
std::optional<double> callgrindInstructions(const std::string& kind, const std::string& when,
                                            int records, const std::filesystem::path& folder,
                                            const std::filesystem::path& outFile) {
    const std::string part =
        "*" + when + (kind == "floor" ? std::string("Parse") : std::string("Load")) + "*";
    const ChildRun run =
        runChild({"/usr/bin/env", "valgrind", "--tool=callgrind", "--quiet",
                  "--toggle-collect=" + part, "--callgrind-out-file=" + outFile.string(),
                  selfPath(), "--child=" + kind, "--records=" + std::to_string(records)},
                 folder);
    if (!run.ok)
        return std::nullopt;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("summary:", 0) == 0)
            return std::stod(line.substr(8));
    return std::nullopt;
}

std::filesystem::path dataFolder(const std::filesystem::path& work, int records) {
    return work / std::to_string(records);
}

struct FreshFigures {
    double floorUs = 0, loadUs = 0, floorWholeMs = 0, loadWholeMs = 0, bytesPerRecord = 0;
    double floorFaults = 0, loadFaults = 0, floorInstr = 0, loadInstr = 0;
};

void measureFreshProcesses(const std::filesystem::path& work, bool callgrind,
                           const std::filesystem::path& keepCallgrind) {
    std::map<int, FreshFigures> figures;
    std::map<int, std::vector<ChildRun>> floors, loads;
    // The sizes and the two programs take turns, so that a busy moment hits them alike.
    for (int round = 0; round < kRounds; ++round) {
        for (int n : kSizes) {
            const auto folder = dataFolder(work, n);
            const std::string records = "--records=" + std::to_string(n);
            floors[n].push_back(runChild({selfPath(), "--child=floor", records}, folder));
            loads[n].push_back(runChild({selfPath(), "--child=load", records}, folder));
        }
    }
    for (int n : kSizes) {
        std::vector<double> fUs, lUs, fWhole, lWhole, bytes, fFaults, lFaults;
        for (const auto& r : floors[n])
            if (r.ok) {
                fUs.push_back(r.partUs);
                fWhole.push_back(r.wholeMs);
                fFaults.push_back(static_cast<double>(r.minorFaults));
            }
        for (const auto& r : loads[n])
            if (r.ok) {
                lUs.push_back(r.partUs);
                lWhole.push_back(r.wholeMs);
                bytes.push_back(r.bytesPerRecord);
                lFaults.push_back(static_cast<double>(r.minorFaults));
            }
        if (fUs.empty() || lUs.empty()) {
            std::printf("%d records: a child run failed\n", n);
            continue;
        }
        FreshFigures& f = figures[n];
        f.floorUs = median(fUs);
        f.loadUs = median(lUs);
        f.floorWholeMs = median(fWhole);
        f.loadWholeMs = median(lWhole);
        f.bytesPerRecord = median(bytes);
        f.floorFaults = median(fFaults);
        f.loadFaults = median(lFaults);
    }

    std::printf("First load in a fresh process, median of %d rounds (the file in the page cache):\n"
                "  part: floor = read + parse; load = the store's load into the main window's "
                "grid and its repaint\n\n",
                kRounds);
    std::printf("%9s %12s %12s %8s %14s %14s %14s %12s\n", "records", "floor, ms", "load, ms",
                "x floor", "whole floor,ms", "whole load,ms", "faults fl/ld", "heap B/rec");
    for (int n : kSizes) {
        const FreshFigures& f = figures[n];
        if (f.floorUs <= 0)
            continue;
        std::printf("%9d %12.3f %12.3f %8.2f %14.1f %14.1f %7.0f/%-6.0f %12.1f\n", n,
                    f.floorUs / 1000, f.loadUs / 1000, f.loadUs / f.floorUs, f.floorWholeMs,
                    f.loadWholeMs, f.floorFaults, f.loadFaults, f.bytesPerRecord);
    }
    std::printf("  heap B/rec: what the load added to the heap (mallinfo2), per record; the "
                "record itself is %zu bytes\n\n",
                kAbonentSize);

    if (!callgrind) {
        std::printf("Instruction counts skipped: valgrind is not installed or --no-callgrind.\n\n");
        return;
    }
    std::printf("Instructions of the same parts under callgrind (--toggle-collect), one run "
                "each; warm: the part done again in the same process:\n");
    std::printf("%9s %14s %14s %8s %14s %14s %8s\n", "records", "floor", "load", "x floor",
                "warm floor", "warm load", "x floor");
    for (int n : kSizes) {
        const auto folder = dataFolder(work, n);
        const auto out = keepCallgrind.empty() ? folder : keepCallgrind;
        std::optional<double> counts[4];
        int i = 0;
        for (const char* when : {"first", "warm"})
            for (const char* kind : {"floor", "load"})
                counts[i++] = callgrindInstructions(kind, when, n, folder,
                                                    out / ("callgrind." + std::string(kind) + "." +
                                                           when + "." + std::to_string(n)));
        if (!counts[0] || !counts[1] || !counts[2] || !counts[3]) {
            std::printf("%9d   callgrind run failed\n", n);
            continue;
        }
        std::printf("%9d %14.0f %14.0f %8.2f %14.0f %14.0f %8.2f\n", n, *counts[0], *counts[1],
                    *counts[1] / *counts[0], *counts[2], *counts[3], *counts[3] / *counts[2]);
    }
    if (!keepCallgrind.empty())
        std::printf("  callgrind outputs kept in %s\n", keepCallgrind.c_str());
    std::printf("\n");
}

// Warm loads, in this process.

std::filesystem::path workFolder;

void enterDataFolder(int records) {
    std::filesystem::current_path(dataFolder(workFolder, records));
}

void BM_ReadAndParse(benchmark::State& state) {
    enterDataFolder(static_cast<int>(state.range(0)));
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndParse(buffer, capacity));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A reload over the rows the grid shows, as after a change, and its repaint.
void BM_ReloadAndPaint(benchmark::State& state) {
    enterDataFolder(static_cast<int>(state.range(0)));
    SubscriberStore store;
    ScreenGrid screen(store);
    loadAndPaint(store, screen);
    for (auto _ : state)
        loadAndPaint(store, screen);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The repaint alone, after a load.
void BM_Paint(benchmark::State& state) {
    enterDataFolder(static_cast<int>(state.range(0)));
    SubscriberStore store;
    ScreenGrid screen(store);
    loadAndPaint(store, screen);
    for (auto _ : state)
        screen.repaint();
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ReadAndParse)->Apply(sizes);
BENCHMARK(BM_ReloadAndPaint)->Apply(sizes);
BENCHMARK(BM_Paint)->Apply(sizes);

// Keeps each run's real time per iteration for the summary.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                microsByName[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> microsByName;
};

void printWarmSummary(const KeepingReporter& reporter) {
    auto micros = [&](const char* name, int n) {
        const auto it = reporter.microsByName.find(std::string(name) + "/" + std::to_string(n));
        return it == reporter.microsByName.end() ? 0.0 : it->second;
    };
    std::printf("\nWarm loads, per load (the table above):\n");
    std::printf("%9s %14s %18s %8s %12s\n", "records", "floor, us", "reload+paint, us", "x floor",
                "paint, us");
    for (int n : kSizes) {
        const double floor = micros("BM_ReadAndParse", n);
        const double load = micros("BM_ReloadAndPaint", n);
        if (floor <= 0 || load <= 0)
            continue;
        std::printf("%9d %14.1f %18.1f %8.2f %12.1f\n", n, floor, load, load / floor,
                    micros("BM_Paint", n));
    }
}

std::optional<std::string> option(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind(name + "=", 0) == 0)
            return std::string(argv[i] + name.size() + 1);
    return std::nullopt;
}

bool flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto kind = option(argc, argv, "--child")) {
        const int records = std::atoi(option(argc, argv, "--records").value_or("0").c_str());
        return *kind == "floor" ? floorChild() : loadChild(argc, argv, records);
    }

    char tmpl[] = "/tmp/telstation-load-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    workFolder = tmpl;
    for (int n : kSizes) {
        std::filesystem::create_directory(dataFolder(workFolder, n));
        writeDataFile(dataFolder(workFolder, n) / kDataFileName, n);
    }
    const bool callgrind = !flag(argc, argv, "--no-callgrind") && valgrindInstalled();
    std::filesystem::path keep = option(argc, argv, "--keep-callgrind").value_or("");
    if (!keep.empty()) {
        std::filesystem::create_directories(keep);
        keep = std::filesystem::absolute(keep);
    }
    if (!flag(argc, argv, "--warm-only"))
        measureFreshProcesses(workFolder, callgrind, keep);

    useOffscreenPlatform();
    QApplication app(argc, argv);
    Fonts::install();
    QApplication::setFont(Fonts::design());
    benchmark::Initialize(&argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printWarmSummary(reporter);

    std::filesystem::current_path("/");
    std::filesystem::remove_all(workFolder);
    return 0;
}

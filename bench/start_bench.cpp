// A start of the program to the first paint of its main window, the splash clicked away at once,
// beside the floor: a bare Qt window with a menu bar and a three-column table, from the same
// packages, ended at its first paint. Both are started as fresh processes in pairs, taking turns
// to go first; each pair gives the wall time and peak memory of both, and the summary their
// medians and ratios. Where valgrind is installed, both are also run under callgrind for their
// instruction counts, the measure that a shared machine does not disturb.
//
// Usage: start_bench [--pairs N] [--callgrind N] [--records N] [--bare-rows N] [--keep FOLDER]
//   --records N: the subscribers in the program's data file (50);
//   --bare-rows N: the rows of numbers in the bare window's table below its heading row (0; the
//     program's first paint shows its cover over the grid);
//   --keep FOLDER keeps the callgrind profiles there, for callgrind_annotate.
#include "Records.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A run that hangs (a message box nobody answers) is ended by this alarm, which exec keeps.
constexpr unsigned kTimeLimitSeconds = 300;
// Each run's standard error, in the data folder; shown when a run fails.
constexpr char kChildLog[] = "stderr.log";

struct Options {
    int pairs = 10;
    int callgrindRuns = 1;
    int records = 50;
    int bareRows = 0;
    std::string keep;
};

struct Run {
    double wallMs = 0;
    long peakKb = 0;
};

struct Program {
    const char* name;
    std::vector<std::string> argv;
};

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "start_bench: %s\n", what.c_str());
    std::exit(2);
}

std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Runs `args` in `folder` and waits for it; the peak memory is the child's own (wait4 gives the
// rusage of that one child, as getrusage(RUSAGE_CHILDREN) would for a first child).
Run runOnce(const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<char*> argv = argvOf(args);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // Qt's notes about the offscreen platform would bury the figures.
        const int log = open(kChildLog, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        alarm(kTimeLimitSeconds);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "start_bench: cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        die("wait4 failed");
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream log(folder / kChildLog);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        die(args[0] + " did not end at its first paint (status " + std::to_string(status) + ")");
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string all(path);
    size_t from = 0;
    while (from <= all.size()) {
        const size_t to = std::min(all.find(':', from), all.size());
        const fs::path candidate = fs::path(all.substr(from, to - from)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// The "summary:" line of a callgrind profile: every instruction of the run.
long long instructionsIn(const fs::path& profile) {
    std::ifstream in(profile);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* key : {"summary:", "totals:"})
            if (line.rfind(key, 0) == 0)
                return std::atoll(line.c_str() + std::strlen(key));
    }
    die("no summary in " + profile.string());
}

Options parse(int argc, char* argv[]) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                die(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--pairs")
            o.pairs = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--callgrind")
            o.callgrindRuns = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--records")
            o.records = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--bare-rows")
            o.bareRows = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--keep")
            o.keep = value();
        else
            die("unknown argument " + arg +
                "; usage: start_bench [--pairs N] [--callgrind N] [--records N] [--bare-rows N] "
                "[--keep FOLDER]");
    }
    return o;
}

// A data folder with `records` subscribers, the program's working folder for every run.
fs::path makeDataFolder(int records) {
    std::string tmpl = (fs::temp_directory_path() / "telstation-start-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        die("cannot make a temporary folder");
    const fs::path folder = tmpl;
    std::ofstream(folder / "abonent", std::ios::binary) << fileOf(numberedRecords(records));
    return folder;
}

void setEnvironment(const fs::path& folder) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 0);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
    // The pictures and splash frames the build drew.
    setenv("TELSTATION_DATA_DIR", TELSTATION_RUNFILES, 1);
    setenv("TELSTATION_FIRST_PAINT", "1", 1);
}

void printRatioRow(const char* what, double floor, double program, const char* unit) {
    std::printf("  %-26s %14.1f %14.1f %8.2fx  %s\n", what, floor, program, program / floor, unit);
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options = parse(argc, argv);
    const fs::path folder = makeDataFolder(options.records);
    setEnvironment(folder);
    const std::vector<Program> programs = {
        {"bare window", {TELSTATION_BARE_WINDOW, std::to_string(options.bareRows)}},
        {"program", {TELSTATION_PROGRAM}},
    };

    std::printf("start to the first painted main window: the program with %d subscribers, the "
                "bare window with %d rows; platform %s\n",
                options.records, options.bareRows, std::getenv("QT_QPA_PLATFORM"));
    // One untimed start of each fills the page cache.
    for (const Program& p : programs)
        runOnce(p.argv, folder);

    std::vector<double> wall[2], peak[2];
    std::printf("\npair   bare ms  program ms   bare KB  program KB\n");
    for (int pair = 0; pair < options.pairs; ++pair) {
        Run runs[2];
        for (int k = 0; k < 2; ++k) {
            const int which = (pair + k) % 2; // turns at going first
            runs[which] = runOnce(programs[which].argv, folder);
        }
        for (int which = 0; which < 2; ++which) {
            wall[which].push_back(runs[which].wallMs);
            peak[which].push_back(static_cast<double>(runs[which].peakKb));
        }
        std::printf("%4d %9.1f %11.1f %9ld %11ld\n", pair + 1, runs[0].wallMs, runs[1].wallMs,
                    runs[0].peakKb, runs[1].peakKb);
    }

    std::optional<double> instructions[2];
    const bool callgrind = options.callgrindRuns > 0 && onPath("valgrind");
    if (callgrind) {
        const fs::path profiles =
            options.keep.empty() ? folder / "profiles" : fs::path(options.keep);
        fs::create_directories(profiles);
        std::vector<double> counts[2];
        for (int run = 0; run < options.callgrindRuns; ++run)
            for (int which = 0; which < 2; ++which) {
                const fs::path out = fs::absolute(profiles) /
                                     ((which ? "program." : "bare.") + std::to_string(run + 1));
                std::vector<std::string> args = {"valgrind", "--tool=callgrind", "--quiet",
                                                 "--callgrind-out-file=" + out.string()};
                args.insert(args.end(), programs[which].argv.begin(), programs[which].argv.end());
                runOnce(args, folder);
                counts[which].push_back(static_cast<double>(instructionsIn(out)));
            }
        for (int which = 0; which < 2; ++which)
            instructions[which] = median(counts[which]);
        if (!options.keep.empty())
            std::printf("\ncallgrind profiles kept in %s\n", options.keep.c_str());
    }

    std::printf("\nmedians of %d pairs          bare window        program    ratio\n",
                options.pairs);
    printRatioRow("wall time", median(wall[0]), median(wall[1]), "ms");
    printRatioRow("peak memory", median(peak[0]) / 1024, median(peak[1]) / 1024, "MB");
    if (instructions[0])
        printRatioRow("instructions (callgrind)", *instructions[0] / 1e6, *instructions[1] / 1e6,
                      "M");
    else
        std::printf("  instructions: valgrind is not installed, or --callgrind 0\n");

    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}

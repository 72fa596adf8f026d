// One splash frame read and decoded, as the splash does at each tick: the frame as the build
// stores it (8 bits a pixel, run-length coded) beside the same frame in 24 bits a pixel, the
// form the frames had before and the floor; each through the program's reader
// (loadPictureFile) and through Qt's. The files are in the page cache. Wall time is the median
// of many decodes; where valgrind is installed the benchmark runs itself again under callgrind
// for the instructions of each case, collected around its decodes alone.
//
// Usage: frame_bench [--frame N] [--repetitions N]
#include "PictureImage.h"
#include "TempDir.h"

#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TELSTATION_CALLGRIND 1
#else
#define TELSTATION_CALLGRIND 0
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label)
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Decodes per case under callgrind; the figure is their mean.
constexpr int kCallgrindDecodes = 20;

struct Case {
    const char* label;
    std::function<QImage()> decode;
};

// Runs this program under callgrind and reads the instructions per case from its dumps.
std::map<std::string, double> instructionsUnderCallgrind(const std::vector<std::string>& args) {
    std::map<std::string, double> out;
    const fs::path folder = fs::temp_directory_path() / ("frame-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string outFile = "--callgrind-out-file=" + (folder / "frame").string();
    std::vector<const char*> argv = {"valgrind", "--tool=callgrind", "--quiet",
                                     "--collect-atstart=no", outFile.c_str()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back("--child");
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path());
            std::string line, label;
            long long total = -1;
            while (std::getline(in, line)) {
                if (line.rfind("desc: Trigger: Client Request: ", 0) == 0)
                    label = line.substr(std::strlen("desc: Trigger: Client Request: "));
                else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
                    total = std::atoll(line.c_str() + line.find(':') + 1);
            }
            if (!label.empty() && total >= 0)
                out[label] = double(total) / kCallgrindDecodes;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return out;
}

double medianUs(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    int frame = 121, repetitions = 200;
    bool child = false;
    std::vector<std::string> args = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0) {
            child = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--frame") == 0) {
            frame = std::clamp(std::atoi(argv[++i]), 1, 156);
            args.insert(args.end(), {"--frame", argv[i]});
        } else if (i + 1 < argc && std::strcmp(argv[i], "--repetitions") == 0) {
            repetitions = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: frame_bench [--frame N] [--repetitions N]\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    // The build's frame, and the same pixels as Qt writes them in 24 bits, in a folder of its own.
    TempDir dir;
    const QString compact = QStringLiteral(TELSTATION_RUNFILES "/Image1/%1.bmp").arg(frame);
    const QString full = QStringLiteral("frame-24.bmp");
    const QImage picture(compact);
    if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB888).save(full, "BMP")) {
        std::fprintf(stderr, "frame_bench: cannot read %s or write its 24-bit copy\n",
                     qPrintable(compact));
        return 1;
    }
    const std::vector<Case> cases = {
        {"24 bits, the program's reader (floor)", [&] { return loadPictureFile(full); }},
        {"run-length coded, the program's reader", [&] { return loadPictureFile(compact); }},
        {"24 bits, Qt's reader", [&] { return QImageReader(full).read(); }},
        {"run-length coded, Qt's reader", [&] { return QImageReader(compact).read(); }},
    };
    // Every file read once before anything is measured; every case shows the same picture.
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    for (const Case& c : cases) {
        if (c.decode().convertToFormat(QImage::Format_RGB32) != expected) {
            std::fprintf(stderr, "frame_bench: \"%s\" decodes another picture\n", c.label);
            return 1;
        }
    }

    if (child) {
        for (const Case& c : cases) {
            for (int i = 0; i < kCallgrindDecodes; ++i) {
                CALLGRIND_TOGGLE_COLLECT;
                const QImage image = c.decode();
                CALLGRIND_TOGGLE_COLLECT;
            }
            CALLGRIND_DUMP_STATS_AT(c.label);
        }
        return 0;
    }

    std::vector<double> wall;
    for (const Case& c : cases) {
        std::vector<double> us;
        for (int i = 0; i < repetitions; ++i) {
            const auto start = Clock::now();
            const QImage image = c.decode();
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        wall.push_back(medianUs(us));
    }
    // The working folder is a temporary one by now: the program's own path, in full.
    args[0] = QCoreApplication::applicationFilePath().toStdString();
    const std::map<std::string, double> instructions = TELSTATION_CALLGRIND && !RUNNING_ON_VALGRIND
                                                           ? instructionsUnderCallgrind(args)
                                                           : std::map<std::string, double>{};

    std::printf("splash frame %d (%dx%d): %lld bytes run-length coded, %lld bytes in 24 bits; "
                "wall: median of %d\n\n",
                frame, picture.width(), picture.height(),
                static_cast<long long>(fs::file_size(compact.toStdString())),
                static_cast<long long>(fs::file_size(full.toStdString())), repetitions);
    std::printf("%-42s %14s %8s %12s %8s\n", "read and decode", "instructions", "ratio", "wall, us",
                "ratio");
    const auto floor = instructions.find(cases[0].label);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto found = instructions.find(cases[k].label);
        if (found != instructions.end() && floor != instructions.end())
            std::printf("  %-40s %14.0f %7.3fx", cases[k].label, found->second,
                        found->second / floor->second);
        else
            std::printf("  %-40s %14s %8s", cases[k].label, "-", "");
        std::printf(" %12.1f %7.3fx\n", wall[k], wall[k] / wall[0]);
    }
    if (instructions.empty())
        std::printf("\n(instructions: valgrind with its callgrind.h is not installed)\n");
    return 0;
}

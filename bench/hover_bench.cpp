// One mouse move over an image button, in three cases: the button shows its hover picture
// already; it swaps to a hover picture decoded before; it swaps after the picture's file changed
// (a fresh decode); beside a move over a widget that does nothing with it. The floor is a read and
// a bare libjpeg decode of the same JPEG. Each is measured with the pictures in the working
// folder and with only the installed ones, which the program looks for after the working
// folder. Wall time is the median of many repetitions; where valgrind is installed the benchmark
// runs itself again under callgrind for the instructions of each case, collected around that
// case alone.
//
// Usage: hover_bench [--repetitions N]
#include "ButtonPictures.h"
#include "DataFolder.h"
#include "DesignPictures.h"
#include "PictureImage.h"
#include "RunFiles.h"
#include "TempDir.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <jpeglib.h>
#include <map>
#include <string>
#include <sys/stat.h>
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

const ButtonPictures::Set& kButton = ButtonPictures::kLookup;
// Moves per case under callgrind; the figure is their mean.
constexpr int kCallgrindMoves = 50;

// Where the pictures are: the working folder's own, or only the installed ones.
struct Layout {
    const char* name;
    std::function<void()> enter;
};

struct Case {
    const char* label;
    std::function<void()> prepare; // untimed, before each repetition
    std::function<void()> run;     // the repetition timed
};

// Reads the file and decodes it with libjpeg into RGB rows, as plainly as libjpeg allows.
void bareDecode(const char* path, std::vector<unsigned char>& bytes,
                std::vector<unsigned char>& pixels) {
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    bytes.resize(size_t(st.st_size));
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    bytes.resize(got > 0 ? size_t(got) : 0);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 3;
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void moveOver(QWidget& image, int step) {
    const QPointF at(10 + step % 2, 10);
    QMouseEvent move(QEvent::MouseMove, at, image.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &move);
}

// A new modification time for a file, as an editor saving it would leave.
void touch(const char* path) {
    static long seconds = 1'000'000'000;
    const timespec times[2] = {{++seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path, times, 0);
}

double medianUs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string labelOf(const char* layout, const char* what) {
    return std::string(layout) + ": " + what;
}

// Under callgrind: each case's moves, collected alone, dumped under the case's label.
void countInstructions(const std::vector<Case>& cases, const char* layout) {
    for (const Case& c : cases) {
        for (int i = 0; i < kCallgrindMoves; ++i) {
            c.prepare();
            CALLGRIND_TOGGLE_COLLECT;
            c.run();
            CALLGRIND_TOGGLE_COLLECT;
        }
        const std::string label = labelOf(layout, c.label); // alive across the request
        CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
}

// The median wall time of each case, in microseconds.
std::vector<double> timeCases(const std::vector<Case>& cases, int repetitions) {
    std::vector<double> out;
    for (const Case& c : cases) {
        std::vector<double> us;
        for (int i = 0; i < repetitions; ++i) {
            c.prepare();
            const auto start = Clock::now();
            c.run();
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        out.push_back(medianUs(us));
    }
    return out;
}

// Runs this program under callgrind and reads the instructions per case from its dumps.
std::map<std::string, double> instructionsUnderCallgrind(const char* self) {
    std::map<std::string, double> out;
    const fs::path folder = fs::temp_directory_path() / ("hover-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string profile = (folder / "hover").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string outFile = "--callgrind-out-file=" + profile;
        execlp("valgrind", "valgrind", "--tool=callgrind", "--quiet", "--collect-atstart=no",
               outFile.c_str(), self, "--child", static_cast<char*>(nullptr));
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
                out[label] = double(total) / kCallgrindMoves;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool child = argc > 1 && std::strcmp(argv[1], "--child") == 0;
    int repetitions = 2000;
    if (argc > 2 && std::strcmp(argv[1], "--repetitions") == 0)
        repetitions = std::max(1, std::atoi(argv[2]));
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    // A working folder of its own, and a copy of the pictures the build drew as the installed
    // ones; run-time names are looked for as the program looks for them.
    TempDir dir;
    const fs::path installed = dir.path() / "installed";
    fs::create_directories(installed);
    fs::copy(fs::path(TELSTATION_RUNFILES) / "image", installed / "image",
             fs::copy_options::recursive);
    setenv(DataFolder::kDataDirVariable, installed.c_str(), 1);
    RunFiles::setResolver(&DataFolder::locate);
    const Layout layouts[] = {
        {"pictures in the working folder",
         [] { fs::copy("installed/image", "image", fs::copy_options::recursive); }},
        {"installed pictures", [] { fs::remove_all("image"); }},
    };
    const char* hoverFile = kButton.hover;

    PictureImage image;
    image.setPicture(DesignPictures::lookup());
    image.resize(image.sizeHint());
    ButtonPictures::attach(&image, kButton);
    image.show();
    // The cost of delivering a move at all: a widget that tracks the mouse and does nothing.
    QWidget bare;
    bare.setMouseTracking(true);
    bare.resize(image.size());
    bare.show();
    QCoreApplication::processEvents();
    std::vector<unsigned char> bytes, pixels;
    std::string path;
    int step = 0;
    auto settle = [] { QCoreApplication::processEvents(); }; // the repaint the move asked for

    const std::vector<Case> cases = {
        {"read + libjpeg decode (floor)", [] {}, [&] { bareDecode(path.c_str(), bytes, pixels); }},
        {"move over a bare widget (dispatch)", [] {}, [&] { moveOver(bare, ++step); }},
        {"move, hover picture showing",
         [&] {
             if (image.pictureFile() != QLatin1String(hoverFile))
                 moveOver(image, ++step);
             settle();
         },
         [&] { moveOver(image, ++step); }},
        {"move, swap to a picture decoded before",
         [&] {
             ButtonPictures::restore(&image, kButton);
             settle();
         },
         [&] { moveOver(image, ++step); }},
        {"move, swap after its file changed",
         [&] {
             ButtonPictures::restore(&image, kButton);
             touch(path.c_str());
             settle();
         },
         [&] { moveOver(image, ++step); }},
    };

    // wall[layout][case], and the instructions by "layout: case" from the child's dumps.
    std::vector<std::vector<double>> wall;
    for (const Layout& layout : layouts) {
        layout.enter();
        path = RunFiles::path(QString::fromLatin1(hoverFile)).toStdString();
        // Every picture decoded once before anything is measured.
        for (const Case& c : cases) {
            c.prepare();
            c.run();
        }
        if (child) {
            countInstructions(cases, layout.name);
            continue;
        }
        wall.push_back(timeCases(cases, repetitions));
    }
    if (child)
        return 0;

    // The working folder is a temporary one by now: the program's own path, in full.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::map<std::string, double> instructions =
        TELSTATION_CALLGRIND && !RUNNING_ON_VALGRIND ? instructionsUnderCallgrind(self.c_str())
                                                     : std::map<std::string, double>{};

    std::printf("a mouse move over an image button, %s (%dx%d), wall: median of %d\n", hoverFile,
                image.picture().width(), image.picture().height(), repetitions);
    for (size_t l = 0; l < std::size(layouts); ++l) {
        std::printf("\n%-40s %14s %8s %12s %8s\n", layouts[l].name, "instructions", "ratio",
                    "wall, us", "ratio");
        const auto floor = instructions.find(labelOf(layouts[l].name, cases[0].label));
        for (size_t k = 0; k < cases.size(); ++k) {
            const auto found = instructions.find(labelOf(layouts[l].name, cases[k].label));
            if (found != instructions.end() && floor != instructions.end())
                std::printf("  %-38s %14.0f %7.3fx", cases[k].label, found->second,
                            found->second / floor->second);
            else
                std::printf("  %-38s %14s %8s", cases[k].label, "-", "");
            std::printf(" %12.2f %7.3fx\n", wall[l][k], wall[l][k] / wall[l][0]);
        }
    }
    if (instructions.empty())
        std::printf("\n(instructions: valgrind with its callgrind.h is not installed)\n");
    return 0;
}

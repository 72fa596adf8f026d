// A lookup by phone, as the lookup panel makes one: the store's lookUp of the last record's phone
// in a data file of 1,000,000 subscribers, beside a floor that reads the same file once, a
// megabyte at a time, and compares each record's phone. The file is in the page cache. Wall time
// is the median of runs that take turns; where valgrind is installed the benchmark starts itself
// again under callgrind and counts the instructions of each alone (--toggle-collect).
#include "DataFolderFiles.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TAbonent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1'000'000;
constexpr int kRuns = 21;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The phone of record i: distinct for every record.
std::string phoneOf(int i) {
    char tel[12];
    std::snprintf(tel, sizeof tel, "8%010d", i);
    return tel;
}

void writeDataFile(int n) {
    std::vector<TAbonent> records = numberedRecords(1);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(n) * kAbonentSize);
    TAbonent r = records.front();
    for (int i = 0; i < n; ++i) {
        r.Telefon.assign(phoneOf(i));
        bytes.append(bytesOf(r));
    }
    std::ofstream(kDataFileName, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The floor: the file read once a megabyte of whole records at a time into one buffer, each
// record's phone field (its length, then its characters) compared; the last match's position.
[[gnu::noipa]] long long scanFile(std::string_view phone) {
    const int fd = ::open(kDataFileName, O_RDONLY);
    if (fd < 0)
        return -2;
    constexpr std::size_t kBlock = (1 << 20) / kAbonentSize * kAbonentSize;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    constexpr std::size_t kField = offsetof(TAbonent, Telefon);
    long long found = -1;
    long long first = 0;
    for (;;) {
        const ssize_t got =
            ::pread(fd, block.get(), kBlock,
                    static_cast<off_t>(first * static_cast<long long>(kAbonentSize)));
        if (got <= 0)
            break;
        const long long n = got / static_cast<ssize_t>(kAbonentSize);
        for (long long k = 0; k < n; ++k) {
            const char* field = block.get() + k * static_cast<long long>(kAbonentSize) + kField;
            if (static_cast<unsigned char>(field[0]) == phone.size() &&
                std::memcmp(field + 1, phone.data(), phone.size()) == 0)
                found = first + k;
        }
        first += n;
    }
    ::close(fd);
    return found;
}

[[gnu::noipa]] long long storeLookUp(const SubscriberStore& store, std::string_view phone) {
    const auto match = store.lookUp(phone);
    return match ? match->position : -1;
}

// One part on its own, for callgrind: "floor" or "lookup".
int child(const std::string& part) {
    const SubscriberStore store;
    const std::string phone = phoneOf(kRecords - 1);
    const long long position = part == "floor" ? scanFile(phone) : storeLookUp(store, phone);
    return position == kRecords - 1 ? 0 : 1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::optional<double> instructions(const std::string& part, const fs::path& out) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "valgrind --tool=callgrind --quiet --toggle-collect=" +
                                std::string(part == "floor" ? "*scanFile*" : "*storeLookUp*") +
                                " --callgrind-out-file=" + out.string() + " " + self +
                                " --child=" + part + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("summary:", 0) == 0)
            return std::stod(line.substr(8));
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with("--child="))
        return child(std::string(argv[1] + 8));
    const bool callgrind = !(argc == 2 && std::string_view(argv[1]) == "--no-callgrind") &&
                           std::system("valgrind --version >/dev/null 2>&1") == 0;

    const fs::path old = fs::current_path();
    std::string tmpl = (old / "lookup_bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = tmpl;
    fs::current_path(work);
    writeDataFile(kRecords);
    const std::string phone = phoneOf(kRecords - 1);

    int status = 0;
    const SubscriberStore store;
    // Both read the file once before anything is timed: it is in the page cache for both.
    if (scanFile(phone) != kRecords - 1 || storeLookUp(store, phone) != kRecords - 1) {
        std::fprintf(stderr, "the last record was not found\n");
        status = 1;
    }
    std::vector<double> floor, lookUp;
    for (int run = 0; status == 0 && run < kRuns; ++run) {
        auto start = Clock::now();
        status |= scanFile(phone) != kRecords - 1;
        floor.push_back(microsSince(start));
        start = Clock::now();
        status |= storeLookUp(store, phone) != kRecords - 1;
        lookUp.push_back(microsSince(start));
    }
    if (status == 0) {
        std::printf("lookup of the last record's phone, %d records (%zu bytes), file in the page "
                    "cache\n\n",
                    kRecords, kRecords * kAbonentSize);
        std::printf("%-44s %14s %8s\n", "wall time, median of 21 runs in turn", "us", "ratio");
        std::printf("%-44s %14.1f %8.3f\n", "  read in 1 MB blocks + phone compare (floor)",
                    median(floor), 1.0);
        std::printf("%-44s %14.1f %8.3f\n", "  SubscriberStore::lookUp", median(lookUp),
                    median(lookUp) / median(floor));
        if (callgrind) {
            const auto f = instructions("floor", work / "callgrind.floor");
            const auto l = instructions("lookup", work / "callgrind.lookup");
            if (f && l) {
                std::printf("\n%-44s %14s %8s\n", "instructions (callgrind), one run each",
                            "instructions", "ratio");
                std::printf("%-44s %14.0f %8.3f\n", "  read in 1 MB blocks + phone compare (floor)",
                            *f, 1.0);
                std::printf("%-44s %14.0f %8.3f\n", "  SubscriberStore::lookUp", *l, *l / *f);
            } else {
                std::printf("\ncallgrind run failed\n");
                status = 1;
            }
        } else {
            std::printf("\nInstruction counts skipped: valgrind is not installed or "
                        "--no-callgrind.\n");
        }
    }
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(work, ec);
    return status;
}

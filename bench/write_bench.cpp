// The cost of one change to the data file (an add, an edit, a switch-off, a payment with its
// ledger line, a delete) at 1,000, 100,000 and 1,000,000 records, beside the floors the disk
// sets: one fsync, one append with the file and folder syncs a durable append needs, and for the
// delete, which writes the file anew, a durable copy of the same file. Only the change is timed;
// the loads it needs and the restoring of the file around it are not.
#include "DataFolderFiles.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TAbonent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = {1'000, 100'000, 1'000'000};
// A sync now and then waits seconds behind other writers on the same disk, so the sizes take
// turns, a few iterations each, over several rounds rather than one long run each.
constexpr int kRounds = 5;

fs::path workFolder;

fs::path folderFor(int records) { return workFolder / std::to_string(records); }

std::string fileSystemName(const fs::path& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0)
        return "unknown (statfs failed)";
    const auto type = static_cast<unsigned long>(info.f_type);
    const char* name = "other";
    switch (type) {
    case 0xEF53:
        name = "ext2/ext3/ext4";
        break;
    case 0x58465342:
        name = "xfs";
        break;
    case 0x9123683E:
        name = "btrfs";
        break;
    case 0x2FC12FC1:
        name = "zfs";
        break;
    case 0x794C7630:
        name = "overlayfs";
        break;
    case 0x65735546:
        name = "fuse";
        break;
    case 0x6969:
        name = "nfs";
        break;
    case 0x01021994:
        name = "tmpfs (fsync costs nothing here)";
        break;
    case 0x858458F6:
        name = "ramfs (fsync costs nothing here)";
        break;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", type);
    return std::string(name) + ", f_type " + hex;
}

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed");
}

class File {
public:
    File(const char* name, int flags) : fd_(::open(name, flags, 0666)) { check(fd_ >= 0, name); }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    void put(std::string_view bytes, off_t offset) {
        check(::pwrite(fd_, bytes.data(), bytes.size(), offset) ==
                  static_cast<ssize_t>(bytes.size()),
              "pwrite");
    }
    void sync() { check(::fsync(fd_) == 0, "fsync"); }
    void cut(off_t size) { check(::ftruncate(fd_, size) == 0, "ftruncate"); }
    int fd() const { return fd_; }

private:
    int fd_;
};

void syncCurrentFolder() {
    File folder(".", O_RDONLY | O_DIRECTORY);
    folder.sync();
}

// The data file of each size, made once in a folder of its own and on the disk before the
// first timed change, so that no change pays for writing back what the setup wrote. Every
// benchmark leaves it at its size.
void makeDataFiles() {
    for (int n : kSizes) {
        fs::create_directory(folderFor(n));
        fs::current_path(folderFor(n));
        File data(kDataFileName, O_WRONLY | O_CREAT | O_TRUNC);
        data.put(fileOf(numberedRecords(n)), 0);
        data.sync();
        syncCurrentFolder();
    }
    fs::current_path(workFolder);
}

std::string someRecord() { return bytesOf(numberedRecords(1).front()); }

// Microseconds of every timed iteration of one change at one size, over all rounds, and of the
// bare fsync timed just before each of them.
struct Samples {
    std::vector<double> change;
    std::vector<double> fsync;
};
std::map<std::pair<std::string, int>, Samples> samples;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Runs `change` once per iteration, timing only it; `restore` puts the file back as it was and
// reloads the table, untimed.
template <class Change, class Restore>
void timeChanges(benchmark::State& state, Samples& into, Change change, Restore restore) {
    try {
        const std::string record = someRecord();
        File probe("fsync-probe", O_RDWR | O_CREAT | O_TRUNC);
        for (auto _ : state) {
            auto start = Clock::now();
            probe.put(record, 0);
            probe.sync();
            into.fsync.push_back(microsSince(start));

            start = Clock::now();
            change();
            into.change.push_back(microsSince(start));
            state.SetIterationTime(into.change.back() / 1e6);
            restore();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Removes the copies that the changes keep in the backup folder, so that a run at a million
// records does not hold twenty old data files on the disk.
void dropBackups() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kBackupFolderName, ec))
        fs::remove(entry.path(), ec);
}

// The store as the program has it after start: the file loaded into the table, and the copy
// that a run makes once, before its first change, made.
struct Loaded {
    SubscriberStore store;
    explicit Loaded(int n) {
        fs::current_path(folderFor(n));
        reload();
        // The run's first change, which makes the copy: the first record written as it is.
        static_cast<void>(store.overwrite(0, store.record(0), fieldsOf(store.record(0))));
        reload();
        dropBackups();
    }
    void reload() { store.load(); }
};

SubscriberFields newSubscriber() {
    return {cp(u"Новиков П.С."), "89990001122", "500", "120", cp(u"Вкл")};
}

// Puts `bytes` at record `position` of the data file and forces them to the disk.
void putRecord(const std::string& bytes, long long position) {
    File data(kDataFileName, O_WRONLY);
    data.put(bytes, static_cast<off_t>(position) * kAbonentSize);
    data.sync();
}

void add(benchmark::State& state, int n, Samples& into) {
    Loaded s(n);
    const SubscriberFields fields = newSubscriber();
    const auto restore = [&] {
        File data(kDataFileName, O_WRONLY);
        data.cut(static_cast<off_t>(n) * kAbonentSize);
        data.sync();
        s.reload();
    };
    timeChanges(
        state, into, [&] { static_cast<void>(s.store.add(fields)); }, restore);
}

void edit(benchmark::State& state, int n, Samples& into) {
    Loaded s(n);
    bool raise = true;
    // The same record is edited back and forth, so every write changes it.
    timeChanges(
        state, into,
        [&] {
            const TAbonent& shown = s.store.record(n / 2);
            SubscriberFields fields = fieldsOf(shown);
            fields.summaVnes = raise ? "987654" : "123456";
            static_cast<void>(s.store.overwrite(n / 2, shown, fields));
        },
        [&] {
            raise = !raise;
            s.reload();
        });
}

void switchOff(benchmark::State& state, int n, Samples& into) {
    Loaded s(n);
    // An even position: a subscriber whose service is on.
    const int position = n / 2 - (n / 2) % 2;
    const std::string before = bytesOf(s.store.record(position));
    timeChanges(
        state, into,
        [&] { static_cast<void>(s.store.switchOff(position, s.store.record(position))); },
        [&] {
            // Service back on, so the next switch-off changes the record again.
            putRecord(before, position);
            s.reload();
        });
}

void payment(benchmark::State& state, int n, Samples& into) {
    Loaded s(n);
    const int position = n / 2;
    const std::string before = bytesOf(s.store.record(position));
    const std::tm when{};
    // The run's first payment makes the ledger; the timed ones append to it.
    static_cast<void>(s.store.pay(position, s.store.record(position), "1", when));
    putRecord(before, position);
    s.reload();
    const auto ledgerSize = static_cast<off_t>(fs::file_size(kLedgerFileName));
    timeChanges(
        state, into,
        [&] { static_cast<void>(s.store.pay(position, s.store.record(position), "75", when)); },
        [&] {
            // The record and the ledger as they were, so that every payment writes the same.
            putRecord(before, position);
            File ledger(kLedgerFileName, O_WRONLY);
            ledger.cut(ledgerSize);
            ledger.sync();
            s.reload();
        });
}

void removeRecord(benchmark::State& state, int n, Samples& into) {
    Loaded s(n);
    const int position = n / 2;
    const std::string removed = bytesOf(s.store.record(position));
    timeChanges(
        state, into, [&] { static_cast<void>(s.store.remove(position, s.store.record(position))); },
        [&] {
            // The removed record goes back at the end: every delete copies the same amount.
            putRecord(removed, n - 1);
            dropBackups();
            s.reload();
        });
}

// One record forced to the disk: written in place, the least any durable change costs, or
// appended with its folder synced too, as a durable append needs.
void floorOf(benchmark::State& state, bool append, Samples& into) {
    fs::current_path(workFolder);
    const std::string record = someRecord();
    File f("floor", O_RDWR | O_CREAT | O_TRUNC);
    f.put(record, 0);
    f.sync();
    timeChanges(
        state, into,
        [&] {
            f.put(record, append ? kAbonentSize : 0);
            f.sync();
            if (append)
                syncCurrentFolder();
        },
        [&] {
            if (append) {
                f.cut(kAbonentSize);
                f.sync();
            }
        });
}

// Copies the whole of `source` to `target` from their starts: in the kernel (copy_file_range)
// when `inKernel`, else, and for whatever the kernel leaves, read and written a megabyte at a
// time.
void copyAll(int source, int target, off_t size, bool inKernel) {
    off_t done = 0;
    while (inKernel && done < size) {
        const ssize_t n = ::copy_file_range(source, nullptr, target, nullptr,
                                            static_cast<std::size_t>(size - done), 0);
        if (n <= 0)
            break;
        done += n;
    }
    std::vector<char> block(1 << 20);
    while (done < size) {
        const ssize_t got = ::pread(source, block.data(), block.size(), done);
        check(got > 0, "pread");
        check(::pwrite(target, block.data(), static_cast<std::size_t>(got), done) == got, "pwrite");
        done += got;
    }
}

// The floor of a delete: the same data file copied whole to a new name, forced to the disk,
// renamed over an older copy and its folder synced; copied in the kernel or a megabyte at a time,
// whichever is the faster on this disk is the floor. The older copy keeps a second name while it
// is replaced, as the data file a delete replaces keeps one in the backup folder, so that
// neither pays for freeing the file it replaces.
void durableCopy(benchmark::State& state, int n, Samples& into, bool inKernel) {
    fs::current_path(folderFor(n));
    const char* const copy = "copy-floor";
    const char* const spare = "copy-floor-old";
    {
        File first(copy, O_WRONLY | O_CREAT | O_TRUNC);
        first.sync();
    }
    const auto keepOld = [&] {
        std::error_code ec;
        fs::remove(spare, ec);
        fs::create_hard_link(copy, spare);
    };
    keepOld();
    timeChanges(
        state, into,
        [&] {
            File source(kDataFileName, O_RDONLY);
            const off_t size = static_cast<off_t>(fs::file_size(kDataFileName));
            {
                File target("copy-floor.new", O_WRONLY | O_CREAT | O_TRUNC);
                copyAll(source.fd(), target.fd(), size, inKernel);
                target.sync();
            }
            check(::rename("copy-floor.new", copy) == 0, "rename");
            syncCurrentFolder();
        },
        keepOld);
    std::error_code ec;
    fs::remove(copy, ec);
    fs::remove(spare, ec);
}

void copyInKernel(benchmark::State& state, int n, Samples& into) {
    durableCopy(state, n, into, true);
}
void copyInBlocks(benchmark::State& state, int n, Samples& into) {
    durableCopy(state, n, into, false);
}

void fsyncFloor(benchmark::State& state, int, Samples& into) { floorOf(state, false, into); }
void appendFloor(benchmark::State& state, int, Samples& into) { floorOf(state, true, into); }

using Bench = void (*)(benchmark::State&, int, Samples&);

const char* const kFsyncFloor = "fsync";
const char* const kAppendFloor = "append+fsync+folder fsync";
const char* const kKernelCopyFloor = "durable copy, in the kernel";
const char* const kBlockCopyFloor = "durable copy, 1 MB blocks";
const std::pair<const char*, Bench> kChanges[] = {{"add", add},
                                                  {"edit", edit},
                                                  {"switch-off", switchOff},
                                                  {"payment", payment},
                                                  {"delete", removeRecord}};

// Iterations per round: each one reloads the whole file untimed, and a delete of a million
// records copies 76 MB.
int iterationsPerRound(const std::string& change, int n) {
    if (change == "delete" || change == kKernelCopyFloor || change == kBlockCopyFloor)
        return n >= 1'000'000 ? 2 : n >= 100'000 ? 4 : 10;
    return n >= 1'000'000 ? 6 : n >= 100'000 ? 10 : 30;
}

void registerOne(const char* name, Bench fn, int n, int iterations) {
    Samples& into = samples[{name, n}];
    auto* b = benchmark::RegisterBenchmark(
        name, [fn, n, &into](benchmark::State& state) { fn(state, n, into); });
    if (n > 0)
        b->Arg(n);
    b->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void registerRounds() {
    for (int round = 0; round < kRounds; ++round) {
        registerOne(kFsyncFloor, fsyncFloor, 0, 40);
        registerOne(kAppendFloor, appendFloor, 0, 40);
        for (int n : kSizes) {
            for (const auto& [name, fn] : kChanges)
                registerOne(name, fn, n, iterationsPerRound(name, n));
            registerOne(kKernelCopyFloor, copyInKernel, n, iterationsPerRound(kKernelCopyFloor, n));
            registerOne(kBlockCopyFloor, copyInBlocks, n, iterationsPerRound(kBlockCopyFloor, n));
        }
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return sum / static_cast<double>(v.size());
}

// Medians over all rounds; "fsync" is the median of the bare fsyncs timed just before the
// change's own iterations, which tells how busy the disk was while they ran.
void printSummary() {
    std::printf("\nfloors, median of %d rounds:\n", kRounds);
    for (const char* name : {kFsyncFloor, kAppendFloor}) {
        const Samples& s = samples[{name, 0}];
        if (!s.change.empty())
            std::printf("  %-26s %9.1f us (mean %.1f, %zu samples)\n", name, median(s.change),
                        mean(s.change), s.change.size());
    }
    std::printf("\n%-10s %9s %8s %11s %11s %10s %8s %9s\n", "change", "records", "samples",
                "median, us", "mean, us", "fsync, us", "x fsync", "1M / 1k");
    for (const auto& [name, fn] : kChanges) {
        const Samples& small = samples[{name, kSizes[0]}];
        for (int n : kSizes) {
            const Samples& s = samples[{name, n}];
            if (s.change.empty()) {
                std::printf("%-10s %9d %8s\n", name, n, "not run");
                continue;
            }
            const double m = median(s.change);
            std::printf("%-10s %9d %8zu %11.1f %11.1f %10.1f %8.1f", name, n, s.change.size(), m,
                        mean(s.change), median(s.fsync), m / median(s.fsync));
            if (n == kSizes[2] && !small.change.empty())
                std::printf(" %9.2f", m / median(small.change));
            std::printf("\n");
        }
    }
    // A delete writes the file anew: its floor is a durable copy of the same file, the faster
    // of the two ways.
    std::printf("\n%-10s %9s %8s %11s %14s %14s %8s\n", "delete", "records", "samples",
                "median, us", "kernel copy, us", "block copy, us", "x copy");
    for (int n : kSizes) {
        const Samples& del = samples[{"delete", n}];
        const Samples& kernel = samples[{kKernelCopyFloor, n}];
        const Samples& blocks = samples[{kBlockCopyFloor, n}];
        if (del.change.empty() || kernel.change.empty() || blocks.change.empty())
            continue;
        const double floor = std::min(median(kernel.change), median(blocks.change));
        std::printf("%-10s %9d %8zu %11.1f %14.1f %14.1f %8.2f\n", "", n, del.change.size(),
                    median(del.change), median(kernel.change), median(blocks.change),
                    median(del.change) / floor);
    }
    // A payment writes its record and a ledger line through one journal; an edit, its record.
    std::printf("\n%-10s %9s %11s %11s %8s\n", "payment", "records", "median, us", "edit, us",
                "x edit");
    for (int n : kSizes) {
        const Samples& pay = samples[{"payment", n}];
        const Samples& edit = samples[{"edit", n}];
        if (pay.change.empty() || edit.change.empty())
            continue;
        std::printf("%-10s %9d %11.1f %11.1f %8.2f\n", "", n, median(pay.change),
                    median(edit.change), median(pay.change) / median(edit.change));
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Under the current folder, on the disk the program's data would be on: a RAM-backed /tmp
    // would make every sync free.
    const fs::path old = fs::current_path();
    std::string tmpl = (old / "write_bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    workFolder = tmpl;
    std::printf("work folder %s\nfile system: %s\n", workFolder.c_str(),
                fileSystemName(workFolder).c_str());
    std::fflush(stdout);

    int status = 0;
    try {
        makeDataFiles();
        registerRounds();
        benchmark::RunSpecifiedBenchmarks();
        printSummary();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(workFolder, ec);
    return status;
}

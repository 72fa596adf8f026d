// Every change to a file is all-or-nothing, whatever call fails and wherever the power goes.
#include "Csv.h"
#include "DurableFile.h"
#include "Errors.h"
#include "MemoryFileSystem.h"
#include "Records.h"
#include "Rules.h"
#include "ScopedFileSystem.h"
#include "SettingsFile.h"
#include "SubscriberStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

namespace {

using Fault = MemoryFileSystem::Fault;
using Crash = MemoryFileSystem::Crash;

constexpr char kExport[] = "export.dat";

// What the program finds in `path` at its next start, when `fs` is what the disk holds: for the
// data file, what a new store shows once it has loaded (an interrupted change rolled back
// first), which must be what the file then keeps. nullopt: there is no such file.
// With `withLedger`, what the payments ledger then holds of payments (its lines after the
// header) follows the data file's bytes.
std::optional<std::string> seenAtNextStart(MemoryFileSystem fs, const std::string& path,
                                           bool withLedger = false) {
    ScopedFileSystem use(fs);
    if (path != kDataFileName)
        return fs.has(path) ? std::optional<std::string>(fs.bytes(path)) : std::nullopt;
    SubscriberStore store;
    try {
        if (store.load() == SubscriberStore::LoadResult::NoDataFile)
            return std::nullopt;
    } catch (const AppError& e) {
        ADD_FAILURE() << "the start fails: " << e.what();
        return std::nullopt;
    }
    const std::string shown = fileOf(store.records());
    const std::string kept = fs.bytes(path);
    EXPECT_EQ(shown, kept.substr(0, kept.size() / kAbonentSize * kAbonentSize))
        << "the start shows another list than the file keeps";
    EXPECT_FALSE(fs.has(journalPathOf(path))) << "the start leaves a journal";
    if (!withLedger)
        return kept;
    const std::string ledger = fs.has(kLedgerFileName) ? fs.bytes(kLedgerFileName) : "";
    return kept + "|ledger|" + ledger.substr(std::min(ledger.size(), ledgerHeader().size()));
}

// Whether the backup folder on `fs` holds a copy of the data file with `bytes`.
bool keepsCopy(const MemoryFileSystem& fs, const std::string& bytes) {
    const std::string prefix = std::string(kBackupFolderName) + "/" + kDataFileName + "-";
    for (const std::string& name : fs.names()) {
        if (name.compare(0, prefix.size(), prefix) == 0 && fs.bytes(name) == bytes)
            return true;
    }
    return false;
}

std::string show(const std::optional<std::string>& bytes) {
    return bytes ? std::to_string(bytes->size()) + " bytes" : std::string("no file");
}

SubscriberFields someFields(int n) {
    return {cp(u"Новый абонент ") + std::to_string(n), "8913" + std::to_string(1000000 + n),
            std::to_string(50 * n), std::to_string(-7 * n), cp(u"Вкл")};
}

std::string settingsBytes(char fill) { return std::string(52, fill); }

// One change of a file: the file it changes, its bytes before and after, and how to make it.
struct Change {
    std::string name;
    std::string path;
    std::optional<std::string> before;
    std::string after;
    std::function<Durability(SubscriberStore&)> run;
    bool withLedger = false;
};

// The day of the payments.
std::tm aDay() {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// A copy in the backup folder, and what it holds.
constexpr char kOldCopy[] = "abonent-backups/abonent-2026-12-16-084512";
const std::vector<TAbonent> kCopied = {makeRecord(u"Из копии", "81112223344", "5", "7", u"Вкл")};

// The changes the program makes, on a data file of `n` records (or none at all when n < 0).
std::vector<Change> changesOn(int n) {
    std::vector<Change> out;
    const auto records = numberedRecords(n < 0 ? 0 : n);
    const std::string data = fileOf(records);
    const SubscriberFields fields = someFields(n);
    const TAbonent added = recordOf(fields);
    if (n < 0) {
        out.push_back({"first subscriber", kDataFileName, std::nullopt, bytesOf(added),
                       [fields](SubscriberStore& s) { return s.add(fields); }});
        return out;
    }
    out.push_back({"add", kDataFileName, data, data + bytesOf(added),
                   [fields](SubscriberStore& s) { return s.add(fields); }});
    const std::vector<TAbonent> imported = {recordOf(someFields(n + 1)),
                                            recordOf(someFields(n + 2))};
    out.push_back({"import", kDataFileName, data, data + fileOf(imported),
                   [imported](SubscriberStore& s) { return s.append(imported); }});
    out.push_back({"export", kExport, std::string("old export"), data,
                   [](SubscriberStore& s) { return s.exportTo(kExport); }});
    out.push_back({"settings save", kSettingsFileName, settingsBytes('\x11'),
                   std::string("\x04\xC2\xEA\xEB\x2E", 5) + settingsBytes('\x11').substr(5),
                   [](SubscriberStore&) {
                       SettingsFile s;
                       s.Nastroiki = {};
                       std::memset(static_cast<void*>(&s.Nastroiki), 0x11, sizeof s.Nastroiki);
                       s.beginSave();
                       s.setMarker(true);
                       return s.finishSave();
                   }});
    if (n == 0)
        return out;
    const int pos = n / 2;
    std::vector<TAbonent> edited = records;
    edited[static_cast<std::size_t>(pos)] = added;
    out.push_back({"edit", kDataFileName, data, fileOf(edited), [fields, pos](SubscriberStore& s) {
                       return s.overwrite(pos, s.record(pos), fields);
                   }});
    std::vector<TAbonent> switched = records;
    switched[static_cast<std::size_t>(pos)].Aktivnost.assign(kAktivVykl);
    out.push_back({"switch-off", kDataFileName, data, fileOf(switched),
                   [pos](SubscriberStore& s) { return s.switchOff(pos, s.record(pos)); }});
    std::vector<TAbonent> shorter = records;
    shorter.erase(shorter.begin() + pos);
    out.push_back({"delete", kDataFileName, data, fileOf(shorter),
                   [pos](SubscriberStore& s) { return s.remove(pos, s.record(pos)); }});
    // A subscriber off (the odd ones are) switched back on.
    const int off = n > 1 ? 1 : 0;
    std::vector<TAbonent> on = records;
    on[static_cast<std::size_t>(off)].Aktivnost.assign(kAktivVkl);
    out.push_back({"switch-on", kDataFileName, data, fileOf(on),
                   [off](SubscriberStore& s) { return s.switchOn(off, s.record(off)); }});
    // A payment: the record and the ledger's line, both or neither.
    std::vector<TAbonent> paid = records;
    paid[static_cast<std::size_t>(pos)].SummaVnes.assign(std::to_string(100 * pos + 250));
    out.push_back(
        {"payment", kDataFileName, data + "|ledger|",
         fileOf(paid) + "|ledger|" + ledgerLine(aDay(), paid[static_cast<std::size_t>(pos)], 250),
         [pos](SubscriberStore& s) { return s.pay(pos, s.record(pos), "250", aDay()).made; },
         /*withLedger=*/true});
    out.push_back({"restore", kDataFileName, data, fileOf(kCopied),
                   [](SubscriberStore& s) { return s.restore(kOldCopy); }});
    return out;
}

// The disk as every change starts from: the data file (unless n < 0), older settings and an
// older export, all long synced.
MemoryFileSystem diskWith(int n) {
    MemoryFileSystem fs;
    if (n >= 0)
        fs.put(kDataFileName, fileOf(numberedRecords(n)));
    fs.put(kSettingsFileName, settingsBytes('\x11'));
    fs.put(kExport, "old export");
    fs.addFolder(kBackupFolderName);
    fs.put(kOldCopy, fileOf(kCopied));
    return fs;
}

// A store that has loaded the data file, as the program has before any change.
void loadInto(SubscriberStore& store) { store.load(); }

// What came of a change: an error, or made (and how surely).
enum class Outcome { Failed, Made, MadeNotYetCertain };

Outcome outcomeOf(const Change& change, SubscriberStore& store) {
    try {
        return change.run(store) == Durability::Certain ? Outcome::Made
                                                        : Outcome::MadeNotYetCertain;
    } catch (const AppError&) {
        return Outcome::Failed;
    }
}

// Checks what a disk that went through `change` with `outcome` shows now and after a power
// loss: a failed change left the old file, a made one the new; one made but not yet certain
// may lose the new name to a power loss. A disk that failed for good keeps only what was synced
// before; one that failed now and then may keep any part of the rest too.
void checkDisk(const MemoryFileSystem& fs, const Change& change, Outcome outcome, bool forGood,
               std::mt19937& rng) {
    const std::optional<std::string> expected =
        outcome == Outcome::Failed ? change.before : std::optional<std::string>(change.after);
    auto allowed = [&](const std::optional<std::string>& seen) {
        return seen == expected || (outcome == Outcome::MadeNotYetCertain && seen == change.before);
    };
    // Once the disk works again, a start without a power loss finds what was reported.
    ASSERT_EQ(show(seenAtNextStart(fs, change.path, change.withLedger)), show(expected));
    ASSERT_EQ(seenAtNextStart(fs, change.path, change.withLedger), expected);
    if (!forGood) {
        for (Crash how : {Crash::DropUnsynced, Crash::Random, Crash::Random}) {
            const auto seen = seenAtNextStart(fs.crashed(how, rng), change.path, change.withLedger);
            ASSERT_TRUE(allowed(seen)) << show(seen) << " after a power loss";
        }
    } else {
        const auto seen =
            seenAtNextStart(fs.crashed(Crash::DropUnsynced, rng), change.path, change.withLedger);
        ASSERT_TRUE(allowed(seen)) << show(seen) << " after a power loss";
    }
}

struct ErrorKind {
    const char* name;
    int err;
    bool shortWrite;
};
constexpr ErrorKind kErrors[] = {{"I/O error", EIO, false},
                                 {"disk full", ENOSPC, false},
                                 {"access denied", EACCES, false},
                                 {"read-only", EROFS, false},
                                 {"short write", ENOSPC, true}};

struct DurabilityTest : ::testing::Test {
    TempDir dir; // export paths are resolved against a real folder
};

} // namespace

// Each change, with each of its file calls failing in turn, in every way, once and from then
// on: afterwards the file is its old or its new self byte for byte, an error was raised exactly
// when it is the old one, and that outcome holds through a power loss.
TEST_F(DurabilityTest, AFailingCallLeavesTheOldOrTheNewFileAndTellsWhich) {
    std::mt19937 rng(1);
    for (int n : {-1, 0, 1, 54, 1000}) {
        for (const Change& change : changesOn(n)) {
            // How many calls the change makes when nothing fails.
            long total = 0;
            {
                MemoryFileSystem fs = diskWith(n);
                ScopedFileSystem use(fs);
                SubscriberStore store;
                loadInto(store);
                fs.failAt(0, 0, Fault::Once);
                ASSERT_EQ(change.run(store), Durability::Certain) << change.name;
                total = fs.calls();
                ASSERT_EQ(seenAtNextStart(fs, change.path, change.withLedger), change.after)
                    << change.name;
            }
            for (long k = 1; k <= total; ++k) {
                for (const ErrorKind& kind : kErrors) {
                    for (Fault fault : {Fault::Once, Fault::FromThenOn}) {
                        SCOPED_TRACE(testing::Message()
                                     << change.name << " on " << n << " records, call " << k
                                     << " of " << total << ": " << kind.name
                                     << (fault == Fault::Once ? ", once" : ", from then on"));
                        MemoryFileSystem fs = diskWith(n);
                        Outcome outcome{};
                        {
                            ScopedFileSystem use(fs);
                            SubscriberStore store;
                            loadInto(store);
                            fs.failAt(k, kind.err, fault, kind.shortWrite);
                            outcome = outcomeOf(change, store);
                        }
                        fs.heal();
                        // Only a disk that keeps failing leaves the new name unconfirmed.
                        if (fault == Fault::Once) {
                            ASSERT_NE(outcome, Outcome::MadeNotYetCertain);
                        }
                        checkDisk(fs, change, outcome, fault == Fault::FromThenOn, rng);
                        if (HasFatalFailure())
                            return;
                    }
                }
            }
        }
    }
}

// A second failure while the program undoes or completes what the first one cut short: the
// roll-back itself fails, the journal cannot be removed, the retry of a folder sync fails too.
// What is reported is still what the file is, now and after a power loss.
TEST_F(DurabilityTest, ASecondFailureWhileUndoingTheFirstTellsTheTruthToo) {
    std::mt19937 rng(3);
    const ErrorKind firsts[] = {kErrors[0], kErrors[4]}; // an I/O error, a short write
    for (int n : {-1, 0, 1, 54}) {
        for (const Change& change : changesOn(n)) {
            long total = 0;
            {
                MemoryFileSystem fs = diskWith(n);
                ScopedFileSystem use(fs);
                SubscriberStore store;
                loadInto(store);
                fs.failAt(0, 0, Fault::Once);
                static_cast<void>(change.run(store));
                total = fs.calls();
            }
            for (long k = 1; k <= total; ++k) {
                for (const ErrorKind& first : firsts) {
                    // The failing run makes other calls than the good one: try a few more.
                    for (long j = k + 1; j <= total + 8; ++j) {
                        SCOPED_TRACE(testing::Message()
                                     << change.name << " on " << n << " records, call " << k
                                     << " fails (" << first.name << "), then call " << j);
                        MemoryFileSystem fs = diskWith(n);
                        Outcome outcome{};
                        {
                            ScopedFileSystem use(fs);
                            SubscriberStore store;
                            loadInto(store);
                            fs.failAt(k, first.err, Fault::Once, first.shortWrite);
                            fs.alsoFailAt(j, EIO);
                            outcome = outcomeOf(change, store);
                        }
                        fs.heal();
                        checkDisk(fs, change, outcome, /*forGood=*/false, rng);
                        if (HasFatalFailure())
                            return;
                    }
                }
            }
        }
    }
}

// A power loss before any call of a change, or after its last one, in any of the ways the disk
// may keep unsynced writes: the next start finds the old or the new file, and once the change
// has returned, always the new one. Whenever it finds a new data file, the old one is in the
// backup folder.
TEST_F(DurabilityTest, APowerLossAtAnyPointLeavesTheOldOrTheNewFile) {
    std::mt19937 rng(2);
    for (int n : {-1, 0, 1, 54}) {
        for (const Change& change : changesOn(n)) {
            MemoryFileSystem fs = diskWith(n);
            ScopedFileSystem use(fs);
            SubscriberStore store;
            loadInto(store);
            const bool backedUp = change.path == kDataFileName && change.before &&
                                  !change.before->empty() && *change.before != change.after;
            auto check = [&](long call, bool done) {
                SCOPED_TRACE(testing::Message() << change.name << " on " << n
                                                << " records, power lost before call " << call);
                for (int variant = 0; variant < 10; ++variant) {
                    const Crash how = variant == 0   ? Crash::DropUnsynced
                                      : variant == 1 ? Crash::KeepAll
                                                     : Crash::Random;
                    const MemoryFileSystem disk = fs.crashed(how, rng);
                    const auto seen = seenAtNextStart(disk, change.path, change.withLedger);
                    if (backedUp && seen == change.after) {
                        // The data file's part, without the ledger's.
                        const std::string before =
                            change.before->substr(0, change.before->find("|ledger|"));
                        ASSERT_TRUE(keepsCopy(disk, before));
                    }
                    if (done)
                        ASSERT_EQ(seen, change.after);
                    else
                        ASSERT_TRUE(seen == change.before || seen == change.after)
                            << show(seen) << " (old " << show(change.before) << ", new "
                            << change.after.size() << " bytes)";
                }
            };
            fs.failAt(0, 0, Fault::Once);
            fs.beforeCall = [&](long call) { check(call, false); };
            ASSERT_EQ(change.run(store), Durability::Certain);
            fs.beforeCall = nullptr;
            check(fs.calls() + 1, true);
        }
    }
}

namespace {

// The records of a data file with the bytes after each text's length cleared: those bytes mean
// nothing, and a record built in a table slot keeps there what the slot held before.
std::optional<std::string> meaning(const std::optional<std::string>& file) {
    if (!file)
        return file;
    std::string out;
    std::size_t at = 0;
    for (; at + kAbonentSize <= file->size(); at += kAbonentSize) {
        TAbonent r;
        std::memcpy(static_cast<void*>(&r), file->data() + at, kAbonentSize);
        TAbonent clean{};
        clean.Fio.assign(r.Fio.view());
        clean.Telefon.assign(r.Telefon.view());
        clean.SummaMtr.assign(r.SummaMtr.view());
        clean.SummaVnes.assign(r.SummaVnes.view());
        clean.Aktivnost.assign(r.Aktivnost.view());
        out += bytesOf(clean);
    }
    return out + file->substr(at);
}

// Plays the operator's work as the windows drive the store: random changes, exports and
// restarts, with calls failing now and then and the power going at random points. After every
// step the data file must hold exactly the list that the reports add up to.
class Simulation {
public:
    explicit Simulation(unsigned seed) : rng_(seed) {
        fs_.put(kDataFileName, fileOf(list_));
        restart();
    }

    void step() {
        // Now and then one call fails; now and then the power goes at some call.
        fs_.failAt(0, 0, Fault::Once);
        if (rng_() % 4 == 0)
            fs_.failAt(1 + rng_() % 30, rng_() % 2 ? EIO : ENOSPC, Fault::Once, rng_() % 5 == 0);
        long powerAt = rng_() % 8 == 0 ? 1 + static_cast<long>(rng_() % 30) : 0;
        fs_.beforeCall = [powerAt](long call) {
            if (call == powerAt)
                throw MemoryFileSystem::PowerLoss{};
        };
        try {
            act();
        } catch (const MemoryFileSystem::PowerLoss&) {
            fs_.beforeCall = nullptr;
            fs_ = fs_.crashed(Crash::Random, rng_);
            log_ << "  power lost\n";
            // The change under way may or may not have been made; nothing was reported.
            const auto seen = meaning(seenAtNextStart(fs_, kDataFileName));
            if (seen == fileOf(pending_))
                list_ = pending_;
            restart();
        }
        fs_.beforeCall = nullptr;
        fs_.heal();
        check();
    }

    std::string log() const { return log_.str(); }

private:
    void act() {
        const unsigned what = rng_() % 11;
        pending_ = list_;
        if (what < 3)
            add();
        else if (what < 5)
            change(/*switchOff=*/false);
        else if (what < 6)
            change(/*switchOff=*/true);
        else if (what < 7)
            remove(/*fromTheGridMenu=*/false);
        else if (what < 8)
            remove(/*fromTheGridMenu=*/true);
        else if (what < 9)
            exportList();
        else
            restart();
    }

    // The windows' reload: a failure is reported; the list shows what was read.
    bool reload() {
        try {
            store_->load();
            return true;
        } catch (const AppError& e) {
            log_ << "  reload failed: " << e.what() << "\n";
            return false;
        }
    }

    void reported(bool done, const char* what) {
        log_ << "  " << what << (done ? " done\n" : " failed\n");
        if (done)
            list_ = pending_;
    }

    void add() {
        const SubscriberFields f = someFields(++counter_);
        pending_.push_back(recordOf(f));
        log_ << "add " << counter_ << "\n";
        bool done = false;
        try {
            EXPECT_EQ(store_->add(f), Durability::Certain) << log();
            done = true;
        } catch (const AppError& e) {
            log_ << "  " << e.what() << "\n";
        }
        reported(done, "add");
        if (done)
            reload();
    }

    // The operator picks a subscriber in the list as the windows show it, up to date or not. A
    // list out of date since a change is read again and the operator picks again, as the windows
    // do; in any other, the store must refuse rather than change another subscriber. Phones are
    // unique here, so a phone names one subscriber.
    std::optional<int> pick() {
        if (!store_->current()) {
            log_ << "  out of date: read again\n";
            reload();
            return std::nullopt;
        }
        if (store_->count() == 0)
            return std::nullopt;
        return static_cast<int>(rng_() % static_cast<unsigned>(store_->count()));
    }

    std::vector<TAbonent>::iterator inPending(const TAbonent& shown) {
        return std::find_if(pending_.begin(), pending_.end(), [&](const TAbonent& r) {
            return r.Telefon.view() == shown.Telefon.view();
        });
    }

    void change(bool switchOff) {
        const auto pos = pick();
        if (!pos)
            return;
        const TAbonent shown = store_->record(*pos);
        const SubscriberFields f = someFields(++counter_);
        log_ << (switchOff ? "switch off " : "edit ") << *pos << "\n";
        if (const auto target = inPending(shown); target != pending_.end()) {
            if (switchOff)
                target->Aktivnost.assign(kAktivVykl);
            else
                *target = recordOf(f);
        }
        bool done = false;
        try {
            const Durability made =
                switchOff ? store_->switchOff(*pos, shown) : store_->overwrite(*pos, shown, f);
            EXPECT_EQ(made, Durability::Certain) << log();
            done = true;
        } catch (const AppError& e) {
            log_ << "  " << e.what() << "\n";
        }
        reported(done, "change");
        if (done)
            reload();
    }

    // The grid menu's delete reads the list again first, and deletes only when the subscriber
    // picked is still where it was.
    void remove(bool fromTheGridMenu) {
        const auto pos = pick();
        if (!pos)
            return;
        const TAbonent shown = store_->record(*pos);
        log_ << (fromTheGridMenu ? "delete from the grid menu " : "delete ") << *pos << "\n";
        if (fromTheGridMenu) {
            if (!reload())
                return;
            if (*pos >= store_->count() || !sameRecord(store_->record(*pos), shown)) {
                log_ << "  moved: not deleted\n";
                return;
            }
        }
        if (const auto target = inPending(shown); target != pending_.end())
            pending_.erase(target);
        bool done = false;
        try {
            EXPECT_EQ(store_->remove(*pos, shown), Durability::Certain) << log();
            done = true;
        } catch (const AppError& e) {
            log_ << "  " << e.what() << "\n";
        }
        reported(done, "delete");
        if (done)
            reload();
    }

    void exportList() {
        log_ << "export\n";
        try {
            EXPECT_EQ(store_->exportTo(kExport), Durability::Certain);
        } catch (const AppError& e) {
            log_ << "  " << e.what() << "\n";
            return;
        }
        // What was exported is the list as the reports say it is.
        ASSERT_EQ(meaning(fs_.bytes(kExport)), fileOf(list_)) << log();
    }

    void restart() {
        log_ << "restart\n";
        store_ = std::make_unique<SubscriberStore>();
        setFileSystem(&fs_);
        reload();
    }

    void check() {
        // The file holds the list, now and after a power loss at this moment.
        const std::optional<std::string> expected = fileOf(list_);
        ASSERT_EQ(meaning(seenAtNextStart(fs_, kDataFileName)), expected) << log();
        ASSERT_EQ(meaning(seenAtNextStart(fs_.crashed(Crash::DropUnsynced, rng_), kDataFileName)),
                  expected)
            << log();
        // The list shows it whenever the store says it is current and whole.
        if (store_->current() && !store_->unread()) {
            ASSERT_EQ(store_->count(), static_cast<int>(list_.size())) << log();
            for (std::size_t i = 0; i < list_.size(); ++i)
                ASSERT_TRUE(sameRecord(store_->record(static_cast<int>(i)), list_[i])) << log();
        }
    }

    std::mt19937 rng_;
    MemoryFileSystem fs_;
    std::unique_ptr<SubscriberStore> store_;
    std::vector<TAbonent> list_ = numberedRecords(5);
    std::vector<TAbonent> pending_;
    int counter_ = 0;
    std::ostringstream log_;
};

} // namespace

TEST_F(DurabilityTest, RandomWorkWithFailuresAndPowerLossesKeepsEveryReportedChange) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Simulation sim(seed);
        for (int i = 0; i < 200 && !HasFatalFailure(); ++i)
            sim.step();
        setFileSystem(nullptr);
        if (HasFatalFailure())
            return;
    }
}

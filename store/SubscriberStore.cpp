/*
 * Loads the subscribers from the data file into memory and carries out single changes directly on
 * the file. Each change here first makes sure the folder can be written, rolls back any half-made
 * write, and, when it names an existing record, compares that record on disk with the one shown. A
 * backup comes next where there is a file to keep, and then the write. Changes clear current_ and
 * leave records_ as it was, so load has to run again before positions are picked from the list.
 * Edits and additions to an existing file are written in place, while a delete replaces the whole
 * file.
 */
#include "SubscriberStore.h"

#include "CpLiteral.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "FileSystem.h"
#include "Rules.h"
#include "StoreFiles.h"
#include "StrToInt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <utility>

using namespace storefiles;

namespace {

// What failed, for the first line of a file call's failure.
constexpr auto kReading = cpLiteral(u8"Не удалось прочитать файл данных «abonent».");
constexpr auto kAdding = cpLiteral(u8"Новый абонент не записан в файл данных «abonent».");
constexpr auto kEditing = cpLiteral(u8"Изменения не записаны в файл данных «abonent».");
constexpr auto kSwitchingOff =
    cpLiteral(u8"Обслуживание абонента не отключено: не удалось записать файл данных «abonent».");
constexpr auto kDeleting = cpLiteral(
    u8"Абонент не удалён: не удалось переписать файл данных «abonent» через файл «copf».");
constexpr auto kSwitchingOn =
    cpLiteral(u8"Обслуживание абонента не включено: не удалось записать файл данных «abonent».");
constexpr auto kLookingUp =
    cpLiteral(u8"Не удалось прочитать файл данных «abonent» для поиска по номеру.");
constexpr auto kTooManyRecords =
    cpLiteral(u8"Файл данных слишком велик для списка программы: он не прочитан и не изменён.");
constexpr auto kNoMemory =
    cpLiteral(u8"Не хватает памяти, чтобы прочитать файл данных: он не прочитан и не изменён.");
constexpr auto kListFull = cpLiteral(u8"Список абонентов заполнен: новый абонент не записан.");
constexpr auto kListChanged =
    cpLiteral(u8"В файле данных на этом месте теперь другая запись: список изменился с тех пор, "
              u8"как он был прочитан. Ничего не изменено.");
constexpr auto kBackupFailedStart =
    cpLiteral(u8"Не удалось сохранить резервную копию файла данных в папке «");
constexpr auto kBackupFailedMiddle = cpLiteral(u8"»: ");
constexpr auto kBackupFailedEnd =
    cpLiteral(u8". Изменение не записано: файл данных «abonent» остался прежним.");
// The read-only sentence is put together as start, folder, middle, reason and end; requireWritable
// then adds kNotWritten, which is why that text begins with a space.
constexpr auto kReadOnlyStart = cpLiteral(u8"В папку с данными «");
constexpr auto kReadOnlyMiddle = cpLiteral(u8"» сейчас нельзя записывать: ");
constexpr auto kReadOnlyEnd = cpLiteral(u8".");
constexpr auto kNotWritten =
    cpLiteral(u8" Список можно смотреть, но изменения не записываются; файл данных «abonent» "
              u8"остался прежним.");
constexpr auto kDataFileReadOnly = cpLiteral(u8"файл данных «abonent» открыт только для чтения");

} // namespace

SubscriberStore::SubscriberStore(BackupClock clock) : clock_(std::move(clock)) {}

SubscriberStore::LoadResult SubscriberStore::load() {
    return during(kReading, [this] {
        // Recovery runs before the file is looked at, so that the kind, size and records read
        // below belong to the settled file.
        undone_ = recoverInterruptedWrite(kDataFileName);
        if (dataFileKind() == PathKind::Missing) {
            // No data file is no subscriber: a list of none shows it as it is.
            if (records_.empty())
                current_ = true;
            // Records from an earlier load are kept when the file has disappeared; the next add
            // writes them to a new file through createDataFile.
            return LoadResult::NoDataFile;
        }
        removeLeftovers();
        const ReadFd file(kDataFileName);
        const long long inFile = file.records();
        // Checked before records_ is touched, so a file that is too large leaves the earlier list
        // in place.
        if (inFile > kMaxRecords)
            throw AppError(kTooManyRecords.c_str());
        try {
            // The old buffer is released before the new one is reserved, so the two are not held
            // at the same time and no old record is copied. The spare room is one sixty-fourth:
            // 6400 records reserve 6500, and fewer than 64 reserve none extra.
            if (records_.capacity() < static_cast<std::size_t>(inFile)) {
                // Room for a few adds, so that the loads after them do not move every record.
                std::vector<TAbonent>().swap(records_);
                records_.reserve(static_cast<std::size_t>(inFile + inFile / 64));
            }
            records_.resize(static_cast<std::size_t>(inFile));
        } catch (const std::bad_alloc&) {
            throw AppError(kNoMemory.c_str());
        }
        unread_.reset();
        // Set before the read, because records kept from a read that fails partway still stand at
        // their positions in the file. That the list is incomplete is told by unread_, not by this
        // flag.
        current_ = true;
        long long got = 0;
        try {
            file.read(records_.data(), 0, inFile, got);
        } catch (const InOutError& e) {
            // Drops the slots that were never filled: if 400 of 1000 records were read, 400 stay
            // and unread_ reports 600.
            records_.resize(static_cast<std::size_t>(got));
            unread_ = Unread{inFile - got, e.what(), false};
            throw;
        }
        // The file may have become shorter since its size was taken.
        records_.resize(static_cast<std::size_t>(got));
        const auto bad = std::find_if(records_.begin(), records_.end(), stopsTheLoad);
        if (bad != records_.end()) {
            // The amount paid is looked at first; if it is an integer, the long-distance amount is
            // the one that stopped the load.
            const std::string text =
                isStrInt(bad->SummaVnes.view()) ? bad->SummaMtr.str() : bad->SummaVnes.str();
            // The offending record itself stays as the last one: when the fifth of ten stops the
            // load, five are kept and five are reported unread.
            records_.erase(bad + 1, records_.end());
            // ConvertError is built only for its message and is not thrown, so the load still
            // returns Loaded.
            unread_ = Unread{inFile - count(), ConvertError(text).what(), true};
        }
        return LoadResult::Loaded;
    });
}

std::optional<UndoneWrite> SubscriberStore::takeUndoneAtLoad() {
    // The exchange leaves the member empty, so a second call returns nothing until another load
    // rolls something back.
    return std::exchange(undone_, {});
}

// What a delete or a backup that failed on the way may have left behind, when no change is under
// way: a "copf" beside a data file holds nothing the data file does not. (Without a data file it
// may be the only copy of the list, and is left alone.) One that cannot be removed now is
// overwritten by the next delete.
void SubscriberStore::removeLeftovers() {
    const std::string backupTemp = std::string(kBackupFolderName) + "/" + kDataFileName + ".new";
    for (const std::string& path : {std::string(kCopyFileName), backupTemp}) {
        PathKind kind = PathKind::Missing;
        // Only a plain file is removed, so a folder with one of these names is left alone.
        // Failures are ignored, and the folder is synced only after a removal.
        if (fileSystem().stat(path, kind) == 0 && kind == PathKind::File &&
            fileSystem().unlink(path) == 0)
            fileSystem().syncFolderOf(path);
    }
}

std::optional<std::string> SubscriberStore::whyReadOnly() const {
    for (const char* path : {".", kDataFileName}) {
        if (fileSystem().mayWrite(path) == 0)
            continue;
        // Saved at once, because the calls that build the message may change errno.
        const int err = errno;
        // A missing data file is no obstacle, since add can create one.
        if (err == ENOENT)
            continue;
        std::string message(kReadOnlyStart);
        message.append(dataFolderPath()).append(kReadOnlyMiddle);
        // This compares pointers, which works because path was copied from kDataFileName itself. A
        // read-only disk keeps its own wording even when the check of the file is what revealed
        // it.
        message.append(path == kDataFileName && err != EROFS ? std::string(kDataFileReadOnly)
                                                             : whyNotWritable(err));
        return message.append(kReadOnlyEnd);
    }
    return std::nullopt;
}

void SubscriberStore::requireWritable() const {
    if (auto why = whyReadOnly())
        throw AppError(why->append(kNotWritten));
}

long long SubscriberStore::recordsInFile() const { return ReadFd(kDataFileName).records(); }

// The record at `position` as the file holds it now, when that is the one the operator saw.
TAbonent SubscriberStore::recordOnDisk(int position, const TAbonent& shown) {
    const ReadFd file(kDataFileName);
    TAbonent onDisk{};
    long long got = 0;
    // The order matters: a negative position must be ruled out before it becomes a file offset,
    // and onDisk may be compared only once a whole record has been read.
    if (position < 0 || file.read(&onDisk, position, 1, got) != 1 || !sameRecord(onDisk, shown)) {
        // The file was changed behind the list (by hand, say): the list is to be read again.
        current_ = false;
        throw AppError(kListChanged.c_str());
    }
    return onDisk;
}

Durability SubscriberStore::add(const SubscriberFields& fields) {
    // The input is checked before any file is touched, so refused input causes neither a recovery
    // nor a backup.
    checkFields(fields);
    const TAbonent rec = recordOf(fields);
    requireWritable();
    return during(kAdding, [&] {
        recoverInterruptedWrite(kDataFileName);
        // Without a data file there is nothing to copy, and appendBytes then creates the file.
        if (dataFileKind() != PathKind::Missing)
            backUpBeforeFirstChange();
        return appendBytes(std::string(bytesOf(rec)));
    });
}

// Appends whole records to the data file, or makes it when there is none.
Durability SubscriberStore::appendBytes(const std::string& bytes) {
    if (dataFileKind() == PathKind::Missing)
        return createDataFile(bytes);
    // Counts whole records only, and the count gives the write offset. After ten records and some
    // stray bytes, the new record starts where the eleventh belongs, which keeps the later offsets
    // aligned.
    const long long count = recordsInFile();
    if (count + static_cast<long long>(bytes.size() / kAbonentSize) > kMaxRecords)
        throw AppError(kListFull.c_str());
    // Over an incomplete last record, if there is one.
    const Durability made = writeInPlace(kDataFileName, offsetOf(count), bytes);
    current_ = false;
    return made;
}

// Writes the records still in memory followed by the new bytes, so a list whose file has
// disappeared is not reduced to the one added subscriber.
Durability SubscriberStore::createDataFile(const std::string& added) {
    std::string bytes;
    bytes.reserve(records_.size() * kAbonentSize + added.size());
    for (const TAbonent& r : records_)
        bytes.append(bytesOf(r));
    bytes.append(added);
    const Durability made = replaceFile(kDataFileName, kCopyFileName, bytes);
    // There was nothing to keep before the first data file.
    backedUp_ = true;
    current_ = false;
    return made;
}

Durability SubscriberStore::overwrite(int position, const TAbonent& shown,
                                      const SubscriberFields& fields) {
    checkFields(fields);
    requireWritable();
    return during(kEditing, [&] {
        recoverInterruptedWrite(kDataFileName);
        // Called for its check alone; the result is dropped because the new record is made
        // entirely from the fields.
        recordOnDisk(position, shown);
        return overwriteWith(position, recordOf(fields));
    });
}

Durability SubscriberStore::switchOff(int position, const TAbonent& shown) {
    requireWritable();
    return during(kSwitchingOff, [&] {
        recoverInterruptedWrite(kDataFileName);
        // Starts from the record on disk, so that everything except the activity is written back
        // unchanged.
        TAbonent rec = recordOnDisk(position, shown);
        rec.Aktivnost.assign(kAktivVykl);
        return overwriteWith(position, rec);
    });
}

Durability SubscriberStore::switchOn(int position, const TAbonent& shown) {
    requireWritable();
    return during(kSwitchingOn, [&] {
        recoverInterruptedWrite(kDataFileName);
        TAbonent rec = recordOnDisk(position, shown);
        rec.Aktivnost.assign(kAktivVkl);
        return overwriteWith(position, rec);
    });
}

Durability SubscriberStore::overwriteWith(int position, const TAbonent& rec) {
    // Must come before the write: if the backup fails it throws, and the data file has not been
    // touched.
    backUpBeforeFirstChange();
    const Durability made = writeInPlace(kDataFileName, offsetOf(position), bytesOf(rec));
    current_ = false;
    return made;
}

Durability SubscriberStore::remove(int position, const TAbonent& shown) {
    requireWritable();
    return during(kDeleting, [&] {
        recoverInterruptedWrite(kDataFileName);
        // This count ends the second range copied below. With five records and position 2, records
        // 0 to 1 and 3 to 4 stay; deleting the last record makes the second range empty.
        const long long count = recordsInFile();
        // Also proves that the position lies within the file, which the ranges below rely on.
        recordOnDisk(position, shown);
        // An incomplete last record is not copied.
        const ByteRanges stay = {{0, offsetOf(position)},
                                 {offsetOf(position + 1), offsetOf(count)}};
        // The old data file is about to lose its name: the backup folder keeps it by another.
        return replaceKeepingLinkedBackup(
            [&] { return replaceWithPartsOf(kDataFileName, kCopyFileName, stay); });
    });
}

void SubscriberStore::backUpBeforeFirstChange() {
    // A real copy is needed here, because the write that follows is in place: a link shares its
    // bytes with the data file and would change with it.
    if (!backedUp_)
        backUpDataFile(BackupBy::Copy);
}

Durability SubscriberStore::replaceKeepingLinkedBackup(const std::function<Durability()>& replace,
                                                       const std::string& spare) {
    // Remembered because backUpDataFile sets the flag. After a failed replacement the old value
    // returns, so a copy made earlier in the run still counts.
    const bool backedUpBefore = backedUp_;
    // Made outside the try block: if the backup itself fails, replace is not run and there is no
    // link to take back.
    const std::string kept = backUpDataFile(BackupBy::Link, spare);
    try {
        const Durability made = replace();
        current_ = false;
        return made;
    } catch (const InOutError&) {
        // An empty name means there is no link to remove.
        if (!kept.empty())
            fileSystem().unlink(kept);
        backedUp_ = backedUpBefore;
        throw;
    }
}

std::string SubscriberStore::backUpDataFile(BackupBy how, const std::string& spare) {
    std::string copy;
    try {
        // The clock is asked anew for each backup. A file error becomes an AppError that names the
        // backup folder and says that the change was not written.
        copy = backUp(kDataFileName, kBackupFolderName, clock_(), how, kBackupsKept, spare);
    } catch (const InOutError& e) {
        std::string message(kBackupFailedStart);
        message.append(kBackupFolderName).append(kBackupFailedMiddle);
        message.append(reasonOf(e.code()));
        message.append(kBackupFailedEnd);
        throw AppError(message);
    }
    backedUp_ = true;
    return copy;
}

std::optional<SubscriberStore::Match> SubscriberStore::lookUp(std::string_view phone) const {
    return during(kLookingUp, [&]() -> std::optional<Match> {
        recoverInterruptedWrite(kDataFileName);
        // Called only to refuse a folder at the data file's name; if the file is missing, opening
        // it below throws.
        dataFileKind();
        const ReadFd file(kDataFileName);
        const long long count = file.records();
        // The phone field as it lies in the record: its length, then its characters.
        ShortString<11> wanted{};
        // A longer number cannot be in the field, and cutting it to eleven characters could match
        // somebody else's phone.
        if (phone.size() > wanted.kMax)
            return std::nullopt;
        wanted.assign(phone);
        constexpr long long kBlock = (1 << 20) / kAbonentSize;
        // Sized to the smaller of one block and the whole file, so a short file takes little
        // memory and an empty one skips the loop.
        std::vector<TAbonent> block(static_cast<std::size_t>(std::min(kBlock, count)));
        std::optional<Match> found;
        // The search runs to the end instead of stopping at a match, because a later match has to
        // replace an earlier one.
        for (long long first = 0; first < count;) {
            long long got = 0;
            const long long n =
                file.read(block.data(), first, std::min(kBlock, count - first), got);
            // The file may have become shorter since it was counted; without this exit the loop
            // would never advance.
            if (n == 0)
                break;
            for (long long k = 0; k < n; ++k) {
                const ShortString<11>& tel = block[static_cast<std::size_t>(k)].Telefon;
                // Lengths are compared first, which also keeps memcmp within the field; bytes left
                // over beyond the length play no part.
                if (tel.len == wanted.len && std::memcmp(tel.chars, wanted.chars, tel.len) == 0)
                    found = Match{static_cast<int>(first + k), block[static_cast<std::size_t>(k)]};
            }
            first += n;
        }
        return found;
    });
}

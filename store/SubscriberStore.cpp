#include "SubscriberStore.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "Csv.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "ExportTarget.h"
#include "FileSystem.h"
#include "Rules.h"
#include "StrToInt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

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
constexpr auto kPaying = cpLiteral(u8"Оплата не принята: не удалось записать файл данных "
                                   u8"«abonent» и журнал оплат «abonent-payments.csv».");
constexpr auto kImporting =
    cpLiteral(u8"Абоненты из таблицы не добавлены: не удалось записать файл данных «abonent».");
constexpr auto kRestoring =
    cpLiteral(u8"Резервная копия не восстановлена: не удалось заменить ею файл данных «abonent».");
constexpr auto kReadingBackups =
    cpLiteral(u8"Не удалось прочитать папку резервных копий «abonent-backups».");
constexpr auto kNotABackup = cpLiteral(
    u8"Этого файла нет среди резервных копий в папке «abonent-backups»: ничего не изменено.");
constexpr auto kPaymentNotAnInteger =
    cpLiteral(u8"Сумма оплаты должна быть целым числом от -999999999 до 2147483647, не нулём, а "
              u8"введено «");
constexpr auto kPaymentEnd = cpLiteral(u8"». Ничего не записано.");
constexpr auto kPaidNotAnInteger = cpLiteral(
    u8"Сумма, внесенная абонентом, записана не целым числом: сначала исправьте её в карточке "
    u8"абонента. Ничего не записано.");
constexpr auto kPaidTooLarge =
    cpLiteral(u8"Сумма, внесенная абонентом, с этой оплатой выходит за пределы от -999999999 до "
              u8"2147483647. Ничего не записано.");
constexpr auto kLookingUp =
    cpLiteral(u8"Не удалось прочитать файл данных «abonent» для поиска по номеру.");
constexpr auto kExportingStart = cpLiteral(u8"Список не выгружен в файл «");
constexpr auto kExportingEnd = cpLiteral(u8"».");

constexpr auto kDataFileIsFolder =
    cpLiteral(u8"Вместо файла данных «abonent» в папке лежит папка с тем же именем. Уберите "
              u8"или переименуйте её: пока она там, список абонентов не читается и не "
              u8"записывается.");
constexpr auto kTooManyRecords =
    cpLiteral(u8"Файл данных слишком велик для списка программы: он не прочитан и не изменён.");
constexpr auto kNoMemory =
    cpLiteral(u8"Не хватает памяти, чтобы прочитать файл данных: он не прочитан и не изменён.");
constexpr auto kListFull = cpLiteral(u8"Список абонентов заполнен: новый абонент не записан.");
constexpr auto kIncompleteList =
    cpLiteral(u8"Список на экране не совпадает с файлом данных: он прочитан не полностью. "
              u8"Выгрузка не выполнена, чтобы не записать неполный список.");
constexpr auto kStaleExport =
    cpLiteral(u8"Список на экране не совпадает с файлом данных: после изменения его не удалось "
              u8"перечитать. Выгрузка не выполнена, чтобы не записать устаревший список.");
constexpr auto kListChanged =
    cpLiteral(u8"В файле данных на этом месте теперь другая запись: список изменился с тех пор, "
              u8"как он был прочитан. Ничего не изменено.");
constexpr auto kBackupFailedStart =
    cpLiteral(u8"Не удалось сохранить резервную копию файла данных в папке «");
constexpr auto kBackupFailedMiddle = cpLiteral(u8"»: ");
constexpr auto kBackupFailedEnd =
    cpLiteral(u8". Изменение не записано: файл данных «abonent» остался прежним.");
constexpr auto kReadOnlyStart = cpLiteral(u8"В папку с данными «");
constexpr auto kReadOnlyMiddle = cpLiteral(u8"» сейчас нельзя записывать: ");
constexpr auto kReadOnlyEnd = cpLiteral(u8".");
constexpr auto kNotWritten =
    cpLiteral(u8" Список можно смотреть, но изменения не записываются; файл данных «abonent» "
              u8"остался прежним.");
constexpr auto kDataFileReadOnly = cpLiteral(u8"файл данных «abonent» открыт только для чтения");

// Why a file call failed, in the operator's words.
std::string reasonOf(int code) {
    switch (code) {
    case ioc::FileNotFound:
        return cpLiteral(u8"папка или файл не найдены").c_str();
    case ioc::InvalidFilename:
        return cpLiteral(u8"на месте папки лежит файл с тем же именем или имя недопустимо").c_str();
    case ioc::TooManyOpenFiles:
        return cpLiteral(u8"открыто слишком много файлов").c_str();
    case ioc::AccessDenied:
        return cpLiteral(u8"нет прав на запись в папку или на чтение файла данных").c_str();
    case ioc::DiskFull:
        return cpLiteral(u8"на диске не хватает места").c_str();
    case ioc::IoDevice:
        return cpLiteral(u8"ошибка чтения или записи на диске").c_str();
    default:
        return cpLiteral(u8"ошибка ввода-вывода ").c_str() + std::to_string(code);
    }
}

// Why the folder or a file in it cannot be written, from the errno of the check.
std::string whyNotWritable(int err) {
    switch (err) {
    case EROFS:
        return cpLiteral(u8"диск подключён только для чтения").c_str();
    case EACCES:
    case EPERM:
        return cpLiteral(u8"у программы нет прав на запись").c_str();
    default:
        return reasonOf(ioCodeFromErrno(err));
    }
}

// The data folder as the operator finds it: the full path of the current folder.
std::string dataFolderPath() {
    std::error_code ec;
    const auto path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

PathKind dataFileKind() {
    const PathKind kind = pathKind(kDataFileName);
    if (kind == PathKind::Folder)
        throw AppError(kDataFileIsFolder.c_str());
    return kind;
}

std::string_view bytesOf(const TAbonent& rec) {
    return {reinterpret_cast<const char*>(&rec), kAbonentSize};
}

constexpr long long offsetOf(long long position) {
    return position * static_cast<long long>(kAbonentSize);
}

// A descriptor for reading, closed on the way out: nothing read can be lost by a failed close.
class ReadFd {
public:
    explicit ReadFd(const char* path) : fd_(fileSystem().open(path, O_RDONLY, 0)) {
        if (fd_ < 0)
            throw openFailure(path, errno);
    }
    ~ReadFd() { fileSystem().close(fd_); }
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;

    long long bytes() const {
        const off_t n = fileSystem().size(fd_);
        if (n < 0)
            throw InOutError(ioCodeFromErrno(errno));
        return static_cast<long long>(n);
    }
    long long records() const { return bytes() / static_cast<long long>(kAbonentSize); }
    // Reads whole records from `first` on into `into` until `count` are read; returns how many
    // were, fewer only when the file ends first. A failing read throws after the records before
    // it are in place; `got` tells how many.
    long long read(TAbonent* into, long long first, long long count, long long& got) const {
        constexpr std::size_t kBlock = (1 << 20) / kAbonentSize * kAbonentSize;
        auto* out = reinterpret_cast<char*>(into);
        const auto total = static_cast<std::size_t>(count) * kAbonentSize;
        std::size_t done = 0;
        got = 0;
        while (done < total) {
            const ssize_t n =
                fileSystem().pread(fd_, out + done, std::min(kBlock, total - done),
                                   static_cast<off_t>(offsetOf(first)) + static_cast<off_t>(done));
            if (n < 0)
                throw InOutError(ioCodeFromErrno(errno));
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
            got = static_cast<long long>(done / kAbonentSize);
        }
        return got;
    }

private:
    int fd_;
};

// When a copy was made, from its name ("abonent-2026-12-16-084512", perhaps "-2" after it).
std::tm backupTime(const std::string& path) {
    std::tm t{};
    const std::string prefix = std::string(kDataFileName) + "-";
    const auto at = path.rfind(prefix);
    if (at == std::string::npos)
        return t;
    const std::string stamp = path.substr(at + prefix.size(), 17);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d-%2d%2d%2d", &y, &mo, &d, &h, &mi, &sec) == 6) {
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = sec;
    }
    return t;
}

} // namespace

SubscriberStore::SubscriberStore(BackupClock clock) : clock_(std::move(clock)) {}

SubscriberStore::LoadResult SubscriberStore::load() {
    return during(kReading, [this] {
        undone_ = recoverInterruptedWrite(kDataFileName);
        if (dataFileKind() == PathKind::Missing) {
            // No data file is no subscriber: a list of none shows it as it is.
            if (records_.empty())
                current_ = true;
            return LoadResult::NoDataFile;
        }
        removeLeftovers();
        const ReadFd file(kDataFileName);
        const long long inFile = file.records();
        if (inFile > kMaxRecords)
            throw AppError(kTooManyRecords.c_str());
        try {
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
        current_ = true;
        long long got = 0;
        try {
            file.read(records_.data(), 0, inFile, got);
        } catch (const InOutError& e) {
            records_.resize(static_cast<std::size_t>(got));
            unread_ = Unread{inFile - got, e.what(), false};
            throw;
        }
        // The file may have become shorter since its size was taken.
        records_.resize(static_cast<std::size_t>(got));
        const auto bad = std::find_if(records_.begin(), records_.end(), stopsTheLoad);
        if (bad != records_.end()) {
            const std::string text =
                isStrInt(bad->SummaVnes.view()) ? bad->SummaMtr.str() : bad->SummaVnes.str();
            records_.erase(bad + 1, records_.end());
            unread_ = Unread{inFile - count(), ConvertError(text).what(), true};
        }
        return LoadResult::Loaded;
    });
}

std::optional<UndoneWrite> SubscriberStore::takeUndoneAtLoad() {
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
        if (fileSystem().stat(path, kind) == 0 && kind == PathKind::File &&
            fileSystem().unlink(path) == 0)
            fileSystem().syncFolderOf(path);
    }
}

std::optional<std::string> SubscriberStore::whyReadOnly() const {
    for (const char* path : {".", kDataFileName}) {
        if (fileSystem().mayWrite(path) == 0)
            continue;
        const int err = errno;
        if (err == ENOENT)
            continue;
        std::string message(kReadOnlyStart);
        message.append(dataFolderPath()).append(kReadOnlyMiddle);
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
    if (position < 0 || file.read(&onDisk, position, 1, got) != 1 || !sameRecord(onDisk, shown)) {
        // The file was changed behind the list (by hand, say): the list is to be read again.
        current_ = false;
        throw AppError(kListChanged.c_str());
    }
    return onDisk;
}

Durability SubscriberStore::add(const SubscriberFields& fields) {
    checkFields(fields);
    const TAbonent rec = recordOf(fields);
    requireWritable();
    return during(kAdding, [&] {
        recoverInterruptedWrite(kDataFileName);
        if (dataFileKind() != PathKind::Missing)
            backUpBeforeFirstChange();
        return appendBytes(std::string(bytesOf(rec)));
    });
}

// Appends whole records to the data file, or makes it when there is none.
Durability SubscriberStore::appendBytes(const std::string& bytes) {
    if (dataFileKind() == PathKind::Missing)
        return createDataFile(bytes);
    const long long count = recordsInFile();
    if (count + static_cast<long long>(bytes.size() / kAbonentSize) > kMaxRecords)
        throw AppError(kListFull.c_str());
    // Over an incomplete last record, if there is one.
    const Durability made = writeInPlace(kDataFileName, offsetOf(count), bytes);
    current_ = false;
    return made;
}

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
        recordOnDisk(position, shown);
        return overwriteWith(position, recordOf(fields));
    });
}

Durability SubscriberStore::switchOff(int position, const TAbonent& shown) {
    requireWritable();
    return during(kSwitchingOff, [&] {
        recoverInterruptedWrite(kDataFileName);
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

SubscriberStore::Payment SubscriberStore::pay(int position, const TAbonent& shown,
                                              const std::string& amount, const std::tm& when) {
    const auto value = tryStrToInt(amount);
    if (!value || *value == 0 || amount.size() > ShortString<10>::kMax) {
        std::string message(kPaymentNotAnInteger);
        throw InputError(message.append(amount).append(kPaymentEnd), InputError::SummaVnes);
    }
    if (!shown.SummaVnes.empty() && !tryStrToInt(shown.SummaVnes.view()))
        throw AppError(kPaidNotAnInteger.c_str());
    const std::int64_t paid =
        std::int64_t{tryStrToInt(shown.SummaVnes.view()).value_or(0)} + *value;
    if (paid < INT32_MIN || paid > INT32_MAX)
        throw AppError(kPaidTooLarge.c_str());
    SubscriberFields fields = fieldsOf(shown);
    fields.summaVnes = IntToStr(static_cast<std::int32_t>(paid));
    checkFields(fields);
    requireWritable();
    return during(kPaying, [&] {
        recoverInterruptedWrite(kDataFileName);
        TAbonent rec = recordOnDisk(position, shown);
        rec.SummaVnes.assign(fields.summaVnes);
        backUpBeforeFirstChange();
        if (pathKind(kLedgerFileName) == PathKind::Missing)
            static_cast<void>(replaceFile(kLedgerFileName, kLedgerTempName, ledgerHeader()));
        const long long ledgerSize = ReadFd(kLedgerFileName).bytes();
        const Durability made =
            writeInPlace({{kDataFileName, offsetOf(position), std::string(bytesOf(rec))},
                          {kLedgerFileName, ledgerSize, ledgerLine(when, rec, *value)}});
        current_ = false;
        return Payment{rec, made};
    });
}

Durability SubscriberStore::append(const std::vector<TAbonent>& records) {
    for (const TAbonent& r : records)
        checkFields(fieldsOf(r));
    std::string bytes;
    bytes.reserve(records.size() * kAbonentSize);
    for (const TAbonent& r : records)
        bytes.append(bytesOf(r));
    requireWritable();
    return during(kImporting, [&] {
        recoverInterruptedWrite(kDataFileName);
        if (dataFileKind() != PathKind::Missing)
            backUpDataFile(BackupBy::Copy);
        return appendBytes(bytes);
    });
}

std::vector<SubscriberStore::Backup> SubscriberStore::backups() const {
    return during(kReadingBackups, [] {
        std::vector<Backup> out;
        for (const std::string& path : backupsOf(kDataFileName, kBackupFolderName)) {
            Backup b;
            b.path = path;
            b.made = backupTime(path);
            b.records = ReadFd(path.c_str()).records();
            out.push_back(std::move(b));
        }
        std::reverse(out.begin(), out.end());
        return out;
    });
}

Durability SubscriberStore::restore(const std::string& backupPath) {
    const auto all = backupsOf(kDataFileName, kBackupFolderName);
    if (std::find(all.begin(), all.end(), backupPath) == all.end())
        throw AppError(kNotABackup.c_str());
    requireWritable();
    return during(kRestoring, [&] {
        recoverInterruptedWrite(kDataFileName);
        dataFileKind();
        // The data file about to be replaced is kept under a second name; the copy being put
        // back stays, even as the oldest of a full folder.
        const bool backedUpBefore = backedUp_;
        const std::string kept = backUpDataFile(BackupBy::Link, backupPath);
        try {
            const Durability made = copyFile(backupPath, kDataFileName, kCopyFileName);
            current_ = false;
            return made;
        } catch (const InOutError&) {
            if (!kept.empty())
                fileSystem().unlink(kept);
            backedUp_ = backedUpBefore;
            throw;
        }
    });
}

Durability SubscriberStore::overwriteWith(int position, const TAbonent& rec) {
    backUpBeforeFirstChange();
    const Durability made = writeInPlace(kDataFileName, offsetOf(position), bytesOf(rec));
    current_ = false;
    return made;
}

Durability SubscriberStore::remove(int position, const TAbonent& shown) {
    requireWritable();
    return during(kDeleting, [&] {
        recoverInterruptedWrite(kDataFileName);
        const long long count = recordsInFile();
        recordOnDisk(position, shown);
        // The old data file is about to lose its name: the backup folder keeps it by another.
        const bool backedUpBefore = backedUp_;
        const std::string kept = backUpDataFile(BackupBy::Link);
        // An incomplete last record is not copied.
        const ByteRanges stay = {{0, offsetOf(position)},
                                 {offsetOf(position + 1), offsetOf(count)}};
        try {
            const Durability made = replaceWithPartsOf(kDataFileName, kCopyFileName, stay);
            current_ = false;
            return made;
        } catch (const InOutError&) {
            // The data file keeps its name, and the changes to come would be written into its
            // second name too: that is no copy of it. The run's next change copies it instead.
            if (!kept.empty())
                fileSystem().unlink(kept);
            backedUp_ = backedUpBefore;
            throw;
        }
    });
}

void SubscriberStore::backUpBeforeFirstChange() {
    if (!backedUp_)
        backUpDataFile(BackupBy::Copy);
}

std::string SubscriberStore::backUpDataFile(BackupBy how, const std::string& spare) {
    std::string copy;
    try {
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

void SubscriberStore::requireWholeList() const {
    if (unread_)
        throw AppError(kIncompleteList.c_str());
    if (!current_)
        throw AppError(kStaleExport.c_str());
}

Durability SubscriberStore::exportTo(const std::string& path) {
    requireExportTarget(path);
    requireWholeList();
    std::string bytes;
    bytes.reserve(records_.size() * kAbonentSize);
    for (const TAbonent& r : records_)
        bytes.append(bytesOf(r));
    return writeExport(path, bytes);
}

Durability SubscriberStore::exportCsv(const std::string& path) {
    requireExportTarget(path);
    requireWholeList();
    return writeExport(path, csvOfList(records_));
}

Durability SubscriberStore::exportDocument(const std::string& path, const std::string& bytes) {
    requireExportTarget(path);
    return writeExport(path, bytes);
}

Durability SubscriberStore::writeExport(const std::string& path, const std::string& bytes) {
    std::string what(kExportingStart);
    what.append(cp1251::fromUtf8(path)).append(kExportingEnd);
    return during(what, [&] {
        // The new content goes to a file of its own first; one that happens to be there is kept.
        for (int attempt = 1;; ++attempt) {
            std::string temp = path + ".new";
            if (attempt > 1)
                temp += std::to_string(attempt);
            try {
                return replaceFile(path, temp, bytes, /*exclusiveTemp=*/true);
            } catch (const InOutError&) {
                if (attempt >= 100 || pathKind(temp) == PathKind::Missing)
                    throw;
            }
        }
    });
}

std::optional<SubscriberStore::Match> SubscriberStore::lookUp(std::string_view phone) const {
    return during(kLookingUp, [&]() -> std::optional<Match> {
        recoverInterruptedWrite(kDataFileName);
        dataFileKind();
        const ReadFd file(kDataFileName);
        const long long count = file.records();
        // The phone field as it lies in the record: its length, then its characters.
        ShortString<11> wanted{};
        if (phone.size() > wanted.kMax)
            return std::nullopt;
        wanted.assign(phone);
        constexpr long long kBlock = (1 << 20) / kAbonentSize;
        std::vector<TAbonent> block(static_cast<std::size_t>(std::min(kBlock, count)));
        std::optional<Match> found;
        for (long long first = 0; first < count;) {
            long long got = 0;
            const long long n =
                file.read(block.data(), first, std::min(kBlock, count - first), got);
            if (n == 0)
                break;
            for (long long k = 0; k < n; ++k) {
                const ShortString<11>& tel = block[static_cast<std::size_t>(k)].Telefon;
                if (tel.len == wanted.len && std::memcmp(tel.chars, wanted.chars, tel.len) == 0)
                    found = Match{static_cast<int>(first + k), block[static_cast<std::size_t>(k)]};
            }
            first += n;
        }
        return found;
    });
}

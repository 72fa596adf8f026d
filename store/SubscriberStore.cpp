#include "SubscriberStore.h"

#include "CpLiteral.h"
#include "DialogFields.h"
#include "DurableFile.h"
#include "Errors.h"
#include "FileSystem.h"
#include "StrToInt.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

constexpr auto kNoLoadedRecord =
    cpLiteral(u8"Запись абонента не была прочитана: изменения не записаны");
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
constexpr auto kExportOntoData =
    cpLiteral(u8"Выгрузить список в сам файл данных «abonent» нельзя: выберите другой файл.");
constexpr auto kStaleList =
    cpLiteral(u8"Список на экране не совпадает с файлом данных: после последнего изменения "
              u8"его не удалось перечитать. Ничего не изменено.");
constexpr auto kNameTooLong =
    cpLiteral(u8"Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а введено ");
constexpr auto kNothingWritten = cpLiteral(u8". Ничего не записано.");
constexpr auto kAmountStart = cpLiteral(u8"В поле «");
constexpr auto kAmountMiddle =
    cpLiteral(u8"» должно быть целое число от -999999999 до 2147483647 (например 250 или -40), "
              u8"а введено «");
constexpr auto kBalanceOutOfRange =
    cpLiteral(u8"Остаток (сумма внесенная абонентом минус сумма за МТР) выходит за пределы от "
              u8"-2147483648 до 2147483647. Ничего не записано.");
constexpr auto kOwnFileStart = cpLiteral(u8"В файле «");
constexpr auto kOwnFileEnd =
    cpLiteral(u8"» программа хранит свои служебные данные: выберите для выгрузки другой файл.");
constexpr auto kAmountEnd = cpLiteral(u8"». Ничего не записано.");
constexpr auto kBackupFailedStart =
    cpLiteral(u8"Не удалось сохранить резервную копию файла данных в папке «");
constexpr auto kBackupFailedMiddle = cpLiteral(u8"»: ");
constexpr auto kBackupFailedEnd =
    cpLiteral(u8". Изменение не записано: файл данных «abonent» остался прежним.");
constexpr auto kExportIntoBackups =
    cpLiteral(u8"В папке «abonent-backups» программа хранит резервные копии файла данных: выберите "
              u8"для выгрузки другую папку.");
constexpr auto kPaidBox = cpLiteral(u8"Сумма внесенная абонентом");
constexpr auto kChargedBox = cpLiteral(u8"Сумма за (МТР)");

// Whether an amount typed into the dialog can be stored and read back as the same number.
void checkAmount(std::string_view text, std::string_view box, InputError::Box which) {
    if (text.empty() || (text.size() <= 10 && tryStrToInt(text)))
        return;
    std::string message(kAmountStart);
    message.append(box).append(kAmountMiddle).append(text).append(kAmountEnd);
    throw InputError(message, which);
}

// Why a backup copy could not be made, in the operator's words.
std::string backupFailureReason(int code) {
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

// Whether `path` is the backup folder or a file in it: its copies are not for exports.
bool inBackupFolder(const std::string& path) {
    std::error_code ec;
    const auto folder = std::filesystem::weakly_canonical(kBackupFolderName, ec);
    if (ec)
        return false;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    return target == folder || target.parent_path() == folder;
}

} // namespace

void checkFields(const DialogFields& fields) {
    const std::string fio = fields.fio();
    if (fio.size() > TAbonent{}.Fio.kMax) {
        std::string message(kNameTooLong);
        message.append(std::to_string(fio.size())).append(kNothingWritten);
        throw InputError(message, InputError::Fio);
    }
    const std::string paid = fields.summaVnes();
    const std::string charged = fields.summaMtr();
    checkAmount(paid, kPaidBox, InputError::SummaVnes);
    checkAmount(charged, kChargedBox, InputError::SummaMtr);
    // The balance is shown as a 32-bit number: a pair whose difference does not fit would show
    // a wrong one.
    if (!paid.empty() && !charged.empty()) {
        const std::int64_t balance = std::int64_t{StrToInt(paid)} - std::int64_t{StrToInt(charged)};
        if (balance < INT32_MIN || balance > INT32_MAX)
            throw InputError(kBalanceOutOfRange.c_str(), InputError::SummaVnes);
    }
}

namespace {

// The grid's columns.
constexpr int kPhoneColumn = 0;
constexpr int kChargeColumn = 1;
constexpr int kBalanceColumn = 2;

// Paid minus charged in 32-bit arithmetic with wrap-around, as the amounts are 32-bit values.
std::int32_t difference(std::int32_t paid, std::int32_t charged) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(paid) -
                                     static_cast<std::uint32_t>(charged));
}

// The balance of a record whose two amounts are integers; nothing for any other record.
std::optional<std::int32_t> balanceValue(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return std::nullopt;
    const auto paid = tryStrToInt(rec.SummaVnes.view());
    const auto charged = tryStrToInt(rec.SummaMtr.view());
    if (!paid || !charged)
        return std::nullopt;
    return difference(*paid, *charged);
}

} // namespace

std::optional<std::string> balanceOf(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return std::nullopt;
    const std::int32_t paid = StrToInt(rec.SummaVnes.view());
    const std::int32_t charged = StrToInt(rec.SummaMtr.view());
    return IntToStr(difference(paid, charged));
}

// The grid's columns made from the table slots when they are read: phone, long-distance charge
// and balance. A record without a balance gives no text for it.
class TableCells : public CellSource {
public:
    explicit TableCells(const std::vector<TAbonent>& slots) : slots_(&slots) {}

    bool cellText(int col, int row, std::string& out) const override {
        if (row < 1 || static_cast<std::size_t>(row) >= slots_->size())
            return false;
        const TAbonent& rec = (*slots_)[static_cast<std::size_t>(row)];
        switch (col) {
        case kPhoneColumn:
            out.assign(rec.Telefon.view());
            return true;
        case kChargeColumn:
            out.assign(rec.SummaMtr.view());
            return true;
        case kBalanceColumn:
            if (const auto balance = balanceValue(rec)) {
                out = IntToStr(*balance);
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    // A grid may outlive the store: it keeps showing the slots the store had.
    void keep(std::vector<TAbonent>&& slots) {
        kept_ = std::move(slots);
        slots_ = &kept_;
    }

private:
    const std::vector<TAbonent>* slots_;
    std::vector<TAbonent> kept_;
};

SubscriberStore::SubscriberStore() : cells_(std::make_shared<TableCells>(Abonenty)) {}

SubscriberStore::~SubscriberStore() {
    if (cells_.use_count() > 1)
        cells_->keep(std::move(Abonenty));
}

TAbonent& SubscriberStore::slot(int r) {
    if (r >= static_cast<int>(Abonenty.size()))
        Abonenty.resize(static_cast<std::size_t>(r) + 1);
    return Abonenty[static_cast<std::size_t>(r)];
}

void SubscriberStore::bindData(const std::string& name) {
    loadedPosition_.reset();
    FAbonent.bind(name);
}

PathKind SubscriberStore::dataFileKind() {
    const PathKind kind = pathKind(kDataFileName);
    if (kind == PathKind::Folder)
        throw AppError(kDataFileIsFolder.c_str());
    return kind;
}

bool SubscriberStore::dataFileExists() { return dataFileKind() == PathKind::File; }

void SubscriberStore::requireTableMatchesFile() const {
    if (!tableMatchesFile_)
        throw AppError(kStaleList.c_str());
}

// Inline in the load's loop, where it runs for every record.
[[gnu::always_inline]] inline SubscriberStore::Amounts
SubscriberStore::amountsOf(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return Amounts::Missing;
    if (isPlainDecimal(rec.SummaVnes) && isPlainDecimal(rec.SummaMtr))
        return Amounts::Integers;
    return otherAmountsOf(rec);
}

SubscriberStore::Amounts SubscriberStore::otherAmountsOf(const TAbonent& rec) {
    return isStrInt(rec.SummaVnes.view()) && isStrInt(rec.SummaMtr.view()) ? Amounts::Integers
                                                                           : Amounts::NotIntegers;
}

SubscriberStore::LoadResult SubscriberStore::load(CellTable& grid) {
    tableMatchesFile_ = false;
    recoverInterruptedWrite(kDataFileName);
    if (dataFileKind() == PathKind::Missing) {
        tableMatchesFile_ = true;
        return LoadResult::NoDataFile;
    }
    bindData(kDataFileName);
    FAbonent.reset();
    const long long count = FAbonent.fileSize();
    if (count > kMaxRecords) {
        FAbonent.close();
        throw AppError(kTooManyRecords.c_str());
    }
    loadedCount_ = 0;
    KolZap = static_cast<int>(count);
    const int oldSlots = static_cast<int>(Abonenty.size());
    try {
        grid.setRowCount(KolZap + 1);
        // New slots are copied from an empty record, cheaper than making each one afresh.
        if (static_cast<int>(Abonenty.size()) <= KolZap)
            Abonenty.resize(static_cast<std::size_t>(KolZap) + 1, TAbonent{});
        if (static_cast<int>(AktivSpisok.size()) <= KolZap)
            AktivSpisok.resize(static_cast<std::size_t>(KolZap) + 1);
    } catch (const std::bad_alloc&) {
        FAbonent.close();
        throw AppError(kNoMemory.c_str());
    }
    // The grid is given the rows read so far, also when the load stops at a failure.
    const int shown = grid.rowsShowing(*cells_);
    try {
        // A bad amount throws its conversion error once the record is in the table.
        int r = 1;
        for (; r <= std::min(shown, KolZap); ++r) {
            const Amounts amounts = readShownRecord(grid, r);
            loadedCount_ = r;
            const TAbonent& rec = Abonenty[static_cast<std::size_t>(r)];
            AktivSpisok.set(static_cast<std::size_t>(r), rec.Aktivnost);
            if (amounts == Amounts::NotIntegers)
                balanceOf(rec);
        }
        for (; r <= std::min(oldSlots - 1, KolZap); ++r) {
            TAbonent& rec = Abonenty[static_cast<std::size_t>(r)];
            FAbonent.read(&rec);
            const Amounts amounts = amountsOf(rec);
            loadedCount_ = r;
            AktivSpisok.set(static_cast<std::size_t>(r), rec.Aktivnost);
            if (amounts == Amounts::NotIntegers)
                balanceOf(rec);
        }
        // The slots this load made hold empty records: they are read a block at a time, and
        // those written over past the records read, or read past a bad record, are emptied
        // again, as if the load had read record by record.
        while (r <= KolZap) {
            TAbonent* block = &Abonenty[static_cast<std::size_t>(r)];
            const int n = static_cast<int>(
                FAbonent.readSome(block, static_cast<std::size_t>(KolZap - r + 1)));
            if (r + n <= KolZap)
                block[n] = TAbonent{};
            for (int k = 0; k < n; ++k, ++r) {
                const Amounts amounts = amountsOf(block[k]);
                loadedCount_ = r;
                AktivSpisok.set(static_cast<std::size_t>(r), block[k].Aktivnost);
                if (amounts == Amounts::NotIntegers) {
                    std::fill(block + k + 1, block + n, TAbonent{});
                    FAbonent.seek(r);
                    balanceOf(block[k]);
                }
            }
        }
    } catch (...) {
        grid.showSource(cells_, loadedCount_, kAllColumns);
        throw;
    }
    grid.showSource(cells_, KolZap, kAllColumns);
    FAbonent.close();
    tableMatchesFile_ = true;
    return LoadResult::Loaded;
}

// Reads the next record into slot r, which grid row r shows: the texts the new record does not
// replace are set in the row first, so that the row keeps showing them.
SubscriberStore::Amounts SubscriberStore::readShownRecord(CellTable& grid, int r) {
    TAbonent& rec = Abonenty[static_cast<std::size_t>(r)];
    // A record cut short leaves the old record's bytes behind its part, as in the slot.
    TAbonent next = rec;
    try {
        FAbonent.read(&next);
    } catch (...) {
        for (int c = 0; c < grid.colCount(); ++c)
            grid.setCell(c, r, grid.cell(c, r));
        rec = next;
        throw;
    }
    const Amounts amounts = amountsOf(next);
    if (amounts != Amounts::Integers)
        grid.setCell(kBalanceColumn, r, grid.cell(kBalanceColumn, r));
    rec = next;
    return amounts;
}

void SubscriberStore::bindPicked(const std::string& path) { bindData(path); }

void SubscriberStore::Raschet(CellTable& grid) const {
    const int rows = std::min(grid.rowCount(), static_cast<int>(Abonenty.size()));
    // Balances are set up to the first record whose amounts are not integers, which throws.
    int bad = 1;
    while (bad < rows && amountsOf(Abonenty[static_cast<std::size_t>(bad)]) != Amounts::NotIntegers)
        ++bad;
    const int shown = std::min(grid.rowsShowing(*cells_), bad - 1);
    grid.showSource(cells_, shown, columnBit(kBalanceColumn));
    for (int r = shown + 1; r < bad; ++r) {
        if (auto balance = balanceOf(Abonenty[static_cast<std::size_t>(r)]))
            grid.setCell(kBalanceColumn, r, *balance);
    }
    if (bad < rows)
        balanceOf(Abonenty[static_cast<std::size_t>(bad)]);
}

int SubscriberStore::Podchet(std::string_view aktivnost, const CellTable& grid) const {
    int n = 0;
    const int rows = grid.rowCount();
    for (int r = 1; r < rows && r < static_cast<int>(Abonenty.size()); ++r) {
        if (Abonenty[static_cast<std::size_t>(r)].Aktivnost == aktivnost)
            ++n;
    }
    return n;
}

void SubscriberStore::fillRecord(TAbonent& rec, const DialogFields& fields) const {
    // The third box read (amount paid) fills the field at offset 54 and the fourth
    // (long-distance amount) the one at offset 43.
    rec.Fio.assign(fields.fio());
    rec.Telefon.assign(fields.telefon());
    rec.SummaVnes.assign(fields.summaVnes());
    rec.SummaMtr.assign(fields.summaMtr());
    rec.Aktivnost.assign(fields.aktivnost());
}

TAbonent& SubscriberStore::stageNewRecord(const DialogFields& fields) {
    checkFields(fields);
    if (KolZap >= kMaxRecords)
        throw AppError(kListFull.c_str());
    ++KolZap;
    TAbonent& rec = slot(KolZap);
    fillRecord(rec, fields);
    return rec;
}

void SubscriberStore::createDataFile(const DialogFields& fields) {
    bindData(kDataFileName);
    recoverInterruptedWrite(kDataFileName);
    if (dataFileKind() != PathKind::Missing) {
        // Never replace subscribers that are already there: the new one goes after them.
        Addsapis(fields);
        return;
    }
    stageNewRecord(fields);
    // There is nothing to keep before the first data file.
    backedUp_ = true;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(KolZap) * kAbonentSize);
    for (int r = 1; r <= KolZap; ++r)
        bytes.append(reinterpret_cast<const char*>(&Abonenty[static_cast<std::size_t>(r)]),
                     kAbonentSize);
    replaceFile(kDataFileName, kCopyFileName, bytes);
    tableMatchesFile_ = false;
}

const char* SubscriberStore::ownFileAt(const std::string& path) {
    std::error_code ec;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return nullptr;
    for (const char* name : kDataFolderFiles) {
        const auto own = std::filesystem::weakly_canonical(name, ec);
        if (ec)
            continue;
        if (target == own || (std::filesystem::equivalent(target, own, ec) && !ec))
            return name;
    }
    return nullptr;
}

void SubscriberStore::exportTable(const std::string& path) {
    if (const char* own = ownFileAt(path)) {
        if (std::string_view(own) == kDataFileName)
            throw AppError(kExportOntoData.c_str());
        std::string message(kOwnFileStart);
        message.append(own).append(kOwnFileEnd);
        throw AppError(message);
    }
    if (inBackupFolder(path))
        throw AppError(kExportIntoBackups.c_str());
    if (!tableMatchesFile_)
        throw AppError(kIncompleteList.c_str());
    bindData(path);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(loadedCount_) * kAbonentSize);
    for (int r = 1; r <= loadedCount_; ++r)
        bytes.append(reinterpret_cast<const char*>(&slot(r)), kAbonentSize);
    // The new content goes to a file of its own first; one that happens to be there is kept.
    for (int attempt = 1;; ++attempt) {
        std::string temp = path + ".new";
        if (attempt > 1)
            temp += std::to_string(attempt);
        try {
            replaceFile(path, temp, bytes, /*exclusiveTemp=*/true);
            return;
        } catch (const InOutError&) {
            if (attempt >= 100 || pathKind(temp) == PathKind::Missing)
                throw;
        }
    }
}

void SubscriberStore::Addsapis(const DialogFields& fields) {
    bindData(kDataFileName);
    recoverInterruptedWrite(kDataFileName);
    dataFileKind();
    FAbonent.reset();
    const long long count = FAbonent.fileSize();
    FAbonent.close();
    if (count >= kMaxRecords)
        throw AppError(kListFull.c_str());
    const TAbonent& rec = stageNewRecord(fields);
    backUpBeforeFirstChange();
    writeInPlace(kDataFileName, count * static_cast<long long>(kAbonentSize),
                 {reinterpret_cast<const char*>(&rec), kAbonentSize});
    tableMatchesFile_ = false;
}

void SubscriberStore::PoiskSapis(long long position, DialogFields& fields) {
    requireTableMatchesFile();
    bindData(kDataFileName);
    recoverInterruptedWrite(kDataFileName);
    dataFileKind();
    FAbonent.reset();
    FAbonent.seek(position);
    TAbonent rec;
    FAbonent.read(&rec);
    fields.setFio(rec.Fio.str());
    fields.setTelefon(rec.Telefon.str());
    fields.setSummaVnesValue(StrToInt(rec.SummaVnes.view()));
    fields.setSummaMtrValue(StrToInt(rec.SummaMtr.view()));
    fields.setAktivnost(rec.Aktivnost.str());
    FAbonent.seek(position);
    TekZapis = rec;
    loadedPosition_ = position;
}

bool SubscriberStore::standsOnLoadedRecord() const {
    return loadedPosition_ && FAbonent.isOpen() && FAbonent.filePos() == *loadedPosition_ &&
           FAbonent.name() == kDataFileName;
}

long long SubscriberStore::takeLoadedPosition() {
    if (!standsOnLoadedRecord())
        throw AppError(kNoLoadedRecord.c_str());
    const long long position = *loadedPosition_;
    loadedPosition_.reset();
    // The channel was only read through; the write below has descriptors of its own.
    releaseDataFile();
    return position;
}

void SubscriberStore::overwrite(long long position, const TAbonent& rec) {
    backUpBeforeFirstChange();
    writeInPlace(kDataFileName, position * static_cast<long long>(kAbonentSize),
                 {reinterpret_cast<const char*>(&rec), kAbonentSize});
    tableMatchesFile_ = false;
}

void SubscriberStore::backUpBeforeFirstChange() {
    if (!backedUp_)
        backUpDataFile(BackupBy::Copy);
}

std::string SubscriberStore::backUpDataFile(BackupBy how) {
    std::string copy;
    try {
        copy = backUp(kDataFileName, kBackupFolderName, backupClock(), how, kBackupsKept);
    } catch (const InOutError& e) {
        std::string message(kBackupFailedStart);
        message.append(kBackupFolderName).append(kBackupFailedMiddle);
        message.append(backupFailureReason(e.code()));
        message.append(kBackupFailedEnd);
        throw AppError(message);
    }
    backedUp_ = true;
    return copy;
}

void SubscriberStore::EditSapis(const DialogFields& fields) {
    if (!standsOnLoadedRecord())
        throw AppError(kNoLoadedRecord.c_str());
    checkFields(fields);
    TAbonent rec{};
    fillRecord(rec, fields);
    overwrite(takeLoadedPosition(), rec);
}

void SubscriberStore::writeBackSwitchedOff() {
    TAbonent rec = TekZapis;
    // Only the length and the first four characters change; the bytes after them stay.
    rec.Aktivnost.assign(kAktivVykl);
    overwrite(takeLoadedPosition(), rec);
}

void SubscriberStore::releaseDataFile() {
    loadedPosition_.reset();
    if (FAbonent.isOpen()) {
        try {
            FAbonent.close();
        } catch (const InOutError&) {
            // Only read from: nothing can be lost by a failed close.
        }
    }
}

bool SubscriberStore::DeleteSapis(long long position, const std::function<bool()>& confirm) {
    requireTableMatchesFile();
    FCopf.bind(kCopyFileName);
    bindData(kDataFileName);
    recoverInterruptedWrite(kDataFileName);
    dataFileKind();
    FAbonent.reset();
    FCopf.rewrite();
    long long i = 0;
    bool offered = false;
    bool deleted = false;
    TAbonent rec;
    while (!FAbonent.eof()) {
        FAbonent.read(&rec);
        if (!offered && i == position) {
            offered = true;
            deleted = confirm();
            if (!deleted)
                FCopf.write(&rec);
            continue;
        }
        FCopf.write(&rec);
        ++i;
    }
    FAbonent.close();
    FCopf.flush();
    FCopf.close();
    if (!offered) {
        FCopf.erase(); // nothing to replace: the copy is not needed
        return false;
    }
    const bool backedUpBefore = backedUp_;
    std::string kept;
    if (deleted) {
        try {
            // The old data file is about to lose its name: the backup folder keeps it by another.
            kept = backUpDataFile(BackupBy::Link);
        } catch (const AppError&) {
            try {
                FCopf.erase();
            } catch (const InOutError&) {
                // A copy left behind is rewritten by the next delete; the refusal is what counts.
            }
            throw;
        }
        // From the rename on the table no longer shows the file, even when making it durable
        // fails.
        tableMatchesFile_ = false;
    }
    try {
        FCopf.rename(kDataFileName);
    } catch (const AppError&) {
        if (!kept.empty() && FCopf.name() == kCopyFileName) {
            // The data file keeps its name, and the changes to come would be written into its
            // second name too: that is no copy of it. The run's next change copies it instead,
            // also when the second name cannot be removed.
            fileSystem().unlink(kept);
            backedUp_ = backedUpBefore;
        }
        throw;
    }
    return true;
}

void SubscriberStore::PoiskSApis2(
    std::string_view phone, const std::function<void(long long row, const TAbonent&)>& onMatch) {
    bindData(kDataFileName);
    recoverInterruptedWrite(kDataFileName);
    dataFileKind();
    FAbonent.reset(/*readOnly=*/true);
    TAbonent rec;
    while (!FAbonent.eof()) {
        FAbonent.read(&rec);
        if (rec.Telefon == phone)
            onMatch(FAbonent.filePos(), rec);
    }
    FAbonent.close();
}

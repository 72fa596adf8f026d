// The store's operations of the daily work beyond the changes of one record: payments with
// their ledger, subscribers appended from a spreadsheet, the backup copies listed and put back,
// and the exports.
#include "SubscriberStore.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "Csv.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "ExportTarget.h"
#include "FileSystem.h"
#include "StoreFiles.h"
#include "StrToInt.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using namespace storefiles;

namespace {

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
constexpr auto kLedgerIsFolder =
    cpLiteral(u8"Оплата не принята: вместо журнала оплат «abonent-payments.csv» в папке лежит "
              u8"папка с тем же именем. Уберите её. Ничего не записано.");
constexpr auto kPaidNotAnInteger = cpLiteral(
    u8"Сумма, внесенная абонентом, записана не целым числом: сначала исправьте её в карточке "
    u8"абонента. Ничего не записано.");
constexpr auto kPaidTooLarge =
    cpLiteral(u8"Сумма, внесенная абонентом, с этой оплатой выходит за пределы от -999999999 до "
              u8"2147483647. Ничего не записано.");
constexpr auto kExportingStart = cpLiteral(u8"Список не выгружен в файл «");
constexpr auto kExportingEnd = cpLiteral(u8"».");
constexpr auto kIncompleteList =
    cpLiteral(u8"Список на экране не совпадает с файлом данных: он прочитан не полностью. "
              u8"Выгрузка не выполнена, чтобы не записать неполный список.");
constexpr auto kStaleExport =
    cpLiteral(u8"Список на экране не совпадает с файлом данных: после изменения его не удалось "
              u8"перечитать. Выгрузка не выполнена, чтобы не записать устаревший список.");

} // namespace

SubscriberStore::Payment SubscriberStore::pay(int position, const TAbonent& shown,
                                              const std::string& amount, const std::tm& when) {
    const auto value = paymentAmountOf(amount);
    if (!value) {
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
    // Only the paid amount changes: a name stored before names were checked (a line break from
    // a spreadsheet, say) does not stop a payment.
    checkAmounts(fields);
    requireWritable();
    if (pathKind(kLedgerFileName) == PathKind::Folder)
        throw AppError(kLedgerIsFolder.c_str());
    return during(kPaying, [&] {
        recoverInterruptedWrite(kDataFileName);
        TAbonent rec = recordOnDisk(position, shown);
        rec.SummaVnes.assign(fields.summaVnes);
        backUpBeforeFirstChange();
        if (pathKind(kLedgerFileName) == PathKind::Missing)
            static_cast<void>(replaceFile(kLedgerFileName, kLedgerTempName, ledgerHeader()));
        const ReadFd ledger(kLedgerFileName);
        const long long ledgerSize = ledger.bytes();
        // A ledger last saved by a spreadsheet may lack its last line's end.
        std::string line = ledger.endsLine() ? std::string() : std::string("\r\n");
        line += ledgerLine(when, rec, *value);
        const Durability made =
            writeInPlace({{kDataFileName, offsetOf(position), std::string(bytesOf(rec))},
                          {kLedgerFileName, ledgerSize, line}});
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
        return replaceKeepingLinkedBackup(
            [&] { return copyFile(backupPath, kDataFileName, kCopyFileName); }, backupPath);
    });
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

#include "SubscriberStore.h"

#include "DialogFields.h"
#include "Errors.h"
#include "FileSystem.h"
#include "StrToInt.h"

#include <cstring>

namespace {

// "Запись абонента не была прочитана: изменения не записаны", in Windows-1251.
constexpr char kNoLoadedRecord[] =
    "\xC7\xE0\xEF\xE8\xF1\xFC \xE0\xE1\xEE\xED\xE5\xED\xF2\xE0 \xED\xE5 \xE1\xFB\xEB\xE0 "
    "\xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED\xE0: \xE8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF \xED\xE5 "
    "\xE7\xE0\xEF\xE8\xF1\xE0\xED\xFB";

} // namespace

std::optional<std::string> balanceOf(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return std::nullopt;
    const std::int32_t paid = StrToInt(rec.SummaVnes.view());
    const std::int32_t charged = StrToInt(rec.SummaMtr.view());
    // 32-bit arithmetic with wrap-around, as the amounts are 32-bit values.
    return IntToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(paid) -
                                              static_cast<std::uint32_t>(charged)));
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

SubscriberStore::LoadResult SubscriberStore::load(CellTable& grid) {
    if (!fileSystem().fileExists(kDataFileName))
        return LoadResult::NoDataFile;
    bindData(kDataFileName);
    FAbonent.reset();
    loadedCount_ = 0;
    KolZap = static_cast<int>(FAbonent.fileSize());
    grid.setRowCount(KolZap + 1);
    slot(KolZap);
    if (static_cast<int>(AktivSpisok.size()) <= KolZap)
        AktivSpisok.resize(static_cast<std::size_t>(KolZap) + 1);
    for (int r = 1; r <= KolZap; ++r) {
        TAbonent& rec = Abonenty[static_cast<std::size_t>(r)];
        FAbonent.read(&rec);
        loadedCount_ = r;
        grid.setCell(0, r, rec.Telefon.view());
        grid.setCell(1, r, rec.SummaMtr.view());
        AktivSpisok[static_cast<std::size_t>(r)] = rec.Aktivnost.str();
        if (auto balance = balanceOf(rec))
            grid.setCell(2, r, *balance);
    }
    FAbonent.close();
    return LoadResult::Loaded;
}

void SubscriberStore::bindPicked(const std::string& path) { bindData(path); }

void SubscriberStore::Raschet(CellTable& grid) const {
    const int rows = grid.rowCount();
    for (int r = 1; r < rows && r < static_cast<int>(Abonenty.size()); ++r) {
        if (auto balance = balanceOf(Abonenty[static_cast<std::size_t>(r)]))
            grid.setCell(2, r, *balance);
    }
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

void SubscriberStore::createDataFile(const DialogFields& fields) {
    bindData(kDataFileName);
    FAbonent.rewrite();
    ++KolZap;
    fillRecord(slot(KolZap), fields);
    for (int r = 1; r <= KolZap; ++r)
        FAbonent.write(&Abonenty[static_cast<std::size_t>(r)]);
    FAbonent.flush();
    FAbonent.close();
}

void SubscriberStore::exportTable(const std::string& path) {
    bindData(path);
    FAbonent.rewrite();
    for (int r = 1; r <= loadedCount_; ++r)
        FAbonent.write(&slot(r));
    FAbonent.flush();
    FAbonent.close();
}

void SubscriberStore::Addsapis(const DialogFields& fields) {
    bindData(kDataFileName);
    FAbonent.reset();
    ++KolZap;
    TAbonent& rec = slot(KolZap);
    fillRecord(rec, fields);
    FAbonent.seek(FAbonent.fileSize());
    FAbonent.write(&rec);
    FAbonent.flush();
    FAbonent.close();
}

void SubscriberStore::PoiskSapis(long long position, DialogFields& fields) {
    bindData(kDataFileName);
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

void SubscriberStore::requireLoadedRecord() const {
    if (!standsOnLoadedRecord())
        throw AppError(kNoLoadedRecord);
}

void SubscriberStore::EditSapis(const DialogFields& fields) {
    requireLoadedRecord();
    TAbonent rec{};
    fillRecord(rec, fields);
    loadedPosition_.reset();
    FAbonent.write(&rec);
    FAbonent.flush();
    FAbonent.close();
}

void SubscriberStore::writeBackSwitchedOff() {
    requireLoadedRecord();
    TAbonent rec = TekZapis;
    // Only the length and the first four characters change; the bytes after them stay.
    rec.Aktivnost.assign(kAktivVykl);
    loadedPosition_.reset();
    FAbonent.write(&rec);
    FAbonent.flush();
    FAbonent.close();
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
    FCopf.bind(kCopyFileName);
    bindData(kDataFileName);
    FAbonent.reset();
    FCopf.rewrite();
    long long i = 0;
    bool offered = false;
    TAbonent rec;
    while (!FAbonent.eof()) {
        FAbonent.read(&rec);
        if (!offered && i == position) {
            offered = true;
            if (!confirm())
                FCopf.write(&rec);
            continue;
        }
        FCopf.write(&rec);
        ++i;
    }
    FAbonent.close();
    FCopf.flush();
    FCopf.close();
    if (offered)
        FCopf.rename(kDataFileName);
    else
        FCopf.erase(); // nothing to replace: the copy is not needed
    return offered;
}

void SubscriberStore::PoiskSApis2(
    std::string_view phone, const std::function<void(long long row, const TAbonent&)>& onMatch) {
    bindData(kDataFileName);
    FAbonent.reset(/*readOnly=*/true);
    TAbonent rec;
    while (!FAbonent.eof()) {
        FAbonent.read(&rec);
        if (rec.Telefon == phone)
            onMatch(FAbonent.filePos(), rec);
    }
    FAbonent.close();
}

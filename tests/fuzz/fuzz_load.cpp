// The data-file load against the format: the input is the file "abonent" of 76-byte records.
#include "Reference.h"
#include "TempDir.h"

#include "DataFolderFiles.h"
#include "Errors.h"
#include "Rules.h"
#include "SubscriberStore.h"

#include <cstring>

namespace {

// The data file's layout, restated: a length byte, then the field's characters.
constexpr std::size_t kRecord = 76;
struct Field {
    std::size_t offset, max;
};
constexpr Field kTelefon{31, 11}, kSummaMtr{43, 10}, kSummaVnes{54, 10}, kAktivnost{65, 10};

std::string_view text(const char* record, Field f) {
    const std::size_t len = static_cast<unsigned char>(record[f.offset]);
    return {record + f.offset + 1, std::min(len, f.max)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    TempDir dir;
    writeFile(kDataFileName, std::string(bytes, size));
    const int count = static_cast<int>(size / kRecord);
    auto record = [&](int r) { return bytes + static_cast<std::size_t>(r - 1) * kRecord; };

    // Where the format says the load stops: the first record with both amounts present and
    // one of them not an integer, the amount paid judged first.
    int failingRow = 0;
    std::string failure;
    for (int r = 1; r <= count && failingRow == 0; ++r) {
        const std::string_view paid = text(record(r), kSummaVnes);
        const std::string_view charged = text(record(r), kSummaMtr);
        if (paid.empty() || charged.empty())
            continue;
        if (!referenceInt(paid))
            failingRow = r, failure = notAnInteger(paid);
        else if (!referenceInt(charged))
            failingRow = r, failure = notAnInteger(charged);
    }

    // A store that has shown a longer list before.
    SubscriberStore store;
    {
        const std::string input(bytes, size);
        writeFile(kDataFileName,
                  std::string((static_cast<std::size_t>(count) + 3) * kRecord, '\0'));
        store.load();
        writeFile(kDataFileName, input);
    }
    require(store.load() == SubscriberStore::LoadResult::Loaded, "the file was not loaded");
    const int shown = failingRow == 0 ? count : failingRow;
    require(store.count() == shown, "the records shown are not those up to the first bad amount");
    if (failingRow == 0) {
        require(!store.unread(), "a whole file is said to be read only in part");
    } else {
        require(store.unread() && store.unread()->badAmount &&
                    store.unread()->records == count - failingRow &&
                    store.unread()->reason == failure,
                "the load stopped otherwise than at the first bad amount");
    }
    for (int r = 1; r <= shown; ++r) {
        const char* rec = record(r);
        const TAbonent& got = store.record(r - 1);
        require(std::memcmp(&got, rec, kRecord) == 0, "a record differs from the file's");
        const std::string_view paid = text(rec, kSummaVnes);
        const std::string_view charged = text(rec, kSummaMtr);
        std::string balance;
        if (r != failingRow && !paid.empty() && !charged.empty()) {
            // Paid minus charged, whole: two 32-bit amounts may differ by more than 32 bits.
            balance = referenceDecimal(std::int64_t{*referenceInt(paid)} - *referenceInt(charged));
        }
        require(balanceText(got) == balance, "balance");
        require(isDebtor(got) == (!balance.empty() && balance[0] == '-'), "debtor");
        require(got.Telefon.view() == text(rec, kTelefon), "phone");
        require(got.Aktivnost.view() == text(rec, kAktivnost), "activity");
    }
    return 0;
}

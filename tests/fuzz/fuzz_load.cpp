// The data-file load against the format: the input is the file "abonent" of 76-byte records.
#include "Reference.h"
#include "TempDir.h"

#include "CellTable.h"
#include "Errors.h"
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

// A cell a load must overwrite or, for the balance of a record with an empty amount, leave.
constexpr char kStale[] = "stale";
constexpr char kHeading[] = "heading";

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

    // A grid left by an earlier, longer load.
    MemoryCellTable grid(3, count + 3);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(c, r, r == 0 ? kHeading : kStale);

    SubscriberStore store;
    std::string thrown;
    try {
        require(store.load(grid) == SubscriberStore::LoadResult::Loaded, "the file was not loaded");
    } catch (const ConvertError& e) {
        thrown = e.what();
    }
    require(thrown == failure, "the load failed otherwise than at the first bad amount");
    require(grid.rowCount() == count + 1, "row count is not the record count plus the heading");
    for (int c = 0; c < 3; ++c)
        require(grid.cell(c, 0) == kHeading, "the heading row changed");
    if (failingRow == 0) {
        require(store.KolZap == count, "KolZap is not the record count");
        require(!store.FAbonent.isOpen(), "the data file was left open");
    }

    const int complete = failingRow == 0 ? count : failingRow - 1;
    for (int r = 1; r <= complete; ++r) {
        const char* rec = record(r);
        require(std::memcmp(&store.Abonenty.at(static_cast<std::size_t>(r)), rec, kRecord) == 0,
                "a table slot differs from its record");
        require(grid.cell(0, r) == text(rec, kTelefon), "phone cell");
        require(grid.cell(1, r) == text(rec, kSummaMtr), "long-distance charge cell");
        require(store.AktivSpisok.at(static_cast<std::size_t>(r)) == text(rec, kAktivnost),
                "activity list entry");
        const std::string_view paid = text(rec, kSummaVnes);
        const std::string_view charged = text(rec, kSummaMtr);
        std::string balance = kStale;
        if (!paid.empty() && !charged.empty()) {
            // Paid minus charged, brought back into 32 bits as the amounts' arithmetic wraps.
            std::int64_t diff = std::int64_t{*referenceInt(paid)} - *referenceInt(charged);
            if (diff > std::numeric_limits<std::int32_t>::max())
                diff -= std::int64_t{1} << 32;
            else if (diff < std::numeric_limits<std::int32_t>::min())
                diff += std::int64_t{1} << 32;
            balance = referenceDecimal(static_cast<std::int32_t>(diff));
        }
        require(grid.cell(2, r) == balance, "balance cell");
    }
    return 0;
}

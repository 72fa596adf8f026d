#pragma once

#include "ActivityList.h"
#include "Backups.h"
#include "CellTable.h"
#include "Channel.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "FileSystem.h"
#include "TAbonent.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DialogFields;
class TableCells;

// The most records the table takes: row numbers, counts and positions are ints, and the grid
// has a heading row and the table a staging slot on top of the records.
inline constexpr long long kMaxRecords = INT_MAX - 2;

// Dialog input refused before anything is written; `box` is the field to put right.
class InputError : public AppError {
public:
    enum Box { Fio, SummaVnes, SummaMtr };
    InputError(const std::string& message, Box field) : AppError(message), box(field) {}
    Box box;
};

// Refuses, with a message naming the box, dialog input that could not be stored and read back
// as it was typed: a name longer than its field, an amount that is not an integer of at most
// ten characters in the 32-bit range (an empty amount is allowed), or amounts whose balance
// does not fit 32 bits.
void checkFields(const DialogFields& fields);

// The subscribers: the data file, the table that mirrors it, and the channels that reach it.
// The data file is the truth; every change to it is followed by a full reload of the table.
// A change that cannot keep the data file as it was in the backup folder first is refused.
// Record positions are 0-based file positions; table slot and grid row r hold position r - 1.
class SubscriberStore {
public:
    SubscriberStore();
    ~SubscriberStore();

    // Table slots 1..KolZap hold the loaded records; slot 0 is unused. Slots are never
    // cleared: a load overwrites 1..KolZap and leaves the others as they were.
    std::vector<TAbonent> Abonenty = std::vector<TAbonent>(1);
    int KolZap = 0;
    // Activity text of the record shown in each grid row (index = row; 0 unused).
    ActivityList AktivSpisok;
    // A copy of the record that the last completed PoiskSapis read.
    TAbonent TekZapis{};

    Channel FAbonent{kAbonentSize};
    Channel FCopf{kAbonentSize};

    // Dates the copies of the data file kept in kBackupFolderName: one before the first change
    // of the data file that this store makes (one store serves one run of the program) and one
    // before every delete.
    BackupClock backupClock = localTimeNow;

    enum class LoadResult { Loaded, NoDataFile };

    // Loads the data file into the table, the activity list and the grid (one row per record
    // after the heading row; phone, long-distance charge and balance). Returns NoDataFile,
    // changing nothing, when there is no data file. On a failure the rows and slots filled so
    // far keep their new contents. A change that an earlier run left half made is rolled back
    // first. A grid that takes its texts from a source shows the rows straight from the table,
    // making each text when it is drawn.
    LoadResult load(CellTable& grid);

    // Whether the table shows the data file as it is: true after a complete load, false after
    // a load that stopped early and after every change until the next load. Exports, deletes and
    // changes picked by position need it.
    bool tableMatchesFile() const { return tableMatchesFile_; }

    // Whether there is a data file; throws when that cannot be told or a folder stands in its
    // place.
    bool dataFileExists();

    // Binds the data channel to a file picked by the operator; nothing is read.
    void bindPicked(const std::string& path);

    // Recomputes the balance column from the table for every data row of the grid; rows that
    // the grid shows straight from the table recompute theirs when drawn.
    void Raschet(CellTable& grid) const;

    // Number of table records among the grid's data rows whose activity equals the text.
    int Podchet(std::string_view aktivnost, const CellTable& grid) const;

    // Creates the data file from the table followed by a new record built from the dialog's
    // fields; the file appears whole or not at all. When a data file has appeared meanwhile, the
    // record is appended to it instead.
    void createDataFile(const DialogFields& fields);

    // Writes the records the last load read from the data file to the file at `path`, in the
    // data file's format, replacing it whole; a record built for an add that failed is not among
    // them. Refused onto the data file itself and while the table does not match the file.
    void exportTable(const std::string& path);

    // Appends a record built from the dialog's fields to the data file.
    void Addsapis(const DialogFields& fields);

    // Reads the record at `position` into the dialog's fields and TekZapis, and leaves the data
    // file open and standing on that record for EditSapis or writeBackSwitchedOff.
    void PoiskSapis(long long position, DialogFields& fields);

    // True while the data file stands on the record that the last PoiskSapis loaded.
    bool standsOnLoadedRecord() const;

    // Writes a record built from the dialog's fields over the record that PoiskSapis loaded,
    // and closes the data file. Writes nothing unless standsOnLoadedRecord() and the fields
    // pass checkFields.
    void EditSapis(const DialogFields& fields);

    // Writes TekZapis, its activity set to "Выкл", over the record that PoiskSapis loaded, and
    // closes the data file. Writes nothing unless standsOnLoadedRecord().
    void writeBackSwitchedOff();

    // Closes the data file if a PoiskSapis left it open; used when an edit is abandoned.
    void releaseDataFile();

    // Removes the record at `position` once `confirm` (asked at most once, when the record has
    // been reached) says so. The records that stay are copied to the copy file, which then
    // replaces the data file in one step, the old data file kept in the backup folder; when no
    // record is at that position the copy is removed and the data file stays as it was. Returns
    // true when the record was offered. Refused while the table does not match the file, since the
    // position was picked in it.
    bool DeleteSapis(long long position, const std::function<bool()>& confirm);

    // Keeps the data file as it is now in the backup folder, unless this store has done so
    // already: every change to the data file calls it before it writes. A missing or empty data
    // file needs no copy. Throws AppError, naming the folder and the reason, when the copy cannot
    // be made.
    void backUpBeforeFirstChange();

    // Scans the whole data file for records whose phone equals `phone` byte for byte and calls
    // `onMatch` with the record's grid row (position + 1) and the record, for each match.
    void PoiskSApis2(std::string_view phone,
                     const std::function<void(long long row, const TAbonent&)>& onMatch);

    TAbonent& slot(int r);

    // The program's own file in the current folder that `path` names, if any.
    static const char* ownFileAt(const std::string& path);

private:
    enum class Amounts { Missing, Integers, NotIntegers };
    static Amounts amountsOf(const TAbonent& rec);
    // Amounts in a form other than plain decimal digits, told apart the slower way.
    [[gnu::noinline]] static Amounts otherAmountsOf(const TAbonent& rec);
    Amounts readShownRecord(CellTable& grid, int r);
    void bindData(const std::string& name);
    void fillRecord(TAbonent& rec, const DialogFields& fields) const;
    TAbonent& stageNewRecord(const DialogFields& fields);
    PathKind dataFileKind();
    void requireTableMatchesFile() const;
    long long takeLoadedPosition();
    void overwrite(long long position, const TAbonent& rec);
    std::string backUpDataFile(BackupBy how);

    std::optional<long long> loadedPosition_;
    bool backedUp_ = false;
    bool tableMatchesFile_ = true;
    // Table slots 1..loadedCount_ hold records read from the data file by the last load.
    int loadedCount_ = 0;
    // What a grid shows of the table: texts made from the slots when they are read.
    std::shared_ptr<TableCells> cells_;
};

// Balance text of a record (paid minus charged), or nothing when either amount is empty.
// Throws ConvertError when an amount is not an integer.
std::optional<std::string> balanceOf(const TAbonent& rec);

// The string grid's cells: texts set one by one and texts made from a source when they are
// read, held against a table that copies every text; the store's loads and balances shown
// through both; and a grid of a million rows that draws only what is visible.
#include "CellTable.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "FileSystem.h"
#include "Records.h"
#include "StringGrid.h"
#include "SubscriberStore.h"
#include "TempDir.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <random>

namespace {

// Texts fixed when the source is made: "<tag><col>,<row>", and none for some cells and for
// every row past `rows`.
class FixedSource : public CellSource {
public:
    FixedSource(char tag, int rows) : tag_(tag), rows_(rows) {}
    bool cellText(int col, int row, std::string& out) const override {
        if (row < 1 || row > rows_ || (row * 7 + col * 3 + tag_) % 5 == 0)
            return false;
        out.assign(1, tag_).append(std::to_string(col)).append(",").append(std::to_string(row));
        return true;
    }

private:
    char tag_;
    int rows_;
};

// Counts the texts it makes.
class CountingSource : public CellSource {
public:
    bool cellText(int col, int row, std::string& out) const override {
        ++made;
        out = std::to_string(row) + ":" + std::to_string(col);
        return true;
    }
    mutable long long made = 0;
};

// The differences between two tables, or an empty text when they hold the same cells.
QString difference(const CellTable& grid, const CellTable& copy) {
    if (grid.rowCount() != copy.rowCount())
        return QStringLiteral("rows %1, expected %2").arg(grid.rowCount()).arg(copy.rowCount());
    for (int r = 0; r < copy.rowCount(); ++r)
        for (int c = 0; c < copy.colCount(); ++c)
            if (grid.cell(c, r) != copy.cell(c, r))
                return QStringLiteral("cell %1,%2: '%3', expected '%4'")
                    .arg(c)
                    .arg(r)
                    .arg(QString::fromStdString(grid.cell(c, r)),
                         QString::fromStdString(copy.cell(c, r)));
    return {};
}

// Forwards to the real file system, except that the n-th read fails or returns only 50 bytes, less
// than a record.
class ReadFaults : public FileSystem {
public:
    enum Kind { None, Fails, CutShort };
    ReadFaults(Kind kind, int nth) : kind_(kind), nth_(nth) {}

    int open(const std::string& p, int f, mode_t m) override { return real().open(p, f, m); }
    ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) override {
        if (kind_ != None && ++reads_ == nth_) {
            if (kind_ == Fails) {
                errno = EIO;
                return -1;
            }
            return real().pread(fd, buf, std::min<std::size_t>(n, 50), offset);
        }
        return real().pread(fd, buf, n, offset);
    }
    ssize_t pwrite(int fd, const void* b, std::size_t n, off_t o) override {
        return real().pwrite(fd, b, n, o);
    }
    off_t size(int fd) override { return real().size(fd); }
    int truncate(int fd, off_t s) override { return real().truncate(fd, s); }
    int fsync(int fd) override { return real().fsync(fd); }
    int close(int fd) override { return real().close(fd); }
    int unlink(const std::string& p) override { return real().unlink(p); }
    int rename(const std::string& a, const std::string& b) override { return real().rename(a, b); }
    int link(const std::string& a, const std::string& b) override { return real().link(a, b); }
    int mkdir(const std::string& p, mode_t m) override { return real().mkdir(p, m); }
    int listFolder(const std::string& p, std::vector<std::string>& n) override {
        return real().listFolder(p, n);
    }
    int syncFolderOf(const std::string& p) override { return real().syncFolderOf(p); }
    int stat(const std::string& p, PathKind& k) override { return real().stat(p, k); }

private:
    static FileSystem& real() { return realFileSystem(); }
    Kind kind_;
    int nth_;
    int reads_ = 0;
};

// What a store operation came to: its result or the message it threw.
template <typename F> std::string outcome(F&& run) {
    try {
        run();
        return "done";
    } catch (const std::exception& e) {
        return e.what();
    }
}

} // namespace

class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    void gridShowsWhatACopyingTableHolds();
    void storeShowsTheSameInTheGridAsInACopy_data();
    void storeShowsTheSameInTheGridAsInACopy();
    void aMillionRowsAreDrawnAsFewAsAreVisible();
    void cellsLookAsTheStyleDrawsThem();
};

// Cells set, rows dropped and added, and sources given to some rows and columns, in random
// order: the grid, which makes the sources' texts when read, reads as a table that copies them.
void StringGridTest::gridShowsWhatACopyingTableHolds() {
    const ColumnSet columnChoices[] = {kAllColumns, columnBit(0), columnBit(2),
                                       columnBit(0) | columnBit(1), 0};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
        GridModel grid(3, 2);
        MemoryCellTable copy(3, 2);
        std::shared_ptr<const CellSource> sources[2] = {std::make_shared<FixedSource>('a', 9),
                                                        std::make_shared<FixedSource>('b', 4)};
        char nextTag = 'c';
        QStringList log;
        for (int step = 0; step < 300; ++step) {
            const int rows = copy.rowCount();
            switch (pick(0, 4)) {
            case 0: {
                const int col = pick(-1, 3);
                const int row = pick(-1, rows);
                const std::string text = QStringLiteral("t%1").arg(step).toStdString();
                log << QStringLiteral("set %1,%2").arg(col).arg(row);
                grid.setCell(col, row, text);
                if (col >= 0 && col < 3 && row >= 0 && row < rows)
                    copy.setCell(col, row, text);
                break;
            }
            case 1: {
                const int n = pick(1, 12);
                log << QStringLiteral("rows %1").arg(n);
                grid.setRowCount(n);
                copy.setRowCount(n);
                break;
            }
            case 2:
            case 3: {
                const auto& source = sources[pick(0, 1)];
                const int last = pick(-1, rows + 2);
                const ColumnSet columns = columnChoices[pick(0, 4)];
                log << QStringLiteral("show %1 to row %2, columns %3")
                           .arg(source == sources[0] ? 0 : 1)
                           .arg(last)
                           .arg(columns, 0, 16);
                grid.showSource(source, last, columns);
                copy.showSource(source, last, columns);
                break;
            }
            default: {
                // The grid keeps a source alive that no one else holds any more.
                const int which = pick(0, 1);
                log << QStringLiteral("new source %1").arg(which);
                sources[which] = std::make_shared<FixedSource>(nextTag, pick(0, 12));
                nextTag = nextTag == 'z' ? 'c' : static_cast<char>(nextTag + 1);
                break;
            }
            }
            const QString diff = difference(grid, copy);
            QVERIFY2(
                diff.isEmpty(),
                qPrintable(QStringLiteral("seed %1: %2 after\n  %3")
                               .arg(seed)
                               .arg(diff, log.mid(log.size() - 12).join(QStringLiteral("\n  ")))));
            QVERIFY(grid.cell(3, 0).empty());
            QVERIFY(grid.cell(0, grid.rowCount()).empty());
        }
    }
}

namespace {

// One store showing its table in a grid, another copying it into a table; each step is done to
// both and then the two are held side by side.
class StoreSides {
public:
    StoreSides() {
        for (int c = 0; c < 3; ++c) {
            grid_.setCell(c, 0, "heading");
            copy_.setCell(c, 0, "heading");
        }
    }

    // A data file of `count` records numbered from `first`; the records listed in `empty` lack
    // the amount paid and those in `bad` have one that is no integer.
    void file(int count, int first = 0, std::vector<int> empty = {}, std::vector<int> bad = {}) {
        std::vector<TAbonent> records;
        for (int i = 1; i <= count; ++i) {
            const int n = first + i;
            std::string paid = std::to_string(100 * n);
            if (std::find(empty.begin(), empty.end(), i) != empty.end())
                paid.clear();
            if (std::find(bad.begin(), bad.end(), i) != bad.end())
                paid = "12a";
            records.push_back(makeRecord(u"А", std::to_string(70000000000LL + n), std::to_string(n),
                                         paid, u"Вкл"));
        }
        writeFile("abonent", fileOf(records));
        step(QStringLiteral("file of %1 from %2").arg(count).arg(first));
    }
    void records(const std::vector<TAbonent>& list) {
        writeFile("abonent", fileOf(list));
        step(QStringLiteral("file of %1").arg(list.size()));
    }
    void noFile() {
        std::remove("abonent");
        step(QStringLiteral("no data file"));
    }
    void load(ReadFaults::Kind fault = ReadFaults::None, int nth = 0) {
        std::string shown, copied;
        {
            ReadFaults faults(fault, nth);
            ScopedFileSystem use(faults);
            shown = outcome([&] { gridStore_->load(grid_); });
        }
        {
            ReadFaults faults(fault, nth);
            ScopedFileSystem use(faults);
            copied = outcome([&] { copyStore_->load(copy_); });
        }
        step(QStringLiteral("load, read fault %1 at read %2").arg(fault).arg(nth), shown, copied);
    }
    void raschet() {
        const std::string shown = outcome([&] { gridStore_->Raschet(grid_); });
        const std::string copied = outcome([&] { copyStore_->Raschet(copy_); });
        step(QStringLiteral("Raschet"), shown, copied);
    }
    void set(int col, int row, const std::string& text = "typed") {
        grid_.setCell(col, row, text);
        copy_.setCell(col, row, text);
        step(QStringLiteral("set %1,%2").arg(col).arg(row));
    }
    void rows(int n) {
        grid_.setRowCount(n);
        copy_.setRowCount(n);
        step(QStringLiteral("rows %1").arg(n));
    }
    // The grid outlives the store whose rows it shows.
    void newStore() {
        gridStore_ = std::make_unique<SubscriberStore>();
        copyStore_ = std::make_unique<SubscriberStore>();
        step(QStringLiteral("new store"));
    }

    int rowCount() const { return copy_.rowCount(); }
    const CellTable& grid() const { return grid_; }
    // What went wrong first, with the steps that led there; empty while the two agree.
    const QString& failure() const { return failure_; }

private:
    void step(const QString& what, const std::string& shown = {}, const std::string& copied = {}) {
        log_ << what;
        if (!failure_.isEmpty())
            return;
        QString diff = difference(grid_, copy_);
        if (shown != copied)
            diff = QStringLiteral("'%1', expected '%2'")
                       .arg(QString::fromStdString(shown), QString::fromStdString(copied));
        if (!diff.isEmpty())
            failure_ = diff + QStringLiteral(" after\n  ") +
                       log_.mid(log_.size() - 12).join(QStringLiteral("\n  "));
    }

    GridModel grid_{3, 2};
    MemoryCellTable copy_{3, 2};
    std::unique_ptr<SubscriberStore> gridStore_ = std::make_unique<SubscriberStore>();
    std::unique_ptr<SubscriberStore> copyStore_ = std::make_unique<SubscriberStore>();
    QStringList log_;
    QString failure_;
};

} // namespace

void StringGridTest::storeShowsTheSameInTheGridAsInACopy_data() {
    QTest::addColumn<std::function<void(StoreSides&)>>("steps");
    using Steps = std::function<void(StoreSides&)>;
    QTest::newRow("typed cells, then balances recomputed") << Steps([](StoreSides& s) {
        s.file(4, 0, {3});
        s.load();
        s.set(0, 1);
        s.set(2, 2);
        s.set(2, 3);
        s.raschet();
    });
    QTest::newRow("an empty amount over a shown row keeps its balance") << Steps([](StoreSides& s) {
        s.file(3);
        s.load();
        s.file(3, 10, {2});
        s.load();
        s.raschet();
    });
    QTest::newRow("a bad amount over a longer list, balances recomputed")
        << Steps([](StoreSides& s) {
               s.file(6);
               s.load();
               s.file(6, 10, {}, {2});
               s.load();
               s.set(2, 5);
               s.set(2, 1);
               s.raschet();
           });
    QTest::newRow("a bad amount in a longer list than the last") << Steps([](StoreSides& s) {
        s.file(2);
        s.load();
        s.file(5, 10, {}, {4});
        s.load();
        s.raschet();
    });
    QTest::newRow("a failed and a cut short read over shown rows") << Steps([](StoreSides& s) {
        s.file(1000);
        s.load();
        s.file(1000, 5000, {870});
        s.load(ReadFaults::CutShort, 2);
        s.raschet();
        s.load(ReadFaults::Fails, 2);
        s.load(ReadFaults::CutShort, 1);
        s.raschet();
    });
    QTest::newRow("a new store's failed load over the old store's rows")
        << Steps([](StoreSides& s) {
               s.file(5, 0, {4});
               s.load();
               s.newStore();
               s.file(5, 10, {}, {2});
               s.load();
               s.raschet();
               s.newStore();
               s.raschet();
           });
    QTest::newRow("rows dropped and added between loads") << Steps([](StoreSides& s) {
        s.file(4);
        s.load();
        s.rows(2);
        s.rows(6);
        s.set(2, 5);
        s.raschet();
        s.noFile();
        s.load();
    });
    QTest::newRow("random, seeds 1 to 12") << Steps([](StoreSides& s) {
        const char* amounts[] = {"0", "123", "-45", "999999999", "2147483647", "-2147483648"};
        for (unsigned seed = 1; seed <= 12 && s.failure().isEmpty(); ++seed) {
            std::mt19937 random(seed);
            auto pick = [&](int lo, int hi) {
                return std::uniform_int_distribution(lo, hi)(random);
            };
            auto amount = [&]() -> std::string {
                const int roll = pick(0, 99);
                if (roll < 10)
                    return "";
                if (roll < 15)
                    return roll == 10 ? "12a" : roll == 11 ? " 7" : "$1F";
                return amounts[pick(0, 5)];
            };
            for (int step = 0; step < 120; ++step) {
                switch (pick(0, 6)) {
                case 0: {
                    // Mostly a few records; now and then more than one read brings in.
                    const int roll = pick(0, 9);
                    if (roll == 0) {
                        s.noFile();
                        break;
                    }
                    const int n = roll < 8 ? pick(0, 8) : pick(860, 1000);
                    std::vector<TAbonent> list;
                    for (int i = 0; i < n; ++i)
                        list.push_back(makeRecord(u"А", std::to_string(pick(0, 99999)), amount(),
                                                  amount(), u"Вкл"));
                    s.records(list);
                    break;
                }
                case 1:
                case 2:
                    if (pick(0, 2) > 0)
                        s.load();
                    else
                        s.load(static_cast<ReadFaults::Kind>(pick(1, 2)), pick(1, 2));
                    break;
                case 3:
                    s.raschet();
                    break;
                case 4:
                    if (s.rowCount() > 1)
                        s.set(pick(0, 2), pick(1, s.rowCount() - 1));
                    break;
                case 5:
                    s.rows(pick(1, s.rowCount() + 2));
                    break;
                default:
                    s.newStore();
                    break;
                }
            }
        }
    });
}

// The store's loads (whole, stopped at a bad amount, a failed read or a record cut short),
// balances recomputed, cells set by hand, rows dropped and stores replaced: the grid that
// shows the table's rows reads as a table given a copy of every text.
void StringGridTest::storeShowsTheSameInTheGridAsInACopy() {
    QFETCH(std::function<void(StoreSides&)>, steps);
    TempDir dir;
    StoreSides sides;
    steps(sides);
    QVERIFY2(sides.failure().isEmpty(), qPrintable(sides.failure()));
}

// A grid of the main window's size over a million rows makes the texts of the rows it draws,
// wherever it is scrolled, and of the cells read; nothing is made before.
void StringGridTest::aMillionRowsAreDrawnAsFewAsAreVisible() {
    constexpr int kRows = 1000000;
    StringGrid grid;
    grid.resize(401, 473);
    const char* headings[] = {"Phone", "Charge", "Balance"};
    for (int c = 0; c < 3; ++c) {
        grid.setCells(c, 0, QString::fromLatin1(headings[c]));
        grid.setColWidth(c, 120);
    }
    auto source = std::make_shared<CountingSource>();
    grid.setRowCount(kRows + 1);
    grid.cells().showSource(source, kRows, kAllColumns);
    QCOMPARE(source->made, 0LL);

    // Each drawing makes the visible cells' texts, a few times over at most.
    const int visibleCells = 3 * (grid.height() / grid.verticalHeader()->defaultSectionSize() + 2);
    for (bool bottom : {false, true}) {
        if (bottom)
            grid.scrollToBottom();
        source->made = 0;
        const QImage picture = grid.grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY2(source->made > 0 && source->made <= 4 * visibleCells,
                 qPrintable(QStringLiteral("%1 texts made").arg(source->made)));
    }
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Balance"));

    source->made = 0;
    QCOMPARE(grid.Cells(1, kRows), QStringLiteral("1000000:1"));
    QCOMPARE(grid.Cells(0, 1), QStringLiteral("1:0"));
    QCOMPARE(source->made, 2LL);
}

namespace {

// The standard delegate less the focus frame, as the grid's cells were first drawn.
class StyledCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

} // namespace

// Digits, Cyrillic, empty and selected cells, texts too wide for their column and texts of two
// lines, in a grid that has focus, one that has not and one disabled, with its grid lines:
// pixel for pixel as the style and the view draw them.
void StringGridTest::cellsLookAsTheStyleDrawsThem() {
    const char16_t* texts[] = {u"80000000001",
                               u"-214748364",
                               u"0",
                               u"Иванов И.И.",
                               u"",
                               u"Вкл",
                               u"длинный текст в узкой колонке",
                               u"две\nстроки",
                               u"  7 ",
                               u"Ж"};
    // Colours of their own in each state, so that a colour taken from the wrong one shows.
    QPalette palette;
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        palette.setColor(groups[g], QPalette::Highlight, QColor(200, 40 * g, 0));
        palette.setColor(groups[g], QPalette::HighlightedText, QColor(0, 40 * g, 200));
        palette.setColor(groups[g], QPalette::Text, QColor(40 * g, 120, 0));
    }
    enum State { Inactive, Active, Disabled };
    // The grid drawn by its own delegate and lines, or by the standard delegate and the view's
    // own stroked lines.
    auto picture = [&](State state, bool standard, int rows) {
        StringGrid grid;
        if (standard) {
            grid.setItemDelegate(new StyledCells(&grid));
            grid.setGridStyle(Qt::SolidLine);
        }
        grid.setPalette(palette);
        grid.resize(300, 260);
        grid.setColWidth(0, 120);
        grid.setColWidth(1, 50);
        grid.setColWidth(2, 100);
        grid.setRowCount(rows);
        for (int c = 0; c < 3; ++c) {
            grid.setCells(c, 0, QStringLiteral("Заголовок %1").arg(c));
            for (int r = 1; r < rows; ++r)
                grid.setCells(c, r, QString::fromUtf16(texts[(r * 3 + c) % std::size(texts)]));
        }
        grid.selectCell(0, std::min(3, rows - 1));
        if (state == Active) {
            grid.show();
            grid.activateWindow();
            grid.setFocus();
            if (!QTest::qWaitForWindowActive(&grid))
                return QImage();
        }
        grid.setEnabled(state != Disabled);
        QCoreApplication::processEvents();
        return grid.grab().toImage();
    };
    // Rows past the bottom, rows filling it, and a grid with no fixed heading row.
    for (int rows : {9, 30, 1}) {
        for (State state : {Inactive, Active, Disabled}) {
            const QImage ours = picture(state, false, rows);
            QVERIFY(!ours.isNull());
            QCOMPARE(ours, picture(state, true, rows));
        }
    }
}

QTEST_MAIN(StringGridTest)
#include "tst_stringgrid.moc"

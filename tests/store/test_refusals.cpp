// What the store refuses before it writes anything: input it could not read back, exports that
// would cut the list short or land on the program's own files, files that are not what they
// should be, a data folder that cannot be written; and what stays possible on a list that
// stopped loading at a bad amount.
#include "CpLiteral.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "MemoryFileSystem.h"
#include "Records.h"
#include "SettingsFile.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

struct RefusalTest : ::testing::Test {
    TempDir dir;
    SubscriberStore store;

    static SubscriberFields valid() {
        return {cp(u"Орлова Анна"), "89035550101", "300", "45", cp(u"Вкл")};
    }
};

} // namespace

TEST_F(RefusalTest, InputThatCouldNotBeReadBackIsRefusedNamingItsBox) {
    const std::string paidBox = cp(u"«Сумма внесенная абонентом»");
    const std::string chargedBox = cp(u"«Сумма за (МТР)»");
    struct Case {
        std::u16string fio;
        const char* paid;
        const char* charged;
        std::string refusalNames; // "" when accepted
        std::string quoted;
    } cases[] = {
        {u"Орлова Анна", "300", "45", "", ""},
        {std::u16string(30, u'Ж'), "", "", "", ""}, // empty amounts are allowed
        {u"А", "-15", "007", "", ""},
        {u"А", "2147483647", "$FF", "", ""},
        {u"А", "$80000000", "0", "", ""}, // -2147483648 in nine characters
        {u"А", " 12", "-2147483", "", ""},
        {std::u16string(31, u'Ж'), "0", "0", cp(u"«Ф.И.О. абонента»"), cp(u"введено 31")},
        {u"А", "12,50", "0", paidBox, cp(u"«12,50»")},
        {u"А", "0", "12345678901", chargedBox, cp(u"«12345678901»")},
        {u"А", "2147483648", "0", paidBox, cp(u"«2147483648»")},
        {u"А", "0", "-2147483648", chargedBox, cp(u"«-2147483648»")}, // 11 characters
        {u"А", "9999999999", "0", paidBox, cp(u"от -999999999 до 2147483647")},
        // Each amount fits, their balance does not.
        {u"А", "2147483647", "-1", cp(u"Остаток"), cp(u"от -2147483648 до 2147483647")},
        {u"А", "-999999999", "2147483647", cp(u"Остаток"), cp(u"выходит за пределы")},
        {u"А", "2147483647", "0", "", ""},
        {u"А", "12 ", "0", paidBox, cp(u"«12 »")},
        {u"А", "0", "1e3", chargedBox, cp(u"«1e3»")},
        // A line break or tab would break the list's lines.
        {u"Иванов\nИван", "0", "0", cp(u"«Ф.И.О. абонента»"), cp(u"перевод строки")},
        {u"\tПетрова", "0", "0", cp(u"«Ф.И.О. абонента»"), cp(u"табуляция")},
        {u"Сидоров\r", "0", "0", cp(u"«Ф.И.О. абонента»"), cp(u"Замените его пробелом")},
    };
    for (const Case& c : cases) {
        SubscriberFields f = valid();
        f.fio = cp(c.fio);
        SCOPED_TRACE(f.fio);
        f.summaVnes = c.paid;
        f.summaMtr = c.charged;
        SCOPED_TRACE(std::string(c.paid) + " / " + c.charged);
        const std::string message = messageOf([&] { checkFields(f); });
        if (c.refusalNames.empty()) {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_NE(message.find(c.refusalNames), std::string::npos) << message;
        EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
        EXPECT_NE(message.find(cp(u"Ничего не записано.")), std::string::npos) << message;
    }
    SubscriberFields f = valid();
    f.aktivnost = cp(u"Вкл\n");
    EXPECT_NE(messageOf([&] { checkFields(f); }).find(cp(u"«Активность абонента»")),
              std::string::npos);
}

TEST_F(RefusalTest, ARefusedRecordIsNeverWritten) {
    SubscriberFields bad = valid();
    bad.summaVnes = "12,50";
    // No data file yet: the first subscriber is not created.
    EXPECT_NE(messageOf<InputError>([&] { store.add(bad); }), "");
    EXPECT_FALSE(std::filesystem::exists("abonent"));
    EXPECT_FALSE(std::filesystem::exists("copf"));

    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    store.load();
    EXPECT_NE(messageOf<InputError>([&] { store.add(bad); }), "");
    EXPECT_NE(messageOf<InputError>([&] { store.overwrite(1, store.record(1), bad); }), "");
    EXPECT_EQ(readFile("abonent"), before);
    EXPECT_FALSE(std::filesystem::exists("abonent-backups"));
}

// The export goes nowhere the program keeps its own data, whether that file is there yet or
// not: an export there would be overwritten or removed by the program later.
TEST_F(RefusalTest, ExportNeverWritesOverTheProgramsOwnFiles) {
    const std::string before = fileOf(numberedRecords(4));
    writeFile("abonent", before);
    std::filesystem::create_symlink("abonent", "link-to-data");
    store.load();
    const std::string refusal =
        cp(u"Выгрузить список в сам файл данных «abonent» нельзя: выберите другой файл.");
    for (const std::string& path :
         {std::string("abonent"), std::string("./abonent"), std::string("link-to-data"),
          (dir.path() / "abonent").string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(messageOf([&] { store.exportTo(path); }), refusal);
    }
    EXPECT_EQ(readFile("abonent"), before);
    for (const char* own :
         {"abonent.lock", "abonent-journal", "copf", "NAstroiki", "NAstroiki.new"}) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(testing::Message() << own << (there ? ", there" : ", not there"));
            std::filesystem::remove(own);
            if (there)
                writeFile(own, "kept");
            for (const std::string& path : {std::string(own), (dir.path() / own).string()}) {
                EXPECT_EQ(messageOf([&] { store.exportTo(path); }),
                          cp(u"В файле «") + own +
                              cp(u"» программа хранит свои служебные данные: выберите для "
                                 u"выгрузки другой файл."));
            }
            if (there)
                EXPECT_EQ(readFile(own), "kept");
            else
                EXPECT_FALSE(std::filesystem::exists(own));
        }
    }
}

TEST_F(RefusalTest, ExportOfAListThatIsNotTheWholeFileIsRefused) {
    // 54 records, the second with an amount that is not a number.
    auto records = numberedRecords(54);
    records[1].SummaVnes.assign("12a");
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    writeFile("list", "an older export");
    store.load();
    ASSERT_TRUE(store.unread());
    EXPECT_EQ(messageOf([&] { store.exportTo("list"); }),
              cp(u"Список на экране не совпадает с файлом данных: он прочитан не полностью. "
                 u"Выгрузка не выполнена, чтобы не записать неполный список."));
    EXPECT_EQ(readFile("list"), "an older export");
    EXPECT_EQ(readFile("abonent"), before);
}

// After a change the list is out of date until it is read again: the export refuses it, and a
// change picked in it finds another record at the position and writes nothing.
TEST_F(RefusalTest, AChangePickedInAnOutOfDateListIsRefused) {
    writeFile("abonent", fileOf(numberedRecords(5)));
    store.load();
    EXPECT_TRUE(store.current());
    const TAbonent second = store.record(1);
    store.remove(1, second);
    EXPECT_FALSE(store.current());
    const std::string afterDelete = readFile("abonent");
    EXPECT_EQ(messageOf([&] { store.remove(1, second); }),
              cp(u"В файле данных на этом месте теперь другая запись: список изменился с тех "
                 u"пор, как он был прочитан. Ничего не изменено."));
    EXPECT_EQ(messageOf([&] { store.exportTo("list"); }),
              cp(u"Список на экране не совпадает с файлом данных: после изменения его не удалось "
                 u"перечитать. Выгрузка не выполнена, чтобы не записать устаревший список."));
    EXPECT_EQ(readFile("abonent"), afterDelete);
    EXPECT_FALSE(std::filesystem::exists("list"));
    // A reload puts it right.
    store.load();
    store.remove(1, store.record(1));
    EXPECT_EQ(readFile("abonent").size(), 3 * kAbonentSize);

    // A file changed behind a list just read: the refusal leaves the list to be read again.
    store.load();
    ASSERT_TRUE(store.current());
    auto other = numberedRecords(3);
    other[0].Fio.assign("X");
    writeFile("abonent", fileOf(other));
    EXPECT_NE(messageOf([&] { store.overwrite(0, store.record(0), fieldsOf(store.record(0))); }),
              "");
    EXPECT_FALSE(store.current());
    EXPECT_EQ(readFile("abonent"), fileOf(other));
}

// A list that stopped loading at an amount that is not an integer stays workable: the rows shown
// are edited, switched off and deleted, the records after them kept; the bad record is saved
// once its amounts are integers, or deleted, and then the whole file is read.
TEST_F(RefusalTest, AListStoppedAtABadAmountStaysWorkable) {
    auto records = numberedRecords(6);
    records[3].SummaVnes.assign("12,50");
    const std::string before = fileOf(records);
    const SubscriberFields fixed = {records[3].Fio.str(), records[3].Telefon.str(), "1250",
                                    records[3].SummaMtr.str(), records[3].Aktivnost.str()};
    const SubscriberFields other = valid();
    auto reloaded = [&] {
        store.load();
        return readFile("abonent");
    };
    writeFile("abonent", before);
    store.load();
    ASSERT_EQ(store.count(), 4);

    store.overwrite(0, store.record(0), other);
    auto expected = records;
    expected[0] = recordOf(other);
    EXPECT_EQ(reloaded(), fileOf(expected));
    store.switchOff(2, store.record(2));
    expected[2].Aktivnost.assign(cp(u"Выкл"));
    EXPECT_EQ(reloaded(), fileOf(expected));
    store.remove(1, store.record(1));
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(reloaded(), fileOf(expected)) << "the records not shown are kept";
    ASSERT_EQ(store.count(), 3);
    ASSERT_TRUE(store.unread());

    // The bad record, now at position 2: refused as it is, saved once its amount is an integer.
    SubscriberFields asStored = fieldsOf(store.record(2));
    EXPECT_NE(messageOf<InputError>([&] { store.overwrite(2, store.record(2), asStored); }), "");
    store.overwrite(2, store.record(2), fixed);
    expected[2] = recordOf(fixed);
    EXPECT_EQ(reloaded(), fileOf(expected));
    EXPECT_EQ(store.count(), 5);
    EXPECT_FALSE(store.unread());

    // Or deleted.
    writeFile("abonent", before);
    store.load();
    store.remove(3, store.record(3));
    records.erase(records.begin() + 3);
    EXPECT_EQ(reloaded(), fileOf(records));
    EXPECT_EQ(store.count(), 5);
}

// A data folder or data file that can be read but not written: the list loads and shows, and
// every change is refused before anything is written, naming the folder and the reason.
TEST_F(RefusalTest, AReadOnlyDataFolderShowsTheListAndRefusesEveryChange) {
    const std::string before = fileOf(numberedRecords(3));
    const std::string folder = std::filesystem::current_path().string();
    struct Case {
        const char* name;
        const char* path;
        int err;
        std::u16string reason;
    } const cases[] = {
        {"a folder mounted read-only", ".", EROFS, u"диск подключён только для чтения"},
        {"a folder of another user", ".", EACCES, u"у программы нет прав на запись"},
        {"a data file of another user", "abonent", EACCES,
         u"файл данных «abonent» открыт только для чтения"},
        {"a data file on a read-only disk", "abonent", EROFS, u"диск подключён только для чтения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("abonent", before);
        // Refuses writing to one path, as the system would.
        struct ReadOnly : FaultyFileSystem {
            const char* path;
            int err;
            int mayWrite(const std::string& p) override {
                if (p == path)
                    return errno = err, -1;
                return FaultyFileSystem::mayWrite(p);
            }
        } fs;
        fs.path = c.path;
        fs.err = c.err;
        ScopedFileSystem use(fs);
        SubscriberStore fresh;
        ASSERT_EQ(fresh.load(), SubscriberStore::LoadResult::Loaded);
        ASSERT_EQ(fresh.count(), 3);
        const std::string why = cp(u"В папку с данными «") + folder +
                                cp(u"» сейчас нельзя записывать: ") + cp(c.reason) + ".";
        EXPECT_EQ(fresh.whyReadOnly(), why);
        const std::string refusal =
            why + cp(u" Список можно смотреть, но изменения не записываются; файл данных "
                     u"«abonent» остался прежним.");
        const TAbonent shown = fresh.record(1);
        EXPECT_EQ(messageOf([&] { fresh.add(valid()); }), refusal);
        EXPECT_EQ(messageOf([&] { fresh.overwrite(1, shown, valid()); }), refusal);
        EXPECT_EQ(messageOf([&] { fresh.switchOff(1, shown); }), refusal);
        EXPECT_EQ(messageOf([&] { fresh.remove(1, shown); }), refusal);
        EXPECT_EQ(readFile("abonent"), before);
        EXPECT_FALSE(std::filesystem::exists("abonent-backups"));
        EXPECT_FALSE(std::filesystem::exists("abonent-journal"));
        EXPECT_EQ(fresh.lookUp(shown.Telefon.view())->position, 1) << "lookups still read";
    }
    EXPECT_FALSE(store.whyReadOnly());
}

TEST_F(RefusalTest, FoldersInPlaceOfTheFilesAreNamedAndLeftAlone) {
    std::filesystem::create_directory("abonent");
    std::filesystem::create_directory("NAstroiki");
    const std::string dataRefusal = messageOf([&] { store.load(); });
    EXPECT_NE(dataRefusal.find(cp(u"Вместо файла данных «abonent» в папке лежит папка")),
              std::string::npos)
        << dataRefusal;
    EXPECT_EQ(messageOf([&] { store.add(valid()); }), dataRefusal);
    EXPECT_EQ(messageOf([&] { store.lookUp("1"); }), dataRefusal);

    SettingsFile settings;
    const std::string settingsRefusal = messageOf([&] { settings.read(); });
    EXPECT_NE(settingsRefusal.find(cp(u"Вместо файла настроек «NAstroiki»")), std::string::npos);
    settings.beginSave();
    EXPECT_EQ(messageOf([&] { static_cast<void>(settings.finishSave()); }), settingsRefusal);

    EXPECT_TRUE(std::filesystem::is_directory("abonent"));
    EXPECT_TRUE(std::filesystem::is_empty("abonent"));
    EXPECT_TRUE(std::filesystem::is_empty("NAstroiki"));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(std::filesystem::exists("NAstroiki.new"));
}

TEST_F(RefusalTest, AnExistenceCheckThatFailsWritesNothing) {
    const std::string before = fileOf(numberedRecords(2));
    writeFile("abonent", before);
    store.load();
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    // Never down the path that makes a new data file from the list.
    for (int err : {EIO, EACCES}) {
        fs.failAt(FaultyFileSystem::Stat, 1, err);
        EXPECT_EQ(codeOf([&] { store.add(valid()); }), ioCodeFromErrno(err));
        EXPECT_EQ(readFile("abonent"), before);
    }
}

namespace {

// Reports every file as `records` records long, whatever it holds.
class HugeFiles : public FaultyFileSystem {
public:
    explicit HugeFiles(long long records) : records_(records) {}
    off_t size(int) override { return static_cast<off_t>(records_ * kAbonentSize); }

private:
    long long records_;
};

} // namespace

TEST_F(RefusalTest, MoreRecordsThanTheListTakesAreRefused) {
    writeFile("abonent", fileOf(numberedRecords(2)));
    for (long long count : {1LL << 31, (1LL << 31) - 2, 1LL << 40}) {
        SCOPED_TRACE(count);
        HugeFiles fs(count);
        ScopedFileSystem use(fs);
        SubscriberStore fresh;
        EXPECT_EQ(messageOf([&] { fresh.load(); }),
                  cp(u"Файл данных слишком велик для списка программы: он не прочитан и не "
                     u"изменён."));
        EXPECT_EQ(messageOf([&] { fresh.add(valid()); }),
                  cp(u"Список абонентов заполнен: новый абонент не записан."));
    }
    EXPECT_EQ(readFile("abonent"), fileOf(numberedRecords(2)));
}

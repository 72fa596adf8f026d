// What the store refuses before it writes anything: input it could not read back, exports that
// would cut the list short, files that are not what they should be, and changes picked in a
// grid that no longer shows the data file.
#include "CpLiteral.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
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
    MemoryCellTable grid{3, 2};

    static MemoryFields valid() {
        MemoryFields f;
        f.Fio = cp(u"Орлова Анна");
        f.Telefon = "89035550101";
        f.SummaVnes = "300";
        f.SummaMtr = "45";
        f.Aktivnost = cp(u"Вкл");
        return f;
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
    };
    for (const Case& c : cases) {
        MemoryFields f = valid();
        f.Fio = cp(c.fio);
        f.SummaVnes = c.paid;
        f.SummaMtr = c.charged;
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
}

TEST_F(RefusalTest, ARefusedRecordIsNeverWritten) {
    MemoryFields bad = valid();
    bad.SummaVnes = "12,50";
    // No data file yet: the first subscriber is not created.
    EXPECT_NE(messageOf([&] { store.createDataFile(bad); }), "");
    EXPECT_FALSE(std::filesystem::exists("abonent"));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_EQ(store.KolZap, 0);

    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    store.load(grid);
    EXPECT_NE(messageOf([&] { store.Addsapis(bad); }), "");
    EXPECT_EQ(store.KolZap, 3);
    MemoryFields into;
    store.PoiskSapis(1, into);
    EXPECT_NE(messageOf([&] { store.EditSapis(bad); }), "");
    store.releaseDataFile();
    EXPECT_EQ(readFile("abonent"), before);
}

TEST_F(RefusalTest, ExportNeverWritesOverTheDataFile) {
    const std::string before = fileOf(numberedRecords(4));
    writeFile("abonent", before);
    std::filesystem::create_symlink("abonent", "link-to-data");
    store.load(grid);
    const std::string refusal =
        cp(u"Выгрузить список в сам файл данных «abonent» нельзя: выберите другой файл.");
    for (const std::string& path :
         {std::string("abonent"), std::string("./abonent"), std::string("link-to-data"),
          (dir.path() / "abonent").string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(messageOf([&] { store.exportTable(path); }), refusal);
    }
    EXPECT_EQ(readFile("abonent"), before);
    // Nor over the other files the program keeps beside it.
    for (const char* own : {"abonent.lock", "abonent-journal", "copf", "NAstroiki"}) {
        SCOPED_TRACE(own);
        writeFile(own, "kept");
        EXPECT_EQ(messageOf([&] { store.exportTable(own); }),
                  cp(u"В файле «") + own +
                      cp(u"» программа хранит свои служебные данные: выберите для выгрузки "
                         u"другой файл."));
        EXPECT_EQ(readFile(own), "kept");
    }
}

TEST_F(RefusalTest, ExportAfterALoadThatStoppedEarlyIsRefused) {
    // 54 records, the second with an amount that is not a number.
    auto records = numberedRecords(54);
    records[1].SummaVnes.assign("12a");
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    writeFile("list", "an older export");
    EXPECT_EQ(messageOf([&] { store.load(grid); }), "'12a' is not a valid integer value");
    const std::string refusal =
        cp(u"Список на экране не совпадает с файлом данных: он прочитан не полностью. Выгрузка "
           u"не выполнена, чтобы не записать неполный список.");
    EXPECT_EQ(messageOf([&] { store.exportTable("list"); }), refusal);
    EXPECT_EQ(readFile("list"), "an older export");
    EXPECT_EQ(readFile("abonent"), before);
}

TEST_F(RefusalTest, AChangePickedInAnOutOfDateGridIsRefused) {
    writeFile("abonent", fileOf(numberedRecords(5)));
    store.load(grid);
    EXPECT_TRUE(store.tableMatchesFile());
    ASSERT_TRUE(store.DeleteSapis(1, [] { return true; }));
    // The grid still shows five rows; row 2 is now another subscriber.
    EXPECT_FALSE(store.tableMatchesFile());
    const std::string afterDelete = readFile("abonent");
    const std::string stale =
        cp(u"Список на экране не совпадает с файлом данных: после последнего изменения его не "
           u"удалось перечитать. Ничего не изменено.");
    EXPECT_EQ(messageOf([&] { store.DeleteSapis(1, [] { return true; }); }), stale);
    MemoryFields into;
    EXPECT_EQ(messageOf([&] { store.PoiskSapis(1, into); }), stale);
    EXPECT_NE(messageOf([&] { store.exportTable("list"); }), "");
    EXPECT_EQ(readFile("abonent"), afterDelete);
    EXPECT_FALSE(std::filesystem::exists("list"));
    // A reload puts it right.
    store.load(grid);
    EXPECT_TRUE(store.DeleteSapis(1, [] { return true; }));
    EXPECT_EQ(readFile("abonent").size(), 3 * kAbonentSize);
}

TEST_F(RefusalTest, FoldersInPlaceOfTheFilesAreNamedAndLeftAlone) {
    std::filesystem::create_directory("abonent");
    std::filesystem::create_directory("NAstroiki");
    const std::string dataRefusal = messageOf([&] { store.load(grid); });
    EXPECT_NE(dataRefusal.find(cp(u"Вместо файла данных «abonent» в папке лежит папка")),
              std::string::npos)
        << dataRefusal;
    EXPECT_EQ(messageOf([&] { store.dataFileExists(); }), dataRefusal);
    EXPECT_EQ(messageOf([&] { store.createDataFile(valid()); }), dataRefusal);
    EXPECT_EQ(messageOf([&] { store.Addsapis(valid()); }), dataRefusal);

    SettingsFile settings;
    const std::string settingsRefusal = messageOf([&] { settings.read(); });
    EXPECT_NE(settingsRefusal.find(cp(u"Вместо файла настроек «NAstroiki»")), std::string::npos);
    settings.beginSave();
    EXPECT_EQ(messageOf([&] { settings.finishSave(); }), settingsRefusal);

    EXPECT_TRUE(std::filesystem::is_directory("abonent"));
    EXPECT_TRUE(std::filesystem::is_empty("abonent"));
    EXPECT_TRUE(std::filesystem::is_empty("NAstroiki"));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(std::filesystem::exists("NAstroiki.new"));
}

TEST_F(RefusalTest, AnExistenceCheckThatFailsWritesNothing) {
    const std::string before = fileOf(numberedRecords(2));
    writeFile("abonent", before);
    store.load(grid);
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.failAt(FaultyFileSystem::Stat, 1, EIO);
    EXPECT_EQ(messageOf([&] { store.dataFileExists(); }), "I/O error 1117");
    // Never down the path that makes a new data file from the table.
    fs.failAt(FaultyFileSystem::Stat, 1, EACCES);
    EXPECT_EQ(messageOf([&] { store.createDataFile(valid()); }), "File access denied");
    EXPECT_EQ(readFile("abonent"), before);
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

TEST_F(RefusalTest, MoreRecordsThanTheTableTakesAreRefused) {
    writeFile("abonent", fileOf(numberedRecords(2)));
    for (long long count : {1LL << 31, (1LL << 31) - 2, 1LL << 40}) {
        SCOPED_TRACE(count);
        HugeFiles fs(count);
        ScopedFileSystem use(fs);
        SubscriberStore fresh;
        EXPECT_EQ(messageOf([&] { fresh.load(grid); }),
                  cp(u"Файл данных слишком велик для списка программы: он не прочитан и не "
                     u"изменён."));
        EXPECT_EQ(messageOf([&] { fresh.Addsapis(valid()); }),
                  cp(u"Список абонентов заполнен: новый абонент не записан."));
        EXPECT_FALSE(fresh.FAbonent.isOpen());
    }
    EXPECT_EQ(readFile("abonent"), fileOf(numberedRecords(2)));
}

TEST_F(RefusalTest, AZeroByteInAnAmountIsShownInTheMessage) {
    auto records = numberedRecords(1);
    records[0].SummaMtr.assign(std::string("1\0"
                                           "2",
                                           3));
    writeFile("abonent", fileOf(records));
    EXPECT_EQ(messageOf([&] { store.load(grid); }), "'1?2' is not a valid integer value");
}

// The user guide: its source's markup becomes a Windows-1251 RTF document that word processors
// read with its headings, and an HTML page in UTF-8 that Qt's rich text (the program's own guide
// window) reads with the same headings, lists and notes; a source it cannot write stops the
// build naming the line.
#include "DataFolderFiles.h"
#include "guide.h"
#include "outputfolder.h"

#include "TempDir.h"
#include "Thrown.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string readAll(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// One paragraph of the document's body: its style number (\sN, 0 for none) and its text.
struct Paragraph {
    int style = 0;
    std::string text; // UTF-8
    bool operator==(const Paragraph&) const = default;
};

void PrintTo(const Paragraph& p, std::ostream* out) { *out << "\\s" << p.style << " " << p.text; }

// The body's paragraphs as a reader of RTF sees them: groups that are no text (tables, document
// properties, footers, list marks) are skipped; \'hh is a Windows-1251 byte, decoded with Qt's
// decoder rather than the program's own table.
std::vector<Paragraph> paragraphsOf(std::string_view rtf) {
    static const std::vector<std::string_view> hidden = {
        "fonttbl", "colortbl", "stylesheet", "info", "footer", "header", "pntext"};
    std::vector<Paragraph> out;
    std::vector<bool> skipping{false};
    QByteArray bytes;
    int style = 0;
    auto put = [&](char c) {
        if (!skipping.back())
            bytes += c;
    };
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            ++i;
            bool skip = skipping.back() || rtf.substr(i, 2) == "\\*";
            for (std::string_view word : hidden)
                skip = skip || (rtf.substr(i, 1) == "\\" && rtf.substr(i + 1, word.size()) == word);
            skipping.push_back(skip);
            continue;
        }
        if (c == '}') {
            if (skipping.size() > 1)
                skipping.pop_back();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            put(c);
            ++i;
            continue;
        }
        const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
        if (std::isalpha(static_cast<unsigned char>(next))) {
            std::size_t end = i + 1;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            const std::string_view word = rtf.substr(i + 1, end - i - 1);
            std::size_t digits = end;
            if (digits < rtf.size() && rtf[digits] == '-')
                ++digits;
            while (digits < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[digits])))
                ++digits;
            const int parameter =
                digits > end ? std::stoi(std::string(rtf.substr(end, digits - end))) : 0;
            i = digits < rtf.size() && rtf[digits] == ' ' ? digits + 1 : digits;
            if (skipping.back())
                continue;
            if (word == "par") {
                QStringDecoder cp1251("windows-1251");
                out.push_back({style, QString(cp1251.decode(bytes)).toStdString()});
                bytes.clear();
            } else if (word == "pard") {
                style = 0;
            } else if (word == "s") {
                style = parameter;
            } else if (word == "tab") {
                put('\t');
            }
            continue;
        }
        if (next == '\'') {
            put(static_cast<char>(std::stoi(std::string(rtf.substr(i + 2, 2)), nullptr, 16)));
            i += 4;
            continue;
        }
        if (next == '\\' || next == '{' || next == '}')
            put(next);
        else if (next == '~')
            put('\xA0');
        i += 2;
    }
    return out;
}

// Whether every group that opens closes, and none closes that did not open; escaped braces and
// \'hh bytes are text.
bool bracesBalance(std::string_view rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

std::vector<Paragraph> body(std::string_view source) {
    return paragraphsOf(artwork::guideToRtf(source));
}

// The guide's title (style 3), chapter (1) and section (2) headings, read from the source's lines
// on their own.
std::vector<Paragraph> headingsOf(const std::string& source) {
    std::vector<Paragraph> headings;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (line.rfind("# ", 0) == 0)
            headings.push_back({1, line.substr(2)});
        else if (line.rfind("## ", 0) == 0)
            headings.push_back({2, line.substr(3)});
        else if (line.rfind("% ", 0) == 0 && headings.empty())
            headings.push_back({3, line.substr(2)});
    }
    return headings;
}

// Qt's reader of rich text, the one that shows the HTML guide in the program, wants an
// application for its fonts.
void needGuiApplication() {
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "guide_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// One block of the page as Qt's rich text shows it: what it is ("h1".."h3", "p", "li", "li li"
// for an item of a list inside an item, "step" and "note" for the rows of their tables, and
// " centred" after a centred one) and its text (UTF-8), with bold runs between ** as the source
// writes them, outside headings; the cells of a step are joined by a tab.
struct PageBlock {
    std::string kind;
    std::string text;
    bool operator==(const PageBlock&) const = default;
};

void PrintTo(const PageBlock& b, std::ostream* out) { *out << b.kind << ": " << b.text; }

QString markedText(const QTextBlock& block) {
    QString text;
    bool bold = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const bool fragmentBold = fragment.charFormat().fontWeight() >= QFont::Bold &&
                                  block.blockFormat().headingLevel() == 0;
        if (fragmentBold != bold)
            text += QStringLiteral("**");
        bold = fragmentBold;
        text += fragment.text();
    }
    return bold ? text + QStringLiteral("**") : text;
}

QString cellText(const QTextTableCell& cell) {
    QStringList blocks;
    const QTextBlock last = cell.lastCursorPosition().block();
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        blocks << markedText(b);
        if (b == last)
            break;
    }
    return blocks.join(u' ');
}

std::vector<PageBlock> pageOf(const std::string& html) {
    needGuiApplication();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    std::vector<PageBlock> out;
    const QTextTable* done = nullptr;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (QTextTable* table = QTextCursor(b).currentTable()) {
            if (table == done)
                continue;
            done = table;
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column)
                    cells << cellText(table->cellAt(row, column));
                out.push_back(
                    {table->columns() == 1 ? "note" : "step", cells.join(u'\t').toStdString()});
            }
            continue;
        }
        if (b.text().isEmpty())
            continue;
        const QTextBlockFormat format = b.blockFormat();
        std::string kind = "p";
        if (format.headingLevel() > 0)
            kind = "h" + std::to_string(format.headingLevel());
        else if (b.textList())
            kind = b.textList()->format().indent() > 1 ? "li li" : "li";
        if (format.alignment() & Qt::AlignHCenter)
            kind += " centred";
        // Qt gives the line break that ends the file to the last block.
        out.push_back({kind, markedText(b).trimmed().toStdString()});
    }
    return out;
}

std::vector<PageBlock> page(std::string_view source) {
    return pageOf(artwork::guideToHtml(source));
}

} // namespace

using artwork::guideToHtml;
using artwork::guideToRtf;

TEST(Guide, TheRealGuideIsAWindows1251RtfDocumentWithItsHeadings) {
    const std::string source = readAll(TELSTATION_GUIDE_SOURCE);
    ASSERT_FALSE(source.empty());
    const std::string rtf = guideToRtf(source);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    EXPECT_TRUE(bracesBalance(rtf));
    // Every letter outside ASCII is written as \'hh: the file reads the same in any code page.
    for (unsigned char byte : rtf)
        ASSERT_LT(byte, 0x80);

    // The title and the chapter and section headings of the source, in order, as the styles
    // that give word processors the guide's outline.
    const std::vector<Paragraph> expected = headingsOf(source);
    ASSERT_GT(expected.size(), 20u);
    std::vector<Paragraph> headings;
    for (const Paragraph& p : paragraphsOf(rtf))
        if (p.style >= 1 && p.style <= 3)
            headings.push_back(p);
    EXPECT_EQ(headings, expected);
}

// The operator finds in the guide every file the program may leave in the data folder, so that
// none of them is taken for litter and deleted.
TEST(Guide, TheDataFolderChapterNamesEveryFileOfTheFolder) {
    const std::string source = readAll(TELSTATION_GUIDE_SOURCE);
    const std::string heading = "\n# Где хранятся данные\n";
    const std::size_t start = source.find(heading);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = source.find("\n# ", start + heading.size());
    const std::string chapter = source.substr(start, end - start);
    std::vector<std::string> names(std::begin(kDataFolderFiles), std::end(kDataFolderFiles));
    names.push_back(kBackupFolderName);
    for (const std::string& name : names)
        EXPECT_NE(chapter.find("«" + name + "»"), std::string::npos) << name;
    EXPECT_NE(chapter.find(std::to_string(kBackupsKept) + " последних"), std::string::npos);
}

TEST(Guide, TheBuildWritesWhatTheSourceSays) {
    const std::string source = readAll(TELSTATION_GUIDE_SOURCE);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(readAll(TELSTATION_RUNFILES "/help/h.rtf"), guideToRtf(source));
    EXPECT_EQ(readAll(TELSTATION_RUNFILES "/help/h.html"), guideToHtml(source));

    TempDir dir;
    artwork::writeGuide(QStringLiteral(TELSTATION_GUIDE_SOURCE),
                        artwork::OutputFolder(QString::fromStdString(dir.path().string())));
    EXPECT_EQ(readFile("help/h.rtf"), guideToRtf(source));
    EXPECT_EQ(readFile("help/h.html"), guideToHtml(source));
}

TEST(Guide, TheRealGuideIsAUtf8HtmlPageWithItsHeadings) {
    const std::string source = readAll(TELSTATION_GUIDE_SOURCE);
    ASSERT_FALSE(source.empty());
    const std::string html = guideToHtml(source);
    // The encoding is declared before the first byte outside ASCII, within the first 1024 bytes
    // where browsers look for it, and every byte is UTF-8.
    const std::size_t declared = html.find("<meta charset=\"utf-8\">");
    ASSERT_NE(declared, std::string::npos);
    EXPECT_LT(declared, 1024u);
    std::size_t firstWide = 0;
    while (firstWide < html.size() && static_cast<unsigned char>(html[firstWide]) < 0x80)
        ++firstWide;
    EXPECT_LT(declared, firstWide);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArray::fromStdString(html));
    EXPECT_FALSE(utf8.hasError());
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"ru\">", 0), 0u);

    // Qt's rich text reads the title and every chapter and section heading, in order.
    const std::vector<Paragraph> expected = headingsOf(source);
    ASSERT_GT(expected.size(), 20u);
    std::vector<Paragraph> headings;
    for (const PageBlock& b : pageOf(html)) {
        if (b.kind == "h1 centred")
            headings.push_back({3, b.text});
        else if (b.kind == "h2" || b.kind == "h3")
            headings.push_back({b.kind == "h2" ? 1 : 2, b.text});
    }
    EXPECT_EQ(headings, expected);
    EXPECT_NE(text.indexOf(QStringLiteral("<title>Телефонная станция</title>")), -1);
}

TEST(Guide, BlocksBecomeHtml) {
    const struct {
        const char* name;
        std::string source;
        std::vector<PageBlock> page;
    } cases[] = {
        {"title, subtitle, chapter, section, paragraph",
         "% Руководство\n% Подзаголовок\n# Глава\n## Раздел\nПервая строка\nвторая\n\nЕщё",
         {{"h1 centred", "Руководство"},
          {"p centred", "Подзаголовок"},
          {"h2", "Глава"},
          {"h3", "Раздел"},
          {"p", "Первая строка вторая"},
          {"p", "Ещё"}}},
        {"items nest under the item before them, and a list ends at a paragraph",
         "- первый\n  - вложенный\n  - ещё\n- второй\n\nАбзац\n- новый список",
         {{"li", "первый"},
          {"li li", "вложенный"},
          {"li li", "ещё"},
          {"li", "второй"},
          {"p", "Абзац"},
          {"li", "новый список"}}},
        {"a deeper item with no item above it",
         "  - одинокий\n- обычный",
         {{"li", "одинокий"}, {"li", "обычный"}}},
        {"steps keep their numbers as written, and a step ends a list",
         "- пункт\n3. третий\n12. **двенадцатый**\nпродолжение\n\nАбзац",
         {{"li", "пункт"},
          {"step", "**3.**\tтретий"},
          {"step", "**12.**\t**двенадцатый** продолжение"},
          {"p", "Абзац"}}},
        {"a note goes on over its lines, between paragraphs",
         "Текст\n> **Внимание:**\n> файл «abonent»\n\nДальше",
         {{"p", "Текст"}, {"note", "**Внимание:** файл «abonent»"}, {"p", "Дальше"}}},
        {"HTML's own characters are text",
         "# a < b & c > d\n<b>не жирный</b> &amp; \\*звёздочка\\* \\\\ {скобки} № €",
         {{"h2", "a < b & c > d"}, {"p", "<b>не жирный</b> &amp; *звёздочка* \\ {скобки} № €"}}},
        {"byte order mark, CRLF and comments",
         "\xEF\xBB\xBF// для авторов\r\n# Заголовок\r\nТекст\r\n",
         {{"h2", "Заголовок"}, {"p", "Текст"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page(c.source), c.page);
    }
    // The markup's characters are escaped in the file itself, not only read right by Qt.
    EXPECT_NE(guideToHtml("x <i> & y").find("<p>x &lt;i&gt; &amp; y</p>"), std::string::npos);
}

TEST(Guide, BlocksBecomeParagraphs) {
    const struct {
        const char* name;
        std::string source;
        std::vector<Paragraph> paragraphs;
    } cases[] = {
        {"title, subtitle, chapter, section",
         "% Руководство\n% Подзаголовок\n# Глава\n## Раздел\n",
         {{3, "Руководство"}, {0, "Подзаголовок"}, {1, "Глава"}, {2, "Раздел"}}},
        {"lines run on until a blank line",
         "Первая строка\nвторая строка\n\nНовый абзац",
         {{0, "Первая строка вторая строка"}, {0, "Новый абзац"}}},
        {"comments are left out", "// для авторов\nТекст\n// ещё\n", {{0, "Текст"}}},
        {"items and steps",
         "- пункт\n  - вложенный\n12. шаг",
         {{0, "пункт"}, {0, "вложенный"}, {0, "12.\tшаг"}}},
        {"a note goes on over its lines",
         "> Внимание:\n> файл «abonent»",
         {{0, "Внимание: файл «abonent»"}}},
        {"byte order mark and CRLF",
         "\xEF\xBB\xBF# Заголовок\r\nТекст\r\n",
         {{1, "Заголовок"}, {0, "Текст"}}},
        {"RTF's own characters and escapes",
         "{скобки} \\\\ \\*звёздочка\\* № €",
         {{0, "{скобки} \\ *звёздочка* № €"}}},
        {"bold", "Нажмите **OK** и **«Да»**", {{0, "Нажмите OK и «Да»"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body(c.source), c.paragraphs);
    }
    // Bold text is a group of its own, and RTF's braces and backslash are escaped.
    EXPECT_NE(guideToRtf("a **b** c").find("a {\\b b} c"), std::string::npos);
    EXPECT_NE(guideToRtf("{x} \\\\").find("\\{x\\} \\\\"), std::string::npos);
}

TEST(Guide, ASourceItCannotWriteNamesTheLine) {
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {"# ", "line 1: a heading, item or note without text"},
        {"// комментарий\n\nТекст **без конца", "line 3: ** opens bold text that is never closed"},
        {"Стрелка → вправо", "line 1: the character → (U+2192) cannot be written in Windows-1251"},
        {"Смайлик \xF0\x9F\x98\x80",
         "line 1: a character outside the Basic Multilingual Plane cannot be written in "
         "Windows-1251"},
        {"ok\nbroken \xFF byte", "line 2: the text is not valid UTF-8"},
        {"a\x01z", "line 1: the control character U+0001 has no place in the guide"},
        {"end\\", "line 1: a backslash at the end of a block escapes nothing"},
    };
    // Both renditions take the same sources.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(messageOf<std::runtime_error>([&] { guideToRtf(c.source); }), c.error);
        EXPECT_EQ(messageOf<std::runtime_error>([&] { guideToHtml(c.source); }), c.error);
    }

    TempDir dir;
    writeFile("guide.txt", "Текст\n\n**открыт");
    const artwork::OutputFolder out(QString::fromStdString(dir.path().string()));
    EXPECT_EQ(messageOf<std::runtime_error>(
                  [&] { artwork::writeGuide(QStringLiteral("guide.txt"), out); }),
              "guide.txt, line 3: ** opens bold text that is never closed");
    EXPECT_FALSE(std::filesystem::exists("help/h.rtf"));
    EXPECT_FALSE(std::filesystem::exists("help/h.html"));
    EXPECT_EQ(messageOf<std::runtime_error>([&] {
                  artwork::writeGuide(QStringLiteral("none.txt"), out);
              }).rfind("cannot read the guide's source none.txt: ", 0),
              0u);
}

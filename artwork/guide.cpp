/*
 * Turns the guide's plain-text source into an RTF and an HTML document. The source is split into
 * decoded lines, the lines are gathered into blocks (titles, headings, paragraphs, list items,
 * notes), and each block is written out in the format wanted. Both formats share the parser and
 * the handling of bold and escapes; a Rendition supplies what differs for single characters.
 * Errors are thrown with the source line they concern, and writeGuide adds the file's path and
 * saves only when both documents have been made.
 */
#include "guide.h"

#include "outputfolder.h"

#include "Cp1251.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace artwork {

namespace {

// Every message names the source line it is about.
[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// "U+2192", and for a printable character also the character itself: "→ (U+2192)".
std::string codePoint(char16_t ch) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
    // Control characters and lone surrogates have no glyph to show, so only the number is returned
    // for them.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || (ch >= 0xD800 && ch < 0xE000))
        return buffer;
    return QString(QChar(ch)).toStdString() + " (" + buffer + ")";
}

// One source line, decoded.
struct Line {
    // Counted from 1, with blank and comment lines included, so that it matches what an editor
    // shows.
    int number;
    std::u16string text;
};

// Splits the bytes first and decodes each line by itself, so that a decoding error can be tied to
// its line. The split cannot cut a character in two, because in UTF-8 the newline byte never
// occurs inside a longer sequence.
std::vector<Line> splitLines(std::string_view source) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    // With <= an empty source still gives one empty line, and "a\n" gives "a" and an empty line,
    // which parseBlocks skips.
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view bytes = source.substr(start, end - start);
        ++number;
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
        // A new decoder for each line keeps the error state of one line away from the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (decoder.hasError())
            fail(number, "the text is not valid UTF-8");
        std::u16string units = text.toStdU16String();
        // A byte-order mark left in place would hide the prefix of the first line, such as "% ".
        if (number == 1 && !units.empty() && units.front() == u'\uFEFF')
            units.erase(0, 1);
        lines.push_back({number, std::move(units)});
        if (end == source.size())
            break;
        start = end + 1;
    }
    return lines;
}

// --- Blocks -------------------------------------------------------------------------------

enum class Kind { Title, Heading1, Heading2, Paragraph, Bullet, Numbered, Note };

// The text is still source text: bold marks and escapes stay in it until inlineText resolves them
// for one rendition. A block joined from several lines reports its errors under its first line.
struct Block {
    Kind kind;
    int line;             // where the block starts
    int level = 0;        // bullets: 0 or 1
    std::u16string label; // numbered steps: "12."
    std::u16string text;
};

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Takes off spaces and tabs only; a no-break space is kept as text. The result points into the
// argument's characters and must not outlive them.
std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// "12. rest" -> length of "12." (0 when the line is no numbered step).
std::size_t numberedLabelLength(std::u16string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    // At most three digits and a space after the dot are required, so "2024. " or "1.5" at the
    // start of a line stays ordinary text. For "12. rest" the result is 3.
    if (digits == 0 || digits > 3 || text.substr(digits, 2) != u". ")
        return 0;
    return digits + 1;
}

// Titles and headings are missing here, so they end with their own line: a text line directly
// below one starts a new paragraph.
bool continuable(Kind kind) {
    return kind == Kind::Paragraph || kind == Kind::Bullet || kind == Kind::Numbered ||
           kind == Kind::Note;
}

// Handles one line at a time, with the last block and the open flag as its only memory. A line
// with a recognised prefix starts a block even without a blank line before it; other text joins
// the open block or else starts a paragraph.
std::vector<Block> parseBlocks(const std::vector<Line>& lines) {
    std::vector<Block> blocks;
    bool open = false; // the last block takes continuation lines
    // The reference returned is good only until the next block is added, since the vector may
    // move; the callers use it at once.
    auto start = [&](Kind kind, int line, std::u16string_view text) -> Block& {
        blocks.push_back({kind, line, 0, {}, std::u16string(trimmed(text))});
        open = continuable(kind);
        return blocks.back();
    };
    for (const Line& line : lines) {
        const std::u16string_view text = line.text;
        if (trimmed(text).empty()) {
            open = false;
            continue;
        }
        // Skipped before open is touched, so a paragraph runs on across a comment line. Only a
        // comment in the first column counts; an indented one is text.
        if (startsWith(text, u"//"))
            continue;
        // Only spaces count as indent. A line that starts with a tab matches no prefix and is
        // taken as running text.
        std::size_t indent = 0;
        while (indent < text.size() && text[indent] == u' ')
            ++indent;
        const std::u16string_view rest = text.substr(indent);
        // Titles, headings and notes must start in the first column, while list items may be
        // indented. Each prefix includes its space, so "### x" is no heading but running text.
        if (indent == 0 && startsWith(text, u"% ")) {
            start(Kind::Title, line.number, text.substr(2));
        } else if (indent == 0 && startsWith(text, u"## ")) {
            start(Kind::Heading2, line.number, text.substr(3));
        } else if (indent == 0 && startsWith(text, u"# ")) {
            start(Kind::Heading1, line.number, text.substr(2));
        } else if (startsWith(rest, u"- ")) {
            // Two or more spaces make a deeper bullet; there is no third level, so six spaces give
            // level 1 as well.
            start(Kind::Bullet, line.number, rest.substr(2)).level = indent >= 2 ? 1 : 0;
        } else if (const std::size_t n = numberedLabelLength(rest); n > 0) {
            // Skips the label and the space after it: in "12. rest" n is 3, and the text starts at
            // index 4.
            start(Kind::Numbered, line.number, rest.substr(n + 1)).label =
                std::u16string(rest.substr(0, n));
        } else if (indent == 0 && (startsWith(text, u"> ") || text == u">")) {
            const std::u16string_view body = text.substr(1);
            // Successive note lines form one note, and a lone ">" between them adds only a space.
            // A lone ">" that would start a note fails the test below.
            if (open && blocks.back().kind == Kind::Note)
                blocks.back().text += u' ' + std::u16string(trimmed(body));
            else
                start(Kind::Note, line.number, body);
        } else if (open) {
            // Joined with one space and without the line's own indent, so the source may be
            // wrapped and indented freely.
            blocks.back().text += u' ' + std::u16string(trimmed(text));
        } else {
            start(Kind::Paragraph, line.number, text);
        }
        // There is a last block here on every path, because open is set only after one was added.
        // This catches lines such as "# " with nothing behind the mark.
        if (trimmed(blocks.back().text).empty())
            fail(line.number, "a heading, item or note without text");
    }
    return blocks;
}

// --- Characters ---------------------------------------------------------------------------

// The Windows-1251 byte of a character of running text. Both renditions take the same sources,
// so a character the RTF cannot hold stops the build for the HTML too.
unsigned char windows1251(char16_t ch, int line) {
    // Tabs do not get here: both renditions write them before they call this function.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        fail(line, "the control character " + codePoint(ch) + " has no place in the guide");
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    // Text is handled in UTF-16 units, so a character beyond U+FFFF arrives as two surrogates, and
    // the first of them stops the run.
    if (ch >= 0xD800 && ch < 0xE000)
        fail(line, "a character outside the Basic Multilingual Plane cannot be written in "
                   "Windows-1251");
    // A real question mark has already returned as ASCII above, so '?' here can only mean that
    // there is no byte for the character.
    const unsigned char byte = static_cast<unsigned char>(cp1251::fromUnicode(ch));
    if (byte == '?')
        fail(line, "the character " + codePoint(ch) + " cannot be written in Windows-1251");
    return byte;
}

// How a rendition writes one character and the bounds of bold text.
struct Rendition {
    // Appends the character with whatever escaping the format needs, or throws with the line
    // number when the character is not allowed.
    void (*character)(std::string& out, char16_t ch, int line);
    std::string_view boldOn;
    std::string_view boldOff;
};

// Running text with **bold** and backslash escapes.
std::string inlineText(std::u16string_view text, int line, const Rendition& as) {
    // One pass from left to right: for RTF, the source a **b** \*c becomes a {\b b} *c.
    std::string out;
    bool bold = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\\') {
            // Only the block's very last character can fail here. A backslash at the end of an
            // earlier line stands before the joining space and just writes that space.
            if (i + 1 == text.size())
                fail(line, "a backslash at the end of a block escapes nothing");
            // The character after the backslash goes straight out, so an escaped star cannot open
            // or close bold.
            as.character(out, text[++i], line);
        } else if (ch == u'*' && i + 1 < text.size() && text[i + 1] == u'*') {
            out += bold ? as.boldOff : as.boldOn;
            bold = !bold;
            ++i;
        } else {
            as.character(out, ch, line);
        }
    }
    // Bold must close within its block: in RTF an open group would run past the end of the
    // paragraph and upset the braces of all that follows.
    if (bold)
        fail(line, "** opens bold text that is never closed");
    return out;
}

// Text that is not source text (the document's title in its properties): plain escaping.
std::string plainText(std::u16string_view text, int line, const Rendition& as) {
    // Stars and backslashes are not interpreted here, so bold marks in a title appear as stars in
    // the document's properties.
    std::string out;
    for (char16_t ch : text)
        as.character(out, ch, line);
    return out;
}

// --- RTF ----------------------------------------------------------------------------------

// One character of running text, as RTF in Windows-1251.
void appendRtfCharacter(std::string& out, char16_t ch, int line) {
    // Backslash and braces are RTF's own syntax and need a backslash. The space after \tab ends
    // the control word and is not shown; \~ and \- are complete without one.
    switch (ch) {
    case u'\\':
        out += "\\\\";
        return;
    case u'{':
        out += "\\{";
        return;
    case u'}':
        out += "\\}";
        return;
    case u'\t':
        out += "\\tab ";
        return;
    case u'\u00A0':
        out += "\\~";
        return;
    case u'\u00AD':
        out += "\\-";
        return;
    default:
        break;
    }
    const unsigned char byte = windows1251(ch, line);
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    char hex[8];
    // Bytes from 0x80 up always take two hex digits: the Cyrillic capital A, U+0410, is byte 0xC0
    // and is written as \'c0.
    std::snprintf(hex, sizeof hex, "\\'%02x", byte);
    out += hex;
}

// Bold is a group, so its closing brace brings back the format from before it; inside a heading,
// which is bold already, the rest stays bold.
constexpr Rendition kRtf{&appendRtfCharacter, "{\\b ", "}"};

// Colour table: 1 text, 2 headings (dark blue), 3 rule under chapter headings,
// 4 subtitle and page numbers, 5 rule of notes, 6 background of notes.
constexpr std::string_view kColours =
    "{\\colortbl;\\red0\\green0\\blue0;\\red23\\green54\\blue93;\\red149\\green179\\blue215;"
    "\\red110\\green110\\blue110;\\red228\\green108\\blue10;\\red253\\green243\\blue231;}\n";

// Paragraph formats; the stylesheet names the first four so that word processors show the
// guide's outline.
constexpr std::string_view kNormal = "\\ql\\widctlpar\\sa100\\sl240\\slmult1\\f0\\fs21\\lang1049";
// The same string defines the style in the header and formats each heading, so the two cannot
// drift apart. Sizes after \fs are half-points, here 15 points, and distances are twentieths of a
// point. Colour numbers count the entries of kColours, where 0 is the empty first one.
constexpr std::string_view kHeading1 =
    "\\s1\\ql\\keepn\\widctlpar\\sb280\\sa120\\outlinelevel0"
    "\\brdrb\\brdrs\\brdrw15\\brsp40\\brdrcf3\\b\\f0\\fs30\\cf2\\lang1049";
constexpr std::string_view kHeading2 =
    "\\s2\\ql\\keepn\\widctlpar\\sb160\\sa60\\outlinelevel1\\b\\f0\\fs24\\cf2\\lang1049";
constexpr std::string_view kTitle =
    "\\s3\\qc\\keepn\\widctlpar\\sb120\\sa80\\b\\f0\\fs40\\cf2\\lang1049";
constexpr std::string_view kSubtitle = "\\qc\\keepn\\widctlpar\\sa240\\f0\\fs26\\cf4\\lang1049";
// Items of lists: the same text as a paragraph, closer together; more room after the last.
constexpr std::string_view kItem = "\\ql\\widctlpar\\sl240\\slmult1\\f0\\fs21\\lang1049";
constexpr std::string_view kItemSpace = "\\sa40";
// Eight points instead of two, to set the list off from the text after it.
constexpr std::string_view kLastItemSpace = "\\sa160";
// The negative first-line indent puts the mark at 568 - 284 = 284, and the tab stop brings the
// text to 568, where wrapped lines start too.
constexpr std::string_view kBulletIndent = "\\fi-284\\li568\\tx568";
// The mark stands at 852 - 284 = 568, right under the text of the outer level.
constexpr std::string_view kDeepBulletIndent = "\\fi-284\\li852\\tx852";
constexpr std::string_view kStepIndent = "\\fi-340\\li680\\tx680";
constexpr std::string_view kNote =
    "\\ql\\widctlpar\\sb60\\sa160\\sl240\\slmult1\\li284\\ri284"
    "\\brdrl\\brdrs\\brdrw40\\brsp170\\brdrcf5\\cbpat6\\f0\\fs21\\lang1049";

// Opens the document's outermost group, which guideToRtf closes at its end. Code page 1251 and
// font charset 204 make readers take the \' bytes as Cyrillic. The styles name 0 as their base and
// successor, the number of the unnumbered Normal.
std::string header() {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\n"
                      "{\\fonttbl{\\f0\\fswiss\\fcharset204\\fprq2 Arial;}}\n";
    rtf += kColours;
    rtf += "{\\stylesheet{";
    rtf += kNormal;
    rtf += " Normal;}\n{";
    rtf += kHeading1;
    rtf += " \\sbasedon0\\snext0 heading 1;}\n{";
    rtf += kHeading2;
    rtf += " \\sbasedon0\\snext0 heading 2;}\n{";
    rtf += kTitle;
    rtf += " \\sbasedon0\\snext0 Title;}}\n";
    return rtf;
}

// A4, margins of 2 cm on the left and 1.5 cm elsewhere, the page number centred below.
constexpr std::string_view kPage =
    "\\paperw11906\\paperh16838\\margl1134\\margr850\\margt850\\margb850\n"
    "\\viewkind4\\uc1\\widowctrl\n"
    "{\\footer\\pard\\plain\\qc\\f0\\fs18\\cf4\\lang1049 "
    "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";

// \pard\plain clears paragraph and character formats, so each paragraph depends on its own format
// string alone. The space ends the last control word; without it, text beginning with a letter or
// digit would be read as part of that word.
std::string paragraph(std::string_view format, const std::string& text) {
    return "\\pard\\plain" + std::string(format) + " " + text + "\\par\n";
}

std::string paragraph(const Block& block, bool lastOfList, bool firstTitle) {
    const std::string text = inlineText(block.text, block.line, kRtf);
    const std::string_view space = lastOfList ? kLastItemSpace : kItemSpace;
    switch (block.kind) {
    case Kind::Title:
        return paragraph(firstTitle ? kTitle : kSubtitle, text);
    case Kind::Heading1:
        return paragraph(kHeading1, text);
    case Kind::Heading2:
        return paragraph(kHeading2, text);
    case Kind::Paragraph:
        return paragraph(kNormal, text);
    case Kind::Note:
        return paragraph(kNote, text);
    case Kind::Bullet: {
        // A real list paragraph: readers that know lists use \pn, the others show \pntext.
        const bool deep = block.level > 0;
        const std::string mark = deep ? "\\'96" : "\\'95"; // en dash, bullet
        // The mark appears twice, in \pntext and in \pntxtb, and the two must be the same, or
        // readers would show different bullets.
        return "{\\pntext\\f0 " + mark + "\\tab}" +
               paragraph(std::string(kItem) + std::string(space) +
                             "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent284{\\pntxtb " + mark + "}}" +
                             std::string(deep ? kDeepBulletIndent : kBulletIndent),
                         text);
    }
    case Kind::Numbered:
        // The number is written as ordinary text, so it stays exactly as the source has it, even
        // where the steps skip or start above 1.
        return paragraph(std::string(kItem) + std::string(space) + std::string(kStepIndent),
                         "{\\b\\cf2 " + inlineText(block.label, block.line, kRtf) + "}\\tab " +
                             text);
    }
    return {};
}

bool isList(Kind kind) { return kind == Kind::Bullet || kind == Kind::Numbered; }

// --- HTML ---------------------------------------------------------------------------------

// One character of running text, as HTML in UTF-8.
void appendHtmlCharacter(std::string& out, char16_t ch, int line) {
    // Quotation marks need no escaping, since source text is put only between tags, never into an
    // attribute.
    switch (ch) {
    case u'&':
        out += "&amp;";
        return;
    case u'<':
        out += "&lt;";
        return;
    case u'>':
        out += "&gt;";
        return;
    case u'\t':
        out += '\t';
        return;
    default:
        break;
    }
    // Called only for its check, and the byte is dropped: it throws for what Windows-1251 cannot
    // hold, so the HTML accepts no character that would stop the RTF.
    windows1251(ch, line);
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        // Two bytes: U+0410 becomes D0 90. Three are enough for the rest, since surrogates were
        // refused above: the em dash U+2014 becomes E2 80 94.
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

constexpr Rendition kHtml{&appendHtmlCharacter, "<b>", "</b>"};

// The look of the RTF, as far as Qt's rich text (which shows the guide in the program's own
// window) follows it: it draws no borders of paragraphs, so a note is a table of one cell, and
// it numbers lists only from 1, so numbered steps are a table whose first column holds the
// number as the source gives it. Qt sizes a cell by its width attribute only.
constexpr std::string_view kHtmlStyle =
    R"(body { font-family: "Liberation Sans", Arial, sans-serif; color: #000000; }
h1 { color: #17365d; text-align: center; margin: 6px 0 2px 0; }
p.subtitle { color: #6e6e6e; text-align: center; font-size: large; margin: 0 0 16px 0; }
h2 { color: #17365d; border-bottom: 1px solid #95b3d7; margin: 20px 0 8px 0; }
h3 { color: #17365d; margin: 14px 0 4px 0; }
p { margin: 0 0 8px 0; }
ul { margin: 0 0 10px 0; }
li { margin: 0 0 3px 0; }
table.note { margin: 4px 19px 12px 19px; border-collapse: collapse; }
table.note td { background-color: #fdf3e7; border-left: 3px solid #e46c0a; padding: 6px 11px; }
table.steps { margin: 0 0 10px 20px; border-collapse: collapse; }
table.steps td { padding: 0 0 3px 0; vertical-align: top; }
table.steps td.number { color: #17365d; font-weight: bold; }
)";

// The body's blocks in order; bullet items nest in lists and steps gather in tables.
class HtmlBody {
public:
    // Closes whatever the new block cannot stand in before it writes it: any other kind ends open
    // bullet lists, and any other kind ends an open table of steps. Steps between two bullets
    // therefore split the list in two.
    void add(const Block& block, bool firstTitle) {
        const std::string text = inlineText(block.text, block.line, kHtml);
        if (block.kind != Kind::Bullet)
            closeListsDeeperThan(-1);
        if (block.kind != Kind::Numbered && steps_) {
            out_ += "</table>\n";
            steps_ = false;
        }
        switch (block.kind) {
        case Kind::Title:
            out_ +=
                firstTitle ? "<h1>" + text + "</h1>\n" : "<p class=\"subtitle\">" + text + "</p>\n";
            return;
        case Kind::Heading1:
            // Headings move down one level in HTML, because h1 is taken by the title.
            out_ += "<h2>" + text + "</h2>\n";
            return;
        case Kind::Heading2:
            out_ += "<h3>" + text + "</h3>\n";
            return;
        case Kind::Paragraph:
            out_ += "<p>" + text + "</p>\n";
            return;
        case Kind::Note:
            out_ += "<table class=\"note\" width=\"100%\" cellspacing=\"0\"><tr><td>" + text +
                    "</td></tr></table>\n";
            return;
        case Kind::Bullet:
            // A deeper item opens a list inside the item before it; one with no item above it
            // opens a list of its own.
            closeListsDeeperThan(block.level);
            // Levels 0, 1, 1, 0 open a list, open a second one inside the first item, add an item
            // to it, then close it and go on in the outer list. If a list starts with level 1, a
            // following level 0 closes it and opens a new one.
            if (!lists_.empty() && lists_.back() == block.level) {
                out_ += "</li>\n";
            } else {
                out_ += "<ul>\n";
                lists_.push_back(block.level);
            }
            // The item is left open, so that a deeper list can go inside it; the next item, or the
            // closing of the list, ends it.
            out_ += "<li>" + text;
            return;
        case Kind::Numbered:
            if (!steps_)
                out_ += "<table class=\"steps\" cellspacing=\"0\">\n";
            steps_ = true;
            out_ += "<tr><td class=\"number\" width=\"28\">" +
                    inlineText(block.label, block.line, kHtml) + "</td><td>" + text +
                    "</td></tr>\n";
            return;
        }
    }

    // Closes what the last block left open and hands the text over. The body is used up by this,
    // so it is called once, after the last add.
    std::string finish() {
        closeListsDeeperThan(-1);
        if (steps_)
            out_ += "</table>\n";
        steps_ = false;
        return std::move(out_);
    }

private:
    // Each open list has an open item, so both end tags are written together. Level -1 closes them
    // all, as levels start at 0.
    void closeListsDeeperThan(int level) {
        while (!lists_.empty() && lists_.back() > level) {
            out_ += "</li>\n</ul>\n";
            lists_.pop_back();
        }
    }

    std::string out_;
    std::vector<int> lists_; // levels of the open bullet lists, each with an item open
    bool steps_ = false;     // a table of steps is open
};

} // namespace

std::string guideToRtf(std::string_view utf8Source) {
    const std::vector<Block> blocks = parseBlocks(splitLines(utf8Source));
    std::string rtf = header();
    // The first title, wherever it stands, becomes the title in the properties. It is looked up
    // ahead because the info group comes before the document's text.
    for (const Block& block : blocks) {
        if (block.kind == Kind::Title) {
            rtf += "{\\info{\\title " + plainText(block.text, block.line, kRtf) + "}}\n";
            break;
        }
    }
    rtf += kPage;
    bool titleSeen = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        // Bullets and steps count as one run here, so a step right after a bullet gets the narrow
        // spacing, and only the item before other text, or at the end of the guide, gets the wide
        // one.
        const bool lastOfList =
            isList(block.kind) && (i + 1 == blocks.size() || !isList(blocks[i + 1].kind));
        rtf += paragraph(block, lastOfList, block.kind == Kind::Title && !titleSeen);
        if (block.kind == Kind::Title)
            titleSeen = true;
    }
    // Ends the group opened by header().
    rtf += "}\n";
    return rtf;
}

std::string guideToHtml(std::string_view utf8Source) {
    const std::vector<Block> blocks = parseBlocks(splitLines(utf8Source));
    std::string title;
    for (const Block& block : blocks) {
        if (block.kind == Kind::Title) {
            title = plainText(block.text, block.line, kHtml);
            break;
        }
    }
    // The style sheet is written into the page, so the HTML needs no second file. Without a title
    // block the title element stays empty.
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" +
                       title + "</title>\n<style>\n" + std::string(kHtmlStyle) +
                       "</style>\n</head>\n<body>\n";
    HtmlBody body;
    bool titleSeen = false;
    for (const Block& block : blocks) {
        // Only the first title is the main heading; later ones are set as subtitles, as in the
        // RTF.
        body.add(block, block.kind == Kind::Title && !titleSeen);
        if (block.kind == Kind::Title)
            titleSeen = true;
    }
    html += body.finish();
    html += "</body>\n</html>\n";
    return html;
}

void writeGuide(const QString& sourcePath, const OutputFolder& out) {
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the guide's source " + sourcePath.toStdString() +
                                 ": " + file.errorString().toStdString());
    const QByteArray source = file.readAll();
    // Only a view of the bytes: source must stay alive and unchanged until both conversions are
    // done.
    const std::string_view text(source.constData(), std::size_t(source.size()));
    std::string rtf;
    std::string html;
    // Both documents are finished before either is saved, so an error in the source leaves neither
    // file written.
    try {
        rtf = guideToRtf(text);
        html = guideToHtml(text);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(sourcePath.toStdString() + ", " + error.what());
    }
    out.saveBytes(QByteArray::fromStdString(rtf), QStringLiteral("help/h.rtf"));
    out.saveBytes(QByteArray::fromStdString(html), QStringLiteral("help/h.html"));
}

} // namespace artwork

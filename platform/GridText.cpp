#include "GridText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Texts kept laid out per font: several screenfuls of a grid's cells.
constexpr int kLaidTexts = 512;
// Fonts kept: a grid draws in one, but a model may give some cells another.
constexpr std::size_t kFonts = 4;

// The characters of the texts that may be composed: the digits and the minus sign.
constexpr char16_t kComposable[] = u"0123456789-";
constexpr int kChars = int(std::size(kComposable)) - 1;
using Glyphs = std::array<quint32, kChars>;

int charIndex(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    return c == u'-' ? 10 : -1;
}

// A font table, read big-endian; a read past its end marks it broken.
class Table {
public:
    explicit Table(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool present() const { return !bytes_.isEmpty(); }
    bool broken() const { return broken_; }
    quint16 u16(qint64 at) const {
        if (at < 0 || at + 2 > bytes_.size()) {
            broken_ = true;
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData()) + at;
        return quint16(p[0] << 8 | p[1]);
    }
    quint32 u32(qint64 at) const { return quint32(u16(at)) << 16 | u16(at + 2); }

private:
    QByteArray bytes_;
    mutable bool broken_ = false;
};

constexpr quint32 tag(const char (&t)[5]) {
    return quint32(uchar(t[0])) << 24 | quint32(uchar(t[1])) << 16 | quint32(uchar(t[2])) << 8 |
           uchar(t[3]);
}

// Features the shaper applies only when a text asks for them, never to a plain horizontal text
// (fractions only about a fraction slash, which these texts do not hold). Any other feature of a
// font, known or not, is taken to apply.
bool appliedOnlyOnRequest(quint32 feature) {
    static constexpr quint32 kOnRequest[] = {
        tag("aalt"), tag("afrc"), tag("c2pc"), tag("c2sc"), tag("case"), tag("cpct"), tag("cpsp"),
        tag("cswh"), tag("dlig"), tag("dnom"), tag("expt"), tag("falt"), tag("frac"), tag("fwid"),
        tag("halt"), tag("hist"), tag("hkna"), tag("hlig"), tag("hngl"), tag("hojo"), tag("hwid"),
        tag("ital"), tag("jalt"), tag("jp04"), tag("jp78"), tag("jp83"), tag("jp90"), tag("lnum"),
        tag("mgrk"), tag("nalt"), tag("nlck"), tag("numr"), tag("onum"), tag("ordn"), tag("ornm"),
        tag("palt"), tag("pcap"), tag("pkna"), tag("pnum"), tag("pwid"), tag("qwid"), tag("ruby"),
        tag("salt"), tag("sinf"), tag("smcp"), tag("smpl"), tag("subs"), tag("sups"), tag("swsh"),
        tag("titl"), tag("tnam"), tag("tnum"), tag("trad"), tag("twid"), tag("unic"), tag("valt"),
        tag("vert"), tag("vhal"), tag("vkna"), tag("vkrn"), tag("vpal"), tag("vrt2"), tag("vrtr"),
        tag("zero")};
    if (std::find(std::begin(kOnRequest), std::end(kOnRequest), feature) != std::end(kOnRequest))
        return true;
    // Stylistic sets ss01-ss20 and character variants cv01-cv99.
    const char a = char(feature >> 24), b = char(feature >> 16);
    const char d1 = char(feature >> 8), d2 = char(feature);
    const bool digits = d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9';
    const int n = (d1 - '0') * 10 + (d2 - '0');
    return digits && ((a == 's' && b == 's' && n >= 1 && n <= 20) ||
                      (a == 'c' && b == 'v' && n >= 1 && n <= 99));
}

// A glyph's index in a coverage table, searched as the shaper searches it: -1 when the table does
// not hold it, nothing when it cannot be read.
std::optional<int> coverageIndex(const Table& t, qint64 coverage, quint32 glyph) {
    const quint16 format = t.u16(coverage);
    if (format != 1 && format != 2)
        return std::nullopt;
    int lo = 0, hi = t.u16(coverage + 2) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const qint64 at = coverage + 4 + (format == 1 ? 2 : 6) * mid;
        const quint32 first = t.u16(at);
        const quint32 last = format == 1 ? first : t.u16(at + 2);
        if (t.broken())
            return std::nullopt;
        if (glyph < first)
            hi = mid - 1;
        else if (glyph > last)
            lo = mid + 1;
        else
            return format == 1 ? mid : t.u16(at + 4) + int(glyph - first);
    }
    return t.broken() ? std::nullopt : std::optional<int>(-1);
}

// The class a class definition table gives a glyph; nothing when it cannot be read.
std::optional<quint16> glyphClass(const Table& t, qint64 classDef, quint32 glyph) {
    const quint16 format = t.u16(classDef);
    quint16 cls = 0;
    if (format == 1) {
        const quint32 start = t.u16(classDef + 2);
        const quint32 count = t.u16(classDef + 4);
        if (glyph >= start && glyph - start < count)
            cls = t.u16(classDef + 6 + 2 * (glyph - start));
    } else if (format == 2) {
        int lo = 0, hi = t.u16(classDef + 2) - 1;
        while (lo <= hi && !t.broken()) {
            const int mid = (lo + hi) / 2;
            const qint64 range = classDef + 4 + 6 * mid;
            if (glyph < t.u16(range))
                hi = mid - 1;
            else if (glyph > t.u16(range + 2))
                lo = mid + 1;
            else {
                cls = t.u16(range + 4);
                break;
            }
        }
    } else {
        return std::nullopt;
    }
    if (t.broken())
        return std::nullopt;
    return cls;
}

// For each pair of the characters, whether the font's kerning may move the second from where the
// first's own advance puts it.
using Pairs = std::array<std::array<bool, kChars>, kChars>;

// Whether the lookups a plain text gets from a substitution or positioning table (GSUB, GPOS)
// leave these glyphs alone, but for pair adjustments of the first glyph's advance (kerning),
// marked in `kerned`. A lookup applies only at a glyph of its coverage (the first of its input),
// so one whose coverage holds none of them never applies to a text of them alone. `hasKern`
// tells whether the table has a kerning feature.
bool lookupsLeaveAlone(const Table& t, bool positioning, const Glyphs& glyphs, bool* hasKern,
                       Pairs* kerned) {
    if (!t.present())
        return true;
    const quint16 major = t.u16(0), minor = t.u16(2);
    if (major != 1 || t.broken())
        return false;
    // Variations may swap in features of their own, which are not read here.
    if (minor >= 1 && t.u32(10) != 0)
        return false;
    const qint64 features = t.u16(6);
    const qint64 lookups = t.u16(8);
    const int lookupCount = t.u16(lookups);
    std::vector<bool> applied(lookupCount, false);
    const int featureCount = t.u16(features);
    for (int f = 0; f < featureCount; ++f) {
        const quint32 featureTag = t.u32(features + 2 + 6 * f);
        if (featureTag == tag("kern"))
            *hasKern = true;
        if (appliedOnlyOnRequest(featureTag))
            continue;
        const qint64 feature = features + t.u16(features + 6 + 6 * f);
        const int indices = t.u16(feature + 2);
        for (int i = 0; i < indices; ++i) {
            const int lookup = t.u16(feature + 4 + 2 * i);
            if (lookup >= lookupCount)
                return false;
            applied[lookup] = true;
        }
    }
    if (t.broken())
        return false;
    const int extension = positioning ? 9 : 7;
    const int pairs = positioning ? 2 : -1;
    const int context = positioning ? 7 : 5;
    const int chained = positioning ? 8 : 6;
    for (int l = 0; l < lookupCount; ++l) {
        if (!applied[l])
            continue;
        const qint64 lookup = lookups + t.u16(lookups + 2 + 2 * l);
        const int lookupType = t.u16(lookup);
        const int subtables = t.u16(lookup + 4);
        // The pairs a subtable of this lookup has applied to: the shaper takes the first.
        Pairs taken{};
        for (int s = 0; s < subtables; ++s) {
            qint64 sub = lookup + t.u16(lookup + 6 + 2 * s);
            int type = lookupType;
            if (type == extension) {
                type = t.u16(sub + 2);
                sub += t.u32(sub + 4);
            }
            const quint16 format = t.u16(sub);
            qint64 coverage;
            if ((type == context || type == chained) && format == 3) {
                // The first input glyph's coverage: after the glyph count (context) or after the
                // backtrack's coverages and the input count (chained).
                const qint64 input = type == context ? sub + 2 : sub + 4 + 2 * t.u16(sub + 2);
                if (t.u16(input) == 0)
                    return false;
                coverage = sub + t.u16(type == context ? sub + 6 : input + 2);
            } else if ((type == context || type == chained) && format != 1 && format != 2) {
                return false;
            } else if (positioning ? (type >= 1 && type <= 8)
                                   : (type >= 1 && type <= 8 && type != 7)) {
                coverage = sub + t.u16(sub + 2);
            } else {
                return false;
            }
            if (t.broken())
                return false;
            std::array<int, kChars> index;
            bool covered = false;
            for (int g = 0; g < kChars; ++g) {
                const std::optional<int> i = coverageIndex(t, coverage, glyphs[g]);
                if (!i)
                    return false;
                index[g] = *i;
                covered = covered || *i >= 0;
            }
            if (!covered)
                continue;
            // A pair that moves nothing but the first glyph's advance: the shaper then goes on
            // from the second glyph, so each glyph's advance depends on the next glyph alone.
            const quint16 firstValue = t.u16(sub + 4);
            const bool advanceOnly = (firstValue & ~0x0004) == 0 && t.u16(sub + 6) == 0;
            if (type != pairs || (format != 1 && format != 2) || !advanceOnly || t.broken())
                return false;
            const int valueSize = firstValue ? 2 : 0;
            for (int a = 0; a < kChars; ++a) {
                if (index[a] < 0)
                    continue;
                for (int b = 0; b < kChars; ++b) {
                    if (taken[a][b])
                        continue;
                    std::optional<qint64> value; // where the pair's adjustment is, if it has one
                    if (format == 1) {
                        // The pairs of the first glyph, by second glyph.
                        if (index[a] >= t.u16(sub + 8))
                            return false;
                        const qint64 set = sub + t.u16(sub + 10 + 2 * index[a]);
                        int lo = 0, hi = t.u16(set) - 1;
                        while (lo <= hi && !t.broken()) {
                            const int mid = (lo + hi) / 2;
                            const qint64 record = set + 2 + (2 + valueSize) * mid;
                            const quint32 second = t.u16(record);
                            if (glyphs[b] < second)
                                hi = mid - 1;
                            else if (glyphs[b] > second)
                                lo = mid + 1;
                            else {
                                value = record + 2;
                                break;
                            }
                        }
                    } else {
                        // The pairs of the two glyphs' classes.
                        const auto c1 = glyphClass(t, sub + t.u16(sub + 8), glyphs[a]);
                        const auto c2 = glyphClass(t, sub + t.u16(sub + 10), glyphs[b]);
                        if (!c1 || !c2)
                            return false;
                        const int classes2 = t.u16(sub + 14);
                        if (*c1 < t.u16(sub + 12) && *c2 < classes2)
                            value = sub + 16 + qint64(*c1 * classes2 + *c2) * valueSize;
                    }
                    if (t.broken())
                        return false;
                    if (!value)
                        continue;
                    taken[a][b] = true;
                    if (valueSize && t.u16(*value) != 0)
                        (*kerned)[a][b] = true;
                }
            }
        }
    }
    return !t.broken();
}

// Whether the font's tables leave a text of these glyphs to their own advances and the kerning
// of pairs: no substitution touches them, nothing positions them but pair adjustments of an
// advance, and the lookups' flags skip all of them or none (they are of one glyph class, not
// marks), so that a pair is always two neighbours.
bool tablesLeaveAlone(const QRawFont& raw, const Glyphs& glyphs, Pairs* kerned) {
    // Apple's layout tables are shaped by rules of their own.
    for (const char* aat : {"morx", "mort", "kerx", "trak"})
        if (!raw.fontTable(aat).isEmpty())
            return false;
    const Table gdef(raw.fontTable("GDEF"));
    if (gdef.present()) {
        const qint64 classDef = gdef.u16(4);
        if (gdef.broken())
            return false;
        if (classDef != 0) {
            std::optional<quint16> first;
            for (const quint32 g : glyphs) {
                const std::optional<quint16> cls = glyphClass(gdef, classDef, g);
                if (!cls || *cls == 3 || (first && *cls != *first))
                    return false;
                first = cls;
            }
        }
    }
    bool gposKerns = false, gsubKerns = false;
    if (!lookupsLeaveAlone(Table(raw.fontTable("GSUB")), false, glyphs, &gsubKerns, kerned) ||
        !lookupsLeaveAlone(Table(raw.fontTable("GPOS")), true, glyphs, &gposKerns, kerned))
        return false;
    if (gposKerns)
        return true; // the old kerning table is not applied beside the positioning table's
    // The old kerning table (and the shaper's kerning from it where there is no other) splits a
    // pair's kerning between the two glyphs: none of its pairs may be of these glyphs.
    const Table kern(raw.fontTable("kern"));
    if (!kern.present())
        return true;
    if (kern.u16(0) != 0)
        return false;
    qint64 sub = 4;
    for (int n = kern.u16(2); n > 0; --n) {
        const quint16 length = kern.u16(sub + 2);
        const quint16 coverage = kern.u16(sub + 4);
        if (coverage >> 8 != 0)
            return false;
        const int pairCount = kern.u16(sub + 6);
        for (int p = 0; p < pairCount; ++p) {
            const qint64 pair = sub + 14 + 6 * p;
            const quint32 left = kern.u16(pair), right = kern.u16(pair + 2);
            if (kern.u16(pair + 4) != 0 &&
                std::find(glyphs.begin(), glyphs.end(), left) != glyphs.end() &&
                std::find(glyphs.begin(), glyphs.end(), right) != glyphs.end())
                return false;
        }
        if (kern.broken())
            return false;
        // A subtable's length does not fit 16 bits when it holds more than 10,920 pairs.
        sub += std::max<qint64>(length, 14 + 6 * qint64(pairCount));
    }
    return !kern.broken();
}

// A value of a layout in 1/64 pixels, as the layout keeps it; nothing when it is not one.
std::optional<int> in64ths(qreal value) {
    const qreal scaled = value * 64;
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e8 || scaled != std::floor(scaled))
        return std::nullopt;
    return int(scaled);
}

// A line laid out as the grid lays a cell's text out, on a line too wide to end it.
struct Probe {
    QTextLayout layout;
    QTextLine line;
    Probe(const QString& text, const QFont& font) : layout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(1e5);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
    }
};

constexpr int kNoAdvance = std::numeric_limits<int>::min();

// A text that shows the shaper's advances of the characters: each pair the font may kern, then
// every character once, in order.
QString kernedAndEach(const Pairs& kerned) {
    QString text;
    for (int a = 0; a < kChars; ++a)
        for (int b = 0; b < kChars; ++b)
            if (kerned[a][b]) {
                text += QChar(kComposable[a]);
                text += QChar(kComposable[b]);
            }
    return text + QString::fromUtf16(kComposable, kChars);
}

} // namespace

// The glyphs and advances a font gives the composable characters, as its layouts showed them.
struct GridText::Composer {
    QRawFont raw;
    Glyphs glyphs{};
    int advance[kChars][kChars]; // of a character followed by another, in 1/64 pixels
    int last[kChars];            // of a character that ends the text
    int overhang = 0;            // the most a last character's ink passes its advance
    int baseline = 0;            // in 1/64 pixels below the line's top
    int height = 0;              // of the line, in pixels

    // Lays the characters out as the grid would, and keeps what they showed when the font's
    // tables leave such texts to those advances and the layouts agree with it; nothing otherwise.
    static std::unique_ptr<Composer> make(const QFont& font, const QRawFont& raw);
};

std::unique_ptr<GridText::Composer> GridText::Composer::make(const QFont& font,
                                                             const QRawFont& raw) {
    // Decorations, spacing and capitals are the layout's own additions to a text.
    if (!raw.isValid() || font.underline() || font.overline() || font.strikeOut() ||
        font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
        font.capitalization() != QFont::MixedCase ||
        (font.styleStrategy() & QFont::PreferNoShaping))
        return nullptr;
    auto c = std::make_unique<Composer>();
    c->raw = raw;
    const QList<quint32> indexes =
        raw.glyphIndexesForString(QString::fromUtf16(kComposable, kChars));
    if (indexes.size() != kChars)
        return nullptr;
    for (int i = 0; i < kChars; ++i) {
        if (indexes[i] == 0)
            return nullptr; // drawn from another font
        c->glyphs[i] = indexes[i];
    }
    Pairs kerned{};
    if (!tablesLeaveAlone(raw, c->glyphs, &kerned))
        return nullptr;

    // The glyphs of a probe's one run, in the font itself, and their positions.
    auto runOf = [&](const Probe& probe, qsizetype length, QList<QPointF>* positions) {
        const QList<QGlyphRun> runs = probe.layout.glyphRuns();
        if (runs.size() != 1 || runs[0].rawFont() != raw)
            return QList<quint32>();
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        *positions = runs[0].positions();
        return glyphs.size() == length && positions->size() == length ? glyphs : QList<quint32>();
    };

    // One text with each kerned pair and each character: the advance the shaper gives a
    // character before another (or at the end).
    const QString shown = kernedAndEach(kerned);
    const Probe probe(shown, font);
    QList<QPointF> at;
    const QList<quint32> glyphs = runOf(probe, shown.size(), &at);
    const qreal lineHeight = probe.layout.boundingRect().height();
    const auto baseline = glyphs.isEmpty() ? std::nullopt : in64ths(at[0].y());
    if (!baseline || lineHeight != std::floor(lineHeight) || lineHeight > 1e6)
        return nullptr;
    c->baseline = *baseline;
    c->height = int(lineHeight);
    for (auto& row : c->advance)
        std::fill(std::begin(row), std::end(row), kNoAdvance);
    std::fill(std::begin(c->last), std::end(c->last), kNoAdvance);
    int pen = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int ch = charIndex(shown[i].unicode());
        const auto x = in64ths(at[i].x());
        if (glyphs[i] != c->glyphs[ch] || !x || (i == 0 && *x != 0) ||
            in64ths(at[i].y()) != c->baseline)
            return nullptr;
        const bool end = i + 1 == shown.size();
        const auto next = in64ths(end ? probe.line.horizontalAdvance() : at[i + 1].x());
        if (!next)
            return nullptr;
        const int advance = *next - *x;
        const int following = end ? -1 : charIndex(shown[i + 1].unicode());
        if (following >= 0)
            c->advance[ch][following] = advance;
        // Before a character it is not kerned with, or at the end, a character has its own.
        if (following < 0 || !kerned[ch][following]) {
            if (c->last[ch] != kNoAdvance && c->last[ch] != advance)
                return nullptr;
            c->last[ch] = advance;
        }
        pen = *next;
    }
    for (int a = 0; a < kChars; ++a) {
        if (c->last[a] == kNoAdvance) {
            // Kerned with all it was shown before: its own advance from a text of it alone.
            const Probe alone(QString(QChar(kComposable[a])), font);
            QList<QPointF> aloneAt;
            const QList<quint32> aloneGlyphs = runOf(alone, 1, &aloneAt);
            const auto advance = in64ths(alone.line.horizontalAdvance());
            if (aloneGlyphs.isEmpty() || aloneGlyphs[0] != c->glyphs[a] || !advance ||
                in64ths(aloneAt[0].x()) != 0 || in64ths(aloneAt[0].y()) != c->baseline ||
                alone.layout.boundingRect().height() != c->height)
                return nullptr;
            c->last[a] = *advance;
        }
        // A pair no kerning moves advances by the first character's own advance, as it did
        // wherever the text showed one.
        for (int b = 0; b < kChars; ++b) {
            if (kerned[a][b] ? c->advance[a][b] == kNoAdvance
                             : c->advance[a][b] != kNoAdvance && c->advance[a][b] != c->last[a])
                return nullptr;
            if (!kerned[a][b])
                c->advance[a][b] = c->last[a];
        }
    }

    // The shaper shares a pair's kerning out between the two glyphs' advances (the second glyph
    // drawn back by its share). A layout that then rounds each advance to whole pixels, as one
    // does for a font without subpixel positions, places a glyph by more than the pair before
    // it. Kerned pairs are composed only where the text's advances, added up glyph by glyph as
    // the cursor goes, are not all whole pixels.
    const bool kerns = std::any_of(kerned.begin(), kerned.end(), [](const auto& row) {
        return std::find(row.begin(), row.end(), true) != row.end();
    });
    if (kerns) {
        bool rounded = true;
        for (qsizetype i = 1; i <= shown.size() && rounded; ++i) {
            const auto cursor = in64ths(probe.line.cursorToX(int(i)));
            if (!cursor)
                return nullptr;
            rounded = *cursor % 64 == 0;
        }
        if (rounded)
            return nullptr;
    }

    // The layout widens a line by the ink of its last glyph that passes the glyph's advance.
    const QFontMetricsF metrics(font);
    for (int i = 0; i < kChars; ++i) {
        const qreal passes = -metrics.rightBearing(QChar(kComposable[i])) * 64;
        if (!std::isfinite(passes) || passes > 1e8)
            return nullptr;
        c->overhang = std::max(c->overhang, int(std::ceil(passes)));
    }
    // The whole text's width is its advance and at most that much more.
    const auto width = in64ths(probe.line.naturalTextWidth());
    if (!width || *width < pen || *width > pen + c->overhang)
        return nullptr;
    return c;
}

// A text laid out in one line as the style lays it out, kept with its glyphs.
struct GridText::Laid {
    QTextLayout layout;
    bool fits = false; // one line, no wider than the cell
    QSize size;        // of the line, as the style aligns it in the cell

    Laid(const QString& text, const QFont& font) : layout(text, font) {
        layout.setCacheEnabled(true);
    }
};

GridText::GridText() = default;
GridText::~GridText() = default;

GridText::FontTexts& GridText::textsFor(const QFont& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        FontTexts& texts = *fonts_[i];
        // A copy of the font is the same font; an equal one is when it gives the same face
        // (a font made for another device's resolution does not).
        if (!font.isCopyOf(texts.font) &&
            !(font == texts.font && QRawFont::fromFont(font) == texts.raw))
            continue;
        if (i != 0)
            std::rotate(fonts_.begin(), fonts_.begin() + i, fonts_.begin() + i + 1);
        fonts_.front()->font = font;
        return *fonts_.front();
    }
    if (fonts_.size() == kFonts)
        fonts_.pop_back();
    auto texts = std::make_unique<FontTexts>();
    texts->font = font;
    texts->raw = QRawFont::fromFont(font);
    texts->laid.setMaxCost(kLaidTexts);
    fonts_.insert(fonts_.begin(), std::move(texts));
    return *fonts_.front();
}

const GridText::Laid* GridText::laidOut(FontTexts& texts, const QStyleOptionViewItem& opt,
                                        int width) {
    const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const LaidKey key{opt.text, width, int(alignment) | (opt.direction << 16)};
    if (const Laid* kept = texts.laid.object(key))
        return kept;
    auto laid = std::make_unique<Laid>(opt.text, texts.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(alignment);
    laid->layout.setTextOption(textOption);
    laid->layout.beginLayout();
    QTextLine line = laid->layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !laid->layout.createLine().isValid();
    laid->layout.endLayout();
    laid->fits = oneLine && line.naturalTextWidth() <= width;
    laid->size = laid->layout.boundingRect().size().toSize();
    Laid* kept = laid.release();
    return texts.laid.insert(key, kept) ? kept : nullptr;
}

const GridText::Composer* GridText::composerFor(FontTexts& texts) {
    if (!texts.composerTried) {
        texts.composerTried = true;
        texts.composer = Composer::make(texts.font, texts.raw);
    }
    return texts.composer.get();
}

bool GridText::composes(const QFont& font) { return composerFor(textsFor(font)) != nullptr; }

namespace {

// Whether glyphs placed by a glyph run land where a layout's would: the raster engine draws both
// through the same glyph cache at positions worked out in 1/64 pixels, exact when the painter is
// moved by whole pixels only.
bool drawsRunsAsLayouts(QPainter* painter) {
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform& to = painter->deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster &&
           to.type() <= QTransform::TxTranslate && to.dx() == std::floor(to.dx()) &&
           to.dy() == std::floor(to.dy()) && std::abs(to.dx()) < 1e6 && std::abs(to.dy()) < 1e6;
}

} // namespace

GridText::Drawn GridText::paint(QPainter* painter, const QStyleOptionViewItem& opt) {
    if ((opt.features & ~QStyleOptionViewItem::HasDisplay) ||
        opt.backgroundBrush.style() != Qt::NoBrush || (opt.state & QStyle::State_Editing))
        return Drawn::No;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const Laid* laid = nullptr;
    QGlyphRun run;
    QSize lineSize;
    if (!opt.text.isEmpty()) {
        FontTexts& texts = textsFor(opt.font);
        // A text of digits and minus signs, left to right from the left: its glyphs placed by
        // the advances of its pairs.
        const qsizetype length = opt.text.size();
        const Composer* c = nullptr;
        if (opt.direction == Qt::LeftToRight &&
            (QStyle::visualAlignment(opt.direction, opt.displayAlignment) &
             (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) ==
                Qt::AlignLeft &&
            std::all_of(opt.text.cbegin(), opt.text.cend(),
                        [](QChar ch) { return charIndex(ch.unicode()) >= 0; }) &&
            drawsRunsAsLayouts(painter))
            c = composerFor(texts);
        if (c) {
            QList<quint32> glyphs(length);
            QList<QPointF> positions(length);
            qint64 pen = 0;
            const char16_t* chars = reinterpret_cast<const char16_t*>(opt.text.constData());
            for (qsizetype i = 0; i < length; ++i) {
                const int ch = charIndex(chars[i]);
                glyphs[i] = c->glyphs[ch];
                positions[i] = QPointF(pen / 64.0, c->baseline / 64.0);
                pen += i + 1 < length ? c->advance[ch][charIndex(chars[i + 1])] : c->last[ch];
            }
            // The layout's width of the text is its advance and at most the overhang more.
            const qint64 width = qint64(textRect.width()) * 64;
            if (pen > width)
                return Drawn::No; // elided: the style's own way
            if (pen + c->overhang > width) {
                c = nullptr; // only the layout tells whether it fits
            } else {
                run.setRawFont(c->raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                lineSize = QSize(textRect.width(), c->height);
            }
        }
        if (!c) {
            laid = laidOut(texts, opt, textRect.width());
            if (!laid || !laid->fits)
                return Drawn::No; // wrapped or elided: the style's own way
            lineSize = laid->size;
        }
    }
    QPalette::ColorGroup group =
        (widget ? widget->isEnabled() : (opt.state & QStyle::State_Enabled)) ? QPalette::Normal
                                                                             : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(opt.rect);
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup textGroup =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (textGroup == QPalette::Normal && !(opt.state & QStyle::State_Active))
            textGroup = QPalette::Inactive;
        painter->setPen(
            opt.palette.color(textGroup, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect lineRect =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, lineSize, textRect);
        const QPointF origin(textRect.x(), lineRect.top());
        if (laid)
            laid->layout.draw(painter, origin);
        else
            painter->drawGlyphRun(origin, run);
    }
    painter->restore();
    return laid ? Drawn::Laid : opt.text.isEmpty() ? Drawn::Empty : Drawn::Composed;
}

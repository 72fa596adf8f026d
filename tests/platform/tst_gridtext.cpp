// The grid's cell texts drawn from kept layouts and from composed glyphs, pixel for pixel as the
// grid drew them when it laid every text out again at every paint: phones, amounts and balances
// in the fonts and sizes the font dialog gives, at the widths where a text stops fitting, selected
// or not, in an active, inactive and disabled grid; and drawn from a layout wherever composing
// them is not shown to give the same pixels.
#include "Fonts.h"
#include "GridText.h"
#include "StringGrid.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <tuple>

namespace {

// The grid's cell as it was drawn before its texts were kept: a layout of the text at each paint.
// False, with nothing drawn, for a text that does not fit in one line.
bool drawAsBefore(QPainter* painter, const QStyleOptionViewItem& opt) {
    if ((opt.features & ~QStyleOptionViewItem::HasDisplay) ||
        opt.backgroundBrush.style() != Qt::NoBrush || (opt.state & QStyle::State_Editing))
        return false;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(opt.text, opt.font);
    if (!opt.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        if (!oneLine || line.naturalTextWidth() > textRect.width())
            return false;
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
        const QRect lineRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                   layout.boundingRect().size().toSize(), textRect);
        layout.draw(painter, QPointF(textRect.x(), lineRect.top()));
    }
    painter->restore();
    return true;
}

// The same delegate as the grid's own but for its texts, drawn as before.
class CellsAsBefore : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus;
        if (!drawAsBefore(painter, opt)) {
            QStyleOptionViewItem styled(option);
            styled.state &= ~QStyle::State_HasFocus;
            QStyledItemDelegate::paint(painter, styled, index);
        }
    }
};

// Phones, charges, balances and the other forms a grid's cell may hold, with texts that are not
// only digits and minus signs beside them.
const char16_t* const kTexts[] = {
    u"0",           u"1",           u"11",          u"111",        u"-",
    u"--",          u"-1",          u"-11",         u"1-1",        u"7",
    u"80000000001", u"89161234567", u"84951112233", u"-214748364", u"977",
    u"612",         u"1000000",     u"-1000000",    u"0123456789", u"9876543210-",
    u"1111111111",  u"-9-8-7-6",    u"10-01-11",    u"",           u"8 (916) 123-45-67",
    u"+7",          u"Вкл",         u"12.5",        u"1 000",      u"Иванов И.И."};

// Distinct colours in each state, so that a colour taken from the wrong one shows.
QPalette cellPalette() {
    QPalette palette;
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        palette.setColor(groups[g], QPalette::Highlight, QColor(200, 40 * g, 0));
        palette.setColor(groups[g], QPalette::HighlightedText, QColor(0, 40 * g, 200));
        palette.setColor(groups[g], QPalette::Text, QColor(40 * g, 120, 0));
    }
    return palette;
}

enum class State { Inactive, Active, Disabled };

// A grid's cell option as the view gives it for a text.
QStyleOptionViewItem cellOption(const QWidget* widget, const QFont& font, const QString& text,
                                int width, State state, bool selected) {
    QStyleOptionViewItem opt;
    opt.widget = widget;
    opt.font = font;
    opt.fontMetrics = QFontMetrics(font);
    opt.palette = cellPalette();
    opt.rect = QRect(0, 0, width, 24);
    opt.state = QStyle::State_Enabled;
    if (state == State::Active)
        opt.state |= QStyle::State_Active;
    if (state == State::Disabled)
        opt.state &= ~QStyle::State_Enabled;
    if (selected)
        opt.state |= QStyle::State_Selected;
    opt.text = text;
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.direction = Qt::LeftToRight;
    return opt;
}

// A cell drawn into a picture of its own by `draw` (which tells whether it drew it), through a
// painter moved, or turned, as `placed` sets it up.
template <typename Draw>
std::pair<QImage, bool> picture(const QStyleOptionViewItem& opt, Draw draw, qreal scale = 1,
                                const QTransform& placed = QTransform()) {
    QImage image(QSize(opt.rect.width() + 8, 32) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(placed);
    const bool drawn = draw(&painter, opt);
    painter.end();
    return {image, drawn};
}

QString describe(const QFont& font) {
    return QStringLiteral("%1 %2px%3%4")
        .arg(QFontInfo(font).family())
        .arg(font.pixelSize())
        .arg(font.bold() ? QStringLiteral(" bold") : QString())
        .arg(font.italic() ? QStringLiteral(" italic") : QString());
}

// The width of a cell whose text area is `text` pixels wide.
int cellWidth(const QWidget* widget, int text) {
    return text +
           2 * (widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
}

// The natural width of a text as the layout gives it, in pixels.
qreal naturalWidth(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e5);
    layout.endLayout();
    return line.naturalTextWidth();
}

QFont sized(const QString& family, int points, bool bold = false, bool italic = false) {
    QFont font(family);
    Fonts::setPointSize(font, points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

Q_DECLARE_METATYPE(QFont)

class GridTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theDesignFontKernsDigitPairs();
    void cellsLookAsWhenEachTextWasLaidOut_data();
    void cellsLookAsWhenEachTextWasLaidOut();
    void fontsThatAddToATextAreLaidOut_data();
    void fontsThatAddToATextAreLaidOut();
    void paintersThatMoveGlyphsOffTheirPlaceAreLaidOut_data();
    void paintersThatMoveGlyphsOffTheirPlaceAreLaidOut();
    void otherAlignmentsAndDirectionsAreLaidOut();
    void theMainGridLooksAsBefore();
};

void GridTextTest::initTestCase() { Fonts::install(); }

// The design font kerns "11", so the composed texts below are placed by kerned pairs too.
void GridTextTest::theDesignFontKernsDigitPairs() {
    const QFont design = Fonts::design();
    QCOMPARE(QFontInfo(design).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(naturalWidth(design, QStringLiteral("11")) <
            2 * naturalWidth(design, QStringLiteral("1")));
    QVERIFY(GridText().composes(design));
}

// Every font size the font dialog offers in the design face, its styles, and the other installed
// faces at the sizes an operator picks.
void GridTextTest::cellsLookAsWhenEachTextWasLaidOut_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("composed");
    QTest::newRow("design font") << Fonts::design() << true;
    for (const int points : QFontDatabase::standardSizes())
        QTest::addRow("Liberation Sans %dpt", points)
            << sized(QStringLiteral("Liberation Sans"), points) << true;
    for (const int points : {8, 12}) {
        QTest::addRow("Liberation Sans bold %dpt", points)
            << sized(QStringLiteral("Liberation Sans"), points, true) << true;
        QTest::addRow("Liberation Sans italic %dpt", points)
            << sized(QStringLiteral("Liberation Sans"), points, false, true) << true;
        QTest::addRow("Liberation Sans bold italic %dpt", points)
            << sized(QStringLiteral("Liberation Sans"), points, true, true) << true;
    }
    const std::pair<const char*, int> faces[] = {{"Liberation Serif", 8},
                                                 {"Liberation Serif", 10},
                                                 {"Liberation Serif", 14},
                                                 {"Liberation Mono", 10},
                                                 {"Liberation Sans Narrow", 10},
                                                 {"DejaVu Sans", 8},
                                                 {"DejaVu Sans", 9},
                                                 {"DejaVu Sans", 10},
                                                 {"DejaVu Sans", 12},
                                                 {"DejaVu Sans", 16},
                                                 {"DejaVu Sans", 24},
                                                 {"DejaVu Sans Mono", 10},
                                                 {"DejaVu Serif", 11}};
    for (const auto& [family, points] : faces)
        QTest::addRow("%s %dpt", family, points)
            << sized(QString::fromLatin1(family), points) << true;
    QTest::newRow("DejaVu Sans bold 10pt")
        << sized(QStringLiteral("DejaVu Sans"), 10, true) << true;
    // What the font itself may ask of the shaper and the rasterizer.
    QFont unkerned = Fonts::design();
    unkerned.setKerning(false);
    QTest::newRow("design font without kerning") << unkerned << true;
    // Full hinting rounds each advance to whole pixels, and the kerned "11" then places the next
    // glyph by more than its pair: the design font is laid out there; a font that kerns no
    // digits is composed all the same.
    for (const auto& [name, hinting, composed] :
         {std::tuple{"no hinting", QFont::PreferNoHinting, true},
          std::tuple{"vertical hinting", QFont::PreferVerticalHinting, true},
          std::tuple{"full hinting", QFont::PreferFullHinting, false}}) {
        QFont font = Fonts::design();
        font.setHintingPreference(hinting);
        QTest::addRow("design font, %s", name) << font << composed;
    }
    QFont fullyHinted = sized(QStringLiteral("DejaVu Sans Mono"), 10);
    fullyHinted.setHintingPreference(QFont::PreferFullHinting);
    QTest::newRow("DejaVu Sans Mono 10pt, full hinting") << fullyHinted << true;
    QFont aliased = Fonts::design();
    aliased.setStyleStrategy(QFont::NoAntialias);
    QTest::newRow("design font without antialiasing") << aliased << true;
}

// Each text at every width about where it stops fitting, and in a wide cell, selected or not, in
// each state of the grid: the same pixels, and drawn or left to the style alike. A text of digits
// and minus signs in a wide cell is composed, and every cell looks the same when drawn again.
void GridTextTest::cellsLookAsWhenEachTextWasLaidOut() {
    QFETCH(QFont, font);
    QFETCH(bool, composed);
    QWidget enabled, disabled;
    disabled.setEnabled(false);
    GridText texts;
    QCOMPARE(texts.composes(font), composed);
    const int margin = cellWidth(&enabled, 0);
    int composedCells = 0;
    for (const char16_t* t : kTexts) {
        const QString text = QString::fromUtf16(t);
        const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'-';
        });
        const qreal natural = naturalWidth(font, text);
        QList<int> widths{400};
        for (int w = int(std::floor(natural)) - 2; w <= int(std::ceil(natural)) + 2; ++w)
            widths.append(cellWidth(&enabled, std::max(0, w)));
        for (const int width : widths) {
            for (const State state : {State::Inactive, State::Active, State::Disabled}) {
                const QWidget* widget = state == State::Disabled ? &disabled : &enabled;
                for (const bool selected : {false, true}) {
                    const QStyleOptionViewItem opt =
                        cellOption(widget, font, text, width, state, selected);
                    GridText::Drawn how = GridText::Drawn::No;
                    auto ours = [&](QPainter* p, const QStyleOptionViewItem& o) {
                        how = texts.paint(p, o);
                        return how != GridText::Drawn::No;
                    };
                    const auto before = picture(opt, drawAsBefore);
                    const auto first = picture(opt, ours);
                    const auto again = picture(opt, ours);
                    const QString where =
                        QStringLiteral("%1, \"%2\" in %3 px, state %4%5")
                            .arg(describe(font), text)
                            .arg(width)
                            .arg(int(state))
                            .arg(selected ? QStringLiteral(", selected") : QString());
                    QVERIFY2(first.second == before.second, qPrintable(where));
                    QVERIFY2(first.first == before.first, qPrintable(where));
                    QVERIFY2(again.first == before.first,
                             qPrintable(where + QStringLiteral(" again")));
                    // Well within a wide cell, a text of digits and minus signs is composed.
                    if (composed && digits && width == 400 && natural + 4 < width - margin)
                        QVERIFY2(how == GridText::Drawn::Composed, qPrintable(where));
                    if (!composed)
                        QVERIFY2(how != GridText::Drawn::Composed, qPrintable(where));
                    composedCells += how == GridText::Drawn::Composed;
                }
            }
        }
    }
    QCOMPARE(composedCells > 0, composed);
}

// Decorations, spacing, capitals and shaping left out change what a layout makes of a text: such
// fonts lay their digits out, and look as before.
void GridTextTest::fontsThatAddToATextAreLaidOut_data() {
    QTest::addColumn<QFont>("font");
    const auto with = [](auto change) {
        QFont font = Fonts::design();
        change(font);
        return font;
    };
    QTest::newRow("underline") << with([](QFont& f) { f.setUnderline(true); });
    QTest::newRow("strike-out") << with([](QFont& f) { f.setStrikeOut(true); });
    QTest::newRow("overline") << with([](QFont& f) { f.setOverline(true); });
    QTest::newRow("letter spacing")
        << with([](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); });
    QTest::newRow("word spacing") << with([](QFont& f) { f.setWordSpacing(2); });
    QTest::newRow("small capitals")
        << with([](QFont& f) { f.setCapitalization(QFont::SmallCaps); });
    QTest::newRow("shaping left out")
        << with([](QFont& f) { f.setStyleStrategy(QFont::PreferNoShaping); });
}

void GridTextTest::fontsThatAddToATextAreLaidOut() {
    QFETCH(QFont, font);
    QWidget widget;
    GridText texts;
    QVERIFY(!texts.composes(font));
    for (const QString& text : {QStringLiteral("80000000001"), QStringLiteral("-11"),
                                QStringLiteral("1-1"), QStringLiteral("0")}) {
        for (const bool selected : {false, true}) {
            const QStyleOptionViewItem opt =
                cellOption(&widget, font, text, 120, State::Active, selected);
            GridText::Drawn how = GridText::Drawn::No;
            const auto ours = picture(opt, [&](QPainter* p, const QStyleOptionViewItem& o) {
                how = texts.paint(p, o);
                return how != GridText::Drawn::No;
            });
            QCOMPARE(how, GridText::Drawn::Laid);
            QCOMPARE(ours.first, picture(opt, drawAsBefore).first);
        }
    }
}

// A painter that scales, turns or moves by part of a pixel places glyphs where composing them
// is not shown to match: the texts are laid out there, and look as before.
void GridTextTest::paintersThatMoveGlyphsOffTheirPlaceAreLaidOut_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QTransform>("placed");
    QTest::newRow("twice the pixels") << qreal(2) << QTransform();
    QTest::newRow("one and a half") << qreal(1.5) << QTransform();
    QTest::newRow("part of a pixel") << qreal(1) << QTransform::fromTranslate(0.3, 0.6);
    QTest::newRow("turned") << qreal(1) << QTransform().rotate(3);
    QTest::newRow("scaled") << qreal(1) << QTransform::fromScale(1.25, 1.25);
}

void GridTextTest::paintersThatMoveGlyphsOffTheirPlaceAreLaidOut() {
    QFETCH(qreal, scale);
    QFETCH(QTransform, placed);
    QWidget widget;
    GridText texts;
    for (const QString& text : {QStringLiteral("80000000001"), QStringLiteral("-11")}) {
        const QStyleOptionViewItem opt =
            cellOption(&widget, Fonts::design(), text, 120, State::Active, false);
        GridText::Drawn how = GridText::Drawn::No;
        const auto ours = picture(
            opt,
            [&](QPainter* p, const QStyleOptionViewItem& o) {
                how = texts.paint(p, o);
                return how != GridText::Drawn::No;
            },
            scale, placed);
        QCOMPARE(how, GridText::Drawn::Laid);
        QCOMPARE(ours.first, picture(opt, drawAsBefore, scale, placed).first);
        // Moved by whole pixels, the same text is composed.
        how = GridText::Drawn::No;
        const QTransform whole = QTransform::fromTranslate(3, 2);
        const auto moved = picture(
            opt,
            [&](QPainter* p, const QStyleOptionViewItem& o) {
                how = texts.paint(p, o);
                return how != GridText::Drawn::No;
            },
            1, whole);
        QCOMPARE(how, GridText::Drawn::Composed);
        QCOMPARE(moved.first, picture(opt, drawAsBefore, 1, whole).first);
    }
}

// Texts aligned other than to the left, or right to left, are laid out, and look as before.
void GridTextTest::otherAlignmentsAndDirectionsAreLaidOut() {
    QWidget widget;
    GridText texts;
    const std::pair<Qt::Alignment, Qt::LayoutDirection> cases[] = {
        {Qt::AlignRight | Qt::AlignVCenter, Qt::LeftToRight},
        {Qt::AlignHCenter | Qt::AlignVCenter, Qt::LeftToRight},
        {Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft},
        {Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop, Qt::RightToLeft},
    };
    for (const auto& [alignment, direction] : cases) {
        QStyleOptionViewItem opt = cellOption(&widget, Fonts::design(), QStringLiteral("-1100"),
                                              120, State::Active, false);
        opt.displayAlignment = alignment;
        opt.direction = direction;
        GridText::Drawn how = GridText::Drawn::No;
        const auto ours = picture(opt, [&](QPainter* p, const QStyleOptionViewItem& o) {
            how = texts.paint(p, o);
            return how != GridText::Drawn::No;
        });
        QCOMPARE(how, GridText::Drawn::Laid);
        QCOMPARE(ours.first, picture(opt, drawAsBefore).first);
    }
    // Left-aligned top or bottom, left to right, is still composed.
    QStyleOptionViewItem opt =
        cellOption(&widget, Fonts::design(), QStringLiteral("-1100"), 120, State::Active, false);
    for (const Qt::Alignment alignment :
         {Qt::AlignLeft | Qt::AlignTop, Qt::AlignLeft | Qt::AlignBottom,
          Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter}) {
        opt.displayAlignment = alignment;
        GridText::Drawn how = GridText::Drawn::No;
        const auto ours = picture(opt, [&](QPainter* p, const QStyleOptionViewItem& o) {
            how = texts.paint(p, o);
            return how != GridText::Drawn::No;
        });
        QCOMPARE(how, GridText::Drawn::Composed);
        QCOMPARE(ours.first, picture(opt, drawAsBefore).first);
    }
}

// The main window's grid of phones, charges and balances in the design font, shown, focused and
// scrolled: the same pixels from its own delegate as from one that lays every text out again,
// at the first paint and at the next.
void GridTextTest::theMainGridLooksAsBefore() {
    QStandardItemModel model(200, 3);
    const char* headings[] = {"Телефон абонента", "Cумма за МТР", "Остаток"};
    for (int c = 0; c < 3; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(QString::fromUtf8(headings[c])));
    for (int r = 0; r < 200; ++r) {
        model.setItem(r, 0,
                      new QStandardItem(QStringLiteral("8%1").arg(r * 7919 % 10000000000LL, 10, 10,
                                                                  QLatin1Char('0'))));
        model.setItem(r, 1, new QStandardItem(QString::number(r * 37 % 977)));
        model.setItem(
            r, 2,
            new QStandardItem(r % 5 ? QString::number(r * 61 % 613 - r * 37 % 977) : QString()));
    }
    auto shown = [&](bool before, bool scrolled) {
        StringGrid grid;
        if (before)
            grid.setItemDelegate(new CellsAsBefore(&grid));
        grid.setFont(Fonts::design());
        grid.setPalette(cellPalette());
        grid.resize(401, 473);
        grid.setModel(&model);
        grid.setColWidths({120, 120, 120});
        grid.selectCell(1, 3);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        if (!QTest::qWaitForWindowActive(&grid))
            return QList<QImage>();
        if (scrolled)
            grid.verticalScrollBar()->setValue(57);
        QList<QImage> pictures{grid.grab().toImage(), grid.grab().toImage()};
        return pictures;
    };
    for (const bool scrolled : {false, true}) {
        const QList<QImage> ours = shown(false, scrolled);
        QCOMPARE(ours.size(), 2);
        const QList<QImage> before = shown(true, scrolled);
        QCOMPARE(before.size(), 2);
        QCOMPARE(ours[0], before[0]);
        QCOMPARE(ours[1], before[1]);
    }
}

QTEST_MAIN(GridTextTest)
#include "tst_gridtext.moc"

#include "GridText.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <algorithm>

namespace {

// Texts kept laid out per font: several screenfuls of a grid's cells.
constexpr int kLaidTexts = 512;
// Fonts kept: a grid draws in one, but a model may give some cells another.
constexpr std::size_t kFonts = 4;

} // namespace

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

bool GridText::paint(QPainter* painter, const QStyleOptionViewItem& opt) {
    if ((opt.features & ~QStyleOptionViewItem::HasDisplay) ||
        opt.backgroundBrush.style() != Qt::NoBrush || (opt.state & QStyle::State_Editing))
        return false;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const Laid* laid = nullptr;
    if (!opt.text.isEmpty()) {
        laid = laidOut(textsFor(opt.font), opt, textRect.width());
        if (!laid || !laid->fits)
            return false; // wrapped or elided: the style's own way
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
    if (laid) {
        QPalette::ColorGroup textGroup =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (textGroup == QPalette::Normal && !(opt.state & QStyle::State_Active))
            textGroup = QPalette::Inactive;
        painter->setPen(
            opt.palette.color(textGroup, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect lineRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                   laid->size, textRect);
        laid->layout.draw(painter, QPointF(textRect.x(), lineRect.top()));
    }
    painter->restore();
    return true;
}

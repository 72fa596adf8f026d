#pragma once

#include <QCache>
#include <QFont>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QStyleOptionViewItem;
class QTextLayout;

// The texts of a grid's cells, drawn as the common style draws an item of one line of text: the
// highlight of a selected item, then the text between the focus frame's margins, centred as its
// line's height allows. Each text is laid out once and kept, shaped, for the paints that follow
// (the first paint of a grid draws its cells twice, as its scroll bar appears), a few hundred
// texts per font.
class GridText {
public:
    GridText();
    ~GridText();
    GridText(const GridText&) = delete;
    GridText& operator=(const GridText&) = delete;

    // Draws the item when it is a plain text that fits its cell in one line, and returns true;
    // otherwise draws nothing and returns false, for the style to draw it its own way (wrapped or
    // elided).
    bool paint(QPainter* painter, const QStyleOptionViewItem& opt);

private:
    struct Laid;
    struct LaidKey {
        QString text;
        int width;
        int flags; // direction and alignment
        bool operator==(const LaidKey&) const = default;
        friend size_t qHash(const LaidKey& key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.text, key.width, key.flags);
        }
    };
    // What is kept for one font.
    struct FontTexts {
        QFont font;
        QRawFont raw; // the font's own face, which tells two equal fonts apart
        QCache<LaidKey, Laid> laid;
    };

    FontTexts& textsFor(const QFont& font);
    const Laid* laidOut(FontTexts& texts, const QStyleOptionViewItem& opt, int width);

    std::vector<std::unique_ptr<FontTexts>> fonts_; // the most recently used first
};

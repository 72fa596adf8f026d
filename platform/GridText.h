#pragma once

#include <QCache>
#include <QFont>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QStyleOptionViewItem;

// The texts of a grid's cells, drawn as the common style draws an item of one line of text: the
// highlight of a selected item, then the text between the focus frame's margins, centred as its
// line's height allows. Each text is laid out once and kept, shaped, for the paints that follow
// (the first paint of a grid draws its cells twice, as its scroll bar appears), a few hundred
// texts per font.
//
// A text of digits and minus signs (phones, amounts, balances) is not shaped at all where the
// font is shown to give such texts nothing but each character's own glyph, advanced by what the
// shaper gives the character before the next one (its kerning with it included). The font's
// layout tables are read to show that no substitution, no contextual rule and no adjustment but
// the kerning of a pair's advance can touch those glyphs; then one text holding each pair the
// tables may kern and each character is laid out once, its advances checked against the tables
// and against each other, and a text's glyphs are placed by those advances. Such a text is drawn
// as a glyph run where the painter draws it as the layout would: the raster engine, moved by
// whole pixels only. Anything else is laid out as above.
class GridText {
public:
    GridText();
    ~GridText();
    GridText(const GridText&) = delete;
    GridText& operator=(const GridText&) = delete;

    enum class Drawn {
        No,       // not a plain text that fits its cell in one line
        Empty,    // no text, the highlight alone
        Laid,     // from the text's layout
        Composed, // from the characters' glyphs
    };
    // Draws the item when it is a plain text that fits its cell in one line, and tells how;
    // otherwise draws nothing, for the style to draw it its own way (wrapped or elided).
    Drawn paint(QPainter* painter, const QStyleOptionViewItem& opt);

    // Whether texts of digits and minus signs in this font are composed from its characters'
    // glyphs rather than shaped.
    bool composes(const QFont& font);

private:
    struct Laid;
    struct Composer;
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
        std::unique_ptr<Composer> composer; // none when the font is not shown to allow it
        bool composerTried = false;
    };

    FontTexts& textsFor(const QFont& font);
    const Laid* laidOut(FontTexts& texts, const QStyleOptionViewItem& opt, int width);
    const Composer* composerFor(FontTexts& texts);

    std::vector<std::unique_ptr<FontTexts>> fonts_; // the most recently used first
};

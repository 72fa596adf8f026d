#include "StandardDialogs.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "VclColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStringListModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct PendingColor {
    bool set = false;
    std::optional<QColor> color;
    std::int32_t openedOn = 0;
} pendingColor;

// The words of the style names the font files give, as the classic dialog says them. A word not
// listed is shown as it is.
QString russianStyleName(const QString& style) {
    static const QHash<QString, QString> words = {
        {QStringLiteral("Regular"), QStringLiteral("обычный")},
        {QStringLiteral("Normal"), QStringLiteral("обычный")},
        {QStringLiteral("Roman"), QStringLiteral("обычный")},
        {QStringLiteral("Bold"), QStringLiteral("полужирный")},
        {QStringLiteral("Italic"), QStringLiteral("курсив")},
        {QStringLiteral("Oblique"), QStringLiteral("наклонный")},
        {QStringLiteral("Thin"), QStringLiteral("тонкий")},
        {QStringLiteral("ExtraLight"), QStringLiteral("сверхсветлый")},
        {QStringLiteral("UltraLight"), QStringLiteral("сверхсветлый")},
        {QStringLiteral("SemiLight"), QStringLiteral("полусветлый")},
        {QStringLiteral("Demi"), QStringLiteral("среднежирный")},
        {QStringLiteral("DemiBold"), QStringLiteral("среднежирный")},
        {QStringLiteral("SemiBold"), QStringLiteral("среднежирный")},
        {QStringLiteral("ExtraBold"), QStringLiteral("сверхжирный")},
        {QStringLiteral("UltraBold"), QStringLiteral("сверхжирный")},
        {QStringLiteral("Heavy"), QStringLiteral("чёрный")},
        {QStringLiteral("Book"), QStringLiteral("обычный")},
        {QStringLiteral("Light"), QStringLiteral("светлый")},
        {QStringLiteral("Medium"), QStringLiteral("средний")},
        {QStringLiteral("Black"), QStringLiteral("чёрный")},
        {QStringLiteral("Narrow"), QStringLiteral("узкий")},
        {QStringLiteral("Condensed"), QStringLiteral("сжатый")}};
    QStringList shown;
    for (const QString& word : style.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        shown << words.value(word, word);
    QString text = shown.join(QLatin1Char(' '));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Shows the style list's names in Russian; the list keeps the names the font database knows.
class RussianStyleNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return russianStyleName(value.toString());
    }
};

// The style list's names as a screen reader reads them: as they are shown. The dialog keeps
// working on the names of the font database, which the list holds.
class SpokenStyleNames : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::AccessibleTextRole)
            return russianStyleName(QStringListModel::data(index, Qt::DisplayRole).toString());
        return QStringListModel::data(index, role);
    }
};

// Qt's font dialog names its styles as the font files do, in English. Its style list is the one
// that holds the style it opened on; the box above it shows the same name.
void showStylesInRussian(QFontDialog* fonts, const QString& openedOn) {
    for (QListView* list : fonts->findChildren<QListView*>()) {
        auto* model = qobject_cast<QStringListModel*>(list->model());
        if (!model || !model->stringList().contains(openedOn))
            continue;
        list->setItemDelegate(new RussianStyleNames(list));
        // The dialog fills the list through its string list model, whatever its class.
        auto* spoken = new SpokenStyleNames(model->stringList(), model->parent());
        const int current = list->currentIndex().row();
        list->setModel(spoken);
        list->setCurrentIndex(spoken->index(current));
        delete model;
    }
    for (QLineEdit* box : fonts->findChildren<QLineEdit*>()) {
        if (box->text() != openedOn)
            continue;
        auto show = [box](const QString& text) {
            const QString russian = russianStyleName(text);
            if (russian != text)
                box->setText(russian);
        };
        show(box->text());
        QObject::connect(box, &QLineEdit::textChanged, box, show);
    }
}

// Qt's lists tell a screen reader that the focus moved to their new current item even when
// another control has the focus: a style picked refills the size list, and the reader followed
// it there. The list with the focus says so again once the others are done.
void keepReaderOnFocusedList(QFontDialog* fonts) {
    for (QListView* list : fonts->findChildren<QListView*>()) {
        QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list,
                         [fonts, list] {
                             if (fonts->focusWidget() == list)
                                 return;
                             QMetaObject::invokeMethod(
                                 fonts,
                                 [fonts] {
                                     Accessibility::focusCurrentItem(
                                         qobject_cast<QAbstractItemView*>(fonts->focusWidget()));
                                 },
                                 Qt::QueuedConnection);
                         });
    }
}

// The boxes above the lists follow them without selecting their text: a screen reader took each
// selection for the operator's and spoke the letters that differ ("й" going to «Обычный»).
class UnselectedFollowers : public QProxyStyle {
public:
    UnselectedFollowers() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_FontDialog_SelectAssociatedText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

struct PendingFont {
    bool set = false;
    std::optional<FontDialog::Answer> answer;
} pendingFont;

// The sixteen colours of the classic font dialog's colour list.
struct NamedColor {
    const char* name;
    std::int32_t value;
};
const NamedColor kFontColors[] = {
    {"Чёрный", 0x000000},       {"Тёмно-бордовый", 0x000080}, {"Зелёный", 0x008000},
    {"Оливковый", 0x008080},    {"Тёмно-синий", 0x800000},    {"Фиолетовый", 0x800080},
    {"Сине-зелёный", 0x808000}, {"Серый", 0x808080},          {"Серебристый", 0xC0C0C0},
    {"Красный", 0x0000FF},      {"Лайм", 0x00FF00},           {"Жёлтый", 0x00FFFF},
    {"Синий", 0xFF0000},        {"Фуксия", 0xFF00FF},         {"Голубой", 0xFFFF00},
    {"Белый", 0xFFFFFF},
};

QIcon swatch(const QColor& c) {
    QPixmap pm(24, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

} // namespace

void ColorDialog::setNextAnswer(std::optional<QColor> color) {
    pendingColor.set = true;
    pendingColor.color = std::move(color);
}

std::int32_t ColorDialog::lastOpenedOn() { return pendingColor.openedOn; }

bool ColorDialog::Execute(QWidget* parent) {
    std::optional<QColor> chosen;
    pendingColor.openedOn = Color;
    if (pendingColor.set) {
        pendingColor.set = false;
        chosen = pendingColor.color;
    } else {
        const QColor c = QColorDialog::getColor(VclColor::toQColor(Color, QApplication::palette()),
                                                parent, QStringLiteral("Цвет"));
        if (c.isValid())
            chosen = c;
    }
    if (!chosen)
        return false;
    Color = VclColor::fromQColor(*chosen);
    return true;
}

FontDialog::FontDialog() : Font(Fonts::design()), FontColor(VclColor::clWindowText) {}

void FontDialog::setNextAnswer(std::optional<Answer> answer) {
    pendingFont.set = true;
    pendingFont.answer = std::move(answer);
}

bool FontDialog::Execute(QWidget* parent) {
    if (pendingFont.set) {
        pendingFont.set = false;
        if (!pendingFont.answer)
            return false;
        Font = pendingFont.answer->font;
        FontColor = pendingFont.answer->color;
        return true;
    }

    // Qt's font dialog, embedded, with the colour list of the classic dialog beside it.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Шрифт"));
    auto* fonts = new QFontDialog(&dialog);
    fonts->setWindowFlags(Qt::Widget); // shown inside this dialog, not as a window of its own
    auto* style = new UnselectedFollowers;
    style->setParent(fonts);
    fonts->setStyle(style);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // The dialog lists the faces and styles really installed: open it on the ones the font
    // resolves to, or it falls back to the face's first style, which may be Bold.
    const QFontInfo real(Font);
    QFont shown = Font;
    shown.setFamily(real.family());
    shown.setStyleName(real.styleName());
    shown.setPointSize(std::max(1, Fonts::pointSize(Font)));
    fonts->setCurrentFont(shown);
    showStylesInRussian(fonts, real.styleName());
    keepReaderOnFocusedList(fonts);
    // Escape in the font list cancels the whole dialog rather than emptying it.
    QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
    auto* colorBox = new QComboBox(&dialog);
    colorBox->setAccessibleName(QStringLiteral("Цвет"));
    int current = -1;
    for (const auto& c : kFontColors) {
        colorBox->addItem(swatch(VclColor::toQColor(c.value, QApplication::palette())),
                          QString::fromUtf8(c.name), c.value);
        if (c.value == FontColor)
            current = colorBox->count() - 1;
    }
    if (current < 0) {
        colorBox->addItem(swatch(VclColor::toQColor(FontColor, QApplication::palette())),
                          QStringLiteral("Текущий"), FontColor);
        current = colorBox->count() - 1;
    }
    colorBox->setCurrentIndex(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Цвет:"), &dialog));
    colorRow->addWidget(colorBox, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = fonts->currentFont();
    FontColor = colorBox->currentData().toInt();
    return true;
}

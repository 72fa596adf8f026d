#include "UnitEdit.h"

#include "AutoSize.h"
#include "ButtonPictures.h"
#include "DesignPictures.h"
#include "FormShow.h"
#include "Guard.h"
#include "Hosts.h"
#include "Panel.h"
#include "StrToInt.h"
#include "Text.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_UnitEdit.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

// Both captions are compared exactly; any other title sends OK down the Raschet branch, which
// stores nothing here.
const QString TEditi::kCaptionNew = QStringLiteral("Новый абонент");
const QString TEditi::kCaptionEdit = QStringLiteral("Редактирование абонента");

namespace {

// Shows a stored amount in its box: an integer as its number, any other text as it is, so that
// the operator sees what is there and can put it right.
void showAmount(SpinEdit* box, const ShortString<10>& amount) {
    if (const auto value = tryStrToInt(amount.view()))
        box->setValue(*value);
    else
        box->setText(fromCp(amount.view()));
}

// The text an amount box gives: what the operator typed, or, in a box left as it was loaded,
// the stored text where the number shown would not fit the field.
std::string amountText(const SpinEdit* box, const std::optional<TAbonent>& shown,
                       std::string (*stored)(const TAbonent&)) {
    std::string text = toCp(box->text());
    if (!box->isModified() && shown && text.size() > ShortString<10>::kMax)
        return stored(*shown);
    return text;
}

void checkEncodable(const QString& text, const QString& box, InputError::Box which) {
    const Unencodable c = firstUnencodable(text);
    if (!c.character)
        return;
    throw InputError(
        toCp(QStringLiteral("В поле «%1» знак %2 по счёту (%3) не записать в файл данных: в "
                            "его кодировке Windows-1251 такого знака нет, и он стал бы «?». "
                            "Замените его. Ничего не записано.")
                 .arg(box)
                 .arg(c.place)
                 .arg(QStringLiteral("U+%1")
                          .arg(static_cast<uint>(c.character), 4, 16, QLatin1Char('0'))
                          .toUpper())),
        which);
}

} // namespace

TEditi::TEditi(SubscriberDialogHost& host, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TEditi>()), host_(host) {
    ui_->setupUi(this);
    WindowLook::init(this, VclColor::clBtnFace);
    setModal(true);
    setMouseTracking(true);
    setFixedSize(size());
    // What is typed into the activity box is what is stored: no completion, and no change of
    // case when the box takes a typed text for an item, which it does case-sensitively only with
    // a case-sensitive completer; this one has nothing to complete.
    ui_->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    auto* exact = new QCompleter(QStringList(), ui_->ComboBox1);
    exact->setCaseSensitivity(Qt::CaseSensitive);
    ui_->ComboBox1->setCompleter(exact);
    ui_->ComboBox1->setCurrentIndex(-1);
    ui_->ComboBox1->setEditText(QString());
    ui_->MaskEdit3->setMaskText(QString());
    ui_->Image1->setPicture(DesignPictures::ok());
    autoSizeLabels(this);

    // A line break or tab pasted into a one-line box shows as a space, and is stored as one.
    for (QLineEdit* box : {ui_->Edit1, ui_->ComboBox1->lineEdit()}) {
        connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
            const QString shown = withControlsAsSpaces(text);
            if (shown == text)
                return;
            // The caret stays after what was pasted: a CR LF pair before it is one space now.
            const QString before = text.left(box->cursorPosition());
            const int at = static_cast<int>(before.size() - before.count(QStringLiteral("\r\n")));
            box->setText(shown);
            box->setCursorPosition(std::min(at, static_cast<int>(shown.size())));
        });
    }

    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TEditi::Image1Click));
    ButtonPictures::attach(ui_->Image1, ButtonPictures::kOk);
}

TEditi::~TEditi() = default;

int TEditi::run(Mode mode) {
    mode_ = mode;
    setWindowTitle(mode == Mode::Add ? kCaptionNew : kCaptionEdit);
    return showModalForm(this);
}

bool TEditi::openForAdd() {
    position_ = -1;
    shown_.reset();
    return run(Mode::Add) == QDialog::Accepted;
}

void TEditi::openForEdit(int position, const TAbonent& record) {
    position_ = position;
    shown_ = record;
    run(Mode::Edit);
}

void TEditi::FormShow() {
    ui_->Edit1->setText(QString());
    ui_->MaskEdit3->setMaskText(QString());
    ui_->SpinEdit2->setText(QStringLiteral("0"));
    ui_->SpinEdit3->setText(QStringLiteral("0"));
    ui_->ComboBox1->setCurrentIndex(-1);
    ui_->ComboBox1->setEditText(QString());
    ui_->Edit1->setFocus();
    if (mode_ == Mode::Edit && shown_)
        PoiskSapis(*shown_);
}

void TEditi::PoiskSapis(const TAbonent& record) {
    // A line break an old record holds shows as a space, and is saved as the space shown.
    ui_->Edit1->setText(withControlsAsSpaces(fromCp(record.Fio.view())));
    ui_->MaskEdit3->setMaskText(fromCp(record.Telefon.view()));
    showAmount(ui_->SpinEdit2, record.SummaVnes);
    showAmount(ui_->SpinEdit3, record.SummaMtr);
    const QString activity = withControlsAsSpaces(fromCp(record.Aktivnost.view()));
    ui_->ComboBox1->setCurrentIndex(ui_->ComboBox1->findText(activity, Qt::MatchExactly));
    ui_->ComboBox1->setEditText(activity);
}

SubscriberFields TEditi::fields() const {
    SubscriberFields f;
    f.fio = toCp(ui_->Edit1->text());
    f.telefon = toCp(ui_->MaskEdit3->maskText());
    f.summaVnes =
        amountText(ui_->SpinEdit2, shown_, [](const TAbonent& r) { return r.SummaVnes.str(); });
    f.summaMtr =
        amountText(ui_->SpinEdit3, shown_, [](const TAbonent& r) { return r.SummaMtr.str(); });
    f.aktivnost = toCp(ui_->ComboBox1->currentText());
    return f;
}

void TEditi::Image1Click() {
    // An OK that arrives after the dialog has closed (a second press, say) writes nothing.
    if (!isVisible())
        return;
    Durability made{};
    try {
        // A letter the data file's code page cannot hold would be stored as '?'.
        checkEncodable(ui_->Edit1->text(), QStringLiteral("Ф.И.О. абонента"), InputError::Fio);
        checkEncodable(ui_->ComboBox1->currentText(), QStringLiteral("Активность абонента"),
                       InputError::Aktivnost);
        const SubscriberFields input = fields();
        made =
            mode_ == Mode::Add ? host_.Addsapis(input) : host_.EditSapis(position_, *shown_, input);
    } catch (const InputError& e) {
        // The box to put right takes the focus back from the message.
        QWidget* boxes[] = {ui_->Edit1, ui_->SpinEdit2, ui_->SpinEdit3, ui_->ComboBox1};
        boxes[e.box]->setFocus();
        throw;
    }
    // Once the record is written the dialog's work is done: it closes whatever the reload
    // says, so that a second OK cannot write the subscriber again.
    accept();
    host_.reloadAfterChange(mode_ == Mode::Add ? QStringLiteral("Абонент записан")
                                               : QStringLiteral("Изменения записаны"),
                            made);
}

void TEditi::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        guarded(this, [this] { Image1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TEditi::FormMouseMove() { ButtonPictures::restore(ui_->Image1, ButtonPictures::kOk); }

void TEditi::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        guarded(this, [this] { FormMouseMove(); });
    QDialog::mouseMoveEvent(event);
}

/*
 * Runs the subscriber dialog, whose caption decides what OK does. FormShow blanks the fields and,
 * for an edit, has the store load the selected record into them, so the caption must be set before
 * it is called. On OK the store gets the dialog itself as the source of the fields, then the
 * dialog closes and the host reloads. Each accept or reject passes through done, which releases
 * the data file.
 */
#include "UnitEdit.h"

#include "AutoSize.h"
#include "ButtonPictures.h"
#include "DesignPictures.h"
#include "Guard.h"
#include "Hosts.h"
#include "Panel.h"
#include "SubscriberStore.h"
#include "Text.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_UnitEdit.h"

#include <QMouseEvent>

// Both captions are compared exactly; any other title sends OK down the Raschet branch, which
// stores nothing here.
const QString TEditi::kCaptionNew = QStringLiteral("Новый абонент");
const QString TEditi::kCaptionEdit = QStringLiteral("Редактирование абонента");

TEditi::TEditi(SubscriberStore& store, SubscriberDialogHost& host, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TEditi>()), store_(store), host_(host) {
    ui_->setupUi(this);
    WindowLook::init(this, VclColor::clBtnFace);
    setModal(true);
    setMouseTracking(true);
    setFixedSize(size());
    // Text typed into the box stays out of its list of choices.
    ui_->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ui_->ComboBox1->setCurrentIndex(-1);
    ui_->ComboBox1->setEditText(QString());
    ui_->MaskEdit3->setMaskText(QString());
    ui_->Image1->setPicture(DesignPictures::ok());
    autoSizeLabels(this);

    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TEditi::Image1Click));
    ButtonPictures::attach(ui_->Image1, ButtonPictures::kOk);
}

TEditi::~TEditi() = default;

void TEditi::FormShow() {
    ui_->Edit1->setText(QString());
    ui_->MaskEdit3->setMaskText(QString());
    ui_->SpinEdit2->setText(QStringLiteral("0"));
    ui_->SpinEdit3->setText(QStringLiteral("0"));
    ui_->ComboBox1->setCurrentIndex(-1);
    ui_->ComboBox1->setEditText(QString());
    ui_->Edit1->setFocus();
    // Loading comes last, since the resets above would wipe the loaded values.
    if (windowTitle() == kCaptionEdit)
        store_.PoiskSapis(host_.selectedPosition(), *this);
}

void TEditi::Image1Click() {
    const bool adding = windowTitle() == kCaptionNew;
    if (!adding && windowTitle() != kCaptionEdit) {
        host_.Raschet();
        accept();
        return;
    }
    // A first subscriber, with no data file yet, goes through createDataFile. An exception from
    // any of the three calls skips accept, so the dialog stays open with its contents.
    try {
        if (!adding)
            store_.EditSapis(*this);
        else if (store_.dataFileExists())
            store_.Addsapis(*this);
        else
            store_.createDataFile(*this);
    } catch (const InputError& e) {
        // The box to put right takes the focus back from the message.
        QWidget* boxes[] = {ui_->Edit1, ui_->SpinEdit2, ui_->SpinEdit3};
        // The box number indexes the array and must stay within 0 to 2; 1, for example, puts the
        // focus in SpinEdit2.
        boxes[e.box]->setFocus();
        throw;
    }
    // Once the record is written the dialog's work is done: it closes whatever the reload
    // says, so that a second OK cannot write the subscriber again.
    accept();
    // By now accept has run done, so the data file is released before the host reloads.
    host_.reloadAfterChange(adding ? QStringLiteral("Абонент записан")
                                   : QStringLiteral("Изменения записаны"));
}

void TEditi::done(int result) {
    // An edit left without OK lets go of the data file it stood on.
    store_.releaseDataFile();
    QDialog::done(result);
}

void TEditi::FormMouseMove() { ButtonPictures::restore(ui_->Image1, ButtonPictures::kOk); }

void TEditi::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        guarded(this, [this] { FormMouseMove(); });
    QDialog::mouseMoveEvent(event);
}

std::string TEditi::fio() const { return toCp(ui_->Edit1->text()); }
std::string TEditi::telefon() const { return toCp(ui_->MaskEdit3->maskText()); }
// Sums leave as raw text although their setters take integers, so conversion is up to the caller.
std::string TEditi::summaVnes() const { return toCp(ui_->SpinEdit2->text()); }
std::string TEditi::summaMtr() const { return toCp(ui_->SpinEdit3->text()); }
std::string TEditi::aktivnost() const { return toCp(ui_->ComboBox1->currentText()); }

void TEditi::setFio(const std::string& text) { ui_->Edit1->setText(fromCp(text)); }
void TEditi::setTelefon(const std::string& text) { ui_->MaskEdit3->setMaskText(fromCp(text)); }
void TEditi::setSummaVnesValue(std::int32_t value) { ui_->SpinEdit2->setValue(value); }
void TEditi::setSummaMtrValue(std::int32_t value) { ui_->SpinEdit3->setValue(value); }
void TEditi::setAktivnost(const std::string& text) {
    // Text missing from the list gives index -1, which clears the selection. The edit text is set
    // afterwards because changing the index alters it, so an unlisted activity still shows.
    ui_->ComboBox1->setCurrentIndex(ui_->ComboBox1->findText(fromCp(text)));
    ui_->ComboBox1->setEditText(fromCp(text));
}

#include "UnitDolg.h"

#include "ButtonPictures.h"
#include "DesignPictures.h"
#include "Guard.h"
#include "Hosts.h"
#include "MessageBox.h"
#include "Panel.h"
#include "SubscriberTableModel.h"
#include "TAbonent.h"
#include "Text.h"
#include "VclColor.h"
#include "WindowLook.h"
#include "ui_UnitDolg.h"

#include <QMouseEvent>

TDolg::TDolg(DebtorsHost& host, SubscriberTableModel& records, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TDolg>()), host_(host), records_(records),
      debtors_(new DebtorsModel(records, this)) {
    ui_->setupUi(this);
    WindowLook::init(this, VclColor::clBtnFace);
    setModal(true);
    setMouseTracking(true);
    setFixedSize(size());
    ui_->StringGrid1->setModel(debtors_);
    ui_->StringGrid1->setColWidths({100, 50, 50});
    ui_->Image1->setPicture(DesignPictures::switchOff());
    ui_->Image3->setPicture(DesignPictures::switchOn());
    ui_->Image2->setPicture(DesignPictures::ok());

    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TDolg::Image1Click));
    connect(ui_->Image2, &PictureImage::clicked, this, guard(this, &TDolg::Image2Click));
    connect(ui_->Image3, &PictureImage::clicked, this, guard(this, &TDolg::Image3Click));
    ButtonPictures::attach(ui_->Image1, ButtonPictures::kSwitchOff);
    ButtonPictures::attach(ui_->Image2, ButtonPictures::kOk);
    // Tab goes from the list down the buttons as they stand: on, off, OK.
    setTabOrder(ui_->StringGrid1, ui_->Image3);
    setTabOrder(ui_->Image3, ui_->Image1);
    setTabOrder(ui_->Image1, ui_->Image2);
}

TDolg::~TDolg() = default;

void TDolg::FormShow() {
    OtborDolg();
    // The list has the focus: a key pressed at once moves in it and switches nobody off.
    ui_->StringGrid1->setFocus();
}

void TDolg::OtborDolg() {
    debtors_->invalidate();
    ui_->StringGrid1->selectCell(0, debtors_->rowCount() > 0 ? 1 : 0);
}

void TDolg::Image1Click() { switchHighlighted(false); }

void TDolg::Image3Click() { switchHighlighted(true); }

void TDolg::switchHighlighted(bool on) {
    // The switch acts on the debtor highlighted in the list the operator sees.
    const int position = debtors_->positionOf(ui_->StringGrid1->Row() - 1);
    if (position < 0) {
        MessageBox::information(this, QStringLiteral("Выберите должника в списке."));
        return;
    }
    const TAbonent shown = records_.recordAt(position);
    const Durability made = on ? host_.switchOn(position, shown) : host_.switchOff(position, shown);
    const QString done = on ? QStringLiteral("Обслуживание абонента включено")
                            : QStringLiteral("Обслуживание абонента отключено");
    try {
        host_.Sagruska(2);
    } catch (const std::exception& e) {
        MessageBox::error(this, done +
                                    QStringLiteral(", но список на экране не удалось перечитать "
                                                   "из файла данных:\n") +
                                    fromCp(e.what()));
        return;
    }
    MessageBox::information(this, done);
    if (made == Durability::NotYetCertain)
        MessageBox::error(this, notYetCertain());
}

void TDolg::Image2Click() { close(); }

void TDolg::FormMouseMove() {
    ButtonPictures::restore(ui_->Image2, ButtonPictures::kOk);
    ButtonPictures::restore(ui_->Image1, ButtonPictures::kSwitchOff);
}

void TDolg::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        guarded(this, [this] { FormMouseMove(); });
    QDialog::mouseMoveEvent(event);
}

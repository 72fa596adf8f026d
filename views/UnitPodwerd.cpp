/*
 * Asks for a confirmation and returns it as a bool. The window can be reused: ask resets Otvet,
 * runs the modal loop and reads Otvet once a click handler or Escape has ended it.
 */
#include "UnitPodwerd.h"

#include "AutoSize.h"
#include "DesignPictures.h"
#include "Fonts.h"
#include "Guard.h"
#include "ui_UnitPodwerd.h"

TPodwerd::TPodwerd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TPodwerd>()) {
    ui_->setupUi(this);
    setFont(Fonts::design());
    QFont bold = Fonts::design();
    bold.setPixelSize(13);
    bold.setBold(true);
    ui_->Label1->setFont(bold);
    autoSizeLabels(this);
    ui_->Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui_->Panel1->setAutoFillBackground(false);
    setModal(true);
    setFixedSize(size());
    ui_->Image2->setPicture(DesignPictures::ok());
    ui_->Image1->setPicture(DesignPictures::cancel());
    connect(ui_->Image2, &PictureImage::clicked, this, guard(this, &TPodwerd::Image2Click));
    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TPodwerd::Image1Click));
    // Without a mouse: Tab moves between the two buttons, Escape answers as Отмена does.
    setTabOrder(ui_->Image2, ui_->Image1);
}

TPodwerd::~TPodwerd() = default;

bool TPodwerd::ask() {
    // Only an OK given in this showing deletes.
    Otvet = 0;
    ui_->Image1->setFocus();
    // The result of exec is ignored because close ends the dialog as rejected for both buttons;
    // only Otvet tells them apart.
    exec();
    return Otvet == 1;
}

void TPodwerd::Image2Click() {
    Otvet = 1;
    close();
}

// Escape is handled by QDialog without coming here, and the 0 set in ask then stands.
void TPodwerd::Image1Click() {
    Otvet = 0;
    close();
}

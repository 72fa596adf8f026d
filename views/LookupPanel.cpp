#include "LookupPanel.h"

#include "Accessibility.h"
#include "ButtonPictures.h"
#include "CellDropEdit.h"
#include "DesignPictures.h"
#include "Guard.h"
#include "PictureImage.h"
#include "SubscriberStore.h"
#include "Text.h"
#include "VclColor.h"
#include "WindowLook.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>

LookupPanel::LookupPanel(QWidget* parent) : Panel(parent) {}

void LookupPanel::attach(const SubscriberStore& store, std::function<QString()> selectedCell) {
    store_ = &store;
    selectedCell_ = std::move(selectedCell);
    Edit1 = findChild<CellDropEdit*>(QStringLiteral("Edit1"));
    Edit2 = findChild<QLineEdit*>(QStringLiteral("Edit2"));
    MaskEdit3 = findChild<QLineEdit*>(QStringLiteral("MaskEdit3"));
    MaskEdit2 = findChild<QLineEdit*>(QStringLiteral("MaskEdit2"));
    Edit5 = findChild<QLineEdit*>(QStringLiteral("Edit5"));
    Button5 = findChild<QPushButton*>(QStringLiteral("Button5"));
    Image2 = findChild<PictureImage*>(QStringLiteral("Image2"));
    Q_ASSERT(Edit1 && Edit2 && MaskEdit3 && MaskEdit2 && Edit5 && Button5 && Image2);

    // Tab goes from the number to the results, then to the buttons.
    QWidget* order[] = {Edit1, Edit2, Edit5, Button5, MaskEdit3, MaskEdit2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The panel keeps the standard colour whatever the window's colour.
    WindowLook::setColor(this, VclColor::clBtnFace);
    Image2->setPicture(DesignPictures::find);
    ButtonPictures::attach(Image2, ButtonPictures::kFind);

    connect(Image2, &PictureImage::clicked, this, guard(this, &LookupPanel::Image2Click));
    connect(Button5, &QPushButton::clicked, this, guard(this, &LookupPanel::Button5Click));
    connect(this, &Panel::freeAreaMouseMoved, this, guard(this, &LookupPanel::Panel2MouseMove));
    connect(Edit1, &CellDropEdit::clicked, this, guard(this, &LookupPanel::Edit1Click));
    // Enter in the number box searches, as the button does.
    connect(Edit1, &QLineEdit::returnPressed, this, guard(this, &LookupPanel::Image2Click));
    connect(Edit1, &CellDropEdit::cellDropped, this, guard(this, &LookupPanel::Edit1DragDrop));
}

void LookupPanel::clearResults() {
    for (QLineEdit* box : {Edit2, MaskEdit3, MaskEdit2, Edit5})
        box->clear();
}

void LookupPanel::PoiskSApis2(const QString& phone) {
    // No other subscriber's data may stand under the number looked up.
    clearResults();
    const auto found = store_->lookUp(toCp(phone));
    if (!found) {
        // The focus stays where it is: a reader is told what was found, or that nothing was.
        const QString number = phone.trimmed();
        const bool digits =
            std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        Accessibility::announce(
            this, digits ? QStringLiteral("Абонент с номером %1 не найден").arg(number)
                         : QStringLiteral("Абонент не найден"));
        return;
    }
    const TAbonent& r = found->record;
    Edit2->setText(fromCp(r.Fio.view()));
    MaskEdit2->setText(fromCp(r.SummaVnes.view()));
    MaskEdit3->setText(fromCp(r.SummaMtr.view()));
    Edit5->setText(fromCp(r.Aktivnost.view()));
    emit subscriberFound(found->position);
    // What the boxes show, each after its name.
    QString said = QStringLiteral("Найден абонент: ") + Edit2->text();
    for (const QLineEdit* box : {MaskEdit3, MaskEdit2, Edit5})
        said += QStringLiteral(". %1: %2").arg(box->accessibleName(), box->text());
    Accessibility::announce(this, said);
}

void LookupPanel::showForTyping() {
    show();
    raise();
    // A number typed at once replaces the prompt.
    Edit1->setFocus(Qt::ShortcutFocusReason);
    Edit1->selectAll();
}

void LookupPanel::lookUp(const QString& phone) {
    Edit1->setText(phone);
    show();
    PoiskSApis2(Edit1->text());
}

void LookupPanel::Image2Click() { PoiskSApis2(Edit1->text()); }

void LookupPanel::Button5Click() {
    const QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus && isAncestorOf(focus);
    hide();
    Edit1->setText(QStringLiteral("Введите номер"));
    clearResults();
    emit closed(hadFocus);
}

void LookupPanel::Edit1Click() { Edit1->clear(); }

void LookupPanel::Edit1DragDrop() {
    Edit1->setText(selectedCell_());
    clearResults();
}

void LookupPanel::Panel2MouseMove() { ButtonPictures::restore(Image2, ButtonPictures::kFind); }

#include "MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <utility>

#include <QPushButton>

#include <optional>

namespace {
QStringList* sink = nullptr;
std::optional<bool> nextAnswer;
// Wide enough for the title "Телефонная станция" beside a desktop's title-bar buttons.
constexpr int kMinimumWidth = 360;

QWidget* ownerOf(QWidget* parent) {
    if (!parent)
        parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    return parent;
}

void prepare(QMessageBox& box) {
    box.setObjectName(QStringLiteral("MessageBox"));
    // A short text makes a narrow box, whose title bar cuts the program's name; keep room for it
    // and the frame's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    if (sink) {
        sink->append(text);
        return;
    }
    QMessageBox box(icon, MessageBox::title(), text, QMessageBox::Ok, ownerOf(parent));
    prepare(box);
    box.exec();
}
} // namespace

QString MessageBox::title() { return QStringLiteral("Телефонная станция"); }

void MessageBox::information(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::NoIcon, text);
}

void MessageBox::error(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text);
}

bool MessageBox::question(QWidget* parent, const QString& text, const QString& first,
                          const QString& second) {
    if (sink) {
        sink->append(text);
        return std::exchange(nextAnswer, std::nullopt).value_or(false);
    }
    QMessageBox box(QMessageBox::Question, MessageBox::title(), text, QMessageBox::NoButton,
                    ownerOf(parent));
    QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    prepare(box);
    box.exec();
    return box.clickedButton() == yes;
}

void MessageBox::setSink(QStringList* s) { sink = s; }

void MessageBox::answerNextQuestion(bool first) { nextAnswer = first; }

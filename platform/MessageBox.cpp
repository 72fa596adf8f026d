#include "MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
QStringList* sink = nullptr;
// Wide enough for the title "Телефонная станция" beside a desktop's title-bar buttons.
constexpr int kMinimumWidth = 360;

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    if (sink) {
        sink->append(text);
        return;
    }
    if (!parent)
        parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, MessageBox::title(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // A short text makes a narrow box, whose title bar cuts the program's name; keep room for it
    // and the frame's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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

void MessageBox::setSink(QStringList* s) { sink = s; }

#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QStringList* sink = nullptr;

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

#include "DailyMenus.h"

#include <QMenu>

namespace {

QAction* item(QMenu* m, const char* name, const QString& text, const QKeySequence& keys = {}) {
    QAction* a = m->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    return a;
}

} // namespace

DailyMenus addDailyMenus(QMenu* file, QMenu* edit) {
    DailyMenus d;
    file->addSeparator();
    d.print = item(file, "PrintAction", QStringLiteral("&Печать…"), QKeySequence::Print);
    d.printDebtors = item(file, "PrintDebtorsAction", QStringLiteral("Печать &должников…"));
    d.pdf = item(file, "PdfAction", QStringLiteral("&Сохранить в PDF…"));
    d.pdfDebtors = item(file, "PdfDebtorsAction", QStringLiteral("Сохранить д&олжников в PDF…"));
    file->addSeparator();
    d.exportCsv = item(file, "ExportCsvAction", QStringLiteral("Выгрузить в &таблицу (CSV)…"));
    d.importCsv = item(file, "ImportCsvAction", QStringLiteral("Загрузить из табл&ицы (CSV)…"));
    file->addSeparator();
    d.restore = item(file, "RestoreAction", QStringLiteral("Восстановить из &резервной копии…"));

    edit->addSeparator();
    // Ctrl+P prints; a payment takes Ctrl+Shift+P.
    d.payment = item(edit, "PaymentAction", QStringLiteral("Принять &оплату…"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    edit->addSeparator();
    d.find = item(edit, "FindAction", QStringLiteral("Найти по &имени…"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    d.findNext =
        item(edit, "FindNextAction", QStringLiteral("Найти &следующего"), QKeySequence(Qt::Key_F3));
    d.findPrevious = item(edit, "FindPreviousAction", QStringLiteral("Найти &предыдущего"),
                          QKeySequence(Qt::SHIFT | Qt::Key_F3));
    return d;
}

void addDailyGridItems(DailyMenus& daily, QMenu* grid) {
    grid->addSeparator();
    daily.paymentInGrid = item(grid, "PaymentInGrid", QStringLiteral("Принять &оплату…"));
}

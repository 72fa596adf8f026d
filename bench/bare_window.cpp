// The floor of the start benchmark: a bare Qt window from the same packages as the program, a
// main window with a menu bar and a three-column table, ended at its first paint.
// Usage: bare_window [ROWS]: a heading row and ROWS rows of numbers (none by default).
#include "FirstPaint.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 0;

    QMainWindow window;
    for (const char* title : {"Файл", "Правка", "Вид", "Справка"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("..."));
    auto* table = new QTableWidget(rows + 1, 3, &window);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    for (int col = 0; col < 3; ++col) {
        table->setColumnWidth(col, 120);
        table->setItem(0, col, new QTableWidgetItem(QStringLiteral("Heading")));
    }
    for (int row = 1; row <= rows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(80000000000LL + row)));
        table->setItem(row, 1, new QTableWidgetItem(QString::number(10 * row)));
        table->setItem(row, 2, new QTableWidgetItem(QString::number(90 * row)));
    }
    window.setCentralWidget(table);
    window.resize(730, 550);
    window.installEventFilter(new FirstPaint(&window));
    window.show();
    return QApplication::exec();
}

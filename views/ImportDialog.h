#pragma once

#include "Csv.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

// «Загрузить из таблицы»: what a spreadsheet file would bring in, before anything is written.
// The rows to be added, with their fields as they will be stored, and the rows refused, with
// their line and the reason; the operator adds the accepted rows, or cancels.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(QWidget* parent = nullptr);

    // Shows the dialog modally for what `file` holds; true when the operator chose to add.
    bool confirm(const QString& file, const CsvImport& rows);

    QTableView* acceptedTable() const { return accepted_; }
    QTableView* refusedTable() const { return refused_; }

private:
    QLabel* file_;
    QLabel* acceptedTitle_;
    QLabel* refusedTitle_;
    QTableView* accepted_;
    QTableView* refused_;
    QPushButton* add_;
};

#pragma once

#include <QLineEdit>

class QMimeData;

// A line edit that takes a value dragged out of a string grid, and reports a left click.
class CellDropEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CellDropEdit(QWidget* parent = nullptr);

    // Whether a drag carrying `mime` may be dropped here: a grid's cell.
    static bool accepts(const QMimeData* mime);

signals:
    void clicked();
    void cellDropped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class StringGrid;
class SubscriberColumns;
class SubscriberTableModel;

// The find-by-name row under the main grid: as the operator types, the highlight moves to the
// first subscriber, in the grid's order, whose name holds the text (the case of Latin and
// Cyrillic letters ignored); F3 and Enter move it to the next one, Shift+F3 to the one before,
// round the list. A miss says so and leaves the highlight where it was. Escape closes the row.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(StringGrid& grid, const SubscriberColumns& rows, const SubscriberTableModel& records,
            QWidget* parent = nullptr);

    // Shows the row with the focus in its box, the text there selected.
    void open();
    // Moves the highlight to the next match after the highlighted row (or before it).
    void findNext();
    void findPrevious();

    // What the row says of the last search: which match of how many, or that none was found.
    QString result() const;
    // The highlight moved (a click, a key, a change to the list): the row says which match it
    // is on now, or how many there are.
    void highlightMoved();
    // The list was read again or ordered anew: the matches are looked for again.
    void listChanged();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Looks for a match from the highlighted row: itself first when `fromHere`, then onwards in
    // `step`'s direction; moves the highlight there and says which of how many.
    void find(int step, bool fromHere);
    void close();
    // The rows whose names hold the text typed, in the grid's order.
    const std::vector<int>& matches() const;

    StringGrid& grid_;
    const SubscriberColumns& rows_;
    const SubscriberTableModel& records_;
    QLineEdit* box_;
    QLabel* result_;
    bool finding_ = false; // the highlight moves to a match found
    struct Matches {
        QString text;
        std::vector<int> rows;
    };
    mutable std::optional<Matches> cached_; // of the last text looked for, in the list as it is
};

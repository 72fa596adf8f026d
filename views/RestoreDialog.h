#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

// «Восстановить из резервной копии»: the backup copies of the data file, newest first, each with
// the date and time it was made and how many subscribers it holds. The operator picks one.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    struct Copy {
        QDateTime made;
        long long subscribers = 0;
    };

    explicit RestoreDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; the index of the copy chosen, or nothing when cancelled.
    std::optional<int> choose(const std::vector<Copy>& copies, long long subscribersNow);

    QListWidget* list() const { return list_; }

    // "03.01.2027 14:05:09, 25 абонентов": a copy as the list shows it.
    static QString describe(const Copy& copy);

private:
    QListWidget* list_;
    QPushButton* restore_;
};

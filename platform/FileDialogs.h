#pragma once

#include <QString>

class QWidget;

// The open and save dialogs. Both are Qt's own dialog rather than the desktop's, so that they
// look and speak alike everywhere: Russian throughout, their columns wide enough to read. They
// start in the folder of the file last chosen in either, kept in "telstation/dialogs.ini" under
// the XDG config folder; at first, in the operator's documents folder (the home folder when
// there is none). The save dialog asks before it replaces a file. Tests can give the next answer
// in advance.
class FileDialogs {
public:
    // The chosen path, or an empty string when the operator cancels.
    static QString open(QWidget* parent);
    static QString save(QWidget* parent);

    // A dialog for files of one kind: its title, the filter it offers first ("Таблицы CSV
    // (*.csv)"; "Все файлы" follows), the extension a typed name without one gets, and the name
    // it proposes.
    struct Kind {
        QString title;
        QString filter;
        QString suffix;
        QString name;
    };
    static QString open(QWidget* parent, const Kind& kind);
    static QString save(QWidget* parent, const Kind& kind);

    // The next dialog is not shown and answers `path` (empty: cancelled); nothing is remembered.
    static void setNextAnswer(const QString& path);

private:
    static bool takeAnswer(QString& path);
};

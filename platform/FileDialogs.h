#pragma once

#include <QString>

class QWidget;

// The standard open and save dialogs. Tests can give the next answer in advance.
class FileDialogs {
public:
    // The chosen path, or an empty string when the operator cancels.
    static QString open(QWidget* parent);
    static QString save(QWidget* parent);

    // The next dialog is not shown and answers `path` (empty: cancelled).
    static void setNextAnswer(const QString& path);

private:
    static bool takeAnswer(QString& path);
};

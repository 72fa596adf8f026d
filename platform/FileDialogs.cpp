#include "FileDialogs.h"

#include <QFileDialog>

#include <optional>

namespace {
std::optional<QString> nextAnswer;
}

bool FileDialogs::takeAnswer(QString& path) {
    if (!nextAnswer)
        return false;
    path = *nextAnswer;
    nextAnswer.reset();
    return true;
}

void FileDialogs::setNextAnswer(const QString& path) { nextAnswer = path; }

QString FileDialogs::open(QWidget* parent) {
    QString path;
    if (takeAnswer(path))
        return path;
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть"));
}

QString FileDialogs::save(QWidget* parent) {
    QString path;
    if (takeAnswer(path))
        return path;
    // The data files have no extension of their own; an existing file is replaced as chosen.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить как"), QString(),
                                        QString(), nullptr, QFileDialog::DontConfirmOverwrite);
}

#include "FileDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

std::optional<QString> nextAnswer;

// The columns of Qt's file list.
enum Column { kName, kSize, kType, kDate };

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/telstation/dialogs.ini");
}

QString folderKey() { return QStringLiteral("folder"); }

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The folder of the file last chosen while it is still there, otherwise the documents folder.
QString startFolder() {
    const QString last =
        QSettings(settingsPath(), QSettings::IniFormat).value(folderKey()).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documentsFolder();
}

void rememberFolderOf(const QString& chosen) {
    // A folder that cannot be written down costs only the convenience: the next dialog starts in
    // the documents folder, so the operator is not bothered with it.
    QSettings(settingsPath(), QSettings::IniFormat)
        .setValue(folderKey(), QFileInfo(chosen).absolutePath());
}

QString sizeText(qint64 bytes) {
    if (bytes < 1024) {
        const qint64 ones = bytes % 10;
        const qint64 tens = bytes % 100;
        const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
        return QString::number(bytes) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
    }
    static const QString units[] = {QStringLiteral("КБ"), QStringLiteral("МБ"),
                                    QStringLiteral("ГБ"), QStringLiteral("ТБ")};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // 1023,96 KB is shown as 1,0 MB rather than 1024,0 KB.
    while (value >= 1023.95 && unit + 1 < int(std::size(units))) {
        value /= 1024;
        ++unit;
    }
    return QLocale().toString(value, 'f', 1) + QLatin1Char(' ') + units[unit];
}

// The file list as the rest of the program speaks. Qt's Russian translation misses the words
// its file model says of folders and drives, its sizes come in English units, and its dates in
// the system's locale, which may not be Russian.
class RussianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize:
            return files->isDir(source) ? QString() : sizeText(files->size(source));
        case kType: {
            static const QHash<QString, QString> words = {
                {QStringLiteral("Folder"), QStringLiteral("Папка")},
                {QStringLiteral("Drive"), QStringLiteral("Диск")},
                {QStringLiteral("Shortcut"), QStringLiteral("Ссылка")},
                {QStringLiteral("Unknown"), QStringLiteral("Неизвестно")}};
            const QString type = files->type(source);
            return words.value(type, type);
        }
        case kDate:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Widens the size, type and date columns to their headings and to what they show, the texts a
// folder not read yet will show included; a column never narrows, so that it does not jump
// from folder to folder. Qt sizes them for short English texts.
void fitColumns(QTreeView* list) {
    QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    // The tree view hides the measure of a column's contents; its base class gives it.
    const QAbstractItemView* view = list;
    const int margins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 4;
    const QString samples[] = {
        {},
        QStringLiteral("1023,9 МБ"),
        QStringLiteral("Текстовый документ"),
        QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat)};
    // A long type is cut rather than crowding out the names.
    const int mostForType = metrics.horizontalAdvance(QStringLiteral("Документ OpenDocument"));
    for (const int column : {kSize, kType, kDate}) {
        int wanted = std::max(metrics.horizontalAdvance(samples[column]) + margins,
                              view->sizeHintForColumn(column));
        if (column == kType)
            wanted = std::min(wanted, mostForType + margins);
        wanted = std::max(wanted, header->sectionSizeHint(column));
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

QString run(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode,
            const FileDialogs::Kind& kind = {}) {
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    // The desktop's own dialog would speak its own language, look its own way and keep Qt's
    // columns out of reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(startFolder());
    if (!kind.filter.isEmpty())
        dialog.setNameFilters({kind.filter, QStringLiteral("Все файлы (*)")});
    if (!kind.suffix.isEmpty())
        dialog.setDefaultSuffix(kind.suffix);
    if (!kind.name.isEmpty())
        dialog.selectFile(kind.name);
    auto* columns = new RussianColumns(&dialog);
    dialog.setProxyModel(columns);

    QList<QUrl> places = {QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
    const QString documents = documentsFolder();
    if (QDir(documents) != QDir::home())
        places << QUrl::fromLocalFile(documents);
    dialog.setSidebarUrls(places);
    dialog.resize(820, 480);
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({170, 650});
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->resizeSection(kName, 280);
        fitColumns(list);
        if (auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel()))
            QObject::connect(files, &QFileSystemModel::directoryLoaded, list,
                             [list] { fitColumns(list); });
    }

    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    rememberFolderOf(chosen.first());
    return chosen.first();
}

} // namespace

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
    return run(parent, QStringLiteral("Открыть"), QFileDialog::AcceptOpen);
}

QString FileDialogs::save(QWidget* parent) {
    QString path;
    if (takeAnswer(path))
        return path;
    // The data files have no extension of their own, so none is added. Qt's dialog asks before
    // it replaces a file, in Russian through its translation.
    return run(parent, QStringLiteral("Сохранить как"), QFileDialog::AcceptSave);
}

QString FileDialogs::open(QWidget* parent, const Kind& kind) {
    QString path;
    if (takeAnswer(path))
        return path;
    return run(parent, kind.title, QFileDialog::AcceptOpen, kind);
}

QString FileDialogs::save(QWidget* parent, const Kind& kind) {
    QString path;
    if (takeAnswer(path))
        return path;
    return run(parent, kind.title, QFileDialog::AcceptSave, kind);
}

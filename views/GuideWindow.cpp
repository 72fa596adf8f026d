#include "GuideWindow.h"

#include "DesignPictures.h"
#include "Errors.h"
#include "Fonts.h"
#include "RunFiles.h"
#include "Text.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kRtf = QStringLiteral("help/h.rtf");
const QString kHtml = QStringLiteral("help/h.html");

// The guide reads at a size for reading, in the design's face.
constexpr int kReadingPixels = 14;
constexpr QSize kWindowSize(700, 760);

} // namespace

GuideWindow::GuideWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    setAccessibleName(windowTitle());
    setWindowIcon(DesignPictures::appIcon());
    setFont(Fonts::design());

    browser_->setObjectName(QStringLiteral("GuideText"));
    browser_->setAccessibleName(QStringLiteral("Текст руководства"));
    QFont reading = Fonts::design();
    reading.setPixelSize(kReadingPixels);
    browser_->document()->setDefaultFont(reading);
    browser_->document()->setDocumentMargin(16);
    browser_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // A page's width for the text, no taller than the screen leaves room for, in the middle of
    // the screen: the operator reads it beside the main window rather than on top of a corner.
    QRect place(QPoint(), kWindowSize);
    if (const QScreen* s = parent ? parent->screen() : screen()) {
        place.setSize(kWindowSize.boundedTo(s->availableSize() * 9 / 10));
        place.moveCenter(s->availableGeometry().center());
    }
    setGeometry(place);
}

void GuideWindow::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(toCp(QStringLiteral("Файл руководства %1 не удалось прочитать: %2")
                                .arg(path, file.errorString())));
    const QByteArray page = file.readAll();
    // The page declares its encoding (UTF-8) in its head.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    browser_->setHtml(decoder.decode(page));
}

namespace Guide {
namespace {

Desktop& current() {
    static Desktop desktop;
    return desktop;
}

bool rtfProgramPresent() {
    return current().hasRtfProgram ? current().hasRtfProgram() : desktopHasRtfProgram();
}

bool handToRtfProgram(const QUrl& url) {
    return current().open ? current().open(url) : QDesktopServices::openUrl(url);
}

// The id of the desktop entry that xdg-mime names as the default program for `type`; empty
// when it names none, is not installed, or does not answer by the deadline.
QString defaultProgram(const QString& type, QDeadlineTimer deadline) {
    QProcess process;
    process.start(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), type}, QIODevice::ReadOnly);
    if (!process.waitForFinished(int(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(100);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

// Whether the installed desktop entry `id` says it opens RTF documents.
bool takesRtf(const QString& id) {
    if (!id.endsWith(QLatin1String(".desktop")))
        return false;
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    // The id "vendor-name.desktop" also names the entry vendor/name.desktop.
    if (path.isEmpty() && id.contains(u'-'))
        path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                      QString(id).replace(id.indexOf(u'-'), 1, u'/'));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("MimeType="))
            for (const QByteArray& type : line.mid(9).split(';'))
                if (type == "application/rtf" || type == "text/rtf")
                    return true;
    }
    return false;
}

} // namespace

void setDesktop(Desktop desktop) { current() = std::move(desktop); }

// QDesktopServices hands a file to xdg-open and reports only whether xdg-open started, not
// whether any program took the file: with no program for RTF, nothing shows and nothing is
// reported. So the guide asks first what xdg-open will ask, xdg-mime's default program for the
// type. file(1) calls an .rtf file text/rtf and shared-mime-info application/rtf, and which one
// xdg-mime goes by depends on the desktop, so both are asked. The answer counts only when it
// names an installed desktop entry that lists an RTF type itself: a stale entry of mimeapps.list
// opens nothing, and a text editor taken for a subclass of text/plain shows the RTF's codes.
// Without xdg-mime there is no xdg-open either, and Qt would hand the file to a web browser.
// Two short processes, asked only when the command is given; a desktop that does not answer
// within two seconds gets the guide window.
bool desktopHasRtfProgram() {
    const QDeadlineTimer deadline(2000);
    for (const QString& type : {QStringLiteral("application/rtf"), QStringLiteral("text/rtf")})
        if (!deadline.hasExpired() && takesRtf(defaultProgram(type, deadline)))
            return true;
    return false;
}

void openGuide(QWidget* parent) {
    const QString rtf = RunFiles::path(kRtf);
    const bool rtfFound = QFileInfo::exists(rtf);
    if (rtfFound && rtfProgramPresent() &&
        handToRtfProgram(QUrl::fromLocalFile(QFileInfo(rtf).absoluteFilePath())))
        return;

    GuideWindow* window =
        parent ? parent->findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        const QString html = RunFiles::path(kHtml);
        if (!QFileInfo::exists(html))
            throw AppError(toCp(
                rtfFound ? QStringLiteral("Файл руководства %1 не найден").arg(html)
                         : QStringLiteral("Файлы руководства %1 и %2 не найдены").arg(rtf, html)));
        auto made = std::make_unique<GuideWindow>(parent);
        made->load(html);
        window = made.release();
        // Without a main window to own it, the window goes when it is closed.
        if (!parent)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Guide

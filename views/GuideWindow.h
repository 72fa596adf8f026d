#pragma once

#include <QWidget>

#include <functional>

class QTextBrowser;
class QUrl;

// The user guide in a window of the program's own: its HTML rendition, shown where the desktop
// has no program for RTF documents. Escape closes it.
class GuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent = nullptr);

    // Shows the HTML page in `path`. Throws AppError when the file cannot be read.
    void load(const QString& path);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

namespace Guide {

// What the guide asks of the desktop. Tests put their own answers in place, so that no viewer
// is started.
struct Desktop {
    // Whether a program for RTF documents is installed and set up.
    std::function<bool()> hasRtfProgram;
    // Hands a document to that program; false when it could not be handed over.
    std::function<bool(const QUrl&)> open;
};

// Makes `desktop` the one the guide asks; an empty member puts the real one back.
void setDesktop(Desktop desktop);

// The real desktop's answer: xdg-mime names an installed program that takes RTF documents.
bool desktopHasRtfProgram();

// The "user guide" command: help/h.rtf in the desktop's program for RTF documents when there is
// one, otherwise help/h.html in the guide window of `parent`, made on first use and brought to
// the front on the next. Throws AppError naming the files when neither can be shown.
void openGuide(QWidget* parent);

} // namespace Guide

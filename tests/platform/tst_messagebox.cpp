// The program's message boxes: wide enough for their whole title, whatever the text.
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void aShortTextStillLeavesRoomForTheTitle();
};

void MessageBoxTest::aShortTextStillLeavesRoomForTheTitle() {
    for (const QString& text :
         {QStringLiteral("File access denied"), QStringLiteral("Disk full")}) {
        int width = 0;
        QString title;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            title = box->windowTitle();
            box->accept();
        });
        MessageBox::error(nullptr, text);
        QCOMPARE(title, QStringLiteral("Телефонная станция"));
        // The title in the window's own font, plus room for an icon and three frame buttons.
        const int needed =
            QFontMetrics(QApplication::font()).horizontalAdvance(title) + 3 * 24 + 24;
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
}

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"

// The design font: a face that is installed, asked for by its own name, that draws every text
// as the design's "MS Sans Serif" did through its substitutes.
#include "Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::install(); }

    void theDesignFontIsAnInstalledFaceByName();
    void itDrawsAsTheDesignsFaceDid();
};

void FontsTest::theDesignFontIsAnInstalledFaceByName() {
    const QFont design = Fonts::design();
    const QFontInfo info(design);
    // An exact match: no substitute, no fontconfig fallback.
    QVERIFY2(info.exactMatch(), qPrintable(info.family()));
    QCOMPARE(info.family(), design.family());
    QCOMPARE(info.pixelSize(), 11);
}

void FontsTest::itDrawsAsTheDesignsFaceDid() {
    QFont old(QStringLiteral("MS Sans Serif"));
    old.setPixelSize(11);
    const QStringList texts = {QStringLiteral("Сумма внесенная абонентом"),
                               QStringLiteral("Ф.И.О. абонента "),
                               QStringLiteral("Телефон абонента"),
                               QStringLiteral("Cумма за МТР"),
                               QStringLiteral("Остаток"),
                               QStringLiteral("0123456789 -+,.")};
    for (const bool bold : {false, true}) {
        QFont now = Fonts::design();
        now.setBold(bold);
        old.setBold(bold);
        QCOMPARE(QFontInfo(now).family(), QFontInfo(old).family());
        const QFontMetrics a(now), b(old);
        QCOMPARE(a.ascent(), b.ascent());
        QCOMPARE(a.descent(), b.descent());
        QCOMPARE(a.height(), b.height());
        for (const QString& text : texts)
            QCOMPARE(a.horizontalAdvance(text), b.horizontalAdvance(text));
    }
}

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"

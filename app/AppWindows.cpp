#include "AppWindows.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "FormShow.h"
#include "KeyboardKeys.h"
#include "Unit1.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "UnitZastavka.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

AppWindows::AppWindows(SubscriberStore& store) {
    Zastavka = std::make_unique<TZastavka>();
    Form1 = std::make_unique<TForm1>(store);
    // The splash shows the main window; the main window's closing closes the splash, the main
    // form, which ends the program.
    QObject::connect(Zastavka.get(), &TZastavka::mainWindowWanted, Form1.get(), &TForm1::Show);
    QObject::connect(Form1.get(), &TForm1::closed, Zastavka.get(), &QWidget::close);
}

TEditi* AppWindows::Editi() const { return Form1->Editi(); }
TDolg* AppWindows::Dolg() const { return Form1->Dolg(); }
TGrafic* AppWindows::Grafic() const { return Form1->Grafic(); }
TPodwerd* AppWindows::Podwerd() const { return Form1->Podwerd(); }

AppWindows::~AppWindows() {
    // The main window owns the dialogs.
    Form1.reset();
}

void AppWindows::start() {
    // The splash is the main form: its closing ends the program.
    QObject::connect(Zastavka.get(), &TZastavka::programEnded, qApp,
                     [] { QCoreApplication::exit(0); });
    showForm(Zastavka.get());
}

void setUpApplication() {
    Accessibility::install();
    KeyboardKeys::install(qApp);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("telstation"));
    // Lets the desktop match the windows with the desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(TELSTATION_APP_ID));
    Fonts::install();
    QApplication::setFont(Fonts::design());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

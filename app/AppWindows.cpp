#include "AppWindows.h"

#include "Fonts.h"
#include "FormShow.h"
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
    Editi = new TEditi(store, *Form1, Form1.get());
    Dolg = new TDolg(*Form1, Form1.get());
    Grafic = new TGrafic(*Form1, Form1.get());
    Podwerd = new TPodwerd(Form1.get());
    Editi->move(335, 200);
    Dolg->move(321, 186);
    Grafic->move(233, 178);
    Podwerd->move(337, 313);
    Form1->attach({Editi, Dolg, Grafic, Podwerd});
    // The splash shows the main window; the main window's closing closes the splash, the main
    // form, which ends the program.
    QObject::connect(Zastavka.get(), &TZastavka::mainWindowWanted, Form1.get(), &TForm1::Show);
    QObject::connect(Form1.get(), &TForm1::closed, Zastavka.get(), &QWidget::close);
}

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

#pragma once

#include <memory>

class SubscriberStore;
class TZastavka;
class TForm1;
class TEditi;
class TDolg;
class TGrafic;
class TPodwerd;

// The program's windows: the splash and the main window, made at start and kept until the
// end; the main window's dialogs, made on first use. The splash window is the main form: the
// program ends when it closes.
struct AppWindows {
    explicit AppWindows(SubscriberStore& store);
    ~AppWindows();

    std::unique_ptr<TZastavka> Zastavka;
    std::unique_ptr<TForm1> Form1;
    // The dialogs, owned by the main window.
    TEditi* Editi() const;
    TDolg* Dolg() const;
    TGrafic* Grafic() const;
    TPodwerd* Podwerd() const;

    // Shows the splash window, which starts everything else.
    void start();
};

// Application-wide set-up: style, fonts, Russian texts of the standard dialogs.
void setUpApplication();

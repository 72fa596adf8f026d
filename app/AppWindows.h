#pragma once

#include <memory>

class SubscriberStore;
class TZastavka;
class TForm1;
class TEditi;
class TDolg;
class TGrafic;
class TPodwerd;

// The program's windows, created once at start, hidden, in this order, and kept until the end.
// The splash window comes first and is the main form: the program ends when it closes.
struct AppWindows {
    explicit AppWindows(SubscriberStore& store);
    ~AppWindows();

    std::unique_ptr<TZastavka> Zastavka;
    std::unique_ptr<TForm1> Form1;
    // Owned by Form1, as dialogs of the main window.
    TEditi* Editi = nullptr;
    TDolg* Dolg = nullptr;
    TGrafic* Grafic = nullptr;
    TPodwerd* Podwerd = nullptr;

    // Shows the splash window, which starts everything else.
    void start();
};

// Application-wide set-up: style, fonts, Russian texts of the standard dialogs.
void setUpApplication();

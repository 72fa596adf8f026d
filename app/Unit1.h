#pragma once

#include "DailyMenus.h"
#include "Hosts.h"
#include "PopupMenus.h"
#include "SettingsFile.h"
#include "StandardDialogs.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class Appearance;
class Cover;
class FindBar;
class ImportDialog;
class PaymentDialog;
class QLabel;
class QMenu;
namespace ListReport {
class Report;
}
class QVBoxLayout;
class RestoreDialog;
class StringGrid;
class SubscriberColumns;
class SubscriberStore;
class SubscriberTableModel;
class TDolg;
class TEditi;
class TGrafic;
class TPodwerd;
struct TAbonent;
namespace Ui {
class TForm1;
}

// The main window: the grid of subscribers with their balances, the cover shown at start, and
// the command map that connects its menus, tool bars and image buttons to the program's actions.
// Its methods with the classic names are the seams between the windows and the store: they take
// the dialogs' values, call the store, and let the grid show the result.
class TForm1 : public QMainWindow,
               public SubscriberDialogHost,
               public DebtorsHost,
               public PaymentHost,
               public ChartHost {
    Q_OBJECT
public:
    explicit TForm1(SubscriberStore& store, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs of the main window, each made the first time it is used.
    TEditi* Editi();
    TDolg* Dolg();
    TGrafic* Grafic();
    TPodwerd* Podwerd();
    PaymentDialog* paymentDialog();
    ImportDialog* importDialog();
    RestoreDialog* restoreDialog();

    // Shows the window; its show sequence runs first.
    void Show();

    StringGrid* grid() const;
    // The shortcut menus, made the first time either is asked for or the cover is lifted.
    QMenu* PopupMenu1() { return popupMenus().window; }
    QMenu* PopupMenu2() { return popupMenus().grid; }

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // Runs the show handler.
    template <class W> friend void showForm(W* window);

    // The subscriber the grid highlights: its file position and the record as shown.
    struct Selected {
        int position;
        const TAbonent* record;
    };

    void connectCommands();
    const PopupMenus& popupMenus();
    void setMainMenuVisible(bool visible);
    // What lifting the cover gives, for a start that raises none: the shortcut menus and the
    // status line.
    void startUncovered();
    template <class D, class... Args>
    D* onFirstUse(std::unique_ptr<D>& dialog, QPoint at, bool takesLook, Args&... args);

    // The show and close sequences, the cover, the grid's selection and drag mode.
    void FormShow();
    void FormClose();
    void Image1Click();
    void StringGrid1SelectCell(int col, int row);
    void StringGrid1Click();
    void StringGrid1DblClick();
    void FormMouseMove();
    void Panel1MouseMove();
    void FormDragDrop(QWidget* source, const QPoint& pos);

    // Command handlers, each named after the first source of its command; every source of a
    // command runs the same handler (see connectCommands).
    void N6Click();           // add a subscriber
    void N7Click();           // edit the selected subscriber
    void N8Click();           // delete the selected subscriber
    void N23Click();          // reload, then delete the selected subscriber
    void N12Click();          // the debtors
    void N11Click();          // the lookup panel
    void N25Click();          // look the selected cell's text up
    void ToolButton11Click(); // the chart
    void N3Click();           // the open dialog
    void N2Click();           // export to a file picked in the save dialog
    void N4Click();           // exit
    void N27Click();          // window colour
    void N28Click();          // window font
    void N10Click();          // the user guide
    void AboutClick();        // the version and the folders
    void PaymentClick();      // take a payment from the selected subscriber
    void FindClick();         // the find-by-name row
    void FindNextClick();     // the next subscriber whose name holds the text
    void FindPreviousClick(); // the one before
    void PrintClick();        // print the list
    void PrintDebtorsClick(); // print the debtors
    void PdfClick();          // the list as a PDF file
    void PdfDebtorsClick();   // the debtors as a PDF file
    void ExportCsvClick();    // the list as a spreadsheet file
    void ImportCsvClick();    // subscribers from a spreadsheet file
    void RestoreClick();      // a backup copy put back

    // Loads the data file (2), or shows the open dialog (1), which changes nothing.
    void Sagruska(int mode);
    // Exports the list to a file picked in the save dialog (1).
    void SAve(int mode);
    // Asks, then deletes `selected`.
    void DeleteSapis(const Selected& selected);
    void SaveNastroi();
    void LoadNastroi();

    // SubscriberDialogHost, DebtorsHost, PaymentHost, ChartHost
    Durability Addsapis(const SubscriberFields& fields) override;
    Durability EditSapis(int position, const TAbonent& shown,
                         const SubscriberFields& fields) override;
    void reloadAfterChange(const QString& done, Durability made) override;
    Durability switchOff(int position, const TAbonent& shown) override;
    Durability switchOn(int position, const TAbonent& shown) override;
    Payment takePayment(int position, const TAbonent& shown, const std::string& amount) override;
    int Podchet(std::string_view aktivnost) const override;

    // The highlighted subscriber; nothing, and a message, when no row is highlighted.
    std::optional<Selected> selected();
    // The subscriber a command on the highlighted one acts on: nothing when the list was out of
    // date (it is read again, and the operator asked to pick again) or nothing is highlighted.
    std::optional<Selected> picked();
    // When the list no longer shows the data file (a reload after a change failed), reloads it
    // and asks the operator to pick again; returns true then.
    bool resyncIfStale();
    // Tells what the list leaves out, if anything.
    void showUnread();
    // The status line: the highlighted subscriber at once; the counts once the events waiting
    // have been handled, and only while the line is shown.
    void showSelected();
    void countsLater();
    // Highlights the record at a file position, wherever the grid's order shows it.
    void highlight(int position);
    // The list or the debtors on paper, in the grid's order.
    ListReport::Report report(bool debtors);
    // Before a command that takes the whole list: reads it again if it no longer shows the file.
    void rereadIfStale();
    void printList(bool debtors);
    void saveListAsPdf(bool debtors);
    // After a payment that cleared a switched-off subscriber's debt: offers to switch them on.
    void offerSwitchOn(int position, const TAbonent& paid);

    std::unique_ptr<Ui::TForm1> ui_;
    SubscriberStore& store_;
    SubscriberTableModel* records_;
    SubscriberColumns* shown_;
    QLabel* unreadNote_;
    QLabel* subscriberNote_;
    QLabel* countsNote_;
    // The find-by-name row, made the first time it is asked for, and the status bar's lines.
    FindBar* findBar();
    FindBar* findBar_ = nullptr;
    QVBoxLayout* statusLines_ = nullptr;
    bool countsDue_ = false;
    std::unique_ptr<Appearance> look_;
    SettingsFile settings_;
    ColorDialog ColorDialog1;
    FontDialog FontDialog1;
    std::unique_ptr<TEditi> editi_;
    std::unique_ptr<TDolg> dolg_;
    std::unique_ptr<TGrafic> grafic_;
    std::unique_ptr<TPodwerd> podwerd_;
    std::unique_ptr<PaymentDialog> payment_;
    std::unique_ptr<ImportDialog> import_;
    std::unique_ptr<RestoreDialog> restore_;
    PopupMenus menus_; // none until popupMenus() makes them
    DailyMenus daily_;
    Cover* cover_ = nullptr;

    // The cell the grid highlights (row 0: none), and the file position of its record.
    int SelCol = 0;
    int SelRow = 0;
    int SelZap = -1;
};

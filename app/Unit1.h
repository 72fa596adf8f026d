#pragma once

#include "MainOps.h"
#include "SettingsFile.h"
#include "StandardDialogs.h"

#include <QMainWindow>

#include <memory>

class SubscriberStore;
class StringGrid;
class QMenu;
class QMimeData;
class TZastavka;
class TEditi;
class TDolg;
class TGrafic;
class TPodwerd;
namespace Ui {
class TForm1;
}

// The main window: the grid of subscribers with their balances, the menus, tool bars and
// shortcut buttons, the phone lookup panel and the cover shown at start.
class TForm1 : public QMainWindow, public MainOps {
    Q_OBJECT
public:
    explicit TForm1(SubscriberStore& store, QWidget* parent = nullptr);
    ~TForm1() override;

    struct Windows {
        TZastavka* Zastavka;
        TEditi* Editi;
        TDolg* Dolg;
        TGrafic* Grafic;
        TPodwerd* Podwerd;
    };
    void attach(const Windows& windows);

    // The cell the grid last reported as selected, and the record position it shows.
    int SelCol = 0;
    int SelRow = 0;
    int SelZap = 0;

    // Shows the window; its show sequence runs first.
    void Show();

    // Handlers.
    void FormShow();
    void FormClose();
    void Image1Click();
    void StringGrid1SelectCell(int col, int row);
    void FormMouseMove();
    void Panel1MouseMove();

    // The phone lookup panel.
    void PoiskSApis2(const QString& phone);
    void Image2Click();
    void Button5Click();
    void Edit1Click();
    void N25Click();
    void StringGrid1Click();
    void StringGrid1DblClick();
    void Panel2MouseMove();
    bool Edit1DragOver(const QMimeData* mime);
    void Edit1DragDrop();
    bool FormDragOver(const QMimeData* mime, const QPoint& pos);
    void FormDragDrop(QWidget* source, const QPoint& pos);

    // MainOps
    void Sagruska(int mode) override;
    void Raschet() override;
    int Podchet(std::string_view aktivnost) override;
    void SAve(int mode) override;
    void Addsapis() override;
    void PoiskSapis(long long position) override;
    void EditSapis() override;
    void writeBackSwitchedOff() override;
    void releaseDataFile() override;
    bool dataFileExists() const override;
    void reloadAfterChange(const QString& done) override;
    int selectedPosition() const override { return SelZap; }
    const CellTable& mainGrid() const override;
    const std::vector<std::string>& AktivSpisok() const override;

    // Returns true when a subscriber was deleted.
    bool DeleteSapis();

    // The appearance settings file.
    void SaveNastroi();
    void LoadNastroi();
    SettingsFile& settings() { return settings_; }

    // Window colour and font.
    ColorDialog ColorDialog1;
    FontDialog FontDialog1;
    void N27Click();
    void N28Click();

    // Opens the user guide help/h.rtf with the desktop's viewer.
    void N10Click();

    // Command actions; each command source runs one of them.
    void newSubscriber();
    void editSubscriber();
    void deleteSubscriber();
    void deleteAfterReload();
    void showDebtors();
    void showLookupPanel();
    void showChart();
    void load();
    void exportList();
    void exitProgram();

    Ui::TForm1* ui() const { return ui_.get(); }
    StringGrid* grid() const;
    QMenu* PopupMenu1() const { return popupMenu1_; }
    QMenu* PopupMenu2() const { return popupMenu2_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The surfaces of the four windows whose colour and font the operator sets, and the
    // three shortcut panels.
    std::vector<QWidget*> windowSurfaces() const;
    std::vector<QWidget*> shortcutPanels() const;
    void buildPopupMenus();
    void connectCommands();
    void setMainMenuVisible(bool visible);
    void alignCover();
    // When the grid no longer shows the data file (a reload after a change failed), reloads it
    // and asks the operator to pick again; returns true then.
    bool resyncIfStale();
    void reloadAfterDelete(bool deleted);

    std::unique_ptr<Ui::TForm1> ui_;
    SubscriberStore& store_;
    SettingsFile settings_;
    Windows w_{};
    QMenu* popupMenu1_ = nullptr;
    QMenu* popupMenu2_ = nullptr;
    bool coverAligned_ = false;
};

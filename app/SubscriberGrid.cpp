/*
 * Stands between the main window's grid and the subscriber store: it hands the grid's cells to the
 * store and turns the outcome into messages. The debtors and chart windows reach the same data
 * through the host interfaces. After a change the list is read again from the data file, and
 * failures of that reading are told apart from failures of the change itself.
 */
#include "SubscriberGrid.h"

#include "FileDialogs.h"
#include "MessageBox.h"
#include "StringGrid.h"
#include "SubscriberStore.h"
#include "Text.h"

SubscriberGrid::SubscriberGrid(SubscriberStore& store, StringGrid& grid, QWidget* window,
                               std::function<DialogFields&()> fields)
    : store_(store), grid_(grid), window_(window), fields_(std::move(fields)) {}

void SubscriberGrid::load() {
    if (store_.load(grid_.cells()) == SubscriberStore::LoadResult::NoDataFile)
        MessageBox::information(
            window_, QStringLiteral("Файла данных не существует добавьте первого абонента"));
}

void SubscriberGrid::showHeadings() {
    // The first letter of the second heading is a Latin C.
    grid_.setHeadings({{QStringLiteral("Телефон абонента"), 120},
                       {QStringLiteral("Cумма за МТР"), 120},
                       {QStringLiteral("Остаток"), 120}});
}

// Mode 1 only binds the picked file and does not call load(); other modes than 1 and 2 do nothing.
// An empty path means no file was picked.
void SubscriberGrid::Sagruska(int mode) {
    if (mode == 2)
        load();
    if (mode != 1)
        return;
    const QString path = FileDialogs::open(window_);
    if (!path.isEmpty())
        store_.bindPicked(path.toStdString());
}

void SubscriberGrid::SAve(int mode) {
    if (mode != 1)
        return;
    const QString path = FileDialogs::save(window_);
    if (!path.isEmpty())
        store_.exportTable(path.toStdString());
}

void SubscriberGrid::Raschet() { store_.Raschet(grid_.cells()); }

int SubscriberGrid::Podchet(std::string_view aktivnost) {
    return store_.Podchet(aktivnost, grid_.cells());
}

// The change is already made when this runs, so an exception must not escape and look like a
// failed change. With "Абонент удалён" as `done`, the message says that the subscriber was deleted
// but the list could not be read again.
void SubscriberGrid::reloadAfterChange(const QString& done) {
    try {
        load();
        Raschet();
    } catch (const std::exception& e) {
        MessageBox::error(window_, done +
                                       QStringLiteral(", но список на экране не удалось "
                                                      "перечитать из файла данных:\n") +
                                       fromCp(e.what()));
    }
}

bool SubscriberGrid::resyncIfStale() {
    if (store_.tableMatchesFile())
        return false;
    load();
    MessageBox::information(
        window_, QStringLiteral("Список абонентов перечитан из файла данных: на экране был "
                                "устаревший список. Выберите абонента ещё раз."));
    return true;
}

// `deleted` records the answer given to `confirm`; it stays false when the store never asks.
bool SubscriberGrid::deleteAt(int position, const std::function<bool()>& confirm) {
    bool deleted = false;
    store_.DeleteSapis(position, [&] { return deleted = confirm(); });
    return deleted;
}

// With nothing deleted a failed load passes on as an ordinary error, since there is no change to
// report.
void SubscriberGrid::reloadAfterDelete(bool deleted) {
    if (deleted)
        reloadAfterChange(QStringLiteral("Абонент удалён"));
    else
        load();
}

const CellTable& SubscriberGrid::mainGrid() const { return grid_.cells(); }

const ActivityList& SubscriberGrid::AktivSpisok() const { return store_.AktivSpisok; }

// fields_() is called only now, so the dialog that holds the fields need not exist before a record
// is read.
void SubscriberGrid::PoiskSapis(long long position) { store_.PoiskSapis(position, fields_()); }

void SubscriberGrid::writeBackSwitchedOff() { store_.writeBackSwitchedOff(); }

#pragma once

#include "AppWindows.h"
#include "ButtonPictures.h"
#include "MessageBox.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Unit1.h"

#include <QApplication>
#include <QStringList>

#include <filesystem>
#include <memory>

// The whole program in a fresh temporary folder: its windows created as at start, message
// boxes collected instead of shown.
struct WindowFixture {
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SubscriberStore> store;
    std::unique_ptr<AppWindows> w;
    QStringList messages;

    void setUp(bool withPictures = true) {
        dir = std::make_unique<TempDir>();
        if (withPictures)
            copyPictures();
        messages.clear();
        MessageBox::setSink(&messages);
        ButtonPictures::resetReports();
        store = std::make_unique<SubscriberStore>();
        w = std::make_unique<AppWindows>(*store);
    }
    void tearDown() {
        w.reset();
        store.reset();
        MessageBox::setSink(nullptr);
        dir.reset();
    }

    // The button pictures and splash frames the build drew.
    static void copyPictures() {
        namespace fs = std::filesystem;
        const fs::path from(TELSTATION_RUNFILES);
        for (const char* sub : {"image", "Image1"})
            fs::copy(from / sub, fs::path(sub), fs::copy_options::recursive);
    }

    // The main window shown and uncovered, as after a click on "Начать работу".
    void showMain() {
        w->Form1->Show();
        w->Form1->Image1Click();
    }
};

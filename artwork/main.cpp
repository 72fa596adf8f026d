// artgen: draws every picture the program shows (image buttons, the windows' design
// pictures, tool-bar icons and the splash frames) into the folder given on its command line.
// The output depends on nothing but this program and the fonts, so every build draws the
// same pictures.

#include "buttons.h"
#include "icons.h"
#include "outputfolder.h"
#include "splash.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    // No display is needed: everything is painted into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: artgen OUTPUT-FOLDER\n");
        return 2;
    }
    try {
        const artwork::OutputFolder out(arguments.at(1));
        artwork::writeButtons(out);
        artwork::writeIcons(out);
        artwork::writeSplash(out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

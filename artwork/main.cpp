// artgen: draws every picture the program shows (image buttons, the windows' design
// pictures, tool-bar icons and the splash frames) into the folder given on its command line,
// and, given the guide's source as a second argument, the user guide help/h.rtf and help/h.html.
// The output depends on nothing but this program and the fonts, so every build draws the
// same pictures.

#include "buttons.h"
#include "guide.h"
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
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::fprintf(stderr, "usage: artgen OUTPUT-FOLDER [GUIDE-SOURCE]\n");
        return 2;
    }
    try {
        const artwork::OutputFolder out(arguments.at(1));
        // The guide first: a mistake in its source is reported without waiting for the pictures.
        if (arguments.size() == 3)
            artwork::writeGuide(arguments.at(2), out);
        artwork::writeButtons(out);
        artwork::writeIcons(out);
        artwork::writeSplash(out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

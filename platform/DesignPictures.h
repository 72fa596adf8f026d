#pragma once

#include <QIcon>
#include <QImage>

// The pictures the image buttons show before any picture file is loaded, and the tool-bar
// icons; compiled into the program.
namespace DesignPictures {

QImage start();     // "Начать работу"
QImage find();      // "Найти"
QImage ok();        // "OK"
QImage cancel();    // "Отмена"
QImage lookup();    // "Выдача справки"
QImage chart();     // "Построить график"
QImage debtors();   // "Абоненты должники"
QImage switchOff(); // "Отключить абонента"

QIcon appIcon();

} // namespace DesignPictures

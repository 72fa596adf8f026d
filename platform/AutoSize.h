#pragma once

class QWidget;

// Labels take the size of their text, now and whenever their font changes, as classic labels
// do; a label's top-left corner stays where the design put it.
void autoSizeLabels(QWidget* form);

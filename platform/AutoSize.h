#pragma once

class QWidget;

// Labels take the size of their text, as classic labels do: when they first show, and whenever
// their font changes; a label's top-left corner stays where the design put it.
void autoSizeLabels(QWidget* form);

#pragma once

class QWidget;

// The main window opens where it was left: its size, position and maximized state are kept in
// the settings when it closes. The first start fills the screen. Its normal place (the one the
// title bar's restore gives) is kept within the screen's available area, title bar included,
// on opening and on closing: a place saved on a larger screen, or the window's first size, may
// not fit.
void ShowWhereLeft(QWidget& window);
void RememberPlace(QWidget& window);

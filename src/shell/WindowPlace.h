#pragma once

class QWidget;

// The main window opens where it was left: its size, position and maximized state are kept in
// the settings when it closes. The first start fills the screen.
void ShowWhereLeft(QWidget& window);
void RememberPlace(const QWidget& window);

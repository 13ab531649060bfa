#pragma once

#include <QDialog>

// The program's version as About and --version show it.
inline constexpr const char* kVersionText = "QR7 Paxmere Programmer Version 2.1.0.1";

// Help > About: icon, title and version, the maker's notice, OK.
class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

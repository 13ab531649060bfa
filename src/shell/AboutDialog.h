#pragma once

#include <QDialog>

// Help > About: icon, title and version, the maker's notice, OK.
class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

/*
 * Builds the About box: program icon, version text, notice and an OK button in a fixed-size grid.
 * Everything happens in the constructor, and the widgets belong to the dialog, which deletes them
 * with itself.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About QR7 Paxmere Programmer 2"));
    // Reads the title back, so it has to follow setWindowTitle.
    setAccessibleName(windowTitle());

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/res/pxcconfig.png")).pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("Program icon"));

    // The texts read as they stand: a name of their own would be read in their place.
    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);

    auto* notice = new QLabel(QStringLiteral("Copyright (C) Vornakel. All rights reserved.\n"
                                             "Programs the QR7 Paxmere Zone Controller and\n"
                                             "its splitters for telephone zone paging."),
                              this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    // The button box only emits accepted; this connection is what makes OK close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    // Spans both rows of the third column, so the button stays at the top right while the notice
    // below takes the first two columns.
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->addWidget(notice, 1, 0, 1, 2);
    // Keeps the dialog at its size hint, so it fits the texts and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

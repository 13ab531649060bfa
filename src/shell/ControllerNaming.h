#pragma once

#include "ControllerIdentity.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QLineEdit;

// System Info > Name This Controller...: the attached controller's name ("North wing
// cabinet"), kept with pxcctl's in the data folder (ControllerNames.h). The dialog shows the
// name it has; OK with an empty field clears it. The dialog is opened, not run, so the link's
// messages go on being taken while it is up.
class CControllerNaming : public QObject {
    Q_OBJECT
public:
    using Identity = std::function<ControllerIdentity()>;
    // say gets the output list's line (8-bit text), window owns the dialog.
    CControllerNaming(Identity identity, std::function<void(const std::string&)> say,
                      QWidget* window);

    void OnSysteminfoName();
    // The name the file gives the controller now; "" for none.
    std::string NameOf(const ControllerIdentity& identity) const;
    // The dialog while it is open (tests); a closed one goes only once the event loop gets
    // to it.
    QDialog* OpenDialog() const { return m_dialog && m_dialog->isVisible() ? m_dialog : nullptr; }

signals:
    // A name was given or cleared: whoever shows it reads it again.
    void nameChanged();

private:
    void Apply(const ControllerIdentity& identity, const QString& typed);

    Identity m_identity;
    std::function<void(const std::string&)> m_say;
    QWidget* m_window;
    QPointer<QDialog> m_dialog;
};

// The dialog itself: the controller it names and a field of at most
// kMostControllerNameLength characters a label may hold.
class CControllerNameDialog : public QDialog {
    Q_OBJECT
public:
    CControllerNameDialog(const ControllerIdentity& identity, const std::string& name,
                          QWidget* parent);
    QString Typed() const;
    QLineEdit* Field() const { return m_field; }

private:
    QLineEdit* m_field;
};

#pragma once

#include "PortDiscovery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

// System Info > Port: "Automatic" (the first FTDI converter), every serial converter found,
// FTDI first, each with its device path, USB ids, serial number and stable by-id name, and
// "Other port..." for one the system does not list (a COM port wine maps, say). The
// choice is kept in the settings and handed to the link, which takes it at its next period.
// PXCCONFIG_PORT still overrides it; the menu says so. Below them, the serial device servers on
// the network chosen lately and "Network port...", which asks for another one.
class CPortMenu : public QObject {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<SerialPortInfo>()>;

    // Appends the submenu to parent.
    CPortMenu(QMenu* parent, QObject* owner);

    QMenu* Menu() const { return m_menu; }
    // The entries for the converters found now; called whenever the submenu opens.
    void Refresh();
    // The checkable entries, "Automatic" first.
    QList<QAction*> Choices() const;
    // A by-id name or a device path; empty for Automatic.
    void Choose(const QString& port);
    // Other port...: asks for a port by its name (AskOtherPort) and chooses it.
    void ChooseOther();

    // Asks for a network port's address and chooses it; nothing when the dialog is cancelled.
    void ChooseNetworkPort();
    // The network ports chosen lately, newest first.
    static QStringList RecentNetworkPorts();

    // The choice saved in the settings; empty for Automatic.
    static QString SavedChoice();
    // The converters listed (ListSerialPorts unless a test sets another); the previous lister.
    static Lister SetLister(Lister lister);

private:
    void Rebuild(const std::vector<SerialPortInfo>& ports);
    QAction* AddChoice(int id, const QString& text, const QString& port, const QString& prompt);
    // The recent network ports and "Network port..."; true when the saved choice is among them.
    bool AddNetworkPorts(const QString& saved);

    QMenu* m_menu;
    QActionGroup* m_group;
};

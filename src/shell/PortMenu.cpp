/*
 * Keeps the Port submenu in step with the converters present, the recent network ports and the
 * saved choice. Each opening runs Refresh(), which asks the current lister and has Rebuild() make
 * all the entries anew. Checkable entries, the typed name and the network dialog all end in
 * Choose(), which saves the choice and hands it to the running link. The check marks are worked
 * out from the settings on each rebuild, so the menu holds no copy of the choice.
 */
#include "PortMenu.h"

#include "ControllerLink.h"
#include "FileSystemName.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "NetworkAddress.h"
#include "NetworkPortDialog.h"
#include "OtherPortDialog.h"
#include "ProgramNames.h"
#include "ProgramSettings.h"
#include "RecentFileList.h"
#include "resource.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>

namespace {

const QString kChoiceKey =
    QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + QString::fromLatin1(kPortChoiceName);

const QString kNetworkPortsKey =
    QString::fromLatin1(kSettingsGroup) + QStringLiteral("/NetworkPorts");

std::vector<SerialPortInfo> ListConverters() {
    return ListSystemPorts();
}

// Holds the one lister shared by all menus; the reference lets SetLister() swap it.
CPortMenu::Lister& CurrentLister() {
    static CPortMenu::Lister lister = ListConverters;
    return lister;
}

QString Decoded(const std::string& name) {
    return FromFileSystemName(name);
}

// A menu takes a single & as the mark of a shortcut letter, so names from outside double it: a&b
// is written a&&b and shown as a&b.
QString Escaped(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "/dev/ttyUSB0 – FTDI 0403:6001, serial A10, /dev/serial/by-id/usb-FTDI_..."
QString Describe(const SerialPortInfo& port) {
    QString text = Decoded(port.device) + QStringLiteral(" \u2013 ") +
                   (port.ftdi ? QStringLiteral("FTDI ") : QStringLiteral("USB ")) +
                   QString::fromLatin1(port.vendorId) + QLatin1Char(':') +
                   QString::fromLatin1(port.productId);
    if (!port.serial.empty())
        text += QStringLiteral(", serial ") + QString::fromLatin1(port.serial);
    if (!port.byId.empty())
        text += QStringLiteral(", ") + Decoded(port.byId);
    if (!port.accessible)
        text += QStringLiteral(" (no permission)");
    return text;
}

} // namespace

CPortMenu::CPortMenu(QMenu* parent, QObject* owner) : QObject(owner) {
    m_menu = parent->addMenu(QStringLiteral("&Port"));
    m_menu->menuAction()->setData(ID_SYSTEMINFO_PORT);
    m_menu->menuAction()->setStatusTip(
        QStringLiteral("Choose the serial converter of the Zone Controller"));
    m_group = new QActionGroup(this);
    // The converters are listed when it opens, so that start-up does not walk sysfs for a menu
    // nobody opens.
    connect(m_menu, &QMenu::aboutToShow, this, &CPortMenu::Refresh);
    // Fills the menu without asking the lister. Until the first opening, a saved converter
    // therefore stands as "(not found)".
    Rebuild({});
}

// The action group is exclusive, so checking one entry clears the others. The port is captured by
// value, because the caller's string may be gone by the time the entry is triggered.
QAction* CPortMenu::AddChoice(int id, const QString& text, const QString& port,
                              const QString& prompt) {
    auto* action = new QAction(text, m_menu);
    action->setData(id);
    action->setStatusTip(prompt);
    action->setCheckable(true);
    m_group->addAction(action);
    m_menu->addAction(action);
    connect(action, &QAction::triggered, this, [this, port] { Choose(port); });
    return action;
}

void CPortMenu::Refresh() {
    Rebuild(CurrentLister()());
}

void CPortMenu::Rebuild(const std::vector<SerialPortInfo>& ports) {
    // actions() returns a copy of the list, so entries can be removed while walking it. Deleting
    // an action also takes it out of m_group, which keeps Choices() to the current entries.
    for (QAction* action : m_menu->actions()) {
        m_menu->removeAction(action);
        delete action;
    }
    const QString saved = SavedChoice();
    if (const QString named = qEnvironmentVariable(kPortVariable); !named.isEmpty()) {
        QAction* note =
            m_menu->addAction(QStringLiteral("%1=%2 overrides this choice")
                                  .arg(QString::fromLatin1(kPortVariable), Escaped(named)));
        note->setEnabled(false);
        m_menu->addSeparator();
    }
    QAction* automatic = AddChoice(ID_PORT_AUTOMATIC, QStringLiteral("&Automatic"), QString(),
                                   QStringLiteral("Use the first FTDI converter found"));
    automatic->setChecked(saved.isEmpty());
    m_menu->addSeparator();

    bool savedListed = saved.isEmpty();
    int index = 0;
    const QString prompt = QStringLiteral("Use this converter for the Zone Controller");
    for (const SerialPortInfo& port : ports) {
        // One identifier of the range is held back for the "(not found)" entry below, which takes
        // ID_PORT_FIRST + index after the last converter.
        if (index == ID_PORT_COUNT - 1)
            break;
        // The stable name is kept, so the choice survives another plugging order.
        const QString choice = Decoded(port.byId.empty() ? port.device : port.byId);
        QAction* action = AddChoice(ID_PORT_FIRST + index,
                                    QStringLiteral("&%1 ").arg(index + 1) + Escaped(Describe(port)),
                                    choice, prompt);
        ++index;
        // A choice may have been saved as a device path, for instance when typed by hand, so a
        // converter matches by either name. With /dev/ttyUSB0 saved, its entry is checked even
        // though choosing it again would save the by-id name.
        const bool chosen = saved == choice || saved == Decoded(port.device);
        action->setChecked(chosen);
        savedListed = savedListed || chosen;
    }
    // The call stands first because || skips its right side once the left is true; the other way
    // round, the network entries would be missing whenever the saved converter is present.
    savedListed = AddNetworkPorts(saved) || savedListed;
    // A saved port that is neither listed nor a recent network port still gets a checked entry, so
    // the menu shows what is in force. The "No serial converter found" line is then left out.
    if (!savedListed) {
        AddChoice(ID_PORT_FIRST + index, Escaped(saved) + QStringLiteral(" (not found)"), saved,
                  prompt)
            ->setChecked(true);
    } else if (index == 0) {
        m_menu->addAction(QStringLiteral("No serial converter found"))->setEnabled(false);
    }
    m_menu->addSeparator();
    QAction* other = m_menu->addAction(QStringLiteral("&Other port..."));
    other->setData(ID_PORT_OTHER);
    other->setStatusTip(QStringLiteral("Type the name of a port that is not listed"));
    connect(other, &QAction::triggered, this, &CPortMenu::ChooseOther);
}

void CPortMenu::ChooseOther() {
    // The owner is the dialog's parent only if it is a widget; otherwise the cast gives null.
    const QString typed = AskOtherPort(qobject_cast<QWidget*>(parent()), SavedChoice());
    if (!typed.isEmpty())
        Choose(typed);
}

// Adds the entries even when nothing matches; the result only tells Rebuild() whether the saved
// choice already has its check mark.
bool CPortMenu::AddNetworkPorts(const QString& saved) {
    m_menu->addSeparator();
    bool savedListed = false;
    const QStringList recent = RecentNetworkPorts();
    const QString prompt = QStringLiteral("Use this serial server on the network");
    for (int i = 0; i < recent.size(); ++i) {
        AddChoice(ID_PORT_NETWORK_RECENT + i, QStringLiteral("%1 ").arg(i + 1) + Escaped(recent[i]),
                  recent[i], prompt)
            ->setChecked(recent[i] == saved);
        savedListed = savedListed || recent[i] == saved;
    }
    QAction* other = m_menu->addAction(QStringLiteral("&Network port..."));
    other->setData(ID_PORT_NETWORK);
    other->setStatusTip(QStringLiteral(
        "Use a serial server on the network (RFC 2217 or raw TCP), such as ser2net"));
    connect(other, &QAction::triggered, this, &CPortMenu::ChooseNetworkPort);
    return savedListed;
}

void CPortMenu::ChooseNetworkPort() {
    const QStringList recent = RecentNetworkPorts();
    CNetworkPortDialog dialog(recent.isEmpty() ? QString() : recent.front(),
                              qobject_cast<QWidget*>(parent()));
    if (dialog.exec() != QDialog::Accepted || dialog.Address().isEmpty())
        return;
    const QString address = dialog.Address();
    // Moves the address to the front without repeating it: with A, B, C kept, choosing C leaves C,
    // A, B. A new address pushes out the oldest once the list is full.
    QStringList kept = recent;
    kept.removeAll(address);
    kept.prepend(address);
    while (kept.size() > ID_PORT_NETWORK_RECENT_COUNT)
        kept.removeLast();
    ProgramSettings().setValue(kNetworkPortsKey, kept);
    Choose(address);
}

QStringList CPortMenu::RecentNetworkPorts() {
    QStringList recent;
    // Only well-formed addresses from the settings reach the menu and the link.
    for (const QString& entry : ProgramSettings().value(kNetworkPortsKey).toStringList()) {
        // Repeats are dropped and the list is capped here as well, since the stored list may have
        // been edited by hand. The cap keeps the menu identifiers, ID_PORT_NETWORK_RECENT + i,
        // within their range.
        if (ParseNetworkAddress(entry.toStdString()) && !recent.contains(entry) &&
            recent.size() < ID_PORT_NETWORK_RECENT_COUNT)
            recent << entry;
    }
    return recent;
}

QList<QAction*> CPortMenu::Choices() const {
    return m_group->actions();
}

// Automatic is stored as the absence of the key, which SavedChoice() reads back as an empty
// string. Without a link the choice is only saved; InitInstance() passes the saved one on when it
// creates the link.
void CPortMenu::Choose(const QString& port) {
    QSettings settings = ProgramSettings();
    if (port.isEmpty())
        settings.remove(kChoiceKey);
    else
        settings.setValue(kChoiceKey, port);
    const std::string chosen = ToFileSystemName(port);
    g_logFile.WriteEntry("Port chosen: %s", port.isEmpty() ? "Automatic" : chosen.c_str());
    if (CControllerLink* link = GetLink())
        link->SetChosenPort(chosen);
}

QString CPortMenu::SavedChoice() {
    return ProgramSettings().value(kChoiceKey).toString();
}

CPortMenu::Lister CPortMenu::SetLister(Lister lister) {
    Lister previous = std::move(CurrentLister());
    // An empty lister brings back the system's list, so Refresh() always has something to call.
    CurrentLister() = lister ? std::move(lister) : Lister(ListConverters);
    return previous;
}

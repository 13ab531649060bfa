#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The menu bar used from the keyboard with no menu open: Alt highlights it, Left and Right
// move along it, Escape (or Alt again) leaves it. Each highlight is reported as a selection
// of that menu's position, and leaving as the menu closing, as for a menu that opens. A menu
// opened meanwhile reports its own closing.
class CMenuBarKeyboard : public QObject {
    Q_OBJECT
public:
    // Selection handler: the item identifier (a menu's position on the bar; 0 on closing) and
    // whether the menu has closed.
    using SelectHandler = std::function<void(int itemId, bool closed)>;

    // menus are the bar's menus in their order.
    CMenuBarKeyboard(QMenuBar* bar, const QList<QMenu*>& menus, SelectHandler onSelect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PositionOf(const QAction* action) const;
    bool IsMenuOpen() const;
    void OnHovered(QAction* action);

    QMenuBar* m_bar;
    QList<QMenu*> m_menus;
    SelectHandler m_onSelect;
    // A menu opened since the bar took the keyboard.
    bool m_menuOpened = false;
};

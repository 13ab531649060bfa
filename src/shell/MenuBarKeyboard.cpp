/*
 * Turns a menu bar's focus and highlight changes into selection calls while no menu is open.
 * Taking the focus reports the menu already highlighted, later moves arrive through the hovered
 * signal, and losing the focus reports (0, true) unless a menu opened in between. m_menuOpened
 * carries that last fact from one focus change to the next.
 */
#include "MenuBarKeyboard.h"

#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>

CMenuBarKeyboard::CMenuBarKeyboard(QMenuBar* bar, const QList<QMenu*>& menus,
                                   SelectHandler onSelect)
    : m_bar(bar), m_menus(menus), m_onSelect(std::move(onSelect)) {
    bar->installEventFilter(this);
    connect(bar, &QMenuBar::hovered, this, &CMenuBarKeyboard::OnHovered);
    for (QMenu* menu : std::as_const(m_menus))
        connect(menu, &QMenu::aboutToShow, this, [this] { m_menuOpened = true; });
}

int CMenuBarKeyboard::PositionOf(const QAction* action) const {
    for (int i = 0; i < m_menus.size(); ++i)
        if (m_menus[i]->menuAction() == action)
            return i;
    return -1;
}

bool CMenuBarKeyboard::IsMenuOpen() const {
    for (const QMenu* menu : m_menus)
        if (menu->isVisible())
            return true;
    return false;
}

void CMenuBarKeyboard::OnHovered(QAction* action) {
    // The bar holds the keyboard only in keyboard mode; the mouse passing over it selects
    // nothing.
    const int position = PositionOf(action);
    if (position >= 0 && m_bar->hasFocus() && !IsMenuOpen())
        m_onSelect(position, false);
}

bool CMenuBarKeyboard::eventFilter(QObject* watched, QEvent* event) {
    const bool focusIn = event->type() == QEvent::FocusIn;
    // The type is tested before the cast, which is valid for focus events only.
    if (watched != m_bar || (!focusIn && event->type() != QEvent::FocusOut) ||
        static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason)
        return QObject::eventFilter(watched, event);
    // The bar is highlighted before it takes the keyboard, so the first selection is told here.
    if (focusIn) {
        // A menu already open has sent its aboutToShow earlier, so the flag starts from what is
        // visible now.
        m_menuOpened = IsMenuOpen();
        const int position = PositionOf(m_bar->activeAction());
        if (!m_menuOpened && position >= 0)
            m_onSelect(position, false);
    } else if (!m_menuOpened && !IsMenuOpen()) {
        m_onSelect(0, true);
    }
    return QObject::eventFilter(watched, event);
}

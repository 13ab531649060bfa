/*
 * Asks the X server through XKB whether the Caps, Num and Scroll Lock indicators are lit. A build
 * without XKB, or a platform that offers no X11 display, gets nullopt instead of three false
 * values.
 */
#include "LockKeys.h"

#include <QGuiApplication>

#if defined(PXC_HAVE_XKB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Last: the X11 headers define macros such as None and Bool.
#include <X11/XKBlib.h>

namespace {

bool NamedIndicator(Display* display, const char* name) {
    // True asks for a lookup only: a name the server does not know gives 0 and reads as off.
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
}

} // namespace

std::optional<LockKeyState> QueryLockKeys() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    LockKeyState state;
    state.caps = NamedIndicator(display, "Caps Lock");
    state.num = NamedIndicator(display, "Num Lock");
    state.scroll = NamedIndicator(display, "Scroll Lock");
    return state;
}

#else

std::optional<LockKeyState> QueryLockKeys() {
    return std::nullopt;
}

#endif

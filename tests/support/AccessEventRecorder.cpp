/*
 * Collects accessibility events by putting its own handler in place of Qt's current one for as
 * long as a recorder lives. The handler is a plain function without a context argument, so it
 * finds the recorder's list through a file-wide pointer, which allows one recorder at a time.
 */
#include "AccessEventRecorder.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace {

std::vector<AccessEvent>* g_recording = nullptr;

// Without an assistive tool no event is sent at all; the platform's switch is what a screen
// reader turns on when it connects.
QPlatformAccessibility* PlatformAccessibility() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

void SetActive(bool active) {
    if (QPlatformAccessibility* accessibility = PlatformAccessibility())
        accessibility->setActive(active);
}

} // namespace

// The old state is read before accessibility is switched on, so the destructor can restore it.
AccessEventRecorder::AccessEventRecorder() : m_wasActive(QAccessible::isActive()) {
    g_recording = &events;
    m_previous = QAccessible::installUpdateHandler(&Record);
    SetActive(true);
}

AccessEventRecorder::~AccessEventRecorder() {
    SetActive(m_wasActive);
    QAccessible::installUpdateHandler(m_previous);
    g_recording = nullptr;
}

int AccessEventRecorder::Count(const QObject* object, QAccessible::Event type,
                               const QString& name) const {
    int count = 0;
    for (const AccessEvent& event : events)
        count += event.object == object && event.type == type && event.name == name;
    return count;
}

void AccessEventRecorder::Record(QAccessibleEvent* event) {
    if (!g_recording)
        return;
    // The interface can be null, which gives an empty name. The name is copied now because it may
    // change after the event.
    QAccessibleInterface* object = event->accessibleInterface();
    g_recording->push_back(
        {event->object(), event->type(), object ? object->text(QAccessible::Name) : QString()});
}

#pragma once

#include <QAccessible>
#include <QString>

#include <vector>

// An accessibility event as an assistive tool gets it: the object it is about, its type and
// the name the object had when it was sent.
struct AccessEvent {
    QObject* object;
    QAccessible::Event type;
    QString name;
};

// Switches accessibility on, as a screen reader's arrival does, and records every event sent
// while it lives in place of the platform's bridge.
class AccessEventRecorder {
public:
    AccessEventRecorder();
    ~AccessEventRecorder();
    AccessEventRecorder(const AccessEventRecorder&) = delete;
    AccessEventRecorder& operator=(const AccessEventRecorder&) = delete;

    int Count(const QObject* object, QAccessible::Event type, const QString& name) const;

    std::vector<AccessEvent> events;

private:
    static void Record(QAccessibleEvent* event);

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
};

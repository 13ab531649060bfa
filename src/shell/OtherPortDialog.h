#pragma once

#include <QString>

#include <functional>

class QWidget;

// System Info > Port > Other port...: a port the system does not list, typed by its name (a COM
// port on Windows, a device path elsewhere). OK is offered only for a name IsSystemPortName()
// takes. The name typed; empty when the user cancelled.
QString AskOtherPort(QWidget* parent, const QString& current);

// Installs another answer to the dialog (tests answer it); an empty one restores the dialog.
// Gives the previous answer.
using OtherPortAnswer = std::function<QString(QWidget* parent, const QString& current)>;
OtherPortAnswer SetOtherPortAnswer(OtherPortAnswer answer);

/*
 * Asks for a port by its name through a replaceable function, which is the modal dialog unless
 * another was installed. AskOtherPort() calls whatever Answer() holds and checks the result again,
 * so a caller gets either a name that IsSystemPortName() takes or an empty string.
 */
#include "OtherPortDialog.h"

#include "FileSystemName.h"
#include "PortDiscovery.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

#ifdef _WIN32
const char* const kPortPrompt =
    "The Zone Controller's COM port, as Device Manager names it (COM8):";
#else
const char* const kPortPrompt = "The Zone Controller's serial device (/dev/ttyUSB0):";
#endif

// Cancelling and closing both give an empty string; otherwise the name comes back without
// surrounding blanks, in the form the check saw.
QString AskWithDialog(QWidget* parent, const QString& current) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Other Port"));
    dialog.setAccessibleName(dialog.windowTitle());
    auto* label = new QLabel(QString::fromLatin1(kPortPrompt), &dialog);
    auto* name = new QLineEdit(current, &dialog);
    name->setAccessibleName(QStringLiteral("Port"));
    label->setBuddy(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto check = [name, ok] {
        ok->setEnabled(IsSystemPortName(ToFileSystemName(name->text().trimmed())));
    };
    QObject::connect(name, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // textChanged does not fire for the text given to the constructor, so OK gets its first state
    // here.
    check();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(buttons);
    name->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return name->text().trimmed();
}

// Touched only on the user-interface thread.
OtherPortAnswer& Answer() {
    // Built on first use and handed out by reference, so SetOtherPortAnswer() can replace it in
    // place.
    static OtherPortAnswer answer = AskWithDialog;
    return answer;
}

} // namespace

QString AskOtherPort(QWidget* parent, const QString& current) {
    const QString typed = Answer()(parent, current);
    // A test's answer is held to the dialog's rule too.
    return IsSystemPortName(ToFileSystemName(typed)) ? typed : QString();
}

OtherPortAnswer SetOtherPortAnswer(OtherPortAnswer answer) {
    OtherPortAnswer previous = std::move(Answer());
    // The stored function was just moved from, so it is filled again at once; an empty one would
    // throw when called.
    Answer() = answer ? std::move(answer) : OtherPortAnswer(AskWithDialog);
    return previous;
}

/*
 * Builds a window that shows a finished comparison in a CDifferencesView above a Close button. The
 * comparison is shown once, in the constructor, and the controller is not asked here.
 */
#include "CompareDialog.h"

#include "DifferencesView.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CCompareDialog::CCompareDialog(const HeldComparison& comparison, const QString& note,
                               QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Compare with Zone Controller"));
    setAccessibleName(windowTitle());
    m_differences = new CDifferencesView(QStringLiteral("This setup"), this);
    m_differences->Show(comparison, QStringLiteral("The Zone Controller holds this setup."), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    // Close has the reject role, so the box reports it through rejected() and not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_differences, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

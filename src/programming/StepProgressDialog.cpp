/*
 * Shows the step a run has reached and turns Cancel, Escape and the close button into a request to
 * stop. The run calls SetStep as it advances and polls the request between steps. The dialog does
 * not close itself; its owner hides it.
 */
#include "StepProgressDialog.h"

#include "DispatchWhileOpen.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CStepProgressDialog::CStepProgressDialog(const QString& title, int stepCount, QWidget* parent)
    : QDialog(parent), m_stepCount(stepCount) {
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::WindowModal);
    setProperty(kDispatchWhileOpen, true);
    m_step = new QLabel(this);
    m_step->setTextFormat(Qt::PlainText);
    m_step->setMinimumWidth(360);
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->hide();
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, stepCount);
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &CStepProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_step);
    layout->addWidget(m_note);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
}

// The bar counts finished steps: index 2 of 5 reads "Step 3 of 5" with the bar at 2.
void CStepProgressDialog::SetStep(int index, const QString& name) {
    m_step->setText(QStringLiteral("Step %1 of %2: %3").arg(index + 1).arg(m_stepCount).arg(name));
    m_bar->setValue(index);
}

QString CStepProgressDialog::StepText() const {
    return m_step->text();
}

void CStepProgressDialog::SetCancelAllowed(bool allowed) {
    m_cancelAllowed = allowed;
    // Once cancelling was requested, allowing it again does not bring the button back.
    m_cancel->setEnabled(allowed && !m_cancelRequested);
}

// QDialog::reject is deliberately not called, since it would hide the dialog while the step still
// runs.
void CStepProgressDialog::reject() {
    if (!m_cancelAllowed || m_cancelRequested)
        return;
    m_cancelRequested = true;
    m_cancel->setEnabled(false);
    m_note->setText(QStringLiteral("Stopping once this step is done."));
    m_note->show();
}

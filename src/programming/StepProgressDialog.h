#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a command of several steps: which step runs, how far along it is, and a
// Cancel button that asks to stop before the next step. It blocks the window behind it but
// lets received messages be dispatched, also while a box is open over it, since the steps wait
// for the controller's answers; it owns no box, since its run may close it meanwhile.
class CStepProgressDialog : public QDialog {
    Q_OBJECT
public:
    CStepProgressDialog(const QString& title, int stepCount, QWidget* parent);

    // Step index is 0-based; the label names it.
    void SetStep(int index, const QString& name);
    // A step that must not be left half-done (a send) disables Cancel while it runs.
    void SetCancelAllowed(bool allowed);
    bool IsCancelRequested() const { return m_cancelRequested; }
    QString StepText() const;

    // Escape and the window's close button ask to cancel, as the button does.
    void reject() override;

private:
    QLabel* m_step;
    QLabel* m_note;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_stepCount;
    bool m_cancelAllowed = true;
    bool m_cancelRequested = false;
};

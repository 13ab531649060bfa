#pragma once

#include "HeldConfiguration.h"

#include <QDialog>

class CDifferencesView;

// Compare with Zone Controller: the fields in which this setup and the controller's
// configuration differ. Nothing in the setup or on the controller changes.
class CCompareDialog : public QDialog {
    Q_OBJECT
public:
    CCompareDialog(const HeldComparison& comparison, const QString& note, QWidget* parent);

    CDifferencesView* Differences() const { return m_differences; }

private:
    CDifferencesView* m_differences;
};

#pragma once

#include "HeldConfiguration.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTreeWidget;

// Where a configuration and the Zone Controller's differ: one row per field (field, the
// configuration's value, the controller's), or one sentence when they do not differ. What
// the controller's answer left unreadable, and a note on its status, come below.
class CDifferencesView : public QWidget {
    Q_OBJECT
public:
    // expectedHeading names the left column of values ("This setup", "Backup").
    CDifferencesView(const QString& expectedHeading, QWidget* parent = nullptr);

    // sameText is shown when nothing differs; note (may be empty) says more about the answer.
    void Show(const HeldComparison& comparison, const QString& sameText, const QString& note);
    // Only a sentence, no table (nothing to compare, or the file could not be read).
    void ShowMessage(const QString& text);

    // Names the right column of values ("Zone Controller" unless told).
    void SetHeldHeading(const QString& heading);

    QTreeWidget* Table() const { return m_table; }
    QString Summary() const;

private:
    QLabel* m_summary;
    QTreeWidget* m_table;
    QLabel* m_note;
};

#pragma once

#include <QWidget>

class QLabel;

// The CAP, NUM and SCRL panes. Qt has no portable way to read the lock keys, so a pane shows
// its text only while the key is known to be on; where the state cannot be read, the panes
// stay empty rather than guess.
class CStatusIndicators : public QWidget {
    Q_OBJECT
public:
    explicit CStatusIndicators(QWidget* parent);

    // Reads the lock keys again.
    void Refresh();
    QString Texts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_scroll;
};

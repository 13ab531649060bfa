/*
 * Shows a finished comparison as a summary sentence, a three-column table and a note. It compares
 * nothing itself: Show lays out the rows it is given, and ShowMessage replaces them with a single
 * sentence. Both can be called repeatedly, in either order, as each sets anew which parts are
 * visible.
 */
#include "DifferencesView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Maps bytes to characters one to one, as Latin-1.
QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CDifferencesView::CDifferencesView(const QString& expectedHeading, QWidget* parent)
    : QWidget(parent) {
    m_summary = new QLabel(this);
    // Plain text, so that a "<" in a shown value is not taken for markup.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_table = new QTreeWidget(this);
    m_table->setColumnCount(3);
    m_table->setHeaderLabels(
        {QStringLiteral("Field"), expectedHeading, QStringLiteral("Zone Controller")});
    m_table->setRootIsDecorated(false);
    m_table->setAlternatingRowColors(true);
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setAccessibleName(QStringLiteral("Differences"));
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
}

void CDifferencesView::Show(const HeldComparison& comparison, const QString& sameText,
                            const QString& note) {
    m_table->clear();
    for (const ConfigDifference& difference : comparison.differences) {
        // Giving the table as parent also adds the row to it and makes the table its owner;
        // clear() deletes it.
        auto* row = new QTreeWidgetItem(
            m_table, {Text(difference.field), Text(difference.expected), Text(difference.held)});
        row->setToolTip(0, row->text(0));
    }
    QStringList notes;
    if (!note.isEmpty())
        notes << note;
    if (!comparison.unreadable.empty()) {
        notes << QStringLiteral("Not readable in the Zone Controller's answer:");
        for (const std::string& line : comparison.unreadable)
            notes << Text(line);
    }
    const int count = static_cast<int>(comparison.differences.size());
    // The order matters: no rows alone does not mean a match, since the answer may have been
    // unreadable in part. Two rows give "2 fields differ:".
    if (comparison.Matches())
        m_summary->setText(sameText);
    else if (count == 0)
        m_summary->setText(
            QStringLiteral("The Zone Controller's answer could not be read in full."));
    else
        m_summary->setText(count == 1 ? QStringLiteral("1 field differs:")
                                      : QStringLiteral("%1 fields differ:").arg(count));
    m_table->setVisible(count > 0);
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());
}

void CDifferencesView::ShowMessage(const QString& text) {
    m_table->clear();
    m_table->hide();
    m_note->hide();
    m_summary->setText(text);
}

// The heading stays until the next call; neither Show nor ShowMessage resets it, so a caller that
// changes what it compares with must set it each time.
void CDifferencesView::SetHeldHeading(const QString& heading) {
    m_table->headerItem()->setText(2, heading);
}

QString CDifferencesView::Summary() const {
    return m_summary->text();
}

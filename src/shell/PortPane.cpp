/*
 * Shows the port's state and the controller's identity as one line of text, and asks for help when
 * clicked or activated by key. States arrive as events and go through SetState(), identities
 * through SetIdentification(); each stores its part and rebuilds the text with TextFor() from
 * both. Painting draws ShownText(), a version fitted to the width, while text() keeps the full
 * line.
 */
#include "PortPane.h"

#include "ControllerNames.h"
#include "FileSystemName.h"
#include "FrameLinkNotify.h"
#include "PortDiscovery.h"
#include "ResponseOutput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// The keypad modifier is ignored so that Enter on the keypad counts; with another modifier, as in
// Shift+F1, the key is not taken.
bool IsHelpKey(const QKeyEvent* key) {
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_F1:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

CPortPane::CPortPane(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(4, 0, 4, 0);
    const QString hint =
        QStringLiteral("The Zone Controller's port. Click or press F1 for help on connecting.");
    setToolTip(hint);
    setAccessibleDescription(hint);
    setText(QStringLiteral("Looking for the Zone Controller's port"));
}

QString CPortPane::TextFor(const PortState& state,
                           const CConnectIdentification::State& identification,
                           const std::string& name) {
    // A server on the network is named by its address, HOST:PORT.
    const QString port = FromFileSystemName(PortName(state));
    if (state.condition == PortCondition::Connecting)
        return QStringLiteral("connecting to ") + port + QChar(0x2026);
    QString words = QString::fromLatin1(PortStateWords(state));
    if (state.condition == PortCondition::Opened) {
        // An identity equal to a default-made one means the controller has not said who it is yet.
        const bool learned = identification.identity != ControllerIdentity{};
        const QString who =
            learned ? QString::fromStdString(NamedSummary(name, identification.identity)) + ' '
                    : QString();
        // Silence wins over a known identity: a controller that answered earlier and then stopped
        // is still named, but with the words for silence instead of "answering".
        if (identification.silent)
            words = who + QString::fromLatin1(SilentControllerWords(state.port));
        else if (learned)
            words = who + QStringLiteral("answering");
    }
    if (state.port.empty())
        return words;
    return port + QStringLiteral(" \u2013 ") + words;
}

void CPortPane::SetIdentification(const CConnectIdentification::State& identification,
                                  const std::string& name) {
    m_identification = identification;
    m_name = name;
    setText(TextFor(m_state, m_identification, m_name));
}

void CPortPane::SetState(const PortState& state) {
    m_state = state;
    setText(TextFor(state, m_identification, m_name));
    // The advice is written once in the pane's life, as the flag is never cleared. Later failures
    // change only the pane's text, so repeated attempts do not fill the output list.
    if (!IsOpenFailure(state.condition) || m_failureReported)
        return;
    m_failureReported = true;
    // The port is a file-system name, so the line goes in as the system's text.
    AppendSystemLine(PortFailureAdvice(state));
}

bool CPortPane::event(QEvent* event) {
    if (event->type() == kPortStateEvent) {
        SetState(static_cast<CPortStateEvent*>(event)->State());
        return true;
    }
    // Accepting the override makes Qt deliver the key as an ordinary key press, which reaches
    // keyPressEvent(), instead of triggering a window shortcut such as F1.
    if (event->type() == QEvent::ShortcutOverride && IsHelpKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void CPortPane::keyPressEvent(QKeyEvent* event) {
    if (!IsHelpKey(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    emit helpRequested();
}

void CPortPane::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the pane, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit helpRequested();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

QString CPortPane::ShownText() const {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    const QString all = text();
    const QString port = FromFileSystemName(PortName(m_state));
    // The state after the port is what the installer looks for: the port is shortened first,
    // then, when the state alone is too long, the middle of it all.
    const QString rest = all.startsWith(port) ? all.mid(port.size()) : all;
    // The port gets what the state leaves over: with 200 pixels of room and 120 for the state, 80
    // remain for the port.
    const int portRoom = room - metrics.horizontalAdvance(rest);
    // The whole line is elided instead when it fits anyway, when it does not begin with the port
    // (as in "connecting to ..."), or when the port's share could not hold four characters and an
    // ellipsis.
    if (metrics.horizontalAdvance(all) <= room || port.isEmpty() || rest.size() == all.size() ||
        portRoom < metrics.horizontalAdvance(port.left(4) + QChar(0x2026)))
        return metrics.elidedText(all, Qt::ElideMiddle, room);
    return metrics.elidedText(port, Qt::ElideMiddle, portRoom) + rest;
}

void CPortPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn here rather than by QLabel, which would cut off a line that is too long; setting the
    // shortened text instead would also shorten the accessible name.
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), ShownText(), foregroundRole());
    if (!hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

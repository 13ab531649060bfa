/*
 * Shows the installation picture, scaled to the width available, in a scrolling dialog with export
 * and print buttons. The dialog watches its scroll area's viewport and hands each new width to the
 * view, which derives its scale and its own size from it. Painting then uses that stored scale, so
 * the picture has to be set and fitted before it is drawn. The view also puts the picture into
 * words for assistive technology.
 */
#include "InstallationView.h"

#include "PicturePainter.h"
#include "ReportText.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// White space around the picture, in millimetres.
constexpr double kMarginMm = 4;

QString Numbers(const std::vector<int>& numbers) {
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(QStringLiteral(", "));
}

} // namespace

CInstallationView::CInstallationView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Installation picture"));
}

// The picture is stored first because both the description and the fit are worked out from it.
void CInstallationView::SetPicture(InstallationPicture picture) {
    m_picture = std::move(picture);
    setAccessibleDescription(Describe(m_picture));
    FitToWidth(width());
}

// A picture 192 mm wide takes 200 mm with its margins, so a width of 800 gives 4 pixels per
// millimetre. If that falls below kMinPxPerMm, the minimum is used and the view grows wider than
// asked, leaving the rest to scrolling. Rounding up keeps the last fraction of a pixel inside.
void CInstallationView::FitToWidth(int width) {
    const double extent = m_picture.width + 2 * kMarginMm;
    m_pxPerMm = std::max(kMinPxPerMm, width / extent);
    resize(std::max(width, static_cast<int>(std::ceil(extent * m_pxPerMm))),
           static_cast<int>(std::ceil((m_picture.height + 2 * kMarginMm) * m_pxPerMm)));
    update();
}

// Uses the minimum scale, not the current one, so the hint depends on the picture alone and not on
// how the view was last fitted.
QSize CInstallationView::sizeHint() const {
    return {static_cast<int>(std::ceil((m_picture.width + 2 * kMarginMm) * kMinPxPerMm)),
            static_cast<int>(std::ceil((m_picture.height + 2 * kMarginMm) * kMinPxPerMm))};
}

void CInstallationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White as the paper, whatever the desktop's colours.
    painter.fillRect(rect(), Qt::white);
    // The margin is scaled with the picture, matching the size FitToWidth reserved.
    const double offset = kMarginMm * m_pxPerMm;
    PaintInstallationPicture(painter, m_picture, QPointF(offset, offset), m_pxPerMm);
}

// Builds one sentence for the total and one per splitter, for example "Splitter 1: zone 3 in
// groups 1, 2, background music; zone 4 in no group."
QString CInstallationView::Describe(const InstallationPicture& picture) {
    QStringList parts;
    parts.append(
        QStringLiteral("Zone Controller with %1 splitters.").arg(picture.splitters.size()));
    for (const SplitterBox& box : picture.splitters) {
        QStringList zones;
        for (const ZoneCell& zone : box.zones) {
            QString text = QStringLiteral("zone %1").arg(zone.zone);
            if (zone.groups.empty())
                text += QStringLiteral(" in no group");
            else
                text += (zone.groups.size() == 1 ? QStringLiteral(" in group ")
                                                 : QStringLiteral(" in groups ")) +
                        Numbers(zone.groups);
            if (zone.backgroundMusic)
                text += QStringLiteral(", background music");
            zones.append(text);
        }
        parts.append(QStringLiteral("Splitter %1: %2.")
                         .arg(box.splitter)
                         .arg(zones.isEmpty() ? QStringLiteral("no zones")
                                              : zones.join(QStringLiteral("; "))));
    }
    return parts.join(QLatin1Char(' '));
}

CInstallationDialog::CInstallationDialog(InstallationPicture picture, const QString& setupName,
                                         std::function<void()> exportReport,
                                         std::function<void()> print, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Installation - ") + setupName);
    setAccessibleName(QStringLiteral("Installation"));
    setSizeGripEnabled(true);

    m_view = new CInstallationView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Installation picture"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // The scroll area leaves its widget's size alone by default, so the view has to be told of
    // each change in width.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar that comes and goes would change the width the picture fits.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* exportButton =
        buttons->addButton(QStringLiteral("&Export Report..."), QDialogButtonBox::ActionRole);
    QPushButton* printButton =
        buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    exportButton->setAccessibleName(QStringLiteral("Export Report"));
    printButton->setAccessibleName(QStringLiteral("Print"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setDefault(true);
    // The lambdas hold copies of the functions, so these last as long as the connections.
    connect(exportButton, &QPushButton::clicked, this, [exportReport] { exportReport(); });
    connect(printButton, &QPushButton::clicked, this, [print] { print(); });
    // Close has the reject role, so it arrives here as rejected and needs no connection of its
    // own.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buttons);

    // Has to come before sizeHint, which measures the picture.
    m_view->SetPicture(std::move(picture));
    // As wide as the picture at a legible size, as tall as the screen allows.
    const QSize wanted = m_view->sizeHint() + QSize(40, 80);
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // Multiplying before dividing keeps the whole-number result right: a height of 1080 allows
    // 972, whereas 9 / 10 alone would be 0.
    resize(std::min(wanted.width(), screen.width() * 9 / 10),
           std::min(wanted.height(), screen.height() * 9 / 10));
    m_scroll->setFocus();
}

// Only reacts to the resize and passes the event on, so the scroll area still handles it.
bool CInstallationDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_view->FitToWidth(m_scroll->viewport()->width());
    return QDialog::eventFilter(watched, event);
}

#pragma once

#include "InstallationPicture.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

// The installation picture in the window, drawn as on paper and scaled to the width it is
// given, never smaller than legible.
class CInstallationView : public QWidget {
    Q_OBJECT
public:
    // Pixels per millimetre below which the picture scrolls sideways instead.
    static constexpr double kMinPxPerMm = 4.5;

    explicit CInstallationView(QWidget* parent = nullptr);

    void SetPicture(InstallationPicture picture);
    const InstallationPicture& Picture() const { return m_picture; }
    // Fits the picture to this width.
    void FitToWidth(int width);
    double PxPerMm() const { return m_pxPerMm; }
    QSize sizeHint() const override;

    // What a screen reader says about the picture: every splitter, its zones and their groups.
    static QString Describe(const InstallationPicture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InstallationPicture m_picture;
    double m_pxPerMm = kMinPxPerMm;
};

// View > Installation: the picture in a scrolling window, with Export Report and Print.
class CInstallationDialog : public QDialog {
    Q_OBJECT
public:
    CInstallationDialog(InstallationPicture picture, const QString& setupName,
                        std::function<void()> exportReport, std::function<void()> print,
                        QWidget* parent);

    CInstallationView* View() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_scroll;
    CInstallationView* m_view;
};

#pragma once

#include "InstallationPicture.h"

#include <QFont>
#include <QPointF>

class QPainter;

// Draws the installation picture in black on white, its millimetres scaled to `pxPerMm`
// device pixels, with its top left corner at `origin`. The same drawing serves the window,
// the PDF and the printer.
void PaintInstallationPicture(QPainter& painter, const InstallationPicture& picture,
                              const QPointF& origin, double pxPerMm);

// The font a text of the picture is drawn in at that scale.
QFont PictureFont(const PictureText& text, double pxPerMm);

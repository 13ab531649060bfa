#pragma once

#include "InstallationPicture.h"
#include "InstallationReport.h"

#include <QString>

class QPagedPaintDevice;

// The report on paper: the text pages (setup, system, groups, background music, what the
// controller said), then the picture, after the text when it fits there at print size, else
// on a page of its own scaled down only as far as that page needs. Every page has a header
// and "Page n of m". The device comes with its page size
// and margins set. False when the device cannot be painted on.
bool PaintReportPages(QPagedPaintDevice& device, const InstallationReport& report,
                      const InstallationPicture& picture);

// How far the picture is scaled to fit a body of that size (1 at print size, never more).
double PictureFit(const InstallationPicture& picture, double widthMm, double heightMm);

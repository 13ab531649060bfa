#pragma once

#include "ControllerIdentity.h"

#include <QString>

#include <functional>

class CPxcconfigDoc;
class CPxcconfigView;
class QWidget;
struct InstallationReport;

// File > Export Report..., File > Print... and View > Installation: the installation report
// of the open setup with what this run learned from the controller. The form's values go
// into the setup first, as Save does, so the report shows what is on the screen.
class CReportCommands {
public:
    CReportCommands(CPxcconfigDoc& doc, CPxcconfigView& view, QWidget* window);

    void OnFileExportReport();
    void OnFilePrintReport();
    void OnViewInstallation();
    // File > Open Report: the report written last in this run, in the desktop's viewer.
    void OnFileOpenReport();
    bool CanOpenReport() const { return !m_written.isEmpty(); }
    // Asked for the attached controller as the window has identified it, when a report is made.
    void SetAttachedIdentity(std::function<ControllerIdentity()> attached) {
        m_attached = std::move(attached);
    }
    // Told the path of each report written (the window offers to open it).
    void SetWrittenHook(std::function<void(const QString&)> hook) {
        m_writtenHook = std::move(hook);
    }

private:
    void TakeFormValues();
    InstallationReport Report() const;

    CPxcconfigDoc& m_doc;
    CPxcconfigView& m_view;
    QWidget* m_window;
    QString m_written;
    std::function<void(const QString&)> m_writtenHook;
    std::function<ControllerIdentity()> m_attached;
};

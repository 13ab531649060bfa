#pragma once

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

private:
    void TakeFormValues();
    InstallationReport Report() const;

    CPxcconfigDoc& m_doc;
    CPxcconfigView& m_view;
    QWidget* m_window;
};

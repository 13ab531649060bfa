#pragma once

#include "CommPropertyPage.h"
#include "NameSetupPage.h"
#include "PropertySheet.h"
#include "SystemSetupPage.h"

// The setup sheet: Name Setup, System Setup and Background Music. Shown in wizard mode it is
// the new-setup wizard:
//     CMyPropertySheet sheet(parent);
//     sheet.SetWizardMode();
//     sheet.DoModal();
class CMyPropertySheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CMyPropertySheet(QWidget* parent = nullptr);

    CMyPropertyPage3 m_namePage;
    CMyPropertyPage4 m_systemPage;
    CCommPropertyPage m_musicPage;
};

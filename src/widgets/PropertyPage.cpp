// Qt stand-in for the framework's property page (CPropertyPage) with its sheet hooks.
#include "PropertyPage.h"

#include "PropertySheet.h"
#include "resource.h"

CPropertyPage::CPropertyPage(const QString& title, int templateId)
    : m_title(title), m_templateId(templateId) {
    setAccessibleName(title);
}

unsigned CPropertyPage::HelpContext() const {
    return HID_BASE_RESOURCE + static_cast<unsigned>(m_templateId);
}

CPropertyPage::~CPropertyPage() {
    // m_sheet is null before AddPage and after the sheet's destructor, so only a page that dies
    // while its sheet still lists it is taken off.
    if (m_sheet)
        m_sheet->ForgetPage(this);
}

void CPropertyPage::SetModified(bool modified) {
    m_modified = modified;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

void CPropertyPage::OnInitDialog() {
    UpdateData(false);
}

bool CPropertyPage::OnSetActive() {
    // The first activation comes straight after OnInitDialog, which has filled the controls
    // already; later ones fill them again from the fields.
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(false);
    return true;
}

bool CPropertyPage::OnKillActive() {
    // A failed read gives false, which keeps the sheet on this page and also stops OK and Apply
    // before anything is applied.
    return UpdateData(true);
}

bool CPropertyPage::OnApply() {
    return true;
}

void CPropertyPage::OnCancel() {}

bool CPropertyPage::OnWizardNext() {
    return true;
}

bool CPropertyPage::OnWizardBack() {
    return true;
}

bool CPropertyPage::OnWizardFinish() {
    return true;
}

bool CPropertyPage::DoDataExchange(bool) {
    return true;
}

bool CPropertyPage::IsActivePage() const {
    return m_sheet && m_sheet->GetActivePage() == this;
}

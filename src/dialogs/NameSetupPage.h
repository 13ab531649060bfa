#pragma once

#include "PropertyPage.h"

#include <string>

class QLineEdit;

// The wizard's Name Setup page: the name of the new setup, suggested from the current path.
class CMyPropertyPage3 : public CPropertyPage {
    Q_OBJECT

public:
    CMyPropertyPage3();

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    void OnCancel() override;
    bool OnWizardNext() override;

    // Parts of the setup's path, in file-system bytes (UTF-8 here), never an 8-bit label.
    std::string m_setupName;   // without ".pxc"
    std::string m_setupFolder; // with its trailing '/'

protected:
    bool DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnKillfocusSetupName();

    QLineEdit* m_nameBox;
    bool m_checkingName = false;
    bool m_loading = false;
};

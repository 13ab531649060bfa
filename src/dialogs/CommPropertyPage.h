#pragma once

#include "PropertyPage.h"

#include <cstdint>
#include <vector>

class QCheckBox;

// The Background Music page: which of the 68 zones receive background music. Alone in a sheet
// it edits the current setup; as the wizard's last page it shows the staged choices and
// finishes the wizard. Boxes of zones the installation does not have are disabled but keep
// their state.
class CCommPropertyPage : public CPropertyPage {
    Q_OBJECT

public:
    CCommPropertyPage();

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    void OnCancel() override;
    bool OnWizardBack() override;
    bool OnWizardFinish() override;

    // Element i is the box of zone i + 1: 0 clear, 1 checked.
    std::vector<std::int32_t> m_zoneChecks;

protected:
    bool DoDataExchange(bool save) override;

private:
    void LoadBoxes(bool readBoxesFirst);
    void SetAll(std::int32_t value);

    std::vector<QCheckBox*> m_zoneBoxes;
};

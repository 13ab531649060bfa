#pragma once

#include "NewSetup.h"
#include "PropertyPage.h"

class CUpDownArrows;
class QComboBox;
class QLineEdit;

// The wizard's System Setup page: audio class of wiring, number of splitters and zone paging.
// It always starts from CLASS_B, 1 splitter and ENABLED, whatever the current setup holds.
class CMyPropertyPage4 : public CPropertyPage {
    Q_OBJECT

public:
    CMyPropertyPage4();

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    void OnCancel() override;
    bool OnWizardNext() override;

    unsigned m_splitters = 0;

protected:
    bool DoDataExchange(bool save) override;

private:
    void OnSelchangeZonePaging(int index);
    SystemChoices Choices() const;

    QComboBox* m_classList;
    QLineEdit* m_splitterBox;
    CUpDownArrows* m_splitterArrows;
    QComboBox* m_pagingList;
    int m_pagingShown = 0;
    bool m_loading = false;
};

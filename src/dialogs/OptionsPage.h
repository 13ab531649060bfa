#pragma once

#include "PropertyPage.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;

// The Options page: silence detection timeout and maximum paging duration of the current
// setup. The duration is checked and stored whether or not its box is enabled.
class CMyPropertyPage5 : public CPropertyPage {
    Q_OBJECT

public:
    CMyPropertyPage5();

    void OnInitDialog() override;
    bool OnApply() override;

    std::int32_t m_maxPagingEnabled = 0;
    std::int32_t m_silenceTimeout = 0;
    std::int32_t m_maxPagingDuration = 0;

protected:
    bool DoDataExchange(bool save) override;

private:
    void OnMaxPagingClicked();

    QLineEdit* m_timeoutBox;
    QCheckBox* m_maxPagingCheck;
    QLineEdit* m_durationBox;
    bool m_loading = false;
};

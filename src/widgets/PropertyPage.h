// Qt stand-in for the framework's property page (CPropertyPage) with its sheet hooks.
#pragma once

#include <QString>
#include <QWidget>

#include <utility>

#include "DataExchange.h"

class CPropertySheet;
class QLineEdit;

// One page of a property sheet. The sheet calls the hooks below; a page overrides those it
// needs. A page is created (OnInitDialog) the first time it becomes active and keeps its
// controls until the sheet closes.
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    // The page's dialog template gives its help context.
    CPropertyPage(const QString& title, int templateId);
    ~CPropertyPage() override;

    const QString& Title() const { return m_title; }
    unsigned HelpContext() const;
    bool IsCreated() const { return m_created; }
    bool IsModified() const { return m_modified; }
    // Marks the page changed; the sheet's Apply button follows.
    void SetModified(bool modified = true);

    // Reads the controls into the fields (save) or fills the controls from them. Reading
    // stops at the first field that fails its check and gives false.
    bool UpdateData(bool save = true) { return DoDataExchange(save); }

    // The sheet holding the page; nullptr before it is added.
    CPropertySheet* GetSheet() const { return m_sheet; }

    // The hooks the sheet calls.
    virtual void OnInitDialog();
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnCancel();
    virtual bool OnWizardNext();
    virtual bool OnWizardBack();
    virtual bool OnWizardFinish();

protected:
    virtual bool DoDataExchange(bool save);
    // True while this page is the sheet's active page.
    bool IsActivePage() const;

    // Reads a number box into value: the number is stored before its range is checked, so a
    // box whose number is out of range still shows it when the page is filled again.
    template <typename T> static bool ExchangeNumber(QLineEdit* field, T& value, IntRange range) {
        const auto number = ReadIntField(field);
        if (!number)
            return false;
        if (std::in_range<T>(*number))
            value = static_cast<T>(*number);
        return ReadIntField(field, range).has_value();
    }

private:
    friend class CPropertySheet;

    QString m_title;
    int m_templateId;
    CPropertySheet* m_sheet = nullptr;
    bool m_created = false;
    bool m_firstSetActive = true;
    bool m_modified = false;
};

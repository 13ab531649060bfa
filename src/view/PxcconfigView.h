#pragma once

#include "ConfigSettings.h"
#include "FormControls.h"
#include "OutputList.h"
#include "OutputSink.h"
#include "SetupHistory.h"
#include "ZoneChecks.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class CPxcconfigDoc;

// Shared state of the form (one form exists in the program).
extern int g_lastEditedGroup;     // 91..99: group of the zone-code field changed last
extern int g_lastEditedComponent; // 1..5: its component
extern bool g_fillCombos;         // the two lists are still to be filled

// The setup form: the nine logical zone groups with their labels and zone codes, the system
// settings, the four buttons and the output list. It copies values between its controls,
// its fields and the setup, checks zone codes, and answers the Edit commands.
class CPxcconfigView : public QWidget, public COutputSink {
    Q_OBJECT
public:
    // The setup outlives the form; every read and write of the setup goes through it (the
    // program has one setup, which is also the current setup).
    explicit CPxcconfigView(CPxcconfigDoc& doc, QWidget* parent = nullptr);
    ~CPxcconfigView() override;

    // When the form is first shown and after each successful file open.
    void OnInitialUpdate();
    // Reloads the form from its setup.
    void OnUpdate();

    int AppendOutput(const std::string& text) override;
    int AppendSystemOutput(const std::string& text) override;

    // Reads the form and copies it into the setup (before a save).
    void UpdateSetupFromForm();

    // Controls into fields, stopping at the first bad number field; false then.
    bool ReadForm();
    // Fields into controls, rewriting only what differs.
    void WriteForm();

    void EnableZoneGrid(bool enable);

    // What Send Configuration would send: the form read (with its prompts), the class,
    // splitters, paging and zone codes from the form, the rest from the setup. With checkCodes
    // every code out of the installation's range, then every duplicate, is reset first, with
    // its box, as Send does.
    OutgoingConfiguration ReadOutgoing(bool checkCodes);

    // Asked by Send Configuration once the form's checks are done, before anything is sent:
    // false sends nothing (the setup is not meant for the controller attached, and the user
    // said No). Without one, Send Configuration sends.
    using SendApproval = std::function<bool(const OutgoingConfiguration& outgoing)>;
    void SetSendApproval(SendApproval approval) { m_sendApproval = std::move(approval); }

    // The checks on the form; each returns 1 when nothing was reset, else 0. The duplicate
    // check of one field takes its group (91..99) and component (1..5).
    int CheckZoneRanges();
    // The same on the form as last read.
    int ResetCodesOutOfRange();
    int CheckLastEditDuplicates(int group, int component);
    int CheckAllDuplicates();

    // Undo and Redo of the setup's changes made in the window.
    CSetupHistory& History() { return m_history; }
    // The setup with the labels and zone codes the form holds, typed but not yet saved: what
    // an undo step keeps.
    SetupValues CurrentValues() const;

    // The Edit commands on the focused text field.
    bool IsCutEnabled() const;
    bool IsCopyEnabled() const;
    bool IsPasteEnabled() const;
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();

    QSize FormSize() const { return m_controls.FormSize(); }
    QSize sizeHint() const override { return FormSize(); }
    // Never smaller than the form: a smaller window scrolls it.
    QSize minimumSizeHint() const override { return FormSize(); }
    const CFormControls& Controls() const { return m_controls; }
    COutputList* OutputList() const { return m_outputList; }

public slots:
    void OnSendConfig();
    void OnGetConfig();
    void OnClearAll();
    void OnClearOutput();

signals:
    // Focus, selection, text or clipboard changed: the Edit commands may have changed state.
    void editStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Connect();
    void OnChangeZoneCode(int fieldIndex);
    void OnChangeSetupField();
    // Each field's typing is one step of the history.
    void OnEditZoneCode(int fieldIndex);
    void OnEditLabel(int group);
    int TypingKey(int field) const;
    void OnKillfocusZoneCode();
    void OnKillfocusNoSplit();
    void OnSelchangeAudioClass();
    void OnSelchangeZonePaging(int position);
    void FillCombos();
    void FocusFirstField();
    int ApplyResets(const ZoneCodeResets& resets);
    bool ReadNumber(QLineEdit* field, int& value);
    bool ReadSplitterCount();
    // Reads the controls in order; the field where the reading stopped, or nullptr.
    QLineEdit* ReadFields();
    // The last read took a count of 1..17 from the splitter field.
    bool SplitterCountTaken() const;
    bool IsZoneCodeField(const QObject* object) const;

    CPxcconfigDoc& m_doc;
    CSetupHistory m_history;
    // Counts the fields left: typing after leaving a field begins a new step.
    int m_typingSession = 0;
    int m_viewToken = 0;
    CFormControls m_controls;
    COutputList* m_outputList; // owned by the output list
    // Set while a check or a read runs: its boxes and its focus changes move the focus
    // out of other fields, whose own checks must not run then.
    bool m_suppressFocusChecks = false;
    QLineEdit* m_readStoppedAt = nullptr;

    int m_splitterCount = 0;
    int m_classIndex = -1;
    int m_pagingIndex = -1;
    std::array<QString, kGroupCount> m_groupLabels;
    ZoneCodeGrid m_zoneCodeFields{};
    SendApproval m_sendApproval;
};

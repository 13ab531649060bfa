#include "PxcconfigView.h"

#include "ConfigExchange.h"
#include "ControllerFacts.h"
#include "DataExchange.h"
#include "FileSystemName.h"
#include "Installation.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "PagingQuestion.h"
#include "RequestBodies.h"
#include "UpDownArrows.h"
#include "pxcconfigDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

// The zone code field whose text changed last, as a group ID and a component counted from 1.
// OnChangeZoneCode sets the pair and OnKillfocusZoneCode takes it for the duplicate check.
int g_lastEditedGroup = kFirstGroupId;
int g_lastEditedComponent = 1;
bool g_fillCombos = true;

namespace {

bool IsSplitterCount(int count) {
    return count >= kMinSplitters && count <= kMaxSplitters;
}

// Null when the focus is on something other than a line edit, or nowhere; callers test for it.
QLineEdit* FocusedEdit() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

bool ClipboardHoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void SelectPosition(QComboBox* list, int position) {
    if (list->currentIndex() != position)
        list->setCurrentIndex(position);
}

} // namespace

CPxcconfigView::CPxcconfigView(CPxcconfigDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_history(doc, [this] { return CurrentValues(); }),
      m_controls(this), m_outputList(new COutputList(m_controls.output)) {
    setAccessibleName(QStringLiteral("Setup form"));
    Connect();
    m_viewToken = m_doc.AddView([this] { OnUpdate(); });
    // The setup reaches the form through these functions. They capture this, so the destructor has
    // to take them back before the form is gone.
    m_doc.SetFormCopy([this] { UpdateSetupFromForm(); });
    m_doc.SetChangeHook(
        [this](const std::string& name) { m_history.Record(QString::fromStdString(name)); });
}

CPxcconfigView::~CPxcconfigView() {
    // Fields losing the focus while the form goes away are not the user leaving them.
    m_suppressFocusChecks = true;
    // The controls and the application still signal while the widget part goes away, when
    // this object is no longer a form.
    qApp->disconnect(this);
    QGuiApplication::clipboard()->disconnect(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    m_doc.RemoveView(m_viewToken);
    m_doc.SetFormCopy({});
    m_doc.SetChangeHook({});
    if (GetActiveView() == this)
        SetActiveView(nullptr);
}

void CPxcconfigView::Connect() {
    const auto editState = [this] { emit editStateChanged(); };
    const auto watchEdit = [this, &editState](QLineEdit* field) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::selectionChanged, this, editState);
        connect(field, &QLineEdit::textChanged, this, editState);
    };
    for (int i = 0; i < kZoneCodeCount; ++i) {
        QLineEdit* field = m_controls.zoneCodes[i];
        watchEdit(field);
        // textChanged also fires when the form writes a field, textEdited only when the user
        // types. The first therefore marks the setup modified, and the second records a step in
        // the history.
        connect(field, &QLineEdit::textChanged, this, [this, i] { OnChangeZoneCode(i); });
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEditZoneCode(i); });
    }
    for (int g = 0; g < kGroupCount; ++g) {
        QLineEdit* label = m_controls.labels[g];
        watchEdit(label);
        connect(label, &QLineEdit::textChanged, this, &CPxcconfigView::OnChangeSetupField);
        connect(label, &QLineEdit::textEdited, this, [this, g] { OnEditLabel(g); });
    }
    // The count has no textEdited handler: it enters the history as a whole when the field is
    // left.
    watchEdit(m_controls.splitters);
    connect(m_controls.splitters, &QLineEdit::textChanged, this,
            &CPxcconfigView::OnChangeSetupField);
    // activated: the user's choice only, never a selection the form writes.
    connect(m_controls.audioClass, &QComboBox::activated, this,
            &CPxcconfigView::OnSelchangeAudioClass);
    connect(m_controls.zonePaging, &QComboBox::activated, this,
            &CPxcconfigView::OnSelchangeZonePaging);
    connect(m_controls.clearAll, &QPushButton::clicked, this, &CPxcconfigView::OnClearAll);
    connect(m_controls.getConfig, &QPushButton::clicked, this, &CPxcconfigView::OnGetConfig);
    connect(m_controls.sendConfig, &QPushButton::clicked, this, &CPxcconfigView::OnSendConfig);
    connect(m_controls.clearOutput, &QPushButton::clicked, this, &CPxcconfigView::OnClearOutput);
    // Copy, Cut and Paste depend on which field has the focus and on what the clipboard holds, so
    // changes of either are announced as well.
    connect(qApp, &QApplication::focusChanged, this, editState);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, editState);
}

void CPxcconfigView::OnInitialUpdate() {
    WriteForm();
    OnUpdate();
    m_controls.splitterArrows->SetRange(0, kMaxSplitters);
    WriteForm();
    // Comes after the fields show the setup, because the history's values are read from the fields
    // through CurrentValues.
    m_history.Reset();
    FocusFirstField();
}

// The form opens in the grid, not on its first tab stop (Send Configuration), so that a key
// pressed right after start or after opening a file never programs the controller. A
// disabled grid leaves the Audio Class list, which sends nothing either.
void CPxcconfigView::FocusFirstField() {
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    QLineEdit* first = m_controls.ZoneCode(0, 0);
    QWidget* target = first->isEnabled() ? static_cast<QWidget*>(first) : m_controls.audioClass;
    target->setFocus(Qt::OtherFocusReason);
}

void CPxcconfigView::OnUpdate() {
    for (int g = 0; g < kGroupCount; ++g) {
        const std::string label = m_doc.GetGroupLabel(g);
        // Latin-1 maps each byte to one character, so an 8-bit label survives the way to the field
        // and back through toLatin1.
        m_groupLabels[g] = QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
    }
    for (int g = 0; g < kGroupCount; ++g) {
        // A group for which the setup gives no zones keeps the codes the form had.
        if (const std::uint8_t* zones = m_doc.GetGroupZones(g)) {
            for (int c = 0; c < kComponentCount; ++c)
                m_zoneCodeFields[g * kComponentCount + c] = zones[c];
        }
    }
    m_splitterCount = m_doc.GetSplitterCount();
    // The arrows reach up to the last splitter's code. The sum is made in long long because a
    // count near the top of int would overflow, and is then brought back into the range of int.
    const int highest = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(m_splitterCount) + kSplitterCodeBase,
                              std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    for (CUpDownArrows* arrows : m_controls.zoneArrows)
        arrows->SetRange(0, highest);
    m_classIndex = m_doc.GetAudioClass();
    m_pagingIndex = m_doc.GetZonePaging();
    // The lists need their entries before WriteForm selects one; a position in an empty list
    // selects nothing.
    if (g_fillCombos) {
        FillCombos();
        g_fillCombos = false;
    }
    // A paging value that is neither of the two leaves the grid enabled or disabled as it was.
    if (m_pagingIndex == PAGING_DISABLED)
        EnableZoneGrid(false);
    else if (m_pagingIndex == PAGING_ENABLED)
        EnableZoneGrid(true);
    WriteForm();
}

void CPxcconfigView::FillCombos() {
    for (unsigned code : {0u, 1u}) {
        m_controls.audioClass->addItem(QString::fromStdString(ClassModeName(code)));
        m_controls.zonePaging->addItem(QString::fromStdString(PagingModeName(code)));
    }
}

// ReadIntField is asked without a range and may return more than an int holds: 3000000000 passes
// it and is refused here with the integer prompt. On false, value is unchanged.
bool CPxcconfigView::ReadNumber(QLineEdit* field, int& value) {
    const std::optional<long long> number = ReadIntField(field);
    if (!number)
        return false;
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        ShowMessageBox(IntegerPromptText(), BoxIcon::Exclamation);
        FocusAndSelect(field);
        return false;
    }
    value = static_cast<int>(*number);
    return true;
}

bool CPxcconfigView::ReadForm() {
    // A prompt takes the focus from the field and FocusAndSelect gives it back; without the guard
    // those moves would start the leave checks in the middle of the read.
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    m_readStoppedAt = ReadFields();
    return m_readStoppedAt == nullptr;
}

// The prompt names the field, since the focus is not pulled back to it: every form check
// reads the count first, so a focus kept there would raise the prompt again at every click.
bool CPxcconfigView::ReadSplitterCount() {
    bool isNumber = false;
    const long long number = m_controls.splitters->text().trimmed().toLongLong(&isNumber);
    std::string prompt;
    if (!isNumber || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        prompt = IntegerPromptText();
    } else {
        m_splitterCount = static_cast<int>(number);
        if (IsSplitterCount(m_splitterCount))
            return true;
        prompt = RangePromptText(kMinSplitters, kMaxSplitters);
    }
    ShowMessageBox(kSplittersFieldName + std::string(": ") + prompt, BoxIcon::Exclamation);
    return false;
}

QLineEdit* CPxcconfigView::ReadFields() {
    if (!ReadSplitterCount())
        return m_controls.splitters;
    m_classIndex = m_controls.audioClass->currentIndex();
    m_pagingIndex = m_controls.zonePaging->currentIndex();
    for (int g = 0; g < kGroupCount; ++g)
        m_groupLabels[g] = m_controls.labels[g]->text();
    for (int i = 0; i < kZoneCodeCount; ++i) {
        if (!ReadNumber(m_controls.zoneCodes[i], m_zoneCodeFields[i]))
            return m_controls.zoneCodes[i];
    }
    return nullptr;
}

bool CPxcconfigView::SplitterCountTaken() const {
    // Because the count is read first, a stop at any other field means that the count was good.
    return m_readStoppedAt != m_controls.splitters;
}

void CPxcconfigView::WriteForm() {
    // Fields that already show their value raise no textChanged, so writing an unchanged setup
    // does not mark it modified.
    WriteFieldText(m_controls.splitters, QString::number(m_splitterCount));
    SelectPosition(m_controls.audioClass, m_classIndex);
    SelectPosition(m_controls.zonePaging, m_pagingIndex);
    for (int g = 0; g < kGroupCount; ++g)
        WriteFieldText(m_controls.labels[g], m_groupLabels[g]);
    for (int i = 0; i < kZoneCodeCount; ++i)
        WriteFieldText(m_controls.zoneCodes[i], QString::number(m_zoneCodeFields[i]));
}

void CPxcconfigView::EnableZoneGrid(bool enable) {
    // A field disabled while it has the focus hands the focus on; that is not the user leaving.
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    for (int g = 0; g < kGroupCount; ++g) {
        m_controls.labels[g]->setEnabled(enable);
        for (int c = 0; c < kComponentCount; ++c)
            m_controls.ZoneCode(g, c)->setEnabled(enable);
    }
    // Clearing belongs to the grid and is disabled with it. The Zone Paging list stays enabled, as
    // it is the way to get the grid back.
    m_controls.clearAll->setEnabled(enable);
}

// Takes the resets in order: the field gets 0, the box tells why, and the field gets the focus, so
// after several resets the last one has it. Returns 1 when there was nothing to reset and 0
// otherwise.
int CPxcconfigView::ApplyResets(const ZoneCodeResets& resets) {
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    for (const ZoneCodeReset& reset : resets) {
        const int index = reset.FieldIndex();
        QLineEdit* field = m_controls.zoneCodes[index];
        // The member is set along with the field, because the checks that follow work on the
        // members without reading the form again.
        m_zoneCodeFields[index] = 0;
        WriteFieldText(field, QStringLiteral("0"));
        ShowMessageBox(reset.message, reset.icon);
        FocusAndSelect(field);
    }
    // One history step covers the whole batch, so a single Undo brings back the codes reset
    // together.
    if (!resets.empty())
        m_history.Record(QStringLiteral("Zone Code Check"));
    return resets.empty() ? 1 : 0;
}

int CPxcconfigView::CheckZoneRanges() {
    // The result is not needed: after a stopped read the check runs on the codes read so far and
    // the earlier values of the rest.
    ReadForm();
    return ResetCodesOutOfRange();
}

int CPxcconfigView::ResetCodesOutOfRange() {
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    // The check gets a copy, so m_zoneCodeFields changes only in ApplyResets, together with the
    // field and its message. The class comes from the list because a read stopped at the splitters
    // leaves m_classIndex as it was.
    ZoneCodeGrid codes = m_zoneCodeFields;
    return ApplyResets(
        ::CheckZoneRanges(codes, m_controls.audioClass->currentIndex(), m_splitterCount));
}

int CPxcconfigView::CheckLastEditDuplicates(int group, int component) {
    // Works on the codes as last read; the caller reads the form first.
    ZoneCodeGrid codes = m_zoneCodeFields;
    return ApplyResets(::CheckLastEditDuplicates(codes, group, component));
}

int CPxcconfigView::CheckAllDuplicates() {
    ZoneCodeGrid codes = m_zoneCodeFields;
    return ApplyResets(::CheckAllDuplicates(codes));
}

void CPxcconfigView::OnChangeZoneCode(int fieldIndex) {
    m_doc.SetModifiedFlag();
    // Field 13, with five components a group, is the third group's component 4. This runs for
    // codes the form writes too, not just for typing.
    g_lastEditedGroup = kFirstGroupId + fieldIndex / kComponentCount;
    g_lastEditedComponent = fieldIndex % kComponentCount + 1;
}

void CPxcconfigView::OnChangeSetupField() {
    m_doc.SetModifiedFlag();
}

int CPxcconfigView::TypingKey(int field) const {
    // The key is the same for as long as the user types in one field without leaving it, and
    // differs by field or session. Session 3 and field 13 give 3 * 128 + 13 = 397. The field
    // number must stay below 128: codes and labels use 0 to 53. The mask keeps the product within
    // an int, so sessions repeat after 1048576.
    return (m_typingSession & 0xFFFFF) * 128 + field;
}

void CPxcconfigView::OnEditZoneCode(int fieldIndex) {
    m_history.Record(QStringLiteral("Typing"), TypingKey(fieldIndex));
}

void CPxcconfigView::OnEditLabel(int group) {
    // Labels are numbered after the zone codes, so a label never shares a key with a code.
    m_history.Record(QStringLiteral("Typing"), TypingKey(kZoneCodeCount + group));
}

SetupValues CPxcconfigView::CurrentValues() const {
    // Labels and zone codes are then replaced by what the fields show; the other values stay the
    // setup's. That is why the handlers for splitters, audio class and paging store their value in
    // the setup before recording it.
    SetupValues values = TakeValues(m_doc);
    for (int g = 0; g < kGroupCount; ++g) {
        values.labels[static_cast<std::size_t>(g)] =
            m_controls.labels[g]->text().toLatin1().toStdString();
        for (int c = 0; c < kComponentCount; ++c) {
            // A field between two numbers (empty, say) keeps the setup's code; a number goes
            // in as a save would put it.
            bool isNumber = false;
            const int code = m_controls.ZoneCode(g, c)->text().toInt(&isNumber);
            // Only the low byte is kept: 300 becomes 44 and 256 becomes 0. A number too large for
            // an int also leaves isNumber false, and the setup's code stays.
            if (isNumber)
                values.zoneGroups[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(code & 0xFF);
        }
    }
    return values;
}

void CPxcconfigView::OnKillfocusZoneCode() {
    // The guards in the methods called from here put back the value they found, which is true, so
    // the checks stay off until this outermost one ends.
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    // Taken first: a range reset writes its field, which would make that the last edited one.
    const int group = g_lastEditedGroup;
    const int component = g_lastEditedComponent;
    CheckZoneRanges();
    // Needs no second read: CheckZoneRanges has just read the form, and its resets are in the
    // members.
    CheckLastEditDuplicates(group, component);
}

void CPxcconfigView::OnKillfocusNoSplit() {
    const QScopedValueRollback<bool> guard(m_suppressFocusChecks, true);
    ReadForm();
    // A count the prompt refused stays out of the setup: the rest relies on 1..17. A field
    // holding no number has no count to store or check with.
    if (SplitterCountTaken()) {
        // Stored and recorded before the codes are checked, so codes that the new count puts out
        // of range are reset in a step of their own, after the count's.
        m_doc.SetSplitterCount(m_splitterCount);
        m_history.Record(QStringLiteral("Splitters"));
        CheckZoneRanges();
    }
    g_logFile.WriteText("OnKillfocusNoSplit");
}

void CPxcconfigView::OnSelchangeAudioClass() {
    // The check can come before the class is stored, because it takes the class from the list,
    // which already shows the user's choice.
    CheckZoneRanges();
    m_doc.SetAudioClass(m_controls.audioClass->currentIndex());
    m_history.Record(QStringLiteral("Audio Class"));
}

void CPxcconfigView::OnSelchangeZonePaging(int position) {
    // Turning paging off needs the user's consent. On a refusal the list goes back to enabled, and
    // as that is a selection by the program, activated does not fire and this handler is not
    // entered again.
    if (position == PAGING_DISABLED) {
        if (ConfirmZonePagingDisabled())
            EnableZoneGrid(false);
        else
            m_controls.zonePaging->setCurrentIndex(PAGING_ENABLED);
    } else if (position == PAGING_ENABLED) {
        EnableZoneGrid(true);
    }
    // Takes the list's position, not the argument: after a refusal the argument still says
    // disabled while the list is back at enabled.
    m_doc.SetZonePaging(m_controls.zonePaging->currentIndex());
    m_history.Record(QStringLiteral("Zone Paging"));
}

void CPxcconfigView::OnClearAll() {
    for (int g = 0; g < kGroupCount; ++g) {
        for (int c = 0; c < kComponentCount; ++c)
            m_doc.SetZoneCode(g, c, 0);
    }
    m_doc.SetModifiedFlag();
    // The views are updated before the step is recorded. CurrentValues reads the codes from the
    // fields, so the other order would record the codes from before the clearing.
    m_doc.UpdateAllViews();
    m_history.Record(QStringLiteral("Clear Logical Zones"));
    g_logFile.WriteText("OnClearAll");
}

void CPxcconfigView::UpdateSetupFromForm() {
    ReadForm();
    // A count the prompt refused stays out of the setup, which keeps its own.
    if (SplitterCountTaken())
        m_doc.SetSplitterCount(m_splitterCount);
    // A read stopped at a field has taken nothing after it, so for those fields the members'
    // earlier values are stored.
    for (int g = 0; g < kGroupCount; ++g)
        m_doc.SetGroupLabel(m_groupLabels[g].toLatin1().toStdString(), g);
    for (int g = 0; g < kGroupCount; ++g) {
        // Cut to one byte just as in CurrentValues, so that the setup and the history agree on a
        // code above 255.
        for (int c = 0; c < kComponentCount; ++c)
            m_doc.SetZoneCode(g, c, m_zoneCodeFields[g * kComponentCount + c] & 0xFF);
    }
    // Zone paging is not stored here; OnSelchangeZonePaging has put it into the setup at the
    // moment of the choice.
    m_doc.SetAudioClass(m_classIndex);
}

OutgoingConfiguration CPxcconfigView::ReadOutgoing(bool checkCodes) {
    OutgoingConfiguration outgoing;
    ReadForm();
    // Every sending path checks the same way: the codes against the installation, then
    // duplicates (a code reset to 0 by the first is no duplicate). A count the prompt refused
    // is no installation to check the codes against.
    if (checkCodes) {
        if (SplitterCountTaken())
            ResetCodesOutOfRange();
        CheckAllDuplicates();
    }
    // The options and background music come from the setup, the rest from the form.
    outgoing.settings = SettingsFromSetup(m_doc);
    ConfigSettings& settings = outgoing.settings;
    settings.audioClass = m_controls.audioClass->currentIndex();
    settings.splitters = m_splitterCount;
    settings.zonePaging = m_controls.zonePaging->currentIndex();
    settings.zoneCodes = m_zoneCodeFields;
    // Background music for the installation the command describes: a count still being typed
    // reaches the setup only when its field loses the focus.
    outgoing.activeZones = ActiveZoneCount(settings);
    return outgoing;
}

void CPxcconfigView::OnSendConfig() {
    const OutgoingConfiguration outgoing = ReadOutgoing(true);
    // No count, no installation to configure: the prompt has said which field to mend.
    if (!SplitterCountTaken())
        return;
    if (m_sendApproval && !m_sendApproval(outgoing))
        return;
    LearnedFromController().NoteSending(outgoing.settings);
    SendConfigCommand(BuildConfigCommand(outgoing.settings, outgoing.activeZones));
}

void CPxcconfigView::OnGetConfig() {
    RequestConfiguration();
}

void CPxcconfigView::OnClearOutput() {
    m_controls.output->clear();
}

int CPxcconfigView::AppendOutput(const std::string& text) {
    // One item, unchanged: line breaks stay inside it.
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    m_outputList->Append(QString::fromLatin1(bytes), bytes);
    g_logFile.WriteText(text);
    return 0;
}

int CPxcconfigView::AppendSystemOutput(const std::string& text) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Differs from AppendOutput only in how the shown text is decoded: file-system names here,
    // Latin-1 there. The bytes kept for saving and the log entry are the text as given.
    m_outputList->Append(FromFileSystemName(text), bytes);
    g_logFile.WriteText(text);
    return 0;
}

bool CPxcconfigView::IsCopyEnabled() const {
    const QLineEdit* field = FocusedEdit();
    return field && field->hasSelectedText();
}

bool CPxcconfigView::IsCutEnabled() const {
    return IsCopyEnabled();
}

bool CPxcconfigView::IsPasteEnabled() const {
    const QLineEdit* field = FocusedEdit();
    // A read-only field can still be copied from, so only pasting asks for one that can be
    // written.
    return field && !field->isReadOnly() && ClipboardHoldsText();
}

void CPxcconfigView::OnEditCopy() {
    if (IsCopyEnabled())
        FocusedEdit()->copy();
}

void CPxcconfigView::OnEditCut() {
    if (IsCutEnabled())
        FocusedEdit()->cut();
}

void CPxcconfigView::OnEditPaste() {
    if (IsPasteEnabled())
        FocusedEdit()->paste();
}

bool CPxcconfigView::IsZoneCodeField(const QObject* object) const {
    return std::find(m_controls.zoneCodes.begin(), m_controls.zoneCodes.end(), object) !=
           m_controls.zoneCodes.end();
}

void CPxcconfigView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_controls.FitOutput(size());
}

// Ctrl+Z and Ctrl+Y in a field are the window's Undo and Redo, not the field's own: there is
// one history of the setup, whichever field has the focus.
static bool IsHistoryKey(const QEvent* event) {
    // Qt offers a key to the focused widget as a ShortcutOverride before it looks for shortcuts,
    // and this is where a line edit would claim Undo and Redo.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Ctrl+Y is tested on its own because the platform's standard Redo may be another key, such as
    // Ctrl+Shift+Z.
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

bool CPxcconfigView::eventFilter(QObject* watched, QEvent* event) {
    if (IsHistoryKey(event)) {
        // Left ignored, the key goes on to the window's shortcut; returning true keeps the field
        // from seeing the event and accepting it.
        event->ignore();
        return true;
    }
    // Counted even while the checks are suppressed: typing after any loss of focus starts a new
    // history step, though the field may be the same.
    if (event->type() == QEvent::FocusOut)
        ++m_typingSession;
    if (event->type() != QEvent::FocusOut || m_suppressFocusChecks)
        return QWidget::eventFilter(watched, event);
    const bool isSplitters = watched == m_controls.splitters;
    // Labels are watched for typing and edit state only; leaving one needs no check.
    if (!isSplitters && !IsZoneCodeField(watched))
        return QWidget::eventFilter(watched, event);
    if (!IsUserFocusReason(static_cast<QFocusEvent*>(event)->reason()))
        return QWidget::eventFilter(watched, event);
    // The field finishes losing the focus first, so that a check giving it back keeps its
    // selection.
    watched->event(event);
    if (isSplitters)
        OnKillfocusNoSplit();
    else
        OnKillfocusZoneCode();
    // The field has already handled the event through the direct call above, so passing it on
    // would make it lose the focus twice.
    return true;
}

/*
 * Builds the setup form's widgets at fixed places and later stretches only the output list. The
 * constructor sets the form's font first, because the dialog units behind every rectangle are
 * measured from it. It then creates the grid, the buttons, the framed fields and the output list,
 * and only at the end gives out the number font and the tab order, which need all those pointers.
 * Each widget is a child of the form or of one of its frames, so Qt deletes them with the form.
 */
#include "FormControls.h"

#include "DialogUnits.h"
#include "Latin1Validator.h"
#include "UpDownArrows.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Tops of the rows in dialog units; fields are 12 high, so the closest rows, 20 apart, leave 8
// between them.
constexpr int kRowTop[kGroupCount] = {20, 41, 61, 81, 101, 121, 141, 161, 181};
// Columns are 35 apart: a field of 20 and its arrows of 10 end at 110, 5 short of the next column
// at 115.
constexpr int kZoneLeft[kComponentCount] = {80, 115, 150, 185, 220};
constexpr int kArrowWidth = 10;

QLineEdit* NumberField(QWidget* form, QValidator* digits, const QString& name) {
    auto* field = new QLineEdit(form);
    field->setValidator(digits);
    field->setAccessibleName(name);
    return field;
}

QPushButton* Button(QWidget* form, const QString& text) {
    auto* button = new QPushButton(text, form);
    button->setAccessibleName(text);
    // An auto-default button in a dialog can be pressed by Enter from another field; without it
    // the button acts only when it is activated itself.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* Frame(QWidget* form, const QString& title) {
    auto* box = new QGroupBox(title, form);
    box->setAccessibleName(title);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QComboBox* DropDownList(QWidget* form, const QString& name) {
    auto* list = new QComboBox(form);
    list->setEditable(false);
    list->setAccessibleName(name);
    // Tab and clicks give the list the focus, turning the mouse wheel over it does not.
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

// Places a control of a frame by its position on the form.
void PlaceInFrame(QWidget* control, const QRect& onForm) {
    // Geometry counts from the parent, so the frame must be a direct child of the form and already
    // be in its place. A control at (279, 92) in a frame at (263, 80) lands at about (16, 12)
    // inside it, before conversion to pixels.
    control->setGeometry(onForm.translated(-control->parentWidget()->pos()));
}

QString GroupName(int groupIndex) {
    return QStringLiteral("Group %1").arg(kFirstGroupId + groupIndex);
}

} // namespace

QFont FormFont() {
    QFont font;
    // The program's own EB Garamond with lining figures first, so numbers read as numbers.
    font.setFamilies({QStringLiteral("Pxc Garamond"), QStringLiteral("Garamond"),
                      QStringLiteral("EB Garamond")});
    // The hint matters when none of the named families is installed: Qt then looks for another
    // serif.
    font.setStyleHint(QFont::Serif);
    font.setPointSize(11);
    return font;
}

// EB Garamond's default figures are old-style, so 0 reads as o and 1 as I; Linux Libertine is of
// the same old-face family with lining figures, and DejaVu Serif has them too.
QFont NumberFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Linux Libertine O"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setPointSize(11);
    return font;
}

CFormControls::CFormControls(QWidget* form) {
    form->setFont(FormFont());
    const CDialogUnits du(form->font());
    m_formSize = QSize(du.X(349), du.Y(282));
    // The pattern also accepts an empty field, so whoever reads a number must handle missing text.
    // One validator serves all the number fields and belongs to the form.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), form);
    auto* latin1 = new CLatin1Validator(form);

    // One text per column: spaces in one text cannot follow the face's figure widths.
    heading = new QLabel(QStringLiteral("Logical"), form);
    // The width runs from 55 to the first column at 80, so the heading ends where the zone fields
    // begin.
    heading->setGeometry(du.Rect(55, 5, kZoneLeft[0] - 55, 8));
    heading->setAccessibleName(QStringLiteral("Logical zone group column heading"));
    for (int c = 0; c < kComponentCount; ++c) {
        auto* number = new QLabel(QString::number(c + 1), form);
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(du.Rect(kZoneLeft[c], 5, 20, 8));
        number->setAccessibleName(QStringLiteral("Component %1").arg(c + 1));
        columnNumbers[c] = number;
    }

    for (int g = 0; g < kGroupCount; ++g) {
        const int y = kRowTop[g];
        const QString group = GroupName(g);
        auto* label = new QLineEdit(form);
        label->setGeometry(du.Rect(10, y, 51, 12));
        label->setAlignment(Qt::AlignCenter);
        label->setValidator(latin1);
        // A label read from a file may be longer than a field holds by default.
        label->setMaxLength(std::numeric_limits<int>::max());
        label->setAccessibleName(group + QStringLiteral(" label"));
        labels[g] = label;

        auto* number = new QLabel(QString::number(kFirstGroupId + g), form);
        number->setGeometry(du.Rect(65, y + 2, 8, 8));
        number->setAccessibleName(group);
        groupNumbers[g] = number;

        for (int c = 0; c < kComponentCount; ++c) {
            const QString name = group + QStringLiteral(", component %1").arg(c + 1);
            QLineEdit* field = NumberField(form, digits, name);
            field->setGeometry(du.Rect(kZoneLeft[c], y, 20, 12));
            auto* arrows = new CUpDownArrows(field, name, form);
            arrows->setGeometry(du.Rect(kZoneLeft[c] + 20, y, kArrowWidth, 12));
            // Row by row, the same index that ZoneCode() computes: with five columns, the third
            // component of the second group is 1 * 5 + 2 = 7.
            zoneCodes[g * kComponentCount + c] = field;
            zoneArrows[g * kComponentCount + c] = arrows;
        }
    }

    clearAll = Button(form, QStringLiteral("Clear Logical Zones"));
    clearAll->setGeometry(du.Rect(263, 20, 79, 14));
    getConfig = Button(form, QStringLiteral("Get Configuration"));
    getConfig->setGeometry(du.Rect(263, 41, 79, 14));
    sendConfig = Button(form, QStringLiteral("Send Configuration"));
    sendConfig->setGeometry(du.Rect(263, 62, 79, 14));

    // Each control lies inside its frame, whose title is then read as the control's label.
    classBox = Frame(form, QStringLiteral("Audio Class of wiring"));
    // The frame gets its place before its control does, since PlaceInFrame() subtracts the frame's
    // position.
    classBox->setGeometry(du.Rect(263, 80, 79, 28));
    audioClass = DropDownList(classBox, classBox->title());
    PlaceInFrame(audioClass, du.Rect(279, 92, 49, 12));

    splitterBox = Frame(form, QString::fromLatin1(kSplittersFieldName));
    splitterBox->setGeometry(du.Rect(263, 112, 79, 29));
    splitters = NumberField(splitterBox, digits, splitterBox->title());
    splitters->setAlignment(Qt::AlignCenter);
    PlaceInFrame(splitters, du.Rect(279, 124, 49, 12));
    // The arrows are children of the frame like their field, so both are placed by the same
    // conversion and the arrows start at the field's right edge, 279 + 49.
    splitterArrows = new CUpDownArrows(splitters, splitterBox->title(), splitterBox);
    PlaceInFrame(splitterArrows, du.Rect(279 + 49, 124, kArrowWidth, 12));

    pagingBox = Frame(form, QStringLiteral("Zone Paging"));
    pagingBox->setGeometry(du.Rect(263, 144, 79, 28));
    zonePaging = DropDownList(pagingBox, pagingBox->title());
    PlaceInFrame(zonePaging, du.Rect(279, 156, 49, 12));

    clearOutput = Button(form, QStringLiteral("Clear output"));
    clearOutput->setGeometry(du.Rect(264, 180, 78, 14));

    output = new QListWidget(form);
    // Kept as the starting point for FitOutput(), which measures from this rectangle and not from
    // the list's current one, so repeated resizing does not add up.
    m_outputRect = du.Rect(10, 202, 332, 73);
    output->setGeometry(m_outputRect);
    // Long lines (a backup's path) are shown whole; the list scrolls sideways to them.
    output->setTextElideMode(Qt::ElideNone);
    output->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines must stay in the order they were added: COutputList keeps its note in the first row
    // and drops the oldest line from the row after it.
    output->setSortingEnabled(false);
    output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output->setAccessibleName(QStringLiteral("Output"));

    SetNumberFont();
    SetTabOrder();
}

void CFormControls::SetNumberFont() const {
    // A font set on a widget itself overrides the one inherited from the form, so captions and
    // buttons keep the form's face. The layout is already computed from the form's font and does
    // not shift.
    const QFont font = NumberFont();
    std::vector<QWidget*> fields(zoneCodes.begin(), zoneCodes.end());
    fields.insert(fields.end(), labels.begin(), labels.end());
    fields.insert(fields.end(), {splitters, audioClass, zonePaging, output});
    for (QWidget* field : fields)
        field->setFont(font);
}

void CFormControls::SetTabOrder() const {
    std::vector<QWidget*> order{sendConfig};
    order.insert(order.end(), zoneCodes.begin(), zoneCodes.end());
    order.push_back(getConfig);
    order.push_back(clearAll);
    order.insert(order.end(), labels.begin(), labels.end());
    order.insert(order.end(), {output, clearOutput, audioClass, splitters, zonePaging});
    // Each call puts the second widget right after the first, so the pairs must be linked from
    // front to back for the whole chain to hold.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Margins come from the original layout. If the form is 600 wide and the list's right edge is at
// 580, the margin is 20: room of 800 moves the edge to 780, while room of 500 would give 480, so
// the maximum keeps 580. The height works the same way.
void CFormControls::FitOutput(const QSize& room) const {
    const int right = m_formSize.width() - m_outputRect.right();
    const int bottom = m_formSize.height() - m_outputRect.bottom();
    QRect fitted = m_outputRect;
    fitted.setRight(std::max(m_outputRect.right(), room.width() - right));
    fitted.setBottom(std::max(m_outputRect.bottom(), room.height() - bottom));
    output->setGeometry(fitted);
}

// What a person and a screen reader read on the form: the names of the lists, the figures in
// the fields and the column headings over their columns.
#include "ViewFixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// The names of the labels an assistive tool reads with the widget (its label relations).
QStringList LabelNames(QWidget* widget) {
    QStringList names;
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget);
    // Each relation pairs the interface at the other end with its relation flags, so first is the
    // labelling widget and its Name text is what gets announced.
    for (const auto& relation : object->relations(QAccessible::Label))
        names << relation.first->text(QAccessible::Name);
    return names;
}

// The horizontal extent of a widget in the form's coordinates.
std::pair<int, int> Columns(const QWidget* widget, const QWidget* form) {
    const QPoint left = widget->mapTo(form, QPoint(0, 0));
    // The right edge is inclusive: a widget at x 10 that is 20 wide gives 10 and 29.
    return {left.x(), left.x() + widget->width() - 1};
}

TEST_F(ViewTest, ListsAndTheSplitterFieldAreNamedByTheirFrames) {
    struct Case {
        QWidget* control;
        QGroupBox* frame;
    };
    const Case cases[] = {
        {Form().audioClass, Form().classBox},
        {Form().splitters, Form().splitterBox},
        {Form().zonePaging, Form().pagingBox},
    };
    // The title must arrive by two routes, as the control's own accessible name and through a
    // label relation. Comparing with a one-entry list also fails if a control has a second label.
    for (const Case& c : cases) {
        const QString title = c.frame->title();
        EXPECT_EQ(c.control->accessibleName(), title);
        EXPECT_EQ(LabelNames(c.control), QStringList{title}) << title.toStdString();
    }
}

TEST_F(ViewTest, DigitsInFieldsAndListsStandAsTallAsCapitals) {
    doc.SetZoneCode(0, 0, 10);
    doc.UpdateAllViews();
    view->AppendOutput("Zone 10 was reset to 0.");
    QWidget* const fields[] = {Zone(91, 1),       Form().labels[0],  Form().splitters,
                               Form().audioClass, Form().zonePaging, Form().output};
    for (QWidget* field : fields) {
        const QFontMetricsF metrics(field->font());
        // Old-style figures draw a zero about as tall as a small o, and that is what the limits
        // below rule out. With an o 10 high and a capital 14 high, the zero must be taller than 12
        // and than 11.2.
        const qreal zero = metrics.boundingRect(QLatin1Char('0')).height();
        const qreal o = metrics.boundingRect(QLatin1Char('o')).height();
        const qreal capital = metrics.boundingRect(QLatin1Char('H')).height();
        const std::string name = field->accessibleName().toStdString();
        EXPECT_GT(zero, o * 1.2) << name << " in "
                                 << QFontInfo(field->font()).family().toStdString();
        EXPECT_GT(zero, capital * 0.8) << name;
    }
    // Headings, group numbers, buttons and frames keep the form's face.
    const QString formFace = QFontInfo(FormFont()).family();
    QWidget* const texts[] = {Form().heading, Form().columnNumbers[0], Form().groupNumbers[0],
                              Form().sendConfig, Form().classBox};
    // QFontInfo reports the family really in use, which can differ from the family a QFont asks
    // for.
    for (QWidget* text : texts)
        EXPECT_EQ(QFontInfo(text->font()).family(), formFace)
            << text->accessibleName().toStdString();
}

TEST_F(ViewTest, EachColumnNumberStandsCentredOverItsColumn) {
    for (int c = 0; c < kComponentCount; ++c) {
        const QLabel* number = Form().columnNumbers[c];
        EXPECT_EQ(number->text(), QString::number(c + 1));
        // The mask drops the vertical flags, which share the same value.
        EXPECT_EQ(number->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const auto [left, right] = Columns(number, view.get());
        // The centre may fall anywhere within the field, not just in its middle: a number over 100
        // to 119 has its centre at 109, and a field from 95 to 125 accepts it. Both pairs are
        // measured from the view, so they compare directly.
        const int centre = (left + right) / 2;
        for (int group = 91; group <= 99; ++group) {
            const auto [fieldLeft, fieldRight] = Columns(Zone(group, c + 1), view.get());
            EXPECT_GE(centre, fieldLeft) << "column " << c + 1;
            EXPECT_LE(centre, fieldRight) << "column " << c + 1;
        }
        EXPECT_EQ(number->accessibleName(), QStringLiteral("Component %1").arg(c + 1));
    }
    EXPECT_EQ(Form().heading->text(), "Logical");
    EXPECT_EQ(Form().heading->accessibleName(), "Logical zone group column heading");
}

} // namespace

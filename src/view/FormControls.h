#pragma once

#include "ZoneChecks.h"

#include <QFont>
#include <QRect>
#include <QSize>

#include <array>

class CUpDownArrows;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The splitter field's group box, which names the field in its prompts too.
inline constexpr const char* kSplittersFieldName = "Number of Splitters";

// The controls of the setup form, placed in dialog units of the form's font, with their
// accessible names and the form's tab order. Creating them connects nothing.
class CFormControls {
public:
    explicit CFormControls(QWidget* form);

    // The form's own size; it never grows with the window.
    QSize FormSize() const { return m_formSize; }
    // The rest of the form keeps its place; the output list takes the room the form is given
    // beyond its own size, to the right and below, keeping its margins.
    void FitOutput(const QSize& room) const;

    QLineEdit* ZoneCode(int groupIndex, int componentIndex) const {
        return zoneCodes[groupIndex * kComponentCount + componentIndex];
    }

    QLabel* heading;
    std::array<QLabel*, kComponentCount> columnNumbers;
    std::array<QLineEdit*, kGroupCount> labels;
    std::array<QLabel*, kGroupCount> groupNumbers;
    std::array<QLineEdit*, kZoneCodeCount> zoneCodes;
    std::array<CUpDownArrows*, kZoneCodeCount> zoneArrows;
    QPushButton* clearAll;
    QPushButton* getConfig;
    QPushButton* sendConfig;
    QGroupBox* classBox;
    QComboBox* audioClass;
    QGroupBox* splitterBox;
    QLineEdit* splitters;
    CUpDownArrows* splitterArrows;
    QGroupBox* pagingBox;
    QComboBox* zonePaging;
    QPushButton* clearOutput;
    QListWidget* output;

private:
    void SetNumberFont() const;
    void SetTabOrder() const;

    QSize m_formSize;
    QRect m_outputRect;
};

// Garamond 11 pt, or the nearest serif where it is missing.
QFont FormFont();
// The face of the fields and lists: a serif whose figures stand as tall as capitals.
QFont NumberFont();

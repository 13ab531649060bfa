/*
 * Adds the pages in wizard order; the music page relies on the name page being page 0.
 */
#include "MyPropertySheet.h"

CMyPropertySheet::CMyPropertySheet(QWidget* parent)
    : CPropertySheet(parent, QStringLiteral("Property Sheet")) {
    AddPage(&m_namePage);
    AddPage(&m_systemPage);
    AddPage(&m_musicPage);
}

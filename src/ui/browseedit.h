#pragma once
// Browse and edit modes of the register windows.
//
// The controls of form (those with an object name, in the form's own window)
// are set per kind:
//  - data-bound controls carry a dynamic property "dataField" (the field they
//    show); controls without it are plain;
//  - the dynamic property "tag" (int) marks special controls (99, 66, 55);
//  - QLineEdit: bound: disabled grey / enabled white; plain: the same and the
//    text cleared in both modes;
//  - QPlainTextEdit, QTextEdit (plain only): disabled grey / enabled white,
//    text cleared in both modes;
//  - QDateEdit: disabled, read-only, grey / enabled, writable, white;
//  - QCheckBox: disabled / enabled;
//  - QComboBox: tag 99 unchanged; tag 66 enabled white / disabled grey;
//    bound: disabled / enabled; other: disabled grey / enabled white;
//  - QToolButton: browse enables those with tag 99 and leaves the others;
//    edit enables all;
//  - QPushButton: tag 66 always disabled; tag 55 and the buttons named
//    (upper-cased) BTNOK, BTNCANCELAR, BTNPASTA, BTNPASTA1, BTNPASTA2 or
//    BTNPASTA3 are disabled in browse and enabled in edit; every other push
//    button is enabled in browse and disabled in edit.
// Controls disabled in browse mode keep the text colour of enabled ones, so a
// saved record reads with normal contrast on its grey.
// When form is a child window of the main window's document area, edit mode
// also disables the main window's menu items and its tool buttons outside the
// document area; browse mode enables again what edit mode disabled.

#include <QColor>

class QWidget;

namespace divuv {

void ModoConsulta(QWidget *form);
void ModoEdicao(QWidget *form);

// Grey of read-only fields (15263976) and the colour of writable ones.
QColor readOnlyColor();

} // namespace divuv

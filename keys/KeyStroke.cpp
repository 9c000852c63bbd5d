/*
 * Converts a QKeyEvent into a KeyStroke. It keeps the modifiers, takes the virtual key from
 * VirtualKeyFromQt, and sets a character only for one-character text typed without Ctrl, Alt or
 * Meta.
 */
#include "KeyStroke.h"

#include "VirtualKeys.h"

#include <QKeyEvent>

KeyStroke KeyStrokeFromEvent(const QKeyEvent& event) {
    KeyStroke stroke;
    stroke.modifiers = event.modifiers();
    stroke.virtualKey = VirtualKeyFromQt(event.key(), stroke.modifiers);
    const QString text = event.text();
    if (text.size() == 1 && !(stroke.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        stroke.character = text[0];
    return stroke;
}

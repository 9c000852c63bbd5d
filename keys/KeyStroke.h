#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;

// A key press as Windows handlers see it: the key going down (its virtual-key
// number, 0 for a key without one) and the character it types, if any.
struct KeyStroke {
    int virtualKey = 0;
    Qt::KeyboardModifiers modifiers;
    // Null when the key types nothing bindable: no text, or Ctrl, Alt or the
    // Windows key held (Windows then sends a control or system character).
    QChar character;
};

KeyStroke KeyStrokeFromEvent(const QKeyEvent& event);

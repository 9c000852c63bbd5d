#pragma once

#include <Qt>

// The Windows virtual-key number of a Qt key, which is what the key file and
// the key bindings speak: F1 112 ... F24 135, arrows 37..40, Home 36, End 35,
// PageUp 33, PageDown 34, Insert 45, Delete 46, Esc 27, Backspace 8, Enter 13,
// Space 32, letters as their upper-case codes 65..90, digits 48..57, and a
// few more. Keypad keys (modifiers hold Qt::KeypadModifier) give the keypad
// numbers (96..111). 0 when the key has no virtual-key number here.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

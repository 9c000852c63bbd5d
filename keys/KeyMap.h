#pragma once

#include "KeyTable.h"
#include "PlayerState.h"

#include <QString>

// Kinds of a key binding as PlayerState::KeyMap stores them.
inline const QString KeyKindCharacter = QStringLiteral("1");
inline const QString KeyKindNamed = QStringLiteral("2");

// Turns a key word into a binding. A single ASCII character (one byte in the
// Windows code page) is a character binding with its code, case kept ("t" 116,
// "T" 84). Any longer word is a key name: upper-cased and looked up in the
// named-key table; the code is the Windows virtual-key number, or empty when
// the name is unknown (ENTER, F13, a word of non-ASCII characters). An empty
// word gives an empty code: no key.
KeyBinding KeyNameToCode(const QString& word);

// Fills state.KeyMap from the key file in state.AppFolder. Without a file the
// key map keeps what it had. A key absent from the file takes its assumed
// value; values are trimmed of blanks first.
void LoadRemoteKeys(PlayerState& state);

// Whether a binding fires for a key of the given code and kind.
bool BindingMatches(const KeyBinding& binding, int code, const QString& kind);

// The binding of one command.
const KeyBinding& Binding(const PlayerState& state, KeyCommand command);

#include "KeyMap.h"

#include "KeyFile.h"
#include "UserDataFolder.h"

#include <utility>

namespace {

// Named keys and their Windows virtual-key numbers, which the key file's
// bindings speak.
constexpr std::pair<const char*, int> NamedKeys[] = {
    {"F1", 112},    {"F2", 113},       {"F3", 114},    {"F4", 115},     {"F5", 116},   {"F6", 117},
    {"F7", 118},    {"F8", 119},       {"F9", 120},    {"F10", 121},    {"F11", 122},  {"F12", 123},
    {"ESC", 27},    {"BACK", 8},       {"RETURN", 13}, {"INSERT", 45},  {"DELETE", 46}, {"HOME", 36},
    {"END", 35},    {"PAGEUP", 33},    {"PAGEDOWN", 34}, {"SPACE", 32}, {"LEFT", 37},  {"UP", 38},
    {"RIGHT", 39},  {"DOWN", 40},
};

// Upper-cases ASCII letters only: the names are ASCII, and a non-ASCII word
// must not turn into one by Unicode case mapping.
QString AsciiUpper(const QString& word) {
    QString upper = word;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

// Blanks and control characters at both ends go, as a Windows ini reader trims.
QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    return text.mid(begin, end - begin);
}

}  // namespace

KeyBinding KeyNameToCode(const QString& word) {
    if (word.isEmpty()) return KeyBinding{QString(), KeyKindCharacter};
    // Every non-ASCII character takes two or more bytes in the Chinese code
    // page, so only a lone ASCII character is a character binding.
    if (word.size() == 1 && word[0].unicode() < 0x80)
        return KeyBinding{QString::number(word[0].unicode()), KeyKindCharacter};
    const QString name = AsciiUpper(word);
    for (const auto& [keyName, code] : NamedKeys)
        if (name == QLatin1String(keyName)) return KeyBinding{QString::number(code), KeyKindNamed};
    return KeyBinding{QString(), KeyKindNamed};
}

void LoadRemoteKeys(PlayerState& state) {
    const std::optional<KeyFileValues> values = ReadKeyFileValues(UserDataFolder::of(state));
    if (!values) return;
    for (std::size_t i = 0; i < KeyCommandCount; ++i)
        state.KeyMap[i] = KeyNameToCode(TrimBlanks((*values)[i]));
}

bool BindingMatches(const KeyBinding& binding, int code, const QString& kind) {
    return !binding.KeyCode.isEmpty() && binding.KeyKind == kind && binding.KeyCode == QString::number(code);
}

const KeyBinding& Binding(const PlayerState& state, KeyCommand command) { return state.KeyMap[Index(command)]; }

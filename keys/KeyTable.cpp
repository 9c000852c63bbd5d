/*
 * Holds the fixed table of key commands as a single function-local static array, built once on
 * first call and shared by reference.
 */
#include "KeyTable.h"

const std::array<KeyCommandInfo, KeyCommandCount>& KeyCommandTable() {
    // Row i is slot i of the KeyFileValues that parsing and merging fill, and LoadRemoteKeys
    // copies it into KeyMap[i].
    static const std::array<KeyCommandInfo, KeyCommandCount> table{{
        {"Video full screen", "全屏幕视频", "F2", "F2"},
        {"Exit program", "退出程序", "F4", "F4"},
        {"Play", "播放/暂停", "F6", "F6"},
        {"Pause", "停止", "F7", "F7"},
        {"Repeat", "慢速播放", "F8", "F8"},
        {"Next song", "快速播放", "F9", "F9"},
        {"Karaoke channel", "声道", "F10", "F10"},
        {"Main menu", "", "F11", "F11"},
        {"Open play list", "显示播放列表", "F12", "F12"},
        {"Back", "Back", "Esc", "Esc"},
        {"Increase volume", "增加音量", "+", "+"},
        {"Decrease volume", "减小音量", "-", "-"},
        // A file lacking these two gives "t" and "n"; without a file the editor shows "[" and "]".
        {"Play list top", "节目上移", "t", "["},
        {"Play list down", "节目下移", "n", "]"},
        {"Delete", "移除节目", "Delete", "Delete"},
    }};
    return table;
}

QString RemoteKeySection() { return QStringLiteral("RemoteKey"); }

// The name is lower-case; FindKeyFile also matches it without regard to case.
QString KeyFileName() { return QStringLiteral("remote control key.ini"); }

// Key dispatch of the main window: real key events on a real window with the
// dispatch filter installed, commands recorded.
#include "ControlKeyHandlers.h"
#include "KeyDispatchFilter.h"
#include "KeyDispatcher.h"
#include "KeyMap.h"
#include "KeyTestFiles.h"
#include "RecordingCommands.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// VirtualKeyFromQt gives Windows virtual-key numbers; the modifiers choose among keys that type
// the same thing: Key_Plus is 107 with the keypad modifier and 187 with Shift, and keys with no
// number, such as Key_Launch0, give 0.
TEST(VirtualKeyFromQt, TranslatesToWindowsVirtualKeyNumbers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_F1, Qt::NoModifier, 112},        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_F24, Qt::NoModifier, 135},       {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},         {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::KeypadModifier, 40},   {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_End, Qt::NoModifier, 35},        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},   {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46},     {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Backspace, Qt::NoModifier, 8},   {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},  {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_D, Qt::ControlModifier, 68},
        {Qt::Key_T, Qt::ShiftModifier, 84},       {Qt::Key_Z, Qt::NoModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},          {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_5, Qt::KeypadModifier, 101},     {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},   {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_unknown, Qt::NoModifier, 0},     {Qt::Key_Launch0, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VirtualKeyFromQt(c.key, c.modifiers), c.vk);
    }
}

// A small main window with a focused edit field, the dispatch installed.
class KeyDispatchTest : public ::testing::Test {
protected:
    PlayerState state;
    RecordingCommands commands;
    // Built from state and commands, declared above it and so constructed first; Bind changes
    // state afterwards and the dispatch sees the change.
    KeyDispatcher dispatcher{state, commands};
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    // Declared after window, so it is destroyed before the window it watches.
    std::unique_ptr<KeyDispatchFilter> filter;

    // The window is shown and the edit focused before each test, so QTest key clicks reach the
    // edit as typing would.
    void SetUp() override {
        (new QVBoxLayout(&window))->addWidget(edit);
        filter = std::make_unique<KeyDispatchFilter>(&window, dispatcher);
        window.show();
        edit->setFocus();
    }
    // Stores the binding as the key file's word would give it, through KeyNameToCode, in the
    // command's slot of state.KeyMap.
    void Bind(KeyCommand command, const char* word) {
        state.KeyMap[Index(command)] = KeyNameToCode(QString::fromUtf8(word));
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(edit, key, modifiers);
    }
    void Type(char character) { QTest::keyClick(edit, character); }
};

TEST_F(KeyDispatchTest, F1AlwaysOpensTheHelpEvenWhenBound) {
    // The VideoFullScreen binding on F1 never runs, and Shift with Ctrl does not stop the help.
    Bind(KeyCommand::VideoFullScreen, "F1");
    Press(Qt::Key_F1);
    Press(Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(commands.calls, QStringList({"MMenu_HelpClick", "MMenu_HelpClick"}));
}

TEST_F(KeyDispatchTest, CtrlShortcutsWorkWithoutAnyKeyFileAndOnlyWithCtrlAlone) {
    // With the volume at 5000: Ctrl+D steps down by 1000 to 4000, two Ctrl+U go back to 5000 and
    // on to 6000, Ctrl+L opens the list; none of these keys types into the edit.
    commands.volume = 5000;
    Press(Qt::Key_D, Qt::ControlModifier);
    Press(Qt::Key_U, Qt::ControlModifier);
    Press(Qt::Key_U, Qt::ControlModifier);
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(commands.calls, QStringList({"volume 4000", "volume 5000", "volume 6000", "Menu_listClick"}));
    EXPECT_EQ(edit->text(), QString());

    commands.calls.clear();
    // An extra modifier beside Ctrl, or no Ctrl, runs nothing; the plain L types into the edit.
    Press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    Press(Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    Press(Qt::Key_L, Qt::NoModifier);
    EXPECT_EQ(commands.calls, QStringList());
    EXPECT_TRUE(edit->text().endsWith(u'l'));  // unbound: reaches the focused control

    uint16_t key = 'D';
    // Called directly with a mouse button held as well: Ctrl+D runs nothing and the key number is
    // left as it was.
    dispatcher.FormKeyDown(key, Qt::ControlModifier, Qt::LeftButton);
    EXPECT_EQ(key, 'D');
    EXPECT_EQ(commands.calls, QStringList());
}

TEST_F(KeyDispatchTest, VolumeStepsSnapToTheEnds) {
    struct Step {
        int from;
        bool up;
        int to;
    };
    // Each step is 1000. Upward, a result above 65499 snaps to 65535: 64499 gives 65499 but 64500
    // gives 65535. Downward, results below 0 become 0: 900 gives 0, 1001 gives 1.
    const Step steps[] = {{64600, true, 65535}, {64500, true, 65535}, {64499, true, 65499}, {65535, true, 65535},
                          {900, false, 0},      {1000, false, 0},     {1001, false, 1},     {0, false, 0}};
    Bind(KeyCommand::IncreaseVolume, "+");
    Bind(KeyCommand::DecreaseVolume, "-");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from);
        // Through a binding and through the fixed shortcut alike.
        commands.volume = s.from;
        Type(s.up ? '+' : '-');
        EXPECT_EQ(commands.volume, s.to);
        // Reset before the shortcut so both paths start from the same value.
        commands.volume = s.from;
        Press(s.up ? Qt::Key_U : Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(commands.volume, s.to);
    }
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(KeyDispatchTest, ACharacterBindingFiresOnTheTypedCharacterWhicheverKeyMadeIt) {
    Bind(KeyCommand::Play, "+");
    Type('+');
    // The keypad plus types the same character, so it fires the same binding.
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick", "Btn_PlayClick"}));
    EXPECT_EQ(edit->text(), QString());
    // Its code (43) is not compared with the key-down number of any key.
    uint16_t key = 43;
    dispatcher.FormKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 43);
}

TEST_F(KeyDispatchTest, ANamedSpaceRunsOnceAndTheSpaceNeverReachesTheControl) {
    // One press of the bound SPACE runs Play once, and the edit stays empty.
    Bind(KeyCommand::Play, "SPACE");
    Press(Qt::Key_Space);
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick"}));
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(KeyDispatchTest, TheChannelKeyCyclesStreamsTwoThreeOne) {
    // Starting with the mark "S", three presses run streams 2, 3 and then 1, and the mark is left
    // "S".
    Bind(KeyCommand::KaraokeChannel, "F10");
    for (int i = 0; i < 3; ++i) Press(Qt::Key_F10);
    EXPECT_EQ(commands.calls, QStringList({"MenuStream2Click", "MenuStream3Click", "MenuStream1Click"}));
    EXPECT_EQ(commands.mark, QStringLiteral("S"));

    commands.calls.clear();
    // With an empty mark no stream command runs.
    commands.mark = QString();
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(edit, &event);
    EXPECT_EQ(commands.calls, QStringList());
    EXPECT_EQ(commands.mark, QString());
    EXPECT_TRUE(event.isAccepted());  // consumed all the same
}

// The order of the Bind calls does not decide: Pause, bound after Play, runs on F6;
// VideoFullScreen wins over ExitProgram on F2 and OpenPlayList over DecreaseVolume on x.
TEST_F(KeyDispatchTest, OfTwoBindingsOnOneKeyOnlyTheEarlierFires) {
    Bind(KeyCommand::Play, "F6");
    Bind(KeyCommand::Pause, "F6");
    Bind(KeyCommand::ExitProgram, "F2");
    Bind(KeyCommand::VideoFullScreen, "F2");
    Bind(KeyCommand::DecreaseVolume, "x");
    Bind(KeyCommand::OpenPlayList, "x");
    Press(Qt::Key_F6);
    Press(Qt::Key_F2);
    Type('x');
    EXPECT_EQ(commands.calls, QStringList({"MMStopClick", "VideoBoxDblClick", "Menu_listClick"}));
}

TEST_F(KeyDispatchTest, SmallTCapitalTAndF5AreThreeKeys) {
    // F5 is virtual key 116 (F1 is 112) and 't' is character 116, as the list test below records;
    // the binding's kind keeps them apart, and case keeps 't' apart from 'T'.
    Bind(KeyCommand::Play, "t");
    Bind(KeyCommand::Repeat, "T");
    Bind(KeyCommand::NextSong, "F5");
    Press(Qt::Key_T);
    QTest::keyClick(edit, 'T', Qt::ShiftModifier);
    Press(Qt::Key_F5);
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick", "Btn_LowplayClick", "Btn_FastplayClick"}));
}

TEST_F(KeyDispatchTest, EveryBindingRunsItsCommand) {
    const std::pair<KeyCommand, const char*> bindings[] = {
        {KeyCommand::VideoFullScreen, "VideoBoxDblClick"}, {KeyCommand::Pause, "MMStopClick"},
        {KeyCommand::Play, "Btn_PlayClick"},               {KeyCommand::Repeat, "Btn_LowplayClick"},
        {KeyCommand::NextSong, "Btn_FastplayClick"},       {KeyCommand::OpenPlayList, "Menu_listClick"},
        {KeyCommand::ExitProgram, "CloseMainWindow"},
    };
    for (const auto& [command, handler] : bindings) {
        SCOPED_TRACE(handler);
        // The key map is cleared each round, so HOME is bound to one command at a time.
        state.KeyMap = {};
        commands.calls.clear();
        Bind(command, "HOME");
        Press(Qt::Key_Home);
        EXPECT_EQ(commands.calls, QStringList{QString::fromLatin1(handler)});
    }
}

TEST_F(KeyDispatchTest, KeysTheMainWindowDoesNotServePassToTheFocusedControl) {
    // The play-list keys, "Main menu" and "Back" belong to others or to nobody.
    Bind(KeyCommand::PlayListTop, "t");
    Bind(KeyCommand::Delete, "Delete");
    Bind(KeyCommand::MainMenu, "n");
    Bind(KeyCommand::Back, "Esc");
    // None of these bindings runs a command, and the typed and editing keys reach the edit.
    Type('t');
    Type('n');
    Press(Qt::Key_Left);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Escape);
    EXPECT_EQ(commands.calls, QStringList());
    EXPECT_EQ(edit->text(), QStringLiteral("t"));  // "tn", then Left and Delete removed the n
}

TEST_F(KeyDispatchTest, KeysInOtherWindowsAreNotDispatchedUnlessRouted) {
    Bind(KeyCommand::Play, "p");
    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    dialog.show();
    field->setFocus();
    QTest::keyClick(field, 'p');
    EXPECT_EQ(commands.calls, QStringList());
    EXPECT_EQ(field->text(), QStringLiteral("p"));

    // Once routed, the dialog's keys are dispatched: 'p' runs Play and is consumed, so the field
    // still holds a single p.
    filter->RouteWindow(&dialog);
    QTest::keyClick(field, 'p');
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick"}));
    EXPECT_EQ(field->text(), QStringLiteral("p"));
}

TEST_F(KeyDispatchTest, UnconsumedKeysReachTheControlsOwnHandlersAndThenTheControl) {
    // A stand-in for the play list: its own handlers serve the play-list keys.
    auto* list = new QLineEdit(&window);
    QStringList listCalls;
    // serve(kind) makes a handler for one key kind that answers only the PlayListTop and Delete
    // bindings, records "index code" for the first match and reports whether it took the key.
    const auto serve = [&](const QString& kind) {
        // kind is captured by copy because serve's parameter is gone once serve returns.
        return [&, kind](int code) {
            for (const KeyCommand command : {KeyCommand::PlayListTop, KeyCommand::Delete}) {
                if (!BindingMatches(Binding(state, command), code, kind)) continue;
                listCalls << QStringLiteral("%1 %2").arg(Index(command)).arg(code);
                return true;
            }
            return false;
        };
    };
    // The list gets a named-key handler and a character handler, asked only for keys the main
    // window's dispatch did not take.
    new ControlKeyHandlers(list, serve(KeyKindNamed), serve(KeyKindCharacter));
    list->show();
    list->setFocus();
    Bind(KeyCommand::Play, "F6");
    Bind(KeyCommand::PlayListTop, "t");
    Bind(KeyCommand::Delete, "Delete");
    Bind(KeyCommand::IncreaseVolume, "Delete");  // the main window comes first
    QTest::keyClick(list, 't');
    QTest::keyClick(list, Qt::Key_F6);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, 'x');
    // Only 't' reached the list's handler, recorded as PlayListTop's index 12 and character 116;
    // F6 ran Play, Delete raised the volume by 1000 from 32768 to 33768, and the unbound x typed
    // into the control.
    EXPECT_EQ(listCalls, QStringList({"12 116"}));
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick", "volume 33768"}));
    EXPECT_EQ(list->text(), QStringLiteral("x"));

    // Once IncreaseVolume is unbound, Delete reaches the list and is recorded as index 14 with key
    // number 46.
    state.KeyMap[Index(KeyCommand::IncreaseVolume)] = {};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(listCalls, QStringList({"12 116", "14 46"}));
}

TEST_F(KeyDispatchTest, AWindowWithoutAFocusedControlGetsItsKeysDispatched) {
    Bind(KeyCommand::Play, "F6");
    // Focus on the window itself, with no control focused: the key still goes through the
    // dispatch.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_F6);
    EXPECT_EQ(commands.calls, QStringList({"Btn_PlayClick"}));
}

}  // namespace

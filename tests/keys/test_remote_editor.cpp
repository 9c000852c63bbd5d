// The key editor TFormremote: its rows and texts, loading and saving the key file.
#include "KeyDispatchFilter.h"
#include "KeyDispatcher.h"
#include "KeyFile.h"
#include "KeyMap.h"
#include "KeyTestFiles.h"
#include "MessageBoxes.h"
#include "RecordingCommands.h"
#include "Unit_remote.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every message box is answered with Ok and its text is collected in errors, so that failed saves
// can be checked without a user.
class RemoteEditorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PlayerState state;
    QStringList errors;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.AppFolder = AppFolderOf(dir.path());
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& box) {
            errors << box.text;
            return QMessageBox::Ok;
        });
    }
    // Removes the responder so that it does not outlive this fixture's errors list.
    void TearDown() override { MessageBoxes::setResponder({}); }

    static QLabel* SavedLabel(const TFormremote& editor) { return editor.findChild<QLabel*>("TeLabel8"); }
    // Saves by a real mouse click on the save button, so the click handler runs just as it would
    // for the user.
    static void Save(TFormremote& editor) {
        QTest::mouseClick(editor.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }
};

// Label texts and field texts of the rows from top to bottom.
QList<QPair<QString, QString>> VisibleRows(const TFormremote& editor) {
    QList<QPair<QString, QString>> rows;
    // Rows start at 1, so grid row 0 is not read. A row counts only if its column 0 holds a QLabel
    // and its column 1 holds a visible QLineEdit.
    auto* grid = static_cast<QGridLayout*>(editor.findChild<QGroupBox*>("GroupBox1")->layout());
    for (int row = 1; row < grid->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0) ? grid->itemAtPosition(row, 0)->widget() : nullptr);
        auto* edit = qobject_cast<QLineEdit*>(grid->itemAtPosition(row, 1) ? grid->itemAtPosition(row, 1)->widget() : nullptr);
        if (label && edit && !edit->isHidden()) rows.append({label->text(), edit->text()});
    }
    return rows;
}

TEST_F(RemoteEditorTest, WithoutAFileItShowsItsDesignTexts) {
    TFormremote editor(state);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Remote Control Setup "));
    auto* tabs = editor.findChild<QTabWidget*>("PageControl1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("功能键设置"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("     帮助     "));
    EXPECT_EQ(tabs->currentIndex(), 0);

    const QList<QPair<QString, QString>> expected = {
        {"全屏幕视频", "F2"}, {"退出程序", "F4"}, {"播放/暂停", "F6"}, {"停止", "F7"},
        {"慢速播放", "F8"},   {"快速播放", "F9"}, {"声道", "F10"},     {"增加音量", "+"},
        {"减小音量", "-"},    {"显示播放列表", "F12"}, {"节目上移", "["}, {"节目下移", "]"},
        {"移除节目", "Delete"},
    };
    // Thirteen rows are visible. Edits 8 and 10 are hidden, yet they still hold their design texts
    // F11 and Esc.
    EXPECT_EQ(VisibleRows(editor), expected);
    EXPECT_TRUE(editor.Edit(8)->isHidden());
    EXPECT_TRUE(editor.Edit(10)->isHidden());
    EXPECT_EQ(editor.Edit(8)->text(), QStringLiteral("F11"));
    EXPECT_EQ(editor.Edit(10)->text(), QStringLiteral("Esc"));
    EXPECT_TRUE(editor.findChild<QLabel*>("Label10")->isHidden());
    EXPECT_EQ(editor.findChild<QPushButton*>("Button1")->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(SavedLabel(editor)->text(), QStringLiteral("保存成功！"));
    EXPECT_TRUE(SavedLabel(editor)->isHidden());

    const QString help = editor.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    EXPECT_TRUE(editor.findChild<QPlainTextEdit*>("Memo1")->isReadOnly());
    const QStringList lines = help.split(u'\n');
    EXPECT_EQ(lines[0].simplified(), QStringLiteral("Remote control key Word"));
    // A help row passes if it is in the text exactly or after its whitespace is collapsed, so the
    // column spacing in the help text does not matter.
    for (const char* row : {"a~z a~z", "#,.;'*-+][ #,.;'*-+][", "F1~F12 F1~F12", "← LEFT", "↓ DOWN",
                            "PAGE UP PAGEUP", "PAGE DOWN PAGEDOWN", "SPACE SPACE"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(row), Qt::CaseSensitive) ||
                    std::any_of(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.simplified() == QString::fromUtf8(row); }))
            << row;
}

TEST_F(RemoteEditorTest, WithAFileItShowsItsValuesAsWrittenAndAssumedValuesForAbsentKeys) {
    // The Play value is GBK bytes and Video full screen is padded.
    WriteTestFile(dir.path(), QStringLiteral("Remote control key.ini"),
                  "[RemoteKey]\r\nVideo full screen= F2 \r\nPlay=\xD6\xD0\r\nBack=HOME\r\n");
    TFormremote editor(state);
    editor.show();
    // The editor shows values untrimmed and decoded, just as ReadKeyFileValues returns them.
    EXPECT_EQ(editor.Edit(1)->text(), QStringLiteral(" F2 "));
    EXPECT_EQ(editor.Edit(3)->text(), QStringLiteral("中"));
    // A hidden edit still receives the file's value.
    EXPECT_EQ(editor.Edit(10)->text(), QStringLiteral("HOME"));
    EXPECT_EQ(editor.Edit(13)->text(), QStringLiteral("t"));  // no "Play list top": "t", not "["
    EXPECT_EQ(editor.Edit(14)->text(), QStringLiteral("n"));
    // Absent keys take their assumed texts, so Pause shows "F7" and the play-list keys show "t"
    // and "n".
    EXPECT_EQ(editor.Edit(4)->text(), QStringLiteral("F7"));
    LoadRemoteKeys(state);
    EXPECT_EQ(Binding(state, KeyCommand::PlayListTop).KeyCode, QStringLiteral("116"));
}

TEST_F(RemoteEditorTest, SavingUnchangedDesignTextsMakesTheKeysWorkAtOnce) {
    RecordingCommands commands;
    // Key presses on window pass through the filter to the dispatcher, and RecordingCommands
    // records which command each one ran.
    KeyDispatcher dispatcher(state, commands);
    QWidget window;
    KeyDispatchFilter filter(&window, dispatcher);
    window.show();
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(commands.calls, QStringList());  // no file: nothing bound

    {
        TFormremote editor(state);
        editor.show();
        // Saving the unchanged design texts writes the file and reloads the key map, and the saved
        // label becomes visible.
        Save(editor);
        EXPECT_FALSE(SavedLabel(editor)->isHidden());
        editor.Edit(5)->setText(QStringLiteral("F3"));  // any change hides it again
        EXPECT_TRUE(SavedLabel(editor)->isHidden());
    }
    // Checked after the editor has been destroyed, so that any box shown while it closed is
    // counted as well.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(FindKeyFile(state.AppFolder).isEmpty());
    QTest::keyClick(&window, Qt::Key_F2);
    // F2 now runs the full-screen command without a restart, because the save reloaded
    // state.KeyMap.
    EXPECT_EQ(commands.calls, QStringList({"VideoBoxDblClick"}));
    // The play-list keys now speak "[" and "]".
    EXPECT_TRUE(BindingMatches(Binding(state, KeyCommand::PlayListTop), '[', KeyKindCharacter));
    EXPECT_TRUE(BindingMatches(Binding(state, KeyCommand::PlayListDown), ']', KeyKindCharacter));

    // Opened again, the editor shows what was saved.
    TFormremote again(state);
    again.show();
    EXPECT_EQ(again.Edit(13)->text(), QStringLiteral("["));
    EXPECT_TRUE(SavedLabel(again)->isHidden());
}

TEST_F(RemoteEditorTest, AFailedSaveReportsTheErrorAndDoesNotReload) {
    // The folder does not exist, so the save must fail; slot 0 gets a binding that a reload would
    // change.
    state.AppFolder = AppFolderOf(dir.filePath(QStringLiteral("gone")));
    state.KeyMap[0] = KeyBinding{QStringLiteral("120"), KeyKindNamed};
    TFormremote editor(state);
    editor.show();
    editor.Edit(1)->setText(QStringLiteral("F3"));
    Save(editor);
    // Exactly one error box is shown, and its text names the key file.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("remote control key.ini"))) << errors[0].toStdString();
    // The key map is not reloaded after a failed save: slot 0 keeps 120 and slot 1 stays empty.
    EXPECT_EQ(state.KeyMap[0].KeyCode, QStringLiteral("120"));
    EXPECT_TRUE(state.KeyMap[1].KeyCode.isEmpty());
    EXPECT_TRUE(SavedLabel(editor)->isHidden());
}

TEST_F(RemoteEditorTest, OpensModallyAndNeverTwice) {
    bool secondOpened = true;
    bool wasModal = false;
    // The timer fires inside the modal loop of the first ShowModalOnce. It records whether that
    // dialog is the active modal widget, tries a second ShowModalOnce, which must return false,
    // and then rejects the dialog.
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<TFormremote*>(QApplication::activeModalWidget());
        wasModal = open != nullptr;
        secondOpened = TFormremote::ShowModalOnce(state);
        if (open) open->reject();
    });
    EXPECT_TRUE(TFormremote::ShowModalOnce(state));
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(secondOpened);
    // Once the dialog is closed, no TFormremote is left among the top-level widgets.
    EXPECT_TRUE(QApplication::topLevelWidgets().end() ==
                std::find_if(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return qobject_cast<TFormremote*>(w) != nullptr; }));
    // Closed, it can be opened again.
    QTimer::singleShot(0, [] {
        // close() rather than reject() ends the dialog this time, and the next ShowModalOnce must
        // open it again.
        if (auto* open = QApplication::activeModalWidget()) open->close();
    });
    EXPECT_TRUE(TFormremote::ShowModalOnce(state));
}

}  // namespace

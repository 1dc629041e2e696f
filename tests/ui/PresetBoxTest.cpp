// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preset box on the offscreen platform: a preset sets the
// controls and the batch writes what they show; a control changed after it
// marks the preset changed; the user's own presets are saved, renamed and
// deleted in the settings file and come back after a restart; photos held
// for choosing wait for "Resize".
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <filesystem>
#include <sstream>

#include "CoreTestSupport.h"
#include "FindControl.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/cli/Headless.h"
#include "app/settings/Settings.h"
#include "app/ui/MainForm.h"
#include "app/ui/PresetBox.h"

// Drives a real main window in-process and checks its controls, its settings file and the JPEG
// files it writes against each other. Test methods build the form from Options(), which points
// settings and tools into a temporary directory made anew for each method, so nothing carries over
// between tests. Tests that go on to use the controls first let the start-up BatchCompleted pass,
// so that a later spy on that signal sees only the batch under test. A restart is played by
// destroying one form and building another on the same settings file.
class PresetBoxTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;

  std::string Ini() const { return dir_->Path("Skalora.ini"); }
  MainFormOptions Options() const {
    MainFormOptions o;
    o.SettingsPath = Ini();
    o.ToolDirectory = dir_->Path();
    o.SearchPath = "";
    o.Workers = 1;
    return o;
  }
  // The spy is attached after the form is built, so this works only because the signal comes from
  // the event loop. Call it straight after construction, before anything else runs events, or the
  // signal is missed and the wait lasts the full 3 seconds. QVERIFY here returns from this helper
  // alone, while the test is still marked failed.
  static void WaitForStart(TMainForm& form) {
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QVERIFY(done.wait(3000));
  }
  std::string Photo(const std::string& name) {
    jpegtest::WriteBytes(dir_->Path(name), hostile::PhotoLike({.width = 400, .height = 300}));
    return dir_->Path(name);
  }
  // The entry of a preset, shown as changed or not.
  static int IndexOf(const QComboBox* list, const QString& name) {
    // Both spellings count, so "For the web" finds its entry whether or not a control was changed
    // since. The result is -1 when neither is in the list.
    for (int i = 0; i < list->count(); ++i)
      if (list->itemText(i) == name || list->itemText(i) == name + QStringLiteral(" (changed)")) return i;
    return -1;
  }

 private slots:
  void init() { dir_ = std::make_unique<TempDir>(); }
  void cleanup() { dir_.reset(); }

  void APresetSetsTheControlsAndTheBatchWritesWhatTheyShow() {
    TMainForm form(Options());
    WaitForStart(form);
    QComboBox* list = Control<TPresetBox>(form, "PresetBox")->PresetList;
    QCOMPARE(list->itemText(0), QStringLiteral("Current choices"));
    // No user preset exists in the fresh directory, so this is the base count: "Current choices"
    // and four more. The next test sees 6 after one save and 5 again after the delete.
    QCOMPARE(list->count(), 5);
    Control<TPresetBox>(form, "PresetBox")->ChoosePreset(IndexOf(list, QStringLiteral("For the web")));
    QCOMPARE(Control<QSpinBox>(form, "BoxWidthEdit")->value(), 2048);
    QCOMPARE(Control<QSpinBox>(form, "BoxHeightEdit")->value(), 2048);
    QCOMPARE(Control<QSlider>(form, "JPEGQualSlider")->value(), 82);
    QVERIFY(!Control<QCheckBox>(form, "KeepProfileBox")->isChecked());
    QVERIFY(Control<QCheckBox>(form, "NeverEnlargeBox")->isChecked());
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("-web"));
    QVERIFY(Control<QRadioButton>(form, "AddAtEndBtn")->isChecked());
    QCOMPARE(list->currentText(), QStringLiteral("For the web"));
    QVERIFY(Control<TPresetBox>(form, "PresetBox")
                ->SummaryLabel->text()
                .startsWith(QStringLiteral("inside 2048 × 2048, quality 82")));

    // A control changed afterwards: the preset shows as changed, and the
    // batch takes the control's value.
    Control<QSlider>(form, "JPEGQualSlider")->setValue(61);
    QCOMPARE(list->currentText(), QStringLiteral("For the web (changed)"));
    // The spy must exist before the photo is dropped; the wait then runs the event loop in which
    // the batch finishes.
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    form.TakeDroppedNames({Photo("a.jpg")});
    QVERIFY(done.wait(10000));
    std::ostringstream out, err;
    HeadlessEnvironment environment;
    // A path where no file was written, so the command line run takes nothing from the form's own
    // settings file.
    environment.SettingsPath = dir_->Path("none.ini");
    // The same choices without a window: the preset plus the one changed value, 61 instead of 82.
    // The separate output directory keeps the two files named a-web.jpg apart for the byte
    // comparison.
    QCOMPARE(RunHeadless({"--preset", "for-web", "--quality", "61", "--output-dir", dir_->Path("expected"),
                          dir_->Path("a.jpg")},
                         environment, out, err),
             0);
    QVERIFY(ReadAll(dir_->Path("a-web.jpg")) == ReadAll(dir_->Path("expected/a-web.jpg")));
    // The mark follows a comparison of values, not a flag that sticks: back at 82 the preset
    // counts as unchanged.
    Control<QSlider>(form, "JPEGQualSlider")->setValue(82);
    QCOMPARE(list->currentText(), QStringLiteral("For the web"));
  }

  void UsersPresetsAreSavedRenamedAndDeletedInTheSettingsFile() {
    {
      // The inner scope ends this form before the second one opens the same file, which is what
      // makes it a restart.
      TMainForm form(Options());
      WaitForStart(form);
      Control<QSlider>(form, "JPEGQualSlider")->setValue(70);
      Control<QLineEdit>(form, "AddtoFileEdit")->setText(QStringLiteral("mine_"));
      // The answer is queued before the call that asks for it. Its outer spaces must be gone in
      // both the list and the file.
      Control<TPresetBox>(form, "PresetBox")->AnswerNextDialog(QStringLiteral("  Mine  "));
      Control<TPresetBox>(form, "PresetBox")->SaveAsPreset();
      QCOMPARE(Control<TPresetBox>(form, "PresetBox")->PresetList->currentText(), QStringLiteral("Mine"));
      const std::vector<Preset> stored = ReadUserPresets(Ini());
      QCOMPARE(stored.size(), std::size_t{1});
      QCOMPARE(stored[0].Name, std::string("Mine"));
      QCOMPARE(stored[0].Values.Quality, 70);
      // A built-in's name is refused without a word in the file.
      Control<TPresetBox>(form, "PresetBox")->AnswerNextDialog(QStringLiteral("full hd"));
      // A modal message would block SaveAsPreset in its own event loop. The timer set beforehand
      // fires inside that loop and closes the box; with no box open it does nothing.
      QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
      });
      Control<TPresetBox>(form, "PresetBox")->SaveAsPreset();
      QCOMPARE(ReadUserPresets(Ini()).size(), std::size_t{1});
    }
    // After a restart the preset is there and sets the controls.
    TMainForm form(Options());
    WaitForStart(form);
    QComboBox* list = Control<TPresetBox>(form, "PresetBox")->PresetList;
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->currentText(), QStringLiteral("Mine"));
    Control<QSlider>(form, "JPEGQualSlider")->setValue(20);
    QCOMPARE(list->currentText(), QStringLiteral("Mine (changed)"));
    // Choosing the entry that is already current but changed must still put its values back:
    // quality goes from 20 to 70.
    Control<TPresetBox>(form, "PresetBox")->ChoosePreset(IndexOf(list, QStringLiteral("Mine")));
    QCOMPARE(Control<QSlider>(form, "JPEGQualSlider")->value(), 70);
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("mine_"));
    Control<TPresetBox>(form, "PresetBox")->AnswerNextDialog(QStringLiteral("Ours"));
    Control<TPresetBox>(form, "PresetBox")->RenameSelectedPreset();
    QCOMPARE(list->currentText(), QStringLiteral("Ours"));
    QCOMPARE(ReadUserPresets(Ini()).front().Name, std::string("Ours"));
    Control<TPresetBox>(form, "PresetBox")->DeleteSelectedPreset();
    QVERIFY(ReadUserPresets(Ini()).empty());
    QCOMPARE(list->count(), 5);
  }

  // Photos given to the program ("Open With") are resized with the saved
  // choices: the box names the preset they are before the batch starts.
  void TheSavedChoicesShowAsThePresetTheyAre() {
    StoredSettings saved;
    ApplyPreset(FindPreset(BuiltInPresets(), "for-email")->Values, saved);
    // One value that differs from the preset is enough for the form to show no preset name.
    saved.Progressive = Progression::Never;
    WriteSettings(Ini(), saved);
    {
      TMainForm form(Options());
      // Read with no wait for the start, so the constructor itself must have matched the settings
      // to a preset.
      QCOMPARE(Control<TPresetBox>(form, "PresetBox")->PresetList->currentText(), QStringLiteral("Current choices"));
    }
    saved.Progressive = Progression::AsInput;
    WriteSettings(Ini(), saved);
    TMainForm form(Options());
    QCOMPARE(Control<TPresetBox>(form, "PresetBox")->PresetList->currentText(), QStringLiteral("For e-mail"));
    QVERIFY(Control<TPresetBox>(form, "PresetBox")
                ->SummaryLabel->text()
                .startsWith(QStringLiteral("longest side 1600 px, quality 80")));
  }

  void PhotosHeldForChoosingWaitForResize() {
    TMainForm form(Options());
    WaitForStart(form);
    Control<TPresetBox>(form, "PresetBox")->HoldPhotos({Photo("held.jpg")});
    // The form is never shown, so isVisible() would be false whatever the label's state.
    // isVisibleTo() asks whether it would appear if the form did.
    QVERIFY(Control<TPresetBox>(form, "PresetBox")->WaitingLabel->isVisibleTo(&form));
    Control<TPresetBox>(form, "PresetBox")
        ->ChoosePreset(IndexOf(Control<TPresetBox>(form, "PresetBox")->PresetList, QStringLiteral("Thumbnail")));
    // Runs the event loop long enough for a batch started by mistake to leave its file.
    QTest::qWait(300);
    QVERIFY(!std::filesystem::exists(dir_->Path("held-thumb.jpg")));
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Control<TPresetBox>(form, "PresetBox")->ResizeWaitingBtn->click();
    QVERIFY(done.wait(10000));
    // The photo is 400 pixels wide, so a width of 320 shows that the preset chosen while it waited
    // was applied.
    QCOMPARE(jpegtest::InspectJpeg(jpegtest::ReadBytes(dir_->Path("held-thumb.jpg"))).width, 320);
    QVERIFY(!Control<TPresetBox>(form, "PresetBox")->WaitingLabel->isVisibleTo(&form));
  }
};

QTEST_MAIN(PresetBoxTest)
#include "PresetBoxTest.moc"

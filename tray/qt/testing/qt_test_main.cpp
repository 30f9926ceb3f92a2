// The main of every widget test binary (tellora_qt_test): one QApplication for the whole run,
// made once main has started. The build also runs the binary to list its tests, without the
// test environment, so it defaults to drawing offscreen with the build's private runtime
// folder.
#include <gmock/gmock.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", TELLORA_TEST_RUNTIME_DIR);
  }
  QApplication app(argc, argv);
  // The tests measure windows in pixels: they draw with the font they were written against,
  // whatever the machine's default sans-serif is (Noto Sans, where it is installed).
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

// main() of the window tests: one QApplication for the whole run, created
// before and destroyed after every test. Headless unless a platform is asked
// for (test discovery runs the binary outside CTest's environment too).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

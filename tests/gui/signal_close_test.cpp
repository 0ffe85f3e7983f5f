// The close on a termination signal, outside the signal handler, on the
// window's thread. Each case runs in a child process of its own (a death
// test): the close ends the process by the signal.
#include "gui/signal_close.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <cstdio>

namespace {

// Lets the event loop deliver what is pending, the socket notifier included.
void ProcessEvents() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ClosesWindow : public QWidget {
 protected:
  void closeEvent(QCloseEvent*) override { std::fputs("unloaded\n", stderr); }
};

TEST(SignalCloseDeathTest, ClosesTheWindowThenEndsByTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ClosesWindow window;
        window.show();
        gui::SignalClose closer(window);
        if (!closer.Installed()) std::_Exit(10);
        raise(SIGTERM);
        std::fputs("raised\n", stderr);  // the handler itself closes nothing
        ProcessEvents();
        std::_Exit(11);
      },
      ::testing::KilledBySignal(SIGTERM), "(^|\n)raised\nunloaded\n$");
}

TEST(SignalCloseDeathTest, AHeldSignalActsAtTheRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        gui::SignalClose closer([] { std::fputs("closed\n", stderr); });
        closer.Hold();
        raise(SIGINT);
        ProcessEvents();
        std::fputs("held\n", stderr);
        closer.Release();
        std::_Exit(11);
      },
      ::testing::KilledBySignal(SIGINT), "(^|\n)held\nclosed\n$");
}

TEST(SignalCloseDeathTest, ReleaseWithoutASignalGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        gui::SignalClose closer([] { std::fputs("closed\n", stderr); });
        closer.Hold();
        ProcessEvents();
        closer.Release();
        std::fputs("running\n", stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "(^|\n)running\n$");
}

}  // namespace

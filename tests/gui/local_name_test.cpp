// File names from the command line are bytes: LocalName keeps every byte that
// is not part of valid UTF-8, and LocalPath gives the same bytes back.
#include <gtest/gtest.h>

#include <string>

#include "gui/local_names.h"

namespace {

TEST(LocalName, EveryNameComesBackAsItsBytes) {
  struct Case {
    const char* test;
    std::string bytes;
  };
  const Case cases[] = {
      {"ascii", "state.json"},
      {"valid UTF-8", "Zu\xcc\x88rich-\xe2\x82\xac.json"},
      {"a character beyond the BMP whose low surrogate is U+DC80", "\xf0\x90\x82\x80.bin"},
      {"a lone continuation byte", "st\xff.json"},
      {"a Latin-1 letter", "img\xe9.bin"},
      {"a sequence cut by the end", "name\xe2\x82"},
      {"an overlong slash",
       "a\xc0\xaf"
       "b"},
      {"an encoded surrogate", "\xed\xa0\x80x"},
      {"above U+10FFFF", "\xf4\x90\x80\x80"},
      {"bytes beside valid UTF-8", "\xe9\xc3\xa9\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    EXPECT_EQ(gui::LocalPath(gui::LocalName(c.bytes)).string(), c.bytes);
  }
}

TEST(LocalName, ValidUtf8IsDecodedAndOtherBytesAreNotCharacters) {
  EXPECT_EQ(gui::LocalName("Zu\xcc\x88rich"), QString::fromUtf8("Zu\xcc\x88rich"));
  // Two different bytes are two different names, neither of them U+FFFD.
  const QString ff = gui::LocalName("st\xff");
  const QString fe = gui::LocalName("st\xfe");
  EXPECT_NE(ff, fe);
  EXPECT_FALSE(ff.contains(QChar::ReplacementCharacter));
  EXPECT_EQ(ff.left(2), QStringLiteral("st"));
  EXPECT_EQ(ff.size(), 3);
}

TEST(LocalArguments, KeepsEachArgumentsBytes) {
  const char* argv[] = {"quorvel", "--image", "img\xe9.bin", "--simulate=st\xff.json"};
  const QStringList arguments = gui::LocalArguments(4, argv);
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments[1], QStringLiteral("--image"));
  EXPECT_EQ(gui::LocalPath(arguments[2]).string(), "img\xe9.bin");
  EXPECT_EQ(gui::LocalPath(arguments[3]).string(), "--simulate=st\xff.json");
}

}  // namespace

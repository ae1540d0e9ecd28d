#include "platform/qt/sysclipboard_qt.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/clipboard_formats.h"

namespace {

QGuiApplication* App() {
  static int argc = 1;
  static char name[] = "sysclipboard_qt_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

}  // namespace

TEST(QtClipboard, BlocksTravelUnderTheirMimeTypes) {
  ASSERT_NE(App(), nullptr);
  RegisterPrivateClipboardFormats();
  SetClipboardBackend(MakeQtClipboardBackend());
  const uint32 kv4 = g_clipboardFormats[CF_KV4_GLYPH_COLLECTION];
  const uint32 glyph = g_clipboardFormats[CF_KV_GLYPH];
  const std::vector<uint8> bytes = {1, 9, 7, 1, 0, 255, 15};
  ASSERT_TRUE(PutClipboardBlock(kv4, bytes.data(), int32(bytes.size())));
  EXPECT_TRUE(HasClipboardFormat(kv4));
  EXPECT_FALSE(HasClipboardFormat(glyph));
  std::vector<uint8> back;
  ASSERT_TRUE(GetClipboardBlock(kv4, &back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(GetClipboardBlock(glyph, &back));
  EXPECT_FALSE(PutClipboardBlock(0x1234, bytes.data(), 3));  // not a registered format
  SetClipboardBackend(nullptr);
}

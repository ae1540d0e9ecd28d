/*
 * Sends blocks of bytes through the clipboard functions with the Qt backend in place, and counts
 * how often that backend rereads the list of formats. Each test needs the application first, then
 * the registered formats, whose ids it looks up in g_clipboardFormats, and then a backend set in
 * the scoped hooks.
 */
#include "ui/desktop/sysclipboard_qt.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/clipboard_formats.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

// Qt allows one application object per process, so both tests share this one. QGuiApplication
// keeps a reference to argc and uses argv for as long as it lives, hence the statics.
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
  ScopedEngineHooks clipboard(sysclipboard::Hooks());
  clipboard->backend = MakeQtClipboardBackend();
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
}

TEST(QtClipboard, FormatChecksReadTheListOnlyAfterAChange) {
  ASSERT_NE(App(), nullptr);
  RegisterPrivateClipboardFormats();
  ScopedEngineHooks clipboard(sysclipboard::Hooks());
  clipboard->backend = MakeQtClipboardBackend();
  ClipboardBackend* backend = clipboard->backend.get();
  const uint32 kv4 = g_clipboardFormats[CF_KV4_GLYPH_COLLECTION];
  const uint32 glyph = g_clipboardFormats[CF_KV_GLYPH];
  const std::vector<uint8> bytes = {1, 2, 3};
  ASSERT_TRUE(PutClipboardBlock(kv4, bytes.data(), 3));
  // An update pass asks many times; the list is read once.
  const int before = backend->Refreshes();
  for (int i = 0; i < 50; i++) {
    EXPECT_TRUE(HasClipboardFormat(kv4));
    EXPECT_FALSE(HasClipboardFormat(glyph));
  }
  // The count was taken after the put, so the 100 checks in the loop, hits and misses alike, cost
  // a single read.
  EXPECT_EQ(backend->Refreshes(), before + 1);
  // Another program changes the clipboard: the next check sees it.
  QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
  EXPECT_FALSE(HasClipboardFormat(kv4));
  EXPECT_EQ(backend->Refreshes(), before + 2);
  auto* data = new QMimeData;
  data->setData(QString::fromStdString(ClipboardFormatMime(glyph)), QByteArray("x"));
  // The clipboard takes ownership of data here, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(HasClipboardFormat(glyph));
}

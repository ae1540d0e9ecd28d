// The online family-name lookup against a catalogue stub on loopback (never
// a real network): the addresses and the answer's reading as tables; the
// dialog's search, preview and Visit over http and https, redirections,
// credentials, failures and limits; and the main path from Font Info's key
// names page in the real main window on DejaVu Sans. A guard refuses every
// address that is not 127.0.0.1 and the desktop's open is recorded, so no
// browser starts. Pictures go to test-pictures/familylookup_*.png.
#include "dialogs/fontinfo/familylookup.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/fontinfo/ttonamepages.h"
#include "platform/profile.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/controls.h"
#include "ui/kvsession.h"

using namespace familylookup;
using namespace win32;

// GoogleTest finds this overload by argument-dependent lookup in QString's own namespace, the
// global one, so it has to stand outside the unnamed namespace below. Failed comparisons then
// print readable text in quotes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The desktop's open operation, recorded.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Addresses in the order they were opened; tests compare the whole list, so one extra or
  // repeated open fails them.
  QStringList opened;
 public Q_SLOTS:
  // QDesktopServices calls this by the name given to setUrlHandler, so the name, the single QUrl
  // parameter and the slot section must stay as they are.
  void open(const QUrl& url) { opened << url.toString(); }
};

// The catalogue stub (tests/support/catalogue_stub.py) on a free port.
class Stub {
 public:
  // Starts the Python process and blocks until it has printed its port, so Base() is usable once
  // the constructor returns. With https it first makes a key and a self-signed certificate in the
  // temporary directory.
  explicit Stub(bool https = false) {
    answers_ = dir_.path() + "/answers.json";
    log_ = dir_.path() + "/log.txt";
    // Writes an empty rule list first, so that the file named by --answers exists when the process
    // starts.
    SetAnswers("[]");
    QStringList args = {QStringLiteral(KORVANE_SOURCE_DIR) + "/tests/support/catalogue_stub.py",
                        "--answers", answers_, "--log", log_};
    if (https) {
      // A filled cert is also what makes Base() return an https address.
      cert = dir_.path() + "/cert.pem";
      const QString key = dir_.path() + "/key.pem";
      QProcess openssl;
      // The certificate names the loopback address as a subject alternative name, because a TLS
      // client checks the host it connects to against that entry.
      openssl.start(sysfiles::kOpenssl,
                    {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                     "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
      EXPECT_TRUE(openssl.waitForFinished(60000));
      EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
      args << "--cert" << cert << "--key" << key;
    }
    process_.start(sysfiles::kPython, args);
    EXPECT_TRUE(process_.waitForStarted());
    // Waits for a whole line, not just some bytes, for at most 200 rounds of 50 ms, about 10
    // seconds. Data that arrives ends a round early.
    for (int i = 0; i < 200 && !process_.canReadLine(); ++i) process_.waitForReadyRead(50);
    // toInt gives 0 for an empty or non-numeric line, so a process that failed to start serving is
    // caught by the check below, along with its error output.
    port = process_.readLine().trimmed().toInt();
    EXPECT_GT(port, 0) << process_.readAllStandardError().toStdString();
  }
  // Ends the process and waits for it, so it no longer uses the answers and log files when the
  // temporary directory goes.
  ~Stub() {
    process_.kill();
    process_.waitForFinished();
  }

  QString Base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(cert.isEmpty() ? "http" : "https").arg(port); }
  // Replaces the whole rule list. Tests call this while the process runs and expect the next
  // request to follow the new rules. It returns void because ASSERT_TRUE needs that.
  void SetAnswers(const QString& json) {
    QFile f(answers_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json.toUtf8());
  }
  // The requests so far: "GET <path> <authorization>".
  QStringList Log() const {
    // A log that can't be opened, as after ClearLog() with no request since, reads as an empty
    // list and not as a failure.
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines;
  }
  // Lets a test count the requests of one step alone: Log() is empty again until the next request
  // is written.
  void ClearLog() { QFile::remove(log_); }

  int port = 0;
  QString cert;

 private:
  // Declared before process_, and members are destroyed in reverse order, so the directory
  // outlives the process that writes into it.
  QTemporaryDir dir_;
  QString answers_, log_;
  QProcess process_;
};

// Image bytes can't stand in a JSON string as they are, so the rules carry them as hex digits in
// body_hex.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// Encodes a plain blue image in memory. The size is a parameter so that a test can go past the
// browser's side limit with very few bytes.
QByteArray PngBytes(QSize size = QSize(60, 20)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Loopback only: any other host is refused (and recorded, which fails the
// test unless the test expects it).
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    // A refused address is noted here and compared with expectedRefused in TearDown(), so an
    // unexpected outside request fails the test even if the dialog hides it.
    hooks_->session.addressGuard = [this](const QUrl& url) {
      if (url.host() == QLatin1String("127.0.0.1")) return true;
      refused << url.toString();
      return false;
    };
    // Counts the call before deciding, so a prompt that is turned down counts too. Empty
    // credentials act as a cancelled prompt. Otherwise "me:secret" gives the user "me" and the
    // password "secret"; the password is all that follows the first colon, further colons
    // included.
    hooks_->session.credentialsPrompt = [this](const QUrl&, QString* user, QString* password) {
      ++prompts;
      if (credentials.isEmpty()) return false;
      *user = credentials.section(':', 0, 0);
      *password = credentials.section(':', 1);
      return true;
    };
    // URL handlers are global to the process and point at this fixture's recorder, so TearDown()
    // has to unset them before the fixture is destroyed.
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    Profile::Instance().WriteString("Options", "CatalogueTimeout", "10");
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    // The certificate list is static and would otherwise carry over into the next test, where a
    // certificate meant to be rejected could be accepted.
    CKVSession::ExtraCertificates().clear();
    Profile::Instance().WriteString("Options", "CatalogueAddress", "");
    // Both lists start empty, so a test that sets nothing asserts that no address was refused.
    EXPECT_EQ(refused, expectedRefused);
  }

  // A dialog over the stub, its first search done.
  std::unique_ptr<CFamilyLookupDlg> Open(const Stub& stub, const QString& family) {
    // Address and family name must be set before events are processed, since the search runs
    // inside those calls and is finished on return. A test that expects a message box therefore
    // calls CloseNextMessage() before Open().
    Profile::Instance().WriteString("Options", "CatalogueAddress", stub.Base().toStdString());
    auto d = std::make_unique<CFamilyLookupDlg>();
    d->familyName = family;
    d->show();
    QApplication::processEvents();  // the search posted at the start
    QApplication::processEvents();
    return d;
  }
  // Rows as "id type name".
  static QStringList Rows(CFamilyLookupDlg* d) {
    QStringList out;
    QTreeWidget* list = d->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      out << QStringLiteral("%1 %2 %3").arg(item->text(0), item->text(1), item->text(2));
    }
    return out;
  }
  // Answers the next message box, counting it.
  void CloseNextMessage() {
    // Must be armed before the step that opens the box, because a modal box blocks its caller.
    // QMessageBox is itself a QDialog and so is tested first; another dialog is rejected, which
    // ends its modal loop, and is not counted.
    WhenModal([this](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        ++messages;
        lastMessage = box->text();
        box->done(QMessageBox::Ok);
      } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
      }
    });
  }

  ScopedHooks hooks_;
  // The comparison is exact, in order and number, so one expected address that is requested twice
  // still fails.
  QStringList refused, expectedRefused;
  UrlRecorder desktop;
  QString credentials;
  int prompts = 0;
  // Runs on through all the blocks of one test; a block that checks it after an earlier message
  // sets it back to 0 first.
  int messages = 0;
  QString lastMessage;
};

// The search body is a count followed by id, name and type for each font: 2, then 17 Alpha and 18
// Beta. Callers put the hex of the sample picture in place of %1.
const char kTwoFonts[] =
    R"([{"match": "/fontnav/findfonts", "body": "2,17,Alpha,TrueType,18,Beta,Type1"},
        {"match": "/fontnav/fontsample", "body_hex": "%1", "headers": {"Content-Type": "image/png"}}])";

}  // namespace

// Builds strings without sending anything. A space becomes a plus sign, and text is encoded as
// Latin-1: the accented letter gives the single byte %E9, where UTF-8 would give two. Dash,
// underscore and dot stay as they are.
TEST(FamilyLookupAddresses, QueriesAreEncodedAndBuiltFromTheBase) {
  struct CASE {
    Use use;
    QString text;
    int id, width, height;
    QString expected;
  };
  const QString b = "https://catalogue.example";
  const CASE cases[] = {
      {Use::kSearch, "Sans New", 0, 0, 0, b + "/fontnav/findfonts?contains=Sans+New&source=Korvane+4.0"},
      {Use::kSearch, "A&B", 0, 0, 0, b + "/fontnav/findfonts?contains=A%26B&source=Korvane+4.0"},
      {Use::kSearch, "Caf\u00e9 #1/2", 0, 0, 0, b + "/fontnav/findfonts?contains=Caf%E9+%231%2F2&source=Korvane+4.0"},
      {Use::kSearch, "a-b_c.d", 0, 0, 0, b + "/fontnav/findfonts?contains=a-b_c.d&source=Korvane+4.0"},
      {Use::kSample, "The fox", 17, 1000, 93, b + "/fontnav/fontsample?handle=17&cell=48&text=The+fox&width=1000&height=93"},
      {Use::kTestDrive, {}, 18, 0, 0, b + "/Testdrive?id=18"},
      {Use::kHome, {}, 0, 0, 0, b},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    EXPECT_EQ(Address(b, c.use, c.text, c.id, c.width, c.height), c.expected);
  }
}

// The count is an upper bound, not a promise: "5,1,A,TrueType" gives one row. In " 3
// ,1,A,OpenType,2,B" the spaces around the count are ignored, the first row is complete, the
// second stops after its name with 2 fields and no type, and no third is made. A count that is no
// number fails the whole answer, while "0" succeeds with no rows.
TEST(FamilyLookupAnswers, FieldsBecomeRowsUntilOneIsMissing) {
  struct CASE {
    QByteArray text;
    bool ok;
    QStringList rows;  // "id|type|name|fields"
  };
  const CASE cases[] = {
      {"2,17,Alpha,TrueType,18,Beta,Type1", true, {"17|TT|Alpha|3", "18|PS|Beta|3"}},
      {"1,5,Gamma,truetype", true, {"5|TT|Gamma|3"}},
      {"0", true, {}},
      {" 3 ,1,A,OpenType,2,B", true, {"1|PS|A|3", "2||B|2"}},
      {"2,17", true, {"17|||1"}},
      {"x,17,Alpha,TrueType", false, {}},
      {"1,17/../../x,Alpha,TrueType", true, {"17|TT|Alpha|3"}},
      {"5,1,A,TrueType", true, {"1|TT|A|3"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    std::vector<ROW> rows;
    EXPECT_EQ(ParseAnswer(c.text, &rows), c.ok);
    QStringList got;
    // Type and name go in through one arg() call, so a percent sign in a name can't be taken for a
    // placeholder.
    for (const ROW& r : rows) got << QStringLiteral("%1|%2|%3|%4").arg(r.id).arg(r.type, r.name).arg(r.fields);
    EXPECT_EQ(got, c.rows);
  }
}

// Follows one search from the request to the opened page: the list is filled, its first row is
// selected and its sample fetched without a click, and Visit follows the previewed font.
TEST_F(LookupTest, ASearchListsItsFontsAndPreviewsTheFirst) {
  Stub stub;
  stub.SetAnswers(QString::fromLatin1(kTwoFonts).arg(Hex(PngBytes())));
  auto d = Open(stub, "Sans New");
  EXPECT_EQ(Rows(d.get()), QStringList({"17 TT Alpha", "18 PS Beta"}));
  EXPECT_TRUE(d->List()->topLevelItem(0)->isSelected());
  EXPECT_TRUE(d->Browser()->HasPicture());
  const QStringList log = stub.Log();
  // One request for the search and one for the first font's sample. This is an ASSERT because both
  // entries are indexed below.
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith("GET /fontnav/findfonts?contains=Sans+New&source=Korvane+4.0")) << log[0].toStdString();
  EXPECT_TRUE(log[1].contains("handle=17&cell=48&text=The+quick+brown+fox")) << log[1].toStdString();
  // The width asked for is fixed at 1000, while the height follows the preview area's actual
  // height.
  EXPECT_TRUE(log[1].contains(QStringLiteral("width=1000&height=%1").arg(d->Browser()->height())));
  EXPECT_TRUE(d->windowTitle().contains("127.0.0.1"));

  // Visit opens the test drive of the previewed id; a double click on Beta
  // previews it and Visit then opens its page.
  QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kVisitId), Qt::LeftButton);
  QTreeWidget* list = d->List();
  // visualItemRect gives viewport coordinates, so the clicks have to go to the viewport and not to
  // the list widget.
  const QRect beta = list->visualItemRect(list->topLevelItem(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, beta.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, beta.center());
  QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kVisitId), Qt::LeftButton);
  EXPECT_EQ(desktop.opened, QStringList({stub.Base() + "/Testdrive?id=17", stub.Base() + "/Testdrive?id=18"}));
  // Visit goes to the desktop recorder and not to the stub, so the last logged request is still
  // the sample of Beta.
  EXPECT_TRUE(stub.Log().last().contains("handle=18"));
}

TEST_F(LookupTest, AnswersThatListNothing) {
  Stub stub;
  {
    SCOPED_TRACE("0 fonts: an empty list and no preview");
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "0"}])");
    auto d = Open(stub, "Nothing");
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    // The search alone was sent; with no row there is no sample to ask for.
    EXPECT_EQ(stub.Log().size(), 1);
    // Visit before any preview opens the home address.
    QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kVisitId), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList({stub.Base()}));
  }
  {
    SCOPED_TRACE("a first field that is no number leaves the sample as it was");
    stub.SetAnswers(QString::fromLatin1(kTwoFonts).arg(Hex(PngBytes())));
    auto d = Open(stub, "Alpha");
    // Without a picture here, the check after the second search would prove nothing about the
    // sample being kept.
    ASSERT_TRUE(d->Browser()->HasPicture());
    // The dialog stays open while the rules change, so the Check button below runs a second search
    // against the new answer.
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "many,17,Alpha,TrueType"}])");
    QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kCheckId), Qt::LeftButton);
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    EXPECT_TRUE(d->Browser()->HasPicture());
  }
  {
    SCOPED_TRACE("a one-character name asks nothing and empties the sample");
    stub.SetAnswers(QString::fromLatin1(kTwoFonts).arg(Hex(PngBytes())));
    auto d = Open(stub, "Alpha");
    ASSERT_TRUE(d->Browser()->HasPicture());
    // Drops the requests of the first search, so an empty log below means that the Check button
    // sent nothing.
    stub.ClearLog();
    auto* family = d->Item<QLineEdit>(CFamilyLookupDlg::kFamilyId);
    // Selecting the text first makes the typed letter replace the whole name; otherwise it would
    // be added to "Alpha".
    family->selectAll();
    QTest::keyClicks(family, "A");
    QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kCheckId), Qt::LeftButton);
    EXPECT_TRUE(stub.Log().isEmpty());
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    EXPECT_FALSE(d->Browser()->HasPicture());
  }
}

// Each case sets rules that end at /list or lead nowhere, and a fresh dialog searches against
// them. In the second case /list would answer, but it lies two steps away: findfonts to /again,
// then /again to /list. The empty list shows that the second step isn't taken.
TEST_F(LookupTest, RedirectionsAreFollowedOnce) {
  Stub stub;
  const QString list = R"({"match": "/list", "body": "1,5,Gamma,TrueType"})";
  struct CASE {
    const char* name;
    QString rules;
    QStringList rows;
  };
  const CASE cases[] = {
      {"a 302 with Location is followed",
       QStringLiteral(R"([{"match": "/fontnav/findfonts", "status": 302, "headers": {"Location": "%1/list"}}, %2])")
           .arg(stub.Base(), list),
       {"5 TT Gamma"}},
      {"a second redirection fails",
       QStringLiteral(R"([{"match": "/fontnav/findfonts", "status": 302, "headers": {"Location": "%1/again"}},
                          {"match": "/again", "status": 301, "headers": {"Location": "%1/list"}}, %2])")
           .arg(stub.Base(), list),
       {}},
      {"a 302 without Location", R"([{"match": "/fontnav/findfonts", "status": 302}])", {}},
      {"a redirection to an address that is not http",
       R"([{"match": "/fontnav/findfonts", "status": 303, "headers": {"Location": "ftp://127.0.0.1/list"}}])", {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    stub.SetAnswers(c.rules);
    auto d = Open(stub, "Gamma");
    EXPECT_EQ(Rows(d.get()), c.rows);
    // Failed redirections are silent: the list stays empty and no message box appears.
    EXPECT_EQ(messages, 0);
  }
}

TEST_F(LookupTest, FailuresAndLimits) {
  {
    SCOPED_TRACE("a refused connection shows the system's reason");
    // Listening for a moment makes the system pick a free port. Once the probe is gone nothing
    // accepts connections there, so the dialog's attempt is refused.
    int closedPort = 0;
    {
      QTcpServer probe;
      ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
      closedPort = probe.serverPort();
    }
    Profile::Instance().WriteString("Options", "CatalogueAddress",
                                    QStringLiteral("http://127.0.0.1:%1").arg(closedPort).toStdString());
    CFamilyLookupDlg d;
    d.familyName = "Alpha";
    // Armed before events run, since the box opens from inside the search and blocks until it is
    // closed.
    CloseNextMessage();
    d.EnsureInitialised();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(lastMessage.isEmpty());
    EXPECT_TRUE(Rows(&d).isEmpty());
  }
  Stub stub;
  {
    SCOPED_TRACE("an answer of 20 KB lists all its fonts");
    QString body = "700";
    // Each entry is 33 characters, so 700 of them and the count make 23103. The ids run from 1000
    // to 1699, and row 699 is therefore "Family Number 1699".
    for (int i = 0; i < 700; ++i) body += QStringLiteral(",%1,Family Number %1,TrueType").arg(1000 + i);
    ASSERT_GT(body.size(), 20000);
    stub.SetAnswers(QStringLiteral(R"([{"match": "/fontnav/findfonts", "body": "%1"}])").arg(body));
    auto d = Open(stub, "Family");
    EXPECT_EQ(d->List()->topLevelItemCount(), 700);
    EXPECT_EQ(d->List()->topLevelItem(699)->text(2), "Family Number 1699");
  }
  {
    SCOPED_TRACE("an answer past the limit lists what was read and says so");
    QString body = "100000";
    // Runs at least 1000 characters past 1 << 20, the 1024 KB that the message names. That takes
    // roughly 48700 entries, well under the declared 100000, so the row count checked below comes
    // from the text read and not from the count.
    for (int i = 0; body.size() < (1 << 20) + 1000; ++i) body += QStringLiteral(",%1,F%1,TrueType").arg(i);
    stub.SetAnswers(QStringLiteral(R"([{"match": "/fontnav/findfonts", "body": "%1"}])").arg(body));
    // The refused connection above already counted one message.
    messages = 0;
    CloseNextMessage();
    auto d = Open(stub, "Family");
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(lastMessage.contains("1024 KB"));
    EXPECT_GT(d->List()->topLevelItemCount(), 1000);
    EXPECT_LT(d->List()->topLevelItemCount(), 100000);
  }
  {
    SCOPED_TRACE("a 401 over http fails and asks for nothing");
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "1,5,Gamma,TrueType", "auth": "me:secret"}])");
    // Credentials are ready, so a prompt would succeed; a count of 0 therefore means that the
    // dialog never asked over plain http.
    credentials = "me:secret";
    auto d = Open(stub, "Gamma");
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    EXPECT_EQ(prompts, 0);
    // The log is not cleared in this test, so this covers all requests made to this stub so far.
    EXPECT_FALSE(stub.Log().join('\n').contains("Basic"));
  }
  {
    SCOPED_TRACE("samples that are no picture, or too large, leave the area empty");
    // One pixel too wide but only 2 high, so the picture is small in bytes and it is the side
    // length that gets it turned down.
    const QByteArray big = PngBytes(QSize(CWebBrowser2::kMaxSide + 1, 2));
    for (const QString& hex : {Hex(QByteArray("<html><body><script>alert(1)</script></body></html>")), Hex(big)}) {
      stub.SetAnswers(QString::fromLatin1(kTwoFonts).arg(hex));
      auto d = Open(stub, "Alpha");
      // A bad sample does not affect the search result; both rows stay listed.
      EXPECT_EQ(Rows(d.get()).size(), 2);
      EXPECT_FALSE(d->Browser()->HasPicture());
    }
  }
  {
    SCOPED_TRACE("an id that is no plain number builds every address from its number");
    stub.SetAnswers(QStringLiteral(R"([{"match": "/fontnav/findfonts", "body": "1,17/../../x,Alpha,TrueType"},
                                       {"match": "/fontnav/fontsample", "body_hex": "%1"}])")
                        .arg(Hex(PngBytes())));
    desktop.opened.clear();
    auto d = Open(stub, "Alpha");
    EXPECT_EQ(Rows(d.get()), QStringList({"17 TT Alpha"}));
    EXPECT_TRUE(stub.Log().last().contains("handle=17&cell=48"));
    QTest::mouseClick(d->GetDlgItem(CFamilyLookupDlg::kVisitId), Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList({stub.Base() + "/Testdrive?id=17"}));
  }
  {
    SCOPED_TRACE("the loopback guard refuses another host before connecting");
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "status": 302, "headers": {"Location": "http://192.0.2.1/list"}}])");
    auto d = Open(stub, "Gamma");
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    // Read by TearDown(), which then requires that this address was refused exactly once.
    expectedRefused = {"http://192.0.2.1/list"};
  }
}

// The search waits in a loop that still handles events, which is how the timer below can fire and
// look at the dialog halfway through. It fires after 300 ms, while the stub still holds its answer
// back.
TEST_F(LookupTest, WaitingTakesNoClick) {
  Stub stub;
  stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "1,5,Gamma,TrueType", "delay": 1.0}])");
  Profile::Instance().WriteString("Options", "CatalogueAddress", stub.Base().toStdString());
  CFamilyLookupDlg d;
  d.familyName = "Gamma";
  d.EnsureInitialised();
  bool busy = false, cursor = false, visible = false;
  // Results are stored in flags and checked after the wait, once the search has ended. The last
  // flag shows that this body ran to its end; whether the dialog is still open is checked
  // separately below.
  QTimer::singleShot(300, [&] {
    busy = d.Busy();
    cursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    // Neither a second search nor closing gets in while the answer waits.
    QTest::mouseClick(d.GetDlgItem(CFamilyLookupDlg::kCheckId), Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    visible = true;
  });
  d.show();
  QApplication::processEvents();
  // Gives a click or key press that was merely postponed time to take effect, so that the single
  // search counted below is conclusive.
  QTest::qWait(100);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(cursor);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(stub.Log().filter("findfonts").size(), 1);
  EXPECT_EQ(Rows(&d), QStringList({"5 TT Gamma"}));
  EXPECT_FALSE(d.Busy());
  // The wait cursor is set for the whole application, so one left behind would show in all its
  // windows.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LookupTest, OverHttps) {
  Stub stub(true);
  // The stub's certificate is self-signed, so this one entry is all the client needs to verify it.
  const QList<QSslCertificate> certs = QSslCertificate::fromPath(stub.cert);
  ASSERT_EQ(certs.size(), 1);
  {
    SCOPED_TRACE("a certificate not trusted shows the error and no list");
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "1,5,Gamma,TrueType"}])");
    CloseNextMessage();
    auto d = Open(stub, "Gamma");
    QApplication::processEvents();
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(Rows(d.get()).isEmpty());
  }
  // From here on the same stub is accepted, so the blocks below test what happens after a
  // successful handshake. TearDown() empties the list again.
  CKVSession::ExtraCertificates() = certs;
  {
    SCOPED_TRACE("a trusted stub answers");
    auto d = Open(stub, "Gamma");
    EXPECT_EQ(Rows(d.get()), QStringList({"5 TT Gamma"}));
  }
  {
    SCOPED_TRACE("a 401 asks for credentials once and sends them");
    stub.SetAnswers(R"([{"match": "/fontnav/findfonts", "body": "1,5,Gamma,TrueType", "auth": "me:secret"}])");
    credentials = "me:secret";
    stub.ClearLog();
    auto d = Open(stub, "Gamma");
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Rows(d.get()), QStringList({"5 TT Gamma"}));
    const QStringList searches = stub.Log().filter("findfonts");
    // The first request goes out without credentials and gets the 401; the second repeats it with
    // them. The log was cleared just before, so earlier searches don't count.
    ASSERT_EQ(searches.size(), 2);
    EXPECT_TRUE(searches[0].endsWith(" -"));
    EXPECT_TRUE(searches[1].endsWith("Basic bWU6c2VjcmV0"));
  }
  {
    SCOPED_TRACE("refused credentials leave the list empty without a message");
    credentials = "me:wrong";
    // Resets the count because a new dialog asks again, even though the previous one was let in.
    // One prompt also means that a refusal doesn't lead to a second question.
    prompts = 0;
    messages = 0;
    auto d = Open(stub, "Gamma");
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    EXPECT_EQ(messages, 0);
  }
  {
    SCOPED_TRACE("a redirection from https to http is refused");
    // The target is still on loopback, so the address guard would let it through; what stops it is
    // the change from https to http.
    stub.SetAnswers(QStringLiteral(R"([{"match": "/fontnav/findfonts", "status": 302, "headers": {"Location": "http://127.0.0.1:%1/list"}}])")
                        .arg(stub.port));
    stub.ClearLog();
    auto d = Open(stub, "Gamma");
    EXPECT_TRUE(Rows(d.get()).isEmpty());
    EXPECT_EQ(stub.Log().size(), 1);
    EXPECT_EQ(messages, 0);
  }
}

// Runs the action on the next modal window above the given one.
void WhenModalOver(QWidget* below, std::function<void(QWidget*)> action) {
  // Looks again on each turn of the event loop until a modal window other than the given one is
  // active. Font Info is itself modal, so it has to be told apart from the lookup opened over it.
  // Both arguments are captured by value because this function returns before the timer fires.
  QTimer::singleShot(0, [below, action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == below) {
      WhenModalOver(below, action);
      return;
    }
    action(w);
  });
}

// From Font Info's key names page in the real main window.
class LookupMainPath : public MainWindowFixture {};

TEST_F(LookupMainPath, TheKeyNamesPageChecksDejaVuSans) {
  EnsureTestApp();
  UrlRecorder desktop;
  // This test runs on the main window fixture, so it sets up the recorder and the guard itself and
  // undoes the handlers at its end.
  for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, &desktop, "open");
  QStringList refused;
  // Declared after refused, which the guard below captures by reference, so the hooks are
  // destroyed before the list they write to.
  ScopedHooks hooks;
  hooks->session.addressGuard = [&](const QUrl& url) {
    if (url.host() == QLatin1String("127.0.0.1")) return true;
    refused << url.toString();
    return false;
  };
  RegisterFontInfoDialog();
  Stub stub;
  stub.SetAnswers(QString::fromLatin1(kTwoFonts).arg(Hex(PngBytes(QSize(200, 40)))));
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));

  // Without an address the button is off and nothing is asked.
  Profile::Instance().WriteString("Options", "CatalogueAddress", "");
  // Starts as true so that the check below fails if the dialog never appears and the lambda
  // doesn't run.
  bool enabledWithout = true;
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CTrueTypeDlg*>(w);
    ASSERT_TRUE(d);
    QApplication::processEvents();
    auto* page = dynamic_cast<CTTO_KeyNames*>(d->Page(0));
    ASSERT_TRUE(page);
    enabledWithout = page->GetDlgItem(CTTO_KeyNames::kCatalogueId)->isEnabled();
    d->done(IDCANCEL);
  });
  // Blocks until the lambda above closes the dialog, so it has to be armed first and its results
  // can be read right after.
  frame->FontInfo(-1);
  EXPECT_FALSE(enabledWithout);
  EXPECT_TRUE(stub.Log().isEmpty());

  // Font Info is opened afresh below, now with an address set, and the button is expected to be
  // on.
  Profile::Instance().WriteString("Options", "CatalogueAddress", stub.Base().toStdString());
  QStringList rows;
  bool picture = false;
  QString searched;
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CTrueTypeDlg*>(w);
    ASSERT_TRUE(d);
    QApplication::processEvents();
    auto* page = dynamic_cast<CTTO_KeyNames*>(d->Page(0));
    ASSERT_TRUE(page);
    QWidget* button = page->GetDlgItem(CTTO_KeyNames::kCatalogueId);
    ASSERT_TRUE(button->isEnabled());
    // Armed before the click, because the click opens the lookup as a modal dialog and doesn't
    // return until that is closed.
    WhenModalOver(d, [&](QWidget* lw) {
      auto* lookup = dynamic_cast<CFamilyLookupDlg*>(lw);
      ASSERT_TRUE(lookup);
      // The search starts once the dialog shows.
      for (int i = 0; i < 200 && !lookup->Browser()->HasPicture(); ++i) QTest::qWait(25);
      for (int i = 0; i < lookup->List()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lookup->List()->topLevelItem(i);
        rows << item->text(0) + " " + item->text(1) + " " + item->text(2);
      }
      picture = lookup->Browser()->HasPicture();
      searched = lookup->Item<QLineEdit>(CFamilyLookupDlg::kFamilyId)->text();
      Grab(lookup, "familylookup_dejavu");
      QTest::mouseClick(lookup->GetDlgItem(CFamilyLookupDlg::kVisitId), Qt::LeftButton);
      QTest::mouseClick(lookup->Item<QPushButton>(IDOK), Qt::LeftButton);
      // Font Info is closed from a later turn of the event loop, so the lookup and the button
      // click that opened it can finish first.
      QTimer::singleShot(0, [d] { d->done(IDCANCEL); });
    });
    QTest::mouseClick(button, Qt::LeftButton);
  });
  frame->FontInfo(-1);
  // The name was taken over from the open font; nothing was typed into the lookup.
  EXPECT_EQ(searched, "DejaVu Sans");
  EXPECT_EQ(rows, QStringList({"17 TT Alpha", "18 PS Beta"}));
  EXPECT_TRUE(picture);
  const QStringList log = stub.Log();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log[0].startsWith("GET /fontnav/findfonts?contains=DejaVu+Sans&")) << log[0].toStdString();
  EXPECT_EQ(desktop.opened, QStringList({stub.Base() + "/Testdrive?id=17"}));
  // Checked here because this fixture has no comparison of refused addresses in its TearDown().
  EXPECT_TRUE(refused.isEmpty());
  // The recorder is a local object, so the handlers pointing at it must go before the test
  // returns.
  for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  Profile::Instance().WriteString("Options", "CatalogueAddress", "");
}

#include "familylookup_test.moc"

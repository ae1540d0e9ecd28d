// The identification, coverage, PCLT and export pages of the Font Info
// dialog in the real main window, driven through their widgets on DejaVu
// Sans and on small fonts made in code; generated fonts read back with
// fontTools and checked with ots-sanitize, a Type 1 font with t1disasm.
// Pictures go to the build folder (test-pictures/fontinfo_*.png).
#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QUrl>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "dialogs/fontinfo/coveragepages.h"
#include "dialogs/fontinfo/exportpages.h"
#include "dialogs/fontinfo/identpages.h"
#include "dialogs/fontinfo/pcltpages.h"
#include "dialogs/fontselectdlg.h"
#include "model/exportsettings.h"
#include "model/fontinfo.h"
#include "model/options.h"
#include "model/ttinfo.h"
#include "platform/profile.h"
#include "tests/dialogs/fontinfo/fontinfo_support.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "ui/controls.h"

namespace {

namespace fs = std::filesystem;
using namespace fontinfotest;

// Sets TZ for one test (the pickers show local time).
class ScopedTimeZone {
 public:
  // Both assignments hang on the one if through the comma operator. The old value is copied into a
  // string because setenv may invalidate the pointer getenv returned.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
    // The C library may keep the zone it read earlier; tzset makes it read TZ again, here and
    // after the restore.
    tzset();
  }
  ~ScopedTimeZone() {
    // A TZ that was unset is removed again rather than set to an empty string, which the C library
    // can read as a zone of its own.
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ from one set to an empty string; saved_ is empty in both cases.
  bool had_ = false;
};

// A picture that can't be written fails the test but doesn't stop it.
void Save(QWidget* w, const char* name) {
  EXPECT_TRUE(w->grab().save(TestPictureDir() + "/fontinfo_" + name + ".png"));
}

// The lines "key=value" a script printed.
std::map<std::string, std::string> Values(const std::string& out) {
  std::map<std::string, std::string> v;
  std::istringstream in(out);
  std::string line;
  // The split is at the first '=', so a value may hold more of them. A line without '=' is
  // dropped, and a key printed twice keeps its last value.
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return v;
}

// Reads the font with fontTools, so that the checks don't rest on the program's own reader. A
// script that fails gives a test failure and a map without its keys; the at() calls of the tests
// then throw instead of comparing empty text.
std::map<std::string, std::string> ReadFont(const std::string& path) {
  // The vendor is printed with %r so that zero bytes show as \x00. The PCLT format takes the first
  // 54 bytes; items 1, 7, 8 and 9 are the font number, the symbol set, the typeface and the
  // character complement.
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
o = f["OS/2"]
p = o.panose
print("panose=" + " ".join(str(getattr(p, k)) for k in ("bFamilyType", "bSerifStyle", "bWeight",
      "bProportion", "bContrast", "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline",
      "bXHeight")))
print("class=%d" % o.sFamilyClass)
print("vendor=%r" % o.achVendID)
print("fstype=%d" % o.fsType)
print("cp1=%d" % o.ulCodePageRange1)
print("cp2=%d" % o.ulCodePageRange2)
print("ur=%d %d %d %d" % (o.ulUnicodeRange1, o.ulUnicodeRange2, o.ulUnicodeRange3, o.ulUnicodeRange4))
# fontTools drops the high word of a date after 2040: the raw field.
print("created=%d" % int.from_bytes(f.reader["head"][20:28], "big"))
print("uid=%s" % f["name"].getDebugName(3))
if "PCLT" in f:
    # fontTools keeps the table as bytes.
    import struct
    t = struct.unpack(">IIHHHHHH16s8s6sbbBB", f.reader["PCLT"][:54])
    print("pclt=%d %d %r %s" % (t[1], t[7], t[8], t[9].hex()))
else:
    print("pclt=none")
)";
  // After -c and the script, the path arrives as sys.argv[1].
  const testproc::RESULT r = testproc::Python({"-c", script, path});
  EXPECT_EQ(r.status, 0) << r.out;
  return Values(r.out);
}

// The sanitizer writes its output beside the input with ".ots" added, so the path must lie in a
// folder that can be written to, such as the temporary folders used here. Its messages are merged
// into the output to be shown on failure.
void Sanitized(const std::string& path) {
  const testproc::RESULT ots =
      testproc::Run({sysfiles::kOtsSanitize, path, path + ".ots"}, testproc::STDERR::kMerged);
  EXPECT_EQ(ots.status, 0) << ots.out;
}

QStringList Texts(QListWidget* list) {
  QStringList t;
  for (int i = 0; i < list->count(); i++) t << list->item(i)->text();
  return t;
}

// The Font Info main path on DejaVu Sans: its PANOSE by name, its code
// pages, then a vendor code and an fsType entry chosen, in the font made.
TEST_F(FontInfoDialog, DejaVuSansIdentificationAndCoverage) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  // The expected values come from the installed font file itself, so the PANOSE and code page
  // checks follow whichever version of DejaVu Sans is there.
  const auto before = ReadFont(sysfiles::kDejaVuSans);
  const uint32 cp1 = uint32(std::stoul(before.at("cp1"))),
               cp2 = uint32(std::stoul(before.at("cp2")));
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    auto* panose = PageAt<CTTO_IdentPanose>(d, kPanose);
    // An ASSERT inside this function leaves only the function given to RunInfo, not the test; the
    // checks after RunInfo still run.
    ASSERT_TRUE(panose);
    QStringList shown;
    // The ten digit fields have consecutive ids, in the order of the PANOSE bytes.
    for (int i = 0; i < 10; i++) shown << panose->GetDlgItemText(CTTO_IdentPanose::kDigit0Id + i);
    EXPECT_EQ(shown.join(' ').toStdString(), before.at("panose"));
    auto* kind = panose->Item<QComboBox>(CTTO_IdentPanose::kKindId);
    auto* record = panose->Item<QComboBox>(CTTO_IdentPanose::kRecordId);
    auto* value = panose->Item<QComboBox>(CTTO_IdentPanose::kValueId);
    EXPECT_EQ(kind->currentText(), "Latin Text");
    EXPECT_EQ(record->currentText(), "Serif Style");
    EXPECT_EQ(value->currentText(), "Normal Sans");  // 11
    // The record list leaves out the family kind, so row r shows digit r + 1: row 1 is the weight,
    // digit 2. Only the record shown changes here, so the PANOSE must come out of the generated
    // font unchanged.
    Pick(record, 1);
    EXPECT_EQ(value->currentText(), "Medium");  // weight 6
    Save(d, "panose");

    Choose(d, kCodepages);
    auto* pages = PageAt<CTTO_Codepages>(d, kCodepages);
    QStringList want;
    for (int e = 0; e < fontinfo::CODEPAGES::kEntries; e++) {
      const int bit = fontinfo::CODEPAGES::EntryBit(e);
      // The 64 code page bits lie in two words. Bit 2 is bit 2 of cp1; bit 63 is in cp2 at 63 & 31
      // = 31. Since the names are gathered in entry order, the comparison below checks the order
      // of the list too.
      if (((bit < 32 ? cp1 : cp2) >> (bit & 31)) & 1)
        want << QString::fromStdString(fontinfo::CODEPAGES::EntryText(e));
    }
    // Keeps the next check from passing on two empty lists.
    EXPECT_FALSE(want.isEmpty());
    EXPECT_EQ(Texts(pages->Item<QListWidget>(CTTO_Codepages::kSupportedId)), want);
    Save(d, "codepages");

    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    auto* vendor = ident->Item<QComboBox>(CTTO_Ident::kVendorId);
    EXPECT_EQ(vendor->currentText(), "PfEd");
    // Looked up by text, since the row depends on the vendor data file.
    const int gnu = vendor->findText("GNU");
    ASSERT_GE(gnu, 0) << "data/data/vendor.dat lists GNU";
    Pick(vendor, gnu);
    EXPECT_EQ(ident->GetDlgItemText(CTTO_Ident::kLinkId), "GNU");
    Save(d, "ident");

    Choose(d, kEmbedding);
    auto* embedding = PageAt<CTTO_Embedding>(d, kEmbedding);
    // Row 2 is stored as fsType 4, as the generated font shows below; row 3, used in the next
    // test, as 8.
    Pick(embedding->Item<QComboBox>(CTTO_Embedding::kListId), 2);
    Save(d, "embedding");
    Click(d->Item<QPushButton>(IDOK));
  });
  // The length is given so that the zero byte counts; a plain C string would end after "GNU".
  EXPECT_EQ(std::string(font->info.vendor, 4), std::string("GNU\0", 4));
  // The folder is deleted with this object, and with it the font and the sanitizer's copy.
  QTemporaryDir dir;
  const std::string out = (dir.path() + "/dejavu.ttf").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, out.c_str(), 0, 3, g_fontList.current), 0);
  const auto after = ReadFont(out);
  // Padded with zero bytes, as a code shorter than four is stored.
  EXPECT_EQ(after.at("vendor"), "'GNU\\x00'");
  EXPECT_EQ(after.at("fstype"), "4");
  EXPECT_EQ(after.at("panose"), before.at("panose"));
  Sanitized(out);
}

// Every page's edits reach a generated TrueType font; the PCLT table only
// with "Export the PCLT table".
TEST_F(FontInfoDialog, AGeneratedFontCarriesTheIdentification) {
  // With local time equal to UTC, the 12:00 entered below is stored without a shift.
  ScopedTimeZone utc("UTC");
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  QTemporaryDir dir;
  // Written before any edit, as proof that the PCLT table found later comes from the switch on the
  // first PCLT page.
  const std::string plain = (dir.path() + "/plain.ttf").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, plain.c_str(), 0, 3, g_fontList.current), 0);
  EXPECT_EQ(ReadFont(plain).at("pclt"), "none");

  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    auto* panose = PageAt<CTTO_IdentPanose>(d, kPanose);
    // The fourth digit, 9, is the monospaced proportion; it is also what sets is_fixed_pitch,
    // checked at the end.
    const char* digits[10] = {"2", "4", "8", "9", "2", "2", "5", "2", "3", "4"};
    for (int i = 0; i < 10; i++)
      Type(panose->GetDlgItem(CTTO_IdentPanose::kDigit0Id + i), digits[i]);

    Choose(d, kIbm);
    auto* ibm = PageAt<CTTO_IdentIBM>(d, kIbm);
    // Rows are not class numbers: row 7 is stored as class 8. With subclass row 2 the family class
    // becomes 0x0802, the class in the high byte and the subclass in the low one.
    Pick(ibm->Item<QComboBox>(CTTO_IdentIBM::kClassId), 7);     // Sans Serif
    Pick(ibm->Item<QComboBox>(CTTO_IdentIBM::kSubclassId), 2);  // Humanist

    Choose(d, kCodepages);
    auto* pages = PageAt<CTTO_Codepages>(d, kCodepages);
    // Starts from no supported pages, so that cp1 and cp2 can be compared with exactly the two
    // bits added below.
    Click(pages->GetDlgItem(CTTO_Codepages::kResetId));
    auto* available = pages->Item<QListWidget>(CTTO_Codepages::kAvailableId);
    // 1251 (bit 2) and 437 (bit 63) by double clicks.
    for (const char* text : {"1251\tCyrillic", "437\tUS"}) {
      // Searched anew on each pass, because a double click may change the list and the items in
      // it.
      const auto found = available->findItems(text, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      const QRect r = available->visualItemRect(found[0]);
      // Scrolling moves the item, so the rectangles for the clicks are taken after it. They are in
      // viewport coordinates, and the viewport is also the widget that gets the mouse events of a
      // list.
      available->scrollToItem(found[0]);
      QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                        available->visualItemRect(found[0]).center());
      QTest::mouseDClick(available->viewport(), Qt::LeftButton, {},
                         available->visualItemRect(found[0]).center());
      (void)r;
    }

    Choose(d, kRanges);
    auto* ranges = PageAt<CTTO_Ranges>(d, kRanges);
    // With the ranges cleared first, bits 0 and 2 alone give 1 + 4 = 5 in the first word and 0 in
    // the other three.
    Click(ranges->GetDlgItem(CTTO_Ranges::kDeselectId));
    auto* list = ranges->Item<QListWidget>(CTTO_Ranges::kListId);
    list->item(0)->setCheckState(Qt::Checked);  // Basic Latin, bit 0
    list->item(2)->setCheckState(Qt::Checked);  // Latin Extended-A, bit 2

    Choose(d, kEmbedding);
    Pick(PageAt<CTTO_Embedding>(d, kEmbedding)->Item<QComboBox>(CTTO_Embedding::kListId), 3);

    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    // One letter more than the field holds; the generated font must have "KRVN".
    Type(ident->Item<QComboBox>(CTTO_Ident::kVendorId), "KRVNX");
    Type(ident->GetDlgItem(CTTO_Ident::kTTUidId), "Korvane: Test: 2045");
    // A date after 2040 needs more than 32 bits when counted from 1904: 4462776000 is above
    // 4294967295, so this also checks the high word of the field.
    ident->Item<QDateEdit>(CTTO_Ident::kDateId)->setDate(QDate(2045, 6, 1));
    ident->Item<QTimeEdit>(CTTO_Ident::kTimeId)->setTime(QTime(12, 0));

    Choose(d, kPcl1);
    Click(PageAt<CTTO_PCL1>(d, kPcl1)->GetDlgItem(CTTO_PCL1::kExportId));
    Choose(d, kPcl2);
    auto* p2 = PageAt<CTTO_PCL2>(d, kPcl2);
    // Converted sets the top bit of the font number. The vendor letter goes into the bits from 24
    // up and the unique id into the low ones: 0x80000000, 'K' (0x4B) and 4660 (0x1234) make
    // 0xCB001234.
    Click(p2->GetDlgItem(CTTO_PCL2::kConvertedId));
    Type(p2->GetDlgItem(CTTO_PCL2::kVendorId), "K");
    Type(p2->GetDlgItem(CTTO_PCL2::kUniqueId), "4660");
    Choose(d, kPcl4);
    auto* p4 = PageAt<CTTO_PCL4>(d, kPcl4);
    Type(p4->GetDlgItem(CTTO_PCL4::kTypefaceId), "Korvane Sans");
    // Typed in lower case to show that case doesn't matter. A symbol set is number * 32 + letter,
    // with A as 1: 8 * 32 + 21 = 277, the value in the table read below.
    Type(p4->GetDlgItem(CTTO_PCL4::kCharsetId), "8u");
    EXPECT_EQ(p4->Item<QComboBox>(CTTO_PCL4::kCharsetListId)->currentText(), "Roman-8");
    // Sixteen hex digits fill all eight bytes of the complement.
    Type(p4->GetDlgItem(CTTO_PCL4::kComplementId), "FFFFFFFF0000FFFE");
    // Page 3 after page 4 leaves the complement alone.
    Choose(d, kPcl3);
    Choose(d, kNote);
    Click(d->Item<QPushButton>(IDOK));
  });
  const std::string out = (dir.path() + "/edited.ttf").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, out.c_str(), 0, 3, g_fontList.current), 0);
  const auto v = ReadFont(out);
  EXPECT_EQ(v.at("panose"), "2 4 8 9 2 2 5 2 3 4");
  EXPECT_EQ(v.at("class"), std::to_string(0x0802));
  EXPECT_EQ(v.at("vendor"), "'KRVN'");
  EXPECT_EQ(v.at("fstype"), "8");
  EXPECT_EQ(v.at("cp1"), "4");
  // Code page bit 63 is bit 31 of the second word.
  EXPECT_EQ(v.at("cp2"), std::to_string(0x80000000u));
  EXPECT_EQ(v.at("ur"), "5 0 0 0");
  EXPECT_EQ(v.at("uid"), "Korvane: Test: 2045");
  // 2045-06-01 12:00 UTC in seconds since 1904.
  EXPECT_EQ(v.at("created"), std::to_string(2379931200LL + 2082844800LL));
  // The typeface field has 16 bytes, so the 12 characters of the name are followed by four spaces.
  EXPECT_EQ(v.at("pclt"), std::to_string(0x80000000u | (uint32('K') << 24) | 4660) +
                              " 277 b'Korvane Sans    ' ffffffff0000fffe");
  EXPECT_EQ(font->info.is_fixed_pitch, 1);  // proportion 9, monospaced
  Sanitized(out);
}

// A date the font does not set stays unset through a visit, also east of
// UTC; a picked one reads back as picked.
TEST_F(FontInfoDialog, CreationDateOfTheIdentificationPage) {
  // In a POSIX zone the sign is reversed: -3 means three hours ahead of UTC.
  ScopedTimeZone east("XST-3");
  FONT* font = AddFont(SmallFont("Dated"));
  // Both words zero stand for a date that is not set.
  font->ttinfo.head_creation[0] = font->ttinfo.head_creation[1] = 0;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIdent);
    // Goes to another page before OK, so that the identification page is left as well as entered;
    // neither step may turn the date its pickers show into a stored one.
    Choose(d, kNote);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->ttinfo.head_creation[0], 0u);
  EXPECT_EQ(font->ttinfo.head_creation[1], 0u);
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    ident->Item<QDateEdit>(CTTO_Ident::kDateId)->setDate(QDate(2045, 6, 1));
    ident->Item<QTimeEdit>(CTTO_Ident::kTimeId)->setTime(QTime(12, 0));
    Click(d->Item<QPushButton>(IDOK));
  });
  // 12:00 in a zone three hours east is 09:00 UTC.
  EXPECT_EQ(MacTimeToUnix(font->ttinfo.head_creation), 2379931200LL - 3 * 3600);
  // A new dialog has to turn the stored UTC time back into local time; 09:00 UTC must show as
  // 12:00 again.
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    EXPECT_EQ(ident->Item<QDateEdit>(CTTO_Ident::kDateId)->date(), QDate(2045, 6, 1));
    EXPECT_EQ(ident->Item<QTimeEdit>(CTTO_Ident::kTimeId)->time(), QTime(12, 0));
    // "Now" sets the pickers to the current time.
    Click(ident->GetDlgItem(CTTO_Ident::kNowId));
    // Only the date is compared, as the time runs on between the click and the check.
    EXPECT_EQ(ident->Item<QDateEdit>(CTTO_Ident::kDateId)->date(), QDate::currentDate());
    Click(d->Item<QPushButton>(IDCANCEL));
  });
}

// QDesktopServices calls its handler by slot name, so this needs Q_OBJECT and a slot that takes a
// QUrl; the moc file included at the end supplies the code for it.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QStringList opened;
 public Q_SLOTS:
  // Fully encoded text makes the comparison with the expected address exact.
  void open(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }
};

// The link is clicked twice, once with a listed vendor and once while it is empty. Just one
// address may arrive, built from the host in the profile and the code as listed, "PfEd", not as
// typed.
TEST_F(FontInfoDialog, TheVendorLinkOpensTheRegistryPage) {
  Profile::Instance().WriteString("Options", "VendorRegistryHost", "registry.example.org");
  AddFont(SmallFont("Linked"));
  UrlCatcher catcher;
  // All three schemes are caught, so that no browser or file viewer starts and an address with the
  // wrong scheme still shows up in the comparison.
  for (const char* scheme : {"https", "http", "file"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    auto* vendor = ident->Item<QComboBox>(CTTO_Ident::kVendorId);
    auto* link = dynamic_cast<CStaticEx*>(ident->GetDlgItem(CTTO_Ident::kLinkId));
    ASSERT_TRUE(link);
    // Typed in another case: the listed code is found.
    Type(vendor, "pfed");
    EXPECT_EQ(link->text(), "DejaVu fonts team");
    QTest::mouseClick(link, Qt::LeftButton);
    // A code not listed empties the link.
    Type(vendor, "ZZZZ");
    EXPECT_EQ(link->text(), "");
    QTest::mouseClick(link, Qt::LeftButton);
    Click(d->Item<QPushButton>(IDCANCEL));
  });
  // The handlers name a local object and the profile is shared by the whole process, so both are
  // put back before the test ends.
  for (const char* scheme : {"https", "http", "file"}) QDesktopServices::unsetUrlHandler(scheme);
  Profile::Instance().WriteString("Options", "VendorRegistryHost", "");
  EXPECT_EQ(catcher.opened,
            QStringList{"https://registry.example.org/typography/links/vendor.asp?VID=PfEd"});
}

// The pitch flag follows the PANOSE proportion, but only after an edit. The dialog is run three
// times on the same font: a visit without edits, an edit to Monospaced and one to Modern, each
// checked in the font after OK.
TEST_F(FontInfoDialog, PanoseListsAndFields) {
  FONT* font = AddFont(SmallFont("Fixed"));
  font->info.is_fixed_pitch = 1;
  // An untouched visit leaves the unset PANOSE and the pitch alone.
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    auto* p = PageAt<CTTO_IdentPanose>(d, kPanose);
    // The page shows an unset PANOSE as kind 2. That is for display only: the font must still hold
    // 0 after OK.
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentPanose::kDigit0Id), "2");
    EXPECT_EQ(p->Item<QComboBox>(CTTO_IdentPanose::kKindId)->currentText(), "Latin Text");
    Choose(d, kNote);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.panose[0], 0);
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    auto* p = PageAt<CTTO_IdentPanose>(d, kPanose);
    auto* kind = p->Item<QComboBox>(CTTO_IdentPanose::kKindId);
    auto* record = p->Item<QComboBox>(CTTO_IdentPanose::kRecordId);
    auto* value = p->Item<QComboBox>(CTTO_IdentPanose::kValueId);
    Pick(kind, 1);  // No Fit
    // With No Fit as the kind there are no further records to choose, so both lists are disabled.
    EXPECT_FALSE(record->isEnabled());
    EXPECT_FALSE(value->isEnabled());
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentPanose::kDigit0Id), "1");
    Pick(kind, 5);  // Latin Symbol: Weight and AR && Contrast have no names
    for (int r : {1, 3}) {
      Pick(record, r);
      EXPECT_EQ(value->count(), 2) << record->currentText().toStdString();
    }
    Save(d, "panose_symbol");
    // A digit above 20 is refused with the range prompt.
    QString prompt;
    // Set up before the typing, because the message box is modal and Type doesn't return until it
    // is closed. The text is kept first, then done(0) closes the box.
    WhenModalOver(d, [&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) prompt = box->text();
      if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(0);
    });
    Type(p->GetDlgItem(CTTO_IdentPanose::kDigit0Id + 4), "25");
    EXPECT_EQ(prompt, "Please enter an integer between 0 and 20.");
    // Kind 2, proportion Monospaced: fixed pitch; then Modern: proportional.
    Pick(kind, 2);
    // Record row 2 is digit 3, and row 9 of its values is stored as 9, which is why panose[3] is
    // checked below.
    Pick(record, 2);
    Pick(value, 9);
    EXPECT_EQ(value->currentText(), "Monospaced");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.panose[0], 2);
  EXPECT_EQ(font->info.panose[3], 9);
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    auto* p = PageAt<CTTO_IdentPanose>(d, kPanose);
    Pick(p->Item<QComboBox>(CTTO_IdentPanose::kRecordId), 2);
    Pick(p->Item<QComboBox>(CTTO_IdentPanose::kValueId), 3);  // Modern
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.is_fixed_pitch, 0);
}

// Values that the lists don't know must survive a visit without edits; after that, one choice in
// the PCL list is followed through the linked ids.
TEST_F(FontInfoDialog, FamilyClassAndTypefaceIds) {
  FONT* font = AddFont(SmallFont("Ids"));
  font->info.pcl_id = 4242;  // not listed
  // Class 6 has no row in the class list, so the page shows "No Classification"; OK must still
  // keep 0x0601 and not write what is shown.
  font->ttinfo.os2_s_family_class = 0x0601;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIbm);
    auto* p = PageAt<CTTO_IdentIBM>(d, kIbm);
    EXPECT_EQ(p->Item<QComboBox>(CTTO_IdentIBM::kClassId)->currentText(), "No Classification");
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentIBM::kPclId), "4242");
    Choose(d, kNote);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.pcl_id, 4242);
  EXPECT_EQ(font->ttinfo.os2_s_family_class, 0x0601);
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIbm);
    auto* p = PageAt<CTTO_IdentIBM>(d, kIbm);
    // Switches the link on: choosing a PCL name then also sets the VP and MS ids that belong to
    // it.
    Click(p->GetDlgItem(CTTO_IdentIBM::kLinkId));
    auto* pcl = p->Item<QComboBox>(CTTO_IdentIBM::kPclNameId);
    Pick(pcl, pcl->findText("Baskerville"));
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentIBM::kPclId), "39");
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentIBM::kVpId), "33");
    EXPECT_EQ(p->Item<QComboBox>(CTTO_IdentIBM::kMsId)->currentText(), "Roman");
    Save(d, "ibm");
    // Typed key by key, a number and its beginnings ("-" is none) that
    // are not listed clear the name and link nothing.
    Type(p->GetDlgItem(CTTO_IdentIBM::kPclId), "-5");
    EXPECT_EQ(pcl->currentIndex(), -1);
    // The VP id stays at the one of Baskerville, since an unlisted number has nothing to link to.
    EXPECT_EQ(p->GetDlgItemText(CTTO_IdentIBM::kVpId), "33");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.pcl_id, -5);
  EXPECT_EQ(font->info.vp_id, 33);
  EXPECT_EQ(font->info.ms_id, 1);
}

// Each page starts from a value set directly in the font and is checked in the font after OK.
// Fields that were not edited, such as the width type, must come through unchanged.
TEST_F(FontInfoDialog, PcltPages) {
  FONT* font = AddFont(SmallFont("Printer"));
  // The top bit marks a converted font, so Converted starts checked. Choosing Native clears that
  // bit alone and leaves 77.
  font->pcl.fontNumber = 0x80000000u | 77;
  // This value has no row in the width list, so nothing is selected there; it must still be 1
  // after OK.
  font->pcl.widthType = 1;
  font->pcl.symbolSet = 277;
  // Cleared so that the box starts unchecked and the click turns it on. The click must reach both
  // the flag in the font and the export option in g_options.
  font->ttinfo.head_flags &= ~int32(kHeadAddCharacters);
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kMapping);
    auto* cmap = PageAt<CTTO_Cmap>(d, kMapping);
    EXPECT_FALSE(cmap->Item<QAbstractButton>(CTTO_Cmap::kAddId)->isChecked());
    Click(cmap->GetDlgItem(CTTO_Cmap::kAddId));
    Save(d, "cmap");
    Choose(d, kPcl1);
    Save(d, "pclt1");
    Choose(d, kPcl2);
    auto* p2 = PageAt<CTTO_PCL2>(d, kPcl2);
    EXPECT_TRUE(p2->Item<QAbstractButton>(CTTO_PCL2::kConvertedId)->isChecked());
    Click(p2->GetDlgItem(CTTO_PCL2::kNativeId));
    Save(d, "pclt2");
    Choose(d, kPcl3);
    auto* p3 = PageAt<CTTO_PCL3>(d, kPcl3);
    EXPECT_EQ(p3->Item<QComboBox>(CTTO_PCL3::kWidthTypeId)->currentIndex(), -1);
    Save(d, "pclt3");
    Choose(d, kPcl4);
    auto* p4 = PageAt<CTTO_PCL4>(d, kPcl4);
    EXPECT_EQ(p4->GetDlgItemText(CTTO_PCL4::kCharsetId), "8U");
    auto* sets = p4->Item<QComboBox>(CTTO_PCL4::kCharsetListId);
    EXPECT_EQ(sets->count(), 89);
    Pick(sets, sets->findText("Windows 3.1"));
    EXPECT_EQ(p4->GetDlgItemText(CTTO_PCL4::kCharsetId), "19U");
    // Four hex digits fill the first two bytes, 1 and 2; the third is checked as 0.
    Type(p4->GetDlgItem(CTTO_PCL4::kComplementId), "0102");
    Save(d, "pclt4");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_TRUE(font->ttinfo.head_flags & kHeadAddCharacters);
  EXPECT_EQ(g_options->exportSettings.TTEAddCharacters, 1);
  EXPECT_EQ(font->pcl.fontNumber, 77u);
  EXPECT_EQ(font->pcl.widthType, 1);
  EXPECT_EQ(font->pcl.symbolSet, 19 * 32 + 21);
  EXPECT_EQ(font->pcl.characterComplement[0], 1);
  EXPECT_EQ(font->pcl.characterComplement[1], 2);
  EXPECT_EQ(font->pcl.characterComplement[2], 0);
}

// Copying the PANOSE, identification and PCLT pages from another font takes
// its values as they stand, an unset PANOSE and date too.
TEST_F(FontInfoDialog, CopyingThePagesFromAnotherFont) {
  FONT* other = AddFont(SmallFont("Other"));
  other->info.is_fixed_pitch = 1;
  other->pcl.symbolSet = 277;
  other->info.vendor[0] = 'O';
  // The target gets a PANOSE and a date of its own, so that unset values taken from the other font
  // show as a change to zero.
  FONT* font = AddFont(SmallFont("Target"));
  const uint8 digits[10] = {2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
  std::copy(std::begin(digits), std::end(digits), font->info.panose);
  UnixTimeToMac(font->ttinfo.head_creation, 1700000000);
  // Copies into the current page, or into all pages if all is set. The answer to the picker is set
  // up before the Copy click, which opens it as a modal dialog. No font is chosen in it, so the
  // picker's own selection is the one copied.
  auto copyFrom = [&](CTrueTypeDlg* d, bool all) {
    WhenModalOver(d, [&](QWidget* w) {
      auto* picker = dynamic_cast<CFontSelectDlg*>(w);
      ASSERT_TRUE(picker);
      if (all)
        QTest::mouseClick(picker->Item<QRadioButton>(CFontSelectDlg::kAllDataId), Qt::LeftButton);
      QTest::mouseClick(picker->Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    Click(d->GetDlgItem(CTrueTypeDlg::kCopyId));
  };
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kPanose);
    copyFrom(d, false);
    EXPECT_EQ(PageAt<CTTO_IdentPanose>(d, kPanose)->GetDlgItemText(CTTO_IdentPanose::kDigit0Id + 1),
              "0");
    Choose(d, kIdent);
    copyFrom(d, false);
    Choose(d, kNote);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.panose[0], 0);
  EXPECT_EQ(font->info.panose[1], 0);
  // The pitch is copied from the other font; its PANOSE is all zeros and could not give it.
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
  EXPECT_EQ(font->ttinfo.head_creation[0], 0u);
  EXPECT_EQ(font->info.vendor[0], 'O');
  RunInfo([&](CTrueTypeDlg* d) {
    // The first run copied two pages only. The symbol set can come over just with the choice of
    // all data.
    copyFrom(d, true);
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->pcl.symbolSet, 277);
}

// The Unicode ranges Auto sets the bits fontTools sets for DejaVu Sans,
// apart from the bits whose ranges differ between the two range tables.
TEST_F(FontInfoDialog, UnicodeRangesAutoAgreesWithFontTools) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  // fontTools counts a range as soon as one character falls in it, so the option is put to 0 for
  // Auto to be compared with it.
  g_options->UnicodeRangePercent = 0;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kRanges);
    auto* p = PageAt<CTTO_Ranges>(d, kRanges);
    // Clears the bits the font came with; those compared below are then the work of Auto.
    Click(p->GetDlgItem(CTTO_Ranges::kDeselectId));
    Click(p->GetDlgItem(CTTO_Ranges::kAutoId));
    Save(d, "ranges");
    Click(d->Item<QPushButton>(IDOK));
  });
  // The recalculated bits are returned and printed, and the font is not saved, so the installed
  // file stays as it is.
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(" ".join(str(b) for b in sorted(f["OS/2"].recalcUnicodeRanges(f))))
)";
  const testproc::RESULT r = testproc::Python({"-c", script, sysfiles::kDejaVuSans});
  ASSERT_EQ(r.status, 0) << r.out;
  std::set<int> theirs;
  std::istringstream in(r.out);
  for (int b; in >> b;) theirs.insert(b);
  // Bits whose blocks differ between the two tables (later Unicode blocks
  // joined to a bit, bits given to other blocks) or lie outside the BMP.
  const std::set<int> differ = {4,  5,  6,  8,  9,  12, 13,  14,  26,  27,  29,  31,  37,  38,
                                50, 53, 56, 57, 59, 61, 65,  67,  69,  75,  80,  83,  84,  93,
                                94, 95, 96, 97, 98, 99, 100, 112, 113, 114, 115, 116, 117, 118};
  // Bits fontTools gives only to blocks outside the BMP.
  const std::set<int> outside = {58,  85,  86,  87,  88,  89,  90,  92,  101, 102, 103, 104,
                                 105, 106, 107, 108, 109, 110, 111, 119, 120, 121, 122};
  int compared = 0;
  for (int bit = 0; bit < 123; bit++) {
    if (differ.count(bit) || outside.count(bit)) continue;
    // Four words of 32 bits: bit 70 is in word 70 >> 5 = 2, at position 70 & 31 = 6.
    const bool ours = (font->ttinfo.os2_ul_unicode_range[bit >> 5] >> (bit & 31)) & 1;
    EXPECT_EQ(ours, theirs.count(bit) == 1) << "bit " << bit;
    // Counts the bits that are set, not the bits looked at. The check after the loop thus fails if
    // Auto set next to nothing, even where both sides agree on zeros.
    compared += ours;
  }
  EXPECT_GT(compared, 20);
}

// A font's own Type 1 settings: without "Make PFM file" a PFB comes alone,
// with the default options again the PFM is back; t1disasm shows the
// UniqueID and XUID of the identification page.
TEST_F(FontInfoDialog, OwnExportSettingsReachType1Generation) {
  // The shared default asks for a PFM; the font's own setting must win over it in the first file
  // and give way to it in the second.
  g_options->exportSettings.T1PFM = 1;
  FONT* font = AddFont(SmallFont("Korvane Own"));
  SetString(&font->info.font_name, "KorvaneOwn");
  SetString(&font->info.full_name, "Korvane Own");
  // The font starts without settings of its own and uses the shared ones.
  font->exportSettings.reset();
  font->exportFlags = 0;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kIdent);
    auto* ident = PageAt<CTTO_Ident>(d, kIdent);
    Type(ident->GetDlgItem(CTTO_Ident::kUniqueId), "4123456");
    // Space, comma and semicolon all separate numbers here; the font must list 6, 5, 4 and 3.
    Type(ident->GetDlgItem(CTTO_Ident::kXuidId), "6 5,4;3");
    Choose(d, kT1Export);
    auto* t1 = PageAt<CTTO_T1Export>(d, kT1Export);
    // The boxes are disabled as long as the font follows the defaults.
    EXPECT_FALSE(t1->GetDlgItem(CTTO_T1Export::kPfmId)->isEnabled());
    // Unchecks the default box. The font gets its own settings at once, before OK, and they start
    // with the shared value, so the PFM box is checked.
    Click(t1->GetDlgItem(CTTO_T1Export::kDefaultId));
    EXPECT_TRUE(font->exportSettings);
    EXPECT_TRUE(t1->Item<QAbstractButton>(CTTO_T1Export::kPfmId)->isChecked());
    Click(t1->GetDlgItem(CTTO_T1Export::kPfmId));
    Save(d, "t1export");
    Choose(d, kTTExport);
    auto* tt = PageAt<CTTO_TTExport>(d, kTTExport);
    // The Type 1 and TrueType pages have separate default boxes; the click on the other page has
    // not changed this one.
    EXPECT_TRUE(tt->Item<QAbstractButton>(CTTO_TTExport::kDefaultId)->isChecked());
    EXPECT_FALSE(tt->GetDlgItem(CTTO_TTExport::kHintId)->isEnabled());
    Click(tt->GetDlgItem(CTTO_TTExport::kDefaultId));
    EXPECT_TRUE(tt->GetDlgItem(CTTO_TTExport::kHintId)->isEnabled());
    // The autohinting options open in their dialog.
    ASSERT_TRUE(tt->GetDlgItem(CTTO_TTExport::kAutohintOptionsId)->isEnabled());
    QString title;
    // Runs while the click below waits in the modal dialog. The title is taken before the button
    // is clicked, as that closes the window.
    WhenModalOver(d, [&title](QWidget* w) {
      title = w->windowTitle();
      QTest::mouseClick(qobject_cast<QAbstractButton*>(FindControl(w, 2)), Qt::LeftButton);
    });
    Click(tt->GetDlgItem(CTTO_TTExport::kAutohintOptionsId));
    EXPECT_EQ(title.toStdString(), "TrueType Autohinting");
    Save(d, "ttexport");
    // Back to the defaults for TrueType, so that the flags hold only the Type 1 bit when they are
    // compared below.
    Click(tt->GetDlgItem(CTTO_TTExport::kDefaultId));
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->exportFlags, FONT::kExportOwnSettings);
  EXPECT_EQ(font->exportSettings->T1PFM, 0);
  QTemporaryDir dir;
  const std::string pfb = (dir.path() + "/own.pfb").toStdString();
  // A PFM, if asked for, is written beside the PFB under the same base name.
  ASSERT_EQ(g_fontList.WriteFontFile(font, pfb.c_str(), 0, -1, g_fontList.current), 0);
  EXPECT_TRUE(fs::exists(pfb));
  EXPECT_FALSE(fs::exists(dir.path().toStdString() + "/own.pfm"));
  const testproc::RESULT dis = testproc::Run({sysfiles::kT1Disasm, pfb});
  ASSERT_EQ(dis.status, 0);
  EXPECT_NE(dis.out.find("/UniqueID 4123456 def"), std::string::npos) << dis.out.substr(0, 2000);
  const size_t xuid = dis.out.find("/XUID");
  ASSERT_NE(xuid, std::string::npos) << dis.out.substr(0, 2000);
  std::string numbers;
  // Starts after the five characters of "/XUID" and stops at the closing bracket. Digits and
  // spaces are kept, which drops the opening bracket; simplified() then evens out the spaces. The
  // cast to uint8 is needed because isdigit takes no negative values.
  for (size_t i = xuid + 5; i < dis.out.size() && dis.out[i] != ']'; i++)
    if (std::isdigit(uint8(dis.out[i])) || dis.out[i] == ' ') numbers += dis.out[i];
  EXPECT_EQ(QString::fromStdString(numbers).simplified(), "6 5 4 3");

  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kT1Export);
    auto* t1 = PageAt<CTTO_T1Export>(d, kT1Export);
    // A new dialog must show the font's own setting, not the shared one, before the default box is
    // checked again.
    EXPECT_FALSE(t1->Item<QAbstractButton>(CTTO_T1Export::kPfmId)->isChecked());
    Click(t1->GetDlgItem(CTTO_T1Export::kDefaultId));
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->exportFlags, 0);
  // A new base name, so that the PFM looked for can only come from this second run.
  const std::string again = (dir.path() + "/again.pfb").toStdString();
  ASSERT_EQ(g_fontList.WriteFontFile(font, again.c_str(), 0, -1, g_fontList.current), 0);
  EXPECT_TRUE(fs::exists(dir.path().toStdString() + "/again.pfm"));
}

}  // namespace

#include "identdialog_test.moc"

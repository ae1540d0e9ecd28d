/*
 * Supplies the converter window's texts, pictures, shortcuts, item menus and help pages from
 * tables and painting code. ConverterString searches one string table, both for CvtText and, once
 * InstallConverterStrings has run, for the data exchange hook. ConverterBitmap paints a picture at
 * its first request and hands out the kept copy afterwards. LoadItemMenuPopup turns one branch of
 * a constant menu tree into a new QMenu whose actions carry their command id as a property, which
 * CommandOfAction reads back. The pictures use fonts and a pixmap, so the QGuiApplication object
 * must exist before they are asked for.
 */
#include "converterwindow/resources.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

#include "converterwindow/converterdlg.h"
#include "platform/ddx.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"
#include "ui/hooks.h"

namespace cvt {

namespace {

// One row of the string table. The text points at a literal, so it lives as long as the program
// and nobody frees it.
struct StringEntry {
  uint32 id;
  const char* text;
};

// Rows are found by id alone, so their order matters only if an id appears twice: the first row
// wins. Control help is keyed 0x50000 plus the control id, so control 1061 is looked up as
// 0x50425. No dialog takes part in that key, so dialogs that reuse a control id share its help
// text. Texts are read as UTF-8 by CvtText.
constexpr StringEntry kStrings[] = {
    {IDS_CVT_ABOUT_ITEM, "&About Pelmarond..."},
    {IDS_CVT_ADD_FILTER,
     "All files|*.*|All known formats (*.bin; *.macbin; *.hqx; *.ttf; *.pfb)|"
     "*.bin;*.macbin;*.hqx;*.ttf;*.pfb|Mac Binary & BinHex files (*.bin; *.macbin; *.hqx)|"
     "*.bin; *.macbin; *.hqx|TrueType fonts (*.ttf)|*.ttf|Type1 fonts (*.pfb)|*.pfb|"},
    {IDS_CVT_CONNECT_FILTER,
     "MacBinary & BinHex (*.bin; *.macbin;*.hqx)|*.bin;*.macbin,*.hqx|All files|*.*|"},
    {IDS_CVT_SOURCE_COLUMN, "Source file/resource"},
    {IDS_CVT_SOURCE_NAME_COLUMN, "Family/font name"},
    {IDS_CVT_DEST_COLUMN, "Destination file/resource"},
    {IDS_CVT_DEST_NAME_COLUMN, "Family/font name"},
    {IDS_CVT_QUIT_QUESTION, "Do you really want to exit Pelmarond?"},
    {IDS_CVT_QUIT_CAPTION, "Confirm quit"},
    {IDS_CVT_DIR_TITLE, "Select directory"},
    {IDS_CVT_DIR_PROMPT, "Please select conversion destination directory"},
    {IDS_CVT_UNSPECIFIED, "- Unspecified -"},
    {IDS_CVT_CANCEL_QUESTION, "Do you really want to cancel convertion?"},
    {IDS_CVT_CANCEL_CAPTION, "Confirm cancel"},
    {IDS_CVT_NEW_SUITCASE, "- New Suitcase -"},
    {117, "Fonts in suitcase"},
    {156, "Imported"},
    {157, "Specific"},
    {158, "Win Codepages Only"},
    {159, "Mac Codepages Only"},
    {161, "Font name needs coordinating"},
    {162, "Font family creates the outline by changing Paint type"},
    {163, "Font family does not allow simulation of the outline style"},
    {164, "Font family does not allow simulation of bold style"},
    {165, "Font family simulates the bold style by increasing point size"},
    {166, "Font family does not allow simulation of the italic style"},
    {167, "Font family does not allow automatic simulation of the condensed style"},
    {168, "Font family does not allow automatic simulation of the extended style"},
    {169, "Font family should have no additional intercharacter spacing"},
    {119, "TrueType format error"},
    {120, "Type1 format error"},
    {121, "CodePage error"},
    {122, "Suitcase format error"},
    {IDS_CVT_READ_ERROR_HEADING, "Error encountered during reading file:"},
    {IDS_CVT_TIP_ADD, "Add font files to the source list"},
    {IDS_CVT_TIP_CLEAR, "Remove the selected fonts"},
    {IDS_CVT_TIP_CLEAR_ALL, "Remove all fonts"},
    {IDS_CVT_TIP_CONNECT, "Attach mac type 1 font (post) to a font suitcase"},
    {IDS_CVT_TIP_PREFS, "Change the preferences"},
    {IDS_CVT_TIP_QUIT, "Exit Pelmarond"},
    {IDS_CVT_TIP_CONVERT, "Convert the destination fonts"},
    {IDS_CVT_TIP_SOURCE_PANE, "Information on the selected source font"},
    {IDS_CVT_TIP_DEST_PANE, "Information on the selected destination font"},
    {IDS_CVT_TIP_SOURCE_TREE,
     "Source fonts: right-click or press the row button to choose code pages"},
    {IDS_CVT_TIP_DEST_TREE,
     "Destination fonts: right-click or press the row button to choose formats, code pages and "
     "styles"},
    {IDS_CVT_TIP_SOURCE_HEADER, "Click a title to sort the source fonts"},
    {IDS_CVT_TIP_DEST_HEADER, "Click a title to sort the destination fonts"},
    {IDS_CVT_MORE, "&More..."},
    {148,
     "The font you are trying to open is a Multiplie Master font. Pelmarond currently does not "
     "support Multiplie Master fonts."},
    {149, "You are trying to open a file that has unsupported format or it's damaged."},
    {150, "Couldn't read file"},
    {IDS_CVT_NAMES_FAIL, "Standard names initialization fails.\nPlease reinstall Pelmarond"},
    {IDS_CVT_ENCODINGS_FAIL, "Standard encodings initialization fails.\nPlease reinstall Pelmarond"},
    {IDS_CVT_ABOUT_MORE, "More about Korvane products"},
    {IDS_CVT_WEB_SITE_ADDRESS, "https://www.korvane.example/"},
    {IDS_CVT_ABOUT_WEB_SITE, "Korvane website"},
    {IDS_CVT_ABOUT_WEB_PAGE, "Pelmarond web page"},
    {IDS_CVT_TIP_HEADER, "Version 2.1.0"},
    {IDS_CVT_WEB_PAGE_ADDRESS, "https://www.korvane.example/pelmarond/"},
    {kPromptParseInt, "Please enter an integer."},
    {kPromptParseReal, "Please enter a number."},
    {kPromptIntRange, "Please enter an integer between %1 and %2."},
    {kPromptRealRange, "Please enter a number between %1 and %2."},
    {kPromptStringSize, "Please enter no more than %1 characters."},
    {kPromptParseUInt, "Please enter a positive integer."},
    // Context help of the dialogs' controls: 0x50000 + the control id.
    {0x50000 + 1001, "The code page a Windows destination gets unless you choose another."},
    {0x50000 + 1004, "List only the Windows code pages."},
    {0x50000 + 1003, "The code page a Macintosh destination gets unless you choose another."},
    {0x50000 + 1006, "List only the Macintosh code pages."},
    {0x50000 + 1008, "New destinations keep the source's encoding."},
    {0x50000 + 1011, "The script of new Macintosh families."},
    {0x50000 + 1014, "Put fonts with the same Windows menu name into one suitcase."},
    {0x50000 + 1017, "Make one suitcase per font instead of one per family."},
    {0x50000 + 1019, "Give every font of a separate suitcase the Plain style."},
    {0x50000 + 1213, "Open the troubleshooting help when no file could be added."},
    {0x50000 + 1145, "Write Macintosh files as MacBinary."},
    {0x50000 + 1143, "Write Macintosh files as BinHex."},
    {0x50000 + 1020, "Ask for the destination folder at each conversion."},
    {0x50000 + 1021, "Write each font beside its source."},
    {0x50000 + 1024, "Write into the folder given here."},
    {0x50000 + 1028, "The destination folder."},
    {0x50000 + 1026, "Choose the destination folder."},
    {0x50000 + 1030, "Write every family into a folder of its own."},
    {0x50000 + 1044, "Name Type 1 fonts by their FontName."},
    {0x50000 + 1046, "Use StandardEncoding when the glyphs allow it."},
    {0x50000 + 1048, "Replace composite glyphs by their outlines."},
    {0x50000 + 1032, "Drop glyphs the destination code page does not use."},
    {0x50000 + 1050, "Convert Type 1 fonts through the older engine."},
    {0x50000 + 1052, "Write a PFM file beside Windows Type 1 fonts."},
    {0x50000 + 1054, "Write AFM and INF files beside Windows Type 1 fonts."},
    {0x50000 + 1034, "Write an AFM file beside Macintosh Type 1 fonts."},
    {0x50000 + 1036, "Add merged styles to Macintosh families."},
    {0x50000 + 1158, "Use the family name as the menu name in PFM and INF files."},
    {0x50000 + 1038, "Add bitmap fonts to Macintosh suitcases."},
    {0x50000 + 1040, "The sizes of the bitmap fonts, separated by commas."},
    {0x50000 + 1042, "How much Type 1 hinting is generated."},
    {0x50000 + 1058, "Shorten Windows TrueType file names to 8.3."},
    {0x50000 + 1060, "Mark single-byte Windows TrueType fonts as Symbol."},
    {0x50000 + 1062, "Add the glyphs TrueType fonts must have."},
    {0x50000 + 1172, "Convert TrueType fonts through the older engine."},
    {0x50000 + 1165, "Drop extra glyphs (TrueType); write the log file (Debug)."},
    {0x50000 + 1070, "Keep embedded bitmaps, re-encoded."},
    {0x50000 + 1167, "The embedding rights written into the font."},
    {0x50000 + 1171, "The four-letter vendor code written into the font."},
    {0x50000 + 1164, "How much TrueType hinting is generated."},
    {0x50000 + 1056, "The font smoothing the font asks for."},
    {0x50000 + 1157, "The destination format of QGF fonts."},
    {0x50000 + 1163, "The destination format of multiple-master QGF fonts."},
    {0x50000 + 1153, "The destination format of PC TrueType fonts."},
    {0x50000 + 1156, "The destination format of Mac TrueType fonts."},
    {0x50000 + 1159, "The destination format of PC Type 1 fonts."},
    {0x50000 + 1162, "The destination format of Mac Type 1 fonts."},
    {0x50000 + 1166, "The destination format of PC multiple-master fonts."},
    {0x50000 + 1170, "The destination format of Mac multiple-master fonts."},
    {0x50000 + 1211, "The pages of the preferences."},
    // The Properties dialog.
    {0x50000 + 1061, "The family name the font menus show."},
    {0x50000 + 1063, "The family the fonts of this group belong to."},
    {0x50000 + 1065, "The fonts of the group; click B, I, U, O, S, C or E to switch a style."},
    {0x50000 + 1139, "Write the fonts for Windows or for Mac OS."},
    {0x50000 + 1078, "Edit the Macintosh family record of the suitcase."},
    {0x50000 + 1140, "Write TrueType or Type 1 fonts."},
    {0x50000 + 1141, "Write one instance instead of the multiple-master font."},
    {0x50000 + 1075, "Choose the instance's design position and names."},
    // The family record (FOND) dialog.
    {0x50000 + 1168, "The name of the family record."},
    {0x50000 + 1085, "The family's number; it tells the script."},
    {0x50000 + 1169, "The family's script; choosing one draws a new number."},
    {0x50000 + 1090, "Every glyph has the same width."},
    {0x50000 + 1091, "Do not use the family's fractional widths table."},
    {0x50000 + 1092, "Extra widths of styles are whole points."},
    {0x50000 + 1093, "Ignore the fractional widths setting."},
    {0x50000 + 1094, "Do not change the spacing of styled text."},
    {0x50000 + 1142, "Work the metrics out from the fonts."},
    {0x50000 + 1212, "Use the metrics typed here."},
    {0x50000 + 1086, "The family's ascent, -32768 to 32767."},
    {0x50000 + 1087, "The family's descent, -32768 to 32767."},
    {0x50000 + 1089, "The family's leading, -32768 to 32767."},
    {0x50000 + 1088, "The family's largest width, -32768 to 32767."},
    {0x50000 + 1144, "How the system may draw styles the family lacks."},
    // The instance names of Generate Instance.
    {0x50000 + 1147, "The instance's family name; changing it stops the names following the sliders."},
    {0x50000 + 1148, "The font name: the family name and the part beside it."},
    {0x50000 + 1151, "The font-name part that follows the design position."},
    {0x50000 + 1149, "The full name: the family name and the part beside it."},
    {0x50000 + 1152, "The full-name part that follows the design position."},
    {0x50000 + 1150, "The name the font menus show."},
    {0x50000 + 1329, "The instance drawn at the design position."},
    {0x50000 + 1327, "The instance's position on this axis."},
    {0x50000 + 1330, "The instance's position on this axis."},
    {0x50000 + 1332, "The instance's position on this axis."},
    {0x50000 + 1334, "The instance's position on this axis."},
    {0x50000 + 1328, "The instance's value on this axis; yellow outside the masters."},
    {0x50000 + 1331, "The instance's value on this axis; yellow outside the masters."},
    {0x50000 + 1333, "The instance's value on this axis; yellow outside the masters."},
    {0x50000 + 1335, "The instance's value on this axis; yellow outside the masters."},
    // The Font Preview.
    {0x50000 + 1160, "Show the font as it is read."},
    {0x50000 + 1161, "Show the font as it will be written."},
    {0x50000 + 1064, "The 256 codes; rest the mouse on one to see its glyph."},
    {0x50000 + 1137, "The code page of the side shown."},
    {0x50000 + 1136, "List only the code pages of the side's platform."},
    {0x50000 + 1, "Keep the changes."},
    {0x50000 + 2, "Discard the changes."},
};

// Passed by address to the data exchange hook, so its signature must stay in step with that hook's
// second member.
std::string CaptionText() { return "Pelmarond"; }

// ---- pictures ----

QImage Blank(int w, int h, QRgb fill) {
  // This format has no usable alpha, so pictures built on it must carry transparency another way:
  // a mask beside or below the colours, or a background colour that the drawing does not use.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// Colours on the left half of a band, the alpha as grey on the right half.
void PaintMasked(QImage& strip, int band, int w, int h,
                 const std::function<void(QPainter&)>& draw) {
  // The drawing goes to a transparent image first, because the strip itself could not record how
  // far each pixel is covered. The premultiplied format is the one QPainter blends in efficiently.
  QImage colour(w, h, QImage::Format_ARGB32_Premultiplied);
  colour.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&colour);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
  }
  // Undoes the premultiplication, so that the colour half holds full colours and the mask alone
  // holds the coverage. A half-covered pure red pixel is stored as red 128, alpha 128; after the
  // conversion it reads red 255, alpha 128.
  QImage plain = colour.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      QRgb c = plain.pixel(x, y);
      int a = qAlpha(c);
      // Bands are stacked downwards: with h = 60, row 5 of band 2 lands on row 125. The strip must
      // therefore be at least 2 * w wide and (band + 1) * h high.
      strip.setPixel(x, band * h + y, qRgb(qRed(c), qGreen(c), qBlue(c)));
      strip.setPixel(w + x, band * h + y, qRgb(a, a, a));
    }
  }
}

// The size is in pixels, not points, so the captions keep their proportion to the fixed-size
// pictures whatever the screen resolution. Where the family is not installed Qt picks another one,
// and the text widths change with it.
QFont PictureFont(int pixels, bool bold) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// An image button's strip: a round face with the caption, pressed,
// disabled and the click area.
QImage ButtonStrip(int size, const QString& caption, QColor face) {
  // With size 60 the strip is 120 by 240: rows 0 to 59 hold the normal face, 60 to 119 the pressed
  // one, 120 to 179 the disabled one and 180 to 239 the click area. Code that cuts the strip up
  // depends on this order.
  QImage strip = Blank(2 * size, 4 * size, qRgb(0, 0, 0));
  // For size 60 the radius is 26.4, which leaves 3.6 pixels on each side. The outline, the pressed
  // face's shift by one pixel and the larger click circle all have to fit into that margin.
  const double r = size * 0.44;
  const QPointF c(size / 2.0, size / 2.0);
  auto faceOf = [&](QPainter& p, QColor base, QPointF shift) {
    // The gradient's centre lies a third of the radius up and left of the face's centre, which
    // makes the button look lit from the upper left. It moves with the shift, so the pressed face
    // keeps the same shading.
    QRadialGradient g(c + shift - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, base.lighter(160));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(160), 1.5));
    p.setBrush(g);
    p.drawEllipse(c + shift, r, r);
    p.setPen(Qt::white);
    // Longer captions get smaller letters to stay inside the circle: at size 60 "Quit" is drawn 12
    // pixels high and "Connect" 10.
    p.setFont(PictureFont(caption.size() > 4 ? size / 6 : size / 5, true));
    p.drawText(QRectF(shift.x(), shift.y(), size, size), Qt::AlignCenter, caption);
  };
  PaintMasked(strip, 0, size, size, [&](QPainter& p) { faceOf(p, face, {0, 0}); });
  // The pressed look is a darker face moved one pixel right and down, caption included.
  PaintMasked(strip, 1, size, size, [&](QPainter& p) { faceOf(p, face.darker(130), {1, 1}); });
  PaintMasked(strip, 2, size, size, [&](QPainter& p) { faceOf(p, QColor(150, 150, 150), {0, 0}); });
  // Only the mask half of this band says anything: the circle is black on a colour half that is
  // black anyway, while its alpha turns the mask white inside. The radius is one pixel larger than
  // the face, so the outline belongs to the click area too.
  PaintMasked(strip, 3, size, size, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, r + 1, r + 1);
  });
  return strip;
}

// x is the left edge of a 16-pixel cell, and all coordinates are offsets from it. The mac argument
// picks just the outline colour; the paper colour comes separately, so a caller has to pass a
// matching pair.
void DrawDocument(QPainter& p, int x, QColor paper, QColor ink, const QString& text, bool mac) {
  QPainterPath doc;
  doc.moveTo(x + 2.5, 0.5);
  doc.lineTo(x + 10.5, 0.5);
  doc.lineTo(x + 13.5, 3.5);
  doc.lineTo(x + 13.5, 15.5);
  doc.lineTo(x + 2.5, 15.5);
  doc.closeSubpath();
  p.setPen(QPen(mac ? QColor(0, 0, 128) : QColor(64, 64, 64), 1));
  p.setBrush(paper);
  p.drawPath(doc);
  p.setPen(ink);
  p.setFont(PictureFont(text.size() > 2 ? 6 : 7, true));
  p.drawText(QRectF(x + 2, 3, 12, 12), Qt::AlignCenter, text);
}

// Nine cells of 16 pixels, where a cell's index is its x divided by 16. Rows of the trees would
// show wrong pictures if cells moved, so new ones belong at the right end with the width of 144
// raised to match.
QImage ImageList() {
  // Whatever is not painted stays pure green, a colour that none of the shapes below uses, so the
  // background can be told from the drawing.
  QImage img = Blank(144, 16, qRgb(0, 255, 0));
  QPainter p(&img);
  // 0 a suitcase.
  p.setPen(QColor(80, 40, 0));
  p.setBrush(QColor(170, 100, 40));
  // An outlined rectangle covers one column and one row more than its size: 13 by 9 from (1, 5)
  // reaches column 14 and row 14, still inside the cell.
  p.drawRect(1, 5, 13, 9);
  p.setBrush(Qt::NoBrush);
  p.drawRect(5, 2, 5, 3);
  // 1 a family folder.
  p.setBrush(QColor(240, 200, 60));
  p.setPen(QColor(120, 90, 0));
  p.drawRect(17, 4, 13, 10);
  p.drawRect(17, 2, 5, 2);
  // The two papers tell the platforms apart at a glance: bluish for Mac, white for PC.
  const QColor macPaper(210, 225, 255), pcPaper(255, 255, 255);
  DrawDocument(p, 32, macPaper, QColor(160, 0, 0), "TT", true);
  DrawDocument(p, 48, macPaper, QColor(0, 0, 160), "a", true);
  DrawDocument(p, 64, pcPaper, QColor(160, 0, 0), "TT", false);
  DrawDocument(p, 80, pcPaper, QColor(0, 0, 160), "a", false);
  // The platform order turns round here: for "TT" and "a" the Mac cell comes first (2 and 3 before
  // 4 and 5), but for "MM" the PC cell is 6 and the Mac cell 7.
  DrawDocument(p, 96, pcPaper, QColor(0, 100, 0), "MM", false);
  DrawDocument(p, 112, macPaper, QColor(0, 100, 0), "MM", true);
  DrawDocument(p, 128, QColor(255, 240, 200), QColor(128, 0, 128), "Q", false);
  return img;
}

// Gives an image of 260 by 96: the picture in the upper 48 rows and its mask in the lower 48. This
// differs from the button strips, which keep the mask to the right.
QImage Logo() {
  const int w = 260, h = 48;
  QImage colour(w, h, QImage::Format_ARGB32_Premultiplied);
  colour.fill(Qt::transparent);
  {
    QPainter p(&colour);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    QFont f = PictureFont(36, true);
    f.setItalic(true);
    path.addText(4, 38, f, QStringLiteral("Pelmarond"));
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(40, 90, 200));
    g.setColorAt(1, QColor(10, 30, 110));
    // The shadow is only the letters' outline, drawn two pixels right and down with a see-through
    // pen. It must come before the filled letters, or it would lie across them.
    p.setPen(QPen(QColor(0, 0, 0, 90), 3));
    p.drawPath(path.translated(2, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
  }
  QImage plain = colour.convertToFormat(QImage::Format_ARGB32);
  // The mask is written to the blue channel alone, so a pixel with alpha 90 becomes (0, 0, 90). A
  // reader that took the mask from red or green would find the whole logo transparent.
  QImage out = Blank(w, 2 * h, qRgb(0, 0, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c = plain.pixel(x, y);
      out.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
      out.setPixel(x, h + y, qRgb(0, 0, qAlpha(c)));
    }
  return out;
}

// The raised and sunken looks differ by swapping the light and dark edges: light on top and left
// when up, on the right and bottom when pressed.
QImage RowButton(bool pressed) {
  QImage img = Blank(13, 13, qRgb(192, 192, 192));
  QPainter p(&img);
  p.setPen(pressed ? QColor(128, 128, 128) : Qt::white);
  p.drawLine(0, 0, 12, 0);
  p.drawLine(0, 0, 0, 12);
  p.setPen(pressed ? Qt::white : QColor(64, 64, 64));
  p.drawLine(12, 0, 12, 12);
  p.drawLine(0, 12, 12, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // The pressed arrow moves one pixel right and down, along with the impression the edges give.
  const int d = pressed ? 1 : 0;
  QPolygon tri({QPoint(3 + d, 5 + d), QPoint(9 + d, 5 + d), QPoint(6 + d, 8 + d)});
  p.drawPolygon(tri);
  return img;
}

// Two 16-pixel cells: the left triangle points up, the right one down.
QImage SortTriangles() {
  QImage img = Blank(32, 15, qRgb(0, 0, 0));
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(96, 96, 96));
  p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(12, 10), QPoint(8, 4)}));
  p.drawPolygon(QPolygon({QPoint(20, 5), QPoint(28, 5), QPoint(24, 11)}));
  return img;
}

// The unset icon is fully transparent rather than a null image, so both states take up the same 16
// by 16 pixels and text beside them does not move.
QImage CheckIcon(bool set) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  if (set) {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(1, 4, 3, 7);
    p.drawLine(3, 7, 8, 1);
  }
  return img;
}

QImage Splash() {
  QImage img(400, 240, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 240);
  g.setColorAt(0, QColor(235, 240, 255));
  g.setColorAt(1, QColor(170, 190, 235));
  // A new QImage holds undefined pixels, so this fill has to cover the whole picture before
  // anything else is drawn.
  p.fillRect(img.rect(), g);
  p.setPen(QColor(20, 40, 120));
  QFont f = PictureFont(44, true);
  f.setItalic(true);
  p.setFont(f);
  p.drawText(QRect(0, 50, 400, 80), Qt::AlignCenter, QStringLiteral("Pelmarond"));
  p.setFont(PictureFont(14, false));
  p.drawText(QRect(0, 130, 400, 30), Qt::AlignCenter, QStringLiteral("Mac and PC font converter"));
  // The version is spelled out here as well as in the IDS_CVT_TIP_HEADER string; changing one does
  // not change the other. The width of 390 leaves a margin of ten pixels at the right.
  p.drawText(QRect(0, 190, 390, 30), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Version 2.1.0"));
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::NoBrush);
  // One less than the image size each way, because the outline reaches one pixel further: 399 puts
  // the right edge on the last column.
  p.drawRect(0, 0, 399, 239);
  return img;
}

// The image keeps real alpha, so the corners outside the rounded square stay transparent.
QImage AppIcon() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0, 0, 100));
  p.setBrush(QColor(60, 110, 220));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  p.setPen(Qt::white);
  p.setFont(PictureFont(20, true));
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("P"));
  return img;
}

// Paints anew at each call; ConverterBitmap is what keeps the results. An id without a case gives
// a null image. The large buttons share size 60, so their strips are interchangeable in layout,
// while the help button uses 30.
QImage Draw(uint32 id) {
  switch (id) {
    case kCvtBmpImageList: return ImageList();
    case kCvtBmpRowButtonDown: return RowButton(true);
    case kCvtBmpRowButtonUp: return RowButton(false);
    case kCvtBmpLogo: return Logo();
    case kCvtBmpClearAll: return ButtonStrip(60, QStringLiteral("Clear All"), QColor(170, 60, 40));
    case kCvtBmpConnect: return ButtonStrip(60, QStringLiteral("Connect"), QColor(40, 120, 140));
    case kCvtBmpQuit: return ButtonStrip(60, QStringLiteral("Quit"), QColor(90, 90, 100));
    case kCvtBmpPrefs: return ButtonStrip(60, QStringLiteral("Prefs"), QColor(120, 80, 150));
    case kCvtBmpClear: return ButtonStrip(60, QStringLiteral("Clear"), QColor(190, 100, 40));
    case kCvtBmpAdd: return ButtonStrip(60, QStringLiteral("Add"), QColor(40, 140, 60));
    case kCvtBmpConvert: return ButtonStrip(60, QStringLiteral("Convert"), QColor(40, 80, 180));
    case kCvtBmpHelp: return ButtonStrip(30, QStringLiteral("?"), QColor(40, 80, 180));
    case kCvtBmpSort: return SortTriangles();
    case kCvtBmpSplash: return Splash();
    case kCvtIconEmptyCheck: return CheckIcon(false);
    case kCvtIconSetCheck: return CheckIcon(true);
    default: return {};
  }
}

}  // namespace

// An unknown id gives an empty string, not an error, so a missing row shows up as a blank text in
// the window.
std::string ConverterString(uint32 id) {
  for (const StringEntry& e : kStrings)
    if (e.id == id) return e.text;
  return {};
}

QString CvtText(uint32 id) { return QString::fromUtf8(ConverterString(id).c_str()); }

// Replaces the hook's whole dataExchange member, so any functions set there before are dropped. It
// has to run before a dialog needs the kPrompt texts, since they reach the exchange code through
// this lookup. The lambda captures nothing and so has no lifetime to mind.
void InstallConverterStrings() {
  Hooks().dataExchange = {[](uint32 id) { return ConverterString(id); }, &CaptionText};
}

// Null images for unknown ids are cached like the others. The copy returned shares its pixels with
// the cached one until somebody writes to it, so callers may alter theirs. The map has no lock, so
// calls belong on one thread.
QImage ConverterBitmap(uint32 id) {
  static std::map<uint32, QImage> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, Draw(id)).first;
  return it->second;
}

// Built at the first call, not at program start, because a QPixmap cannot be made before the
// QGuiApplication object.
QIcon ConverterIcon() {
  static QIcon icon(QPixmap::fromImage(AppIcon()));
  return icon;
}

// Each key combination may stand for one command only. Alt+A and Alt+C belong to Add and Convert,
// so Clear has L, Clear All has R and Connect has T; Ctrl+A differs from Alt+A by its modifier.
void RegisterConverterAccelerators() {
  auto alt = [](Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); };
  RegisterAcceleratorTable({kCvtAccelerators,
                            {{QKeyCombination(Qt::ControlModifier, Qt::Key_A), ID_CVT_SELECT_ALL},
                             {alt(Qt::Key_A), IDC_CVT_ADD},
                             {alt(Qt::Key_C), IDC_CVT_CONVERT},
                             {alt(Qt::Key_L), IDC_CVT_CLEAR},
                             {alt(Qt::Key_P), IDC_CVT_PREFS},
                             {alt(Qt::Key_Q), IDC_CVT_QUIT},
                             {alt(Qt::Key_R), IDC_CVT_CLEAR_ALL},
                             {alt(Qt::Key_T), IDC_CVT_CONNECT}}});
}

// The position is the Macintosh script code, from 0 for Roman to 32, the range ScriptOfFondId
// answers. Inserting or sorting names would give families the wrong script.
const std::vector<const char*>& MacScriptNames() {
  static const std::vector<const char*> names = {
      "Roman", "Japanese", "Traditional Chinese", "Korean", "Arabic", "Hebrew", "Greek",
      "Cyrillic", "Right-to-left symbols", "Devanagari", "Gurmukhi", "Gujarati", "Oriya",
      "Bengali", "Tamil", "Telugu", "Kannada", "Malayalam", "Sinhalese", "Burmese", "Khmer",
      "Thai", "Laotian", "Georgian", "Armenian", "Simplified Chinese", "Tibetan", "Mongolian",
      "Geez", "Slavic", "Vietnamese", "Sindhi", "Uninterpreted symbols"};
  return names;
}

// The position is just a place in this list, not the Windows charset value: Symbol is at 1 here
// but is 2 in Windows, and Greek is at 8 but is 161. Code that stores a charset has to translate.
const std::vector<const char*>& CharsetNames() {
  static const std::vector<const char*> names = {
      "ANSI", "Symbol", "Bitstream", "OEM", "Arabic", "CE", "Cyrillic",
      "Turkish", "Greek", "Vietnamese", "Thai", "Baltic", "Hebrew"};
  return names;
}

// ---- menu 152 ----

namespace {

// A node of the menu tree. Since 0 and -1 have meanings of their own, no command may use them as
// its id; popup is read only for sub-menus.
struct MENU_ENTRY {
  int id;  // 0 separator, -1 a sub-menu
  const char* text;
  std::vector<MENU_ENTRY> popup;
};

// Set up at program start, while the menu tree copies it at first use. The tree must therefore not
// be asked for from another source file's static initializer.
const MENU_ENTRY kSep{0, "", {}};

std::vector<MENU_ENTRY> FormatItems() {
  return {{ID_CVT_FORMAT_MAC_TT, "TrueType Mac OS", {}}, {ID_CVT_FORMAT_MAC_T1, "Type 1 Mac OS", {}},
          kSep,
          {ID_CVT_FORMAT_PC_TT, "TrueType Win", {}}, {ID_CVT_FORMAT_PC_T1, "Type 1 Win", {}},
          kSep,
          {ID_CVT_FORMAT_MAC_MM, "MM Type 1 Mac OS", {}}, {ID_CVT_FORMAT_PC_MM, "MM Type 1 Win", {}}};
}

// Holds no code pages, just the fixed choices and a closing separator; entries appended to the
// finished menu land below that line.
std::vector<MENU_ENTRY> MacCodepageItems() {
  return {{ID_CVT_MAC_DEFAULT, "Use &default", {}},
          {ID_CVT_MAC_UNICODE, "Use &Unicode", {}},
          {ID_CVT_MAC_LEAVE, "&Leave as is", {}},
          kSep};
}

std::vector<MENU_ENTRY> PCCodepageItems() {
  return {{ID_CVT_PC_DEFAULT, "Use &Default", {}},
          {ID_CVT_PC_LEAVE, "&Leave as is", {}},
          {ID_CVT_PC_UNICODE, "&Unicode", {}},
          kSep};
}

// The script sub-menu is created empty and can be fetched with SubMenuByText under the name
// "Script". Popup 1 takes the list with Properties; popups 8 and 13 take it without.
std::vector<MENU_ENTRY> SuitcaseItems(bool properties) {
  std::vector<MENU_ENTRY> v = {{-1, "&Codepage", MacCodepageItems()},
                               {-1, "&Script", {}},
                               {-1, "&Format", FormatItems()}};
  if (properties) v.push_back({ID_CVT_PROPERTIES, "&Properties...", {}});
  return v;
}

// The PC counterpart of SuitcaseItems: PC code pages, and an empty "MS Charset" sub-menu in place
// of the script one.
std::vector<MENU_ENTRY> FamilyItems(bool properties) {
  std::vector<MENU_ENTRY> v = {{-1, "&Codepage", PCCodepageItems()},
                               {-1, "&MS Charset", {}},
                               {-1, "&Format", FormatItems()}};
  if (properties) v.push_back({ID_CVT_PROPERTIES, "&Properties...", {}});
  return v;
}

std::vector<MENU_ENTRY> MoveItems() {
  return {{ID_CVT_MOVE_TO, "&Move item to...", {}},
          {ID_CVT_MOVE_NEW, "Move item to a &New suitcase", {}}};
}

// The popups of menu 152 by position. 2 is the Properties dialog's style
// menu; 4 is not used.
const std::vector<MENU_ENTRY>& ItemMenu() {
  static const std::vector<MENU_ENTRY> menu = [] {
    // The size is fixed, so a popup at position 16 or above needs a larger vector first; assigning
    // past the end is undefined. Positions are what callers pass to LoadItemMenuPopup and must not
    // shift.
    std::vector<MENU_ENTRY> m(16, MENU_ENTRY{-1, "", {}});
    // Six popups form two sets of three. On the PC side 0 offers Names, 5 Unicode and 6 both; on
    // the Mac side 10, 11 and 12 do the same with the Mac commands.
    m[0].popup = {{ID_CVT_PC_DEFAULT, "Use &Default", {}}, {ID_CVT_PC_NAMES, "Use &Names", {}}, kSep};
    m[1].popup = SuitcaseItems(true);
    // The style commands are consecutive ids, from offset 0 for Bold to 6 for Emphasized, so those
    // six ids after ID_CVT_PROPS_BOLD must not be given to other commands.
    m[2].popup = {{ID_CVT_PROPS_BOLD, "&Bold", {}},          {ID_CVT_PROPS_BOLD + 1, "&Italic", {}},
                  {ID_CVT_PROPS_BOLD + 2, "&Underlined", {}}, {ID_CVT_PROPS_BOLD + 3, "&Outlined", {}},
                  {ID_CVT_PROPS_BOLD + 4, "&Shadow", {}},     {ID_CVT_PROPS_BOLD + 5, "&Condensed", {}},
                  {ID_CVT_PROPS_BOLD + 6, "&Emphasized", {}}};
    m[3].popup = FamilyItems(true);
    m[4].popup = {{ID_CVT_PROPERTIES, "&Properties...", {}}};
    m[5].popup = {{ID_CVT_PC_DEFAULT, "Use &Default", {}}, {ID_CVT_PC_UNICODE, "Use &Unicode", {}},
                  kSep};
    m[6].popup = {{ID_CVT_PC_DEFAULT, "Use &Default", {}},
                  {ID_CVT_PC_NAMES, "Use &Names (Type 1 fonts)", {}},
                  {ID_CVT_PC_UNICODE, "Use &Unicode (TrueType fonts)", {}},
                  kSep};
    m[7].popup = MoveItems();
    m[7].popup.push_back(kSep);
    const char* styles[] = {"&Bold", "&Italic", "&Underlined", "&Outlined",
                            "&Shadow", "&Condensed", "&Emphasized"};
    // The same seven styles in the same order as popup 2, but on a separate id range, so a handler
    // can tell which menu a style came from.
    for (int i = 0; i < 7; ++i) m[7].popup.push_back({ID_CVT_STYLE_BOLD + i, styles[i], {}});
    m[8].popup = {{-1, "&Suitcases", SuitcaseItems(false)},
                  {-1, "PC &Families", FamilyItems(false)},
                  {-1, "&Format", FormatItems()}};
    // Both sub-menus start empty; they are reached by their texts without the ampersand, "Mac
    // fonts" and "PC Fonts".
    m[9].popup = {{-1, "&Mac fonts", {}}, {-1, "PC &Fonts", {}}};
    m[10].popup = {{ID_CVT_MAC_DEFAULT, "Use &Default", {}}, {ID_CVT_MAC_NAMES, "Use &Names", {}},
                   kSep};
    m[11].popup = {{ID_CVT_MAC_DEFAULT, "Use &Default", {}},
                   {ID_CVT_MAC_UNICODE, "Use &Unicode", {}}, kSep};
    m[12].popup = {{ID_CVT_MAC_DEFAULT, "Use &Default", {}},
                   {ID_CVT_MAC_NAMES, "Use &Names (Type 1 fonts)", {}},
                   {ID_CVT_MAC_UNICODE, "Use &Unicode (TrueType fonts)", {}},
                   kSep};
    m[13].popup = SuitcaseItems(false);
    m[14].popup = FamilyItems(false);
    m[15].popup = MoveItems();
    return m;
  }();
  return menu;
}

// The one name under which an action's command id is written and read. Both sides use this
// constant, so they cannot drift apart.
const char* const kCommandProperty = "cvtCommand";

// Calls itself for sub-menus, so the nesting may be as deep as the table; popup 8 goes through
// Suitcases and Codepage down to the commands. Separators and sub-menu titles get no command
// property.
void Fill(QMenu* menu, const std::vector<MENU_ENTRY>& entries) {
  for (const MENU_ENTRY& e : entries) {
    if (e.id == 0) {
      menu->addSeparator();
    } else if (e.id == -1) {
      QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
      Fill(sub, e.popup);
    } else {
      AddCommandAction(menu, e.id, QString::fromUtf8(e.text));
    }
  }
}

}  // namespace

// The menu owns the new action, so the pointer is valid only as long as the menu. Entries added at
// run time should come through here too, or CommandOfAction answers 0 for them.
QAction* AddCommandAction(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setProperty(kCommandProperty, id);
  return a;
}

// Answers 0 for a null action, as when a menu is closed without a choice, and also for an action
// without the property, because an invalid variant converts to 0.
int CommandOfAction(const QAction* action) {
  return action ? action->property(kCommandProperty).toInt() : 0;
}

// Each call builds a fresh menu, so entries added to one never reach the table or a later popup.
// The parent deletes it; without a parent the caller must. A position outside the table gives
// null.
QMenu* LoadItemMenuPopup(int position, QWidget* parent) {
  const auto& menu = ItemMenu();
  if (position < 0 || position >= int(menu.size())) return nullptr;
  auto* m = new QMenu(parent);
  // Records the position on the menu itself, so code that receives only the QMenu can tell which
  // popup it is.
  m->setProperty("cvtPopup", position);
  Fill(m, menu[position].popup);
  return m;
}

// Compares with the ampersands removed, so text must be given without them: "PC &Fonts" is found
// as "PC Fonts". Case counts, and the first match wins. Only direct children are searched: in
// popup 8 "Codepage" is found by first fetching "Suitcases" or "PC Families".
QMenu* SubMenuByText(QMenu* menu, const QString& text) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->menu() && QString(a->text()).remove(QLatin1Char('&')) == text) return a->menu();
  return nullptr;
}

// ---- help ----

std::string ConverterHelpFolder() {
  // The closing slash is part of the result, because callers append the file name directly. The
  // path is the program's own folder, not the current directory, and needs the application object.
  return (QCoreApplication::applicationDirPath() + QStringLiteral("/help/")).toStdString();
}

// A set hook takes the place of the desktop service altogether, so with one in place no browser is
// started.
void OpenUrl(const QUrl& url) {
  if (const auto& open = ConverterHooks().openUrl) {
    open(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

// The topic is a bare file name without its extension: "index" would open help/index.html beside
// the program. Going through OpenUrl means the hook sees help pages as well as web addresses.
void OpenConverterHelp(const std::string& topic) {
  OpenUrl(QUrl::fromLocalFile(QString::fromStdString(ConverterHelpFolder() + topic + ".html")));
}

}  // namespace cvt

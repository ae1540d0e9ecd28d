#include "app/otpanelhub.h"
#include "app/fmain.h"
#include "ui/batchundo.h"
#include "ui/commandids.h"
#include "app/fmain_layers.h"
#include "app/mmpanels.h"
#include "ui/panelstate.h"
#include "formats/tracer.h"
#include "app/fontsdlg.h"
#include "app/panelhub.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/proppages.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/macromenus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>
#include <filesystem>

#include "app/accelerators.h"
#include "app/fmaincmds.h"
#include "app/primregistry.h"
#include "app/outputbar.h"
#include "ui/paneldlg.h"
#include "ui/progress.h"
#include "ui/splash.h"
#include "ui/storagemanager.h"
#include "actions/action.h"
#include "actions/actions.h"
#include "actions/program.h"
#include "ui/strings.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/native/fileops/programtables.h"
#include "formats/native/templatepictures.h"
#include "formats/postscript/t1keywords.h"
#include "opentype/featuretext.h"
#include "metrics/lineview.h"
#include "metrics/previewframe.h"
#include "model/font.h"
#include "model/clock.h"
#include "model/glyph.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/clipboard_formats.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "render/grayraster.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

namespace {

// The common controls' mapped loading: the picture's black, greys and white
// become the button colours of the system.
QImage MapSystemColours(const QImage& source) {
  QImage img = source.convertToFormat(QImage::Format_RGB32);
  struct Map {
    uint32 from;
    int sys;
  };
  const Map maps[] = {{0x000000, COLOR_BTNTEXT},
                      {0x808080, COLOR_BTNSHADOW},
                      {0xC0C0C0, COLOR_BTNFACE},
                      {0xFFFFFF, COLOR_BTNHIGHLIGHT}};
  for (int y = 0; y < img.height(); y++) {
    auto* line = reinterpret_cast<uint32*>(img.scanLine(y));
    for (int x = 0; x < img.width(); x++) {
      uint32 rgb = line[x] & 0xFFFFFF;
      for (const Map& m : maps)
        if (rgb == m.from) line[x] = ColorToPixel(GetSysColor(m.sys));
    }
  }
  return img;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Adds a data font file; the id when it brought exactly one family.
int AddDataFont(const std::string& path) {
  if (!FileExists(path)) return -1;
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
  if (id < 0) return -1;
  if (QFontDatabase::applicationFontFamilies(id).size() != 1) {
    QFontDatabase::removeApplicationFont(id);
    return -1;
  }
  return id;
}

// Panel flags kept by UM_PANELSTATE.
bool IsRememberedFlag(int sub) {
  switch (sub) {
    case PANELSTATE_AXIS_SHOWN:
    case PANELSTATE_MASTERS_SHOWN:
    case PANELSTATE_PRIMITIVES_SHOWN:
    case PANELSTATE_MACRO_SHOWN:
    case PANELSTATE_LAYERS_SHOWN:
    case PANELSTATE_DOCKED_SHOWN:
    case PANELSTATE_OTHER_SHOWN:
    case PANELSTATE_FONTMAP_SHOWN:
    case PANELSTATE_TRANSFORM_SHOWN:
      return true;
    default:
      return false;
  }
}


// Autospacing's ink measure: both sidebearings start at `start`, the density
// is the painter's factor, and every change is taken (no threshold).
int MeasureAutospacing(GLYPH* glyph, int start, double density, int master,
                       const EXARRAY<GLYPH*>* glyphs) {
  GLYPH_PAINTER painter;
  painter.SetGlyph(glyph);
  GLYPH_PAINTER::SIDEBEARINGPARAMS params;
  params.left = params.right = start;
  params.threshold = 0.0;
  params.factor = density;
  return painter.AutoSidebearings(params, master, glyphs);
}

}  // namespace

FMAIN* MainFrame() { return static_cast<FMAIN*>(EditorFrame()); }

FMAIN::FMAIN() {
  // 1. Members; the document area.
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  frameAlive = 1;
  layoutChoice = 0;
  // 2. The scripting binding; everything that touches scripting asks it.
  PythonAvailable = BindPython();
  scriptingAvailable_ = PythonAvailable == 1;
  UnusableInterpreterProbe() = [] { return OldPythonFound != 0; };
  CPropNone::scriptingBound = scriptingAvailable_;
  InstallMacroMenuSource();
  CFontsDlg::ScriptingProbe() = [] { return MainFrame() && MainFrame()->ScriptingAvailable(); };
  // 3. Flags.
  closing = 1;
  // The program's one random generator starts from the time, once: the
  // random moves of a batch differ from glyph to glyph and run to run.
  SeedRandom(static_cast<uint32>(WallClock()));
  // 5. The options record.
  g_ownedOptions.reset(std::make_unique<OPTIONS>());
  // 6. The image converters.
  CreateStorageManager();
  // 7. Probes: the tracing plug-in; the Type 1 preview is FreeType's, always
  // there; the tablet is not part of this build yet, its flag stays clear.
  g_options->tracerPresent = BindTracer();
  g_options->previewServicePresent = 1;
  // 8. The raster pool for glyph rendering.
  InitGrayRaster();
  // 9. The check-box strip.
  CheckBoxImages() = MapSystemColours(LoadBitmapImage(kBmpCheckBoxes));
  // 10. Private clipboard formats.
  RegisterPrivateClipboardFormats();
  // 11. The program folder: beside the program, or the stored "KorvanePath".
  Profile& profile = Profile::Instance();
  std::string folder = ExecutableFolder();
  std::string stored = profile.GetString("Options", "KorvanePath", "");
  if (!stored.empty()) folder = WithTrailingSlash(stored);
  SetProgramFolder(folder);
  folder = ProgramFolder();
  featureFilePath = folder + "korvane.fea";
  // 12. Interface fonts, falling back to system faces.
  monoFontId_ = AddDataFont(folder + "data/KorvaneMono.fnt");
  monoFontAdded = monoFontId_ >= 0;
  if (monoFontAdded) {
    InterfaceMonoFont() = QFont(QFontDatabase::applicationFontFamilies(monoFontId_).front(), 10);
  } else {
    InterfaceMonoFont() = QFont(FontSubstitute(QStringLiteral("Courier")), 8);
  }
  InterfaceMonoFont().setStyleHint(QFont::TypeWriter);
  narrowFontId_ = AddDataFont(folder + "data/KorvaneNarrow.fnt");
  narrowFontAdded = narrowFontId_ >= 0;
  if (narrowFontAdded) {
    InterfaceNarrowFont() =
        QFont(QFontDatabase::applicationFontFamilies(narrowFontId_).front(), 10);
  } else {
    InterfaceNarrowFont() = QFont(FontSubstitute(QStringLiteral("Impact")), 10);
  }
  // 14. Unicode ranges file and the metrics window setting.
  std::string ranges = profile.GetString("Options", "RangesFileName", "uranges.dat");
  if (ranges.size() > 255) ranges.resize(255);
  rangesFilePath = folder + "data/" + ranges;
  WPREVIEW::SetExpandedSetting(profile.GetInt("General", "MetricsWindowExpanded", 1));
  // 15. Encodings, code pages and Unicode ranges; the template pictures.
  LoadEncodingTables();
  LoadTemplatePictures();
  // The glyph actions, with the glyph painter's ink measure for Autospacing.
  ACTION_AUTOSPACING::Hooks().measure = MeasureAutospacing;
  BuildActionList();
  // 16. The saved options.
  g_options->Load(profile);
  // 17. The shape-primitive plug-ins of the program folder, and those beside
  // the program file when the data come from elsewhere (a build tree).
  g_primRegistry.LoadFolder(folder);
  if (ProgramFileFolder() != folder) g_primRegistry.LoadFolder(ProgramFileFolder());
  // 18. The Type 1 keyword table.
  InitType1Keywords();
  // 19. Glyph name and alias tables; a missing names file falls back to the
  // standard one, which is then stored.
  std::string names = profile.GetString("Options", "NamesFileName", "STANDARD.NAM");
  g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
  if (names.empty() || !g_nameTable->Load(names.c_str())) {
    names = "STANDARD.NAM";
    profile.WriteString("Options", "NamesFileName", names);
    g_nameTable->Load(names.c_str());
  }
  g_ownedAliasTable.reset(std::make_unique<ALIASTABLE>());
  g_aliasTable->Load("alias.dat");
  // 21. Shared paint resources.
  g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());

  // The window (from resource 128): title and icon.
  setWindowTitle(QString::fromStdString(LoadResString(IDS_APP_TITLE)));
  SetEditorFrame(this);
  SetMainWindow(this);
  CommandRegistry::Instance().SetRoute([this] {
    std::vector<CommandTarget*> route;
    if (batchUndo_) route.push_back(batchUndo_.get());
    if (auto* doc = dynamic_cast<CommandTarget*>(ActiveDocument())) route.push_back(doc);
    route.push_back(this);
    if (frameCommands_) route.push_back(frameCommands_.get());
    if (mainCommands_) route.push_back(mainCommands_.get());
    return route;
  });
  // The frame's keys (resource 128); document windows install their own.
  RegisterEditorAccelerators();
  InstallAccelerators(this, IDR_MAINFRAME_ACCEL);
  // The progress window belongs to the frame from its creation on.
  ProgressInit(this);
  // The metrics window, unless a test brought its own.
  if (!FindDocumentFactory(DOC_METRICS))
    SetDocumentFactory(DOC_METRICS, [](FMAIN*, int font) { return CreateMetricsWindow(font); });
  // The frame follows the activation of the document windows itself.
  QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub) {
      QWidget* doc = TargetOf(sub) ? static_cast<QWidget*>(sub) : sub->widget();
      win::SendMessage(this, UM_CHILDACTIVATED, 0, PtrParam(doc));
    } else if (mdi_->subWindowList().isEmpty()) {
      win::SendMessage(this, UM_CHILDACTIVATED, 1, 0);
    }
  });
  InstallFileCallbacks();
  mainCommands_ = std::make_unique<CMainCommands>(this);
  batchUndo_ = MakeBatchUndoCommands(this);
  // 23. Scripting, once everything it may reach is there.
  StartScripting();
}

void FMAIN::LoadEncodingTables() {
  // The user's folder first, so a user's own files win over shipped ones.
  const std::vector<std::string> roots = {UserDataFolder(), ProgramFolder()};
  LoadDataTables(roots);
  std::string userRanges = UserDataFolder() + "data/" +
                           rangesFilePath.substr(rangesFilePath.find_last_of('/') + 1);
  if (!LoadUnicodeRanges(userRanges)) LoadUnicodeRanges(rangesFilePath);
}

FMAIN::~FMAIN() {
  // The document area's last activation notices come while the frame is
  // already half gone.
  frameAlive = 0;
  // 1. The key slots.
  SaveKeySlots();
  QObject::disconnect(mdi_, nullptr, this, nullptr);
  if (OutputBar() == output_) SetOutputBar(nullptr);
  RemoveFileCallbacks();
  mainCommands_.reset();
  // The glyph actions and the loaded transformation program.
  FreeProgram();
  FreeActionList();
  ACTION_AUTOSPACING::Hooks().measure = nullptr;
  // 4. Tables and paint resources.
  FreeDataTables();
  g_ownedNameTable.reset();
  g_ownedAliasTable.reset();
  g_ownedPaintResources.reset();
  // 11. Scripting stops while the options object's record still exists.
  StopScripting();
  // 5. Options and the image converters.
  DeleteStorageManager();
  g_ownedOptions.reset();
  // 8. The metrics window setting.
  Profile::Instance().WriteInt("General", "MetricsWindowExpanded", WPREVIEW::Expanded());
  // 9. Data fonts.
  if (monoFontId_ >= 0) QFontDatabase::removeApplicationFont(monoFontId_);
  if (narrowFontId_ >= 0) QFontDatabase::removeApplicationFont(narrowFontId_);
  // 6. The plug-ins, after their panel is gone.
  g_primRegistry.FreeLibraries();
  // 10. A progress window left over.
  ProgressDone();
  // 13. The raster pool.
  DoneGrayRaster();
  CommandRegistry::Instance().SetRoute(nullptr);
  if (MainWindow() == this) SetMainWindow(nullptr);
  Profile::Instance().Sync();
}

QWidget* FMAIN::ActiveDocument() const {
  QMdiSubWindow* sub = mdi_->currentSubWindow();
  if (!sub) sub = mdi_->activeSubWindow();
  if (!sub) return nullptr;
  return TargetOf(sub) ? sub : sub->widget();
}

std::vector<QWidget*> FMAIN::DocumentWindows() const {
  std::vector<QWidget*> result;
  QMdiSubWindow* active = mdi_->currentSubWindow();
  if (!active) return result;
  QList<QMdiSubWindow*> stack = mdi_->subWindowList(QMdiArea::StackingOrder);
  // From the top of the window order down; the active window and those
  // after it.
  bool reached = false;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it == active) reached = true;
    if (!reached) continue;
    QMdiSubWindow* sub = *it;
    result.push_back(TargetOf(sub) ? static_cast<QWidget*>(sub) : sub->widget());
  }
  return result;
}

void FMAIN::SendToDocuments(uint32_t id, WParam wparam, LParam lparam) {
  std::vector<QPointer<QWidget>> docs;
  for (QWidget* w : DocumentWindows()) docs.emplace_back(w);
  for (auto& w : docs)
    if (w) win::SendMessage(w.data(), id, wparam, lparam);
}

void FMAIN::SendToActiveDocument(uint32_t id, WParam wparam, LParam lparam) {
  if (QWidget* doc = ActiveDocument()) win::SendMessage(doc, id, wparam, lparam);
}

void FMAIN::AddFloatingFrame(QWidget* frame) {
  if (frame) floatingFrames_.emplace_back(frame);
}

QWidget* FMAIN::FloatingFrame(int i) const {
  if (i < 0 || i >= int(floatingFrames_.size())) return nullptr;
  return floatingFrames_[size_t(i)].data();
}

int FMAIN::PanelShown(int subCode) const {
  return subCode >= 0 && subCode < 32 ? panelShown_[subCode] : 0;
}

MsgResult FMAIN::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  bool handled = false;
  const MsgResult macroAnswer = OnMacroMessage(id, wparam, lparam, &handled);
  if (handled) return macroAnswer;
  const MsgResult fontAnswer = OnFontMessage(id, wparam, lparam, &handled);
  if (handled) return fontAnswer;
  switch (id) {
    // Change notices passed to the document windows.
    case UM_GLYPHCHANGED:
      SendToDocuments(id, wparam, lparam);
      if (properties_) properties_->RefreshPage(4);
      // A change made in a glyph view also reaches the collection panel.
      if (lparam) {
        FONT* font = ParamPtr<FONT>(win::SendMessage(ParamPtr<QObject>(lparam), UM_GETFONT, 1, 0));
        PanelsGlyphChanged(font ? font : g_fontList.CurrentFont(), int32(wparam));
        OTPanelGlyphChanged(font ? font : g_fontList.CurrentFont(), int32(wparam));
      }
      return 0;
    case UM_FONTCHANGED:
      SendToDocuments(id, wparam, lparam);
      PanelsGlyphChanged(ParamPtr<FONT>(lparam), int32(wparam));
      OTPanelGlyphChanged(ParamPtr<FONT>(lparam), int32(wparam));
      return 0;
    case UM_GLYPHMARKCHANGED: {
      SendToDocuments(id, wparam, lparam);
      FONT* font = ParamPtr<FONT>(lparam);
      const int32 cell = int32(wparam);
      if (font) PanelsGlyphChanged(font, cell < 0 ? -1 : font->GetCellGlyphIndex(cell));
      return 0;
    }
    case UM_NODESELECTED:
    case UM_GLYPHIDCHANGED:
    case UM_GLYPHREMOVED:
    case UM_GLYPHMOVED:
    case UM_GLYPHVIEWREFRESH:
      // Glyphs renumbered: a batch run's step would put copies into the
      // wrong places.
      if (id != UM_GLYPHVIEWREFRESH) BATCHUNDO::Instance().Drop();
      SendToDocuments(id, wparam, lparam);
      return 0;
    case UM_GLYPHSETCHANGED:
      SendToDocuments(id, wparam, lparam);
      // The collection and classes panels take the current font anew.
      if ((int(wparam) < 0 || int(wparam) == g_fontList.current) &&
          !(lparam & GLYPHSET_KEEPPANELS))
        PanelsTakeFont(g_fontList.CurrentFont(), true);
      // The Font Map follows the current font's glyph set.
      if (int(wparam) < 0 || int(wparam) == g_fontList.current) FontMapSetFont(g_fontList.CurrentFont());
      // The Axis and Masters panels take its design space anew.
      if (int(wparam) < 0 || int(wparam) == g_fontList.current) {
        QWidget* doc = ActiveDocument();
        MultipleMasterPanelsFollow(this, g_fontList.CurrentFont(), doc,
                                   doc ? int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0)) : 0);
      }
      if (CFontsDlg* fonts = FontsPanel()) fonts->OnFontsChanged(int(wparam));
      // The OpenType pages read the glyph set anew.
      if (int(wparam) < 0 || int(wparam) == g_fontList.current) OTPanelFollow(this, true);
      return 0;
    // ... and those that go to every window and panel.
    case UM_GLYPHSRENUMBERED:
    case UM_OPTIONSCHANGED:
      SendMessageToDescendants(this, id, wparam, lparam);
      return 0;
    case UM_TOOLDONE:
      OnMessage(UM_PANELSTATE, PANELSTATE_EDITTOOL, 1);
      SendToActiveDocument(id, wparam, lparam);
      return 0;
    case UM_MODAL:
      return 0;
    case UM_GETIDLETEXT:
      return 0;
    case UM_GETCURRENTGLYPH: {
      QWidget* doc = ActiveDocument();
      return doc ? win::SendMessage(doc, UM_GETGLYPH, 0, 0) : -1;
    }
    case UM_SETGLYPH:
      SendToActiveDocument(id, wparam, lparam);
      return 0;
    // To the active window (wparam 0) or the Masters and Axis panels
    // (wparam 1).
    case UM_SETMASTER:
    case UM_SETWEIGHTS: {
      MsgResult r = 0;
      if (MultipleMasterPanelsMessage(id, wparam, lparam, &r)) return r;
      QWidget* doc = ActiveDocument();
      if (id == UM_SETWEIGHTS && wparam == 0) OTPanelWeights(ParamPtr<const WEIGHTVECTOR>(lparam));
      return wparam == 0 && doc ? win::SendMessage(doc, id, 0, lparam) : 0;
    }
    case UM_SETVISIBLEMASTERS: {
      MsgResult r = 0;
      if (MultipleMasterPanelsMessage(id, wparam, lparam, &r)) return r;
      QWidget* doc = ActiveDocument();
      if (lparam && doc && win::SendMessage(doc, UM_WINDOWKIND, 0, 0) == WINDOWKIND_GLYPH)
        return win::SendMessage(doc, id, wparam, lparam);
      return 0;
    }
    case UM_OPENFILE: {
      // The path's file-system bytes.
      const char* path = ParamPtr<const char>(lparam);
      if (path) OpenFontPath(path, int(wparam));
      return 0;
    }
    case UM_OUTPUTLINE:
      if (wparam != 0) {
        if (output_ && output_->Edit()) output_->Edit()->clear();
      } else {
        WriteOutput(ParamPtr<const char>(lparam));
      }
      return 0;
    case UM_CHILDACTIVATED: {
      const MsgResult r = OnChildActivated(wparam, lparam);
      LayersPanelFollow(this);
      return r;
    }
    case UM_UNDO:
      // A tool's Cancel: the active glyph window's own Undo command (not a
      // batch's step the route would offer first).
      if (QWidget* doc = ActiveDocument(); doc && win::SendMessage(doc, UM_WINDOWKIND, 0, 0) == WINDOWKIND_GLYPH)
        CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, doc, RouteScope::OriginOnly);
      return 0;
    case UM_OPENGLYPH:
      return OnOpenGlyph(int(wparam), int(lparam));
    case UM_OPENGLYPHWINDOW:
      OpenGlyphWindow(int(wparam), int(lparam));
      return 0;
    case UM_PROPERTIES:
      return OnProperties(int(wparam), lparam);
    case UM_PROPERTIESFOCUS:
      return OnPropertiesFocus(wparam);
    case UM_CELLSELECTION:
      return 0;
    case UM_QUERY:
      return OnQuery(int(wparam), lparam);
    case UM_COMMAND:
      return OnCommandMessage(int(wparam), lparam);
    case UM_PANELSTATE:
      return OnPanelState(int(wparam), lparam);
    default: {
      bool handled = false;
      return mainCommands_ ? mainCommands_->OnMessage(id, wparam, lparam, &handled) : 0;
    }
  }
}

MsgResult FMAIN::OnQuery(int sub, LParam a) {
  switch (sub) {
    case QUERY_ACTIVEDOCUMENT:
      return PtrParam(ActiveDocument());
    case QUERY_FLOATINGCOUNT:
      return FloatingFrameCount();
    case QUERY_FLOATINGFRAME:
      return PtrParam(FloatingFrame(int(a)));
    case QUERY_PROPERTIESSHOWN:
      return properties_ && properties_->Frame() && properties_->Frame()->isVisible() ? 1 : 0;
    case QUERY_PREVIEWTEXT:
      return OTPanelPreviewText(a);
    case QUERY_GLYPHBYNAME: {
      FONT* font = g_fontList.CurrentFont();
      const char* name = ParamPtr<const char>(a);
      int32 glyph = -1;
      if (!font || !name || !font->FindGlyph(name, &glyph, true)) return -1;
      return glyph;
    }
    case QUERY_DESIGNPOSITION: {
      // The Axis panel's position, four doubles into the caller's buffer.
      double* out = ParamPtr<double>(a);
      CDesignVector* axis = AxisPanel();
      if (!out || !axis || axis->Rows() <= 0) return 0;
      axis->GetDesignVector(out);
      return 1;
    }
    case QUERY_ACTIVESELECTION: {
      // 1 for a glyph window, the selected cells of a font window.
      QWidget* doc = ActiveDocument();
      const MsgResult kind = doc ? win::SendMessage(doc, UM_WINDOWKIND, 0, 0) : 0;
      if (kind == WINDOWKIND_GLYPH) return 1;
      if (auto* chart = dynamic_cast<CFontWindowState*>(doc); chart && kind == WINDOWKIND_FONT)
        return MsgResult(chart->SelectedCells().size());
      return 0;
    }
    case QUERY_GLYPHSELECTED: {
      // Only the active font window's chart answers, for the current font.
      auto* chartWindow = dynamic_cast<FCHART*>(ActiveDocument());
      FONT* font = g_fontList.CurrentFont();
      if (!chartWindow || !chartWindow->chart || !font || g_fontList.Count() <= 0) return 0;
      const int32 glyph = int32(a);
      if (glyph < 0 || glyph >= font->GlyphCount()) return 0;
      // The first cell that shows the glyph counts; cells past the last
      // selected one need no look (a script asks this for every glyph).
      CFontChart* chart = chartWindow->chart;
      if (!chart->HasSelection() || !font->cellMapValid) return 0;
      const int32 last = std::min(chart->LastSelected(), font->lastCell);
      for (int32 cell = 0; cell <= last; ++cell)
        if (font->GetCellGlyphIndex(cell) == glyph) return chart->IsSelected(cell) ? 1 : 0;
      return 0;
    }
    case QUERY_TOOLOBJECTKIND:
    case QUERY_TOOLOBJECTINDEX: {
      // The element the glyph window's tool has made current: its kind and
      // its index (a node's number for the node kinds).
      QWidget* doc = ActiveDocument();
      auto* state = dynamic_cast<CGlyphWindowState*>(doc);
      auto* view = state ? dynamic_cast<CEditWnd*>(state->View()) : nullptr;
      const GLYPH* glyph = state ? state->Glyph() : nullptr;
      if (!view || !view->currentTool || !glyph) return -1;
      if (sub == QUERY_TOOLOBJECTKIND) return glyph->activeItemKind;
      const bool node = glyph->activeItemKind == GLYPH::kActiveNode || glyph->activeItemKind == GLYPH::kActiveKeyNode;
      return node ? glyph->activeNode : glyph->activeItem;
    }
    default: {
      MsgResult answer = 0;
      if (PanelsQuery(sub, a, &answer)) return answer;
      bool handled = false;
      return mainCommands_ ? mainCommands_->OnQuery(sub, a, &handled) : 0;
    }
  }
}

MsgResult FMAIN::OnCommandMessage(int sub, LParam a) {
  switch (sub) {
    case CMD_REFRESH:
      SendToActiveDocument(UM_COMMAND, CMD_REFRESH, a);
      return 0;
    case CMD_PANELFONT: {
      // Font a, or the current font, becomes the panels' font. With -1 the
      // current font's classes changed: the panels read them again.
      const int index = int(a) < 0 ? g_fontList.current : int(a);
      if (index >= 0 && index < g_fontList.Count()) {
        PanelsTakeFont(g_fontList.GetFont(index), int(a) < 0);
        FontMapSetFont(g_fontList.GetFont(index));
      }
      return 0;
    }
    case CMD_ADDOUTLINE:
      PanelsAddOutline(this, int32(a));
      return 0;
    case CMD_ELAYERSRELOAD:
      LayersPanelRefresh(this);
      return 0;
    case CMD_RESTARTSCRIPTING:
      RestartScripting();
      return 0;
    case CMD_ACTIVEGLYPHCHANGED:
    case CMD_FONTSPANELUPDATE:
      PanelsWindowNotice(this, sub, a);
      if (sub == CMD_ACTIVEGLYPHCHANGED) LayersPanelRefresh(this);
      return 0;
    default: {
      bool handled = false;
      return mainCommands_ ? mainCommands_->OnCommandMessage(sub, a, &handled) : 0;
    }
  }
}

MsgResult FMAIN::OnPanelState(int sub, LParam v) {
  if (LayersPanelWord(this, sub, uint32(v))) return 0;
  MsgResult r = 0;
  if (MultipleMasterPanelsMessage(UM_PANELSTATE, WParam(sub), v, &r)) return r;
  if (IsRememberedFlag(sub)) panelShown_[sub] = int(v);
  if (sub == PANELSTATE_LAYERS_SHOWN) LayersPanelFollow(this);
  // The status panes of a tool: with or without the tool pane.
  if (sub == PANELSTATE_STATUS_PANES) SetPaneSet(v == 1 ? kPanesTool : kPanesGlyphNoTool);
  if (sub == PANELSTATE_SELECT_CELL || sub == PANELSTATE_SHOW_CLASS) PanelsState(this, sub, v);
  if (sub == PANELSTATE_PREVIEW_TEXT) OTPanelSetPreviewText(v);
  if (sub == PANELSTATE_ENCODING_LIST)
    if (QWidget* w = FontWindowOf(int(v))) win::SendMessage(w, UM_PANELSTATE, WParam(sub), v);
  if (mainCommands_) mainCommands_->OnPanelState(sub, v);
  return 0;
}

bool FMAIN::OnClose() {
  // 1. The panels have no current font any more.
  FontMapSetFont(nullptr);
  PanelsTakeFont(nullptr, true);
  // 2. Every window and panel learns that the program closes.
  SendMessageToDescendants(this, UM_COMMAND, CMD_CLOSING, 0);
  // 3. Every font closes, each asking to be saved; a cancel keeps the
  // program running.
  while (g_fontList.Count() > 0)
    if (!CloseFont(0, true)) {
      // The program goes on: the panels show the current font again.
      const int current = g_fontList.current;
      if (current >= 0 && current < g_fontList.Count()) {
        PanelsTakeFont(g_fontList.GetFont(current), true);
        FontMapSetFont(g_fontList.GetFont(current));
      }
      return false;
    }
  // 4. Later close-font requests do nothing; the options are kept.
  closing = 0;
  if (g_options) g_options->Save(Profile::Instance());
  SaveFloatingPanels();
  SaveBarState();
  return true;
}

void FMAIN::SaveClosingState() {
  // The main window placement (saved as the frame is destroyed).
  SaveWindowPlacement(this, "General", "MainWnd", kPlacementAll);
  Profile::Instance().Sync();
}

void FMAIN::closeEvent(QCloseEvent* event) {
  if (creating_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  if (closed_) {
    event->accept();
    return;
  }
  // While an operation runs its progress pump lets events through; closing
  // then would pull the fonts from under it.
  if (ProgressLevel() > 0) {
    QApplication::beep();
    event->ignore();
    return;
  }
  if (!OnClose()) {
    event->ignore();
    return;
  }
  SaveClosingState();
  frameAlive = 0;
  closed_ = true;
  event->accept();
}

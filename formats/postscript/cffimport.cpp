// CFF font import: the Top DICT's font information and multiple-master
// entries, the Private DICTs' hinting values, and the clean-up of zones and
// stem snaps after the glyphs (cffimport_glyphs.cpp) are read.
#include "formats/postscript/cffimport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/truetype/ttf_object.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/strings.h"

namespace {

// The first six values are list kinds with three uses: the case in List, the index into kListNames
// and the warning slot in warned_. Reordering them means reordering kListNames too. The last two
// are warning slots only and must never reach List, whose default case would take them for the
// vertical snaps.
constexpr int kBlues = 0;
constexpr int kOtherBlues = 1;
constexpr int kFamilyBlues = 2;
constexpr int kFamilyOtherBlues = 3;
constexpr int kSnapH = 4;
constexpr int kSnapV = 5;
constexpr int kWarnXuid = 6;
constexpr int kWarnStdStem = 7;

const char* const kListNames[] = {"BlueValues", "OtherBlues", "FamilyBlues",
                                  "FamilyOtherBlues", "StemSnapH", "StemSnapV"};

// Reads `length` bytes at `offset` of the stream; false when the stream
// does not hold them all.
bool ReadStreamBytes(TTF_FILE* stream, int32 offset, int32 length, std::vector<uint8>* out) {
  // The output is emptied first, so a refused range leaves no bytes of an earlier read behind. A
  // length of zero within the stream succeeds with an empty result.
  out->clear();
  if (!stream || offset < 0 || length < 0) return false;
  int32 size = stream->Length();
  // Comparing against size - offset avoids the sum offset + length, which could overflow. With
  // size 120 and offset 100, any length above 20 is refused, however large.
  if (offset > size || length > size - offset) return false;
  out->resize(size_t(length));
  if (length == 0) return true;
  stream->Seek(offset, 0);
  return stream->Read(out->data(), length) == length;
}

}  // namespace

// ---- Helpers ----

int CFF_IMPORT::Masters() const {
  // Loops over the masters take their bound from here, so they visit at least master 0 and stay
  // within arrays of kMaxMasters entries.
  return masterCount < 1 ? 1 : masterCount > kMaxMasters ? kMaxMasters : masterCount;
}

// A slot within warned_ lets its message through once per read, since ReadFont clears the flags. A
// number outside the array is not remembered, so its text is added each time.
void CFF_IMPORT::Warn(int which, const std::string& text) {
  if (which >= 0 && which < int(sizeof warned_)) {
    if (warned_[which]) return;
    warned_[which] = true;
  }
  messages.push_back(text);
}

// Values are stored per master, but the count lives in FONTINFO and is shared by all masters.
// Callers therefore fill the same position in each master before they change the count. Capacity
// and count come out the same for any m.
int32* CFF_IMPORT::List(int kind, int m, int* capacity, int32** count) const {
  MASTER_INFO* mi = font_->masterSet.GetMaster(m);
  FONTINFO& fi = font_->info;
  switch (kind) {
    case kBlues:
      *capacity = kMaxBlueValues, *count = &fi.blue_values_num;
      return mi->blue_values;
    case kOtherBlues:
      *capacity = kMaxOtherBlues, *count = &fi.other_blues_num;
      return mi->other_blues;
    case kFamilyBlues:
      *capacity = kMaxBlueValues, *count = &fi.family_blues_num;
      return mi->family_blues;
    case kFamilyOtherBlues:
      *capacity = kMaxOtherBlues, *count = &fi.family_other_blues_num;
      return mi->family_other_blues;
    case kSnapH:
      *capacity = kMaxStemSnaps, *count = &fi.stem_snap_h_num;
      return mi->stem_snap_h;
    default:
      *capacity = kMaxStemSnaps, *count = &fi.stem_snap_v_num;
      return mi->stem_snap_v;
  }
}

// Operands are differences from the value before, summed separately for each master. Operands -15
// 15 700 15 store -15, 0, 700, 715. A later operator of the same kind appends behind the stored
// values, with its sum starting again from zero, so the list may be out of order until SortBlues
// or NormaliseStemSnaps runs.
void CFF_IMPORT::AppendDeltas(int kind) {
  int capacity = 0;
  int32* count = nullptr;
  List(kind, 0, &capacity, &count);
  int k = Masters();
  int32 previous[kMaxMasters] = {};
  for (int p = 0; p < depth; p++) {
    // A count from elsewhere that is already out of range takes nothing.
    if (*count < 0 || *count >= capacity) {
      Warn(kind, std::string("the font's ") + kListNames[kind] + " hold more than " +
                     std::to_string(capacity) + " values; the rest are left out");
      return;
    }
    for (int m = 0; m < k; m++) {
      int32* list = List(kind, m, &capacity, &count);
      // The addition is done unsigned because damaged operands may exceed the int32 range, and
      // signed overflow would be undefined.
      int32 v = int32(uint32(previous[m]) + uint32(stack[p].master[m]));
      list[*count] = v;
      previous[m] = v;
    }
    // The shared count moves only after each master has its value; raising it inside the loop
    // would put the next master's value one slot too far.
    ++*count;
  }
}

int CFF_IMPORT::SidString(std::unique_ptr<char[]>* field) {
  int rc = ExactOperands(1);
  if (rc) return rc;
  SetString(field, GetString(stack[0].ival & 0xFFFF));
  return 0;
}

// ---- Top DICT ----

int CFF_IMPORT::TopDictOperator(CFF_READER& /*reader*/, int op) {
  FONTINFO& info = font_->info;
  int k = Masters();
  CFF_OPERAND top;
  int rc = 0;
  switch (op) {
    case CFF_DICT_VERSION:
      return SidString(&info.version);
    case CFF_DICT_NOTICE:
      return SidString(&info.notice);
    case CFF_DICT_FULL_NAME:
      return SidString(&info.full_name);
    case CFF_DICT_FAMILY_NAME:
      return SidString(&info.family_name);
    case CFF_DICT_WEIGHT:
      return SidString(&info.weight);
    case CFF_DICT_COPYRIGHT:
      return SidString(&info.copyright);
    case CFF_DICT_FONT_BBOX:
      if ((rc = ExactOperands(4))) return rc;
      for (int m = 0; m < k; m++) {
        MASTER_INFO* mi = font_->masterSet.GetMaster(m);
        // Blended operands carry one value per master, so each master gets its own box. Only the
        // low 16 bits are kept: 70000 would be stored as 4464.
        for (int i = 0; i < 4; i++) mi->bbox[i] = int16(uint16(stack[i].master[m]));
      }
      return 0;
    case CFF_DICT_UNIQUE_ID:
      if ((rc = TopOperand(&top))) return rc;
      info.unique_id = top.ival;
      return 0;
    case CFF_DICT_XUID: {
      int n = depth;
      if (n > kMaxXuid) {
        Warn(kWarnXuid, "the font's XUID has " + std::to_string(n) + " values; the first " +
                            std::to_string(kMaxXuid) + " are kept");
        n = kMaxXuid;
      }
      info.xuid_num = uint16(n);
      for (int i = 0; i < n; i++) info.xuid[i] = stack[i].ival;
      return 0;
    }
    case CFF_DICT_IS_FIXED_PITCH:
      if ((rc = TopOperand(&top))) return rc;
      info.is_fixed_pitch = top.ival;
      return 0;
    case CFF_DICT_ITALIC_ANGLE:
      if ((rc = TopOperand(&top))) return rc;
      info.italic_angle = top.rval;
      return 0;
    case CFF_DICT_UNDERLINE_POSITION:
      if ((rc = TopOperand(&top))) return rc;
      info.underline_position = int16(uint16(top.ival));
      return 0;
    case CFF_DICT_UNDERLINE_THICKNESS:
      if ((rc = TopOperand(&top))) return rc;
      info.underline_thickness = int16(uint16(top.ival));
      return 0;
    case CFF_DICT_FONT_MATRIX:
      if ((rc = ExactOperands(6))) return rc;
      // The matrix uses the single blended value, so the masters all receive the same six numbers,
      // unlike the bounding box.
      for (int m = 0; m < k; m++)
        for (int i = 0; i < 6; i++) font_->masterSet.GetMaster(m)->matrix[i] = stack[i].rval;
      return 0;
    case CFF_DICT_MULTIPLE_MASTER:
      return MultipleMaster();
    case CFF_DICT_BLEND_AXIS_TYPES:
      BlendAxisTypes();
      return 0;
    default:
      return 0;
  }
}

// The operands are the master count, one weight coordinate per axis, and three more that are not
// read here. Six operands thus mean two axes. The design space must already exist with the same
// number of axes, so the variation axes have to be read before the font. All checks come before
// the first change to the font.
int CFF_IMPORT::MultipleMaster() {
  if (depth < 5) return CFF_ERR_MM_OPERANDS;
  MM_DESIGN* design = font_->axis.get();
  int32 masters = stack[0].ival;
  // The outline model keeps 1, 2, 4, 8 or 16 masters.
  if (masters < 1 || masters > kMaxMasters || (masters & (masters - 1)) != 0)
    return CFF_ERR_MASTER_COUNT;
  int axes = std::min(depth - 4, int(MM_DESIGN::kMaxAxes));
  if (!design || axes != design->axisCount) return CFF_ERR_AXES;

  masterCount = masters;
  design->masterCount = masters;
  WEIGHTVECTOR& wv = font_->info.weight_vector;
  wv.Init(masters);
  // Each master sits in a corner of the design space, with bit d of its index giving its place on
  // axis d. Of four masters on two axes, index 2 (binary 10) lies at 0.0 on the first axis and 1.0
  // on the second.
  for (int i = 0; i < masters; i++)
    for (int d = 0; d < MM_DESIGN::kMaxAxes; d++)
      design->masters[i].position[d] = d < axes && (i >> d & 1) ? 1.0 : 0.0;
  double vector[MM_DESIGN::kMaxAxes] = {};
  for (int d = 0; d < axes; d++) {
    vector[d] = stack[1 + d].rval;
    // An axis that already has a map, such as one read from 'fvar', keeps it. Otherwise 0 is
    // mapped to 0.0 and 1000 to 1.0.
    if (design->mapCount[d] <= 0) {
      design->mapCount[d] = 2;
      design->designMap[d][0][0] = 0.0;
      design->designMap[d][0][1] = 0.0;
      design->designMap[d][1][0] = 1000.0;
      design->designMap[d][1][1] = 1.0;
    }
  }
  design->GetWeightVector(vector, &wv);
  font_->viewWeights.Assign(&wv);
  // This pointer refers to the vector inside the font record, not to a copy, so blends met from
  // here on use the weights just computed. The font must outlive that use.
  weights = &wv;
  return 0;
}

void CFF_IMPORT::BlendAxisTypes() {
  MM_DESIGN* design = font_->axis.get();
  if (!design) return;
  // Names go to the axes by position. An axis made from 'fvar' has an empty name and is renamed in
  // place, while a missing one is created; axisCount is left alone.
  for (int i = 0; i < depth && i < MM_DESIGN::kMaxAxes; i++) {
    const char* name = GetString(stack[i].ival & 0xFFFF);
    if (!name) name = "";
    if (design->axes[i]) {
      // A long name is cut to leave room for the terminating zero.
      size_t n = std::min(std::strlen(name), sizeof design->axes[i]->name - 1);
      std::memcpy(design->axes[i]->name, name, n);
      design->axes[i]->name[n] = 0;
    } else {
      design->axes[i] = std::make_unique<MM_AXIS>(name);
    }
  }
}

// Runs after the Top DICT because the number of masters is not final before that.
void CFF_IMPORT::NameMasters() {
  MM_DESIGN* design = font_->axis.get();
  if (!design) return;
  if (masterCount <= 1) {
    std::snprintf(design->masters[0].name, sizeof design->masters[0].name, "Untitled");
    return;
  }
  for (int i = 0; i < masterCount && i < MM_DESIGN::kMaxMasters; i++) {
    design->NameMaster(i);
    design->masters[i].number = i + 1;
  }
}

// ---- Private DICTs ----

int CFF_IMPORT::PrivateDictOperator(CFF_READER& /*reader*/, int op, int /*fd*/) {
  int k = Masters();
  int rc = 0;
  // Reads stack[0] without looking at the depth, so each caller checks ExactOperands(1) first.
  auto perMaster = [&](int32 MASTER_INFO::*field) {
    for (int m = 0; m < k; m++) font_->masterSet.GetMaster(m)->*field = stack[0].master[m];
  };
  switch (op) {
    case CFF_DICT_BLUE_VALUES:
      AppendDeltas(kBlues);
      return 0;
    case CFF_DICT_OTHER_BLUES:
      AppendDeltas(kOtherBlues);
      return 0;
    case CFF_DICT_FAMILY_BLUES:
      AppendDeltas(kFamilyBlues);
      return 0;
    case CFF_DICT_FAMILY_OTHER_BLUES:
      AppendDeltas(kFamilyOtherBlues);
      return 0;
    case CFF_DICT_STEM_SNAP_H:
      AppendDeltas(kSnapH);
      return 0;
    case CFF_DICT_STEM_SNAP_V:
      AppendDeltas(kSnapV);
      return 0;
    case CFF_DICT_STD_HW:
      if ((rc = ExactOperands(1))) return rc;
      perMaster(&MASTER_INFO::stdHW);
      // Records that the font gave a standard stem, which the value alone cannot show.
      // NormaliseStemSnaps relies on it.
      stdHWSet_ = true;
      return 0;
    case CFF_DICT_STD_VW:
      if ((rc = ExactOperands(1))) return rc;
      perMaster(&MASTER_INFO::stdVW);
      stdVWSet_ = true;
      return 0;
    case CFF_DICT_BLUE_SCALE:
      if ((rc = ExactOperands(1))) return rc;
      // A zero leaves the present scale of the masters in place.
      if (stack[0].rval != 0.0)
        for (int m = 0; m < k; m++) font_->masterSet.GetMaster(m)->blue_scale = stack[0].rval;
      return 0;
    case CFF_DICT_BLUE_SHIFT:
      if ((rc = ExactOperands(1))) return rc;
      perMaster(&MASTER_INFO::blue_shift);
      return 0;
    case CFF_DICT_BLUE_FUZZ:
      if ((rc = ExactOperands(1))) return rc;
      perMaster(&MASTER_INFO::blue_fuzz);
      return 0;
    case CFF_DICT_FORCE_BOLD:
      if ((rc = ExactOperands(1))) return rc;
      perMaster(&MASTER_INFO::force_bold);
      return 0;
    case CFF_DICT_FORCE_BOLD_THRESHOLD:
      if ((rc = ExactOperands(1))) return rc;
      font_->masterSet.forceBoldThreshold = stack[0].rval;
      return 0;
    case CFF_DICT_LEN_IV:
      return ExactOperands(1);
    default:
      return 0;
  }
}

// ---- After the glyphs ----

void CFF_IMPORT::SortBlues() {
  for (int kind : {kFamilyBlues, kFamilyOtherBlues, kBlues, kOtherBlues}) {
    for (int m = 0; m < Masters(); m++) {
      int capacity = 0;
      int32* count = nullptr;
      int32* list = List(kind, m, &capacity, &count);
      int n = std::clamp(*count, 0, capacity);
      std::sort(list, list + n);
    }
  }
}

// Leaves the standard stem first, followed by the other snaps in ascending order. With snaps 90 80
// 100 and standard stem 90, sorting gives 80 90 100, the match at index 1 is taken out, and the
// result is 90 80 100. Without a standard stem the list is only sorted.
void CFF_IMPORT::NormaliseStemSnaps(bool horizontal) {
  int kind = horizontal ? kSnapH : kSnapV;
  bool stdSet = horizontal ? stdHWSet_ : stdVWSet_;
  int32 MASTER_INFO::*stdStem = horizontal ? &MASTER_INFO::stdHW : &MASTER_INFO::stdVW;
  int k = Masters();
  int capacity = 0;
  int32* count = nullptr;
  List(kind, 0, &capacity, &count);
  *count = std::clamp(*count, 0, capacity);
  if (*count == 0) {
    if (!stdSet) return;
    for (int m = 0; m < k; m++) List(kind, m, &capacity, &count)[0] = font_->masterSet.GetMaster(m)->*stdStem;
    *count = 1;
    return;
  }
  for (int m = 0; m < k; m++) {
    int32* list = List(kind, m, &capacity, &count);
    std::sort(list, list + *count);
  }
  if (!stdSet) return;
  int found = -1;
  // A position counts as the standard stem only if it matches in each master, because removing it
  // takes that position from all of them. With stems 80 and 120 in two masters, a snap of 80 and
  // 118 is kept as a different one.
  for (int p = 0; p < *count && found < 0; p++) {
    bool all = true;
    for (int m = 0; m < k && all; m++)
      all = List(kind, m, &capacity, &count)[p] == font_->masterSet.GetMaster(m)->*stdStem;
    if (all) found = p;
  }
  int n = *count;
  if (found < 0 && n == capacity) {
    // No room left for the standard stem: the widest snap gives way.
    Warn(kWarnStdStem, std::string("the font's ") + kListNames[kind] + " and its standard stem " +
                           "make more than " + std::to_string(capacity) +
                           " values; the widest snap is left out");
    found = n - 1;
  }
  for (int m = 0; m < k; m++) {
    int32* list = List(kind, m, &capacity, &count);
    // The first move closes the gap at the removed position, the second shifts the rest up to free
    // slot 0. The ranges overlap, hence memmove. If the last entry is removed, the first move
    // covers zero bytes.
    if (found >= 0) std::memmove(list + found, list + found + 1, sizeof(int32) * size_t(n - found - 1));
    int left = found >= 0 ? n - 1 : n;
    std::memmove(list + 1, list, sizeof(int32) * size_t(left));
    list[0] = font_->masterSet.GetMaster(m)->*stdStem;
  }
  *count = (found >= 0 ? n - 1 : n) + 1;
}

// Takes the vertical snaps of master 0 only. It must follow NormaliseStemSnaps, so that the
// standard stem, if given, becomes record 0.
void CFF_IMPORT::BuildTrueTypeStems() {
  const MASTER_INFO* m0 = font_->masterSet.GetMaster(0);
  int n = std::clamp(font_->info.stem_snap_v_num, 0, int(kMaxStemSnaps));
  for (int j = 0; j < n; j++) {
    TTINFO_STEMRECORD stem(m0->stem_snap_v[j], 1000);
    if (!stem.name[0])
      std::snprintf(stem.name, sizeof stem.name, "X: %d", int(uint16(stem.width)));
    font_->ttinfo.vstem_data.At(j)->Assign(stem);
  }
}

// ---- The read ----

int CFF_IMPORT::ReadFont(TTF_FILE* stream, int32 tableOffset, int32 tableLength, FONT* font,
                         CFFProgress progress, int argument) {
  if (!font) return CFF_ERR_NO_FONT;
  std::vector<uint8> copy;
  if (!ReadStreamBytes(stream, tableOffset, tableLength, &copy)) return CFF_ERR_STRUCTURE;
  // The member takes over the buffer, so the table bytes outlive this call instead of vanishing
  // with the local copy.
  bytes_.Take(std::move(copy));
  return ReadFont(bytes_.data(), int32(bytes_.size()), font, progress, argument);
}

int CFF_IMPORT::ReadFont(const uint8* data, int32 length, FONT* font, CFFProgress progress,
                         int /*argument*/) {
  if (!font) return CFF_ERR_NO_FONT;
  // The DICT operators and the clean-up steps write through this pointer, so it is set before
  // anything is parsed. A read that fails later leaves the font with whatever was stored by then.
  font_ = font;
  cidKeyed = 0;
  stdHWSet_ = stdVWSet_ = false;
  std::memset(warned_, 0, sizeof warned_);
  SetTable(data, length);

  int rc = ReadHeader();
  if (rc < 0) return rc;
  std::string name;
  SetString(&font->info.font_name, FontName(&name));

  // The master count is 1 until MultipleMaster says otherwise; blends in
  // the DICTs weigh the masters by the font's weight vector.
  weights = nullptr;
  stdHWSet_ = stdVWSet_ = false;
  rc = ReadTopDict(this);
  if (rc < 0) return rc;
  NameMasters();

  if ((rc = ReadFontDicts()) < 0) return rc;
  if ((rc = ReadPrivateDicts(this)) < 0) return rc;
  if ((rc = ReadLocalSubrs()) < 0) return rc;

  rc = ReadGlyphSet(progress);
  // A cancelled glyph read still goes through the clean-up below, so the hinting lists of the
  // partly read font are in order. The cancel code is then returned to the caller.
  if (rc < 0 && rc != CFF_ERR_CANCELLED) return rc;

  SortBlues();
  NormaliseStemSnaps(true);
  NormaliseStemSnaps(false);
  BuildTrueTypeStems();
  return rc;
}

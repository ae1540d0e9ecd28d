// The outline check's finding texts, which the glyph window's list and the
// scripts' AuditRecord both show.
#include <algorithm>
#include <iterator>

#include "outline/vettoscan.h"

namespace {

// Maps each finding's message ids to fixed English strings and finds one string per call. The rows
// are constant data, and the lookup walks them from the front and hands back the stored pointer
// without copying the text. Nothing is modified along the way, so calls may come in any order.
struct FINDING_TEXT {
  int32 id;
  // Points at a string literal, which lives as long as the program, so whoever receives it must
  // not free it.
  const char* text;
};

// Row order carries no meaning: some findings list the title first, others the _TEXT explanation,
// so never derive one from its neighbour's position. A new row can go anywhere, but if an id were
// repeated only its first row would be found. Literals split over two lines are joined as they
// stand, so the space before the break must stay.
const FINDING_TEXT kTexts[] = {
    {IDS_VS_STRAIGHT_CURVE, "Flat curve"},
    {IDS_VS_STRAIGHT_CURVE_TEXT,
     "This curve is flat and can be replaced by a vector without any loss of quality."},
    {IDS_VS_EMPTY_CURVE, "Curve is empty"},
    {IDS_VS_EMPTY_CURVE_TEXT, "This curve is empty and should be removed."},
    {IDS_VS_EMPTY_MOVE, "Move is empty"},
    {IDS_VS_EMPTY_MOVE_TEXT, "This move point is not visible. It should be removed."},
    {IDS_VS_EMPTY_LINE, "Line is empty"},
    {IDS_VS_EMPTY_LINE_TEXT, "This line is empty and should be removed."},
    {IDS_VS_CLOSEPATH, "Closepath"},
    {IDS_VS_CLOSEPATH_TEXT, "This vector may be removed and replaced by closepath."},
    {IDS_VS_COLLINEAR, "Collinear vectors"},
    {IDS_VS_COLLINEAR_TEXT, "Two vectors are collinear. Remove one of them."},
    {IDS_VS_SEMI_VERTICAL, "Semi-vertical vector"},
    {IDS_VS_SEMI_VERTICAL_TEXT, "This vector is very close to vertical but not exactly vertical"},
    {IDS_VS_SEMI_HORIZONTAL, "Semi-horizontal vector"},
    {IDS_VS_SEMI_HORIZONTAL_TEXT,
     "This vector is very close to horizontal but not exactly horizontal"},
    {IDS_VS_TWO_INFLECTIONS_TEXT,
     "There are 2 inflection points on the curve. We recommend you reconfigure the curve or insert "
     "nodes at these points."},
    {IDS_VS_TWO_INFLECTIONS, "Two inflections"},
    {IDS_VS_WEAK_INFLECTION_TEXT,
     "Unnecessary inflection point. We recommend you reconfigure the curve or insert a node at "
     "this point"},
    {IDS_VS_WEAK_INFLECTION, "Unnecessary inflection. "},
    {IDS_VS_CUSP_TEXT, "Cusp point on the curve. Insert node at this point"},
    {IDS_VS_CUSP, "Cusp point"},
    {IDS_VS_LOOP_TEXT, "The curve is self-intersecting. Insert one or more nodes"},
    {IDS_VS_LOOP, "Loop on curve"},
    {IDS_VS_EXTREMUM, "Extremum point"},
    {IDS_VS_EXTREMUM_TEXT, "We recommend placing a node at this extremum point"},
    {IDS_VS_WEAK_EXTREMUM, "Unnecessary extremum"},
    {IDS_VS_WEAK_EXTREMUM_TEXT,
     "Unnecessary extremum point. Reconfigure the curve or insert a node at this point"},
    {IDS_VS_NOT_SMOOTH_TEXT,
     "The connection between the two objects is almost smooth, but not really smooth. Reconfigure "
     "one of the objects."},
    {IDS_VS_NOT_SMOOTH, "Incorrect smooth connection"},
    {IDS_VS_NOT_CLOSED_TEXT,
     "Contour looks to be closed but is marked as open. Close the contour or click \"Fix\" to do "
     "that automatically."},
    {IDS_VS_NOT_CLOSED, "Contour is not closed"},
};

}  // namespace

// An id without a row gives null, not an empty string, so a caller must test the result before
// using it as text.
const char* VettoscanText(int32 id) {
  auto it = std::find_if(std::begin(kTexts), std::end(kTexts), [id](const FINDING_TEXT& t) { return t.id == id; });
  // The end test has to come first, because end points past the last row and must not be
  // dereferenced.
  return it == std::end(kTexts) ? nullptr : it->text;
}

// Every text the scripting types show to scripts: their errors and their
// help texts, in one table so that a wording is changed in one place. The
// texts are the program's own and keep their spelling.
#pragma once

namespace msg {

// ---- Shared ----
inline constexpr const char kTypeError[] = "CXX: type error.";
// A fixed text without a slot. Like the other constants here it is an inline array: the
// translation units that include this header share one definition, and its address stays valid for
// the whole run, so a type table or an error call may keep the pointer without copying the text.
inline constexpr const char kMissingMethod[] = "Extension object missing a required method.";
// For types that a script receives from other objects but cannot construct. The table holds the
// wording alone; the exception class is chosen where the error is raised, so a change here cannot
// alter what a script's except clause catches.
inline constexpr const char kNoExplicitCreation[] = "This auxiliary object cannot be created explicitly";
// Differs from the next text only by the word List, and the two can be reworded separately.
// Python's for loop over a sequence type without an iterator of its own ends when item access
// raises IndexError, so such an error can occur in normal use without its text being seen.
inline constexpr const char kIndexOutOfRange[] = "Index is out of range";
inline constexpr const char kListIndexOutOfRange[] = "List index is out of range";
// Names neither bound, so the script cannot tell from the text whether the start or the end was
// refused. Adding a slot for one needs the raising call changed with it, because a fixed text
// passed as a plain message would show the slot's own characters.
inline constexpr const char kBadSlice[] = "Incorrect indexes for slice operation";
// Refuses one element, where kSequenceExpected refuses the value as a whole. Assigning 5 to a
// slice fits the other text, since 5 is no sequence; assigning [5] where points are wanted fits
// this one, since the sequence is fine and its element is not.
inline constexpr const char kInappropriateElement[] = "Element being assigned has inappropriate type";
inline constexpr const char kSequenceExpected[] = "Sequence expected to be assigned";
// The slot reads a C int. Python lengths are Py_ssize_t, which is wider than int on 64-bit
// platforms, so the count has to be narrowed before it is passed; a variadic call does not convert
// it. Three elements give "<VSArray: 3 elements>".
inline constexpr const char kCountedArrayRepr[] = "<VSArray: %d elements>";
// Deleting an attribute that a type only reads and writes.
inline constexpr const char kCannotDelete[] = "Attribute %s cannot be deleted";

// ---- Uni ----
inline constexpr const char kUniDoc[] = "Uni(Int value)";
// The constructor forms are part of the one literal, separated by \n and indented by a space. A
// script author sees this as the list of calls to choose from, so a form added to the constructor
// has to be added here by hand.
inline constexpr const char kUniArgCount[] =
    "Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)";
inline constexpr const char kUniArgType[] = "Uni type is expected in arg 1: Uni(Uni)";
inline constexpr const char kUniValueType[] = "Incorrect type of arg assigned to value of Uni";
// One text for two cases, an unknown name and a name that can only be read. The slot needs a C
// string; a Python string object passed in its place would have its memory read as characters, so
// its UTF-8 form has to be taken first.
inline constexpr const char kUniNoAttribute[] = "class Uni has no attribute %s or it is read-only";
inline constexpr const char kUniCompare[] = "Uni type is expected in to compare";

// ---- Point ----
inline constexpr const char kPointDoc[] =
    "===============================================\n"
    "  Point - base class to represent point\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Point() - generic constructor, creates a Point with zero coordinates\n"
    "  Point(Point p) - copy constructor\n"
    "  Point(number x, number y) - creates a Point with the given coordinates\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - the object the Point belongs to\n"
    "  x - horizontal coordinate\n"
    "  y - vertical coordinate\n"
    "\n"
    "OPERATIONS:\n"
    "  Point + Point - sum of the coordinates\n"
    "  Point - Point - difference of the coordinates\n"
    "  Point * Point - scalar product\n"
    "  Point * number - Point with both coordinates multiplied\n"
    "  Point * Matrix - Point transformed by the Matrix\n"
    "  Point + Rect - the Rect grown to include the Point\n"
    "\n"
    "METHODS:\n"
    "  Assign(Point p), Assign(number x, number y) - sets the coordinates\n"
    "  Shift(Point p), Shift(number x, number y) - moves the Point\n"
    "  Add(Point p) - adds the coordinates of p\n"
    "  Sub(Point p) - subtracts the coordinates of p\n"
    "  Mul(number n) - multiplies both coordinates by n\n"
    "  Transform(Matrix m) - applies m to the Point\n";
// A one-line signature beside the long help in kPointDoc. Nothing ties the two together or to
// kPointArgCount, so a change in the accepted arguments has to be carried through these texts one
// by one.
inline constexpr const char kPointFunctionDoc[] = "Point(float x,float y)";
// The first line says what is expected and the indented line after \n shows the call form that was
// refused. The argument errors of this table largely keep to that pattern, so a script author can
// see which overload the program took the call for.
inline constexpr const char kPointArgType1[] = "Point type is expected in arg 1:\n  Point(Point p)";
// x and y have a text each, differing in the argument number. The Rect group solves the same case
// with a single text and a %d slot, so the two groups are raised differently: this one needs no
// formatting.
inline constexpr const char kPointNumberArg1[] = "Number is expected in arg 1:\n  Point(number x, number y)";
inline constexpr const char kPointNumberArg2[] = "Number is expected in arg 2:\n  Point(number x, number y)";
inline constexpr const char kPointArgCount[] =
    "Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n  Point(Point p)";
inline constexpr const char kPointNoAttribute[] = "class Point has no attribute %s or it is read-only";
inline constexpr const char kPointReprAttached[] = "<Point: x=%g, y=%g, active refernce>";
// Takes the same two doubles in the same order as kPointReprAttached, so one formatting call can
// serve both cases by choosing the text. A slot added to one of them has to be added to the other
// to keep that possible.
inline constexpr const char kPointReprOrphan[] = "<Point: x=%g, y=%g, orphan>";
inline constexpr const char kPointAssignType[] = "Point is expected in arg 1:\n  Point.Assign(Point p)";
inline constexpr const char kPointAssignCount[] =
    "Incorrect # of args to:\n  Point.Assign(number x, number y)\n  Point.Assign(Point p)";
inline constexpr const char kPointShiftType[] = "Point is expected in arg 1:\n  Point.Shift(Point p)";
inline constexpr const char kPointShiftCount[] =
    "Incorrect # of args to:\n  Point.Shift(number x, number y)\n  Point.Shift(Point p)";
// Add, Sub, Mul and Transform take one argument, so each has a count text and a type text. The
// count has to be settled first: the type text speaks of arg 1, and a call without arguments has
// no arg 1 to look at.
inline constexpr const char kPointAddCount[] = "Incorrect # of args to:\n  Point.Add(Point p)";
inline constexpr const char kPointAddType[] = "Point is expected in arg 1:\n  Point.Add(Point p)";
inline constexpr const char kPointSubCount[] = "Incorrect # of args to:\n  Point.Sub(Point p).";
inline constexpr const char kPointSubType[] = "Point is expected in arg 1:\n  Point.Sub(Point p)";
inline constexpr const char kPointMulCount[] = "Incorrect # of args to:\n  Point.Mul(number n).";
inline constexpr const char kPointMulType[] = "Number is expected in arg 1:\n  Point.Mul(number n)";
inline constexpr const char kPointTransformCount[] = "Incorrect # of args to:\n  Point.Transform(Matrix m).";
inline constexpr const char kPointTransformType[] = "Matrix is expected in arg 1:\n  Point.Transform(Matrix m)";
inline constexpr const char kPointCompare[] = "Point expected to compare";
inline constexpr const char kPointAddRight[] = "Point is expected as right operand of Point.operator+";
inline constexpr const char kPointSubRight[] = "Point is expected as right operand of Point.operator-";
// The three operands accepted here lead to different results by the help in kPointDoc. A Point
// gives the scalar product, so (1,2) * (3,4) is the number 11; a number scales both coordinates,
// so (1,2) * 3 is the Point (3,6); a Matrix gives the transformed Point.
inline constexpr const char kPointMulRight[] =
    "Point, Matrix or Number is expected as right operand of Point.operator*";
// Python hands a C type's number slot its operands in the order the script wrote them, so the
// Point need not be the left one: 2 * p can arrive in the same slot as p * 2. That is why a
// multiplication needs a text for the left operand as well.
inline constexpr const char kPointMulLeft[] = "Point is expected as left operand of Point.operator*";

// ---- Matrix ----
inline constexpr const char kMatrixDoc[] =
    "===============================================\n"
    "  Matrix - class to represent planar transformations\n"
    "===============================================\n"
    "  x' = x*a + y*b + e\n"
    "  y' = x*c + y*d + f\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Matrix() - the identity\n"
    "  Matrix(Matrix) - copy constructor\n"
    "  Matrix(Sequence) - a, b, c, d, e, f from a sequence of six numbers\n"
    "  Matrix(num,num,num,num,num,num) - a, b, c, d, e, f\n"
    "\n"
    "ATTRIBUTES:\n"
    "  a, b, c, d, e, f - the parameters\n"
    "\n"
    "OPERATIONS:\n"
    "  Matrix + Matrix, Matrix - Matrix - parameter by parameter\n"
    "  Matrix * Matrix - composition: first the left, then the right\n"
    "  Matrix * number - all parameters multiplied\n"
    "\n"
    "METHODS:\n"
    "  Assign(), Assign(Matrix), Assign(Sequence), Assign(a,b,c,d,e,f)\n"
    "  Add(Matrix), Sub(Matrix), Mul(number), Transform(Matrix)\n";
inline constexpr const char kMatrixFunctionDoc[] = "Matrix()";
// Two kinds fit the single argument, a Matrix or a sequence. A sequence that passes this check can
// still be refused for its length or for one of its items, for which the next two texts stand.
inline constexpr const char kMatrixArgType[] =
    "Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)";
// The six numbers are a, b, c, d, e, f of the formula in kMatrixDoc, where b multiplies y in x'.
// Thus (2,0,0,3,10,20) takes (1,1) to (12,23). PostScript matrices put the factor of y in x'
// third, so numbers copied from there need b and c exchanged.
inline constexpr const char kMatrixSequenceLength[] = "6 Numbers are expected in Sequence: Matrix(Sequence)";
inline constexpr const char kMatrixSequenceItem[] = "Number types are expected in Sequence: Matrix(Sequence)";
// For the form with six separate arguments. It names no position, unlike the Rect texts with their
// %d, so the script author has to find the argument that is not a number.
inline constexpr const char kMatrixNumbers[] = "Number types are expected in Matrix(num,num,num,num,num,num)";
inline constexpr const char kMatrixArgCount[] =
    "Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n Matrix(num,num,num,num,num,num)";
inline constexpr const char kMatrixNumericValue[] = "numeric value on assignment is expected";
// Takes six doubles in the order a to f and reads like a constructor call; the identity gives
// "KV.Matrix(1,0,0,1,0,0)". It is no exact copy of the values, since %g keeps six significant
// digits: 0.1234567 shows as 0.123457. Like the Point texts it needs a printf-style function.
inline constexpr const char kMatrixRepr[] = "KV.Matrix(%g,%g,%g,%g,%g,%g)";
// Assign has texts of its own beside the constructor's, and they speak of a Tuple where the
// constructor's speak of a Sequence. A change to what six-number input is accepted touches both
// sets.
inline constexpr const char kMatrixAssignTupleLength[] = "6 Numbers are expected in Tuple: Matrix(Tuple)";
inline constexpr const char kMatrixAssignTupleItem[] = "Number types are expected in Tuple Matrix(Tuple)";
inline constexpr const char kMatrixAssignNumbers[] = "Number types are expected in Matrix(a,b,c,d,e,f)";
inline constexpr const char kMatrixAssignType[] = "Type missmatch Matrix(Matrix) | Matrix(Tuple)";
inline constexpr const char kMatrixAssignCount[] =
    "Incorrect # of args to Assign() | Assign(Matrix) | Assign(float,float,float,float,float,float).";
inline constexpr const char kMatrixAddCount[] = "Incorrect # of args to Add(Matrix).";
inline constexpr const char kMatrixSubCount[] = "Incorrect # of args to Sub(Matrix).";
// Names no method, unlike the count texts above it, so the same words fit any method that wants a
// Matrix. Transform has a wider text, kMatrixTransformType, which also admits a number.
inline constexpr const char kMatrixExpected[] = "Incorrect type of parameter: Matrix is expected";
inline constexpr const char kMatrixMulCount[] = "Incorrect # of args to Mul(Number).";
inline constexpr const char kMatrixNumberExpected[] = "Incorrect type of parameter: Number is expected";
inline constexpr const char kMatrixTransformCount[] = "Incorrect # of args to Transform(Matrix).";
inline constexpr const char kMatrixTransformType[] = "Incorrect type of parameter: Matrix or Number is expected";
inline constexpr const char kMatrixAddRight[] = "Incorrect right operand of operator +: Matrix is expected";
inline constexpr const char kMatrixSubRight[] = "Incorrect right operand of operator -: Matrix is expected";
// For a Matrix on the right the help defines the product as the left transformation first, then
// the right, so the order matters. With a left matrix that adds 10 to x and a right one that
// doubles it, x = 1 becomes 11 and then 22; with the two exchanged it becomes 2 and then 12.
inline constexpr const char kMatrixMulRight[] =
    "Incorrect right operand of operator *: Matrix or Number is expected";

// ---- Rect ----
inline constexpr const char kRectDoc[] =
    "===============================================\n"
    "  Rect - base class to represent rectangle\n"
    "===============================================\n"
    "Integer or float values are accepted as coordinates\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Rect() - the box of zero size at the origin\n"
    "  Rect(Point p) - the box of zero size at p\n"
    "  Rect(Rect r) - copy constructor\n"
    "  Rect(number x, number y) - from (0, 0) to (x, y)\n"
    "  Rect(Point ll, Point ur) - from ll to ur\n"
    "  Rect(number x0, number y0, number x1, number y1) - from (x0, y0) to (x1, y1)\n"
    "\n"
    "ATTRIBUTES:\n"
    "  ll, ur - the corners (copies)\n"
    "  x, y - the lower left corner's coordinates\n"
    "  width, height - the size\n"
    "\n"
    "OPERATIONS:\n"
    "  Rect + Point, Rect + Rect - the Rect grown to include the right operand\n"
    "  Rect * Matrix - the Rect transformed\n"
    "\n"
    "METHODS:\n"
    "  Assign(...) - takes the forms of the constructor\n"
    "  Shift(Point p), Shift(number x, number y)\n"
    "  Transform(Matrix m)\n"
    "  Resize(number w, number h)\n"
    "  Include(Rect r), Include(Point p), Include(number x, number y)\n"
    "  Check(Rect r), Check(Point p), Check(number x, number y) - 1 when they meet\n"
    "  Validate() - puts the corners in order\n";
inline constexpr const char kRectFunctionDoc[] = "Rect(Point ll,Point ur)";
// The four numbers carry no labels, so their order at the formatting call is all that tells a
// reader which is which, and scripts that parse the text depend on it. The slots are %g, so the
// arguments have to be doubles; an int passed here is read with the wrong size.
inline constexpr const char kRectRepr[] = "<Rect: %g,%g,%g,%g>";
// The single argument is read by its type. By the help a Point gives a box of zero size, so
// Rect(Point(5,7)) has both corners at (5,7), while a Rect is copied.
inline constexpr const char kRectArg1[] = "Point or Rect is expected in arg 1:\n  Rect(Point p)\n  Rect(Rect r)";
inline constexpr const char kRectAssignArg1[] =
    "Point or Rect is expected in arg 1:\n  Rect.Assign(Rect r)\n  Rect.Assign(Point p)";
// With two arguments both have to be of one kind: two Points are the corners, two numbers are the
// far corner of a box from (0,0). A Point with a number fits neither form, so the text shows both
// forms and not an argument number.
inline constexpr const char kRectArgs2[] =
    "Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n  Rect(number x, number y)";
inline constexpr const char kRectAssignArgs2[] =
    "Both arguments must be either Points or Numbers:\n  Rect.Assign(Point p0, Point p1)\n"
    "  Rect.Assign(number x, number y)";
// One text for four arguments. The number is the script's own count, which starts at 1: for
// Rect(0, 0, None, 5) it has to read arg 3, so a zero-based loop index is raised by one before it
// is passed.
inline constexpr const char kRectNumberArg[] =
    "Number is expected in arg %d:\n  Rect(number x0, number y0, number x1, number y1)";
inline constexpr const char kRectAssignNumberArg[] =
    "Number is expected in arg %d:\n  Rect.Assign(number x0, number y0, number x1, number y1)";
// The compiler joins neighbouring literals without adding anything, so each piece has to bring its
// own \n and indentation. Without the \n at the end of the first piece, the Point form of the next
// one would run on in the same line.
inline constexpr const char kRectArgCount[] =
    "Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n  Rect(number x, number y)\n"
    "  Rect(Point ll, Point ur)\n  Rect(number x0, number y0, number x1, number y1)";
// The same forms as kRectArgCount with Rect.Assign written out in each line. By the help Assign
// takes the forms of the constructor, so a form added to one list belongs in the other too.
inline constexpr const char kRectAssignArgCount[] =
    "Incorrect # of args to:\n  Rect.Assign()\n  Rect.Assign(Point p)\n  Rect.Assign(Rect r)\n"
    "  Rect.Assign(number x, number y)\n  Rect.Assign(Point ll, Point ur)\n"
    "  Rect.Assign(number x0, number y0, number x1, number y1)";
// By the help ll and ur are copies, so a script that sets r.ll.x changes the copy and leaves the
// Rect as it was. A corner is moved by assigning a whole Point to the attribute, which is what
// this text asks for.
inline constexpr const char kRectCornerLL[] = "Point is expected to be assigned to attribute \"ll\"";
inline constexpr const char kRectCornerUR[] = "Point is expected to be assigned to attribute \"ur\"";
// Speaks only of a missing name, where the Point and Uni texts also cover names that can only be
// read.
inline constexpr const char kRectNoAttribute[] = "class Rect has no attribute %s";
inline constexpr const char kRectAddRight[] = "Point or Rect is expected as right operand of Rect.operator+";
inline constexpr const char kRectMulRight[] = "Matrix is expected as right operand of Rect.operator*";
inline constexpr const char kRectShiftType[] = "Point is expected in arg 1:\n  Rect.Shift(Point p)";
// Shift, Resize, Include and Check have number texts of this shape: the slot is 1 for the first
// number and 2 for the second. The forms with a Point or Rect need no slot, as their only argument
// is arg 1.
inline constexpr const char kRectShiftNumber[] = "Number is expected in arg %d:\n  Rect.Shift(number x, number y)";
inline constexpr const char kRectShiftCount[] =
    "Incorrect # of args to:\n  Rect.Shift(Point p)\n  Rect.Shift(number x, number y).";
inline constexpr const char kRectTransformCount[] = "Incorrect # of args to:\n  Rect.Transform(Matrix m).";
inline constexpr const char kRectTransformType[] = "Matrix is expected in arg 1:\n  Rect.Transform(Matrix m)";
inline constexpr const char kRectResizeCount[] = "Incorrect # of args to:\n  Resize(number x, number y).";
inline constexpr const char kRectResizeNumber[] = "Number is expected in arg %d:\n  Rect.Resize(number x, number y)";
inline constexpr const char kRectIncludeType[] =
    "Point or Rect is expected in arg 1:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)";
inline constexpr const char kRectIncludeNumber[] =
    "Number is expected in arg %d:\n  Rect.Include(number x, number y)";
inline constexpr const char kRectIncludeCount[] =
    "Incorrect # of args to:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)\n  Rect.Include(number x, number y)";
// Check takes the same three argument forms as Include but only answers a question: by the help
// Include grows the Rect and Check gives 1 when the two meet. The texts are kept apart since each
// spells its method's name.
inline constexpr const char kRectCheckType[] =
    "Point or Rect is expected in arg 1:\n  Rect.Check(Point)\n  Rect.Check(Rect r)";
inline constexpr const char kRectCheckNumber[] = "Number is expected in arg %d:\n  Rect.Check(number x, number y)";
inline constexpr const char kRectCheckCount[] =
    "Incorrect # of args to:\n  Rect.Check(Point p)\n  Rect.Check(Rect r)\n  Rect.Check(number x, number y)";

// ---- VArray ----
inline constexpr const char kVArrayDoc[] = "VArray(void)";
inline constexpr const char kVArrayOrphan[] = "<VArray: orphan>";
inline constexpr const char kVArrayPointExpected[] = "Point expected to be assigned";
// Worded as an internal error because it concerns a kind of data and not a value the script
// passed. A script author can do nothing about it; it points a maintainer to a place that does not
// know one of the array's kinds.
inline constexpr const char kVArrayUnknownKind[] = "Internal error: unknown data type";

// ---- Font ----
inline constexpr const char kFontDoc[] =
    "===============================================\n"
    "  Font - class to represent a font\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Font() - a new empty font with the standard encoding\n"
    "  Font(string filename) - the font of a native file\n"
    "  Font(Font f) - a copy of f\n"
    "  Font(Font f, Position p) - the instance of f at the design position p\n"
    "\n"
    "ATTRIBUTES:\n"
    "  NAMES\n"
    "  COPYRIGHT AND IDENTIFICATION\n"
    "  DIMENSIONS\n"
    "  ALIGNMENT\n"
    "  OTHER ATTRIBUTES\n"
    "\n"
    "OPERATIONS:\n"
    "  len(f) - the number of glyphs\n"
    "  f[index], f[name], f[Uni] - a glyph by index, name or Unicode value\n"
    "  f[key] = Glyph - copies a glyph into the font (appends it for an unknown key)\n"
    "\n"
    "METHODS:\n"
    "  has_key(string name), has_key(integer unicode), has_key(Uni unicode) - the glyph's index or -1\n"
    "  New() - replaces the font by a new empty one\n"
    "  Open(string filename) - replaces the font by the font of a native file; 1 when read\n"
    "  Save(string filename) - writes the font as a native file; 1 when written\n"
    "  SaveAFM(string filename) - writes the AFM file and the INF file beside it\n"
    "  OpenAFM(string filename, int mode[, int master]) - applies an AFM file; 0 when read\n"
    "  Reencode(Encoding E[, integer style]) - renames the glyphs of the cells after E\n"
    "  FindGlyph(string name), FindGlyph(integer unicode), FindGlyph(Uni unicode) - as has_key\n"
    "  DefineAxis(string name[, string type[, string short_name]]) - adds a design axis\n"
    "  DeleteAxis(integer index[, float blend_position]) - removes a design axis\n"
    "  GenerateUnicode([integer keep]), GenerateNames([integer keep]) - from names, from values\n"
    "  GenerateGlyph(string name) - a new glyph composed after its name, or None\n"
    "  GenerateInstance(WeightVector vector) - a new Font of the instance at the weights\n";
inline constexpr const char kFontFunctionDoc[] = "Font()";
inline constexpr const char kFontArgCount[] = "Incorrect # of args to:\n  Font()\n  Font(Font f)\n  Font(string filename)";
// The type of the single argument chooses between two quite different calls: a string is a file to
// read and a Font is copied. The form with a design position has a text of its own after this one.
inline constexpr const char kFontArg1[] = "String or Font is expected in arg 1:\n  Font(string filename)\n Font(Font f)";
inline constexpr const char kFontArgPosition[] = "Font is expected in arg 1:\n  Font(Font f, Position p)\n";
// PyErr_Format reads the %s bytes as UTF-8 and puts replacement characters for what does not
// decode. A path kept in another 8-bit encoding therefore has to be converted before it is passed,
// or the script sees a name that matches no file.
inline constexpr const char kFontCannotRead[] = "Cannot read the font file %s";
// By the help an integer subscript is a glyph index, a string a name, and only a Uni a Unicode
// value. So f[65] is the glyph at index 65, while f[Uni(65)] is the glyph of the letter A.
inline constexpr const char kFontSubscript[] = "Font supports only integer, string and Uni types as a subscript";
inline constexpr const char kFontAssignGlyph[] = "Glyph is expected to be assigned:\n  Font[index] = value";
// has_key reads an integer as a Unicode value, unlike the subscript: has_key(65) asks for the
// letter A and f[65] takes the glyph at index 65. The forms below spell that out, which is why the
// parameter is called unicode and not index.
inline constexpr const char kFontHasKeyType[] =
    "String, integer or Uni is expected in arg 1:\n  Font.has_key(string name)\n"
    "  Font.has_key(integer unicode)\n  Font.has_key(Uni unicode)";
// FindGlyph does the same as has_key by the help and has count and type texts of its own further
// down. A new kind of key has to be added to both pairs.
inline constexpr const char kFontHasKeyCount[] =
    "Incorrect # of args to:\n  Font.has_key(string name)\n  Font.has_key(integer unicode)\n"
    "  Font.has_key(Uni unicode)";
inline constexpr const char kFontRepr[] = "<Font: '%s'>";
// A script's Font object can outlive the font behind it. Python keeps the object as long as the
// script holds a reference, while the font itself may be closed meanwhile; an access after that
// has nothing to read and needs a text that says so.
inline constexpr const char kFontClosed[] = "The font of this object was closed";

// ---- Glyph ----
inline constexpr const char kGlyphDoc[] =
    "===============================================\n"
    "  Glyph - class to represent a glyph\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Glyph() - a new empty glyph of one master\n"
    "  Glyph(Glyph g) - a copy of g\n"
    "  Glyph(integer layers_number) - a new empty glyph of 1, 2, 4, 8 or 16 masters\n"
    "  Glyph(integer layers_number, sequence<Node> s) - a glyph of copies of the nodes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - the Font the glyph belongs to, or None\n"
    "  index (read-only) - the glyph's index in its font, or -1\n"
    "  nodes (read-only) - list of the glyph's Nodes\n"
    "  nodes_number, layers_number (read-only) - numbers of nodes and masters\n"
    "  name, note - the glyph's name and note\n"
    "  customdata - the glyph's custom data (bytes)\n"
    "  mark, flags, handle - the mark colour, the flags and the editing state\n"
    "  width, height, vsb - master 0's advance width, height and bottom side bearing\n"
    "  unicode, unicodes - the first and every Unicode value\n"
    "  anchors, hhints, vhints, hguides, vguides, hlinks, vlinks, components,\n"
    "  replace_table (read-only) - the glyph's lists\n"
    "  kerning - the glyph's kerning pairs\n"
    "  image, image_rect - the background picture and its placement\n"
    "  rpoint - the reference point\n"
    "  STORED TRUETYPE DATA:\n"
    "    advance_width, advance_height, left_side_bearing, top_side_bearing,\n"
    "    y_pels, bounding_box, number_of_contours, end_points, points,\n"
    "    instructions, hdmx\n"
    "\n"
    "OPERATIONS:\n"
    "  len(g), g[i], g[i:j], g + g, g * Matrix\n"
    "\n"
    "METHODS:\n"
    "  Assign(Glyph g) - copies g, keeping the number of masters\n"
    "  SetLayersNumber(integer layers_number) - the number of masters of a glyph of its own\n"
    "  Clear(), clear() - removes every node\n"
    "  Add(Node n), Add(sequence<Node> s), Add(Glyph g), Add(Glyph g, integer from, integer count)\n"
    "  Insert(Node n | sequence<Node> s | Glyph g[, integer insert_at][, integer from, integer count])\n"
    "  Delete(integer node_index[, integer count])\n"
    "  ExpandLayer(integer source_layer_index[, integer dest_layer_index])\n"
    "  Shift(Point p[, integer layer_index])\n"
    "  Scale(Point scale[, Point center[, integer layer_index]])\n"
    "  Transform(Matrix m[, integer layer_index])\n"
    "  Layer(integer layer_index) - the points of a master\n"
    "  Section(integer layer_index, integer point_index, integer node_type) - chosen points\n"
    "  MoveNode(integer node_index, integer point_index, Point p[, float time[, integer layer_index]])\n"
    "  DeleteNode(integer node_index[, integer point_index[, integer layer_index]]), InsertNode(...)\n"
    "  SELECTION OPERATIONS\n"
    "    Selection(), SelectAll(), UnselectAll(), InvertSelection(), isAnySelected(), SelectedCount()\n"
    "    SelectRect(Rect r[, integer layer_index]), UnselectRect(Rect r[, integer layer_index])\n"
    "    DeleteSelected()\n"
    "  METRICS AND BBOX OPERATIONS\n"
    "  OVERLAP OPERATIONS\n"
    "  OPERATIONS ON CONTOURS\n"
    "    GetContoursNumber(), GetContourBegin(integer contour_index), GetContourLength(integer contour_index)\n"
    "    FindContour(integer node_index), SelectContour(integer contour_index)\n"
    "    DeleteContour(integer contour_index), ReverseContour(integer contour_index)\n"
    "    ReorderContour(integer contour_index, integer new_contour_index), SetStartNode(integer node_index)\n"
    "    isContourClockwise(integer contour_index[, integer layer_index])\n"
    "    JoinAll(), MakeExtremeNodes([integer layer_index]), Decompose(), Present(integer code)\n"
    "  HINTS OPERATIONS\n"
    "  ANCHOR OPERATIONS\n"
    "    FindAnchor(string anchor_name)\n"
    "  TRANSFORMATION ACTIONS\n";
inline constexpr const char kGlyphFunctionDoc[] = "Glyph()";
// An integer as the only argument is a number of masters and not the index of a glyph, so Glyph(4)
// asks for a new empty glyph of four masters.
inline constexpr const char kGlyphArg1[] =
    "Glyph or integer is expected in arg 1:\n  Glyph(integer layers_number)\n  Glyph(Glyph g)";
// The counts are powers of two because each design axis of a Multiple Master font doubles the
// masters: no axis gives 1, one axis 2, four axes 16. Sixteen is also the length of the values
// array in KV_KerningPair, so a larger count would need more than a new wording.
inline constexpr const char kGlyphLayers1[] =
    "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number)";
// Repeats the list of counts with the two-argument form. SetLayersNumber has the list a third time
// in kGlyphLayersValue, so a change to the permitted counts has to be made in the three texts.
inline constexpr const char kGlyphLayers2[] =
    "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number, sequence<Node> s)";
inline constexpr const char kGlyphSequence[] =
    "Sequence of nodes is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)";
// The argument was a sequence but one of its elements is no Node. kGlyphSequence is for the case
// before it, an argument that is no sequence at all: Glyph(1, 5) fits that one and Glyph(1, [5])
// this one.
inline constexpr const char kGlyphSequenceNodes[] =
    "Sequence of NODES is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)";
inline constexpr const char kGlyphArgCount[] =
    "Incorrect # of args:\n  Glyph()\n  Glyph(integer layers_number)\n  Glyph(Glyph g)\n"
    "  Glyph(integer layers_number, sequence<Node> s)";
// Takes the glyph's name, the node count as an int and the parent's name, in that order. The
// orphan text stops after the count, so the argument list of an orphan must not be used with this
// text: the third slot would read an argument that was not passed.
inline constexpr const char kGlyphReprParent[] = "<Glyph: '%s', %d nodes, parent: '%s'>";
inline constexpr const char kGlyphReprOrphan[] = "<Glyph: '%s', %d nodes, orphan>";
// Two causes share one text, since an object that looks for its glyph on access only learns that
// it is gone. A counted reference to the Glyph, such as KV_KerningArray holds, keeps the Python
// object alive but not the glyph in the font.
inline constexpr const char kGlyphGone[] = "The glyph of this object was deleted or its font closed";
// The parent has its name written into the text; the next one takes the name through a slot and so
// fits any other read-only attribute.
inline constexpr const char kGlyphReadOnlyParent[] = "Attempt to write to read-only attribute \"parent\" of class Glyph";
inline constexpr const char kGlyphReadOnly[] = "Attempt to write to read-only attribute \"%s\" of class Glyph";
inline constexpr const char kGlyphNoAttribute[] = "Class Glyph has no attribute %s or it's read-only";
inline constexpr const char kGlyphImageRect[] = "Rect type expected to be assigned to attribute \"image_rect\"";
inline constexpr const char kGlyphRPoint[] = "Point type expected to be assigned to attribute \"rpoint\"";
inline constexpr const char kGlyphBoundingBox[] = "Rect is expected to be assigned";
inline constexpr const char kGlyphUnicodesSequence[] =
    "Sequence is expected to be assigned to argument \"unicodes\" of class Glyph";
// Each element is judged by itself against three kinds. Assigning 65 to unicodes fails before this
// point with kGlyphUnicodesSequence, as 65 is no sequence; assigning [65, None] gets as far as the
// second element and fits this text.
inline constexpr const char kGlyphUnicodesElement[] =
    "Wrong type of sequence element assigned to \"unicodes\" of class Glyph\nUni, integer or string expected";

// ---- Glyph outline editing ----
inline constexpr const char kGlyphAssignCount[] = "Incorrect # of args:\n  Glyph.Assign(Glyph g)";
inline constexpr const char kGlyphAssignType[] = "Glyph is expected in arg 1:\n  Glyph.Assign(Glyph g)";
inline constexpr const char kGlyphLayersCount[] = "Incorrect # of args:\n  Glyph.SetLayersNumber(integer layers_number";
// In a font the number of masters follows from the font's design axes, so one glyph cannot change
// its own number without falling out of step with the others. A glyph without a parent has no such
// tie.
inline constexpr const char kGlyphLayersOrphan[] = "Number of layers can be changed only in orphan Glyph object";
// Concerns the value after the orphan check: SetLayersNumber(3) on a glyph of its own names a
// count that is no power of two up to 16.
inline constexpr const char kGlyphLayersValue[] =
    "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph.SetLayersNumber(integer layers_number)";
inline constexpr const char kGlyphClearCount[] = "Incorrect # of args:\n  Glyph.Clear()";
// Four forms, of which only the one with a source Glyph takes a range. A Node or a sequence is
// added whole, so from and count mean nothing there.
inline constexpr const char kGlyphAddCount[] =
    "Incorrect # of args:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph g)\n"
    "  Glyph.Add(Glyph g, integer from, integer count)";
inline constexpr const char kGlyphAddType[] =
    "Node or Glyph is expected in arg 1:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph g)";
inline constexpr const char kGlyphAddElement[] = "Sequence of nodes is expected in arg 1:\n  Glyph.Add(sequence<Node> s)";
inline constexpr const char kGlyphAddRangeType[] =
    "Glyph is expected in arg 1:\n  Glyph.Add(Glyph g, integer from, integer count)";
// from and count together have to stay inside the source glyph: from 2 with count 3 takes nodes 2,
// 3 and 4, so the source needs at least 5 nodes. The last node taken is from + count - 1, not from
// + count.
inline constexpr const char kGlyphAddRange[] =
    "Parameters must be within the Glyph's nodes range:\n  Glyph.Add(Glyph g, integer from, integer count)";
inline constexpr const char kGlyphInsertCount[] =
    "Incorrect # of args:\n  Glyph.Insert(Node n[, integer insert_at])\n"
    "  Glyph.Insert(sequence<Node> s[, integer insert_at])\n"
    "  Glyph.Insert(Glyph g[, integer insert_at][, integer from, integer count])";
// Insert has two sets of type texts, chosen by the number of arguments. This one and
// kGlyphInsertElement1 show the call without a position; the pair after them shows the same calls
// with insert_at, so the script author sees the form actually written.
inline constexpr const char kGlyphInsertType1[] =
    "Node, sequence<Node> or Glyph is expected in arg 1:\n  Glyph.Insert(Node n)\n  Glyph.Insert(sequence<Node> s)\n"
    "  Glyph.Insert(Glyph g)";
inline constexpr const char kGlyphInsertElement1[] =
    "Sequence of nodes is expected in arg 1:\n  Glyph.Insert(sequence<Node> s)";
inline constexpr const char kGlyphInsertType2[] =
    "Node or sequence<Node> is expected in arg 1:\n  Glyph.Insert(Node b, integer insert_at)\n"
    "  Glyph.Insert(sequence<Node> s, integer insert_at)\n  Glyph.Insert(Glyph g, integer insert_at)";
inline constexpr const char kGlyphInsertElement2[] =
    "Sequence of nodes is expected in arg 1:\n  Glyph.Insert(sequence<Node> s, integer insert_at)";
// The form with all four arguments admits only a Glyph as its source, because from and count
// select nodes out of it.
inline constexpr const char kGlyphInsertRangeType[] =
    "Glyph is expected in arg 1:\n  Glyph.Insert(Glyph g, integer insert_at, integer from, integer count)";
// The break between the two literals falls inside the call form and does not show: the space
// before "integer count)" comes from the end of the first piece. Shortening that piece by its last
// character would glue two words together.
inline constexpr const char kGlyphInsertRange[] =
    "Parameters must be within the Glyph's nodes range:  Glyph.Insert(Glyph g, integer insert_at, integer from, "
    "integer count)";
inline constexpr const char kGlyphDeleteCount[] = "Incorrect # of args:\n  Glyph.Delete(integer node_index[, integer count])";
// The bracketed destination is optional, so the two range texts that follow are not alike: the one
// for arg 1 can apply to either form, while the one for arg 2 can only arise when a destination
// was written.
inline constexpr const char kGlyphExpandCount[] =
    "Incorrect # of args:\n  Glyph.ExpandLayer(integer source_layer_index[, integer dest_layer_index])";
inline constexpr const char kGlyphExpandRange1[] =
    "Arg 1 is out of range:\n  Glyph.ExpandLayer(integer source_layer_index[, integer dest_layer_index])";
inline constexpr const char kGlyphExpandRange2[] =
    "Arg 2 is out of range:\n  Glyph.ExpandLayer(integer source_layer_index[, integer dest_layer_index])";
inline constexpr const char kGlyphShiftCount[] = "Incorrect # of args:\n  Glyph.Shift(Point p[, integer layer_index]";
inline constexpr const char kGlyphShiftType[] = "Point is expected in arg 1:\n  Glyph.Shift(Point p[, integer layer_index])";
inline constexpr const char kGlyphShiftRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.Shift(Point p[, integer layer_index]";
// The brackets are nested, so the optional arguments can only be left out from the end. A layer
// needs a center before it: in Scale(s, 1) the 1 stands in the place of the center and is not
// taken as a layer.
inline constexpr const char kGlyphScaleCount[] =
    "Incorrect # of args:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])";
inline constexpr const char kGlyphScaleType[] =
    "Point is expected in arg 1:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])";
inline constexpr const char kGlyphScaleRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])";
inline constexpr const char kGlyphTransformCount[] = "Incorrect # of args:\n Glyph.Transform(Matrix m[, integer layer_index])";
inline constexpr const char kGlyphTransformType[] = "Matrix is expected in arg 1:\n Glyph.Transform(Matrix m[, integer layer_index])";
inline constexpr const char kGlyphTransformRange[] =
    "Specified layer is out of Glyph's range:\n Glyph.Transform(Matrix m[, integer layer_index])";
// Layer picks one master and so has a single argument; the range text beside it is about that
// argument, while Shift, Scale and Transform speak of a specified layer since theirs is optional.
inline constexpr const char kGlyphLayerCount[] = "Incorrect # of args:\n  Glyph.Layer(integer layer_index)";
inline constexpr const char kGlyphLayerRange[] = "Arg 1 is out of Glyph's layers range:\n  Glyph.Layer(integer layer_index)";
inline constexpr const char kGlyphSectionCount[] =
    "Incorrect # of args:\n  Glyph.Section(integer layer_index, integer point_index, integer node_type)";
inline constexpr const char kGlyphSectionLayer[] =
    "Arg 1 is out of Glyph's layers range:\n  Glyph.Section(integer layer_index, integer point_index, integer node_type)";
// The range takes in -1, unlike kGlyphPointIndexRange, which starts at 0. Both bounds are written
// into the words, so a change of the range in the code does not reach the text by itself.
inline constexpr const char kGlyphSectionPoint[] =
    "Arg 2 is out of possible point index range [-1..2]:\n"
    "  Glyph.Section(integer layer_index, integer point_index, integer node_type)";

// ---- Glyph as a sequence of nodes ----
inline constexpr const char kGlyphItemAssign[] = "Node is expected to be assigned";
// For a slice such as g[2:4] = [n1, n2], where the value has to be a sequence. A single item g[2]
// = n1 has its own text just above and wants a Node.
inline constexpr const char kGlyphSliceAssign[] = "Sequence<Node> is expected to be assigned";
// Python delivers del g[i] to the same slot as an assignment, with a null value. The null has to
// be recognised before the value's type is examined, and the text then sends the script to Delete,
// which does remove nodes.
inline constexpr const char kGlyphDeleteItems[] =
    "Nodes of a Glyph cannot be deleted with del:\n  Glyph.Delete(integer node_index[, integer count])";
// Arg 2 is the right side of the plus sign: for g + x it is x. The operator is written like a
// function so that the two operands can be shown with their types.
inline constexpr const char kGlyphAddOperand[] =
    "Glyph, Node or Sequence of Nodes is expected in arg 2:\n  Glyph.operator+ (Glyph g1, Glyph g2)\n"
    "  Glyph.operator+ (Glyph g, Node n)\n  Glyph.operator+ (Glyph g, sequence<Node> s)";
// The right operand was a sequence, but not of Nodes only. It stands beside kGlyphAddOperand as
// the element check stands beside the sequence check in the constructor.
inline constexpr const char kGlyphAddOperandElement[] =
    "Sequence<Node> is expected in arg 2:\n  Glyph.operator+ (Glyph g, sequence<Node> s)";
inline constexpr const char kGlyphMulOperand[] = "Matrix is expected in arg 2:\n  Glyph.operator* (Glyph g, Matrix m)";
// The defaults, time 0 and layer 0, are written into the text here and in the next one. They have
// to be changed along with the code that applies them, since a script author reads them as the
// rule.
inline constexpr const char kGlyphMoveNodeCount[] =
    "Incorrect # of args:\n  Glyph.movenode(integer node_index, integer point_index, Point p_destination, "
    "float time = 0, integer layer_index = 0)";
inline constexpr const char kGlyphMoveNodeType[] =
    "Point is expected in arg 3:\n  Glyph.MoveNode(integer node_index, integer point_index, Point p_destination, "
    "float time = 0, integer layer_index = 0)";
// Names no method, so it can serve several. The same words stand in kGlyphGetMetricsLayer and
// kGlyphLayerOutOfRange as constants of their own; a new wording for this error means three edits.
inline constexpr const char kGlyphNodeLayerRange[] = "Specified layer is out of Glyph's range";
inline constexpr const char kGlyphNodeIndexRange[] = "Node index is out of glyph's nodes range";
// Both ends belong to the range, so the text allows three points per node, numbered 0, 1 and 2. An
// index inside this range can still be beyond the points of a node that has fewer.
inline constexpr const char kGlyphPointIndexRange[] = "point_index value must be integer within the range from 0 to 2";
// Both ends are permitted: 0 and 1 are the two ends of a segment and a value between them is a
// place along it. 0 is also the default that kGlyphMoveNodeCount names.
inline constexpr const char kGlyphTimeRange[] = "Time value must lie within the range from 0 to 1";
inline constexpr const char kGlyphDeleteNodeCount[] =
    "Incorrect # of args:\n  Glyph.DeleteNode(integer node_index, integer point_index = 0, integer layer_index = 0)";

// ---- Glyph selection ----
inline constexpr const char kGlyphSelectedCount[] = "Incorrect # of args:\n  Glyph.Selected()";
// The selection methods that work on the whole glyph take no arguments, so a surplus argument is
// the one mistake a call can contain and one text per method is enough.
inline constexpr const char kGlyphSelectAllCount[] = "Incorrect # of args:\n  Glyph.SelectAll()";
inline constexpr const char kGlyphUnselectAllCount[] = "Incorrect # of args:\n  Glyph.UnselectAll()";
inline constexpr const char kGlyphInvertSelectionCount[] = "Incorrect # of args:\n  Glyph.InvertSelection()";
inline constexpr const char kGlyphIsAnySelectedCount[] = "Incorrect # of args:\n  Glyph.IsAnySelected()";
inline constexpr const char kGlyphSelectedNumberCount[] = "Incorrect # of args:\n  Glyph.SelectedCount()";
inline constexpr const char kGlyphDeleteSelectedCount[] = "Incorrect # of args:\n  Glyph.DeleteSelected()";
// The layer may be left out, so the range text that follows concerns only a call with two
// arguments, while the type text concerns the Rect that both forms need.
inline constexpr const char kGlyphSelectRectCount[] = "Incorrect # of args:\n  Glyph.SelectRect(Rect r[, integer layer_index])";
inline constexpr const char kGlyphSelectRectRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.SelectRect(Rect r[, integer layer_index])";
inline constexpr const char kGlyphSelectRectType[] = "Rect is expected in arg 1:\n  Glyph.SelectRect(Rect r[, integer layer_index])";
// UnselectRect has the same three texts as SelectRect under its own name. The two methods take the
// same arguments by the help, so a change in one set belongs in the other.
inline constexpr const char kGlyphUnselectRectCount[] =
    "Incorrect # of args:\n  Glyph.UnselectRect(Rect r[, integer layer_index])";
inline constexpr const char kGlyphUnselectRectRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.UnselectRect(Rect r[, integer layer_index])";
inline constexpr const char kGlyphUnselectRectType[] =
    "Rect is expected in arg 1:\n  Glyph.UnselectRect(Rect r[, integer layer_index])";

// ---- Glyph contours ----
inline constexpr const char kGlyphContoursNumberCount[] = "Incorrect # of args:\n  Glyph.GetContoursNumber()";
inline constexpr const char kGlyphContourBeginCount[] = "Incorrect # of args:\n  Glyph.GetContourBegin(integer contour_index)";
inline constexpr const char kGlyphContourLengthCount[] = "Incorrect # of args:\n  Glyph.GetContourLength(integer contour_index)";
// The argument is a node index, where the methods beside it take a contour index. The two
// numberings are unrelated: the first node of contour 1 may well be node 12.
inline constexpr const char kGlyphFindContourCount[] = "Incorrect # of args:\n  Glyph.FindContour(integer node_index)";
inline constexpr const char kGlyphSelectContourCount[] = "Incorrect # of args:\n  Glyph.SelectContour(integer contour_index)";
inline constexpr const char kGlyphDeleteContourCount[] = "Incorrect # of args:\n  Glyph.DeleteContour(integer contour_index)";
inline constexpr const char kGlyphReverseContourCount[] = "Incorrect # of args:\n  Glyph.ReverseContour(integer contour_index)";
// Both arguments are contour indexes, first the contour to move and then its new place. Moving one
// contour changes the indexes of those between the two places, so indexes a script noted earlier
// no longer hold.
inline constexpr const char kGlyphReorderContourCount[] =
    "Incorrect # of args:\n  Glyph.ReorderContour(integer contour_index, integer new_contour_index)";
// Takes a node index again. The call changes which node its contour starts with and therefore the
// numbering of the nodes, so a script should fetch node indexes anew after it.
inline constexpr const char kGlyphSetStartNodeCount[] = "Incorrect # of args:\n  Glyph.SetStartNode(integer node_index)";
inline constexpr const char kGlyphClockwiseCount[] =
    "Incorrect # of args:\n  Glyph.IsContourClockwise(integer contour_index[, integer layer_index])";
// Shows the layer without brackets although kGlyphClockwiseCount marks it as optional. The error
// can only come from a call that named a layer, so the text shows that form.
inline constexpr const char kGlyphClockwiseRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.IsContourClockwise(integer contour_index, integer layer_index)";
inline constexpr const char kGlyphJoinAllCount[] = "Incorrect # of args:\n  Glyph.JoinAll()";
inline constexpr const char kGlyphExtremesCount[] = "Incorrect # of args:\n  Glyph.MakeExtremeNodes([integer layer_index])";
// The layer is the only argument and optional, so this text applies to MakeExtremeNodes(n) and not
// to the call with empty parentheses.
inline constexpr const char kGlyphExtremesRange[] =
    "Specified layer is out of Glyph's range:\n  Glyph.MakeExtremeNodes([integer layer_index])";
inline constexpr const char kGlyphDecomposeCount[] = "Incorrect # of args:\n  Glyph.Decompose()";
inline constexpr const char kGlyphFindAnchorCount[] = "Incorrect # of args:\n  Glyph.FindAnchor(String anchor_name)";
inline constexpr const char kGlyphPresentCount[] = "Incorrect # of args:\n  Glyph.Present(integer code)";
// ---- Glyph metrics, hint, file and rendering methods ----
inline constexpr const char kGlyphBoundsCount[] = "Incorrect # of args:\n  Glyph.GetBoundingBox([integer layer_index])";
inline constexpr const char kGlyphBoundsLayer[] =
    "Specified layer is out of Glyph's range:\n  Glyph.GetBoundingBox([integer layer_index])";
inline constexpr const char kGlyphGetMetricsCount[] = "Incorrect # of args:\n  Glyph.GetMetrics([integer layer_index])";
// Without the call form that the neighbouring range texts show. The words are the same as in
// kGlyphNodeLayerRange, but the constant is separate and has to be changed separately.
inline constexpr const char kGlyphGetMetricsLayer[] = "Specified layer is out of Glyph's range";
inline constexpr const char kGlyphSetMetricsCount[] =
    "Incorrect # of args:\n  Glyph.SetMetrics(Point p[, integer layer_index])";
// SetMetrics takes its values as a Point followed by an optional layer, so a range error belongs
// to the second argument and kGlyphSetMetricsPoint to the first.
inline constexpr const char kGlyphSetMetricsLayer[] =
    "Specified layer is out of Glyph's range:\n  Glyph.SetMetrics(Point p[, integer layer_index])";
inline constexpr const char kGlyphSetMetricsPoint[] =
    "Point is expected in arg 1:\n  Glyph.SetMetrics(Point p[, integer layer_index])";
inline constexpr const char kGlyphRemoveHintsCount[] = "Incorrect # of args:\n  Glyph.RemoveHints(integer mode)";
inline constexpr const char kGlyphAutohintCount[] = "Incorrect # of args:\n  Glyph.Autohint([integer layer_index])";
inline constexpr const char kGlyphAutohintLayer[] =
    "Specified layer is out of Glyph's range:\n  Glyph.Autohint([integer layer_index])";
inline constexpr const char kGlyphRemoveOverlapCount[] =
    "Incorrect # of args:\n  Glyph.RemoveOverlap([integer layer_index])";
inline constexpr const char kGlyphRemoveOverlapLayer[] =
    "Specified layer is out of Glyph's range:\n  Glyph.RemoveOverlap([integer layer_index])";
// The four LoadEPS texts follow the stages at which a call can stop: the number of arguments, the
// type of the name, the file's existence, and a contour inside it. Each check has a meaning only
// after the one before it has passed.
inline constexpr const char kGlyphLoadEPSCount[] = "Incorrect # of args:\n  Glyph.LoadEPS(string filename)";
inline constexpr const char kGlyphLoadEPSString[] = "String is expected in arg 1:\n  Glyph.LoadEPS(string filename)";
inline constexpr const char kGlyphLoadEPSMissing[] = "File does not exist:\n  Glyph.LoadEPS(string filename)";
// The file was there and was read, but it held nothing to take over. A text of its own keeps this
// apart from a misspelt path, which would otherwise look the same to the script.
inline constexpr const char kGlyphLoadEPSNoContour[] =
    "Contour is not found in source EPS file:\n  Glyph.LoadEPS(string filename)";
inline constexpr const char kGlyphSaveEPSCount[] = "Incorrect # of args:\n  Glyph.SaveEPS(string filename)";
inline constexpr const char kGlyphSaveEPSString[] = "String is expected in arg 1:\n  Glyph.SaveEPS(string filename)";
// Shows the optional layer that the two texts above it leave out, since the error can only come
// from a call that gave one.
inline constexpr const char kGlyphSaveEPSLayer[] =
    "Specified layer is out of Glyph's range:\n  Glyph.SaveEPS(string filename[, integer layer_index])";
inline constexpr const char kGlyphRasterizeCount[] = "Incorrect # of args:\n  Glyph.Rasterize()";
inline constexpr const char kGlyphRasterizeImage[] = "Image is expected in arg 1:\n  Glyph.Rasterize(Image i)";
// By kImageDoc a plain Image() is an empty bitmap without a size, so there are no pixels to draw
// the glyph into. The type is right in that case, which is why the text differs from
// kGlyphRasterizeImage.
inline constexpr const char kGlyphRasterizeEmpty[] = "Image is empty:\n  Glyph.Rasterize(Image i)";
inline constexpr const char kGlyphImage[] = "Image type expected to be assigned to attribute \"image\"";

// ---- Image ----
inline constexpr const char kImageDoc[] =
    "===============================================\n"
    "  Image - a one-bit-per-pixel bitmap\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Image() - an empty bitmap\n"
    "  Image(int width, int height) - a cleared bitmap of that size\n"
    "  Image(Image i) - a copy of i\n"
    "\n"
    "ATTRIBUTES:\n"
    "  width, height, size, width_bytes, empty, traceenabled (read-only)\n"
    "  data - the bitmap's bytes, rows padded to 16 bits\n"
    "\n"
    "METHODS:\n"
    "  GetPixel, SetPixel, Clear, Invert, HLine, ImageBlt, Trace, Create\n";
inline constexpr const char kImageFunctionDoc[] = "Image";
// Two ints, width before height. An empty bitmap has the fixed text after this one, so the slots
// are for a bitmap that has a size.
inline constexpr const char kImageRepr[] = "<Image: width=%d, height=%d>";
inline constexpr const char kImageReprEmpty[] = "<Image: *empty*>";
inline constexpr const char kImageArgCount[] =
    "Incorrect # of args to: \n Image() \n Image(int width, int height)\n Image(Image H)";
inline constexpr const char kImageArgType[] = "Image type is expected in arg 1: Image(Image)";
// Refuses an assignment to any attribute and so names none. It needs no formatting, unlike the
// attribute errors of the other types.
inline constexpr const char kImageNotWritable[] = "Class Image does not have writable attributes";
// A bitmap's rows are padded to 16 bits by the help, so width alone does not give the byte count:
// 16 pixels need 2 bytes per row, 17 need 4. A bitmap of 17 by 10 therefore takes 40 bytes, the
// length a script meets in data.
inline constexpr const char kImageCreateCount[] = "Incorrect # of args to: \n Image.Create(int width, int height)";
inline constexpr const char kImageClearCount[] = "Incorrect # of args to Image.Clear(integer color)";
// Invert, SetPixel, HLine and ImageBlt each have a text for an empty bitmap, with the method's own
// name in it. Such a bitmap is a valid object, so the case is told apart from an argument error.
inline constexpr const char kImageInvertEmpty[] = "Image is empty:\n  Image.Invert()";
inline constexpr const char kImageInvertCount[] = "Incorrect # of args to:\n  Image.Invert()";
inline constexpr const char kImageGetPixelPoint[] = "Point is expected in arg 1:\n  Image.GetPixel(Point p)";
inline constexpr const char kImageGetPixelCount[] = "Incorrect # of args to:\n  Image.GetPixel(Point p)";
inline constexpr const char kImageSetPixelEmpty[] = "Image is empty:\n  Image.SetPixel(...)";
// The colour may be left out only after a Point. Two arguments are therefore a Point and a colour,
// three are x, y and a colour; SetPixel(3, 4) matches neither form.
inline constexpr const char kImageSetPixelCount[] =
    "Incorrect # of args to:\n  Image.SetPixel(Point p[, int color])\n  Image.SetPixel(int x, int y, int color)";
inline constexpr const char kImageSetPixelPoint[] = "Point is expected in arg 1:\n  Image.SetPixel(Point p[, int color])";
inline constexpr const char kImageHLineEmpty[] = "Image is empty:\n  Image.HLine(...)";
inline constexpr const char kImageHLineCount[] = "Incorrect # of args to: \n Image.HLine(int x0, int x0, int y, int color)";
// Concerns the image the method is called on, the source of the copy. The destination is an
// argument and has its own text, kImageBltDestEmpty, so the script can tell which of the two
// bitmaps has no size.
inline constexpr const char kImageBltEmpty[] =
    "Image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)";
inline constexpr const char kImageBltCount[] =
    "Incorrect # of args to:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)";
inline constexpr const char kImageBltDest[] = "Image type is expected in arg 1: Image.ImageBlt(...)";
inline constexpr const char kImageBltRect[] = "Rect is expected in arg 2: Image.ImageBlt(...)";
inline constexpr const char kImageBltPoint[] = "Point is expected in arg 3: Image.ImageBlt(...)";
inline constexpr const char kImageBltDestEmpty[] =
    "Destination image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)";
// Reports the state of the installation and not a mistake in the call: the arguments of Trace may
// be right and the method still cannot work.
inline constexpr const char kImageNoTracer[] = "Tracing library is not available";
inline constexpr const char kImageTraceCount[] = "Incorrect # of args to Image.Trace(Glyph)";
inline constexpr const char kImageTraceGlyph[] = "Expecting Glyph as first argument of Image.Trace(Glyph)";

// ---- Glyph geometry ----
#define KV_BOOLEAN_TEXTS(NAME)                                                                     \
  inline constexpr const char kGlyph##NAME##Count[] =                                              \
      "Incorrect # of args:\n  Glyph." #NAME "(Glyph g[, integer layer_index])\n  Glyph." #NAME    \
      "(sequence<Node> s[, integer layer_index])";                                                 \
  inline constexpr const char kGlyph##NAME##Range[] =                                              \
      "Specified layer is out of Glyph's range:\n  Glyph." #NAME "(sequence<Node> s[, integer layer_index])"; \
  inline constexpr const char kGlyph##NAME##Type[] =                                               \
      "Glyph or sequence<Node> is expected in arg 1:\n  Glyph." #NAME                              \
      "(Glyph g[, integer layer_index])\n  Glyph." #NAME "(sequence<Node> s[, integer layer_index])"; \
  inline constexpr const char kGlyph##NAME##Element[] =                                            \
      "Sequence<Node> is expected in arg 1:\n  Glyph." #NAME "(sequence<Node> s[, integer layer_index])";
// Makes kGlyphBaddCount, kGlyphBaddRange, kGlyphBaddType and kGlyphBaddElement; a search for these
// names finds no plain definition. ## builds the constant's name and # puts the same word into the
// text, so the argument has to be the method name as scripts write it. The macro brings its own
// semicolons, and it is removed after the last use so that it does not leak into files that
// include this header.
KV_BOOLEAN_TEXTS(Badd)
KV_BOOLEAN_TEXTS(Bsubtract)
KV_BOOLEAN_TEXTS(Bintersect)
#undef KV_BOOLEAN_TEXTS
inline constexpr const char kGlyphBooleanFailed[] = "Boolean operation failed with error %d";
// A general wording without a method name, for use where the call form would add nothing. It
// repeats the words of kGlyphNodeLayerRange.
inline constexpr const char kGlyphLayerOutOfRange[] = "Specified layer is out of Glyph's range";
inline constexpr const char kGlyphBlendCount[] =
    "Incorrect # of args:\n  Glyph.Blend(Glyph glyph, integer layer1, integer layer2, Point amount)";
inline constexpr const char kGlyphBlendType[] =
    "Destination Glyph is expected in arg 1:\n  Glyph.Blend(Glyph glyph, integer layer1, integer layer2, Point amount)";
// The amount is a Point, so it can carry separate amounts for x and y. A plain number is refused
// even when both would be the same.
inline constexpr const char kGlyphBlendPoint[] =
    "Point is expected in arg 4:\n  Glyph.Blend(Glyph glyph, integer layer1, integer layer2, Point amount)";
// The two bracketed groups are independent: no argument, the destination alone, the three brush
// values, or the three with a destination. A call with two arguments matches none of them.
inline constexpr const char kGlyphDistanceCount[] =
    "Incorrect # of args:\n  Glyph.distance([integer brish_width, integer brush_height, integer brush_style][, Glyph destination])";
// With one argument the destination is arg 1, with four it is arg 4. The number of arguments thus
// decides between this text and the next, which say the same about different places.
inline constexpr const char kGlyphDistanceType1[] = "Destination Glyph is expected in arg 1:\n  Glyph.Distance(Glyph destination)";
inline constexpr const char kGlyphDistanceType4[] =
    "Destination Glyph is expected in arg 4:\n  Glyph.Distance(integer brish_width, integer brush_height, integer brush_style, Glyph destination)";
// The permitted styles 1 to 3 are written into the words and not passed in, so a further style
// means changing this text as well.
inline constexpr const char kGlyphDistanceBrush[] = "Invalid brushstyle. It should be within the range from 1 to 3";
inline constexpr const char kGlyphInterpolateCount[] = "Incorrect # of args:\n  Glyph.Interpolate(Tuple moves[, integer layer_index])";
inline constexpr const char kGlyphInterpolateRange[] = "Layer number is out of glyph's range";
inline constexpr const char kGlyphInterpolateTuple[] = "Tuple is expected in arg 1:\n  Glyph.interpolate(Tuple moves[, integer layer_index])";
// The moves form one flat tuple, in which a node index and its Point follow each other: (3,
// Point(10,20), 7, Point(0,5)) has four elements for two moves. An odd length leaves an index
// without a Point, so it is refused before the elements are looked at.
inline constexpr const char kGlyphInterpolateEven[] =
    "Tuple Moves must have even number of elements because it consist of pairs <integer node_index, Point p_destination>";
// An even length does not yet make pairs: (3, 7) has two elements, but the second is no Point.
// This text is for that case.
inline constexpr const char kGlyphInterpolatePairs[] = "Tuple Moves must consist of pairs <integer node_index, Point p_destination>";
// The slot takes the number of the pair and not the position in the tuple. Elements 2 and 3,
// counted from 0, belong to the same pair, so the position is halved before it is shown.
inline constexpr const char kGlyphInterpolateNode[] =
    "Node in pair %d of Tuple Moves contains value, which is out of glyph's nodes range";
// The defaults, force 100 and layer 0, are repeated in this text and the two after it. They are
// only words here; a default changed in the code has to be changed in the three.
inline constexpr const char kGlyphWarpCount[] =
    "Incorrect # of args:\n  Glyph.Warp(sequence<Point> s, float force=100, integer layer_index = 0)";
inline constexpr const char kGlyphWarpRange[] =
    "Layer Number is out of Glyph's range:\n  Glyph.Warp(sequence<Point> s, float force=100, integer layer_index = 0)";
inline constexpr const char kGlyphWarpSequence[] =
    "Sequence is expected in arg 1:\n  Glyph.warp(sequence<Point> s, float force = 100, integer layer_index = 0)";
// The number 24 is part of the wording and not a slot. The check and this text have to be changed
// together, and a sequence with more elements is refused as well as a shorter one.
inline constexpr const char kGlyphWarpLength[] = "Sequence<Point> must contain exactly 24 elements of the class Point";
inline constexpr const char kGlyphWarpElement[] = "Sequence<Point> must consist of elements of the class Point";
// The focus and the two angles come together or not at all, the center only after them, and a
// layer may close either form. With four arguments the last can thus be a center or a layer, which
// its type has to decide.
inline constexpr const char kGlyphRotate3DCount[] =
    "Incorrect # of args:\n  Glyph.rotate3d([float focus, float angleY, float angleZ[, Point p_center]][, integer layer_index])";
inline constexpr const char kGlyphRotate3DRange[] = "Layer's number is out of range";
// Here the layer follows the angles directly and is the fourth argument; in kGlyphRotate3DRange5 a
// center stands before it and makes it the fifth. The shown form tells the script author which
// reading the program chose.
inline constexpr const char kGlyphRotate3DRange4[] =
    "Layer's number is out of range:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, integer layer_index)";
// Belongs to the form with five arguments, where the fourth has to be the center because the layer
// comes fifth.
inline constexpr const char kGlyphRotate3DPoint[] =
    "Point is expected in arg 4:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, Point p_center, integer layer_index)";
inline constexpr const char kGlyphRotate3DRange5[] =
    "Layer's number is out of range:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, Point p_center, integer layer_index)";
// The single pair of brackets encloses both values, so they are given together or not at all:
// Shadow() and Shadow(10, p) match, Shadow(10) does not.
inline constexpr const char kGlyphShadowCount[] = "Incorrect # of args:\n  Glyph.Shadow([integer outline_width, Point p_shift])";
inline constexpr const char kGlyphShadowPoint[] = "Point is expected in arg 2:\n  Glyph.Shadow(integer outline_width, Point p_shift)";
// The same two arguments as Shadow under the same rule, with a text set of its own because the
// method name stands in the words.
inline constexpr const char kGlyphExtrude3DCount[] = "Incorrect # of args:\n  Glyph.Extrude3d([integer outline_width, Point p_shift])";
inline constexpr const char kGlyphExtrude3DPoint[] = "Point is expected in arg 2:\n  Glyph.Extrude3d(integer outline_width, Point p_shift)";
inline constexpr const char kGlyphCollegeCount[] =
    "Incorrect # of args:\n  Glyph.College([integer outline_width, integer distance_to_outline])";
// The brackets are nested: the three basic values may stand alone, and start and finish can only
// follow them, both at once. The accepted counts are therefore 0, 3 and 5.
inline constexpr const char kGlyphGradientCount[] =
    "Incorrect # of args:\n  Glyph.Gradient([integer outline_width, integer direction, integer stripes[, integer start, integer finish]])";
inline constexpr const char kGlyphAuditCount[] = "Incorrect # of args:\n  Glyph.Audit([integer layer_index])";
// The argument is an object of the script whose methods are called back while the outline is
// walked. The texts after this one name those methods, so they are also the list of what the
// object has to offer.
inline constexpr const char kGlyphIterateCount[] = "Incorrect # of args:\n  Glyph.Iterate(Iterator itr)";
// The callbacks have a text each, since a single one would leave the script author guessing which
// method failed. Start, ClosePath and Finish are shown without an argument; the methods for the
// segments and the start of a path receive a Node.
inline constexpr const char kGlyphIterateStart[] = "Error calling iterator method Start()";
inline constexpr const char kGlyphIterateStartPath[] = "Error calling iterator method StartPath(Node n)";
inline constexpr const char kGlyphIterateLineTo[] = "Error calling iterator method LineTo(Node n)";
inline constexpr const char kGlyphIterateCurveTo[] = "Error calling iterator method CurveTo(Node n)";
inline constexpr const char kGlyphIterateSplineTo[] = "Error calling iterator method SplineTo(Node n)";
inline constexpr const char kGlyphIterateClosePath[] = "Error calling iterator method ClosePath()";
inline constexpr const char kGlyphIterateFinish[] = "Error calling iterator method Finish()";
// The callbacks run code of the script, and that code can delete nodes of the glyph being walked.
// The walk therefore cannot rely on a node count taken at the start, and this text is for the case
// that the next node is no longer there.
inline constexpr const char kGlyphIterateChanged[] = "Glyph's outline lost its next node during Iterate";

// ---- AuditRecord and GlyphAudit ----
inline constexpr const char kAuditRecordDoc[] =
    "===============================================\n"
    "  AuditRecord - class to represent one finding of the outline check\n"
    "===============================================\n"
    "Made by Glyph.Audit(); cannot be created explicitly.\n"
    "\n"
    "ATTRIBUTES (read-only):\n"
    "  parent - the Glyph that was checked\n"
    "  id - the name of the finding, for example \"Flat curve\"\n"
    "  description - what the finding means\n"
    "  index - the node whose segment holds the finding\n"
    "  t - the place on that segment\n"
    "  p, position, coordinates - the finding's place, a new Point on every read\n"
    "\n"
    "METHODS\n"
    "  CanBeFixed() - 1 when the finding can be repaired\n"
    "  Repair() - repairs the glyph's outline in master 0; 1 when it did\n";
inline constexpr const char kAuditRecordFunctionDoc[] = "AuditRecord";
inline constexpr const char kGlyphAuditDoc[] = "GlyphAudit";
// Says how a record is obtained, where the text for GlyphAudit only refuses. Scripts are more
// likely to try this type by name, as the record is the object they work with.
inline constexpr const char kAuditRecordCreate[] = "AuditRecord cannot be created explicitly. Use Glyph.Audit(void)";
inline constexpr const char kGlyphAuditCreate[] = "GlyphAudit cannot be created explicitly";
inline constexpr const char kAuditRecordCanBeFixedCount[] = "Incorrect # of args:\n  AuditRecord.CanBeFixed()";
inline constexpr const char kAuditRecordRepairCount[] = "Incorrect # of args:\n  AuditRecord.Repair(void)";
// A finding refers to its place by a node index and a position on the segment. If node 2 is
// deleted, index 5 means what used to be node 6, so a repair by the old index would change another
// segment; the text refuses it instead.
inline constexpr const char kAuditRecordChanged[] = "Outline has changed since the check";
// The glyph's name comes first and an int second. A slot order changed here has to be changed in
// the formatting call too, since %s given an integer would treat it as an address.
inline constexpr const char kAuditRecordRepr[] = "<AuditRecord: parent: \"%s\", id: %d>";
inline constexpr const char kGlyphAuditRepr[] = "<GlyphAudit: %d errors>";

// ---- Node ----
inline constexpr const char kNodeDoc[] =
    "===============================================\n"
    "  Node - class to represent node\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Node() - a line node at (0, 0)\n"
    "  Node(Node n) - copy constructor\n"
    "  Node(integer type, Point p) - a node of the type (flags included) at p\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - the Glyph the node belongs to, or None\n"
    "  type - nMOVE, nLINE, nCURVE or nOFF\n"
    "  count (read-only) - the number of points\n"
    "  alignment - nSHARP, nSMOOTH or nFIXED\n"
    "  selected - 1 when the node is selected\n"
    "  point, x, y - point 0 of master 0 (writing sets every master)\n"
    "  points - the points of master 0 (writing sets every master)\n"
    "\n"
    "OPERATIONS:\n"
    "  len(n) - the number of points\n"
    "  n[i] - point i of master 0; n[i] = Point sets point i of every master\n"
    "  n * Matrix - a transformed copy\n"
    "\n"
    "METHODS:\n"
    "  Assign(Node n) - copies n, repeating its masters\n"
    "  Layer(integer layer_index) - the points of a master\n"
    "  Section(integer point_index) - a point in every master\n"
    "  SetAllLayers(integer point_index, Point p) - sets a point in every master\n"
    "  Shift(Point p[, integer layer_index]) - moves the points of a master\n"
    "  ExpandLayer(integer layer_index[, integer to]) - copies a master to the others\n"
    "  Transform(Matrix m[, integer layer_index]) - transforms the points\n";
inline constexpr const char kNodeFunctionDoc[] = "Node()";
inline constexpr const char kNodeArg1[] = "Node is expected in arg 1:\n  Node(Node n)";
// Covers both arguments without saying which one failed: the first has to be an integer and the
// second a Point.
inline constexpr const char kNodeArgs2[] = "Incorrect type of arguments in:\n  Node(integer type, Point p)";
inline constexpr const char kNodeArgCount[] = "Incorrect # of args to:\n  Node() \n  Node(Node n)\n  Node(integer type, Point p)";
// The type is shown in hexadecimal because the help lets it carry flags beside the node kind, and
// single bits are easier to read there: 35 shows as 0x23. x and y are ints, so this text has no
// place for fractions.
inline constexpr const char kNodeRepr[] = "<Node: type=0x%x, x=%d, y=%d>";
inline constexpr const char kNodeReadOnlyParent[] = "Attempt to write to read-only attribute \"Parent\" of class Node";
inline constexpr const char kNodeReadOnlyCount[] = "Attempt to write to read-only attribute \"count\" of class Node";
inline constexpr const char kNodeNoAttribute[] = "Class Node has no attribute %s";
// Assigning points can fail in three stages with a text each: the value is no sequence, its length
// does not match, or an item is no Point. For a node of three points, a Point fits the first, a
// list of two Points the second and [p, p, 5] the third.
inline constexpr const char kNodePointsSequence[] = "Sequence is expected to assigned to argument \"points\" of class Node";
inline constexpr const char kNodePointsLength[] = "Incorrect length of sequence assigned to \"points\" of class Node";
inline constexpr const char kNodePointsItem[] = "Sequence<Point> is expected to be assigned";
inline constexpr const char kNodePointExpected[] = "Point is expected to be assigned";
// Names the attribute, while kNodePointExpected just above leaves it open and so also fits an item
// assignment such as n[1] = p.
inline constexpr const char kNodePointAttribute[] = "Point is expected to be assigned to attribute \"point\"";
inline constexpr const char kNodeParentEmpty[] = "Node's parent is empty.";
// The node has a parent, but the glyph no longer holds it, for instance after a deletion.
// kNodeParentEmpty is the other case, a node that has no glyph to look in.
inline constexpr const char kNodeNotInGlyph[] = "Node does not exist in the parent glyph.";
// By the help the number of points is read-only, so a type that needs another number of points
// cannot be set on the existing node. The text shows the refused type in hexadecimal, in the same
// form as the node's own representation.
inline constexpr const char kNodeTypeUnfit[] = "Node type 0x%x does not fit the node's points";
inline constexpr const char kNodeMulRight[] = "Matrix is expected as right operand of Node.operator*";
inline constexpr const char kNodeAssignCount[] = "Incorrect # of args to:\n  Node.Assign(Node n)";
inline constexpr const char kNodeAssignType[] = "Node is expected in arg 1: Node.assign(Node)";
inline constexpr const char kNodeLayerCount[] = "Incorrect # of args to:\n  Node.Layer(integer layer_index)";
inline constexpr const char kNodeLayerRange[] = "Arg 1 is out of range:\n  Node.Layer(integer layer_index)";
// Layer and Section cut the same data in two directions. In a node with three points and four
// masters, Layer(i) gives the three points of one master and Section(i) gives one point in each of
// the four masters. The index is checked against a different limit in each.
inline constexpr const char kNodeSectionCount[] = "Incorrect # of args to:\n  Node.Section(integer point_index)";
inline constexpr const char kNodeSectionRange[] = "Arg 1 is out of range:\n  Node.Section(integer point_index)";
inline constexpr const char kNodeSetAllCount[] = "Incorrect # of args to:\n  Node.SetAllLayers(integer point_index, Point p)";
inline constexpr const char kNodeSetAllType[] = "Point is expected in arg 2:\n  Node.SetAllLayers(integer point_index, Point p)";
// Arg 1 is a point index and not a layer: the method writes to every master by the help, so there
// is no layer to choose.
inline constexpr const char kNodeSetAllRange[] = "Arg 1 is out of range:\n  Node.SetAllLayers(integer point_index, Point p)";
inline constexpr const char kNodeShiftCount[] = "Incorrect # of args to:\n  Node.Shift(Point p, integer layer_index)";
inline constexpr const char kNodeShiftType[] = "Point is expected in arg 1:\n  Node.Shift(Point p, integer layer_index)";
// Arg 2 is the layer, which the help marks as optional, so this text concerns a call that gave
// one.
inline constexpr const char kNodeShiftRange[] = "Arg 2 is out of range:\n  Node.Shift(Point p, integer layer_index)";
inline constexpr const char kNodeExpandCount[] = "Incorrect # of args to:\n  Node.ExpandLayer(integer layer_index[, integer to])";
inline constexpr const char kNodeExpandRange1[] = "Arg 1 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])";
// The target of the copy, which may be left out. The help describes the call without it as a copy
// to the other masters, so no range needs checking for them.
inline constexpr const char kNodeExpandRange2[] = "Arg 2 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])";
inline constexpr const char kNodeTransformCount[] = "Incorrect # of args to:\n  Node.Transform(Matrix m[, integer layer_index])";
inline constexpr const char kNodeTransformType[] = "Matrix is expected in arg 1:\n  Node.Transform(Matrix m)";
inline constexpr const char kNodeTransformRange[] = "Arg 2 is out of range:\n  Node.Transform(Matrix m[, integer layer_index])";
// Python uses the setter with a null value for del, for attributes as well as items. A node's
// points cannot be removed one at a time, as their number belongs to the node's type, so the text
// names no other way.
inline constexpr const char kNodeCannotDelete[] = "Node does not support deleting its attributes or items";

// ---- Font attributes ----
inline constexpr const char kFontNoAttribute[] = "Class Font has no attribute %s or it is read-only";
// The name comes first and the highest permitted count second. The upper bound belongs to the
// range: with 14 as the limit the text reads "out of range 0..14", and 14 itself is accepted.
inline constexpr const char kFontCountRange[] = "New \"%s\" is out of range 0..%d";
// One text for the list attributes of the font, told apart by the name in the slot. It is about
// the value as a whole; an element that does not fit needs another text.
inline constexpr const char kFontSequence[] = "Sequence is expected to assigned to argument \"%s\" of class Font";
inline constexpr const char kFontTTInfo[] = "TTInfo is expected to be assigned";

// ---- Font methods ----
inline constexpr const char kFontNewCount[] = "Incorrect # of args to:\n  Font.New()";
inline constexpr const char kFontOpenCount[] = "Incorrect # of args to:\n  Font.Open(string filename)";
// By the help Open answers 1 when the file was read, so a file that cannot be read shows in the
// result. Scripts have to look at that number and cannot rely on an exception alone.
inline constexpr const char kFontOpenType[] = "String is expected in arg 1:\n  Font.Open(string filename)";
inline constexpr const char kFontSaveCount[] = "Incorrect # of args to:\n  Font.Save(string filename)";
inline constexpr const char kFontSaveType[] = "String is expected in arg 1:\n  Font.Save(string filename)";
// The limit is passed in, so it has one source in the code and cannot drift away from this text.
// The trailing \n is part of the message and appears wherever the text is shown.
inline constexpr const char kFontTooManyGlyphs[] =
    "Korvane cannot save or export a font containing more than %d glyphs\n";
inline constexpr const char kFontSaveAFMCount[] = "Incorrect # of args to:\n  Font.SaveAFM(string filename)";
inline constexpr const char kFontSaveAFMType[] = "String is expected in arg 1:\n  Font.SaveAFM(string filename)";
// Takes the path as a C string. As with kFontCannotRead, PyErr_Format expects UTF-8 here.
inline constexpr const char kFontCannotWrite[] = "Cannot write the file %s";
// By the help OpenAFM answers 0 when the file was read, the opposite of Open, which answers 1. A
// script that tests both results the same way misreads one of them.
inline constexpr const char kFontOpenAFMCount[] = "Incorrect # of args to:\n  Font.OpenAFM(string filename, int mode)";
inline constexpr const char kFontOpenAFMType[] =
    "String is expected in arg 1:\n  Font.OpenAFM(string filename, int mode)";
inline constexpr const char kFontReencodeCount[] =
    "Incorrect # of args to:\n  Font.Reencode(Encoding E)\n  Font.Reencode(Encoding E, integer style)";
inline constexpr const char kFontReencodeType[] = "Encoding is expected in arg 1:\n  Font.Reencode(Encoding E)";
inline constexpr const char kFontInstanceCount[] =
    "Incorrect # of args to:\n  Font.GenerateInstance(WeightVector vector)";
inline constexpr const char kFontInstanceType[] =
    "WeightVector is expected in arg 1:\n  Font.GenerateInstance(WeightVector vector)";
// A WeightVector of the right type can still be unusable for this font. That case comes after the
// count and the type have passed, so it has its own wording and does not speak of an argument's
// type.
inline constexpr const char kFontInstanceParameters[] =
    "Incorrect parameters passed to:\n  Font.GenerateInstance(WeightVector vector)";
inline constexpr const char kFontGenerateGlyphCount[] = "Incorrect # of args to:\n  Font.GenerateGlyph(string name)";
// By the help GenerateGlyph returns None when no glyph can be composed from the name, so a name
// that leads nowhere is no error and has no text here.
inline constexpr const char kFontGenerateGlyphType[] = "String is expected in arg 1:\n  Font.GenerateGlyph(string name)";
// The same three kinds of key as has_key, in a set of texts of its own. An integer is a Unicode
// value here as well and not a glyph index.
inline constexpr const char kFontFindGlyphCount[] =
    "Incorrect # of args to:\n  Font.FindGlyph(string name)\n  Font.FindGlyph(integer unicode)\n"
    "  Font.FindGlyph(Uni uncode)";
inline constexpr const char kFontFindGlyphType[] =
    "String, integer or Uni is expected in arg 1:\n  Font.FindGlyph(string name)\n"
    "  Font.FindGlyph(integer unicode)\n  Font.FindGlyph(Uni uncode)";
// The number of arguments chooses the form, and the strings can only be left out from the end: a
// short name cannot be given without a type.
inline constexpr const char kFontDefineAxisCount[] =
    "Incorrect # of args to:\n  Font.DefineAxis(string name)\n  Font.DefineAxis(string name, string type)\n"
    "  Font.DefineAxis(string name, string type, string short_name)\n";
// The second argument has two texts, this one for the call with two arguments and the next for the
// call with three, so the form shown matches the one the script wrote.
inline constexpr const char kFontDefineAxisType2[] =
    "String is expected in arg 2:\n  Font.DefineAxis(string name, string type)";
inline constexpr const char kFontDefineAxisType2of3[] =
    "string is expected in arg 2:\n  Font.DefineAxis(string name, string type, string short_name)";
inline constexpr const char kFontDefineAxisType3[] =
    "string is expected in arg 3:\n  Font.DefineAxis(string name, string type, string short_name)";
// Removing a design axis halves the masters, 4 becoming 2. The optional float is the position on
// that axis and so only makes sense together with an index.
inline constexpr const char kFontDeleteAxisCount[] =
    "Incorrect # of args to:\n  Font.DeleteAxis(integer index)\n  Font.DeleteAxis(integer index, float blend_position)";
inline constexpr const char kFontGenerateUnicodeCount[] = "Incorrect # of args to:\n  Font.GenerateUnicode()";
inline constexpr const char kFontGenerateNamesCount[] = "Incorrect # of args to:\n  Font.GenerateNames()";

// ---- Encoding and EncodingRecord ----
inline constexpr const char kEncodingDoc[] = "Encoding";
inline constexpr const char kEncodingArgCount[] = "Incorrect # of args to: Encoding()";
inline constexpr const char kEncodingReprParent[] = "<Encoding: parent: \"%s\">";
inline constexpr const char kEncodingReprOrphan[] = "<Encoding: orpahn>";
inline constexpr const char kEncodingAssignRecord[] = "EncodingRecord expected to be assigned";
// The brackets mean that append() may be called without a record. The type text after it therefore
// only concerns a call that passed something.
inline constexpr const char kEncodingAppendCount[] = "Incorrect # of args to Encoding.append([EncodingRecord])";
inline constexpr const char kEncodingAppendType[] = "EncodingRecord expected in arg 1: Encoding.append([EncodingRecord])";
// The first argument is the index before which the record goes and is required; only the record
// may be left out. For that reason the type text speaks of arg 2, where that of append speaks of
// arg 1.
inline constexpr const char kEncodingInsertCount[] =
    "Incorrect # of args to Encoding.insert(int before[, EncodingRecord])";
inline constexpr const char kEncodingInsertType[] =
    "EncodingRecord expected in arg 2: Encoding.insert(int before,EncodingRecord)";
inline constexpr const char kEncodingLoadCount[] = "Incorrect # of args to Encoding.load(String filename)";
inline constexpr const char kEncodingSaveCount[] =
    "Incorrect # of args to Encoding.save(String FileName,String EncodingTitle,Int Id)";
inline constexpr const char kEncodingFindNameCount[] = "Incorrect # of args to Encoding.findname(String name)";
inline constexpr const char kEncodingFillUnicodesCount[] = "Incorrect # of args to Encoding.fillunicodes(void)";
inline constexpr const char kEncodingFillUnencodedCount[] = "Incorrect # of args to Encoding.fillunencoded(void)";
inline constexpr const char kEncodingRecordDoc[] = "EncodingRecord";
// The type of the single argument decides what it means: a record is copied, a string becomes the
// name and an integer the Unicode value. EncodingRecord("65") and EncodingRecord(65) are therefore
// different records.
inline constexpr const char kEncodingRecordArg1[] =
    "EncodingRecord, String or Int is expected in arg 1:\n EncodingRecord(EncodingRecord)\n"
    " EncodingRecord(String name)\n EncodingRecord(Int unicode)";
inline constexpr const char kEncodingRecordArgCount[] =
    "Incorrect # of args to: \n EncodingRecord() \n EncodingRecord(EncodingRecord)\n"
    " EncodingRecord(String name)\n EncodingRecord(Int unicode)";
inline constexpr const char kEncodingRecordNoAttribute[] = "class EncodingRecord has no attribute %s";
// The Unicode value is printed in decimal: the euro sign, U+20AC, shows as 8364. Anyone comparing
// it with a code chart has to convert it first.
inline constexpr const char kEncodingRecordRepr[] = "<EncodingRecord: \"%s\", unicode: %d>";

// ---- KerningArray and KerningPair ----
inline constexpr const char kKerningArrayDoc[] = "KerningArray(void)";
// The name of the glyph comes first and the count second, as an int. The count of pairs has to be
// narrowed from Python's length type in the same way as for kCountedArrayRepr.
inline constexpr const char kKerningArrayRepr[] = "<KerningArray: parent: \"%s\", %d kerning pairs>";
inline constexpr const char kKerningAssignPair[] = "KerningPair expected to be assigned";
inline constexpr const char kKerningAppendCount[] = "Incorrect # of args to KerningArray.append([KerningPair])";
inline constexpr const char kKerningAppendType[] = "KerningPair expected in arg 1: KerningArray.append(KerningPair)";
// The place to insert at is required and the pair may be left out, as in Encoding.insert. The type
// text after it speaks of arg 2 for that reason.
inline constexpr const char kKerningInsertCount[] = "Incorrect # of args to KerningArray.insert(int before[, KerningPair])";
inline constexpr const char kKerningInsertType[] =
    "KerningPair expected in arg 2: KerningArray.insert(int before,KerningPair)";
inline constexpr const char kKerningPairDoc[] =
    "===============================================\n"
    "  KerningPair - class to represent kerning pair\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  KerningPair() - generic constructor, creates an empty KerningPair\n"
    "  KerningPair(KerningPair) - copy constructor\n"
    "  KerningPair(index) - creates a KerningPair to glyph referenced by index but zero value\n"
    "  KerningPair(index, value) - creates a KerningPair to glyph referenced by index but and assigns value\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - KerningPair's parent object, Glyph\n"
    "  key (integer) - index of right glyph of the pair\n"
    "  value (integer) - value of the pair\n"
    "  values [(integer)] - list of values for each master\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";
inline constexpr const char kKerningPairFunctionDoc[] = "KerningPair";
// An integer is the key, the index of the right glyph in the font, and not a character code,
// whatever the parameter is called in the form shown. A pair made this way has the value zero by
// the help.
inline constexpr const char kKerningPairArg1[] =
    "KerningPair or Int is expected in arg 1:\n KerningPair(KerningPair)\n KerningPair(Int Character)";
inline constexpr const char kKerningPairArgCount[] =
    "Incorrect # of args to: \n KerningPair()\n KerningPair(KerningPair Pair)\n KerningPair(Int Character)";
inline constexpr const char kKerningPairType1[] =
    "Incorrect type of argument 1 in KerningPair(Int character, Int value)\n Int expected\n"
    " KerningPair(Int Character, Int Value)";
// Speaks of the type alone. An orphan pair keeps its values in int16_t elements, which hold -32768
// to 32767, so an integer of the right type can still be too large for its place.
inline constexpr const char kKerningPairType2[] =
    "Incorrect type of argument 2 in KerningPair(Int character, Int value)\n Int expected\n"
    " KerningPair(Int Character, Int Value)";
// The key is a glyph index, so 0 is the smallest one that means anything. The -1 in
// KV_KerningPair::index is another matter: it is the pair's own position and marks an orphan.
inline constexpr const char kKerningPairNegative[] =
    "Incorrect value of argument 1 in KerningPair(Int character, Int value)\n 0 or greater expected\n"
    " KerningPair(Int Character, Int Value)";
inline constexpr const char kKerningPairReadOnlyParent[] =
    "Attempt to write read only attribute \"parent\" of class KerningPair";
// The attribute cannot be replaced as a whole: KV_KerningPair keeps its view of the values in
// valuesSlot, and a script that held the old view would otherwise go on working with an object the
// pair no longer knows.
inline constexpr const char kKerningPairReadOnlyValues[] =
    "Attempt to write read only attribute \"values\" of class KerningPair";
inline constexpr const char kKerningPairNoAttribute[] = "class KerningPair has no attribute %s";
// Three arguments: key, value and the parent's name. The orphan text takes the first two in the
// same order. Passing the surplus name to that one does no harm, as unused variadic arguments are
// ignored; leaving it out here would make the last slot read what was not passed.
inline constexpr const char kKerningPairReprParent[] = "<KerningPair: key=%d, value=%d, parent: \"%s\">";
inline constexpr const char kKerningPairReprOrphan[] = "<KerningPair: key=%d, value=%d, orphan>";
inline constexpr const char kGlyphKerningType[] =
    "KerningArray or sequence is expected to be assigned to argument \"kerning\" of class Glyph";
// AssignGlyphKerning reads the whole source before it changes anything, so an unsuitable third
// element leaves the glyph with the pairs it had and not with the first two of the new ones.
inline constexpr const char kGlyphKerningElements[] = "Sequence of KerningPair objects is expected to be assigned";
// A KerningArray holds no pairs itself, only a reference to the Glyph that has them. Without that
// Glyph there is nothing to read from, which is different from an array with no pairs: the latter
// is a valid source and empties the list.
inline constexpr const char kGlyphKerningNoGlyph[] = "No glyph attached to source KerningArray";

// ---- WeightVector ----
inline constexpr const char kWeightVectorDoc[] = "WeightVector";
inline constexpr const char kWeightVectorArgCount[] = "Incorrect # of args to: WeightVector([WeightVector])";
inline constexpr const char kWeightVectorArgType[] = "WeightVector is expected in arg 1: WeightVector(WeightVector)";
// The vector has one weight per master, so its length is fixed and del w[i] would leave a master
// without a weight. Changing a weight is another operation and not refused by this text.
inline constexpr const char kWeightVectorNoDelete[] = "Items cannot be deleted in WeightVector";
// Takes the name of the font. The orphan text after it has no slot at all, so the two cannot share
// one formatting call with a name that may be missing.
inline constexpr const char kWeightVectorReprParent[] = "<WeightVector: parent font: \"%s\">";
inline constexpr const char kWeightVectorReprOrphan[] = "<WeightVector: orphan>";

// ---- TTInfo ----
inline constexpr const char kTTInfoDoc[] = "TTInfo";
inline constexpr const char kTTInfoArgType[] = "TTInfo is expected in arg 1: TTInfo(TTInfo)";
inline constexpr const char kTTInfoArgCount[] = "Incorrect # of args to: \n TTInfo() \n TTInfo(TTInfo)";
// Covers unknown and read-only names together, as the Uni and Point texts do; the Gasp, Vdmx,
// Point and Stem texts below it speak only of names that do not exist.
inline constexpr const char kTTInfoNoAttribute[] = "class TTInfo has no attribute %s or it's read-only";
inline constexpr const char kTTInfoRepr[] = "<TTInfo: \"%s\">";
inline constexpr const char kTTInfoReprOrphan[] = "<TTInfo: orphan>";

// ---- TTGasp, TTVdmx, TTPoint and TTStem ----
inline constexpr const char kTTGaspArgType[] = "Gasp is expected in arg 1: TTGasp(TTGasp)";
inline constexpr const char kTTGaspArgCount[] = "Incorrect # of args to:\n TTGasp(void)\n TTGasp(TTGasp)";
inline constexpr const char kTTGaspNoAttribute[] = "class TTGasp has no attribute %s";
// Two unlabelled ints; their order at the formatting call is the only thing that tells them apart.
// kTTGaspReprOrphan takes the same two, so the last word is the only difference a script sees
// between a bound and a free record.
inline constexpr const char kTTGaspReprReference[] = "<TTGasp: %d, %d, Reference>";
inline constexpr const char kTTGaspReprOrphan[] = "<TTGasp: %d, %d, Orphan>";
inline constexpr const char kTTVdmxArgType[] = "Vdmx is expected in arg 1: TTVdmx(TTVdmx)";
inline constexpr const char kTTVdmxArgCount[] = "Incorrect # of args to:\n TTVdmx(void)\n TTVdmx(TTVdmx)";
inline constexpr const char kTTVdmxNoAttribute[] = "class TTVdmx has no attribute %s";
// The minimum comes before the maximum here. A record of the OpenType VDMX table stores them the
// other way round, maximum first, so the arguments must not be passed in the table's order.
inline constexpr const char kTTVdmxReprReference[] = "<TTVdmx: PelHeight: %d, Min: %d, Max: %d, Reference>";
inline constexpr const char kTTVdmxReprOrphan[] = "<TTVdmx: PelHeight: %d, Min: %d, Max: %d, Orphan>";
inline constexpr const char kTTPointDoc[] =
    "===============================================\n"
    "  TTPoint - class to represent TrueType points\n"
    "===============================================\n"
    "All coordinates in TTPoint class are set in 10.6 fixed-point format\n"
    "CONSTRUCTOR:\n"
    "  TTPoint() - generic constructor, creates a TTPoint with zero coordinates\n"
    "\n"
    "ATTRIBUTES:\n"
    "  x (integer) - x coordinate\n"
    "  y (integer) - y coordinate\n"
    "  flag (integer) - point's flag (on-curve or off-curve)\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";
inline constexpr const char kTTPointArgCount[] = "Incorrect # of args to: TTPoint(void)";
inline constexpr const char kTTPointNoAttribute[] = "class TTPoint has no attribute %s";
// The flags come first, before the coordinates, although the help lists them last. x and y are raw
// 10.6 fixed-point integers with 64 steps to the unit: 96 in this text means 1.5.
inline constexpr const char kTTPointReprParent[] = "<TTPoint: flags: %d, x: %d, y: %d, Parent: \"%s\">";
inline constexpr const char kTTPointReprOrphan[] = "<TTPoint: flags: %d, x: %d, y: %d, Orphan>";
inline constexpr const char kTTStemArgType[] = "Stem is expected in arg 1: TTStem(TTStem)";
// Three forms, told apart by the number of arguments. A width in font units says nothing about
// pixels without the units per em, so those two only come together.
inline constexpr const char kTTStemArgCount[] =
    "Incorrect # of args to:\n TTStem(void)\n TTStem(TTStem)\n TTStem(int width,int upm)";
inline constexpr const char kTTStemNoAttribute[] = "class TTStem has no attribute %s";
// Takes exactly five ints under a single label. There is no shorter version for a stem with fewer
// sizes, so each slot has to be filled.
inline constexpr const char kTTStemRepr[] = "<TTStem: ppms: %d, %d, %d, %d, %d>";

// ---- Korvane (the application object) ----
inline constexpr const char kKorvaneDoc[] =
    "===============================================\n"
    "  Korvane - the application object (kv)\n"
    "===============================================\n"
    "ATTRIBUTES:\n"
    "  FONTS\n"
    "    font, ifont - the current Font and its index (None, -1 without fonts)\n"
    "    ifontslist - the font selected in the Fonts panel, or -1\n"
    "    count - the number of open fonts\n"
    "  GLYPHS\n"
    "    glyph, iglyph - the current Glyph and its index (None, -1 without one)\n"
    "    tobject, iobject - the kind and index of the object the tool selected\n"
    "    count_selected - the selected glyphs of the active window\n"
    "  WINDOWS\n"
    "    mainwindow, window - the main and the active document window\n"
    "    delta, scale - the origin and scale of the glyph view's mapping\n"
    "    capture - gives the glyph view the mouse capture (write only)\n"
    "    preview - the OpenType preview's sample text\n"
    "  PROGRAM\n"
    "    path, filename, version - the program's folder, file name and version\n"
    "    namfilename - the glyph name table of the \"mapping\" folder\n"
    "    tablet_active, tablet_pressure - the tablet's state\n"
    "\n"
    "OPERATIONS:\n"
    "  len(kv) - the number of open fonts\n"
    "  kv[i] - the open font of index i\n"
    "\n"
    "METHODS:\n"
    "  FONTS AND FILES\n"
    "    Open, OpenFont, Add, Close, Save, GenerateFont, LoadNamFile,\n"
    "    UpdateFont, SetFontWindow\n"
    "  USER INTERFACE\n"
    "    BeginProgress, TickProgress, EndProgress, Message, GetFileName,\n"
    "    GetPathName, CallCommand, Random\n"
    "  GLYPHS AND SELECTION\n"
    "    SetUndo([glyphindex]) - records an undo step before a glyph changes\n"
    "    UpdateGlyph([glyphindex]) - tells the windows that a glyph changed (-1: all)\n"
    "    EditGlyph([glyphindex]) - shows the glyph in the font's glyph window\n"
    "    TransformGlyph(Glyph, Int action, String parameters) - applies a glyph action\n"
    "    Select(glyph[, Int on]), Unselect(), Selected([glyphindex]) - the font window's selection\n"
    "    ForSelected(Function(Font, Glyph, Int)[, Int all]) - calls the function for each selected glyph\n"
    "  GLYPH WINDOW\n"
    "    GlyphToScreen(Point), ScreenToGlyph(Point) - glyph and view coordinates\n"
    "    HitContour(Point) - (node, part, parameter) under a view point, or None\n"
    "    UpdateRect(Rect[, Int now[, Int glyphcoords]]) - repaints a part of the view\n"
    "    GetCanvas() - a Canvas that draws into the view\n"
    "    GetConvert(Canvas) - gives the Canvas the view's mapping\n";
inline constexpr const char kKorvaneFunctionDoc[] = "Korvane interface";
inline constexpr const char kKorvaneRepr[] = "<Korvane Fonts: %d>";
inline constexpr const char kKorvaneSubscript[] = "Korvane supports only Int as a subscript";
// The text speaks of indexes in general and shows none, so it fits the subscript as well as
// methods that take a font index.
inline constexpr const char kKorvaneNoSuchFont[] = "Internal error: There are no fonts with the specified indexes";
inline constexpr const char kKorvaneDeltaPoint[] = "Point is expected to be assigned to \"delta\" property.";
inline constexpr const char kKorvaneScalePoint[] = "Point is expected to be assigned to \"scale\" property.";
inline constexpr const char kKorvaneNoNamFile[] = ".nam file doesn't exist: namfilename";
// Access to the glyph view can stop at two points: no document window is open, or the active one
// shows something other than a glyph. They have separate texts, because the first asks the user to
// open something and the second to switch windows.
inline constexpr const char kKorvaneCaptureNoWindow[] = "No window is opened: capture";
inline constexpr const char kKorvaneNotGlyphWindow[] = "Current window is not Glyph window";
// Assignment is wider than reading: by the help the attribute gives an index, while a name or a
// Unicode value may be written to it and is looked up.
inline constexpr const char kKorvaneIglyphType[] = "Only name, index or Unicode can be used to assign iglyph";
// The slot takes the name of what the script asked for. tobject and iobject describe the same
// selected object, so the two can share this text.
inline constexpr const char kKorvaneNoToolObject[] = "No object is selected by a tool of a Glyph window: %s";
inline constexpr const char kKorvaneOpenCount[] = "Incorrect # of args to: Korvane.Open(String filename)";
inline constexpr const char kKorvaneOpenType[] = "String is expected in arg 1: Korvane.Open(String filename)";
inline constexpr const char kKorvaneOpenFontCount[] = "Incorrect # of args to: Korvane.OpenFont(String filename)";
inline constexpr const char kKorvaneOpenFontType[] = "String is expected in arg 1: Korvane.OpenFont(String filename)";
inline constexpr const char kKorvaneAddCount[] = "Incorrect # of args to: Korvane.Add(Font font)";
inline constexpr const char kKorvaneAddType[] = "Font is expected in arg 1: Korvane.Add(Font font)";
// A font obtained from the program is already among its open fonts, and adding it again would list
// one font twice. Only a font the script made itself can be added.
inline constexpr const char kKorvaneAddAttached[] =
    "It is not possible to Add font obtained from Korvane: Korvane.Add(Font font)";
inline constexpr const char kKorvaneCloseCount[] = "Incorrect # of args to: Korvane.close()";
inline constexpr const char kKorvaneCloseType[] = "Incorrect argument type, expecting Int: Korvane.close()";
inline constexpr const char kKorvaneSaveType1[] = "String is expected in arg 1: Korvane.Save(String filename)";
// Save accepts the name and the index in either order, and the type of arg 1 decides what arg 2
// has to be. After a number, arg 2 must be the string, which is this text; after a string it must
// be the number, which is kKorvaneSaveNameIndex.
inline constexpr const char kKorvaneSaveIndexName[] =
    "String is expected in arg 2: Korvane.Save(Int fontindex, String filename)";
// For a first argument that is neither a number nor a string. The form cannot be recognised in
// that case, so the text writes arg1 and arg2 and commits itself to neither order.
inline constexpr const char kKorvaneSaveArg1[] = "Number or String is expected in arg 1: Korvane.Save(arg1, arg2)";
inline constexpr const char kKorvaneSaveNameIndex[] =
    "Number is expected in arg 2: Korvane.Save(String filename, Int fontindex)";
inline constexpr const char kKorvaneSaveCount[] = "Incorrect # of args to: Korvane.save(String filename)";
// The font index at the front is optional and shifts the rest: with two arguments the format is
// the first, with three it is the second. The format and path texts below therefore name the
// argument by its role and not by its number.
inline constexpr const char kKorvaneGenerateCount[] =
    "Incorrect # of args to:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
inline constexpr const char kKorvaneGenerateArg1[] =
    "Number is expected in arg 1:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
inline constexpr const char kKorvaneGenerateFormatType[] =
    "Number is expected as format:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
inline constexpr const char kKorvaneGeneratePath[] =
    "String is expected as pathname:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
// The argument was a number, but not one of the known formats. kKorvaneGenerateFormatType is for
// an argument that was no number at all; the same division holds between the index text after this
// one and the type check on arg 1.
inline constexpr const char kKorvaneGenerateFormat[] =
    "Wrong format argument:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
inline constexpr const char kKorvaneGenerateIndex[] =
    "Wrong index argument:\nKorvane.GenerateFont([Int fontindex,] Int format, String filename)";
inline constexpr const char kKorvaneLoadNamCount[] = "Incorrect # of args to:\n  Font.LoadNamFile(namfilename)";
inline constexpr const char kKorvaneUpdateFontType[] = "Number is expected in arg 1: Korvane.UpdateFont(Int fontindex)";
inline constexpr const char kKorvaneUpdateFontCount[] = "Incorrect # of args to: Korvane.UpdateFont()";
inline constexpr const char kKorvaneSetWindowCount[] = "Incorrect # of args to: Korvane.Korvane.SetFontWindow()";
// The state is asked for as a Bool in the message and shown as an Int in the form. In Python a
// bool is an int, so True and 1 both satisfy an integer check.
inline constexpr const char kKorvaneSetWindowState[] =
    "Bool is expected in arg 3: Korvane.SetFontWindow(Int fontindex, Rect position, Int state)";
inline constexpr const char kKorvaneSetWindowIndex[] =
    "Number is expected in arg 1: Korvane.SetFontWindow(Int fontindex, Rect position, Int state)";
inline constexpr const char kKorvaneSetWindowRect[] =
    "Rect type is expected in arg 2: Korvane.SetFontWindow(Int fontindex, Rect position, Int state)";
inline constexpr const char kKorvaneBeginProgressCount[] = "Incorrect # of args to: Korvane.BeginProgress(Int)";
inline constexpr const char kKorvaneBeginProgressType[] =
    "Incorrect value type in a parameter: Korvane.BeginProgress(...)";
// Shown to the user as a caption and not raised as an error. It belongs in this table for the same
// reason as the errors, to have the wording in one place.
inline constexpr const char kKorvaneProgressTitle[] = "Running macro...";
inline constexpr const char kKorvaneTickProgressCount[] = "Incorrect # of args to: Korvane.TickProgress(Int)";
inline constexpr const char kKorvaneMessageCount[] = "Incorrect # of args to: Korvane.Message()";
// Message takes a varying number of strings, so the argument number is a slot. It counts from 1 as
// the script does: in Message("a", 5) the offender is arg 2.
inline constexpr const char kKorvaneMessageType[] = "String is expected in arg %d: Korvane.Message(String message, ...)";
inline constexpr const char kKorvaneFileNameCount[] = "Incorrect # of args to: Korvane.GetFileName(open_save, ...)";
// The first parameter is the open or save choice and no string, so the numbers that can appear in
// this slot begin with the second argument.
inline constexpr const char kKorvaneFileNameType[] =
    "String is expected in arg %d: Korvane.GetFileName(open_save, string extension, ...)";
inline constexpr const char kKorvanePathNameType[] = "String is expected in arg %d: Korvane.GetPathName(String title, ...)";
// This and the next text are captions of the folder dialog and not errors. They are plain text
// without slots.
inline constexpr const char kKorvanePathNameTitle[] = "Browse for folder";
inline constexpr const char kKorvanePathNamePrompt[] = "Select a folder:";
inline constexpr const char kKorvaneCallCommandCount[] = "Incorrect # of args to: Korvane.callcommand()";
// The glyph, glyph window and selection methods.
inline constexpr const char kKorvaneNumberArg1[] = "Number is expected in arg 1: Korvane.%s(Int glyphindex)";
inline constexpr const char kKorvaneSetUndoCount[] = "Incorrect # of args to: Korvane.saveundo()";
// Filling kKorvaneNumberArg1 with UpdateGlyph gives exactly these words, and filling it with
// Selected gives those of kKorvaneSelectedType. The constants are separate, so a new wording has
// to be carried through all of them to stay uniform.
inline constexpr const char kKorvaneUpdateGlyphType[] = "Number is expected in arg 1: Korvane.UpdateGlyph(Int glyphindex)";
inline constexpr const char kKorvaneUpdateGlyphCount[] = "Incorrect # of args to: Korvane.UpdateGlyph()";
inline constexpr const char kKorvaneEditGlyphType[] = "Number is expected in arg 1: Korvane.EditGlyph(Int fontindex)";
inline constexpr const char kKorvaneEditGlyphCount[] = "Incorrect # of args to: Korvane.EditGlyph()";
inline constexpr const char kKorvaneTransformCount[] = "Incorrect # of args to: Korvane.TransformGlyph()";
// TransformGlyph has a text for each of its three arguments, listed here from the last to the
// first. The action is a number and its parameters a single string, whatever the action needs.
inline constexpr const char kKorvaneTransformText[] =
    "Expecting string as third argument of: Korvane.TransformGlyph(...)";
inline constexpr const char kKorvaneTransformCode[] =
    "Expecting number as second argument of: Korvane.TransformGlyph(...)";
inline constexpr const char kKorvaneTransformGlyph[] =
    "Expecting Glyph as first argument of: Korvane.TransformGlyph(...)";
// Select works on the font of the program's current state and takes no font as an argument, so
// without an open font even a well-formed call has nothing to act on. Unselect has the same text
// under its own name.
inline constexpr const char kKorvaneSelectNoFont[] = "No font is available to perform operation: Korvane.Select()";
inline constexpr const char kKorvaneSelectCount[] = "Incorrect # of args to: Korvane.Select()";
inline constexpr const char kKorvaneSelectValue[] = "Incorrect type of second argument of: Korvane.Select(...)";
// Concerns what is to be selected, the first argument; kKorvaneSelectValue is for the optional on
// or off value after it.
inline constexpr const char kKorvaneSelectGlyph[] = "Incorrect value type in a parameter: Korvane.Select(...)";
inline constexpr const char kKorvaneUnselectNoFont[] =
    "No font is available to perform operation: Korvane.Unselect()";
inline constexpr const char kKorvaneSelectedType[] = "Number is expected in arg 1: Korvane.Selected(Int glyphindex)";
inline constexpr const char kKorvaneSelectedCount[] = "Incorrect # of args to: Korvane.Selected()";
inline constexpr const char kKorvaneForSelectedCount[] =
    "Incorrect # of args to:\n Font.ForSelected(String name)\n Font.ForSelected(Int unicode)";
// The function is called once for each selected glyph with the font, the glyph and its index, so
// it has to accept three arguments. A function that takes fewer passes the check for being
// callable and fails only when it is called.
inline constexpr const char kKorvaneForSelectedFunction[] =
    "Function(Font, Glyph, Index) is expected as argument:\n Korvane.ForSelected(Function)\n "
    "Korvane.ForSelected(Function)";
inline constexpr const char kKorvaneToScreenCount[] = "Incorrect # of args to: Korvane.GlyphToScreen()";
inline constexpr const char kKorvaneToScreenPoint[] = "Point type is expected in arg 1: Korvane.GlyphToScreen(Point)";
// The conversion uses the origin and scale of a glyph view, the delta and scale attributes of the
// help. Without a window there is no such mapping, so the call cannot return a Point, not even the
// one it was given.
inline constexpr const char kKorvaneToScreenNoWindow[] = "No window is opened: Korvane.GlyphToScreen(Point)";
inline constexpr const char kKorvaneToScreenNotGlyph[] =
    "Current window is not Glyph window: Korvane.GlyphToScreen(Point)";
inline constexpr const char kKorvaneToGlyphCount[] = "Incorrect # of args to: Korvane.ScreenToGlyph()";
// The reverse of GlyphToScreen, with the same four texts under its own name: count, type, no
// window, other window. They are raised for the same reasons, so the two sets change together.
inline constexpr const char kKorvaneToGlyphPoint[] = "Point type is expected in arg 1: Korvane.ScreenToGlyph(Point)";
inline constexpr const char kKorvaneToGlyphNoWindow[] = "No window is opened: Korvane.ScreenToGlyph(Point)";
inline constexpr const char kKorvaneToGlyphNotGlyph[] = "Current window is not Glyph window: Korvane.ScreenToGlyph()";
inline constexpr const char kKorvaneHitCount[] = "Incorrect # of args to: Korvane.HitContour()";
// By the help a view point that meets no contour gives None. A miss is therefore an ordinary
// result and has no text; the errors here are about the call and the window.
inline constexpr const char kKorvaneHitPoint[] = "Point type is expected in arg 1: Korvane.HitContour(Point)";
inline constexpr const char kKorvaneHitNoWindow[] = "No window is opened: Korvane.HitContour(Point)";
inline constexpr const char kKorvaneHitNotGlyph[] = "Current window is not Glyph window: Korvane.HitContour(Point)";
// The help nests the two optional numbers, so whether the Rect is in glyph coordinates can only be
// said after saying whether to repaint now.
inline constexpr const char kKorvaneUpdateRectCount[] = "Incorrect # of args to: Korvane.UpdateRect()";
inline constexpr const char kKorvaneUpdateRectRect[] = "Rect type is expected in arg 1: Korvane.UpdateRect(Point)";
inline constexpr const char kKorvaneUpdateRectNoWindow[] = "No window is opened: Korvane.UpdateRect(Point)";
inline constexpr const char kKorvaneUpdateRectNotGlyph[] =
    "Current window is not Glyph window: Korvane.UpdateRect(Point)";
// The Canvas is meant to draw into the glyph view, so it needs the same two window checks as the
// conversions although the call has no arguments.
inline constexpr const char kKorvaneGetCanvasNoWindow[] = "No window is opened: Korvane.GetCanvas()";
inline constexpr const char kKorvaneGetCanvasNotGlyph[] = "Current window is not Glyph window: Korvane.GetCanvas()";
// GetConvert changes the Canvas it is given, which by the help receives the view's mapping. It
// needs an existing Canvas for that and does not make one.
inline constexpr const char kKorvaneGetConvertCount[] = "Incorrect # of args to: Korvane.GetConvert()";
inline constexpr const char kKorvaneGetConvertCanvas[] = "Canvas type is expected in arg 1: Korvane.GetConvert(Canvas)";
inline constexpr const char kKorvaneGetConvertNoWindow[] = "No window is opened: Korvane.GetConvert(Point)";
// Names no method and no argument, so it fits any place that needs an integer from a script value.
// It has no slot and can be raised without formatting.
inline constexpr const char kIntegerRequired[] = "an integer is required";

// ---- Feature ----
inline constexpr const char kFeatureDoc[] =
    "===============================================\n"
    "  Feature - class to represent OpenType feature-definition record\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Feature() - generic constructor, creates an empty Feature record\n"
    "  Feature(Feature) - copy constructor\n"
    "  Feature(string tag) - creates feature, assigns 'tag' and empty value\n"
    "  Feature(string tag, string value) - creates feature and assigns values to both attributes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Font\n"
    "  tag (string) - feature's tag\n"
    "  value (string) - feature's text\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";
// Scripts know this type as Feature, while the errors below call it TagObject. A search that
// starts from an error message has to use TagObject, one that starts from the help has to use
// Feature.
inline constexpr const char kFeatureFunctionDoc[] = "Feature";
inline constexpr const char kFeatureArg1[] =
    "TagObject or string is expected in arg 1:\n TagObject(TagObject)\n TagObject(string Tag)";
// Covers two arguments at once and does not say which one is no string. The copy form is absent
// since it takes a single argument.
inline constexpr const char kFeatureArgs2[] = "Both arguments must be strings:\n TagObject(string Tag, string Value)";
inline constexpr const char kFeatureArgCount[] =
    "Incorrect # of args to: \n TagObject()\n TagObject(TagObject)\n TagObject(string Tag)\n TagObject(string Tag, string Value)";
inline constexpr const char kFeatureReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class TagObject";
inline constexpr const char kFeatureNoAttribute[] = "class TagObject has no attribute %s";
// The dots belong to the text and appear after a short value too. The slot has no precision such
// as %.20s, so nothing is cut here; a feature's text can run over many lines and has to be
// shortened before it is passed.
inline constexpr const char kFeatureRepr[] = "<TagObject: tag=%s, value=%s...";
// A text for display and not an error. %s needs a valid C string and a null pointer is not one, so
// a place without data needs words of its own.
inline constexpr const char kNoData[] = "[No Data]";

// ---- TrueTypeTable ----
inline constexpr const char kTableDoc[] =
    "===============================================\n"
    "  TrueTypeTable - class to represent custom OpenType table\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TrueTypeTable() - generic constructor, creates an empty TrueTypeTable record\n"
    "  TrueTypeTable(TrueTypeTable) - copy constructor\n"
    "  TrueTypeTable(string tag) - creates table, assigns 'tag' and empty value\n"
    "  TrueTypeTable(string tag, string value) - creates TrueType table and assigns values to both attributes\n"
    "  TrueTypeTable(string tag, string value, integer valuelen) - creates TrueType table and assigns values to both attributes. 'value' may include zeroes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Font\n"
    "  tag (string) - TrueType table's tag\n"
    "  value (string) - TrueType table's value\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";
inline constexpr const char kTableFunctionDoc[] = "TrueTypeTable";
// The errors of this type say TTTable where the help says TrueTypeTable, and both names have to be
// searched for when the type is changed. A string as the only argument is the tag, not the
// contents.
inline constexpr const char kTableArg1[] =
    "TTTable or String is expected in arg 1:\n TTTable(TTTable)\n TTTable(String Tag)";
inline constexpr const char kTableArgs2[] = "Both arguments must be strings:\n TTTable(String Tag, String Value)";
inline constexpr const char kTableArgCount[] =
    "Incorrect # of args to: \n TTTable()\n TTTable(TTTable)\n TTTable(String Tag)\n TTTable(String Tag, String Value)";
inline constexpr const char kTableReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class TTTable";
inline constexpr const char kTableNoAttribute[] = "class TTTable has no attribute %s";
// Shows the tag and not the value. By the help a table's value may include zeroes, and %s stops at
// the first zero byte, so binary contents could not be shown with it anyway.
inline constexpr const char kTableRepr[] = "<TTTable: tag=%s";

// ---- NameRecord ----
inline constexpr const char kNameDoc[] =
    "===============================================\n"
    "  NameRecord - class to represent OpenType name table record\n"
    "===============================================\n"
    "Unicode-encoding syntax ('\\XX' - for Mac name records and '\\XXXX - for Windows and Unicode name records) must be used to assign characters with codes above 127.\n"
    "The constants of platform, encoding, language and name IDs are those of the OpenType name table\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  NameRecord() - generic constructor, creates an empty default-language (0, 3, 1, 1033) name record\n"
    "  NameRecord(NameRecord) - copy constructor\n"
    "  NameRecord(string s) - creates default-language (0, 3, 1, 1033) name record and assigns s as a name value\n"
    "  NameRecord((nid, pid, eid, lid, string s)) - creates name record from a tuple of ids and a name value\n"
    "  NameRecord(nid, pid, eid, lid, string s) - creates name record with the ids and the name value\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Font\n"
    "  nid (integer) - name ID\n"
    "  pid (integer) - platform ID\n"
    "  eid (integer) - encoding ID\n"
    "  lid (integer) - language ID\n"
    "  name (string) - the name value\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";
// In the help above, a doubled backslash in the source reaches the script as one. The letter e
// with an acute accent is thus written \8E in a Mac record, which uses the Mac Roman code, and
// \00E9 in a Windows record, which uses the Unicode value.
inline constexpr const char kNameFunctionDoc[] = "NameRecord";
// The five fields can come as five arguments or as one tuple. A tuple counts as a single argument,
// so the ordinary count check lets it pass whatever its length, and the length of the tuple needs
// this text of its own.
inline constexpr const char kNameTupleCount[] =
    "Incorrect number of arguments in tuple:\n FontName((Nid, Pid, Eid, Lid, string Name))";
inline constexpr const char kNameTupleTypes[] = "Incorrect type of arguments:\n FontName((Nid, Pid, Eid, Lid, string Name))";
inline constexpr const char kNameArg1[] = "FontName or string is expected in arg 1:\n FontName(FontName)\n FontName(string Name)";
// For the form with five arguments, as kNameTupleTypes is for the tuple. The ids come in the order
// name, platform, encoding, language, and the string is last in both.
inline constexpr const char kNameArgs5[] = "Incorrect type of arguments:\n FontName(Nid, Pid, Eid, Lid, string Name)";
inline constexpr const char kNameArgCount[] = "Incorrect # of args to: \n FontName()";
inline constexpr const char kNameReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class FontName";
inline constexpr const char kNameNoAttribute[] = "class FontName has no attribute %s";
// 65535 is the largest unsigned 16-bit number. The limit is written into the text as a number, so
// it has to follow the check by hand.
inline constexpr const char kNameTooLong[] = "A name record holds at most 65535 characters";
// Four ints and the name, in the order of the constructor. A default record begins nid=0, pid=3,
// eid=1, lid=1033: in the OpenType name table that is the Windows platform, its Unicode encoding,
// and 1033, or 0x0409, for United States English.
inline constexpr const char kNameRepr[] = "<FontName: nid=%d, pid=%d, eid=%d, lid=%d, name=%s...";

// ---- TTH, TTHCommand, TTHPoint, TTHProblem ----
inline constexpr const char kTthDoc[] =
    "===============================================\n"
    "  TTH - class to represent TrueType points\n"
    "===============================================\n"
    "The visual TrueType hinting program of one glyph, with the points, zones\n"
    "and stems the hinting interpreter runs it on at one size (ppm).\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TTH() - an interpreter without a glyph and a font\n"
    "  TTH(Glyph g) - the interpreter on g and on g's font, if it has one\n"
    "  TTH(Glyph g, Font f) - the interpreter on g and f\n"
    "\n"
    "ATTRIBUTES:\n"
    "  glyph (read-only) - the Glyph the object was made with, or None\n"
    "  font (read-only) - the Font the object was made with, or None\n"
    "  top_zones, bottom_zones (read-only) - the zones for the current ppm\n"
    "  base_top_zones, base_bottom_zones (read-only) - the zones in font units\n"
    "  hstems, vstems - the stems in pixels for the current ppm\n"
    "  base_hstems, base_vstems - the stems in font units\n"
    "  zero_point (Point) - the zero point, in font units\n"
    "  upm (integer) - units per em\n"
    "  ppm (integer) - the size of the last preparation\n"
    "  outline, base_outline (read-only) - the hinted and the unhinted points\n"
    "  commands (read-only) - the program, a list of TTHCommand\n"
    "  problems (read-only) - a list of TTHProblem\n"
    "\n"
    "OPERATIONS:\n"
    "  len(tth), tth[i], tth[i] = TTHCommand - the program's commands\n"
    "\n"
    "METHODS:\n"
    "  Init(Glyph g[, Font f]), Init(Font f) - runs the interpreter on g and/or f\n"
    "  Initoutline() - rebuilds the outline from the glyph, in font units\n"
    "  SetPPM(integer ppm) - prepares the outline, zones and stems for ppm\n"
    "  ResetProgram([integer direction]) - removes all, horizontal (0) or vertical commands\n"
    "  LoadProgram([Glyph g]) - loads the program stored in the glyph\n"
    "  SaveProgram([Glyph g]) - stores the program into the glyph\n"
    "  SortProgram() - sorts the program into execution order\n"
    "  RunProgram([integer ppm[, integer sort]]) - runs the program at ppm\n"
    "  RunCommand(TTHCommand c) - runs one command on the current points\n"
    "  TestProgram() - checks the program; 1 when no problem was found\n"
    "  BuildFromLinks([Glyph g]) - builds a program from the glyph's hints\n"
    "  ResetFinalDeltas([integer direction]), ResetAllDeltas([integer direction])\n"
    "      - removes the final deltas\n"
    "  LoadFromTextFile(string filename) - reads a program text file; 0 when read\n"
    "  SaveToTextFile(string filename) - writes a program text file\n";
inline constexpr const char kTthFunctionDoc[] = "TTH()";
inline constexpr const char kTthCreateGlyph[] = "Glyph is expected in arg 1: TTH(Glyph,Font))";
inline constexpr const char kTthCreateFont[] = "Font is expected in arg 2: TTH(Glyph,Font))";
inline constexpr const char kTthCreateCount[] = "Incorrect # of args to: TTH([Glyph[,Font]])";
// Two C strings. By the help an interpreter can exist without a glyph and without a font, and a
// null pointer is not valid for %s, so each missing one has to be replaced by some text before the
// call.
inline constexpr const char kTthRepr[] = "<TTH: Glyph: %s, Font: %s>";
// The read-only attributes share this text through its slot. The escaped quotes set the name off
// from the sentence, and the name is passed without quotes.
inline constexpr const char kTthReadOnly[] = "attempt to write to read-only attribute \"%s\" of class TTH";
inline constexpr const char kTthNoAttribute[] = "class TTH has no attribute %s";
inline constexpr const char kTthZeroPoint[] = "Point expected to be assigned";
inline constexpr const char kTthSetItem[] = "TTHCommand is expected in arg: TTH.setitem()";
// Deleting a command through the TTH object itself (its commands list deletes).
inline constexpr const char kTthDeleteItem[] = "Commands are deleted through TTH.commands";
// With one argument either a Glyph or a Font will do, so the text lists both. With two arguments
// the order is fixed, glyph first, which is why the next two texts each name a single type.
inline constexpr const char kTthInitType[] = "Glyph or Font is expected in arg 1:\n TTH.init(Glyph)\n TTH.init(Font)";
inline constexpr const char kTthInitFont[] = "Font is expected in arg 2: TTH.init(Glyph,Font))";
inline constexpr const char kTthInitGlyph[] = "Glyph is expected in arg 1: TTH.init(Glyph,Font))";
inline constexpr const char kTthInitCount[] = "Incorrect # of args to:\n TTH.init(Glyph[,Font])\n TTH.init(Font)";
inline constexpr const char kTthInitOutlineCount[] = "Incorrect # of args to: TTH.initoutline(void)";
inline constexpr const char kTthSetPpmCount[] = "Incorrect # of args to: TTH.setppm(Int)";
// The direction may be left out. By the help no argument removes the whole program, 0 the
// horizontal commands and another number the vertical ones, so resetprogram(0) and resetprogram()
// are different calls.
inline constexpr const char kTthResetCount[] = "Incorrect # of args to: TTH.resetprogram([Int Direction])";
// The second number can only follow the first: a script that wants to set the sort option has to
// give the ppm as well.
inline constexpr const char kTthRunCount[] = "Incorrect # of args to: TTH.runprogram([Int[,Int]])";
inline constexpr const char kTthSortCount[] = "Incorrect # of args to: TTH.sortprogram(void)";
inline constexpr const char kTthTestCount[] = "Incorrect # of args to: TTH.testprogram(void)";
// The glyph is optional in LoadProgram, SaveProgram and BuildFromLinks. Without it the object's
// own glyph is meant, and if there is none the call ends with kTthNoGlyph.
inline constexpr const char kTthLoadCount[] = "Incorrect # of args to: TTH.loadprogram([Glyph])";
inline constexpr const char kTthLoadType[] = "Glyph is expected in arg 1: TTH.loadprogram(Glyph G)";
inline constexpr const char kTthSaveCount[] = "Incorrect # of args to: TTH.saveprogram([Glyph])";
inline constexpr const char kTthSaveType[] = "Glyph is expected in arg 1: TTH.saveprogram(Glyph G)";
inline constexpr const char kTthBuildCount[] = "Incorrect # of args to: TTH.buildfromlinks([Glyph])";
inline constexpr const char kTthBuildType[] = "Glyph is expected in arg 1: TTH.buildfromlinks(Glyph G)";
// For a call that named no glyph on an object that has none. The text offers both ways out, giving
// the object a glyph for good or passing one to this call only.
inline constexpr const char kTthNoGlyph[] = "Initialize TTH object with Glyph first or specify it explicitly";
inline constexpr const char kTthDeltasCount[] = "Incorrect # of args to: TTH.resetfinaldeltas([Int Direction])";
inline constexpr const char kTthRunCommandCount[] = "Incorrect # of args to: TTH.runcommand(TTHCommand)";
inline constexpr const char kTthRunCommandType[] = "TTHCommand is expected in arg 1: TTH.runcommand(TTHCommand)";
// Takes the file name alone, as does the loading method after it: the program that is written or
// read is the object's own, so no glyph is passed.
inline constexpr const char kTthSaveTextCount[] = "Incorrect # of args to: TTH.savetotextfile(String filename)";
inline constexpr const char kTthLoadTextCount[] = "Incorrect # of args to: TTH.loadfromtextfile(String filename)";

// The range of codes, 1 to 23, stands here and again in kTthCommandCode. A new command changes
// both texts as well as the code that knows the commands.
inline constexpr const char kTthCommandDoc[] =
    "===============================================\n"
    "  TTHCommand - class to represent visual TrueType instruction\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TTHCommand(integer code[, up to 4 integer parameters]) - a new command\n"
    "\n"
    "ATTRIBUTES:\n"
    "  code (integer) - the command code, 1 to 23\n"
    "  params (read-only) - the command's parameters, a list of integers\n";
inline constexpr const char kTthCommandFunctionDoc[] = "TTHCommand";
inline constexpr const char kTthCommandCount[] = "Incorrect # of args to: TTHCommand(Int Code[,<up to 5 Int parameters>])";
inline constexpr const char kTthCommandCode[] = "Incorrect instruction code. Value must be within the range from 1 to 23";
// Shows the refused number, where kTthCommandCode names the permitted range. The slot takes an
// int.
inline constexpr const char kTthCommandNoKind[] = "No visual hinting command has the code %d";
inline constexpr const char kTthCommandParams[] = "Attempt to write read only attribute \"params\" of class TTHCommand";
inline constexpr const char kTthCommandNoAttribute[] = "class TTHCommand has no attribute %s";

// mode adds 16 for the first point of a contour to 1 or 2, so an on-curve first point has 17 and
// an off-curve one 18. state is a set of bits: 1 and 2 for the two directions and 3 for a point
// touched in both.
inline constexpr const char kTthPointDoc[] =
    "===============================================\n"
    "  TTHPoint - class to represent visual TrueType points\n"
    "All coordinates in TTHPoint class are set in 10.6 fixed-point format\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TTHPoint() - a point at (0, 0), mode 1\n"
    "  TTHPoint(Point p[, integer mode]), TTHPoint(TTHPoint p[, integer mode])\n"
    "  TTHPoint(number x, number y[, integer state]) - at whole units x, y\n"
    "\n"
    "ATTRIBUTES:\n"
    "  x, y (float) - the coordinates\n"
    "  mode (integer) - 1 on-curve, 2 off-curve, plus 16 for a contour's first point\n"
    "  state (integer) - 1 touched in x, 2 touched in y\n";
inline constexpr const char kTthPointFunctionDoc[] = "TTHPoint";
inline constexpr const char kTthPointArg1[] = "Point or TTHPoint is expected in arg 1:\n TTHPoint(Point)\n TTHPoint(TTHPoint)";
// The type of arg 1 decides what arg 2 means. After a Point or a TTHPoint it is the mode, after a
// number it is y: TTHPoint(p, 2) is an off-curve copy of p, and TTHPoint(3, 2) is a point at x 3,
// y 2.
inline constexpr const char kTthPointArg1Of2[] =
    "Point, TTHPoint or Float is expected in arg 1:\n TTHPoint(Point,int mode)\n TTHPoint(TTHPoint,int mode)\n"
    " TTHPoint(int X,int Y)";
inline constexpr const char kTthPointCount[] =
    "Incorrect # of args to:\n TTHPoint(void)\n TTHPoint([TTH]Point[,int newmode])\n THHPoint(int x,int y[,int newmode])";
inline constexpr const char kTthPointNoAttribute[] = "class TTHPoint has no attribute %s";

// command is an index into the program at the time of the check, so inserting or sorting commands
// afterwards makes it point elsewhere. direction uses the same coding as ResetProgram, 0 for
// horizontal.
inline constexpr const char kTthProblemDoc[] =
    "===============================================\n"
    "  TTHProblem - class to represent TrueType problems\n"
    "===============================================\n"
    "\n"
    "ATTRIBUTES (read-only):\n"
    "  id (integer) - the problem's number\n"
    "  command (integer) - the index of the command concerned\n"
    "  direction (integer) - 0 for a horizontal command, 1 otherwise\n";
inline constexpr const char kTthProblemFunctionDoc[] = "TTHProblem";
// These objects come out of the check of a program, so a script has no use for one of its own. The
// text names the class, unlike the shared kNoExplicitCreation.
inline constexpr const char kTthProblemCreate[] = "Class TTHProblem is auxiliary and cannot be created explicitly";

// ---- Anchor ----
inline constexpr const char kAnchorDoc[] =
    "===============================================\n"
    "  Anchor - class to represent Anchor point\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Anchor() - generic constructor, creates an anchor at (0, 0) without a name\n"
    "  Anchor(Anchor a) - copy constructor\n"
    "  Anchor(string name, integer x, integer y) - creates a named anchor at (x, y)\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  name (string) - the anchor's name (63 characters at most)\n"
    "  x, y (integer) - the anchor's position\n"
    "  p, point (Point) - the anchor's position as a Point\n"
    "  mark (integer) - mark value\n"
    "  data (integer) - data value\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  Transform(Matrix m) - applies the matrix to the anchor's position\n";
// The help limits an anchor's name to 63 characters; with the terminating zero such a name fills
// 64 bytes. A longer name given by a script has to be dealt with before it is stored.
inline constexpr const char kAnchorFunctionDoc[] = "Anchor";
inline constexpr const char kAnchorArg1[] = "Anchor type is expected in arg 1: Anchor(Anchor)";
// Either no argument, one Anchor or the three values together: a name without a position is not a
// form of its own.
inline constexpr const char kAnchorArgCount[] =
    "Incorrect # of args to:\n  Anchor()\n  Anchor(string name, integer x, integer y)\n  Anchor(Anchor a)";
inline constexpr const char kAnchorReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class Anchor";
inline constexpr const char kAnchorPoint[] = "Point type expected to be assigned to attribute \"p\"";
inline constexpr const char kAnchorNoAttribute[] = "class Anchor has no attribute %s";
// Transform changes the anchor in place by the help and takes the Matrix alone. There is no layer
// argument, unlike the methods of hints and guides.
inline constexpr const char kAnchorTransformCount[] = "Incorrect # of args:\n  Anchor.transform(Matrix M)";
inline constexpr const char kAnchorTransformType[] = "Matrix is expected in arg 1:\n  Anchor.transform(Matrix M)";
inline constexpr const char kAnchorRepr[] = "<Anchor: name=%s, x=%d, y=%d";

// ---- Hint and Guide ----
inline constexpr const char kHintDoc[] =
    "===============================================\n"
    "  Hint - class to represent hint\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Hint() - generic constructor, creates a Hint at 0 with width 21\n"
    "  Hint(Hint h) - copy constructor\n"
    "  Hint(integer position, integer width) - creates a Hint with the given position and width\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  position (integer) - position of the hint, master 0 (writing sets every master)\n"
    "  width (integer) - width of the hint, master 0 (writing sets every master)\n"
    "  positions (read-only) - list of the positions, one per master\n"
    "  widths (read-only) - list of the widths, one per master\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  ToLink() - converts the hint into a link when its edges lie on nodes\n"
    "  Transform(Matrix m[, integer direction]) - applies the matrix to the hint\n"
    "  TransformLayer(Matrix m[, integer direction], integer layer) - the same for one master\n";
// width is no width here but a slant, the tangent of the angle times 10000: 45 degrees give 10000
// and 10 degrees about 1763, while 0 is a guide without slant. angle shows the same slant in
// degrees, so writing one changes what the other reads. The tangent grows without limit towards 90
// degrees.
inline constexpr const char kGuideDoc[] =
    "===============================================\n"
    "  Guide - class to represent guideline\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Guide() - generic constructor, creates a Guide at 0\n"
    "  Guide(Guide g) - copy constructor\n"
    "  Guide(number position) - creates a Guide at the position, without slant\n"
    "  Guide(integer position, number angle) - creates a Guide at the position with the given angle\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  position (integer) - position of the guide, master 0 (writing sets every master)\n"
    "  width (integer) - slant of the guide, tan(angle) * 10000, master 0\n"
    "  angle (float) - angle of the guide in degrees, master 0\n"
    "  positions (read-only) - list of the positions, one per master\n"
    "  widths (read-only) - list of the widths, one per master\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  Transform(Matrix m[, integer direction]) - applies the matrix to the guide's position\n"
    "  TransformLayer(Matrix m[, integer direction], integer layer) - the same for one master\n";
inline constexpr const char kHintFunctionDoc[] = "Hint";
inline constexpr const char kGuideFunctionDoc[] = "Guide";
inline constexpr const char kHintArg1[] = "Hint type is expected in arg 1: Hint(Hint)";
inline constexpr const char kGuideArg1[] = "Guide type is expected in arg 1: Guide(Guide)";
inline constexpr const char kHintArgCount[] =
    "Incorrect # of args to: \n Hint() \n Hint(int pos,int width)\n Hint(Hint H)";
inline constexpr const char kGuideArgCount[] =
    "Incorrect # of args to: \n Guide() \n Guide(int pos,int width)\n Guide(Guide H)";
// The slot takes the attribute's name; by the help the read-only ones are parent, positions and
// widths. The two lists can be read, but a script cannot put another list in their place.
inline constexpr const char kHintReadOnly[] = "Attempt to write read only attribute \"%s\" of class Hint";
inline constexpr const char kGuideReadOnly[] = "Attempt to write read only attribute \"%s\" of class Guide";
inline constexpr const char kHintNoAttribute[] = "class Hint has no attribute %s";
inline constexpr const char kGuideNoAttribute[] = "class Guide has no attribute %s";
// The number after the Matrix is the direction. TransformLayer with two arguments looks the same
// but takes its number as the layer, so transform(M, 1) and transformlayer(M, 1) mean different
// things by it.
inline constexpr const char kHintTransformCount[] =
    "Incorrect # of args to\n transform(Matrix M)\n transform(Matrix M,int Direction)";
// The layer is always the last argument and the optional direction stands before it. Adding a
// direction to a call with two arguments therefore moves the layer to the third place.
inline constexpr const char kHintTransformLayerCount[] =
    "Incorrect # of args to\n transformlayer(Matrix M,int layer)\n transformlayer(Matrix M,int Direction,int layer)";
inline constexpr const char kHintTransformMatrix1[] = "Matrix is expected in arg 1: Hint.transform(Matrix)";
inline constexpr const char kHintTransformMatrix2[] = "Matrix is expected in arg 2: Hint.transform(Matrix,Dir)";
inline constexpr const char kGuideTransformMatrix1[] = "Matrix is expected in arg 1: Guide.transform(Matrix)";
inline constexpr const char kGuideTransformMatrix2[] = "Matrix is expected in arg 2: Guide.transform(Matrix,Dir)";
inline constexpr const char kHintLayerMatrix1[] = "Matrix is expected in arg 1: Hint.transformlayer(Matrix,int layer)";
inline constexpr const char kHintLayerMatrix2[] =
    "Matrix is expected in arg 2: Hint.transformlayer(Matrix,int Direction,int layer)";
inline constexpr const char kGuideLayerMatrix1[] = "Matrix is expected in arg 1: Guide.transformlayer(Matrix,int layer)";
inline constexpr const char kGuideLayerMatrix2[] =
    "Matrix is expected in arg 2: Guide.transformlayer(Matrix,int Direction,int layer)";
// For the per-master method only. Transform works without a layer and so has no such text.
inline constexpr const char kHintLayerRange[] = "Specified layer is out of range:\n  Hint.transformlayer(Matrix,int layer)";
inline constexpr const char kGuideLayerRange[] = "Specified layer is out of range:\n  Guide.transformlayer(Matrix,int layer)";
inline constexpr const char kHintReprOrphan[] = "<Hint: p=%d, w=%d, orphan>";
// The first slot stands directly before the word Hint without a space, so its text has to be a C
// string even when there is nothing to add, and an empty one will do. The orphan text has no such
// slot: its argument list begins with the position, and the two lists cannot be exchanged.
inline constexpr const char kHintReprParent[] = "<%sHint: p=%d, w=%d, parent: \"%s\">";
// The position is an int, but the angle comes through %s as finished text. Python's formatting
// functions have no slot for floating-point numbers, so the angle has to be turned into characters
// first.
inline constexpr const char kGuideReprOrphan[] = "<Guide: p=%d, a=%s, orphan>";
inline constexpr const char kGuideReprParent[] = "<%sGuide: p=%d, a=%s, parent: \"%s\">";
// ---- Link ----
inline constexpr const char kLinkDoc[] =
    "===============================================\n"
    "  Link - class to represent link\n"
    "===============================================\n"
    "\n"
    "A link is a stem hint given by two nodes of the glyph's outline: the hint\n"
    "follows the nodes master by master. A second node of -1 or -2 marks a ghost\n"
    "hint.\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Link() - generic constructor, creates a link with both nodes -1\n"
    "  Link(Link l) - copy constructor\n"
    "  Link(integer node1, integer node2) - creates a link between two nodes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  node1 (integer) - index of the first node\n"
    "  node2 (integer) - index of the second node\n"
    "\n"
    "METHODS\n"
    "  ToHint() - turns the link into a hint of its glyph\n";
// By the help both nodes are -1 in a new Link, and -1 or -2 as the second node marks a ghost hint.
// Negative node numbers are thus meaningful here and must not be refused as out of range.
inline constexpr const char kLinkFunctionDoc[] = "Link";
inline constexpr const char kLinkArg1[] = "Link type is expected in arg 1: Link(Link)";
inline constexpr const char kLinkArgCount[] =
    "Incorrect # of args to:\n  Link()\n  Link(Link l)\n  Link(integer node1, integer node2)";
inline constexpr const char kLinkReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class Link";
inline constexpr const char kLinkNoAttribute[] = "class Link has no attribute %s";
// As with the hints, the text for a bound link starts with a prefix slot and the orphan's does
// not, so the number and order of arguments differ.
inline constexpr const char kLinkReprBound[] = "<%sLink: node1=%d, node2=%d";
inline constexpr const char kLinkReprOrphan[] = "<Link: node1=%d, node2=%d";
inline constexpr const char kLinkToHintCount[] = "Incorrect # of args to:\n  Link.ToHint()";
// A link only holds node indexes. The position and width of a hint come from the coordinates of
// those nodes, which only a parent glyph can supply.
inline constexpr const char kLinkToHintOrphan[] = "In order to be converted to a Hint, Link must not be an orphan";
// The link says it belongs to a glyph and that glyph has no links. A script cannot bring this
// about by a wrong argument, so the text calls it an internal error, as does kHintToLinkNoHints
// for the way back.
inline constexpr const char kLinkToHintNoLinks[] = "Internal error. Parent of the Link has no Links at all";
inline constexpr const char kHintToLinkCount[] = "Incorrect # of args to getlink(void)";
// The conversion looks for nodes that lie on the hint's edges, so it needs an outline to search.
// The help adds the condition: an edge without a node gives no link.
inline constexpr const char kHintToLinkOrphan[] = "In order to be converted to a Link, Hint must not be an orphan";
inline constexpr const char kHintToLinkNoHints[] = "Internal error. Parent of the Hint has no Hints at all";

// ---- Replace ----
inline constexpr const char kReplaceDoc[] = "Replace";
inline constexpr const char kReplaceFunctionDoc[] = "Replace";
// A Replace stores a type and an index, as its last constructor form shows. A hint has an index
// only within a glyph's list, so an orphan has nothing that could be stored; the next text says
// the same of nodes.
inline constexpr const char kReplaceHintOrphan[] = "To construct Replace from a Hint, Hint must not be an orphan";
inline constexpr const char kReplaceNodeOrphan[] = "To construct Replace from a Node, Node must not be an orphan";
// The node names a parent, but the search for it there found nothing, so its index is unknown.
// kReplaceNodeOrphan is the earlier case, a node without a parent.
inline constexpr const char kReplaceNodeForeign[] = "Node doesn't belong to its parent glyph";
inline constexpr const char kReplaceArg1[] =
    "Replace, Hint or Node is expected in arg 1:\n Replace(Replace)\n Replace(Hint)\n Replace(Node)";
// Concerns the first number of the form with type and index; kReplaceNegative concerns the second.
// Both are about values, after the types have been accepted.
inline constexpr const char kReplaceBadType[] = "Replace type is out of possible values";
inline constexpr const char kReplaceNegative[] = "Index cannot be negative";
inline constexpr const char kReplaceArgCount[] =
    "Incorrect # of args to:\n Replace(void)\n Replace(Replace)\n Replace(Hint)\n Replace(Node)\n Replace(Int type,Int index)";
inline constexpr const char kReplaceReadOnlyParent[] = "Attempt to write read only attribute \"parent\" of class Replace";
inline constexpr const char kReplaceNoAttribute[] = "class Replace has no attribute %s";
// object is worked out from the stored type and index on the parent glyph. Without that glyph the
// index refers to nothing, though type and index themselves can still be read.
inline constexpr const char kReplaceObjectOrphan[] = "To use attribute object, Replase must have valid parent";
// The stored index asks for a hint in a list that is empty. Horizontal and vertical hints are
// separate lists, so each has its own text and the script learns which list is meant.
inline constexpr const char kReplaceNoHHints[] = "Cannot create hint: Parent glyph has no horizontal hints at all";
inline constexpr const char kReplaceNoVHints[] = "Cannot create hint: Parent glyph has no vertical hints at all";
inline constexpr const char kReplaceUnknownType[] = "Internal error: object Replace has unknown type";
inline constexpr const char kReplaceAssignHintOrphan[] = "To assign a Hint, Hint must not be an orphan";
inline constexpr const char kReplaceAssignNodeOrphan[] = "To assign a Node, Node must not be an orphan";
// The assigned object supplies both type and index, so it has to be a Hint or a Node. The two
// texts above this one are for an object of the right kind that has no parent to be counted in.
inline constexpr const char kReplaceObjectType[] =
    "Hint or Node is expected to be assigned to attribute \"object\"";
// The kind as text, then the index as an int. The four kind texts below are worded to stand before
// a number: with the third and index 12 the result begins "<Replace: HintReplace at node 12".
inline constexpr const char kReplaceRepr[] = "<Replace: %s %d";
inline constexpr const char kReplaceKindH[] = "HorizontalHint number";
inline constexpr const char kReplaceKindV[] = "VerticalHint number";
inline constexpr const char kReplaceKindPoint[] = "HintReplace at node";
// For a type outside the known ones. It keeps the index visible, so a damaged entry can still be
// found by its number.
inline constexpr const char kReplaceKindUnknown[] = "Unknown replace type, index=";

// ---- Component ----
inline constexpr const char kComponentDoc[] =
    "===============================================\n"
    "  Component - class to represent glyph component\n"
    "===============================================\n"
    "\n"
    "A component places another glyph of the font (the base glyph, given by its\n"
    "index) in the glyph, moved by a shift and scaled by a factor in each master.\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Component() - generic constructor, no base glyph, no shift, scale 1.0\n"
    "  Component(Component c) - copy constructor\n"
    "  Component(integer index) - a component of the glyph of that index\n"
    "  Component(integer index, Point delta) - the same, shifted by delta\n"
    "  Component(integer index, Point delta, Point scale) - shifted and scaled\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  index (integer) - index of the base glyph; a glyph name or a Uni may be\n"
    "    assigned\n"
    "  delta (Point) - shift of the component in master 0; assigning sets every master\n"
    "  scale (Point) - scale of the component in master 0; assigning sets every master\n"
    "  deltas (read-only) - the shifts, one Point per master\n"
    "  scales (read-only) - the scales, one Point per master\n"
    "\n"
    "METHODS\n"
    "  Get([Font f]) - returns the component as a new glyph (from the parent's font\n"
    "    or from f)\n"
    "  Paste() - replaces the component by its outline in the parent glyph\n";
inline constexpr const char kComponentFunctionDoc[] = "Component";
// An integer is the index of the base glyph, not a Unicode value. Names and Uni objects are only
// accepted when the index attribute is assigned, by the help.
inline constexpr const char kComponentArg1[] =
    "Component or Int is expected in arg 1:\n Component(Component) \n Component(Int index)";
// The form in the text shows the scale as optional, so it fits calls with two and with three
// arguments. kComponentArg3 can only arise with three and shows the scale without brackets.
inline constexpr const char kComponentArg2[] = "Point expected in arg 2: Component(Int,Point[,Point])";
inline constexpr const char kComponentArg3[] = "Point expected in arg 3: Component(Int,Point,Point)";
inline constexpr const char kComponentArgCount[] =
    "Incorrect # of args to: Component(Int index[, Point Delta[, Point Scale]])";
inline constexpr const char kComponentReadOnlyParent[] =
    "Attempt to write read only attribute \"parent\" of class Component";
// The lists deltas and scales are read-only, while delta and scale can be assigned and then set
// every master by the help. A script that meets this text usually wants the singular name.
inline constexpr const char kComponentReadOnlyDeltas[] =
    "Attempt to write read only attribute \"deltas\" of class Component";
inline constexpr const char kComponentReadOnlyScales[] =
    "Attempt to write read only attribute \"scales\" of class Component";
inline constexpr const char kComponentNoAttribute[] = "class Component has no attribute %s";
inline constexpr const char kComponentDeltaType[] = "Point type expected to be assigned to attribute \"delta\"";
inline constexpr const char kComponentScaleType[] = "Point type expected to be assigned to attribute \"scale\"";
// An integer can be stored as it is, but a name or a Unicode value has to be looked up among the
// glyphs of a font. A component outside a font therefore still accepts an integer.
inline constexpr const char kComponentFontUnknown[] =
    "Cannot resolve glyph index by name or Unicode - font is not known";
inline constexpr const char kComponentIndexValue[] =
    "Only name, index or Unicode can be used to assign glyph index to Component";
// The font was known and the lookup found no glyph. Together with the two texts above it this
// separates the three ways an assignment can fail: no font, an unsuitable type, no match.
inline constexpr const char kComponentNoGlyph[] = "Glyph with the selected name or Unicode doesn't exist";
// The shift is two ints and the scale two finished texts, because a scale such as 0.5 is a
// fraction and Python's formatting functions take no floating-point numbers. The four values
// follow as x, y, x, y.
inline constexpr const char kComponentRepr[] = "<Component: Index: %d, Delta: (%d,%d), Scale: (%s,%s)";
// The component has no glyph at all. The next text is one step further up, a component in a glyph
// that belongs to no font. Either way there is no font to take the base glyph from, and passing
// one to Get solves both.
inline constexpr const char kComponentGetOrphan[] =
    "In order to get glyph using orphan component specify source font";
inline constexpr const char kComponentGetNoFont[] =
    "In order to get glyph using component created from orphan glyph specify source font";
// The parent's font was found but is empty, so no index can be valid in it.
// kComponentGetFontNoGlyphs says the same of a font passed as the argument.
inline constexpr const char kComponentGetNoGlyphs[] = "Parent font contains no glyphs. Specify another source font";
inline constexpr const char kComponentGetFontType[] = "Font type is expected in arg 1: Component.get(Font)";
inline constexpr const char kComponentGetFontNoGlyphs[] =
    "Specified font contains no glyphs. Specify another source font";
inline constexpr const char kComponentGetCount[] = "Incorrect # of args to Component.get([Font])";
inline constexpr const char kComponentPasteCount[] = "Incorrect # of args to:\n  Component.Paste()";
// Paste takes no font, unlike Get, so nothing the script passes could stand in for a missing
// parent. The glyph is also the place where the outline goes. The next text is for a glyph without
// a font.
inline constexpr const char kComponentPasteOrphan[] = "In order to be pasted, component must not be an orphan";
inline constexpr const char kComponentPasteNoFont[] = "In order to be pasted, parent glyph must not be an orphan.";

// ---- Canvas ----
inline constexpr const char kCanvasDoc[] =
    "===============================================\n"
    "  Canvas - a surface to draw on\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Canvas() - a canvas that draws nowhere\n"
    "  Canvas(Canvas c) - a canvas over the same surface as c\n"
    "\n"
    "ATTRIBUTES:\n"
    "  delta (Point) - screen position of the glyph origin\n"
    "  scale (Point, write-only) - pixels per font unit; shift reads it\n"
    "  draw_style, pen_color, pen_style, brush_color, brush_style,\n"
    "  text_color, bk_color, bk_mode (write-only integers)\n"
    "\n"
    "METHODS:\n"
    "  MoveTo, LineTo, CurveTo, SplineTo, Ellipse, Rectangle(style, ...),\n"
    "  Convert, UnConvert, FitGlyph, FillGlyph, OutlineGlyph, TextOut, PutImage\n";
inline constexpr const char kCanvasRepr[] = "<Canvas>";
inline constexpr const char kCanvasFunctionDoc[] = "Canvas(), Canvas(Canvas c)";
// Belongs to a function beside the type: the colour attributes of a Canvas are plain integers, and
// this function makes one out of three parts.
inline constexpr const char kRGBFunctionDoc[] = "RGB(number r, number g, number b)";
inline constexpr const char kCanvasArgCount[] = "Incorrect # of args to:\n  Canvas()\n  Canvas(Canvas c)";
inline constexpr const char kCanvasArgType[] = "Canvas type is expected in arg 1:\n  Canvas(Canvas c)";
inline constexpr const char kRGBArgCount[] = "Incorrect # of args to:\n  RGB(number r, number g, number b)";
inline constexpr const char kCanvasNoAttribute[] = "Class Canvas has no attribute %s";
inline constexpr const char kCanvasDeltaType[] = "Point is expected to be assigned to attribute \"delta\"";
inline constexpr const char kCanvasScaleType[] = "Point is expected to be assigned to attribute \"scale\"";
// The number of arguments picks the form: one is a Point, two are coordinates. That leaves one
// type text with a fixed arg 1 and one with a slot for 1 or 2.
inline constexpr const char kCanvasMoveToCount[] =
    "Incorrect # of args to:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)";
inline constexpr const char kCanvasMoveToPoint[] = "Point is expected in arg 1:\n  Canvas.MoveTo(Point p)";
inline constexpr const char kCanvasMoveToNumber[] = "Number is expected in arg %d:\n  Canvas.MoveTo(number x, number y)";
// A Canvas made by Canvas() draws nowhere by the help. The object is valid and its arguments may
// be right, so the drawing methods need a separate text for a missing surface, and each spells its
// own name in it.
inline constexpr const char kCanvasMoveToNoDC[] =
    "Canvas is not initialized:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)";
inline constexpr const char kCanvasLineToCount[] =
    "Incorrect # of args to:\n  Canvas.LineTo(Point p)\n  Canvas.LineTo(number x, number y)";
inline constexpr const char kCanvasLineToPoint[] = "Point is expected in arg 1:\n  Canvas.LineTo(Point p)";
inline constexpr const char kCanvasLineToNumber[] = "Number is expected in arg %d:\n  Canvas.LineTo(number x, number y)";
inline constexpr const char kCanvasLineToNoDC[] = "Canvas is not initialized:\n  Canvas.LineTo(...)";
inline constexpr const char kCanvasCurveToCount[] = "Incorrect # of args to:\n  Canvas.CurveTo(Point p0, Point p1, Point p2).";
// The slot runs from 1 to 3 here and from 1 to 2 in the SplineTo text. Both methods take Points
// only; there is no form with separate numbers as in MoveTo and LineTo.
inline constexpr const char kCanvasCurveToPoint[] = "Point is expected in arg %d:\n  Canvas.CurveTo(Point p0, Point p1, Point p2)";
inline constexpr const char kCanvasCurveToNoDC[] = "Canvas is not initialized:\n  Canvas.CurveTo(Point p0, Point p1, Point p2).";
inline constexpr const char kCanvasSplineToCount[] = "Incorrect # of args to:\n  Canvas.SplineTo(Point p0, Point p1).";
inline constexpr const char kCanvasSplineToPoint[] = "Point is expected in arg %d:\n  Canvas.SplineTo(Point p0, Point p1)";
inline constexpr const char kCanvasSplineToNoDC[] = "Canvas is not initialized:\n  Canvas.SplineTo(Point p0, Point p1).";
// One argument is a Rect, two are Points and four are numbers. Three arguments match no form, so
// the count alone settles how the arguments are to be read.
inline constexpr const char kCanvasEllipseCount[] =
    "Incorrect # of args to:\n  Canvas.Ellipse(Rect r)\n  Canvas.Ellipse(Point p0, Point p1)\n"
    "  Canvas.Ellipse(number x0, number y0, number x1, number y1)";
inline constexpr const char kCanvasEllipseRect[] = "Rect is expected in arg 1:\n  Canvas.Ellipse(Rect r)";
inline constexpr const char kCanvasEllipsePoint[] = "Point is expected in arg %d:\n  Canvas.Ellipse(Point p0, Point p1)";
inline constexpr const char kCanvasEllipseNumber[] =
    "Number is expected in arg %d:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)";
inline constexpr const char kCanvasEllipseNoDC[] = "Canvas is not initialized:\n  Canvas.Ellipse(...)";
// Rectangle has two count texts. This one is for a call too short to hold a style and a shape;
// kCanvasRectangleCount lists the full forms for a call whose later arguments do not add up.
inline constexpr const char kCanvasRectangleFew[] = "Incorrect # of args to:\n  Canvas.Rectangle(integer style, ...)";
inline constexpr const char kCanvasRectangleStyle[] = "Number is expected in arg 1:\n  Canvas.Rectangle(integer style, ...)";
// The style in front moves the counts up by one against Ellipse: two, three or five arguments.
inline constexpr const char kCanvasRectangleCount[] =
    "Incorrect # of args to:\n  Canvas.Rectangle(integer style, Rect r)\n"
    "  Canvas.Rectangle(integer style, Point p0, Point p1)\n"
    "  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)";
inline constexpr const char kCanvasRectangleRect[] = "Rect is expected in arg 2:\n  Canvas.Rectangle(integer style, Rect r)";
// The style is arg 1, so the Points are args 2 and 3 and the numbers of the next text args 2 to 5.
// A bad x0 has to be reported as arg 2, though it is the first of the coordinates.
inline constexpr const char kCanvasRectanglePoint[] =
    "Point is expected in arg %d:\n  Canvas.Rectangle(integer style, Point p0, Point p1)";
inline constexpr const char kCanvasRectangleNumber[] =
    "Number is expected in arg %d:\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)";
inline constexpr const char kCanvasRectangleNoDC[] = "Canvas is not initialized:\n  Canvas.Rectangle(integer style, ...)";
inline constexpr const char kCanvasConvertCount[] = "Incorrect # of args to:\n  Canvas.Convert(Point p)";
inline constexpr const char kCanvasConvertType[] = "Point type is expected in arg 1:\n  Canvas.Convert(Point p)";
inline constexpr const char kCanvasUnConvertCount[] = "Incorrect # of args to:\n  Canvas.UnConvert(Point p)";
inline constexpr const char kCanvasUnConvertType[] = "Point type is expected in arg 1:\n  Canvas.UnConvert(Point p)";
inline constexpr const char kCanvasFitGlyphCount[] =
    "Incorrect # of args to:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)";
// Shows only the form with weights, since the third argument exists in no other. The Rect and
// Glyph texts after it list both forms, because those arguments are needed either way.
inline constexpr const char kCanvasFitGlyphWeights[] =
    "WeightVector type is expected in arg 3:\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)";
inline constexpr const char kCanvasFitGlyphRect[] =
    "Rect type is expected in arg 1:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)";
inline constexpr const char kCanvasFitGlyphGlyph[] =
    "Glyph type is expected in arg 2:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)";
// FillGlyph and OutlineGlyph take the same arguments, a Glyph and optional weights, and have
// matching sets of texts. FitGlyph has a Rect in front, which shifts the glyph to arg 2 and the
// weights to arg 3.
inline constexpr const char kCanvasFillGlyphCount[] =
    "Incorrect # of args to:\n  Canvas.FillGlyph(Glyph g)\n  Canvas.FillGlyph(Glyph g, WeightVector w)";
inline constexpr const char kCanvasFillGlyphWeights[] =
    "WeightVector type is expected in arg 2:\n  Canvas.FillGlyph(Glyph g, WeightVector w)";
inline constexpr const char kCanvasFillGlyphGlyph[] =
    "Glyph type is expected in arg 1:\n  Canvas.FillGlyph(Glyph g)\n  Canvas.FillGlyph(Glyph g, WeightVector w)";
inline constexpr const char kCanvasOutlineGlyphCount[] =
    "Incorrect # of args to:\n  Canvas.OutlineGlyph(Glyph g)\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)";
inline constexpr const char kCanvasOutlineGlyphWeights[] =
    "WeightVector type is expected in arg 2:\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)";
inline constexpr const char kCanvasOutlineGlyphGlyph[] =
    "Glyph type is expected in arg 1:\n  Canvas.OutlineGlyph(Glyph g)\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)";
// Two arguments are a Point and the text, three are two numbers and the text, four add a style. A
// style can thus not be given together with two arguments.
inline constexpr const char kCanvasTextOutCount[] =
    "Incorrect # of args to:\n  Canvas.TextOut(Point p, string text)\n  Canvas.TextOut(number x, number y, string text)\n"
    "  Canvas.TextOut(number x, number y, string text, integer style)";
inline constexpr const char kCanvasTextOutPoint[] = "Point is expected in arg 1:\n  Canvas.TextOut(Point p, string text)";
// For the call with three arguments, where the numbers are args 1 and 2. kCanvasTextOutNumber4
// shows the call with four, in which arg 4 has to be a number as well and arg 3 is the string.
inline constexpr const char kCanvasTextOutNumber3[] = "Number is expected in arg %d:\n  Canvas.TextOut(number x, number y, string text)";
inline constexpr const char kCanvasTextOutPointStyle[] = "Point is expected in arg 1: Canvas.TextOut(Point,string)";
inline constexpr const char kCanvasTextOutNumber4[] =
    "Number is expected in arg %d:\n  Canvas.TextOut(number x, number y, string text, integer style)";
// The string is the second argument after a Point and the third after two numbers. The text covers
// both places at once and so lists the three forms and not an argument number.
inline constexpr const char kCanvasTextOutString[] =
    "String is expected as second or third argument in:\n  Canvas.TextOut(Point p, string text)\n"
    "  Canvas.TextOut(number x, number y, string text)\n  Canvas.TextOut(number x, number y, string text, integer style)";
inline constexpr const char kCanvasTextOutNoDC[] = "Canvas is not initialized:\n  Canvas.TextOut(...)";
// The mode is optional and comes last; the two type texts after this one concern the image and the
// Point, which both forms need, and show the shorter form.
inline constexpr const char kCanvasPutImageCount[] =
    "Incorrect # of args to:\n  Canvas.PutImage(Image image, Point p)\n  Canvas.PutImage(Image image, Point p, integer mode)";
inline constexpr const char kCanvasPutImageImage[] = "Image is expected in arg 1:\n  Canvas.PutImage(Image image, Point p)";
inline constexpr const char kCanvasPutImagePoint[] = "Point is expected in arg 2:\n  Canvas.PutImage(Image image, Point p)";

// ---- Dialog ----
inline constexpr const char kDialogDoc[] =
    "===============================================\n"
    "  Dialog - a modal dialog box of a script\n"
    "===============================================\n"
    "CONSTRUCTOR:\n"
    "  Dialog(DialogClass) - the object that holds the values and handlers\n"
    "\n"
    "ATTRIBUTES (write-only):\n"
    "  title, ok, cancel (strings), position, size (Point), rectangle (Rect)\n"
    "\n"
    "METHODS:\n"
    "  MoveTo(Rect), Center(), AddControl(kind, Rect, identifier, style[, label]),\n"
    "  PutValue([identifier]), GetValue([identifier]), SetLabel(identifier, text),\n"
    "  Show(identifier, flag), Repaint([identifier]), Enable(identifier, flag),\n"
    "  Run(), End([code]), GetRect(identifier)\n";
inline constexpr const char kDialogRepr[] = "<Dialog>";
inline constexpr const char kDialogFunctionDoc[] = "Dialog(DialogClass)";
inline constexpr const char kDialogArgCount[] = "Incorrect # of args to: \n Dialog(DialogClass)";
// Names no attribute, so it fits the two that take a Point by the help, position and size.
// rectangle takes a Rect and has the text after this one.
inline constexpr const char kDialogPointAssigned[] = "Point is expected to be assigned";
inline constexpr const char kDialogRectAssigned[] = "Rect is expected to be assigned";
inline constexpr const char kDialogNoAttribute[] = "class Dialog has no attribute %s";
inline constexpr const char kDialogMoveToCount[] = "Incorrect # of args to:\n Dialog.MoveTo(Point)\n Dialog.MoveTo(num,num).";
inline constexpr const char kDialogMoveToType[] = "Rect is expected in arg 1: Dialog.MoveTo(Rect)";
inline constexpr const char kDialogAddCount[] = "Incorrect # of args to:\n Dialog.AddControl(Int, Rect, String, Int)";
// The label is the optional fifth argument, so this check only applies to a call that has it, and
// its text shows the longer form. The other four types are checked against the form with four
// arguments.
inline constexpr const char kDialogAddType5[] = "Incorrect type of arg 5: Dialog.AddControl(Int, Rect, String, Int, String)";
inline constexpr const char kDialogAddType1[] = "Incorrect type of arg 1: Dialog.AddControl(Int, Rect, String, Int)";
inline constexpr const char kDialogAddType2[] = "Rect is expected in arg 2: Dialog.AddControl(Int, Rect, String, Int)";
inline constexpr const char kDialogAddType4[] = "Incorrect type of arg 4: Dialog.AddControl(Int, Rect, String, Int)";
inline constexpr const char kDialogAddType3[] = "Incorrect type of arg 3: Dialog.AddControl(Int, Rect, String, Int)";
// Arg 1 was a number but no known kind of control. kDialogAddType1 is the earlier case, an
// argument of another type.
inline constexpr const char kDialogAddKind[] = "Unknown type of control in arg 1: Dialog.AddControl(Int, Rect, String, Int)";
inline constexpr const char kDialogPutValueCount[] = "Incorrect # of args to:\n Dialog.PutValue().\nDialog.PutValue(String)";
// The identifier is optional in PutValue and GetValue by the help, so a type error can only come
// from a call that named a control.
inline constexpr const char kDialogPutValueType[] = "Incorrect type of arg 1: Dialog.PutValue(String)";
inline constexpr const char kDialogGetValueCount[] = "Incorrect # of args to:\n Dialog.GetValue().\nDialog.GetValue(String)";
inline constexpr const char kDialogGetValueType[] = "Incorrect type of arg 1: Dialog.GetValue(String)";
inline constexpr const char kDialogSetLabelCount[] = "Incorrect # of args to: Dialog.SetLabel(String, String).";
// SetLabel, Show and Enable address a control by its identifier, a string, in arg 1 and have a
// type text for each of their two arguments. The second is a string for a label and an integer for
// the two that switch something.
inline constexpr const char kDialogSetLabelType1[] = "Incorrect type of arg 1: Dialog.SetLabel(String, String)";
inline constexpr const char kDialogSetLabelType2[] = "Incorrect type of arg 2: Dialog.SetLabel(String, String)";
inline constexpr const char kDialogShowCount[] = "Incorrect # of args to: Dialog.Show(String, Int).";
inline constexpr const char kDialogShowType1[] = "Incorrect type of arg 1: Dialog.Show(String, Int)";
inline constexpr const char kDialogShowType2[] = "Incorrect type of arg 2: Dialog.Show(String, Int)";
inline constexpr const char kDialogRepaintCount[] = "Incorrect # of args to: Dialog.Repaint(String).";
inline constexpr const char kDialogRepaintType[] = "Incorrect type of arg 1: Dialog.Repaint(String, Int)";
inline constexpr const char kDialogEnableCount[] = "Incorrect # of args to: Dialog.Enable(String, Int).";
inline constexpr const char kDialogEnableType1[] = "Incorrect type of arg 1: Dialog.Enable(String, Int)";
inline constexpr const char kDialogEnableType2[] = "Incorrect type of arg 2: Dialog.Enable(String, Int)";
// End takes an optional code, so the call without an argument is complete and only a code of
// another type needs a text.
inline constexpr const char kDialogEndType[] = "Incorrect type of arg 1: Dialog.End(Int)";
inline constexpr const char kDialogGetRectCount[] = "Incorrect # of args to:\n Dialog.GetRect().";
// The identifier again has to be a string, the one the control was given in AddControl, since a
// dialog's controls are not numbered for scripts.
inline constexpr const char kDialogGetRectType[] = "Incorrect type of arg 1:\n Dialog.GetRect(String)";

}  // namespace msg

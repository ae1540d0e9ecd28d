// Every text the scripting types show to scripts: their errors and their
// help texts, in one table so that a wording is changed in one place. The
// texts are the program's own and keep their spelling.
#pragma once

namespace msg {

// ---- Shared ----
inline constexpr const char kTypeError[] = "CXX: type error.";
inline constexpr const char kMissingMethod[] = "Extension object missing a required method.";
inline constexpr const char kNoExplicitCreation[] = "This auxiliary object cannot be created explicitly";
inline constexpr const char kIndexOutOfRange[] = "Index is out of range";
inline constexpr const char kListIndexOutOfRange[] = "List index is out of range";
// Deleting an attribute that a type only reads and writes.
inline constexpr const char kCannotDelete[] = "Attribute %s cannot be deleted";

// ---- Uni ----
inline constexpr const char kUniDoc[] = "Uni(Int value)";
inline constexpr const char kUniArgCount[] =
    "Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)";
inline constexpr const char kUniArgType[] = "Uni type is expected in arg 1: Uni(Uni)";
inline constexpr const char kUniValueType[] = "Incorrect type of arg assigned to value of Uni";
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
inline constexpr const char kPointFunctionDoc[] = "Point(float x,float y)";
inline constexpr const char kPointArgType1[] = "Point type is expected in arg 1:\n  Point(Point p)";
inline constexpr const char kPointNumberArg1[] = "Number is expected in arg 1:\n  Point(number x, number y)";
inline constexpr const char kPointNumberArg2[] = "Number is expected in arg 2:\n  Point(number x, number y)";
inline constexpr const char kPointArgCount[] =
    "Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n  Point(Point p)";
inline constexpr const char kPointNoAttribute[] = "class Point has no attribute %s or it is read-only";
inline constexpr const char kPointReprAttached[] = "<Point: x=%g, y=%g, active refernce>";
inline constexpr const char kPointReprOrphan[] = "<Point: x=%g, y=%g, orphan>";
inline constexpr const char kPointAssignType[] = "Point is expected in arg 1:\n  Point.Assign(Point p)";
inline constexpr const char kPointAssignCount[] =
    "Incorrect # of args to:\n  Point.Assign(number x, number y)\n  Point.Assign(Point p)";
inline constexpr const char kPointShiftType[] = "Point is expected in arg 1:\n  Point.Shift(Point p)";
inline constexpr const char kPointShiftCount[] =
    "Incorrect # of args to:\n  Point.Shift(number x, number y)\n  Point.Shift(Point p)";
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
inline constexpr const char kPointMulRight[] =
    "Point, Matrix or Number is expected as right operand of Point.operator*";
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
inline constexpr const char kMatrixArgType[] =
    "Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)";
inline constexpr const char kMatrixSequenceLength[] = "6 Numbers are expected in Sequence: Matrix(Sequence)";
inline constexpr const char kMatrixSequenceItem[] = "Number types are expected in Sequence: Matrix(Sequence)";
inline constexpr const char kMatrixNumbers[] = "Number types are expected in Matrix(num,num,num,num,num,num)";
inline constexpr const char kMatrixArgCount[] =
    "Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n Matrix(num,num,num,num,num,num)";
inline constexpr const char kMatrixNumericValue[] = "numeric value on assignment is expected";
inline constexpr const char kMatrixRepr[] = "KV.Matrix(%g,%g,%g,%g,%g,%g)";
inline constexpr const char kMatrixAssignTupleLength[] = "6 Numbers are expected in Tuple: Matrix(Tuple)";
inline constexpr const char kMatrixAssignTupleItem[] = "Number types are expected in Tuple Matrix(Tuple)";
inline constexpr const char kMatrixAssignNumbers[] = "Number types are expected in Matrix(a,b,c,d,e,f)";
inline constexpr const char kMatrixAssignType[] = "Type missmatch Matrix(Matrix) | Matrix(Tuple)";
inline constexpr const char kMatrixAssignCount[] =
    "Incorrect # of args to Assign() | Assign(Matrix) | Assign(float,float,float,float,float,float).";
inline constexpr const char kMatrixAddCount[] = "Incorrect # of args to Add(Matrix).";
inline constexpr const char kMatrixSubCount[] = "Incorrect # of args to Sub(Matrix).";
inline constexpr const char kMatrixExpected[] = "Incorrect type of parameter: Matrix is expected";
inline constexpr const char kMatrixMulCount[] = "Incorrect # of args to Mul(Number).";
inline constexpr const char kMatrixNumberExpected[] = "Incorrect type of parameter: Number is expected";
inline constexpr const char kMatrixTransformCount[] = "Incorrect # of args to Transform(Matrix).";
inline constexpr const char kMatrixTransformType[] = "Incorrect type of parameter: Matrix or Number is expected";
inline constexpr const char kMatrixAddRight[] = "Incorrect right operand of operator +: Matrix is expected";
inline constexpr const char kMatrixSubRight[] = "Incorrect right operand of operator -: Matrix is expected";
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
inline constexpr const char kRectRepr[] = "<Rect: %g,%g,%g,%g>";
inline constexpr const char kRectArg1[] = "Point or Rect is expected in arg 1:\n  Rect(Point p)\n  Rect(Rect r)";
inline constexpr const char kRectAssignArg1[] =
    "Point or Rect is expected in arg 1:\n  Rect.Assign(Rect r)\n  Rect.Assign(Point p)";
inline constexpr const char kRectArgs2[] =
    "Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n  Rect(number x, number y)";
inline constexpr const char kRectAssignArgs2[] =
    "Both arguments must be either Points or Numbers:\n  Rect.Assign(Point p0, Point p1)\n"
    "  Rect.Assign(number x, number y)";
inline constexpr const char kRectNumberArg[] =
    "Number is expected in arg %d:\n  Rect(number x0, number y0, number x1, number y1)";
inline constexpr const char kRectAssignNumberArg[] =
    "Number is expected in arg %d:\n  Rect.Assign(number x0, number y0, number x1, number y1)";
inline constexpr const char kRectArgCount[] =
    "Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n  Rect(number x, number y)\n"
    "  Rect(Point ll, Point ur)\n  Rect(number x0, number y0, number x1, number y1)";
inline constexpr const char kRectAssignArgCount[] =
    "Incorrect # of args to:\n  Rect.Assign()\n  Rect.Assign(Point p)\n  Rect.Assign(Rect r)\n"
    "  Rect.Assign(number x, number y)\n  Rect.Assign(Point ll, Point ur)\n"
    "  Rect.Assign(number x0, number y0, number x1, number y1)";
inline constexpr const char kRectCornerLL[] = "Point is expected to be assigned to attribute \"ll\"";
inline constexpr const char kRectCornerUR[] = "Point is expected to be assigned to attribute \"ur\"";
inline constexpr const char kRectNoAttribute[] = "class Rect has no attribute %s";
inline constexpr const char kRectAddRight[] = "Point or Rect is expected as right operand of Rect.operator+";
inline constexpr const char kRectMulRight[] = "Matrix is expected as right operand of Rect.operator*";
inline constexpr const char kRectShiftType[] = "Point is expected in arg 1:\n  Rect.Shift(Point p)";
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
inline constexpr const char kRectCheckType[] =
    "Point or Rect is expected in arg 1:\n  Rect.Check(Point)\n  Rect.Check(Rect r)";
inline constexpr const char kRectCheckNumber[] = "Number is expected in arg %d:\n  Rect.Check(number x, number y)";
inline constexpr const char kRectCheckCount[] =
    "Incorrect # of args to:\n  Rect.Check(Point p)\n  Rect.Check(Rect r)\n  Rect.Check(number x, number y)";

// ---- VArray ----
inline constexpr const char kVArrayDoc[] = "VArray(void)";
inline constexpr const char kVArrayOrphan[] = "<VArray: orphan>";
inline constexpr const char kVArrayPointExpected[] = "Point expected to be assigned";
inline constexpr const char kVArrayUnknownKind[] = "Internal error: unknown data type";

}  // namespace msg

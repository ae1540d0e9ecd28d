// A SIMPLE_ITERATOR that also notes whether any point it is given lies
// outside the 16-bit range of node points: such a point would be stored
// wrapped, so the operations that build into a temporary outline refuse
// their result when one turns up.
#pragma once

#include "model/iterator.h"
#include "model/segments.h"

class SHORT_RANGE_ITERATOR : public SIMPLE_ITERATOR {
 public:
  bool outside = false;

  using SIMPLE_ITERATOR::SIMPLE_ITERATOR;

  void MoveTo(const IPOINT* p, int open) override {
    Check(*p);
    SIMPLE_ITERATOR::MoveTo(p, open);
  }
  void LineTo(const IPOINT* p) override {
    Check(*p);
    SIMPLE_ITERATOR::LineTo(p);
  }
  void CurveTo(const CURVE* c) override {
    Check(c->p1), Check(c->p2), Check(c->p3);
    SIMPLE_ITERATOR::CurveTo(c);
  }
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override {
    // Quadratic pieces arrive in doubled units.
    Check(IPOINT(s->p1.x / 2, s->p1.y / 2)), Check(IPOINT(s->p2.x / 2, s->p2.y / 2));
    SIMPLE_ITERATOR::SplineTo(s, endsOnNode);
  }
  void AddPoint(const IPOINT* p, int onCurve) override {
    Check(*p);
    SIMPLE_ITERATOR::AddPoint(p, onCurve);
  }

 private:
  void Check(const IPOINT& p) {
    if (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767) outside = true;
  }
};

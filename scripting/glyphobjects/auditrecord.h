// The outline check's findings for scripts: Glyph.Audit returns one
// AuditRecord per finding; the records of one call share a hidden
// GlyphAudit that owns the findings and lives as long as any of them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

bool SetupAuditRecordType();
bool SetupGlyphAuditType();

PyObject* GlyphAudit(PyObject* self, PyObject* args);

// OT_DATA: a font's OpenType layout data. The text face lives here: one
// feature definition (tag plus feature-definition text, with an optional
// comment) per feature, and the glyph-class text. The compiled face
// (scripts, language systems, features and lookups read from GSUB and GPOS)
// is added by the layout reader on top of this container.
//
// A FONT owns at most one OT_DATA and deletes it through the virtual
// destructor.
#pragma once

#include "model/base.h"
#include "model/exarray.h"

// One feature definition: its tag and its feature-definition text.
class OT_FEATURE_INFO {
 public:
  char tag[4] = {0, 0, 0, 0};  // four characters; a shorter tag ends in zeros
  char* text = nullptr;        // owned; from the "feature" keyword on
  char* comment = nullptr;     // owned, optional

  OT_FEATURE_INFO() = default;
  // tag: up to four characters (null: none).
  explicit OT_FEATURE_INFO(const char* featureTag, const char* definition = nullptr,
                           const char* note = nullptr);
  ~OT_FEATURE_INFO();
  OT_FEATURE_INFO(const OT_FEATURE_INFO&) = delete;
  OT_FEATURE_INFO& operator=(const OT_FEATURE_INFO&) = delete;

  void SetTag(const char* featureTag);
  // The four tag bytes compared as a unit with a tag of up to four
  // characters.
  bool HasTag(const char* featureTag) const;
  void SetText(const char* definition);
  void SetComment(const char* note);
};

class OT_DATA {
 public:
  int16 tableKind = 0;      // 1 while GPOS is read, 2 while GSUB is read
  int32 featureBase = 0;
  int32 lookupBase = 0;
  EXARRAY<OT_FEATURE_INFO*> definitions;  // owned
  int32 wordSeparator = 0;
  char* classText = nullptr;  // owned
  int32 lastLookupFlag = 0;

  OT_DATA();
  virtual ~OT_DATA();
  OT_DATA(const OT_DATA&) = delete;
  OT_DATA& operator=(const OT_DATA&) = delete;

  // Position of the first feature definition with the tag, or -1.
  int32 FindFeature(const char* featureTag) const;
  // Appends a definition (taken over); returns its position.
  int32 AddDefinition(OT_FEATURE_INFO* definition);
  void ClearDefinitions();
  void SetClassText(const char* text);
  // Empties this object and copies the source's feature definitions (tag,
  // text, comment) and its class text when that is not empty. The compiled
  // face is not copied. Nothing happens for a null source.
  void CopyDefinitions(const OT_DATA* source);
};

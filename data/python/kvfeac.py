"""Compiles feature-definition text into GSUB, GPOS and GDEF for the editor.

The editor calls compile() with the glyph names in font order and gets the
compiled tables, the compiler's messages, the missing glyph names and the
maximum context back. fontTools' feaLib does the work; this module adapts
the text of older feature files and the way includes are found. The
interpreter keeps the last text read with its tree: a text that differs
from it in a few statements (the editor compiles again after every edit of
kerning or features) has only those read again, and is built as whole.
"""

import logging
import os
import re
import sys


class _Messages(logging.Handler):
    """Collects the warnings feaLib logs while it builds."""

    def __init__(self, into):
        logging.Handler.__init__(self, logging.WARNING)
        self.into = into

    def emit(self, record):
        try:
            text = record.getMessage()
        except Exception:  # a malformed log call must not stop the build
            text = str(record.msg)
        kind = 1 if record.levelno < logging.ERROR else 2
        self.into.append((kind, text, "", 0, 0))


_OLD_WORDS = re.compile(r"\b(excludeDFLT|includeDFLT)\b")
_LOOKUPFLAG = re.compile(r"\blookupflag\b[^;{}]*;")


def adapt_text(text):
    """The text of older feature files in the form feaLib reads: the old
    spellings of exclude_dflt and include_dflt, and lookup flag words
    separated by blanks instead of commas. Line breaks are kept, so line
    numbers stay those of the file."""
    # The searches run only where they may change something: a scan of the
    # patterns over a whole file cost more than a tenth of reading one rule
    # of it again.
    if "cludeDFLT" in text:
        text = _OLD_WORDS.sub(
            lambda m: "exclude_dflt" if m.group(1) == "excludeDFLT" else "include_dflt", text)
    if not _lookupflag_commas(text):
        return text
    return _LOOKUPFLAG.sub(lambda m: m.group(0).replace(",", " "), text)


def _lookupflag_commas(text):
    """Whether a comma stands between the word lookupflag and the next
    semicolon anywhere in the text (where a lookupflag statement holds
    one, it does)."""
    at = text.find("lookupflag")
    while at >= 0:
        end = text.find(";", at)
        if text.find(",", at, len(text) if end < 0 else end) >= 0:
            return True
        if end < 0:
            return False
        at = text.find("lookupflag", end)
    return False


def _file_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


_NAME_CONTINUATION = frozenset(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.+*:^~!/-")
_TAG_KEYWORDS = ("feature", "script", "language", "languagesystem")


def _may_include(text):
    """Whether the word include stands anywhere in the text, not continued
    by a character of a name (comments and strings too)."""
    at = text.find("include")
    while at >= 0:
        if text[at + 7:at + 8] not in _NAME_CONTINUATION:  # also at the end
            return True
        at = text.find("include", at + 7)
    return False


def _needs_own_lexer(text):
    """Whether the text may hold what only our lexer handles: an include
    statement (the word not continued by a character of a name) or a tag in
    double quotes after a keyword (only blanks, line breaks or the commas
    adapt_text blanks out between them). Looked for anywhere, comments and
    strings too, so that a text without them lexes the same through
    feaLib's lexer alone; plain searches, which cost far less than a call
    of ours for every token."""
    if _may_include(text):
        return True
    at = text.find('"')
    while at >= 0:
        end = at
        while end > 0 and text[end - 1] in " \t\r\n,":
            end -= 1
        if text[max(0, end - 14):end].endswith(_TAG_KEYWORDS):
            return True
        at = text.find('"', at + 1)
    return False


def _lexer_class(folders, plain=False):
    """The lexer class for the parser. plain: the text needs nothing of
    ours but its reading (see _needs_own_lexer), so feaLib's lexer runs
    alone, without a call of ours for every token."""
    from fontTools.feaLib.error import FeatureLibError, IncludedFeaNotFound
    from fontTools.feaLib.lexer import IncludingLexer, Lexer

    class KorvaneLexer(IncludingLexer):
        """Follows includes through the editor's include folders only; an
        absolute name or one that climbs out with ".." is refused."""

        def __next__(self):
            while self.lexers_:
                lexer = self.lexers_[-1]
                try:
                    token_type, token, location = next(lexer)
                except StopIteration:
                    self.lexers_.pop()
                    continue
                if token_type is Lexer.NAME and token == "include":
                    fname_type, fname, fname_location = lexer.next()
                    if fname_type is not Lexer.FILENAME:
                        raise FeatureLibError("Expected file name", fname_location)
                    parts = re.split(r"[\\/]", fname)
                    if os.path.isabs(fname) or fname.startswith("\\") or ".." in parts:
                        raise FeatureLibError(
                            "Include refused: %s (only names inside the include folders are allowed)"
                            % fname, fname_location)
                    path = None
                    for folder in folders:
                        if not folder:
                            continue
                        candidate = os.path.join(folder, fname)
                        if os.path.isfile(candidate):
                            path = candidate
                            break
                    if path is None:
                        raise IncludedFeaNotFound(fname, fname_location)
                    if len(self.lexers_) >= 5:
                        raise FeatureLibError("Too many recursive includes", fname_location)
                    self.lexers_.append(self.make_lexer_(path))
                else:
                    return self._tag(token_type, token, location)
            raise StopIteration()

        _TAG_KEYWORDS = ("feature", "script", "language", "languagesystem")

        def _tag(self, token_type, token, location):
            # A tag written in double quotes keeps its blanks (" RQD"), which
            # a plain tag cannot hold.
            previous = getattr(self, "_previous", None)
            self._previous = (token_type, token)
            if (token_type is Lexer.STRING and previous is not None
                    and previous[0] is Lexer.NAME and previous[1] in self._TAG_KEYWORDS
                    and 0 < len(token) <= 4):
                self._previous = (Lexer.NAME, token)
                return (Lexer.NAME, token, location)
            return (token_type, token, location)

        @staticmethod
        def make_lexer_(file_or_path):
            if hasattr(file_or_path, "read"):
                data = file_or_path.read()
                name = getattr(file_or_path, "name", "<features>")
                if isinstance(data, str):
                    lexer = Lexer(adapt_text(data), name)
                    # A piece of a text read again starts on its line.
                    lexer.line_ = getattr(file_or_path, "first_line", 1)
                    return lexer
                file_or_path = name
                try:
                    text = data.decode("utf-8")
                except UnicodeDecodeError:
                    text = data.decode("cp1252", errors="replace")
            else:
                text = _file_text(file_or_path)
            return Lexer(adapt_text(text), file_or_path)

    if not plain:
        return KorvaneLexer

    class PlainLexer(IncludingLexer):
        make_lexer_ = staticmethod(KorvaneLexer.make_lexer_)

    return PlainLexer


class _Piece(object):
    """Statements of a text read again: their text, which starts in the
    column it has there (blanks before it), and the line it starts on."""

    def __init__(self, text, name, first_line):
        self.text = text
        self.name = name
        self.first_line = first_line

    def read(self):
        return self.text


def _plain_text(path):
    """Whether the main file needs nothing of our lexer but its reading."""
    try:
        return not _needs_own_lexer(_file_text(path))
    except (OSError, ValueError):
        return False


_CHAIN_SETS = ("ChainSubRuleSet", "ChainSubClassSet", "ChainPosRuleSet", "ChainPosClassSet")
_CHAIN_RULES = ("ChainSubRule", "ChainSubClassRule", "ChainPosRule", "ChainPosClassRule")


def reverse_backtracks(table):
    """Reverses the backtrack sequence of every chained contextual subtable
    (formats 1-3): the older reading of contextual rules."""
    for lookup in table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if getattr(sub, "ExtSubTable", None) is not None:
                sub = sub.ExtSubTable
            name = type(sub).__name__
            if name not in ("ChainContextSubst", "ChainContextPos"):
                continue
            if sub.Format == 3:
                sub.BacktrackCoverage.reverse()
                continue
            for set_name in _CHAIN_SETS:
                for rule_set in getattr(sub, set_name, None) or []:
                    if rule_set is None:
                        continue
                    for rule_name in _CHAIN_RULES:
                        for rule in getattr(rule_set, rule_name, None) or []:
                            rule.Backtrack.reverse()


def _location(error):
    return _place(getattr(error, "location", None))


def _place(loc):
    if loc is None:
        return "", 0, 0
    if isinstance(loc, tuple):
        return (loc[0] or "", loc[1] or 0, loc[2] if len(loc) > 2 and loc[2] else 0)
    return (getattr(loc, "file", "") or "", getattr(loc, "line", 0) or 0,
            getattr(loc, "column", 0) or 0)


def _keep_out_lxml():
    """fontTools takes lxml when it can; lxml cannot be loaded again after
    the interpreter restarts (a scripting restart), so fontTools is given
    the standard library's ElementTree unless something loaded lxml
    already."""
    if "lxml" not in sys.modules:
        sys.modules["lxml"] = None


def _usable_lexer():
    """feaLib's lexer is a compiled module, which keeps its emptied
    contents across an interpreter restart; then its Python source is
    loaded in its place."""
    import importlib.util
    import fontTools.feaLib
    name = "fontTools.feaLib.lexer"
    try:
        from fontTools.feaLib import lexer
        if lexer.Lexer is not None and lexer.IncludingLexer is not None:
            return
    except Exception:
        pass
    path = os.path.join(os.path.dirname(fontTools.feaLib.__file__), "lexer.py")
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    spec.loader.exec_module(module)
    fontTools.feaLib.lexer = module


def _feature_names(font, builder, reserved):
    """The name records the feature parameters' names made: (name ID,
    platform, encoding, language, UTF-16BE text), those of the font's own
    IDs left out."""
    if "name" not in font:
        return []
    made = set(builder.featureNames_ids_.values()) | set(builder.cv_parameters_ids_.values())
    out = []
    for record in font["name"].names:
        if record.nameID in made and record.nameID not in reserved:
            out.append((record.nameID, record.platformID, record.platEncID, record.langID,
                        record.toUnicode().encode("utf-16-be")))
    return out


def _builder_class():
    """feaLib's builder, but for mark classes and sets of no glyphs in
    lookup flags, which it keeps instead of dropping."""
    from fontTools.feaLib.builder import Builder

    class KorvaneBuilder(Builder):
        def set_lookup_flag(self, location, value, markAttach, markFilter):
            # "MarkAttachmentType []" and "UseMarkFilteringSet []": a class
            # or set of no glyphs, which skips every mark (feaLib would
            # drop the flag and apply the lookup to marks).
            Builder.set_lookup_flag(self, location, value, markAttach, markFilter)
            if markAttach is not None and len(markAttach) == 0:
                empty = frozenset()
                id_ = self.markAttachClassID_.get(empty)
                if id_ is None:
                    id_ = len(self.markAttachClassID_) + 1
                    self.markAttachClassID_[empty] = id_
                self.lookupflag_ = (self.lookupflag_ & 0xFF) | (id_ << 8)
            if markFilter is not None and len(markFilter) == 0:
                self.lookupflag_markFilterSet_ = self.getMarkFilterSet_(location, ())
                self.lookupflag_ |= 0x10

    return KorvaneBuilder


_EMPTY_SYSTEM = re.compile(
    r"^#\s*(GSUB|GPOS) keeps the language system (\S{1,4}) (\S{1,4}) without features\s*$")


def empty_systems(tree):
    """The (table, script, language) of the lines "# GPOS keeps the
    language system hebr dflt without features" at the top of the file: a
    system the table names with no feature, which feature statements cannot
    make (a shaper that finds the script in the table applies nothing of it,
    where without it the default script's features would apply)."""
    out = []
    for statement in tree.statements:
        text = getattr(statement, "text", None)
        if type(statement).__name__ != "Comment" or not text:
            continue
        m = _EMPTY_SYSTEM.match(text)
        if m:
            out.append((m.group(1), m.group(2).ljust(4), m.group(3).ljust(4)))
    return out


def add_empty_systems(font, systems):
    """Puts each (table, script, language) in the table's script list
    without features, unless the table has that system already; a table the
    build did not make (no lookups) is made for it, since a shaper treats a
    font with the table otherwise than one without (it places marks by
    their outlines only without GPOS)."""
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables import otTables

    def lang_sys():
        ls = otTables.LangSys()
        ls.LookupOrder = None
        ls.ReqFeatureIndex = 0xFFFF
        ls.FeatureIndex = []
        ls.FeatureCount = 0
        return ls

    for tag, script, language in systems:
        if tag not in font:
            made = newTable(tag)
            made.table = getattr(otTables, tag)()
            made.table.Version = 0x00010000
            made.table.ScriptList = otTables.ScriptList()
            made.table.ScriptList.ScriptRecord = []
            made.table.FeatureList = otTables.FeatureList()
            made.table.FeatureList.FeatureRecord = []
            made.table.LookupList = otTables.LookupList()
            made.table.LookupList.Lookup = []
            font[tag] = made
        table = font[tag].table
        records = table.ScriptList.ScriptRecord
        record = next((r for r in records if r.ScriptTag == script), None)
        if record is None:
            record = otTables.ScriptRecord()
            record.ScriptTag = script
            record.Script = otTables.Script()
            record.Script.DefaultLangSys = None
            record.Script.LangSysRecord = []
            record.Script.LangSysCount = 0
            records.append(record)
            records.sort(key=lambda r: r.ScriptTag)
            table.ScriptList.ScriptCount = len(records)
        s = record.Script
        if language == "dflt":
            if s.DefaultLangSys is None:
                s.DefaultLangSys = lang_sys()
            continue
        if any(r.LangSysTag == language for r in s.LangSysRecord):
            continue
        lr = otTables.LangSysRecord()
        lr.LangSysTag = language
        lr.LangSys = lang_sys()
        s.LangSysRecord.append(lr)
        s.LangSysRecord.sort(key=lambda r: r.LangSysTag)
        s.LangSysCount = len(s.LangSysRecord)


def fill_empty_sets(font):
    """A mark glyph set of no glyphs as an empty coverage table (feaLib
    leaves its offset null, which sanitizers refuse)."""
    if "GDEF" not in font:
        return
    from fontTools.ttLib.tables import otTables
    sets = getattr(font["GDEF"].table, "MarkGlyphSetsDef", None)
    if not sets:
        return
    for i, coverage in enumerate(sets.Coverage):
        if coverage is None:
            empty = otTables.Coverage()
            empty.glyphs = []
            sets.Coverage[i] = empty


def _holding(starts, prefix, changed_end):
    """The statements [first, end) of those starting at the ascending
    offsets starts that hold a change of the text from offset prefix to
    changed_end: first is the last to start at or before prefix (0 when
    none does), end the first after it to start at or past changed_end."""
    first = 0
    while first + 1 < len(starts) and starts[first + 1] <= prefix:
        first += 1
    end = first + 1
    while end < len(starts) and starts[end] < changed_end:
        end += 1
    return first, end


def _line_starts(text, begin=0, end=None):
    """The offset of each line of text[begin:end], the one at begin first."""
    end = len(text) if end is None else end
    starts = [begin]
    at = text.find("\n", begin, end)
    while at >= 0:
        starts.append(at + 1)
        at = text.find("\n", at + 1, end)
    return starts


class _Reading:
    """A text as the parser read it (after adapt_text) for a glyph order,
    its tree, and where each statement at the top of the tree starts in the
    text (None: not known)."""

    def __init__(self, glyphs, text, tree, starts=None, read_again=0, known=None,
                 gsub_of=None):
        self.glyphs = glyphs
        self.text = text
        self.tree = tree
        self.starts = starts
        self.read_again = read_again  # statements read for this reading
        # The tree of another reading whose GSUB this one's is (see
        # _reread_inside), or None.
        self.gsub_of = gsub_of
        # What the parser knows before statement n at the top, by n (the
        # statements before it being those of the reading it came from).
        self.known = known if known is not None else {}

    def known_before(self, first):
        known = self.known.get(first)
        if known is None:
            known = self.known[first] = _definitions_before(self.tree.statements[:first])
        return known

    def known_up_to(self, first):
        """What the parser knows before each statement up to first, for a
        reading whose statements before first are these."""
        return {n: known for n, known in self.known.items() if n <= first}

    def statement_starts(self):
        if self.starts is None:
            starts = _offsets(self.tree.statements, _line_starts(self.text))
            if starts is None or starts != sorted(starts):
                return None
            self.starts = starts
        return self.starts


def _offsets(statements, lines):
    """Where each statement starts in the text whose lines start at lines,
    or None when one has no place in it."""
    offsets = []
    for statement in statements:
        loc = getattr(statement, "location", None)
        line = getattr(loc, "line", None)
        column = getattr(loc, "column", None)
        if not line or not column or line > len(lines):
            return None
        offsets.append(lines[line - 1] + column - 1)
    return offsets


# The last text this interpreter read whole or in part, so that the next
# compile of a text that differs from it in a few statements reads only
# those (the editor compiles again after every edit of kerning or
# features; reading the rest is most of the compile).
_last_reading = None
# How many statements the last compile read again, at the top of the file
# or inside a block there (None: it read the whole text).
read_in_part = None


def _common_prefix(a, b):
    lo, hi = 0, min(len(a), len(b))
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if a[:mid] == b[:mid]:
            lo = mid
        else:
            hi = mid - 1
    return lo


def _common_suffix(a, b, most):
    lo, hi = 0, most
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if a[len(a) - mid:] == b[len(b) - mid:]:
            lo = mid
        else:
            hi = mid - 1
    return lo


def _blocks():
    from fontTools.feaLib import ast
    return (ast.FeatureBlock, ast.LookupBlock, ast.VariationBlock, ast.NestedBlock,
            ast.TableBlock)


def _definitions_before(statements, *enclosing, known=None):
    """What the parser knows after these statements at the top of a file
    (and then the statements of each list of enclosing, those of a block
    ahead of the place in it, outer blocks first): the glyph and mark
    classes and the lookups by name (wherever they were defined), the
    named anchors and value records defined at the top or in the blocks
    enclosing the place, and the names of the mark classes. known: what
    the parser knew before the statements, as this gives it (not
    changed)."""
    from fontTools.feaLib import ast
    blocks = _blocks()
    if known is None:
        classes, lookups, anchors, values, marks = {}, {}, {}, {}, set()
    else:
        classes, lookups, anchors, values, marks = (part.copy() for part in known)

    def walk(items, top):
        for st in items:
            if isinstance(st, ast.GlyphClassDefinition):
                classes[st.name] = st
            elif isinstance(st, ast.MarkClassDefinition):
                name = st.markClass.name
                if name not in marks:  # the parser defines it at its first
                    marks.add(name)
                    classes[name] = st.markClass
            elif top and isinstance(st, ast.AnchorDefinition):
                anchors[st.name] = st
            elif top and isinstance(st, ast.ValueRecordDefinition):
                values[st.name] = st
            if isinstance(st, blocks):
                walk(st.statements, False)
                if isinstance(st, ast.LookupBlock):
                    lookups[st.name] = st

    walk(statements, True)
    for items in enclosing:
        walk(items, True)
    return classes, lookups, anchors, values, marks


def _changes_definitions(statements):
    """The lookup names the statements define, or None when they define
    what a later statement could name by its object (a glyph or mark class,
    a named anchor or value record at the top)."""
    from fontTools.feaLib import ast
    blocks = _blocks()
    names = set()

    def walk(items, top):
        for st in items:
            if isinstance(st, (ast.GlyphClassDefinition, ast.MarkClassDefinition,
                               ast.IncludeStatement)):
                return False
            if top and isinstance(st, (ast.AnchorDefinition, ast.ValueRecordDefinition)):
                return False
            if isinstance(st, blocks):
                if isinstance(st, ast.LookupBlock):
                    names.add(st.name)
                if not walk(st.statements, False):
                    return False
        return True

    return names if walk(statements, True) else None


def _reread(glyphs, text, main_file, folders):
    """The reading of text from the last reading when the two differ only
    within some statements at the top of the file that define no class,
    anchor or value record and the same lookups: only those statements are
    read again, in what the parser knew before them, and the tree is the
    last one with them replaced, as a reading of the whole text gives it
    (later statements name lookups by name, and everything else they name
    comes before). None when the last reading does not serve."""
    last = _last_reading
    if last is None or last.glyphs != glyphs:
        return None
    # feaLib's build keeps in each statement of a cvParameters block the
    # name ID it gave it, so a tree that may hold one is never built twice.
    if "cvParameters" in last.text:
        return None
    if last.text == text:
        return _Reading(glyphs, text, last.tree, last.starts, 0, last.known, last.tree)
    if _may_include(last.text) or _may_include(text) or "cvParameters" in text:
        return None
    starts = last.statement_starts()
    if not starts:
        return None
    old = last.text
    prefix = _common_prefix(old, text)
    suffix = _common_suffix(old, text, min(len(old), len(text)) - prefix)
    changed_end = len(old) - suffix
    # The statements [first, end) hold the change.
    first, end = _holding(starts, prefix, changed_end)
    if end == first + 1:
        inside = _reread_inside(last, glyphs, text, main_file, folders, first, prefix,
                                changed_end)
        if inside is not None:
            return inside
    begin = 0 if first == 0 else starts[first]
    stop = starts[end] if end < len(starts) else len(old)
    if begin > prefix or stop < changed_end:
        return None
    piece = text[begin:len(text) - (len(old) - stop)]
    # Read alone, the piece must end where its last token ends in the whole
    # text (a comment runs to the end of its line) and begin after a token
    # that cannot run into it.
    if stop < len(old) and not piece.endswith("\n"):
        return None
    if begin > 0 and text[begin - 1] not in " \t\r\n;}":
        return None
    replaced = last.tree.statements[first:end]
    before = _changes_definitions(replaced)
    if before is None:
        return None

    from fontTools.feaLib import ast
    from fontTools.feaLib import parser as fea_parser
    lines = _line_starts(text)
    line = len(lines) - 1
    while lines[line] > begin:
        line -= 1
    column = begin - lines[line]
    # Placed where it stands in the text, so that every location read is
    # the one a reading of the whole text gives.
    source = _Piece(" " * column + piece, main_file, line + 1)
    saved_lexer = fea_parser.IncludingLexer
    fea_parser.IncludingLexer = _lexer_class(folders, not _needs_own_lexer(piece))
    try:
        parser = fea_parser.Parser(source, glyphNames=glyphs)
        classes, lookups, anchors, values, _ = last.known_before(first)
        for table, known in ((parser.glyphclasses_, classes), (parser.lookups_, lookups),
                             (parser.anchors_, anchors), (parser.valuerecords_, values)):
            for name, item in known.items():
                table.define(name, item)
        read = parser.parse()
    except Exception:  # the whole text is read again, and says what is wrong
        return None
    finally:
        fea_parser.IncludingLexer = saved_lexer
    if parser.missing or _changes_definitions(read.statements) != before:
        return None
    piece_starts = _offsets(read.statements, lines)
    if piece_starts is None:
        return None
    shift = len(text) - len(old)
    tree = ast.FeatureFile()
    tree.markClasses = last.tree.markClasses
    tree.statements = (last.tree.statements[:first] + read.statements +
                       last.tree.statements[end:])
    new_starts = starts[:first] + piece_starts + [at + shift for at in starts[end:]]
    if new_starts != sorted(new_starts):
        return None
    return _Reading(glyphs, text, tree, new_starts, len(read.statements), last.known_up_to(first))


_BLOCK_NAME = re.compile(r"[A-Za-z0-9_.]{1,63}")


def _reread_inside(last, glyphs, text, main_file, folders, first, prefix, changed_end):
    """The reading of text from the last reading when the change lies
    within some statements inside the feature or lookup block at the top
    of the file that is last.tree.statements[first] (or a lookup block in
    it), which define nothing a later statement names, keep their lines
    and end with a line: only those are read again, in the blocks that hold
    them, and the tree is the last one with them replaced in copies of
    those blocks (an edit of one kerning pair reads one rule, not the
    hundreds of its feature). None when that does not serve; the caller
    then reads the statements at the top again.

    The statements of a block at the top keep the lines and columns of the
    text they were read from, which later edits elsewhere may have moved
    as a whole: each statement inside is found from the place of the block
    (known) by the lines it stands below the block's line, and the
    statements read again take the same reckoning."""
    from fontTools.feaLib import ast
    old = last.text
    starts = last.starts
    top = last.tree.statements[first]
    if type(top) not in (ast.FeatureBlock, ast.LookupBlock):
        return None
    block_at = starts[first]
    block_end = starts[first + 1] if first + 1 < len(starts) else len(old)
    loc = getattr(top, "location", None)
    top_line, top_column = getattr(loc, "line", None), getattr(loc, "column", None)
    if not top_line or not top_column:
        return None
    line0 = block_at - (top_column - 1)
    if line0 < 0 or (line0 > 0 and old[line0 - 1] != "\n") or "\n" in old[line0:block_at]:
        return None
    # lines[k]: where the line k below the block's line starts.
    lines = _line_starts(old, line0, block_end)

    def offsets(statements):
        found = []
        for st in statements:
            loc = getattr(st, "location", None)
            line, column = getattr(loc, "line", None), getattr(loc, "column", None)
            if not line or not column or not 0 <= line - top_line < len(lines):
                return None
            found.append(lines[line - top_line] + column - 1)
        return found

    # The blocks from the top one to the innermost holding the change, each
    # with the statements [i, j) of it that hold it.
    path = []
    block = top
    while True:
        inner = block.statements
        offs = offsets(inner)
        if not offs or any(a >= b for a, b in zip(offs, offs[1:])) or offs[0] > prefix:
            break
        i, j = _holding(offs, prefix, changed_end)
        if j == len(offs) or offs[j] > block_end:
            break  # where the last statement ends is not known
        path.append((block, i, j, offs))
        if j != i + 1 or type(inner[i]) is not ast.LookupBlock:
            break
        block = inner[i]
    if not path:
        return None
    block, i, j, offs = path[-1]
    if not all(_BLOCK_NAME.fullmatch(b.name) for b, _, _, _ in path):
        return None
    begin, stop = offs[i], offs[j]
    new_stop = stop + len(text) - len(old)
    piece, old_piece = text[begin:new_stop], old[begin:stop]
    # No comment in the piece (the parser gives one inside a statement as
    # a statement after it), as many lines as before, and the next
    # statement where it was on a line of its own, so that every statement
    # after keeps its line and column; no block of rules the parser may
    # rewrite as a whole (single and multiple substitutions mixed).
    if ("#" in piece or "#" in old_piece or old[stop] in " \t\r\n#" or old[begin] in " \t\r\n"
            or text[begin - 1] not in " \t\r\n;{}"
            or piece.count("\n") != old_piece.count("\n")
            or piece.rpartition("\n")[1:] != old_piece.rpartition("\n")[1:]
            or piece.rpartition("\n")[2].strip(" \t")):
        return None
    substitutions = (ast.SingleSubstStatement, ast.MultipleSubstStatement)
    if any(isinstance(st, substitutions) for st in block.statements):
        return None
    replaced = block.statements[i:j]
    if any(isinstance(st, _blocks()) for st in replaced):
        return None
    before = _changes_definitions(replaced)
    if before != set():
        return None

    import copy
    from fontTools.feaLib import parser as fea_parser
    line = len(lines) - 1
    while lines[line] > begin:
        line -= 1
    column = begin - lines[line]
    # The piece inside blocks of the same names as those that hold it,
    # opened on the line before it, placed where it stands below them.
    opening = " ".join(("feature %s {" if type(b) is ast.FeatureBlock else "lookup %s {") % b.name
                       for b, _, _, _ in path)
    closing = "".join("} %s;\n" % b.name for b, _, _, _ in reversed(path))
    source = _Piece(opening + "\n" + " " * column + piece + "\n" + closing, main_file,
                    top_line + line - 1)
    saved_lexer = fea_parser.IncludingLexer
    fea_parser.IncludingLexer = _lexer_class(folders, not _needs_own_lexer(piece))
    try:
        parser = fea_parser.Parser(source, glyphNames=glyphs)
        classes, lookups, anchors, values, _ = _definitions_before(
            (), *[b.statements[:k] for b, k, _, _ in path], known=last.known_before(first))
        for table, known in ((parser.glyphclasses_, classes), (parser.lookups_, lookups),
                             (parser.anchors_, anchors), (parser.valuerecords_, values)):
            for name, item in known.items():
                table.define(name, item)
        read = parser.parse()
    except Exception:  # the statements at the top are read again
        return None
    finally:
        fea_parser.IncludingLexer = saved_lexer
    if parser.missing:
        return None
    statements = read.statements
    for _ in path:
        if len(statements) != 1 or type(statements[0]) not in (ast.FeatureBlock, ast.LookupBlock):
            return None
        statements = statements[0].statements
    if (any(isinstance(st, _blocks() + substitutions) for st in statements)
            or _changes_definitions(statements) != before):
        return None
    # Where the statements read stand, reckoned from the block's line.
    lines = _line_starts(text, line0, new_stop)
    read_at = offsets(statements)
    if read_at is None or any(not begin <= at < new_stop for at in read_at):
        return None
    # Copies of the blocks, the innermost first, each holding the next.
    held = None
    for b, k, e, _ in reversed(path):
        made = copy.copy(b)
        made.statements = (b.statements[:k] + (statements if held is None else [held]) +
                           b.statements[e:])
        held = made
    tree = ast.FeatureFile()
    tree.markClasses = last.tree.markClasses
    tree.statements = (last.tree.statements[:first] + [held] +
                       last.tree.statements[first + 1:])
    shift = len(text) - len(old)
    new_starts = starts[:first + 1] + [at + shift for at in starts[first + 1:]]
    # Pair positioning rules replaced by others inside a named lookup block
    # (which holds rules of one type only, and keeps its rules in a lookup
    # of their own, apart from every rule outside it) make GPOS lookups
    # alone: the GSUB built is the one of the last reading's tree.
    pairs_only = (type(block) is ast.LookupBlock and statements and
                  all(type(st) is ast.PairPosStatement for st in replaced + statements))
    return _Reading(glyphs, text, tree, new_starts, len(statements), last.known_up_to(first),
                    last.tree if pairs_only else None)


# The GSUB of the last build: the tree built, what else decides the GSUB
# (glyph order, the option of older contextual rules, the reserved name
# IDs), its bytes (None: none made), its part of the maximum context, and
# whether the build said nothing.
_last_gsub = None


def _build(glyphs, main_file, tree, old_context, reserved, messages, gsub_of=None):
    """The result of building the tree (see compile()), the messages of the
    build put in messages; raises FeatureLibError. gsub_of: a tree whose
    GSUB this tree's is; when the last build was of that tree and said
    nothing, its GSUB is taken and none is built."""
    global _last_gsub
    from fontTools.otlLib.maxContextCalc import maxCtxFont
    from fontTools.ttLib import TTFont, newTable

    result = {"GSUB": None, "GPOS": None, "GDEF": None, "messages": messages, "fatal": None,
              "missing": [], "maxContext": 0}
    font = TTFont()
    font.setGlyphOrder(list(glyphs))
    # The font's own name IDs stand in the table, so that the names the
    # feature parameters make take others.
    reserved = frozenset(reserved)
    font["name"] = newTable("name")
    font["name"].names = []
    for name_id in sorted(reserved):
        font["name"].setName(" ", name_id, 3, 1, 0x409)
    last = _last_gsub
    _last_gsub = None
    # Without GSUB the builder makes no lookup, feature or script of it
    # (nor of aalt), and nothing of the other tables depends on them.
    gsub = (last if gsub_of is not None and last is not None and last[0] is gsub_of and
            last[6] and last[1:4] == (glyphs, bool(old_context), reserved) else None)
    handler = _Messages(messages)
    logger = logging.getLogger("fontTools")
    logger.addHandler(handler)
    try:
        builder = _builder_class()(font, main_file)
        builder.parseTree = tree
        builder.build(tables={"GPOS", "GDEF", "name"} if gsub else {"GSUB", "GPOS", "GDEF", "name"})
    finally:
        logger.removeHandler(handler)
    systems = empty_systems(tree)
    add_empty_systems(font, [s for s in systems if s[0] != "GSUB"] if gsub else systems)
    fill_empty_sets(font)
    result["names"] = _feature_names(font, builder, reserved)
    for tag in ("GSUB", "GPOS"):
        if tag in font:
            if old_context:
                reverse_backtracks(font[tag].table)
    # The maximum context of each table, GSUB's first (maxCtxFont's order).
    context = {tag: maxCtxFont({tag: font[tag]}) for tag in ("GSUB", "GPOS") if tag in font}
    if gsub:
        result["GSUB"] = gsub[4]
        if gsub[4] is not None or gsub[5] is not None:
            context["GSUB"] = gsub[5]
    if context:
        result["maxContext"] = max(context.values())
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            data = _compiled(font, tag, glyphs)
            if data:
                result[tag] = data
    _last_gsub = (tree, list(glyphs), bool(old_context), reserved, result["GSUB"],
                  context.get("GSUB"), not messages)
    return result


# The tables of the last build whose compiled bytes are kept, each with the
# glyph order, the table pickled as it stood before it was compiled (the
# compile changes it) and the bytes. An edit of positioning (a kerning edit
# above all) builds the same GSUB and GDEF again, and compiling GSUB costs
# as much as a tenth of the whole compile. The pickle holds every object of
# the table with its class, values and shared parts, so a table that
# pickles the same compiles to the same bytes. GPOS, which those edits
# change, is compiled always: pickling it costs a quarter of compiling it.
_KEPT_TABLES = ("GSUB", "GDEF")
_kept_tables = {}


def _compiled(font, tag, glyphs):
    """The bytes of font[tag], those kept from the last build when the
    table is the same as it was then."""
    if tag not in _KEPT_TABLES:
        return font[tag].compile(font)
    import pickle
    try:
        state = pickle.dumps(font[tag].table, pickle.HIGHEST_PROTOCOL)
    except Exception:  # a table that cannot be pickled is compiled
        state = None
    kept = _kept_tables.pop(tag, None)
    if state is not None and kept is not None and kept[1] == state and kept[0] == glyphs:
        _kept_tables[tag] = kept
        return kept[2]
    data = font[tag].compile(font)
    if state is not None:
        _kept_tables[tag] = (list(glyphs), state, data)
    return data


def _compile(glyphs, font_name, main_file, folders, old_context, reserved=()):
    global _last_reading, read_in_part
    read_in_part = None
    _keep_out_lxml()
    _usable_lexer()
    from fontTools.feaLib import parser as fea_parser
    from fontTools.feaLib.error import FeatureLibError

    glyphs = list(glyphs)
    try:
        text = adapt_text(_file_text(main_file))
    except (OSError, ValueError):
        text = None
    reading = _reread(glyphs, text, main_file, folders) if text is not None else None
    if reading is not None:
        # Built from the tree read in part as from one read whole; a build
        # that fails or says anything is done again from the whole text,
        # so that every message and its place are those of that reading.
        try:
            built = _build(glyphs, main_file, reading.tree, old_context, reserved, [],
                           reading.gsub_of)
        except Exception:
            built = None
        if built is not None and not built["messages"]:
            _last_reading = reading
            read_in_part = reading.read_again
            return built
    messages = []
    saved_lexer = fea_parser.IncludingLexer
    fea_parser.IncludingLexer = _lexer_class(folders, _plain_text(main_file))
    parser = None
    handler = _Messages(messages)
    logger = logging.getLogger("fontTools")
    logger.addHandler(handler)
    try:
        parser = fea_parser.Parser(main_file, glyphNames=glyphs)
        tree = parser.parse()
    except FeatureLibError as error:
        return _failed(error, parser, messages)
    finally:
        fea_parser.IncludingLexer = saved_lexer
        logger.removeHandler(handler)
    if text is not None:
        _last_reading = _Reading(glyphs, text, tree)
    try:
        return _build(glyphs, main_file, tree, old_context, reserved, messages)
    except FeatureLibError as error:
        return _failed(error, None, messages)


def _failed(error, parser, messages):
    """The result of a compile that stopped at error."""
    result = {"GSUB": None, "GPOS": None, "GDEF": None, "messages": messages, "fatal": None,
              "missing": [], "maxContext": 0}
    file, line, column = _location(error)
    if parser is not None and parser.missing:
        result["missing"] = list(parser.missing)
        file, line, column = _place(next(iter(parser.missing.values())))
    messages.append((2, str(error), file, line, column))
    messages.append((3, "aborting because of errors", file, line, column))
    result["fatal"] = (file, line)
    return result


def compile(glyphs, font_name, main_file, folders, old_context, reserved=()):
    """glyphs: the glyph names in font order; folders: where includes are
    looked for, in order; reserved: the name IDs the font's own name
    records hold. A dictionary of the results (see the editor's feature
    compiler). Script tracing is off while it runs, and so is the
    collector of reference cycles: a compile makes hundreds of thousands of
    objects, which set it off again and again, each time going through
    every object of the interpreter (a fifth of a compile of DejaVu Sans
    after a kerning edit); the cycles it leaves are collected after it."""
    import gc
    trace = sys.gettrace()
    sys.settrace(None)
    collecting = gc.isenabled()
    gc.disable()
    try:
        return _compile(glyphs, font_name, main_file, folders, old_context, reserved)
    finally:
        if collecting:
            gc.enable()
        sys.settrace(trace)


def _identity():
    import fontTools
    root = os.path.dirname(os.path.abspath(fontTools.__file__))
    parent = os.path.dirname(root)
    places = []
    for entry in sys.path:
        entry = os.path.abspath(entry or os.getcwd())
        if entry == parent:
            break
        places.append(entry)
    try:
        import site
        if site.ENABLE_USER_SITE:
            user = os.path.abspath(site.getusersitepackages())
            if user != parent and user not in places:
                places.append(user)
    except Exception:
        pass
    absent = []
    for place in places:
        for name in ("fontTools", "fontTools.py", "fontTools.pth"):
            absent.append(os.path.join(place, name))
    version = "Python %s; fontTools %s" % (sys.version, getattr(fontTools, "version", "?"))
    return version, [root], absent


def identity():
    """What compiled results depend on besides the input, for the editor's
    cache of them: the versions of the interpreter and fontTools, the
    package folder fontTools was loaded from (whose files the cache
    checks), and the places on the module path where another fontTools
    would be found first, which must stay empty."""
    trace = sys.gettrace()
    sys.settrace(None)
    try:
        return _identity()
    finally:
        sys.settrace(trace)

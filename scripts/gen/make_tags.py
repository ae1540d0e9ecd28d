#!/usr/bin/python3
"""Generates the tag name file data/data/tags.txt: the display names of the
registered OpenType script, language-system and feature tags, which the
feature-text and VOLT writers add as comments and names.

Each line is one record of three quoted fields, each followed by a comma:
  "SCRIPT","Latin","latn",
The kind word is SCRIPT, LANGUAGE or FEATURE; names hold at most 63
characters (and no double quote or comma); a last line "END", ends the file.

Script tags and names come from fontTools' Unicode script data (every
Unicode script with its OpenType tags; the newer tag of a script, such as
dev2, is named "<script> v.2"); the language-system and feature tags are the
registered ones listed below.

Run:  /usr/bin/python3 scripts/gen/make_tags.py [--out FILE] [--check]
"""

import argparse
import os
import sys

from fontTools import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Scripts whose OpenType tags fontTools does not derive from Unicode data.
EXTRA_SCRIPTS = [("DFLT", "Default"), ("math", "Mathematical Alphanumeric Symbols"),
                 ("musc", "Musical Symbols")]

LANGUAGES = [
    ("ABK ", "Abkhazian"), ("AFK ", "Afrikaans"), ("AFR ", "Afar"), ("AMH ", "Amharic"),
    ("ARA ", "Arabic"), ("ASM ", "Assamese"), ("AZE ", "Azerbaijani"), ("BEL ", "Belarussian"),
    ("BEN ", "Bengali"), ("BGR ", "Bulgarian"), ("BOS ", "Bosnian"), ("BRE ", "Breton"),
    ("BRM ", "Burmese"), ("CAT ", "Catalan"), ("CHE ", "Chechen"), ("CHR ", "Cherokee"),
    ("COP ", "Coptic"), ("CSY ", "Czech"), ("DAN ", "Danish"), ("DEU ", "German"),
    ("DZN ", "Dzongkha"), ("ELL ", "Greek"), ("ENG ", "English"), ("ESP ", "Spanish"),
    ("ETI ", "Estonian"), ("EUQ ", "Basque"), ("FAR ", "Persian"), ("FIN ", "Finnish"),
    ("FOS ", "Faroese"), ("FRA ", "French"), ("FRI ", "Frisian"), ("GAE ", "Scottish Gaelic"),
    ("GAL ", "Galician"), ("GRN ", "Greenlandic"), ("GUJ ", "Gujarati"), ("HAU ", "Hausa"),
    ("HIN ", "Hindi"), ("HRV ", "Croatian"), ("HUN ", "Hungarian"), ("HYE ", "Armenian"),
    ("IPPH", "IPA Phonetic"), ("IRI ", "Irish"), ("ISL ", "Icelandic"), ("ITA ", "Italian"),
    ("IWR ", "Hebrew"), ("JAN ", "Japanese"), ("KAN ", "Kannada"), ("KAT ", "Georgian"),
    ("KAZ ", "Kazakh"), ("KHM ", "Khmer"), ("KIR ", "Kirghiz"), ("KOR ", "Korean"),
    ("KUR ", "Kurdish"), ("LAO ", "Lao"), ("LAT ", "Latin"), ("LTH ", "Lithuanian"),
    ("LVI ", "Latvian"), ("MAL ", "Malayalam Traditional"), ("MAR ", "Marathi"),
    ("MKD ", "Macedonian"), ("MLR ", "Malayalam Reformed"), ("MLY ", "Malay"),
    ("MNG ", "Mongolian"), ("MOL ", "Moldavian"), ("MTS ", "Maltese"), ("NEP ", "Nepali"),
    ("NLD ", "Dutch"), ("NOR ", "Norwegian"), ("NSM ", "Northern Sami"), ("ORI ", "Odia"),
    ("PAN ", "Punjabi"), ("PAS ", "Pashto"), ("PLK ", "Polish"), ("PTG ", "Portuguese"),
    ("ROM ", "Romanian"), ("RUS ", "Russian"), ("SAN ", "Sanskrit"), ("SKY ", "Slovak"),
    ("SLV ", "Slovenian"), ("SML ", "Somali"), ("SND ", "Sindhi"), ("SNH ", "Sinhala"),
    ("SQI ", "Albanian"), ("SRB ", "Serbian"), ("SVE ", "Swedish"), ("SWK ", "Swahili"),
    ("SYR ", "Syriac"), ("TAJ ", "Tajiki"), ("TAM ", "Tamil"), ("TAT ", "Tatar"),
    ("TEL ", "Telugu"), ("THA ", "Thai"), ("TIB ", "Tibetan"), ("TRK ", "Turkish"),
    ("TUA ", "Turoyo Aramaic"), ("TKM ", "Turkmen"), ("UKR ", "Ukrainian"), ("URD ", "Urdu"),
    ("UYG ", "Uyghur"), ("UZB ", "Uzbek"), ("VIT ", "Vietnamese"), ("WEL ", "Welsh"),
    ("YBA ", "Yoruba"), ("YCR ", "Y-Cree"), ("ZHH ", "Chinese Traditional Hong Kong SAR"),
    ("ZHP ", "Chinese Phonetic"), ("ZHS ", "Chinese Simplified"),
    ("ZHT ", "Chinese Traditional"), ("ZUL ", "Zulu"),
]

FEATURES = [
    ("aalt", "Access All Alternates"), ("abvf", "Above-base Forms"),
    ("abvm", "Above-base Mark Positioning"), ("abvs", "Above-base Substitutions"),
    ("afrc", "Alternative Fractions"), ("akhn", "Akhand"), ("blwf", "Below-base Forms"),
    ("blwm", "Below-base Mark Positioning"), ("blws", "Below-base Substitutions"),
    ("c2pc", "Petite Capitals From Capitals"), ("c2sc", "Small Capitals From Capitals"),
    ("calt", "Contextual Alternates"), ("case", "Case-Sensitive Forms"),
    ("ccmp", "Glyph Composition / Decomposition"), ("cfar", "Conjunct Form After Ro"),
    ("chws", "Contextual Half-width Spacing"), ("cjct", "Conjunct Forms"),
    ("clig", "Contextual Ligatures"), ("cpct", "Centered CJK Punctuation"),
    ("cpsp", "Capital Spacing"), ("cswh", "Contextual Swash"), ("curs", "Cursive Positioning"),
    ("dist", "Distances"), ("dlig", "Discretionary Ligatures"), ("dnom", "Denominators"),
    ("dtls", "Dotless Forms"), ("expt", "Expert Forms"), ("falt", "Final Glyph on Line Alternates"),
    ("fin2", "Terminal Forms #2"), ("fin3", "Terminal Forms #3"), ("fina", "Terminal Forms"),
    ("flac", "Flattened Accent Forms"), ("frac", "Fractions"), ("fwid", "Full Widths"),
    ("half", "Half Forms"), ("haln", "Halant Forms"), ("halt", "Alternate Half Widths"),
    ("hist", "Historical Forms"), ("hkna", "Horizontal Kana Alternates"),
    ("hlig", "Historical Ligatures"), ("hngl", "Hangul"),
    ("hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)"), ("hwid", "Half Widths"),
    ("init", "Initial Forms"), ("isol", "Isolated Forms"), ("ital", "Italics"),
    ("jalt", "Justification Alternates"), ("jp78", "JIS78 Forms"), ("jp83", "JIS83 Forms"),
    ("jp90", "JIS90 Forms"), ("jp04", "JIS2004 Forms"), ("kern", "Kerning"),
    ("lfbd", "Left Bounds"), ("liga", "Standard Ligatures"), ("ljmo", "Leading Jamo Forms"),
    ("lnum", "Lining Figures"), ("locl", "Localized Forms"), ("ltra", "Left-to-right alternates"),
    ("ltrm", "Left-to-right mirrored forms"), ("mark", "Mark Positioning"),
    ("med2", "Medial Forms #2"), ("medi", "Medial Forms"), ("mgrk", "Mathematical Greek"),
    ("mkmk", "Mark to Mark Positioning"), ("mset", "Mark Positioning via Substitution"),
    ("nalt", "Alternate Annotation Forms"), ("nlck", "NLC Kanji Forms"),
    ("nukt", "Nukta Forms"), ("numr", "Numerators"), ("onum", "Oldstyle Figures"),
    ("opbd", "Optical Bounds"), ("ordn", "Ordinals"), ("ornm", "Ornaments"),
    ("palt", "Proportional Alternate Widths"), ("pcap", "Petite Capitals"),
    ("pkna", "Proportional Kana"), ("pnum", "Proportional Figures"),
    ("pref", "Pre-base Forms"), ("pres", "Pre-base Substitutions"),
    ("pstf", "Post-base Forms"), ("psts", "Post-base Substitutions"),
    ("pwid", "Proportional Widths"), ("qwid", "Quarter Widths"), ("rand", "Randomize"),
    ("rclt", "Required Contextual Alternates"), ("rkrf", "Rakar Forms"),
    ("rlig", "Required Ligatures"), ("rphf", "Reph Form"), ("rtbd", "Right Bounds"),
    ("rtla", "Right-to-left alternates"), ("rtlm", "Right-to-left mirrored forms"),
    ("ruby", "Ruby Notation Forms"), ("rvrn", "Required Variation Alternates"),
    ("salt", "Stylistic Alternates"), ("sinf", "Scientific Inferiors"),
    ("size", "Optical size"), ("smcp", "Small Capitals"), ("smpl", "Simplified Forms"),
    ("ssty", "Math script style alternates"), ("stch", "Stretching Glyph Decomposition"),
    ("subs", "Subscript"), ("sups", "Superscript"), ("swsh", "Swash"), ("titl", "Titling"),
    ("tjmo", "Trailing Jamo Forms"), ("tnam", "Traditional Name Forms"),
    ("tnum", "Tabular Figures"), ("trad", "Traditional Forms"), ("twid", "Third Widths"),
    ("unic", "Unicase"), ("valt", "Alternate Vertical Metrics"),
    ("vatu", "Vattu Variants"), ("vchw", "Vertical Contextual Half-width Spacing"),
    ("vert", "Vertical Writing"), ("vhal", "Alternate Vertical Half Metrics"),
    ("vjmo", "Vowel Jamo Forms"), ("vkna", "Vertical Kana Alternates"),
    ("vkrn", "Vertical Kerning"), ("vpal", "Proportional Alternate Vertical Metrics"),
    ("vrt2", "Vertical Alternates and Rotation"), ("vrtr", "Vertical Alternates for Rotation"),
    ("zero", "Slashed Zero"),
] + [("ss%02d" % i, "Stylistic Set %d" % i) for i in range(1, 21)] + [
    ("cv%02d" % i, "Character Variant %d" % i) for i in range(1, 100)]


def scripts():
    """(tag, name) of every script fontTools knows an OpenType tag for."""
    seen = {}
    for code in sorted(unicodedata.Scripts.NAMES):
        if code in ("Zinh", "Zyyy", "Zzzz"):
            continue
        name = unicodedata.script_name(code).replace("_", " ")
        tags = unicodedata.ot_tags_from_script(code)
        for i, tag in enumerate(tags):
            tag = tag.ljust(4)
            if tag in seen or tag == "DFLT":
                continue
            # The first tag is the newest (dev2 before deva).
            label = name + (" v.2" if len(tags) > 1 and i == 0 else "")
            seen[tag] = label
    for tag, name in EXTRA_SCRIPTS:
        seen.setdefault(tag, name)
    return sorted(seen.items())


def render():
    lines = []
    for kind, records in (("SCRIPT", scripts()), ("LANGUAGE", LANGUAGES),
                          ("FEATURE", FEATURES)):
        for tag, name in records:
            assert len(tag) == 4 and '"' not in name and "," not in name and len(name) < 64, tag
            lines.append('"%s","%s","%s",\n' % (kind, name, tag))
    lines.append('"END",\n')
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "data", "tags.txt"))
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when the file differs from what would be written")
    args = parser.parse_args()
    text = render()
    if args.check:
        with open(args.out, encoding="ascii") as f:
            if f.read() != text:
                print("%s is out of date: run scripts/gen/make_tags.py" % args.out)
                return 1
        return 0
    with open(args.out, "w", encoding="ascii", newline="") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

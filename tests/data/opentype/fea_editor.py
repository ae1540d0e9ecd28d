"""feaLib as the editor's compiler reads feature text: with its reading of
tags in double quotes (" RQD", a tag plain feature files cannot hold) and of
the older spellings. The oracles that compile the editor's feature text
call install() before they build; everything else stays feaLib's.
"""

import os
import sys


def install(fea_path=None):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "..", "..", "data", "python"))
    import kvfeac
    from fontTools.feaLib import parser
    folder = os.path.dirname(os.path.abspath(fea_path)) if fea_path else os.getcwd()
    parser.IncludingLexer = kvfeac._lexer_class([folder])

#!/usr/bin/python3
"""Cuts a weight of the text typeface down to the scripts and symbols the app shows.

    cut_text_font.py FONT OUTPUT FAMILY UNICODES

UNICODES is a comma-separated list of code points and ranges (U+0370-03FF). The layout features
that text is shaped with by default stay, but for the fraction forms, which nothing asks for. The
cut is named FAMILY (font_names.py says why).
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

from font_names import rename_family


def main(font_path, output, family, unicodes):
    font = TTFont(font_path)
    old_family = font["name"].getDebugName(16) or font["name"].getDebugName(1)
    options = subset.Options()
    options.layout_features = [feature for feature in options.layout_features
                               if feature not in ("frac", "numr", "dnom")]
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=subset.parse_unicodes(unicodes))
    cutter.subset(font)
    rename_family(font, old_family, family)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])

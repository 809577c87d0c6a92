#!/usr/bin/python3
"""Cuts the Material Icons font down to the icons the app draws.

    cut_icon_font.py FONT OUTPUT FAMILY SOURCE...

An icon is kept when a source names it: a quoted string equal to one of the font's ligatures
("play_arrow", as Icon.qml draws them) or a code point written as QChar(0x...) or \\uXXXX. The
letters that spell the kept names stay, with the required-ligature feature that joins them. The
cut is named FAMILY (font_names.py says why).
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

from font_names import rename_family

QUOTED = re.compile(r"""["']([a-z0-9_]+)["']""")
CODE_POINT = re.compile(r"QChar\(0x([0-9a-fA-F]{4,5})\)|\\u([0-9a-fA-F]{4})")


def ligatures(font):
    """Every ligature of the font, as the text that forms it mapped to its glyph."""
    names = {glyph: chr(code) for code, glyph in font.getBestCmap().items()}
    found = {}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if lookup.LookupType == 7:
                table = table.ExtSubTable
            for first, entries in getattr(table, "ligatures", {}).items():
                for entry in entries:
                    glyphs = [first, *entry.Component]
                    if all(glyph in names for glyph in glyphs):
                        found["".join(names[glyph] for glyph in glyphs)] = entry.LigGlyph
    return found


def main(font_path, output, family, sources):
    font = TTFont(font_path)
    by_name = ligatures(font)
    cmap = font.getBestCmap()
    names, code_points = set(), set()
    for path in sources:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        names.update(word for word in QUOTED.findall(text) if word in by_name)
        for match in CODE_POINT.finditer(text):
            code = int(match.group(1) or match.group(2), 16)
            if code in cmap:
                code_points.add(code)
    if not names:
        sys.exit("no icon names found in the sources")

    options = subset.Options()
    options.layout_features = ["rlig", "liga"]
    # Only the ligatures kept here: the letters alone would otherwise bring every icon back.
    options.layout_closure = False
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    cutter = subset.Subsetter(options)
    letters = {ord(letter) for name in names for letter in name}
    cutter.populate(glyphs=[by_name[name] for name in sorted(names)], unicodes=sorted(letters | code_points))
    cutter.subset(font)
    rename_family(font, font["name"].getDebugName(1), family)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])

"""Gives a cut typeface a family name of the app's own.

A typeface embedded under its published name competes with the same family installed on the
system, and the toolkit may pick the system's copy: the full font, bigger to open and to keep,
instead of the cut one. Under a name of its own the embedded cut is the one drawn everywhere.
"""


def rename_family(font, old, new):
    """Renames family `old` to `new` in the name table and, for a CFF font, in its CFF names."""
    postscript_old, postscript_new = old.replace(" ", ""), new.replace(" ", "")
    for record in font["name"].names:
        text = record.toUnicode()
        if record.nameID in (3, 6, 20):  # unique ID and PostScript names: no spaces
            renamed = text.replace(postscript_old, postscript_new, 1)
        elif record.nameID in (1, 4, 16, 18, 21):  # family, full name, typographic family
            renamed = text.replace(old, new, 1)
        else:
            continue
        if renamed != text:
            record.string = renamed
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [name.replace(postscript_old, postscript_new, 1) for name in cff.fontNames]
        top = cff.topDictIndex[0]
        for key in ("FamilyName", "FullName"):
            if hasattr(top, key):
                setattr(top, key, getattr(top, key).replace(old, new, 1))

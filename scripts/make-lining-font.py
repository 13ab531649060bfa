#!/usr/bin/python3
"""Makes a copy of an OpenType font whose default digits are its lining figures.

usage: make-lining-font.py SOURCE.otf TARGET.otf FAMILY

The font's own lining-figure substitution (its "lnum" feature) decides which glyph each
character takes; the character map then points at those glyphs, so every program shows
them without asking for the feature. The copy is renamed FAMILY throughout (the names
table and the CFF names), as the SIL Open Font License asks of a modified version; the
copyright and licence entries stay as they are.
"""

import sys

from fontTools.ttLib import TTFont


def lining_substitutions(font):
    gsub = font["GSUB"].table
    mapping = {}
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "lnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for table in lookup.SubTable:
                # An extension lookup wraps the substitution it holds.
                table = getattr(table, "ExtSubTable", table)
                mapping.update(getattr(table, "mapping", {}) or {})
    return mapping


def rename(font, old_family, family):
    style = font["name"].getDebugName(2) or "Regular"
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    names = {
        1: family,
        3: postscript,
        4: family + " " + style,
        6: postscript,
        16: family,
        17: style,
        18: family + " " + style,
    }
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font["name"].setName(
        "Modified from " + old_family + ": lining figures as the default digits",
        10, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FamilyName = family
        top.FullName = family + " " + style
        top.FontName = postscript


def main(source, target, family):
    font = TTFont(source)
    old_family = font["name"].getDebugName(16) or font["name"].getDebugName(1)
    mapping = lining_substitutions(font)
    digits = [ord(c) for c in "0123456789"]
    changed = 0
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code in digits:
            glyph = table.cmap.get(code)
            if glyph in mapping:
                table.cmap[code] = mapping[glyph]
                changed += 1
    if changed == 0:
        sys.exit(source + ": no lining figures to take (no lnum substitution of the digits)")
    rename(font, old_family, family)
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    main(*sys.argv[1:])

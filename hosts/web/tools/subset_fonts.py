#!/usr/bin/python3
"""Cuts the game's fonts down to the glyphs its texts use.

A full Chinese font is some 15 MB; the page ships only the characters that
occur in the game's code and authored content (every non-ASCII character in
screens/, app/ and content/), plus printable ASCII. The engine's Label looks
for "fonts/<name>.ttf" in the resource tree before any system font, so the
results go to <out>/fonts/kai.ttf (LXGW WenKai), <out>/fonts/ukai.ttf (AR PL
UKai, only for characters LXGW WenKai lacks) and <out>/fonts/arial.ttf.

A cut font is a modified version under the SIL Open Font License, which may
not carry a Reserved Font Name ("LXGW", "Liberation"), so every cut font is
renamed ("Bimo Kai Subset" and so on); the copyright and licence notices stay.

Usage: subset_fonts.py <source root> <out folder>
"""
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

KAI = "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf"
KAI_FALLBACK = "/usr/share/fonts/truetype/arphic/ukai.ttc"
LATIN = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
TEXT_FOLDERS = ("screens", "app", "content")
TEXT_SUFFIXES = (".cpp", ".h", ".json", ".txt", ".md")
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def game_characters(root):
    found = set()
    for folder in TEXT_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(directory, name), encoding="utf-8", errors="ignore") as f:
                    found.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    return "".join(sorted(found))


# The name table's family, subfamily-free full name, unique id, PostScript
# name and typographic family: every record that names the font itself.
NAMING_IDS = (1, 3, 4, 6, 16, 18, 21)


def rename(font, family):
    postscript = family.replace(" ", "")
    names = font["name"]
    for record in list(names.names):
        if record.nameID in NAMING_IDS:
            names.removeNames(nameID=record.nameID)
    for name_id, text in ((1, family), (3, postscript + "-Regular"), (4, family),
                          (6, postscript + "-Regular"), (16, family)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    if "CFF " in font:
        font["CFF "].cff.fontNames = [postscript + "-Regular"]


def cut(source, font_number, text, target, family):
    options = subset.Options()
    options.font_number = font_number
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    rename(font, family)
    subset.save_font(font, target, options)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    # Tables fontTools cannot cut (a font editor's timestamp) are dropped
    # with a warning each time; nothing the game needs.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    root, out = sys.argv[1], sys.argv[2]
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    characters = game_characters(root)
    cut(KAI, 0, ASCII + characters, os.path.join(fonts, "kai.ttf"),
        "Bimo Kai Subset")
    kai = TTFont(KAI, lazy=True).getBestCmap()
    # Always written, so the page never looks for the stand-in elsewhere.
    cut(KAI_FALLBACK, 0, " " + "".join(c for c in characters if ord(c) not in kai),
        os.path.join(fonts, "ukai.ttf"), "Bimo Kai Fallback Subset")
    cut(LATIN, 0, ASCII + "".join(c for c in characters if ord(c) < 0x250),
        os.path.join(fonts, "arial.ttf"), "Bimo Sans Subset")
    print("fonts: %d characters besides ASCII" % len(characters))


if __name__ == "__main__":
    main()

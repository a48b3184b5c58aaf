#!/usr/bin/env python3
"""Writes the crafted edge cases of each fuzz target's committed corpus
(data/corpus/<target>/). Each is a small file that walks into a known trap:
sizes that ask for gigabytes, decompression bombs, truncations, zero sizes,
ids past the end, deep nesting. Run again after changing it; the files are
committed so the replay test needs no generator."""
import base64, os, struct, sys, zlib

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "data", "corpus")


def put(target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(kind, body, length=None):
    n = len(body) if length is None else length
    return struct.pack(">I", n) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(w, h, idat, depth=8, colour=6, length=None):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat, length) +
            chunk(b"IEND", b""))


def rows(w, h, bpp=4):
    return b"".join(b"\0" + bytes([0x80] * (w * bpp)) for _ in range(h))


good = png(2, 2, zlib.compress(rows(2, 2)))
put("png", "good_2x2.png", good)
put("png", "idat_asks_2gib.png", png(1, 1, zlib.compress(rows(1, 1)), length=0x80000000))
put("png", "zlib_bomb.png", png(1, 1, zlib.compress(bytes(8 << 20), 9)))
put("png", "huge_size.png", png(100000, 100000, zlib.compress(rows(1, 1))))
put("png", "zero_width.png", png(0, 4, zlib.compress(rows(1, 1))))
put("png", "empty_idat.png", png(2, 2, b""))
put("png", "truncated.png", good[: len(good) // 2])
put("png", "sixteen_bit_grey.png", png(2, 2, zlib.compress(rows(2, 2, 2)), depth=16, colour=0))
put("png", "palette_without_plte.png", png(2, 2, zlib.compress(rows(2, 2, 1)), colour=3))
# Within the texel cap, but its filtered rows would need just over 64 MB.
put("png", "rows_over_allocation_cap.png", png(4096, 4096, zlib.compress(rows(1, 1))))


# Within the limits, each refused for what it is: a CRC that does not match,
# no end chunk, a header that is not first, a side over the limit.
bad_crc = bytearray(good)
bad_crc[45] ^= 1
put("png", "bad_crc.png", bytes(bad_crc))
put("png", "no_iend.png", good[:-12])
put("png", "header_not_first.png", b"\x89PNG\r\n\x1a\n" + chunk(b"gAMA", b"\0\0\0\1") + good[8:])
put("png", "over_wide.png", png(20000, 1, zlib.compress(rows(1, 1))))
# A small file whose last chunk claims 2 GB: the decoder grew its buffer to
# the claim before finding the bytes were not there.
put("png", "last_chunk_claims_2gib.png", good[:-12] + struct.pack(">I", 0x80000000) + b"tEXt" +
    b"a\0b")
# At the texel limit, read by the general decoder (a suggested palette): its
# rows need just over 64 MB, which once ran out of room and said "outofmem".
put("png", "at_the_limit_with_palette.png",
    b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4096, 4096, 8, 6, 0, 0, 0)) +
    chunk(b"PLTE", b"\0\0\0") + chunk(b"IDAT", zlib.compress(rows(4096, 4096), 9)) +
    chunk(b"IEND", b""))


def jpeg_segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


sof = lambda w, h: jpeg_segment(0xC0, struct.pack(">BHHB", 8, h, w, 1) + b"\x01\x11\x00")
dqt = jpeg_segment(0xDB, b"\x00" + bytes([1] * 64))
dht_ok = jpeg_segment(0xC4, b"\x00" + bytes([0, 1] + [0] * 14) + b"\x00")
dht_over = jpeg_segment(0xC4, b"\x00" + bytes([255] * 16) + bytes(300))
sos = jpeg_segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
put("jpeg", "tiny.jpg", b"\xff\xd8" + dqt + sof(1, 1) + dht_ok +
    jpeg_segment(0xC4, b"\x10" + bytes([0, 1] + [0] * 14) + b"\x00") + sos + b"\x00\x00\xff\xd9")
put("jpeg", "huge_size.jpg", b"\xff\xd8" + dqt + sof(65500, 65500) + dht_ok + sos + b"\xff\xd9")
put("jpeg", "huffman_overflow.jpg", b"\xff\xd8" + dqt + sof(8, 8) + dht_over + sos + b"\xff\xd9")
put("jpeg", "zero_size.jpg", b"\xff\xd8" + dqt + sof(0, 0) + sos + b"\xff\xd9")
put("jpeg", "truncated.jpg", b"\xff\xd8" + dqt + sof(8, 8)[:5])
put("jpeg", "over_wide.jpg", b"\xff\xd8" + dqt + sof(20000, 1) + dht_ok + sos + b"\xff\xd9")

plist_head = '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">'
put("plist", "deep.plist", plist_head + "<array>" * 5000 + "</array>" * 5000 + "</plist>")
put("plist", "just_too_deep.plist", plist_head + "<dict><key>a</key>" * 70 + "<true/>" +
    "</dict>" * 70 + "</plist>")
put("plist", "mixed.plist", plist_head + "<dict><key>i</key><integer>99999999999999999999"
    "</integer><key>r</key><real>1e999</real><key>d</key><data>QUJD=</data><key>s</key>"
    "<string>&amp;&#x0;&#99999999;</string></dict></plist>")
put("plist", "unclosed.plist", plist_head + "<dict><key>a</key><string>")
# Saved as UTF-16: a NUL in every character, once read as nesting too deep.
put("plist", "utf16.plist",
    ("\ufeff" + plist_head + "<dict><key>a</key><true/></dict></plist>").encode("utf-16-le"))

def atlas(frames):
    body = "".join(f"<key>{n}</key><dict><key>frame</key><string>{r}</string><key>offset</key>"
                   f"<string>{{0,0}}</string><key>rotated</key><{rot}/><key>sourceSize</key>"
                   f"<string>{s}</string></dict>" for n, r, rot, s in frames)
    return (plist_head + "<dict><key>frames</key><dict>" + body + "</dict><key>metadata</key>"
            "<dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            "<string>fuzz.png</string></dict></dict></plist>")

put("atlas", "inside.plist", atlas([("a.png", "{{0,0},{2,2}}", "false", "{2,2}")]))
put("atlas", "outside.plist", atlas([("a.png", "{{3,3},{900,900}}", "true", "{4,4}"),
                                     ("b.png", "{{-5,-5},{-2,2}}", "false", "{0,0}")]))
put("atlas", "huge_source.plist", atlas([("1.png", "{{0,0},{4,4}}", "false",
                                          "{2000000000,2000000000}")]))
put("atlas", "nan.plist", atlas([("a.png", "{{nan,inf},{1e30,-0}}", "true", "{nan,nan}")]))
# A frame wider than int spans on the 4 x 4 picture once hung the compositor;
# frames must lie inside their texture.
put("atlas", "frame_beyond_texture.plist",
    atlas([("a.png", "{{0,0},{100000000,100000000}}", "false", "{100000000,100000000}")]))
# Cut from a picture larger than the one there (the 4 x 4 the harness serves).
put("atlas", "declares_larger_texture.plist",
    atlas([("a.png", "{{0,0},{2,2}}", "false", "{2,2}")]).replace(
        "<key>format</key>", "<key>size</key><string>{64,64}</string><key>format</key>"))


def particle(entries):
    body = "".join(f"<key>{k}</key>{v}" for k, v in entries)
    return plist_head + "<dict>" + body + "</dict></plist>"

put("particle", "firework_like.plist", particle([
    ("maxParticles", "<integer>50</integer>"), ("duration", "<real>0.5</real>"),
    ("life", "<real>1</real>"), ("speed", "<real>100</real>"),
    ("startColor", "<array><real>1</real><real>0.5</real><real>0</real><real>1</real></array>"),
    ("texture", "<string>spark.png</string>"), ("additive", "<true/>")]))
put("particle", "two_billion.plist", particle([
    ("maxParticles", "<integer>2000000000</integer>"), ("emissionRate", "<real>1e9</real>")]))
put("particle", "zero_life.plist", particle([("life", "<real>0</real>"),
                                             ("lifeVariance", "<real>0</real>")]))
put("particle", "radial_nan.plist", particle([
    ("mode", "<string>radial</string>"), ("startRadius", "<real>nan</real>"),
    ("rotatePerSecond", "<real>1e38</real>"), ("startSize", "<real>1e30</real>")]))


def tmx(body, w=2, h=2, tw=2, th=2, extra=""):
    return (f'<?xml version="1.0"?><map version="1.10" orientation="orthogonal" '
            f'renderorder="right-down" width="{w}" height="{h}" tilewidth="{tw}" '
            f'tileheight="{th}" infinite="0"{extra}><tileset firstgid="1" name="t" tilewidth="2" '
            f'tileheight="2" tilecount="4" columns="2"><image source="t.png" width="4" '
            f'height="4"/></tileset>{body}</map>')


def layer(data, encoding="csv", compression=None, w=2, h=2):
    c = f' compression="{compression}"' if compression else ""
    return f'<layer id="1" name="l" width="{w}" height="{h}"><data encoding="{encoding}"{c}>{data}</data></layer>'


gids = struct.pack("<4I", 1, 2, 3, 4)
put("tmx", "csv.tmx", tmx(layer("1,2,3,4") + '<objectgroup name="o"><object id="1" x="1" y="1">'
    '<properties><property name="n" type="int" value="3"/></properties></object></objectgroup>'))
put("tmx", "zlib.tmx", tmx(layer(base64.b64encode(zlib.compress(gids)).decode(), "base64", "zlib")))
put("tmx", "zero_tile_size.tmx", tmx(layer("1,2,3,4"), tw=0, th=0))
put("tmx", "gid_beyond_tilesets.tmx", tmx(layer("1,99,4000000000,3")))
put("tmx", "truncated_base64.tmx", tmx(layer(base64.b64encode(gids).decode()[:-5], "base64")))
put("tmx", "zlib_bomb.tmx", tmx(layer(base64.b64encode(zlib.compress(bytes(16 << 20), 9)).decode(),
                                      "base64", "zlib")))
put("tmx", "huge_layer.tmx", tmx(layer("1", w=100000, h=100000), w=100000, h=100000))
put("tmx", "deep_groups.tmx", tmx('<group>' * 3000 + '</group>' * 3000))
# A stray tile id under the id cap gave a collection tileset four million
# slots (80 MB once drawn); a tileset holds at most 65,536 tiles.
put("tmx", "collection_stray_id.tmx", tmx(layer("1,1,1,1")).replace(
    '<tileset firstgid="1" name="t" tilewidth="2" tileheight="2" tilecount="4" columns="2">'
    '<image source="t.png" width="4" height="4"/></tileset>',
    '<tileset firstgid="1" name="c" tilewidth="2" tileheight="2" tilecount="2" columns="0">'
    '<tile id="0"><image source="a.png" width="2" height="2"/></tile><tile id="4000000">'
    '<image source="b.png" width="2" height="2"/></tile></tileset>'))
# Small files that were once whole-map budgets away from seconds and
# hundreds of megabytes: tilesets of one-texel tiles, and full layers.
one_texel_sets = "".join(
    f'<tileset firstgid="{1 + k * 40000}" name="p{k}" tilewidth="1" tileheight="1">'
    f'<image source="p.png" width="200" height="200"/></tileset>' for k in range(300))
put("tmx", "one_texel_tilesets.tmx", tmx("").replace(
    '<tileset firstgid="1" name="t"', one_texel_sets + '<tileset firstgid="99999999" name="t"'))
full = base64.b64encode(zlib.compress(bytes(4 * 2048 * 2048), 9)).decode()
put("tmx", "full_layers.tmx", tmx(layer(full, "base64", "zlib", 2048, 2048) * 2, 2048, 2048))
put("tmx", "many_objects.tmx", tmx('<objectgroup name="o">' + "<object/>" * 17000 +
                                    "</objectgroup>"))
# Templates: one that the harness serves (a tile object of the map's own
# tileset, overridden in part), and one that is missing.
put("tmx", "template.tmx", tmx(layer("1,2,3,4")).replace(
    '<tileset firstgid="1"', '<tileset firstgid="5" source="t.tsx"/><tileset firstgid="1"') .replace(
    "</map>", '<objectgroup name="o"><object id="1" template="t.tx" x="1" y="2"/>'
    '<object id="2" template="t.tx" name="own" width="9"><properties><property name="p" '
    'type="int" value="2"/></properties><ellipse/></object></objectgroup></map>'))
put("tmx", "missing_template.tmx", tmx(layer("1,2,3,4")).replace(
    "</map>", '<objectgroup name="o"><object id="1" template="none.tx"/></objectgroup></map>'))
put("tmx", "external_loop.tmx", tmx(layer("1,2,3,4")).replace(
    '<tileset firstgid="1"', '<tileset firstgid="5" source="t.tsx"/><tileset firstgid="1"'))

put("tsx", "grid.tsx", '<?xml version="1.0"?><tileset name="s" tilewidth="2" tileheight="2" '
    'spacing="1" margin="1" tilecount="4" columns="2"><tileoffset x="1" y="-1"/>'
    '<image source="s.png" trans="ff00ff" width="4" height="4"/></tileset>')
put("tsx", "zero_tile.tsx", '<tileset name="s" tilewidth="0" tileheight="0" tilecount="4" '
    'columns="0"><image source="s.png" width="4" height="4"/></tileset>')
put("tsx", "huge_count.tsx", '<tileset name="s" tilewidth="1" tileheight="1" tilecount="2000000000" '
    'columns="2000000000" spacing="-7" margin="-3"><image source="s.png" width="2000000000" '
    'height="2000000000"/></tileset>')
put("tsx", "collection_stray_id.tsx", '<tileset name="c" tilewidth="2" tileheight="2" '
    'tilecount="6" columns="0">' + "".join(
        f'<tile id="{i}"><image source="a.png" width="2" height="2"/></tile>'
        for i in (0, 1, 2, 3, 4, 4000000)) + '</tileset>')
put("tsx", "collection.tsx", '<tileset name="c" tilewidth="4" tileheight="4" tilecount="2" '
    'columns="0"><tile id="1"><image source="a.png" width="4" height="4"/></tile>'
    '<tile id="4000000000" x="-1" y="2" width="99" height="99"><image source="b.png"/></tile></tileset>')


def mp3_frame(bitrate_index=9, pad=0):
    header = bytes([0xFF, 0xFB, (bitrate_index << 4) | (pad << 1), 0x44])
    size = 144 * [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320][bitrate_index] * 1000 // 44100 + pad
    return header + bytes(size - 4)

put("mp3", "frames.mp3", mp3_frame() * 3)
put("mp3", "id3_claims_all.mp3", b"ID3\x04\x00\x00\x7f\x7f\x7f\x7f" + mp3_frame())
put("mp3", "xing.mp3", bytes([0xFF, 0xFB, 0x90, 0x44]) + bytes(32) + b"Xing\x00\x00\x00\x0f" +
    struct.pack(">II", 0xFFFFFFFF, 0xFFFFFFFF) + bytes(300))
put("mp3", "lone_sync.mp3", b"\xff\xfb")


def wav(fmt, data_size, data=b"", riff_size=None):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", data_size) + data
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body

pcm = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
put("wav", "short.wav", wav(pcm, 8, bytes(8)))
put("wav", "data_claims_4gib.wav", wav(pcm, 0xFFFFFFFF, bytes(8), riff_size=0xFFFFFFFF))
put("wav", "zero_byte_rate.wav", wav(struct.pack("<HHIIHH", 1, 1, 0, 0, 0, 16), 8, bytes(8)))
put("wav", "chunk_overruns.wav", b"RIFF\x10\x00\x00\x00WAVEfmt \xff\xff\xff\x7f" + pcm)
put("wav", "empty.wav", b"")

put("xml", "deep.xml", "<a>" * 20000)
put("xml", "just_within.xml", "<a>" * 64 + "</a>" * 64)
put("xml", "declarations.xml", '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e "&e;&e;">]>'
    '<!-- c --><x a="&lt;&#1114112;" b=\'q\'><![CDATA[<<]]><?pi x?>&e;</x>')
put("xml", "unterminated_attribute.xml", '<x a="')
put("xml", "utf16.xml", "\ufeff<x a='1'><y/></x>".encode("utf-16-le"))
# Short text, a large tree: more elements than a document may hold.
put("xml", "many_elements.xml", "<x>" + "<a/>" * 262200 + "</x>")

put("inflate", "bomb.zlib", zlib.compress(bytes(32 << 20), 9))
put("inflate", "stored_len_mismatch.raw", b"\x01\x05\x00\x00\x00hello")
put("inflate", "gzip.gz", b"\x1f\x8b\x08\x1f\x00\x00\x00\x00\x00\xff" + b"\xff\xff" + b"x" * 3)
put("inflate", "bad_distance.raw", bytes([0x63, 0x00, 0x03, 0x00]) + bytes(4))

put("base64", "truncated.txt", base64.b64encode(b"checkpoint gids")[:-3])
put("base64", "padding_inside.txt", "QU==JD\nQUJD")
put("base64", "wrapped.txt", "QUJD\n  REVG\r\nR0g=")

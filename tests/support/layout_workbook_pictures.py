#!/usr/bin/python3
"""Opens every picture of an XLSX package with PIL.

Usage: layout_workbook_pictures.py PACKAGE [X,Y ...]
Prints one JSON object: {"pictures": [{"name": "xl/media/image1.bmp", "width": ..., "height":
..., "mode": "RGB"}, ...], "pixels": [[r, g, b], ...]}, the pixels being those of the first
picture at the given points. A picture PIL cannot open is printed to standard error and exits
with status 1.
"""
import io
import json
import sys
import zipfile

from PIL import Image


def main():
    pictures = []
    first = None
    with zipfile.ZipFile(sys.argv[1]) as package:
        for name in sorted(n for n in package.namelist() if n.startswith("xl/media/")):
            image = Image.open(io.BytesIO(package.read(name)))
            image.load()
            pictures.append({"name": name, "width": image.width, "height": image.height, "mode": image.mode})
            if first is None:
                first = image.convert("RGB")
    pixels = []
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        pixels.append(list(first.getpixel((x, y))))
    print(json.dumps({"pictures": pictures, "pixels": pixels}))


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # every fault is the finding
        print("layout_workbook_pictures: %s" % e, file=sys.stderr)
        sys.exit(1)

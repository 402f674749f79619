#!/usr/bin/python3
"""Independent check of a BMP picture: PIL opens it, and it must be an RGB picture of the
given size whose pixels equal the raw RGB bytes (top row first) in the expected file.
Usage: bmp_check.py picture.bmp expected.rgb width height"""
import sys

from PIL import Image


def main():
    path, expected_path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    with Image.open(path) as image:
        image.load()
        if image.format != "BMP":
            sys.exit("not a BMP: %s" % image.format)
        if image.mode != "RGB":
            sys.exit("mode %s, not RGB" % image.mode)
        if image.size != (width, height):
            sys.exit("size %s, not %s" % (image.size, (width, height)))
        actual = image.tobytes()
    with open(expected_path, "rb") as f:
        expected = f.read()
    if actual != expected:
        for i in range(min(len(actual), len(expected)) // 3):
            if actual[3 * i:3 * i + 3] != expected[3 * i:3 * i + 3]:
                sys.exit("pixel (%d, %d) is %s, expected %s" % (i % width, i // width,
                         tuple(actual[3 * i:3 * i + 3]), tuple(expected[3 * i:3 * i + 3])))
        sys.exit("pixel data differ in length")
    print("ok")


main()

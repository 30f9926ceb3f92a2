#!/usr/bin/env python3
"""Finds the on-screen boxes drawn in one colour, so that a script can click real controls.

  find_colour.py SHOT.png RRGGBB [--tolerance N] [--region X,Y,W,H] [--gap N] [--min-size W,H]
                 [--right-to-left]

Prints one line "X Y W H" per box (its bounding rectangle in screen pixels), in reading
order: top to bottom, then left to right, or right to left with --right-to-left (a
mirrored window). Pixels of the colour, within the tolerance per channel, that lie at most
--gap pixels apart (6 unless given) belong to one box, so a bordered button with rounded
corners or an underlined link is one box; a box that lies within another (a large label
inside its button's border) belongs to that one. Exits with status 1 when no box is found.

Reads the picture through ImageMagick's `convert` as a binary PPM, so no imaging module is
needed.
"""

import argparse
import os
import subprocess
import sys


def read_ppm(path, region):
    args = ["convert", path]
    if region:
        x, y, w, h = region
        args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    data = subprocess.run(args + ["ppm:-"], check=True, capture_output=True).stdout
    # Header: "P6", width, height, maxval, each separated by white space, then one byte.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("find_colour: unexpected picture format")
    return int(fields[1]), int(fields[2]), data[pos + 1 :]


def matching_pixels(width, height, pixels, colour, tolerance):
    red, green, blue = colour
    found = set()
    for y in range(height):
        row = pixels[y * width * 3 : (y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if abs(r - red) <= tolerance and abs(g - green) <= tolerance and abs(b - blue) <= tolerance:
                found.add((x, y))
    return found


def boxes(points, gap):
    """Groups points that lie within `gap` of each other; returns their bounding boxes."""
    remaining = set(points)
    result = []
    while remaining:
        start = remaining.pop()
        stack, xs, ys = [start], [start[0]], [start[1]]
        while stack:
            px, py = stack.pop()
            for dx in range(-gap, gap + 1):
                for dy in range(-gap, gap + 1):
                    near = (px + dx, py + dy)
                    if near in remaining:
                        remaining.remove(near)
                        stack.append(near)
                        xs.append(near[0])
                        ys.append(near[1])
        result.append((min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1))
    return result


def outermost(found):
    """The boxes that lie within no other box."""
    def inside(a, b):
        return (a != b and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2]
                and a[1] + a[3] <= b[1] + b[3])
    return [a for a in found if not any(inside(a, b) for b in found)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shot")
    parser.add_argument("colour")
    parser.add_argument("--tolerance", type=int, default=12)
    parser.add_argument("--region", default="")
    parser.add_argument("--gap", type=int, default=6)
    parser.add_argument("--min-size", default="1,1")
    parser.add_argument("--right-to-left", action="store_true")
    options = parser.parse_args()

    colour = tuple(int(options.colour[i : i + 2], 16) for i in (0, 2, 4))
    region = tuple(int(v) for v in options.region.split(",")) if options.region else None
    min_w, min_h = (int(v) for v in options.min_size.split(","))
    width, height, pixels = read_ppm(options.shot, region)
    found = matching_pixels(width, height, pixels, colour, options.tolerance)
    dx, dy = (region[0], region[1]) if region else (0, 0)
    result = [b for b in outermost(boxes(found, options.gap)) if b[2] >= min_w and b[3] >= min_h]
    # Reading order: boxes whose tops lie within a few pixels form one line.
    # A mirrored line starts at the right: its boxes go by their right edges, rightmost first.
    if options.right_to_left:
        result.sort(key=lambda b: (b[1] // 8, -(b[0] + b[2])))
    else:
        result.sort(key=lambda b: (b[1] // 8, b[0]))
    text = "".join(f"{x + dx} {y + dy} {w} {h}\n" for x, y, w, h in result)
    try:
        sys.stdout.write(text)
        sys.stdout.flush()
    except BrokenPipeError:
        # The reader took what it needed (`| head -1`): not a failure.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    return 0 if result else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the 32 emoticon faces (face_001.svg .. face_032.svg).

Each face is a round head with one of several eye, mouth and extra styles,
drawn on a 64 x 64 box. Run it again after changing a style.
"""
import os

EYES = ["dot", "arc", "wink", "wide", "closed", "heart", "x", "star"]
MOUTHS = ["smile", "grin", "frown", "o", "flat", "tongue", "wave", "smirk"]
EXTRAS = [None, "blush", "tear", "sweat", "anger", "blush", None, "tear"]
HEADS = ["#FFD54A", "#FFC93C", "#FFDD66", "#FFB84D"]
INK = "#5A3A12"


def eye(style, x, y, left):
    if style == "dot":
        return f'<circle cx="{x}" cy="{y}" r="3.5" fill="{INK}"/>'
    if style == "arc":
        return f'<path d="M{x-5},{y+2} Q{x},{y-5} {x+5},{y+2}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>'
    if style == "wink":
        if left:
            return f'<circle cx="{x}" cy="{y}" r="3.5" fill="{INK}"/>'
        return f'<path d="M{x-5},{y} L{x+5},{y}" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
    if style == "wide":
        return (f'<circle cx="{x}" cy="{y}" r="6" fill="#FFFFFF" stroke="{INK}" stroke-width="1.5"/>'
                f'<circle cx="{x}" cy="{y+1}" r="3" fill="{INK}"/>')
    if style == "closed":
        return f'<path d="M{x-5},{y-1} Q{x},{y+5} {x+5},{y-1}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>'
    if style == "heart":
        return (f'<path d="M{x},{y+5} L{x-5},{y} A2.8,2.8 0 0 1 {x},{y-3} A2.8,2.8 0 0 1 {x+5},{y} Z" '
                f'fill="#E53950"/>')
    if style == "x":
        return (f'<path d="M{x-4},{y-4} L{x+4},{y+4} M{x+4},{y-4} L{x-4},{y+4}" stroke="{INK}" '
                f'stroke-width="3" stroke-linecap="round"/>')
    if style == "star":
        pts = []
        import math
        for i in range(10):
            r = 6 if i % 2 == 0 else 2.6
            a = -math.pi / 2 + i * math.pi / 5
            pts.append(f"{x + r * math.cos(a):.1f},{y + r * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(pts)}" fill="#F28C28"/>'
    raise ValueError(style)


def mouth(style):
    if style == "smile":
        return f'<path d="M20,40 Q32,52 44,40" stroke="{INK}" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
    if style == "grin":
        return f'<path d="M18,38 Q32,58 46,38 Z" fill="{INK}"/><path d="M22,40 L42,40 L40,44 L24,44 Z" fill="#FFFFFF"/>'
    if style == "frown":
        return f'<path d="M21,48 Q32,38 43,48" stroke="{INK}" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
    if style == "o":
        return f'<ellipse cx="32" cy="45" rx="5" ry="6.5" fill="{INK}"/>'
    if style == "flat":
        return f'<path d="M22,45 L42,45" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>'
    if style == "tongue":
        return (f'<path d="M20,40 Q32,52 44,40" stroke="{INK}" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
                f'<path d="M30,46 Q32,56 38,47 Z" fill="#E86A7A"/>')
    if style == "wave":
        return f'<path d="M19,45 Q23,40 27,45 T35,45 T43,45" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>'
    if style == "smirk":
        return f'<path d="M24,45 Q36,48 44,39" stroke="{INK}" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
    raise ValueError(style)


def extra(style):
    if style == "blush":
        return ('<ellipse cx="15" cy="38" rx="5" ry="3" fill="#F48FB1" opacity="0.8"/>'
                '<ellipse cx="49" cy="38" rx="5" ry="3" fill="#F48FB1" opacity="0.8"/>')
    if style == "tear":
        return '<path d="M44,31 Q41,38 44,40 Q47,38 44,31 Z" fill="#4FC3F7"/>'
    if style == "sweat":
        return '<path d="M50,10 Q45,19 50,21 Q55,19 50,10 Z" fill="#4FC3F7"/>'
    if style == "anger":
        return ('<path d="M44,9 L48,13 M52,9 L48,13 M48,13 L48,18 M44,17 L52,17" stroke="#E53935" '
                'stroke-width="2.5" stroke-linecap="round"/>')
    return ""


def face(n):
    i = n - 1
    e_i = i % len(EYES)
    e = EYES[e_i]
    m = MOUTHS[(e_i * 5 + (i // 8) * 2) % len(MOUTHS)]
    x = EXTRAS[(i * 3 + i // 8) % len(EXTRAS)]
    head = HEADS[i % len(HEADS)]
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
        f'<circle cx="32" cy="32" r="29" fill="{head}" stroke="#C7891E" stroke-width="2"/>',
        '<ellipse cx="24" cy="16" rx="10" ry="5" fill="#FFFFFF" opacity="0.35"/>',
        eye(e, 22, 26, True),
        eye(e, 42, 26, False),
        mouth(m),
        extra(x),
        '</svg>',
    ]
    return "".join(parts) + "\n"


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for n in range(1, 33):
        with open(os.path.join(here, f"face_{n:03d}.svg"), "w") as f:
            f.write(face(n))

#!/usr/bin/env python3
"""Writes the mascot artwork (resources/mascot/*.svg): one shared robot body and
one prop layer per pose. Run it after changing the drawing; the SVG files it
writes are committed, and the build renders them to PNG.

Every picture uses the same 600 x 740 space as the live robot's eyes: eye
sockets at (268, 264) and (395, 259), dark glass over x 160-510, y 185-355."""
import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "resources" / "mascot"

CX = 335  # the head's centre line; the eyes sit at 268 and 395
GLOW = "#3FE0FF"

DEFS = """<defs>
  <linearGradient id="shell" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFFFFF"/>
    <stop offset="0.62" stop-color="#EEF4FF"/>
    <stop offset="1" stop-color="#CFDDFB"/>
  </linearGradient>
  <linearGradient id="shellRim" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#D9E5FC"/>
    <stop offset="1" stop-color="#9DB7EE"/>
  </linearGradient>
  <linearGradient id="glass" x1="0" y1="0" x2="0.35" y2="1">
    <stop offset="0" stop-color="#1A2F6B"/>
    <stop offset="0.55" stop-color="#0E1D47"/>
    <stop offset="1" stop-color="#071233"/>
  </linearGradient>
  <linearGradient id="glassShine" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.30"/>
    <stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>
  </linearGradient>
  <linearGradient id="body" x1="0" y1="0" x2="0.4" y2="1">
    <stop offset="0" stop-color="#2F7BFF"/>
    <stop offset="0.55" stop-color="#0A5CFF"/>
    <stop offset="1" stop-color="#0747D6"/>
  </linearGradient>
  <linearGradient id="limb" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#3D86FF"/>
    <stop offset="1" stop-color="#0A55E8"/>
  </linearGradient>
  <linearGradient id="hand" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFFFFF"/>
    <stop offset="1" stop-color="#D3E0FA"/>
  </linearGradient>
  <radialGradient id="bulb" cx="0.5" cy="0.45" r="0.55">
    <stop offset="0" stop-color="#FFF6CC"/>
    <stop offset="0.6" stop-color="#FFD45C"/>
    <stop offset="1" stop-color="#FFB020"/>
  </radialGradient>
  <radialGradient id="antennaGlow" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#BFF6FF"/>
    <stop offset="0.55" stop-color="#3FE0FF"/>
    <stop offset="1" stop-color="#22C8FF" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="cyanBlue" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#22C8FF"/>
    <stop offset="1" stop-color="#0A5CFF"/>
  </linearGradient>
  <linearGradient id="goldFill" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFCB5C"/>
    <stop offset="1" stop-color="#FFA010"/>
  </linearGradient>
  <linearGradient id="cloudFill" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFFFFF"/>
    <stop offset="1" stop-color="#D6E8FF"/>
  </linearGradient>
  <linearGradient id="pink" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#FF7A9E"/>
    <stop offset="1" stop-color="#D9304F"/>
  </linearGradient>
  <linearGradient id="green" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#2BD18E"/>
    <stop offset="1" stop-color="#12875A"/>
  </linearGradient>
</defs>"""


def arm(x0, y0, x1, y1, width=34):
    """A rounded limb from the shoulder (x0, y0) to the hand (x1, y1), with a mitten."""
    return (f'<line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="url(#limb)" '
            f'stroke-width="{width}" stroke-linecap="round"/>'
            f'<circle cx="{x1}" cy="{y1}" r="25" fill="url(#hand)" stroke="#B8CCF2" stroke-width="3"/>')


def arms(left=None, right=None):
    """Default hands rest beside the body; a pose moves either hand."""
    left = left or (168, 600)
    right = right or (502, 600)
    return arm(222, 500, *left) + arm(448, 500, *right)


def head_and_body(blush=True):
    parts = []
    # antenna
    parts.append(f'<path d="M{CX} 92 C{CX} 70 {CX + 6} 58 {CX + 14} 46" fill="none" '
                 f'stroke="#9DB7EE" stroke-width="9" stroke-linecap="round"/>')
    parts.append(f'<circle cx="{CX + 16}" cy="40" r="34" fill="url(#antennaGlow)"/>')
    parts.append(f'<circle cx="{CX + 16}" cy="40" r="15" fill="#3FE0FF"/>')
    parts.append(f'<circle cx="{CX + 11}" cy="35" r="5" fill="#FFFFFF" fill-opacity="0.9"/>')
    # feet
    for fx in (CX - 62, CX + 62):
        parts.append(f'<rect x="{fx - 42}" y="676" width="84" height="46" rx="23" fill="#0747D6"/>')
        parts.append(f'<rect x="{fx - 34}" y="680" width="68" height="18" rx="9" fill="#3D86FF" fill-opacity="0.7"/>')
    # body
    parts.append(f'<rect x="{CX - 128}" y="452" width="256" height="246" rx="96" fill="url(#body)"/>')
    parts.append(f'<path d="M{CX - 96} 486 Q{CX} 462 {CX + 96} 486" fill="none" stroke="#FFFFFF" '
                 f'stroke-opacity="0.28" stroke-width="10" stroke-linecap="round"/>')
    # chest light
    parts.append(f'<rect x="{CX - 58}" y="540" width="116" height="74" rx="30" fill="#0B1B3F" fill-opacity="0.35"/>')
    parts.append(f'<rect x="{CX - 50}" y="548" width="100" height="58" rx="25" fill="#0B1B3F"/>')
    parts.append(f'<path d="M{CX - 30} 578 L{CX - 12} 578 L{CX - 4} 562 L{CX + 8} 594 L{CX + 16} 578 L{CX + 32} 578" '
                 f'fill="none" stroke="{GLOW}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    # neck
    parts.append(f'<rect x="{CX - 52}" y="428" width="104" height="40" rx="18" fill="#0B1B3F" fill-opacity="0.85"/>')
    # ear pods
    for ex, sgn in ((128, -1), (542, 1)):
        parts.append(f'<rect x="{ex - 24}" y="214" width="48" height="108" rx="24" fill="url(#cyanBlue)"/>')
        parts.append(f'<rect x="{ex - 10 + sgn * 4}" y="236" width="12" height="64" rx="6" fill="#FFFFFF" fill-opacity="0.45"/>')
    # head shell
    parts.append(f'<rect x="{CX - 212}" y="92" width="424" height="356" rx="150" fill="url(#shellRim)"/>')
    parts.append(f'<rect x="{CX - 206}" y="94" width="412" height="344" rx="146" fill="url(#shell)"/>')
    parts.append(f'<path d="M{CX - 130} 128 Q{CX} 96 {CX + 130} 128" fill="none" stroke="#FFFFFF" '
                 f'stroke-width="14" stroke-linecap="round"/>')
    # visor glass, tilted a little like the eye line (the right eye sits 5 units higher)
    parts.append(f'<g transform="rotate(-2.25 {CX} 262)">'
                 f'<rect x="152" y="177" width="366" height="186" rx="88" fill="#0B1B3F" fill-opacity="0.18"/>'
                 f'<rect x="160" y="185" width="350" height="170" rx="82" fill="url(#glass)"/>'
                 f'<path d="M206 206 Q{CX} 188 464 206 L452 232 Q{CX} 214 218 232 Z" fill="url(#glassShine)"/>'
                 f'</g>')
    if blush:
        parts.append('<ellipse cx="206" cy="392" rx="28" ry="13" fill="#FF7A9E" fill-opacity="0.32"/>')
        parts.append('<ellipse cx="462" cy="386" rx="28" ry="13" fill="#FF7A9E" fill-opacity="0.32"/>')
    return "".join(parts)


EYES = ((268, 264), (395, 259))


def glow_stroke(d, width=22):
    # Four widening, faint strokes stand in for a blur (SVG Tiny has no filters).
    halo = "".join(f'<path d="{d}" fill="none" stroke="{GLOW}" stroke-opacity="0.09" '
                   f'stroke-width="{width + grow}" stroke-linecap="round"/>' for grow in (28, 20, 12, 6))
    return halo + f'<path d="{d}" fill="none" stroke="{GLOW}" stroke-width="{width}" stroke-linecap="round"/>'


def glow_rect(cx, cy, w, h):
    out = []
    for grow in (28, 20, 12, 6):
        out.append(f'<rect x="{cx - (w + grow) / 2}" y="{cy - (h + grow) / 2}" width="{w + grow}" height="{h + grow}" '
                   f'rx="{(w + grow) / 2}" fill="{GLOW}" fill-opacity="0.09"/>')
    out.append(f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" rx="{w / 2}" fill="{GLOW}"/>')
    out.append(f'<circle cx="{cx - w * 0.18}" cy="{cy - h * 0.22}" r="{w * 0.14}" fill="#FFFFFF" fill-opacity="0.8"/>')
    return "".join(out)


def eyes(kind, dx=0, dy=0):
    out = []
    for (x, y) in EYES:
        x += dx
        y += dy
        if kind == "happy":
            out.append(glow_stroke(f"M{x - 40} {y + 13} Q{x} {y - 30} {x + 40} {y + 13}"))
        elif kind == "closed":
            out.append(glow_stroke(f"M{x - 40} {y - 4} Q{x} {y + 26} {x + 40} {y - 4}", 18))
        elif kind == "round":
            out.append(glow_rect(x, y, 48, 66))
        elif kind == "big":
            out.append(glow_rect(x, y, 56, 78))
        elif kind == "wink":
            if x < CX:
                out.append(glow_stroke(f"M{x - 40} {y + 4} L{x + 40} {y + 4}", 18))
            else:
                out.append(glow_stroke(f"M{x - 40} {y + 13} Q{x} {y - 30} {x + 40} {y + 13}"))
    return "".join(out)


def sparkle(x, y, r, color="#FFB020", opacity=1.0):
    k = r * 0.28
    return (f'<path d="M{x} {y - r} Q{x + k} {y - k} {x + r} {y} Q{x + k} {y + k} {x} {y + r} '
            f'Q{x - k} {y + k} {x - r} {y} Q{x - k} {y - k} {x} {y - r} Z" fill="{color}" fill-opacity="{opacity}"/>')


def bubble(x, y, r):
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#22C8FF" fill-opacity="0.16" stroke="#22C8FF" stroke-width="3" stroke-opacity="0.7"/>'
            f'<circle cx="{x - r * 0.35}" cy="{y - r * 0.35}" r="{r * 0.22}" fill="#FFFFFF" fill-opacity="0.9"/>')


def heart(x, y, s, fill="url(#pink)"):
    return (f'<path transform="translate({x} {y}) scale({s})" d="M0 12 C-2 8 -14 2 -14 -6 C-14 -13 -8 -17 -3 -15 '
            f'C-1 -14 0 -12 0 -11 C0 -12 1 -14 3 -15 C8 -17 14 -13 14 -6 C14 2 2 8 0 12 Z" fill="{fill}"/>')


def shield(x, y, s, check=True):
    body = (f'<path transform="translate({x} {y}) scale({s})" d="M0 -40 L34 -28 C34 4 22 28 0 42 C-22 28 -34 4 -34 -28 Z" '
            f'fill="url(#green)" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>')
    if check:
        body += (f'<path transform="translate({x} {y}) scale({s})" d="M-14 0 L-4 11 L16 -12" fill="none" stroke="#FFFFFF" '
                 f'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return body


def cloud(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-62 34 C-94 34 -98 -6 -68 -12 C-70 -46 -26 -60 -8 -34 C6 -66 58 -60 58 -20 '
            f'C90 -18 92 34 58 34 Z" fill="url(#cloudFill)" stroke="#7FB4FF" stroke-width="5"/>'
            f'<path d="M0 -18 L0 14 M-12 2 L0 14 L12 2" fill="none" stroke="#0A5CFF" stroke-width="8" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'</g>')


def pose_props(name):
    """(arms, props drawn behind the robot, props drawn in front, eye kind)."""
    if name == "principal":
        return arms((160, 596), (510, 592)), sparkle(500, 120, 26) + sparkle(540, 190, 14, "#22C8FF"), "", "happy"
    if name == "visor":
        return arms(), "", "", None
    if name == "limpiando":
        broom = ('<g transform="rotate(-28 480 560)">'
                 '<rect x="472" y="330" width="16" height="280" rx="8" fill="#C26A00"/>'
                 '<path d="M446 600 L514 600 L532 690 L428 690 Z" fill="url(#goldFill)"/>'
                 '<path d="M448 640 L512 640" stroke="#C26A00" stroke-width="5"/></g>')
        return (arms((170, 600), (470, 520)), bubble(90, 430, 26) + bubble(60, 360, 14),
                broom + bubble(560, 520, 18) + sparkle(548, 438, 18, "#22C8FF"), "happy")
    if name == "archivos":
        folders = ""
        for i, (col, tab) in enumerate((("#5B3FD6", "#7B5CF0"), ("#0A5CFF", "#3D86FF"), ("#FFB020", "#FFCB5C"))):
            yy = 520 - i * 30
            folders += (f'<path d="M{CX - 92} {yy} L{CX - 40} {yy} L{CX - 28} {yy + 14} L{CX + 92} {yy + 14} '
                        f'L{CX + 92} {yy + 96} L{CX - 92} {yy + 96} Z" fill="{tab}"/>'
                        f'<rect x="{CX - 92}" y="{yy + 24}" width="184" height="82" rx="12" fill="{col}"/>')
        return arms((CX - 96, 580), (CX + 96, 580)), "", folders, "round"
    if name == "buscando":
        glass = ('<line x1="518" y1="452" x2="512" y2="500" stroke="#0B1B3F" stroke-width="22" stroke-linecap="round"/>'
                 '<circle cx="522" cy="398" r="56" fill="#BFF6FF" fill-opacity="0.35" stroke="#0B1B3F" stroke-width="15"/>'
                 '<path d="M494 372 Q508 356 530 358" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>')
        return arms((168, 600), (510, 512)), "", glass, "big"
    if name == "ajustes":
        gear = ""
        for i in range(8):
            a = i * 45
            gear += f'<rect x="82" y="112" width="36" height="44" rx="8" fill="#14B8A6" transform="rotate({a} 100 170)"/>'
        gear += '<circle cx="100" cy="170" r="50" fill="#14B8A6"/><circle cx="100" cy="170" r="20" fill="#FFFFFF"/>'
        wrench = ('<g transform="rotate(35 500 470)"><rect x="490" y="380" width="22" height="170" rx="11" fill="#8EA3C7"/>'
                  '<path d="M476 356 a40 40 0 1 0 70 0 l-14 0 l0 28 l-42 0 l0 -28 z" fill="#8EA3C7"/></g>')
        return arms((168, 600), (486, 520)), gear, wrench, "happy"
    if name == "nube":
        return (arms((140, 470), (528, 470)), cloud(118, 150, 1.15) + cloud(515, 110, 0.85),
                "", "round")
    if name == "papelera":
        box = (f'<path d="M{CX - 86} 520 L{CX + 86} 520 L{CX + 74} 650 Q{CX + 72} 664 {CX + 58} 664 '
               f'L{CX - 58} 664 Q{CX - 72} 664 {CX - 74} 650 Z" fill="#142459"/>'
               f'<rect x="{CX - 100}" y="500" width="200" height="30" rx="12" fill="#0A5CFF"/>'
               f'<rect x="{CX - 22}" y="486" width="44" height="20" rx="8" fill="#0A5CFF"/>' +
               shield(CX, 592, 0.9))
        return arms((CX - 104, 540), (CX + 104, 540)), "", box, "happy"
    if name == "estadisticas":
        board = ('<rect x="410" y="300" width="170" height="150" rx="22" fill="#FFFFFF" stroke="#D0DCF5" stroke-width="5"/>')
        for i, (h, col) in enumerate(((40, "#7B5CF0"), (70, "#22C8FF"), (100, "#0A5CFF"))):
            board += f'<rect x="{436 + i * 44}" y="{426 - h}" width="30" height="{h}" rx="8" fill="{col}"/>'
        return arms((168, 600), (470, 440)), "", board, "happy"
    if name == "celebrando":
        conf = ""
        for (x, y, c, a) in ((80, 120, "#FFB020", 20), (560, 100, "#22C8FF", -30), (60, 300, "#D9304F", 45),
                             (575, 300, "#12875A", 10), (130, 40, "#7B5CF0", -15), (500, 30, "#FFB020", 60)):
            conf += f'<rect x="{x}" y="{y}" width="14" height="30" rx="5" fill="{c}" transform="rotate({a} {x} {y})"/>'
        conf += sparkle(110, 210, 22) + sparkle(560, 220, 18, "#22C8FF")
        return arms((98, 200), (572, 196)), conf, "", "happy"
    if name == "calma":
        zs = ('<text x="520" y="130" font-family="sans-serif" font-weight="bold" font-size="56" fill="#7B9BE8">z</text>'
              '<text x="560" y="80" font-family="sans-serif" font-weight="bold" font-size="36" fill="#A9BFF2">z</text>')
        return arms((194, 634), (476, 634)), zs + bubble(80, 420, 20) + bubble(560, 470, 14), "", "closed"
    if name == "idea":
        bulb = ('<circle cx="520" cy="110" r="80" fill="#FFD45C" fill-opacity="0.18"/>'
                '<circle cx="520" cy="100" r="46" fill="url(#bulb)"/>'
                '<rect x="500" y="138" width="40" height="26" rx="6" fill="#8EA3C7"/>'
                '<path d="M510 106 Q520 90 530 106" fill="none" stroke="#C26A00" stroke-width="5"/>')
        for a in (-150, -110, -70, -30, 10):
            r = math.radians(a)
            bulb += (f'<line x1="{520 + 60 * math.cos(r):.1f}" y1="{100 + 60 * math.sin(r):.1f}" '
                     f'x2="{520 + 80 * math.cos(r):.1f}" y2="{100 + 80 * math.sin(r):.1f}" stroke="#FFB020" '
                     f'stroke-width="8" stroke-linecap="round"/>')
        return arms((168, 600), (562, 214)), bulb, "", "round"
    if name == "privacidad":
        return arms((CX - 84, 560), (CX + 84, 560)), "", shield(CX, 575, 1.9), "happy"
    if name == "saludando":
        waves = ('<path d="M520 118 Q540 100 566 106" fill="none" stroke="#22C8FF" stroke-width="7" stroke-linecap="round"/>'
                 '<path d="M512 86 Q546 60 584 74" fill="none" stroke="#22C8FF" stroke-width="6" stroke-linecap="round" stroke-opacity="0.6"/>')
        return arms((168, 600), (566, 178)), waves, "", "wink"
    if name == "favoritas":
        photo = ('<g transform="rotate(-6 335 560)"><rect x="245" y="490" width="180" height="140" rx="18" fill="#FFFFFF" '
                 'stroke="#F0D3DF" stroke-width="5"/>'
                 '<path d="M262 610 L310 550 L346 590 L372 566 L410 610 Z" fill="#F0764B"/>'
                 '<circle cx="388" cy="530" r="14" fill="#FFB020"/></g>')
        return (arms((250, 560), (420, 560)), heart(96, 170, 2.4) + heart(570, 300, 1.4, "#F0764B"),
                photo + heart(430, 488, 1.6), "happy")
    raise KeyError(name)


POSES = ["principal", "limpiando", "archivos", "buscando", "ajustes", "nube", "papelera", "estadisticas",
         "celebrando", "calma", "idea", "privacidad", "saludando", "favoritas"]


def picture(name):
    arm_svg, behind, front, eye_kind = pose_props(name)
    body = head_and_body()
    eye_svg = eyes(eye_kind) if eye_kind else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'width="600" height="740" viewBox="0 0 600 740">\n'
            + DEFS + "\n" + behind + arm_svg + body + eye_svg + front + "\n</svg>\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name in POSES + ["visor"]:
        (OUT / f"{name}.svg").write_text(picture(name))


if __name__ == "__main__":
    main()

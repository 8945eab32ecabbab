#!/usr/bin/env python3
"""Draws the pictures of the learn screens (learn_select, learn_car, learn_motor).

Each screen is drawn once, in one coordinate frame: x is the 1024-wide layout frame's x, y runs down from
the top of the 768-high frame (SVG y = 768 - design y). Every piece is cut out of that one drawing by its
own viewBox, centred where the screen places it, so pieces that meet on screen meet in the source too and
no seam can open between them. Run it after changing a drawing; the SVGs it writes are the sources the
asset build rasterises.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3B2A20"
OUT = 'stroke="#3B2A20" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'
THIN = 'stroke="#3B2A20" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'
PRESS = ('<defs><filter id="press" x="-5%" y="-5%" width="110%" height="110%" color-interpolation-filters="sRGB">'
         '<feColorMatrix type="matrix" values="0.78 0 0 0 0  0 0.78 0 0 0  0 0 0.78 0 0  0 0 0 1 0"/></filter></defs>')


def write(group, name, w, h, body, x0=0, y0=0, note=""):
    path = os.path.join(HERE, group, name + ".svg")
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="{x0} {y0} {w} {h}">\n')
        if note:
            f.write(f"  <!-- {note} -->\n")
        f.write(body.strip() + "\n</svg>\n")


def piece(group, name, cx, cy, w, h, body, note=""):
    """A piece placed at design (cx, cy): its viewBox is its w x h box of the shared frame."""
    assert w % 2 == 0 and h % 2 == 0, name
    write(group, name, w, h, body, cx - w // 2, 768 - cy - h // 2, note)


def button(group, name, w, h, body, note=""):
    """The normal picture (name1) and the pressed one (name2: darker, a little smaller)."""
    write(group, name + "1", w, h, body, note=note)
    pressed = (PRESS + f'<g filter="url(#press)" transform="translate({w/2} {h/2}) scale(0.94) '
               f'translate({-w/2} {-h/2})">' + body + "</g>")
    write(group, name + "2", w, h, pressed, note=note + " (pressed)")


def caption(x, y, text, size=24, fill="#FFFFFF"):
    return (f'<text x="{x}" y="{y}" text-anchor="middle" font-family="Comfortaa" font-weight="bold" '
            f'font-size="{size}" fill="{fill}" stroke="{INK}" stroke-width="{size * 0.3:.1f}" '
            f'stroke-linejoin="round" paint-order="stroke">{text}</text>')


def title(group, name, text, colour, shade):
    body = f'''
  <g {OUT}>
    <path d="M60 40 L8 34 L28 64 L8 94 L72 92 Z" fill="{shade}"/>
    <path d="M500 40 L552 34 L532 64 L552 94 L488 92 Z" fill="{shade}"/>
    <path d="M48 22 Q280 2 512 22 L512 86 Q280 66 48 86 Z" fill="{colour}"/>
  </g>
  <path d="M60 30 Q280 12 500 30" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.45"/>
  {caption(280, 72, text, 46, "#FFF4E0")}'''
    write(group, name, 560, 110, body, note=f'screen title "{text}" on a ribbon')


def sky_and_ground(x0, w, horizon, ground_fill, extra="", sun_x=None):
    """A full-screen background from x0 (frame x of its left edge): sky, sun, clouds, hills, ground."""
    return f'''
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#8FD3FF"/><stop offset="1" stop-color="#CDEEFF"/></linearGradient></defs>
  <rect x="{x0}" y="0" width="{w}" height="768" fill="url(#sky)"/>
  <circle cx="{x0 + 120 if sun_x is None else sun_x}" cy="110" r="62" fill="#FFD23F" stroke="#F0B400" stroke-width="5"/>
  <g fill="#FFFFFF" opacity="0.95">
    <ellipse cx="{x0 + 330}" cy="170" rx="70" ry="26"/><ellipse cx="{x0 + 380}" cy="150" rx="46" ry="30"/>
    <ellipse cx="{x0 + 1080}" cy="200" rx="80" ry="26"/><ellipse cx="{x0 + 1030}" cy="182" rx="44" ry="28"/>
  </g>
  <path d="M{x0} {horizon - 40} Q{x0 + 250} {horizon - 150} {x0 + 520} {horizon - 50} Q{x0 + 800} {horizon - 170}
           {x0 + 1080} {horizon - 60} Q{x0 + 1250} {horizon - 120} {x0 + w} {horizon - 50} V{horizon + 10} H{x0} Z"
        fill="#7CC242" stroke="#5E9E2C" stroke-width="5"/>
  {extra}
  <rect x="{x0}" y="{horizon}" width="{w}" height="{768 - horizon}" fill="{ground_fill}"/>
  <path d="M{x0} {horizon} H{x0 + w}" stroke="{INK}" stroke-width="5"/>'''


# ---------------------------------------------------------------------------------------------------------
# The learn selection: the mascot Quorvi between the two lesson buttons.

def learn_select():
    g = "learn_select"
    # Body at design (516, 391): frame (516, 377). Quorvi is a round sky-blue friend with a little cap.
    body = f'''
  <ellipse cx="516" cy="540" rx="120" ry="12" fill="#3B2A20" opacity="0.18"/>
  <g {OUT}>
    <ellipse cx="470" cy="522" rx="34" ry="22" fill="#1D3557"/>
    <ellipse cx="562" cy="522" rx="34" ry="22" fill="#1D3557"/>
    <ellipse cx="516" cy="392" rx="142" ry="138" fill="#2EC4B6"/>
  </g>
  <path d="M400 460 Q516 560 632 460 Q600 520 516 526 Q432 520 400 460 Z" fill="#1FA396"/>
  <ellipse cx="516" cy="430" rx="84" ry="70" fill="#E6FAF7" stroke="{INK}" stroke-width="4"/>
  <g {OUT}>
    <path d="M400 300 Q516 196 632 300 Q516 270 400 300 Z" fill="#F25F5C"/>
    <path d="M612 296 Q648 300 660 316 Q632 318 610 306 Z" fill="#D94B48"/>
  </g>
  <circle cx="516" cy="240" r="12" fill="#FFD23F" stroke="{INK}" stroke-width="4"/>
  <g fill="{INK}"><ellipse cx="476" cy="352" rx="14" ry="17"/><ellipse cx="556" cy="352" rx="14" ry="17"/></g>
  <g fill="#FFFFFF"><circle cx="481" cy="345" r="5"/><circle cx="561" cy="345" r="5"/></g>
  <g fill="#F25F5C" opacity="0.5"><ellipse cx="446" cy="392" rx="18" ry="10"/><ellipse cx="586" cy="392" rx="18" ry="10"/></g>
  <path d="M486 396 Q516 426 546 396" fill="none" {OUT}/>
  <path d="M430 262 Q470 236 510 232" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.5"/>'''
    piece(g, "CharaQuorviBadan", 516, 391, 300, 340, body,
          "Quorvi, the mascot: round, sky-blue, a red cap; its hands are pictures of their own")
    # Right hand, drawn in front of the body on the screen's left, next to the motorbike button.
    right = f'''
  <g {OUT}>
    <path d="M386 452 Q340 452 318 432" fill="none" stroke-width="30" stroke="{INK}"/>
    <path d="M390 452 Q340 452 318 432" fill="none" stroke-width="20" stroke="#2EC4B6"/>
    <ellipse cx="296" cy="414" rx="34" ry="32" fill="#FFF4E0"/>
    <ellipse cx="272" cy="438" rx="13" ry="10" transform="rotate(-30 272 438)" fill="#FFF4E0"/>
  </g>
  <path d="M282 398 Q292 392 304 396" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'''
    piece(g, "CharaQuorviTanganKanan", 311, 339, 160, 120, right, "Quorvi's right hand, waving")
    left = f'''
  <g {OUT}>
    <path d="M620 436 Q672 428 694 408" fill="none" stroke-width="30" stroke="{INK}"/>
    <path d="M620 436 Q672 428 694 408" fill="none" stroke-width="20" stroke="#2EC4B6"/>
    <ellipse cx="700" cy="392" rx="32" ry="30" fill="#FFF4E0"/>
    <ellipse cx="724" cy="414" rx="12" ry="9" transform="rotate(30 724 414)" fill="#FFF4E0"/>
  </g>'''
    piece(g, "CharaQuorviTanganKiri", 668, 358, 160, 120, left, "Quorvi's left hand, behind the body")
    title(g, "TitleBelajar", "Ayo Belajar!", "#2EC4B6", "#1FA396")
    motor_pic = f'''<g transform="translate(-12 -2) scale(0.42) translate(-200 -100)">{scooter_icon()}</g>'''
    button(g, "ButtonBelajarMotor", LESSON_W, 296, lesson_button(motor_pic, "Naik Motor", "#FF9F1C", "#E07F00"),
           "learn selection button: a rider in full gear on a scooter; caption \"Naik Motor\"")
    car_pic = f'''<g transform="translate(2 34) scale(0.36) translate(-248 -170)">{car_icon()}</g>'''
    button(g, "ButtonBelajarMobil", LESSON_W, 296, lesson_button(car_pic, "Cek Mobil", "#F25F5C", "#C94441"),
           "learn selection button: the family car with a check mark; caption \"Cek Mobil\"")


# The lesson buttons stand at x 124 and 902 of the frame; the narrowest screen (5:4) shows x 32 to 992
# of it, and the buttons pulse to 1.2 times their size, so a button is at most 2 x (124 - 32) / 1.2 = 153
# wide to stay whole there.
LESSON_W = 148


def lesson_button(picture, text, colour, shade):
    w = LESSON_W
    return f'''
  <rect x="4" y="4" width="{w - 8}" height="288" rx="28" fill="{colour}" {OUT}/>
  <path d="M7 226 V262 Q7 289 34 289 H{w - 34} Q{w - 7} 289 {w - 7} 262 V226 Q{w - 7} 276 {w - 40} 276 H40 Q7 276 7 226 Z" fill="{shade}"/>
  <rect x="{w / 2 - 66}" y="9" width="110" height="6" rx="3" fill="#FFFFFF" opacity="0.45"/>
  <clipPath id="win"><rect x="12" y="14" width="{w - 24}" height="200" rx="20"/></clipPath>
  <g clip-path="url(#win)">
    <rect x="12" y="14" width="{w - 24}" height="200" fill="#CDEEFF"/>
    <rect x="12" y="170" width="{w - 24}" height="44" fill="#5A5F66"/>
    <path d="M20 192 H50 M{w / 2 - 18} 192 H{w / 2 + 18} M{w - 50} 192 H{w - 20}" stroke="#F5F5F5" stroke-width="5"/>
    <g transform="translate({w / 2} 112) scale({(w - 24) / 196:.3f})">{picture}</g>
  </g>
  <rect x="12" y="14" width="{w - 24}" height="200" rx="20" fill="none" {OUT}/>
  {caption(w / 2, 256, text, 23)}'''


def scooter_icon():
    """A small rider on a scooter facing left, about 400 x 200 units with its origin at the top left."""
    return f'''
  <g {OUT}>
    <circle cx="80" cy="200" r="42" fill="#3B3F45"/><circle cx="80" cy="200" r="16" fill="#C9D1D9"/>
    <circle cx="320" cy="200" r="42" fill="#3B3F45"/><circle cx="320" cy="200" r="16" fill="#C9D1D9"/>
    <path d="M40 160 Q60 60 130 40 L160 60 Q120 90 130 160 L250 170 L260 120 H370 Q390 160 360 190 H110 Z" fill="#F25F5C"/>
    <rect x="250" y="96" width="130" height="30" rx="14" fill="#1D3557"/>
    <circle cx="46" cy="112" r="16" fill="#FFD23F"/>
    <path d="M230 110 L190 30 L140 40" fill="none" stroke-width="26" stroke="{INK}"/>
    <path d="M230 110 L190 30 L140 40" fill="none" stroke-width="16" stroke="#2EC4B6"/>
    <path d="M250 116 L180 130 L180 172" fill="none" stroke-width="26" stroke="{INK}"/>
    <path d="M250 116 L180 130 L180 172" fill="none" stroke-width="16" stroke="#1D3557"/>
    <circle cx="196" cy="-20" r="38" fill="#F1C27D"/>
    <path d="M152 -16 Q150 -70 200 -72 Q246 -70 240 -20 Z" fill="#FFD23F"/>
    <rect x="168" y="176" width="34" height="18" rx="8" fill="#3B2A20"/>
  </g>'''


def car_icon():
    """The family car from the front, about 500 x 340 units with its origin at the top left."""
    return f'''
  <g {OUT}>
    <ellipse cx="80" cy="300" rx="40" ry="46" fill="#3B3F45"/><ellipse cx="416" cy="300" rx="40" ry="46" fill="#3B3F45"/>
    <path d="M120 40 H376 L420 170 H76 Z" fill="#F25F5C"/>
    <path d="M136 60 H360 L392 160 H104 Z" fill="#CDEEFF"/>
    <path d="M30 200 Q30 160 80 160 H416 Q466 160 466 200 V290 H30 Z" fill="#F25F5C"/>
    <circle cx="96" cy="220" r="30" fill="#FFF4E0"/><circle cx="400" cy="220" r="30" fill="#FFF4E0"/>
    <rect x="160" y="200" width="176" height="56" rx="14" fill="#5A5F66"/>
  </g>
  <path d="M300 100 L330 130 L390 60" fill="none" stroke="{INK}" stroke-width="30" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M300 100 L330 130 L390 60" fill="none" stroke="#7CC242" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>'''



# ---------------------------------------------------------------------------------------------------------
# The car check: the family car seen from the front, the driver on the screen's left, a passenger beside.

CAR = "#F25F5C"
CAR_SHADE = "#C94441"
SKIN = "#F1C27D"
# What shows through the windscreen, a little larger than its opening so it tucks under the pillars.
CABIN_CLIP = '<clipPath id="cabin"><path d="M374 204 H646 L698 408 H322 Z"/></clipPath>'


def car_background():
    blocks = f'''
  <g {OUT}>
    <rect x="257" y="556" width="50" height="84" rx="6" fill="#C68642"/>
    <rect x="712" y="556" width="50" height="84" rx="6" fill="#C68642"/>
  </g>
  <path d="M266 580 H298 M266 610 H298 M721 580 H753 M721 610 H753" stroke="#8C5A2B" stroke-width="4"/>'''
    houses = f'''
  <g {OUT}>
    <rect x="-120" y="380" width="200" height="150" fill="#FFF4E0"/><path d="M-140 384 L-20 300 L100 384 Z" fill="#F25F5C"/>
    <rect x="-40" y="440" width="50" height="90" fill="#C68642"/>
    <rect x="900" y="360" width="230" height="170" fill="#FFF4E0"/><path d="M880 364 L1015 270 L1150 364 Z" fill="#2EC4B6"/>
    <rect x="940" y="410" width="60" height="50" fill="#8FD3FF"/><rect x="1040" y="440" width="56" height="90" fill="#C68642"/>
  </g>'''
    body = sky_and_ground(-171, 1366, 520, "#5A5F66", houses) + f'''
  <rect x="-171" y="520" width="1366" height="22" fill="#C9D1D9"/>
  <path d="M-171 542 H1195" stroke="{INK}" stroke-width="4"/>
  <g fill="#F5F5F5"><rect x="-130" y="696" width="110" height="14" rx="7"/><rect x="60" y="696" width="110" height="14" rx="7"/>
    <rect x="850" y="696" width="110" height="14" rx="7"/><rect x="1040" y="696" width="110" height="14" rx="7"/></g>
  <ellipse cx="510" cy="646" rx="300" ry="16" fill="#3B2A20" opacity="0.22"/>''' + blocks
    write("learn_car", "BackgroundBelajarMobil", 1366, 768, body, -171, 0,
          "car check background: a street before the trip home; the car waits on two wooden blocks for its tyres")


def belt(x1, y1, x2, y2):
    return f'''
  <path d="M{x1} {y1} L{x2} {y2}" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>
  <path d="M{x1} {y1} L{x2} {y2}" stroke="#1D3557" stroke-width="12" stroke-linecap="round"/>
  <path d="M{x1} {y1} L{x2} {y2}" stroke="#FFD23F" stroke-width="2" stroke-dasharray="6 8"/>
  <rect x="{x2 - 11}" y="{y2 - 9}" width="22" height="18" rx="4" fill="#C9D1D9" {THIN}/>'''


def face(cx, cy, awake, cheek=22):
    if awake:
        return f'''
  <g fill="{INK}"><ellipse cx="{cx - 13}" cy="{cy - 4}" rx="5" ry="7"/><ellipse cx="{cx + 13}" cy="{cy - 4}" rx="5" ry="7"/></g>
  <g fill="#FFFFFF"><circle cx="{cx - 11}" cy="{cy - 7}" r="2"/><circle cx="{cx + 15}" cy="{cy - 7}" r="2"/></g>
  <path d="M{cx - 14} {cy + 10} Q{cx} {cy + 24} {cx + 14} {cy + 10} Z" fill="#FFFFFF" {THIN}/>
  <g fill="#F25F5C" opacity="0.45"><ellipse cx="{cx - cheek}" cy="{cy + 7}" rx="6" ry="4"/><ellipse cx="{cx + cheek}" cy="{cy + 7}" rx="6" ry="4"/></g>'''
    return f'''
  <path d="M{cx - 20} {cy - 3} Q{cx - 13} {cy + 2} {cx - 6} {cy - 3} M{cx + 6} {cy - 3} Q{cx + 13} {cy + 2} {cx + 20} {cy - 3}"
        fill="none" {THIN}/>
  <path d="M{cx - 19} {cy + 5} Q{cx - 13} {cy + 8} {cx - 7} {cy + 5} M{cx + 7} {cy + 5} Q{cx + 13} {cy + 8} {cx + 19} {cy + 5}"
        fill="none" stroke="#8D5524" stroke-width="2.5" opacity="0.6"/>
  <ellipse cx="{cx}" cy="{cy + 16}" rx="6" ry="8" fill="#8D2B2B" {THIN}/>'''


def driver_head(awake):
    cx, cy = 409, 252
    zz = "" if awake else f'''
  <text x="{cx + 34}" y="{cy - 10}" font-family="Comfortaa" font-weight="bold" font-size="18" fill="#FFFFFF"
        stroke="{INK}" stroke-width="4" paint-order="stroke">z</text>
  <text x="{cx + 29}" y="{cy - 26}" font-family="Comfortaa" font-weight="bold" font-size="13" fill="#FFFFFF"
        stroke="{INK}" stroke-width="3" paint-order="stroke">z</text>'''
    return f'''
  <g {OUT}>
    <ellipse cx="{cx - 33}" cy="{cy + 2}" rx="7" ry="10" fill="{SKIN}"/><ellipse cx="{cx + 33}" cy="{cy + 2}" rx="7" ry="10" fill="{SKIN}"/>
    <circle cx="{cx}" cy="{cy}" r="33" fill="{SKIN}"/>
    <path d="M{cx - 33} {cy - 4} Q{cx - 36} {cy - 38} {cx} {cy - 36} Q{cx + 36} {cy - 38} {cx + 33} {cy - 4}
             Q{cx + 24} {cy - 20} {cx} {cy - 20} Q{cx - 24} {cy - 20} {cx - 33} {cy - 4} Z" fill="{INK}"/>
  </g>{face(cx, cy + 4, awake)}{zz}'''


def passenger_head(awake):
    cx, cy = 606, 289
    return f'''
  <g {OUT}>
    <path d="M{cx - 36} {cy + 4} Q{cx - 38} {cy - 40} {cx} {cy - 40} Q{cx + 38} {cy - 40} {cx + 36} {cy + 4}
             Q{cx + 40} {cy + 38} {cx + 20} {cy + 44} H{cx - 20} Q{cx - 40} {cy + 38} {cx - 36} {cy + 4} Z" fill="#2EC4B6"/>
    <ellipse cx="{cx}" cy="{cy + 2}" rx="24" ry="28" fill="{SKIN}"/>
  </g>
  <path d="M{cx - 26} {cy - 30} Q{cx} {cy - 38} {cx + 22} {cy - 30}" fill="none" stroke="#FFFFFF" stroke-width="4"
        stroke-linecap="round" opacity="0.5"/>{face(cx, cy + 2, awake, 16)}'''


def tyre(cx):
    return f'''
  <rect x="{cx - 42}" y="515" width="84" height="124" rx="24" fill="#3B3F45" {OUT}/>
  <path d="M{cx - 30} 540 H{cx + 30} M{cx - 32} 564 H{cx + 32} M{cx - 32} 588 H{cx + 32} M{cx - 30} 612 H{cx + 30}"
        stroke="#5E646C" stroke-width="6" stroke-linecap="round"/>
  <path d="M{cx - 28} 526 Q{cx - 34} 576 {cx - 28} 628" fill="none" stroke="#FFFFFF" stroke-width="4"
        stroke-linecap="round" opacity="0.35"/>'''


def tile(icon, colour):
    return f'''
  <rect x="5" y="5" width="106" height="106" rx="24" fill="{colour}" {OUT}/>
  <rect x="14" y="14" width="88" height="88" rx="18" fill="#FFF4E0" {THIN}/>
  <rect x="30" y="9" width="50" height="4" rx="2" fill="#FFFFFF" opacity="0.5"/>
  {icon}'''


def check_buttons(g):
    icons = {
        "ButtonSabukPengaman": ("seat belt: a strap and its buckle", "#2EC4B6", f'''
  <path d="M30 28 L82 84" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>
  <path d="M30 28 L82 84" stroke="#1D3557" stroke-width="12" stroke-linecap="round"/>
  <rect x="58" y="64" width="30" height="24" rx="6" fill="#C9D1D9" {THIN}/>
  <rect x="66" y="71" width="14" height="10" rx="2" fill="#F25F5C"/>'''),
        "ButtonTidur": ("rest: a sleeping face on a pillow under the moon", "#1D3557", f'''
  <rect x="22" y="62" width="72" height="28" rx="14" fill="#FFFFFF" {THIN}/>
  <circle cx="50" cy="58" r="20" fill="{SKIN}" {THIN}/>
  <path d="M40 56 Q44 60 48 56 M54 56 Q58 60 62 56" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>
  <path d="M84 22 A15 15 0 1 0 96 44 A11 11 0 1 1 84 22 Z" fill="#FFD23F" {THIN}/>
  <text x="66" y="42" font-family="Comfortaa" font-weight="bold" font-size="18" fill="#1D3557">z</text>'''),
        "ButtonBan": ("tyres: a tyre with its wheel", "#5A5F66", f'''
  <circle cx="58" cy="58" r="34" fill="#3B3F45" {OUT}/>
  <circle cx="58" cy="58" r="16" fill="#C9D1D9" {THIN}/>
  <circle cx="58" cy="58" r="5" fill="#5A5F66"/>
  <path d="M58 27 V34 M58 82 V89 M27 58 H34 M82 58 H89" stroke="#6E747C" stroke-width="5" stroke-linecap="round"/>'''),
        "ButtonPerkakas": ("tool kit: a spanner and a screwdriver crossed", "#FF9F1C", f'''
  <g transform="rotate(45 58 58)">
    <rect x="52" y="34" width="12" height="52" rx="5" fill="#C9D1D9" {THIN}/>
    <path d="M44 34 Q42 18 52 14 L54 26 H62 L64 14 Q74 18 72 34 Q70 40 58 40 Q46 40 44 34 Z" fill="#C9D1D9" {THIN}/>
  </g>
  <g transform="rotate(-45 58 58)">
    <rect x="53" y="22" width="10" height="40" rx="3" fill="#C9D1D9" {THIN}/>
    <rect x="49" y="58" width="18" height="32" rx="7" fill="#F25F5C" {THIN}/>
  </g>'''),
        "ButtonP3K": ("first-aid kit: a white box with a red cross", "#F25F5C", f'''
  <path d="M46 34 V26 H70 V34" fill="none" {THIN}/>
  <rect x="24" y="34" width="68" height="52" rx="9" fill="#FFFFFF" {OUT}/>
  <path d="M52 44 H64 V54 H74 V66 H64 V76 H52 V66 H42 V54 H52 Z" fill="#F25F5C" stroke="{INK}" stroke-width="3"/>'''),
        "ButtonMesin": ("engine: an engine block under an orange cover", "#7CC242", f'''
  <rect x="26" y="46" width="64" height="44" rx="9" fill="#8A9099" {OUT}/>
  <rect x="32" y="32" width="52" height="18" rx="6" fill="#FF9F1C" {THIN}/>
  <circle cx="46" cy="68" r="11" fill="#C9D1D9" {THIN}/>
  <rect x="62" y="60" width="20" height="16" rx="3" fill="#2EC4B6" {THIN}/>'''),
    }
    for name, (note, colour, icon) in icons.items():
        button(g, name, 116, 116, tile(icon, colour), "car check button, " + note)


def learn_car():
    g = "learn_car"
    car_background()
    piece(g, "MobilBelakang", 510, 466, 380, 180, f'''
  <defs>{CABIN_CLIP}</defs>
  <g clip-path="url(#cabin)">
    <rect x="320" y="212" width="380" height="180" fill="#FFF4E0"/>
    <rect x="392" y="226" width="236" height="62" rx="14" fill="#8FD3FF" {THIN}/>
    <path d="M410 276 L450 236 M560 276 L596 240" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.7"/>
    <path d="M330 306 Q330 296 344 296 H676 Q690 296 690 306 V392 H330 Z" fill="#1D3557" {THIN}/>
  </g>''', "car rear: the cabin behind the seats, clipped to the windscreen")
    piece(g, "MobilKotakP3K", 516, 448, 76, 54, f'''
  <path d="M500 302 V295 H532 V302" fill="none" {THIN}/>
  <rect x="481" y="300" width="70" height="44" rx="8" fill="#FFFFFF" {THIN}/>
  <path d="M510 308 H522 V314 H528 V326 H522 V332 H510 V326 H504 V314 H510 Z" fill="#F25F5C" stroke="{INK}" stroke-width="3"/>''',
          "the first-aid box with its red cross")
    piece(g, "MobilKotakPeralatan", 508, 411, 90, 56, f'''
  <path d="M490 340 V332 H526 V340" fill="none" {THIN}/>
  <rect x="466" y="338" width="84" height="44" rx="7" fill="#FF9F1C" {THIN}/>
  <rect x="466" y="338" width="84" height="14" rx="7" fill="#E07F00" {THIN}/>
  <rect x="500" y="346" width="16" height="12" rx="3" fill="#C9D1D9" stroke="{INK}" stroke-width="3"/>''',
          "the tool box")
    piece(g, "MobilKursiDepan", 510, 429, 360, 178, f'''
  <defs>{CABIN_CLIP}</defs>
  <g clip-path="url(#cabin)" {THIN}>
    <rect x="344" y="276" width="130" height="160" rx="26" fill="#5A5F66"/>
    <rect x="546" y="276" width="130" height="160" rx="26" fill="#5A5F66"/>
    <rect x="400" y="278" width="18" height="18" fill="{SKIN}"/>
    <path d="M356 322 Q356 294 390 292 H428 Q462 294 462 322 V440 H356 Z" fill="#2EC4B6"/>
    <path d="M396 292 L409 306 L422 292" fill="#FFFFFF"/>
    <path d="M364 314 Q356 346 360 372" fill="none" stroke="{INK}" stroke-width="22"/>
    <path d="M364 314 Q356 346 360 372" fill="none" stroke="#2EC4B6" stroke-width="13"/>
    <path d="M454 314 Q462 346 446 372" fill="none" stroke="{INK}" stroke-width="22"/>
    <path d="M454 314 Q462 346 446 372" fill="none" stroke="#2EC4B6" stroke-width="13"/>
    <rect x="598" y="314" width="16" height="14" fill="{SKIN}"/>
    <path d="M564 350 Q564 324 594 322 H618 Q648 324 648 350 V440 H564 Z" fill="#FF9F1C"/>
    <path d="M572 346 Q566 380 578 404" fill="none" stroke="{INK}" stroke-width="20"/>
    <path d="M572 346 Q566 380 578 404" fill="none" stroke="#FF9F1C" stroke-width="11"/>
    <path d="M640 346 Q646 380 634 404" fill="none" stroke="{INK}" stroke-width="20"/>
    <path d="M640 346 Q646 380 634 404" fill="none" stroke="#FF9F1C" stroke-width="11"/>
  </g>''', "front seats with the driver (teal shirt) and the passenger (orange blouse) sitting in them")
    piece(g, "MobilPenumpangSabukPengaman", 600, 394, 120, 104, belt(650, 332, 554, 416),
          "the passenger's seat belt, from the door side down to the buckle")
    piece(g, "MobilPenumpangKepala", 606, 479, 96, 96, passenger_head(False), "the passenger, tired and yawning")
    piece(g, "MobilPenumpangKepala2", 606, 479, 96, 96, passenger_head(True), "the passenger, rested and smiling")
    piece(g, "MobilSopirKepala", 409, 516, 96, 96, driver_head(False), "the driver, sleepy")
    piece(g, "MobilSopirKepala2", 409, 516, 96, 96, driver_head(True), "the driver, awake after a good sleep")
    piece(g, "MobilSopirSabukPengaman", 421, 408, 132, 128, belt(364, 306, 474, 414),
          "the driver's seat belt, from the door side down to the buckle")
    piece(g, "MobilSopirTangan", 402, 389, 120, 60, f'''
  <ellipse cx="402" cy="384" rx="50" ry="14" fill="none" stroke="{INK}" stroke-width="12"/>
  <ellipse cx="402" cy="384" rx="50" ry="14" fill="none" stroke="#5A5F66" stroke-width="6"/>
  <circle cx="402" cy="386" r="9" fill="#5A5F66" {THIN}/>
  <g fill="{SKIN}" {THIN}><circle cx="358" cy="376" r="11"/><circle cx="446" cy="376" r="11"/></g>''',
          "the steering wheel with the driver's hands on it")
    piece(g, "MobilAtas", 510, 441, 440, 394, f'''
  <g {OUT}>
    <path d="M392 168 V150 M628 168 V150" fill="none"/>
    <rect x="404" y="136" width="96" height="34" rx="8" fill="#2EC4B6"/>
    <rect x="512" y="142" width="104" height="28" rx="12" fill="#FF9F1C"/>
    <rect x="370" y="164" width="280" height="10" rx="5" fill="#5A5F66"/>
    <path d="M372 174 H648 Q668 174 672 194 L726 446 V520 H294 V446 L348 194 Q352 174 372 174 Z M378 210 L328 404 H692 L642 210 Z"
          fill="{CAR}" fill-rule="evenodd"/>
  </g>
  <path d="M440 138 V168 M560 144 V168" stroke="#FFF4E0" stroke-width="5"/>
  <path d="M382 190 H638" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.5"/>
  <path d="M378 210 L328 404 H692 L642 210 Z" fill="#CDEEFF" opacity="0.22"/>
  <path d="M640 222 L624 252 M654 240 L642 262" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.55"/>''',
          "car top: the roof with the luggage of the trip home, the pillars and the windscreen")
    piece(g, "MobilBanKanan", 312, 191, 88, 128, tyre(312), "a front tyre, seen from the front")
    piece(g, "MobilBanKiri", 707, 191, 88, 128, tyre(707), "a front tyre, seen from the front")
    plate = (f'<text x="510" y="566" text-anchor="middle" font-family="Comfortaa" font-weight="bold" '
             f'font-size="18" fill="{INK}">MUDIK</text>')
    piece(g, "MobilBawah", 510, 240, 576, 220, f'''
  <path d="M320 420 H700 L726 454 H294 Z" fill="#4A4F55" {THIN}/>
  <path d="M236 472 Q236 446 262 446 H758 Q784 446 784 472 V548 H690 V604 Q690 614 680 614 H340 Q330 614 330 604 V548 H236 Z"
        fill="{CAR}" {OUT}/>
  <path d="M242 534 H326 M694 534 H778" stroke="{CAR_SHADE}" stroke-width="10"/>
  <path d="M264 458 H756" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.45"/>
  <g {OUT}>
    <circle cx="292" cy="492" r="28" fill="#FFF4E0"/><circle cx="728" cy="492" r="28" fill="#FFF4E0"/>
    <rect x="400" y="468" width="220" height="62" rx="16" fill="#5A5F66"/>
    <rect x="316" y="578" width="388" height="32" rx="14" fill="#C9D1D9"/>
    <rect x="458" y="544" width="104" height="30" rx="6" fill="#FFF4E0"/>
  </g>
  <g fill="#FFD23F"><circle cx="292" cy="492" r="12"/><circle cx="728" cy="492" r="12"/></g>
  <path d="M418 486 H602 M418 500 H602 M418 514 H602" stroke="#3B3F45" stroke-width="5" stroke-linecap="round"/>
  {plate}''', "car bottom: the front with the engine bay, the lights, the grille, the bumper and the plate")
    piece(g, "Kap1", 510, 349, 440, 64, f'''
  <path d="M338 394 Q510 384 682 394 L722 450 H298 Z" fill="{CAR}" {OUT}/>
  <path d="M352 402 Q510 392 668 402" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.45"/>''',
          "the closed hood")
    piece(g, "Kap2", 510, 431, 460, 150, f'''
  <path d="M300 270 H720 Q736 270 730 286 L690 404 H330 L290 286 Q284 270 300 270 Z" fill="{CAR_SHADE}" {OUT}/>
  <path d="M336 292 H684 L660 384 H360 Z" fill="#8A9099" {THIN}/>
  <path d="M380 312 H640 M372 336 H648 M366 360 H654" stroke="#6E747C" stroke-width="5" stroke-linecap="round"/>''',
          "the hood opened up, its underside towards us")
    piece(g, "MobilMesin", 510, 292, 220, 124, f'''
  <g {OUT}>
    <path d="M410 470 Q404 500 426 508 M610 470 Q616 500 594 508" fill="none" stroke-width="8"/>
    <rect x="424" y="446" width="172" height="84" rx="14" fill="#8A9099"/>
    <rect x="434" y="420" width="152" height="34" rx="10" fill="#FF9F1C"/>
    <circle cx="470" cy="488" r="24" fill="#C9D1D9"/>
    <path d="M470 466 V510 M448 488 H492" stroke-width="4"/>
    <rect x="528" y="472" width="48" height="34" rx="6" fill="#2EC4B6"/>
    <rect x="554" y="424" width="20" height="14" rx="4" fill="#F25F5C"/>
  </g>
  <path d="M450 432 H530" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.5"/>''',
          "the engine: block, orange cover, fan, oil cap")
    check_buttons(g)



# ---------------------------------------------------------------------------------------------------------
# The motorbike gear: a rider on a scooter facing left, the gear pieces drawn on the same rider.

def motor_background():
    extra = f'''
  <g {OUT}>
    <rect x="820" y="420" width="240" height="200" fill="#FFF4E0"/><path d="M800 424 L940 330 L1080 424 Z" fill="#F25F5C"/>
    <rect x="860" y="470" width="60" height="50" fill="#8FD3FF"/><rect x="960" y="500" width="56" height="120" fill="#C68642"/>
    <rect x="1110" y="360" width="16" height="260" fill="#5A5F66"/>
    <rect x="1094" y="330" width="48" height="110" rx="12" fill="#1D3557"/>
  </g>
  <g {THIN}><circle cx="1118" cy="352" r="11" fill="#F25F5C"/><circle cx="1118" cy="385" r="11" fill="#FFD23F"/>
    <circle cx="1118" cy="418" r="11" fill="#7CC242"/></g>'''
    body = sky_and_ground(-171, 1366, 620, "#5A5F66", extra, sun_x=760) + f'''
  <rect x="-171" y="600" width="1366" height="24" fill="#C9D1D9"/>
  <path d="M-171 624 H1195" stroke="{INK}" stroke-width="4"/>
  <g fill="#F5F5F5"><rect x="-120" y="724" width="120" height="14" rx="7"/><rect x="120" y="724" width="120" height="14" rx="7"/>
    <rect x="360" y="724" width="120" height="14" rx="7"/><rect x="600" y="724" width="120" height="14" rx="7"/>
    <rect x="840" y="724" width="120" height="14" rx="7"/><rect x="1080" y="724" width="120" height="14" rx="7"/></g>'''
    write("learn_motor", "BackgroundBelajarMotor", 1366, 768, body, -171, 0,
          "motorbike gear background: a street with a house and a traffic light")


def limb(d, width, colour):
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + 9}" stroke-linecap="round" '
            f'stroke-linejoin="round"/><path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


# How far the rider's body sits right of where the scooter's seat puts it, and the arm: shoulder, elbow,
# hand on the handlebar. The forearm crosses x = 512 (MIDDLE): sleeve on the right, glove cuff on the left.
BODY_SHIFT = 14
MIDDLE = 512
ARM = "M542 392 L520 432 L480 454"
SHIRT_SLEEVE = "M542 392 L531 412"
FOREARM = "M520 432 L480 454"


def side_clip(ident, right):
    """A clip that keeps one side of x = MIDDLE, with half a unit of air at the line."""
    x, w = (MIDDLE + 0.5, 400) if right else (MIDDLE - 400.5, 400)
    return f'<clipPath id="{ident}"><rect x="{x}" y="0" width="{w}" height="768"/></clipPath>'


def rider():
    """The scooter and the rider without any gear: bare head, T-shirt, shorts, bare hands and feet.

    The scooter's shadow is part of it, so that it rides off with the scooter. The rider sits right of
    the frame's middle (x 512) and the forearm crosses it: the jacket flies in from the right edge and
    the gloves from the left one, and each starts wholly off the screen only when it lies wholly on
    its own side of x = 512 once it is on (it moves by 512 plus the frame's offset)."""
    return f'''
  <ellipse cx="515" cy="694" rx="270" ry="12" fill="#3B2A20" opacity="0.22"/>
  <g {OUT}>
    <circle cx="330" cy="632" r="56" fill="#3B3F45"/><circle cx="330" cy="632" r="22" fill="#C9D1D9"/>
    <circle cx="700" cy="632" r="56" fill="#3B3F45"/><circle cx="700" cy="632" r="22" fill="#C9D1D9"/>
    <path d="M270 600 Q290 556 340 556 Q384 556 396 600 Z" fill="#2EC4B6"/>
    <path d="M262 560 Q264 520 300 512 L440 452 L468 470 L404 560 Q380 600 330 598 L270 596 Q258 580 262 560 Z" fill="#2EC4B6"/>
    <path d="M390 606 L410 600 H610 L640 560 L660 520 H760 Q790 540 786 584 Q782 604 756 604 Q732 572 700 572 Q668 572 646 604 Q620 616 590 616 H404 Z" fill="#2EC4B6"/>
    <path d="M560 520 Q560 500 590 498 H724 Q748 498 750 520 Z" fill="#1D3557"/>
    <ellipse cx="278" cy="546" rx="14" ry="16" fill="#E8F1F5"/>
    <path d="M440 470 L462 444" fill="none" stroke-width="12"/>
    <path d="M448 448 L476 452" fill="none" stroke-width="10"/>
  </g>
  <path d="M420 600 H600" stroke="#1FA396" stroke-width="6"/>
  <path d="M300 540 L430 478" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.5"/>
  <path d="M662 560 H760" stroke="#1FA396" stroke-width="8"/>
  {limb(f"M{584 + BODY_SHIFT} 500 L508 516 L500 582", 30, "#1D3557")}
  {limb("M508 516 L500 560", 22, SKIN)}
  <path d="M484 590 Q470 598 480 606 H522 Q528 596 516 586 Z" fill="{SKIN}" {THIN}/>
  <g transform="translate({BODY_SHIFT} 0)">
  <path d="M508 380 Q504 372 520 372 H566 Q588 374 588 404 L586 500 Q560 510 512 500 Z" fill="#FFFFFF" {OUT}/>
  </g>
  {limb(ARM, 14, SKIN)}
  {limb(SHIRT_SLEEVE, 20, "#FFFFFF")}
  <circle cx="476" cy="457" r="13" fill="{SKIN}" {THIN}/>
  <g transform="translate({BODY_SHIFT} 0)">
  <rect x="522" y="344" width="18" height="30" fill="{SKIN}" {THIN}/>
  <g {OUT}>
    <circle cx="522" cy="318" r="36" fill="{SKIN}"/>
    <path d="M488 310 Q484 276 522 278 Q560 280 558 318 Q548 298 520 300 Q500 300 488 310 Z" fill="{INK}"/>
    <ellipse cx="552" cy="322" rx="8" ry="11" fill="{SKIN}"/>
  </g>
  <ellipse cx="500" cy="316" rx="4.5" ry="6" fill="{INK}"/>
  <path d="M492 336 Q500 342 508 336" fill="none" {THIN}/>
  <ellipse cx="512" cy="330" rx="6" ry="4" fill="#F25F5C" opacity="0.45"/>
  </g>'''


def learn_motor():
    g = "learn_motor"
    motor_background()
    piece(g, "Orang", 513, 314, 560, 512, rider(), "the rider on the scooter with its shadow, facing left, before any gear")
    piece(g, "Helm", 518, 463, 148, 110, f'''<g transform="translate({BODY_SHIFT} 0)">
  <path d="M478 322 Q470 260 524 256 Q572 256 574 312 Q574 340 556 348 L520 346 Q508 326 478 322 Z" fill="#FFD23F" {OUT}/>
  <path d="M476 320 Q478 290 506 284 L510 322 Q492 328 476 320 Z" fill="#8FD3FF" opacity="0.85" {THIN}/>
  <path d="M520 346 L524 360" fill="none" stroke="{INK}" stroke-width="4"/>
  <path d="M530 268 Q556 272 562 298" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.6"/>
  <path d="M538 258 L548 346" stroke="#F25F5C" stroke-width="10"/></g>''', "the helmet, fitting the rider's head")
    piece(g, "SarungTangan", 478, 311, 72, 60, f'''
  <defs>{side_clip("glove-side", False)}</defs>
  <g clip-path="url(#glove-side)">{limb(FOREARM, 18, "#F25F5C")}
    <path d="M{MIDDLE - 1} 420 V452" stroke="{INK}" stroke-width="4"/></g>
  <path d="M462 446 Q460 470 476 474 Q494 474 494 458 L492 446 Q478 438 462 446 Z" fill="#F25F5C" {OUT}/>
  <path d="M466 452 H490" stroke="#C94441" stroke-width="4" stroke-linecap="round"/>''',
          "the glove with its long cuff on the rider's hand on the handlebar, left of the frame's middle")
    piece(g, "Sepatu", 498, 175, 80, 44, f'''
  <path d="M478 578 H518 Q526 590 528 600 Q528 610 518 610 H472 Q462 610 464 600 Q466 590 478 586 Z" fill="#1D3557" {OUT}/>
  <path d="M466 604 H526" stroke="#FFFFFF" stroke-width="4"/>
  <path d="M486 584 L496 592 M494 580 L504 588" stroke="#FFD23F" stroke-width="3" stroke-linecap="round"/>''',
          "the closed shoe on the rider's foot")
    piece(g, "Jaket", 543, 339, 140, 150, f'''
  <defs>{side_clip("jacket-side", True)}</defs>
  <g clip-path="url(#jacket-side)">
  <g transform="translate({BODY_SHIFT} 0)">
  <path d="M506 380 Q502 368 520 366 H566 Q592 370 592 404 L590 502 Q560 514 508 504 Z" fill="#FF9F1C" {OUT}/>
  <path d="M548 370 V500" stroke="#3B2A20" stroke-width="4"/>
  <path d="M520 366 L532 384 L548 370" fill="#E07F00" {THIN}/>
  <path d="M588 430 H592 M508 470 H590" stroke="#FFF4E0" stroke-width="8"/>
  </g>
  {limb(ARM, 22, "#FF9F1C")}
  <path d="M{MIDDLE + 7} 418 V452" stroke="#FFF4E0" stroke-width="6"/>
  <path d="M{MIDDLE + 1.5} 416 V454" stroke="{INK}" stroke-width="4"/>
  </g>''',
          "the jacket with its reflective stripes, the sleeve down to the glove's cuff, right of the frame's middle")
    piece(g, "Spion1", 458, 346, 60, 96, f'''
  <path d="M466 450 L454 402" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
  <path d="M466 450 L454 402" stroke="#5A5F66" stroke-width="4" stroke-linecap="round"/>
  <ellipse cx="450" cy="390" rx="20" ry="14" transform="rotate(-14 450 390)" fill="#CDEEFF" {OUT}/>
  <path d="M440 388 Q446 382 456 383" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>''',
          "the near mirror on the handlebar")
    piece(g, "Spion2", 446, 349, 60, 96, f'''
  <path d="M456 448 L440 398" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
  <path d="M456 448 L440 398" stroke="#5A5F66" stroke-width="4" stroke-linecap="round"/>
  <ellipse cx="434" cy="386" rx="18" ry="13" transform="rotate(-14 434 386)" fill="#A9D8F0" {OUT}/>''',
          "the far mirror, behind the rider")
    piece(g, "LampuNyala", 270, 222, 80, 80, f'''
  <g fill="#FFF3B0" opacity="0.75">
    <path d="M264 536 L250 512 L258 508 Z"/><path d="M262 546 L248 546 L248 538 Z"/><path d="M264 556 L250 580 L258 584 Z"/>
  </g>
  <ellipse cx="278" cy="546" rx="20" ry="22" fill="#FFF3B0" opacity="0.6"/>
  <ellipse cx="278" cy="546" rx="14" ry="16" fill="#FFD23F" {THIN}/>
  <ellipse cx="274" cy="540" rx="5" ry="6" fill="#FFFFFF"/>''', "the headlamp, lit")
    gear_icons(g)
    write(g, "PanelButton", 240, 420, f'''
  <rect x="5" y="5" width="230" height="410" rx="30" fill="#FFF4E0" {OUT}/>
  <rect x="16" y="16" width="208" height="388" rx="22" fill="none" stroke="#E8D8BC" stroke-width="4"/>''',
          note="the panel that holds the six gear icons")


def icon(body, ring):
    return f'''
  <circle cx="50" cy="50" r="45" fill="{ring}" {OUT}/>
  <circle cx="50" cy="50" r="36" fill="#FFFFFF" {THIN}/>
  {body}'''


def gear_icons(g):
    icons = {
        "ButtonHelm": ("helmet", "#FFD23F", f'''
  <path d="M26 60 Q22 26 52 24 Q78 24 78 56 L76 64 H50 Q44 58 26 60 Z" fill="#FFD23F" {THIN}/>
  <path d="M26 60 Q28 42 42 38 L44 60 Z" fill="#8FD3FF" {THIN}/>
  <path d="M58 26 L62 64" stroke="#F25F5C" stroke-width="6"/>'''),
        "ButtonSarungTangan": ("glove", "#F25F5C", f'''
  <path d="M34 74 V44 Q34 38 40 38 Q44 38 44 44 V36 Q44 30 50 30 Q56 30 56 36 V40 Q56 34 62 34 Q68 34 68 42 V58
           Q76 50 80 56 Q82 62 74 68 Q66 80 52 80 H40 Q34 80 34 74 Z" fill="#F25F5C" {THIN}/>
  <path d="M36 70 H66" stroke="#C94441" stroke-width="4"/>'''),
        "ButtonSepatu": ("closed shoe", "#1D3557", f'''
  <path d="M26 44 H50 Q56 56 70 58 Q80 60 80 68 V72 H24 Q22 58 26 44 Z" fill="#1D3557" {THIN}/>
  <path d="M24 68 H80" stroke="#FFFFFF" stroke-width="4"/>
  <path d="M44 50 L52 56 M50 46 L58 52" stroke="#FFD23F" stroke-width="3" stroke-linecap="round"/>'''),
        "ButtonJaket": ("jacket", "#FF9F1C", f'''
  <path d="M36 28 H64 L80 40 L74 56 L68 52 V78 H32 V52 L26 56 L20 40 Z" fill="#FF9F1C" {THIN}/>
  <path d="M50 30 V78" stroke="{INK}" stroke-width="3"/>
  <path d="M32 62 H68" stroke="#FFF4E0" stroke-width="5"/>'''),
        "ButtonSpion": ("mirror", "#2EC4B6", f'''
  <path d="M58 78 L50 54" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>
  <path d="M58 78 L50 54" stroke="#5A5F66" stroke-width="3" stroke-linecap="round"/>
  <ellipse cx="46" cy="40" rx="22" ry="16" transform="rotate(-14 46 40)" fill="#CDEEFF" {THIN}/>
  <path d="M34 38 Q40 30 52 31" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>'''),
        "ButtonLampu": ("lamp", "#7CC242", f'''
  <path d="M38 48 Q38 30 52 30 Q66 30 66 48 Q66 56 60 62 V68 H44 V62 Q38 56 38 48 Z" fill="#FFD23F" {THIN}/>
  <rect x="44" y="68" width="16" height="10" rx="3" fill="#C9D1D9" {THIN}/>
  <path d="M52 18 V24 M30 28 L34 32 M74 28 L70 32 M24 48 H30 M74 48 H80" stroke="#F0B400" stroke-width="4" stroke-linecap="round"/>'''),
    }
    for name, (note, ring, body) in icons.items():
        write(g, name, 100, 100, icon(body, ring), note=f"gear icon: {note}")


if __name__ == "__main__":
    learn_select()
    learn_car()
    learn_motor()

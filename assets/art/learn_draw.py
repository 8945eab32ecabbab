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


def sky_and_ground(x0, w, horizon, ground_fill, extra=""):
    """A full-screen background from x0 (frame x of its left edge): sky, sun, clouds, hills, ground."""
    return f'''
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#8FD3FF"/><stop offset="1" stop-color="#CDEEFF"/></linearGradient></defs>
  <rect x="{x0}" y="0" width="{w}" height="768" fill="url(#sky)"/>
  <circle cx="{x0 + 120}" cy="110" r="62" fill="#FFD23F" stroke="#F0B400" stroke-width="5"/>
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
    button(g, "ButtonBelajarMotor", 220, 296, lesson_button(motor_pic, "Naik Motor", "#FF9F1C", "#E07F00"),
           "learn selection button: a rider in full gear on a scooter; caption \"Naik Motor\"")
    car_pic = f'''<g transform="translate(2 34) scale(0.36) translate(-248 -170)">{car_icon()}</g>'''
    button(g, "ButtonBelajarMobil", 220, 296, lesson_button(car_pic, "Cek Mobil", "#F25F5C", "#C94441"),
           "learn selection button: the family car with a check mark; caption \"Cek Mobil\"")


def lesson_button(picture, text, colour, shade):
    return f'''
  <rect x="4" y="4" width="212" height="288" rx="28" fill="{colour}" {OUT}/>
  <path d="M7 226 V262 Q7 289 34 289 H186 Q213 289 213 262 V226 Q213 276 180 276 H40 Q7 276 7 226 Z" fill="{shade}"/>
  <rect x="44" y="9" width="110" height="6" rx="3" fill="#FFFFFF" opacity="0.45"/>
  <clipPath id="win"><rect x="12" y="14" width="196" height="200" rx="20"/></clipPath>
  <g clip-path="url(#win)">
    <rect x="12" y="14" width="196" height="200" fill="#CDEEFF"/>
    <rect x="12" y="170" width="196" height="44" fill="#5A5F66"/>
    <path d="M20 192 H60 M90 192 H130 M160 192 H200" stroke="#F5F5F5" stroke-width="5"/>
    <g transform="translate(110 112)">{picture}</g>
  </g>
  <rect x="12" y="14" width="196" height="200" rx="20" fill="none" {OUT}/>
  {caption(110, 256, text, 26)}'''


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


if __name__ == "__main__":
    learn_select()

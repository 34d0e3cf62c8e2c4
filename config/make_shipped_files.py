#!/usr/bin/env python3
"""Writes the shipped settings files of both programs: CP437 text, CR LF line
ends. Values stand at the start of their lines in the form the programs write
them, so a save without changes rewrites a file byte for byte.

Run from this folder: python3 make_shipped_files.py
"""

COMMENT_COLUMN = 16  # the '*' of a value comment stands in this column (1-based)


def value(text, comment):
    """A value line: the value, blanks up to the comment column, the comment."""
    return text.ljust(COMMENT_COLUMN - 1) + ("" if len(text) < COMMENT_COLUMN - 1 else " ") + "* " + comment


def heading(text):
    """A heading line of free text, filled with dashes to 78 columns."""
    return (text + " ").ljust(78, "-")


def config_lines(drilling):
    name = "BOHRKANT" if drilling else "FRASKANT"
    kind = "Bohrprogramm" if drilling else "Fräsprogramm"
    # The drilling program loads the drill files of today's PCB programs
    # (*.DRL of KiCad, *.DRD of EAGLE, *.XLN, *.TXT of Altium); the routing
    # program plot files and Gerber files (*.GBR, *.GTL, *.GBL, *.GKO, *.GM1,
    # ...). A mask has room for 79 characters and must not end in "*", which
    # would be taken for its comment.
    mask = "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT" if drilling else "*.PLT;*.G??"
    jobs = "Bohrdateien" if drilling else "Plotdateien"
    lines = [
        "******************************************************************************",
        f"*  {name}.{'DCF' if drilling else 'RCF'}  -  Konfigurationsdatei für das {kind}",
        "*",
        "*  Die Werte werden nach Zeilennummer gelesen: keine Zeile einfügen oder",
        "*  löschen! Jeder Wert steht am Zeilenanfang, rechts daneben nach '*' ein",
        "*  Kommentar. Beim Sichern schreibt das Programm die Werte über den",
        "*  Zeilenanfang und behält alle Kommentare; die alte Datei bleibt als .BAK.",
        "*  Die Werte der Zeilen 44 bis 46 und 50 bis 65 werden nur hier eingestellt.",
        "*",
        "*  Maschine: Arbeitsbereich 495 x 325 mm, Werkzeugmagazin mit 15 Plätzen.",
        "******************************************************************************",
        "PCB-ATC 495/1 * Kennung (13 Zeichen, wird unverändert zurückgeschrieben)",
        f"* Verzeichnis der {jobs} (nächste Zeile, ohne Kommentar; leer = aktuelles)",
        "",
        value(mask, "Dateimuster der Bohrdateien" if drilling else "Dateimuster der Plot- und Gerberdateien"),
        heading("* Hauptmenü"),
        value("1.0000", "Maßstab X"),
        value("1.0000", "Maßstab Y"),
        value("0.00", "Nullpunkt-Offset X (mm)"),
        value("0.00", "Nullpunkt-Offset Y (mm)"),
        value("490.00", "Clip-Grenze X (mm)"),
        value("320.00", "Clip-Grenze Y (mm)"),
        value("1.60", "Plattenstärke (mm)"),
        value("2.00", "Unterlagenstärke (mm)"),
        heading("* Vorschübe in mm/min (50 bis 5600)"),
        value("2000", "XY maximal"),
        value("1000", "XY Referenzfahrt"),
        value("0200", "XY Rampenstart"),
        value("0600", "Z maximal"),
        value("0300", "Z Referenzfahrt"),
        value("0100", "Z Rampenstart"),
        value("10", "Rampe XY (Beschleunigung dv/dt, 1 bis 99)"),
        value("05", "Rampe Z (Beschleunigung dv/dt, 1 bis 99)"),
        value("1.0000", "Korrekturfaktor X (Schritte pro mil)"),
        value("1.0000", "Korrekturfaktor Y (Schritte pro mil)"),
        value("1.0000", "Korrekturfaktor Z (Schritte pro mil)"),
        value("30.00", "Hub-Limit Z (mm, höchstens 50)"),
        value("5.00", "Freihub über der Platte (mm)"),
        value("2.00", "Spindelverzögerung (s, 0.5 bis 9.9)"),
        "* Koordinaten: 0 = 1/10 mil, 1 = 1 mil, 2 = 0,025 mm, 3 = 0,010 mm",
        value("0" if drilling else "2", "Koordinaten"),
    ]
    if drilling:
        lines += [
            "* Sortierung: 0 keine, 1 X zuerst, 2 Y zuerst, 3 Spezial, 4 kürzester Weg",
            value("3", "Sortierung"),
        ]
    else:
        lines += [
            "* Kreiswinkel: Sehnenwinkel für Bögen und Kreise in Grad (-60 bis 60)",
            value("10", "Kreiswinkel"),
        ]
    lines += [
        value("0 0", "Umkehrspiel X Y (Schritte; jede Zahl von einem Blank gefolgt)"),
        value("0", "Schnittstelle: 0..3 = COM1..COM4, 4 = ohne Maschine"),
        value("2", "Übertragung: 1 = 19200 Baud, 2 = 38400 Baud"),
        heading("* Werkzeugwechsel"),
        value("1", "Automatischer Werkzeugwechsel (1 = ein, 0 = aus)"),
        heading("* Maschinenpositionen in mm: Nr., X, Y, Z (Z von oben gezählt)"),
    ]
    for place in range(15):
        # Place 0 lies far enough from the home corner for the slide into
        # its slot, which starts 900 steps (22.86 mm) to its left.
        x = 40.0 + 20.0 * place
        comment = "Prüfstift" if place == 0 else f"Magazinplatz {place}"
        lines.append(value(f"{place:02d} {x:06.2f} 300.00 24.00", comment))
    lines.append(value("15 360.00 300.00 18.00", "Bohrerbruchsensor"))
    if drilling:
        # Older files end with a note here; read as the default 0.05 mm.
        lines.append(value("0.05", "Bohrer-Toleranz (mm) zwischen Bohrdatei und Magazin"))
    else:
        lines.append("* Ende der Konfigurationsdatei")
    assert len(lines) == 66, len(lines)
    return lines


def drill_table_lines():
    drills = [0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 2.0, 2.5, 3.0, 3.2, 3.5]
    lines = [
        "******************************************************************************",
        "*  BOHRKANT.DTD  -  Werkzeugtabelle für das Bohrprogramm",
        "*",
        "*  Die Zeilen 20 bis 33 sind die Werkzeuge 01 bis 14; Spalten durch Blanks",
        "*  getrennt, keine Kommentare in diesen Zeilen. Beim Sichern schreibt das",
        "*  Programm die Werkzeugzeilen neu; die alte Datei bleibt als .BAK.",
        "*",
        "*  Nr.: Magazinplatz   +Hub: Bohrtiefe unter der Platte in mm (0.0 bis 9.9)",
        "*  Vorsch.: Bohrvorschub in mm/min   Drehz.: Spindeldrehzahl in 1/min",
        "*  Bohrer: Durchmesser des Bohrers auf dem Platz in mm (die Spalte darf fehlen)",
    ]
    row = []
    for number, d in enumerate(drills, start=1):
        row.append(f"T{number:02d} = {d:.1f} mm".replace(".", ","))
    lines.append("*  " + "   ".join(row[0:5]))
    lines.append("*  " + "   ".join(row[5:10]))
    lines.append("*  " + "   ".join(row[10:14]))
    lines += ["*",
              "*  Gibt die Bohrdatei die Durchmesser ihrer Werkzeuge an (T1C0.300), bohrt",
              "*  jeder Platz die Bohrungen seiner Größe; ohne Durchmesser nach Nummer.",
              "*", "******************************************************************************",
              "Nr +Hub Vorsch. Drehz. Bohrer"]
    assert len(lines) == 19, len(lines)
    for number, d in enumerate(drills, start=1):
        stroke = 1.0 if d < 1.5 else 1.2
        feed = 60 if d < 1.0 else (100 if d < 2.0 else 150)
        spindle = 60000 if d < 1.5 else (50000 if d < 2.5 else 40000)
        lines.append(f"{number:02d} {stroke:03.1f} {feed:04d} {spindle:05d} {d:.2f}")
    return lines


def route_table_lines():
    tools = [  # (text, depth, passes, feed XY, feed Z, spindle)
        ("Gravierstichel 30 Grad, 0,2 mm", 0.1, 1, 300, 100, 60000),
        # The routing program cuts a Gerber job's board outline with tool 2:
        # through the 1.6 mm board and 0.2 mm into the underlay, in three
        # passes of 0.6 mm.
        ("Konturfräser 2,0 mm", 1.8, 3, 600, 150, 45000),
        ("Gravierstichel 90 Grad, 0,5 mm", 0.2, 1, 250, 100, 60000),
        ("Fräser 0,8 mm", 2.1, 3, 200, 100, 60000),
        ("Fräser 1,0 mm", 2.1, 3, 250, 100, 60000),
        ("Fräser 1,2 mm", 2.1, 2, 300, 120, 55000),
        ("Fräser 1,5 mm", 2.1, 2, 350, 120, 50000),
        ("Fräser 2,0 mm", 2.1, 2, 400, 150, 45000),
        ("Fräser 2,5 mm", 2.1, 2, 450, 150, 40000),
        ("Fräser 3,0 mm", 2.1, 2, 500, 150, 36000),
        ("Bohrfräser 0,8 mm", 2.1, 1, 100, 100, 60000),
        ("Bohrfräser 1,0 mm", 2.1, 1, 100, 100, 60000),
        ("Gravierstichel 60 Grad, 0,3 mm", 0.1, 1, 300, 100, 60000),
        ("Planfräser 3,0 mm", 0.3, 1, 600, 150, 36000),
    ]
    lines = [
        "******************************************************************************",
        "*  FRASKANT.RTD  -  Werkzeugtabelle für das Fräsprogramm",
        "*",
        "*  Die Zeilen 20 bis 33 sind die Werkzeuge (Stifte) 01 bis 14; Spalten durch",
        "*  Blanks getrennt, keine Kommentare in diesen Zeilen. Beim Sichern schreibt",
        "*  das Programm die Werkzeugzeilen neu; die alte Datei bleibt als .BAK.",
        "*  Tiefe: Frästiefe in mm   Iter.: Durchgänge (1 bis 99)",
        "*  Vor.XY, Vor. Z: Vorschübe in mm/min   Drehz.: Spindeldrehzahl in 1/min",
        "*",
    ]
    for number in range(0, 14, 2):
        left = f"T{number + 1:02d} {tools[number][0]}"
        right = f"T{number + 2:02d} {tools[number + 1][0]}"
        lines.append("*  " + left.ljust(37) + right)
    lines += ["*", "******************************************************************************",
              "Nr Tiefe Iter. Vor.XY Vor. Z Drehz."]
    assert len(lines) == 19, len(lines)
    for number, (_, depth, passes, feed_xy, feed_z, spindle) in enumerate(tools, start=1):
        lines.append(f"{number:02d} {depth:04.1f} {passes:02d} {feed_xy:04d}  {feed_z:04d} {spindle:05d}")
    return lines


def write(name, lines):
    data = b"".join(line.encode("cp437") + b"\r\n" for line in lines)
    with open(name, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write("BOHRKANT.DCF", config_lines(drilling=True))
    write("FRASKANT.RCF", config_lines(drilling=False))
    write("BOHRKANT.DTD", drill_table_lines())
    write("FRASKANT.RTD", route_table_lines())

# The VELNO command index for the sigrok decoder. Written by velno_codegen from the
# panel's command index (cmake --build build --target velno_firmware_generate); do
# not edit.

ESC = 27
BACK_SPACE = 8
DOWNLOAD_REQUEST = "EVapzeatd"
ERASE_WORD = "ErasE"
WRITE_WORD = "WritE"
PAGE_SIZE = 256
ACKNOWLEDGE = 75
BMP_HEADER_BYTES = 26
MAX_DIRECT_PRINT_FILE = 262144
BAUD_RATES = (2400, 4800, 9600, 19200, 28800, 38400, 57600, 76800, 115200, 230400)

# Argument kinds: b byte, f flag (one byte), w word, s signed offset, c contrast (two
# bytes, low byte first).
# 'XY': (caption, framing, ((name, kind), ...)); framing 'packet', 'string' (text up
# to a 0) or 'file' (BMP Direct Print: its arguments, then a BMP file).
COMMANDS = {
    "CL": ("Clear Screen", 'packet', (("Page", 'b'), )),
    "BL": ("Backlight", 'packet', (("Backlight", 'f'), )),
    "VE": ("Contrast", 'packet', (("Contrast", 'c'), )),
    "FO": ("Font", 'packet', (("Size", 'b'), ("Width", 'b'), )),
    "FS": ("Font Style", 'packet', (("Bold", 'b'), ("Inverse", 'f'), ("Underline", 'f'), )),
    "OF": ("Offset", 'packet', (("X", 's'), ("Y", 'w'), )),
    "PR": ("GPRINT", 'string', ()),
    "DR": ("DPRINT", 'string', ()),
    "LO": ("LOCATE", 'packet', (("X", 'b'), ("Y", 'b'), )),
    "GL": ("GLOCATE", 'packet', (("X", 'w'), ("Y", 'w'), )),
    "CS": ("Cursor", 'packet', (("Cursor", 'f'), )),
    "CM": ("Cursor mode", 'packet', (("Mode", 'b'), )),
    "ID": ("GetID", 'packet', ()),
    "PM": ("Layer ON/OFF", 'packet', (("Layer1", 'b'), ("Layer2", 'b'), ("Layer3", 'b'), )),
    "PG": ("Graphic Layer", 'packet', (("Layer", 'b'), )),
    "OM": ("Overlay", 'packet', (("Mode", 'b'), )),
    "WM": ("Write Mode", 'packet', (("Mode", 'b'), )),
    "RF": ("Read Buffer Free", 'packet', ()),
    "RS": ("RS232 BaudRate", 'packet', (("Rate", 'b'), )),
    "SC": ("Color", 'packet', (("Color", 'b'), )),
    "DS": ("Linebold", 'packet', (("Style", 'b'), ("Shape", 'b'), )),
    "LS": ("Line sytle", 'packet', (("Dot space", 'b'), )),
    "LI": ("LINE", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), )),
    "LT": ("LINE TO", 'packet', (("X", 'w'), ("Y", 'w'), )),
    "CI": ("CIRCLE", 'packet', (("X", 'w'), ("Y", 'w'), ("R", 'w'), )),
    "CF": ("CIRCLE FILL", 'packet', (("X", 'w'), ("Y", 'w'), ("R", 'w'), )),
    "EL": ("ELLIPSE", 'packet', (("X", 'w'), ("Y", 'w'), ("R1", 'w'), ("R2", 'w'), )),
    "EF": ("ELLIPSE FILL", 'packet', (("X", 'w'), ("Y", 'w'), ("R1", 'w'), ("R2", 'w'), )),
    "AR": ("ARC", 'packet', (("X", 'w'), ("Y", 'w'), ("R", 'w'), ("Start", 'w'), ("End", 'w'), )),
    "BX": ("BOX", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), )),
    "BF": ("BOX FILL", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), ("LOGIC", 'b'), )),
    "BC": ("BOX CLEAR", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), )),
    "PS": ("PSET", 'packet', (("X", 'w'), ("Y", 'w'), )),
    "PA": ("PAINT", 'packet', (("X", 'w'), ("Y", 'w'), )),
    "PU": ("LOGICAL PUSH", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), ("Layer", 'b'), )),
    "PO": ("LOGICAL POP", 'packet', (("X", 'w'), ("Y", 'w'), ("page", 'b'), ("logic", 'b'), )),
    "PP": ("LOGICAL PASTE", 'packet', (("X", 'w'), ("Y", 'w'), ("page", 'b'), ("logic", 'b'), )),
    "HU": ("HIGHSPEED PUSH", 'packet', (("X1", 'w'), ("Y1", 'w'), ("X2", 'w'), ("Y2", 'w'), ("Layer", 'b'), )),
    "HO": ("HIGHSPEED POP", 'packet', (("X", 'w'), ("Y", 'w'), ("page", 'b'), )),
    "HP": ("HIGHSPEED PASTE", 'packet', (("X", 'w'), ("Y", 'w'), ("page", 'b'), )),
    "BD": ("BMP Direct Print", 'file', (("X", 'w'), ("Y", 'w'), ("Layer", 'b'), )),
    "BP": ("BMP Print", 'packet', (("X", 'w'), ("Y", 'w'), ("Number", 'b'), ("Layer", 'b'), )),
}

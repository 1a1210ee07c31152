##
## The VELNO serial graphic LCD module decoder. MIT licence, copyright 2026 The VELNO panel
## developers. The command table (commands.py) is generated from the panel's command index.
##

import sigrokdecode as srd
from .commands import (COMMANDS, ESC, BACK_SPACE, DOWNLOAD_REQUEST, ERASE_WORD, WRITE_WORD,
                       PAGE_SIZE, ACKNOWLEDGE, BMP_HEADER_BYTES, MAX_DIRECT_PRINT_FILE,
                       BAUD_RATES)

RX, TX = 0, 1
WIDTH = {'b': 1, 'f': 1, 'w': 2, 's': 2, 'c': 2}


def argument(kind, data):
    if kind in 'bf':
        return data[0]
    value = data[0] | data[1] << 8
    if kind == 's':
        return value - 0x10000 if value & 0x8000 else value
    if kind == 'c':
        return data[0] | (data[1] & 3) << 8
    return value


def quoted(data):
    # As the monitor shows text: code page 949, control bytes escaped.
    out = ''
    for c in bytes(data).decode('cp949', errors='replace'):
        if c == '\r':
            out += '\\r'
        elif c == '\n':
            out += '\\n'
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out += '\\x%02X' % ord(c)
        else:
            out += c
    return '"' + out + '"'


class Decoder(srd.Decoder):
    api_version = 3
    id = 'velno'
    name = 'VELNO'
    longname = 'VELNO serial graphic LCD module'
    desc = 'Commands to the VELNO graphic LCD module and its answers.'
    license = 'mit'
    inputs = ['uart']
    outputs = []
    tags = ['Display']
    annotations = (
        ('command', 'Command'),
        ('download', 'Download'),
        ('dropped', 'Dropped bytes'),
        ('answer', 'Answer'),
    )
    annotation_rows = (
        ('commands', 'Commands', (0, 1, 2)),
        ('answers', 'Answers', (3,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.state = 'idle'
        self.frame = []          # bytes of the open frame
        self.ss = self.es = 0    # of the open frame
        self.entry = None
        self.need = 0
        self.page_count = 0
        self.page = 0
        self.written = 0
        self.released = False
        self.file_size = 0
        self.query = None
        self.answer = []
        self.answer_ss = 0

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def put_frame(self, cls, name, detail=''):
        text = name + (': ' + detail if detail else '')
        self.put(self.ss, self.es, self.out_ann, [cls, [text, name]])
        self.frame = []

    def page_of_count(self, page):
        return 'page %d of %d' % (page + 1, self.page_count)

    # --- the line to the module ---

    def ended(self):
        '''The open frame ends before the byte now read.'''
        if not self.frame:
            self.state = 'idle'
            return
        state = self.state
        self.state = 'idle'
        if state == 'text':
            self.put_frame(0, 'PRINT', quoted(self.frame))
        elif state == 'skip':
            self.put_frame(2, '(dropped)', 'the module ignores these up to the next ESC')
        elif state == 'string':
            self.put_frame(0, self.entry[0], quoted(self.frame[3:]) + ', ended by the next ESC')
        elif state in ('bmphead', 'bmpfile'):
            self.put_frame(0, 'BMP Direct Print', self.direct_print_head() + ', no BMP file follows')
        elif state in ('erase', 'write'):
            self.put_frame(1, '(download abandoned)',
                           'no ErasE' if state == 'erase' else 'no WritE')
        else:
            self.put_frame(0, '(unknown command)')

    def direct_print_head(self):
        a = self.frame[3:8] + [0] * 5
        return 'X=%d Y=%d Layer=%d' % (a[0] | a[1] << 8, a[2] | a[3] << 8, a[4])

    def begin(self, byte, ss, es):
        self.ss, self.es, self.frame = ss, es, [byte]
        if byte == ESC:
            self.state = 'letter1'
        elif byte == BACK_SPACE:
            self.state = 'idle'
            self.put_frame(0, 'Back Space')
        else:
            self.state = 'text'

    def cut_and_restart(self, byte, ss, es, skip):
        self.ended()
        if skip and byte != ESC:
            self.ss, self.es, self.frame, self.state = ss, es, [byte], 'skip'
        else:
            self.begin(byte, ss, es)

    def to_module(self, byte, ss, es):
        state = self.state
        if state == 'idle':
            return self.begin(byte, ss, es)
        if state in ('text', 'skip'):
            if byte == ESC or (state == 'text' and byte == BACK_SPACE):
                self.ended()
                return self.begin(byte, ss, es)
            if not self.frame:
                self.ss = ss
            self.frame.append(byte)
            self.es = es
            return
        if state in ('letter1', 'letter2', 'string') and byte == ESC:
            return self.cut_and_restart(byte, ss, es, False)
        if state in ('page', 'pagecount', 'erase', 'write') and not self.frame:
            self.ss = ss
        if state == 'page' and not self.frame:
            if not self.released:
                # The module never said it was ready: the download has ended.
                self.state = 'idle'
                return self.begin(byte, ss, es)
            self.released = False
            self.page = self.written
        self.frame.append(byte)
        self.es = es
        if state == 'letter1':
            self.state = 'letter2'
        elif state == 'letter2':
            code = chr(self.frame[1]) + chr(byte)
            if code == DOWNLOAD_REQUEST[:2]:
                self.state, self.need = 'request', 2
                return
            self.entry = COMMANDS.get(code)
            if self.entry is None:
                self.put_frame(0, '(unknown command)')
                self.state = 'skip'
            elif self.entry[1] == 'packet':
                self.need = sum(WIDTH[kind] for _, kind in self.entry[2])
                self.state = 'args'
                if self.need == 0:
                    self.packet_done()
            elif self.entry[1] == 'string':
                self.state = 'string'
            else:
                self.state, self.need = 'bmphead', 5
        elif state == 'args':
            if len(self.frame) == 3 + self.need:
                self.packet_done()
        elif state == 'string':
            if byte == 0:
                self.state = 'idle'
                self.put_frame(0, self.entry[0], quoted(self.frame[3:-1]))
        elif state == 'bmphead':
            if len(self.frame) == 8:
                self.state = 'bmpfile'
        elif state == 'bmpfile':
            file = self.frame[8:]
            if len(file) <= 2 and byte != ord('BM'[len(file) - 1]):
                self.frame.pop()
                return self.cut_and_restart(byte, ss, es, True)
            if len(file) == 6:
                self.file_size = file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24
                if self.file_size < BMP_HEADER_BYTES or self.file_size > MAX_DIRECT_PRINT_FILE:
                    self.state = 'skip'
                    return self.put_frame(0, 'BMP Direct Print', self.direct_print_head() +
                                          ', refused: the file says it has %d bytes'
                                          % self.file_size)
            if len(file) >= 6 and len(file) == self.file_size:
                self.state = 'idle'
                self.put_frame(0, 'BMP Direct Print', self.direct_print_head() +
                               ', file of %d bytes' % len(file))
        elif state == 'request':
            if byte != ord(DOWNLOAD_REQUEST[self.need]):
                self.frame.pop()
                return self.cut_and_restart(byte, ss, es, True)
            self.need += 1
            if self.need == len(DOWNLOAD_REQUEST):
                self.state, self.query = 'idle', 'download'
                self.put_frame(1, 'Download request')
        elif state == 'pagecount':
            if len(self.frame) == 2:
                self.page_count = self.frame[0] | self.frame[1] << 8
                self.state, self.need = 'erase', 0
                self.put_frame(1, 'Page count', '%d pages' % self.page_count)
        elif state in ('erase', 'write'):
            word = ERASE_WORD if state == 'erase' else WRITE_WORD
            if byte != ord(word[self.need]):
                self.frame.pop()
                return self.cut_and_restart(byte, ss, es, True)
            self.need += 1
            if self.need < len(word):
                return
            if state == 'erase':
                self.page = self.written = 0
                self.released = False
                self.state = 'page' if self.page_count else 'idle'
                self.query = 'ready'
                self.put_frame(1, 'Erase', 'ErasE')
            else:
                self.written += 1
                last = self.written >= self.page_count
                self.state = 'idle' if last else 'page'
                if last:
                    self.query = 'finishing'
                self.put_frame(1, 'Write', self.page_of_count(self.page))
        elif state == 'page':
            if len(self.frame) == PAGE_SIZE:
                self.state, self.need = 'write', 0
                self.put_frame(1, 'Page', self.page_of_count(self.page))

    def packet_done(self):
        self.state = 'idle'
        caption, _, arguments = self.entry
        code = chr(self.frame[1]) + chr(self.frame[2])
        values, at = [], 3
        for name, kind in arguments:
            values.append('%s=%d' % (name, argument(kind, self.frame[at:at + WIDTH[kind]])))
            at += WIDTH[kind]
        detail = ' '.join(values)
        if code == 'RS':
            option = self.frame[3]
            detail = ('%d baud' % BAUD_RATES[option] if option < len(BAUD_RATES)
                      else 'Rate=%d, no such rate' % option)
        elif code == 'ID':
            self.query = 'id'
        elif code == 'RF':
            self.query = 'free'
        self.put_frame(0, caption, detail)

    # --- the module's answers ---

    def from_module(self, byte, ss, es):
        if not self.answer:
            self.answer_ss = ss
        self.answer.append(byte)
        query, data = self.query, self.answer
        if query == 'id' and len(data) < 3 or query == 'free' and len(data) < 2:
            return
        self.query = None
        if query == 'id':
            name, detail = 'ID answer', 'character ' + quoted(data[1:2])
        elif query == 'free':
            name, detail = 'Free buffer', '%d bytes' % (data[0] | data[1] << 8)
        elif query == 'download':
            if data[0] == ACKNOWLEDGE:
                name, detail = 'Acknowledge', 'K: the module takes image downloads'
                if self.state == 'idle' and not self.frame:
                    self.state, self.frame = 'pagecount', []
            else:
                name, detail = 'Old module', 'not K: no download follows'
        elif query == 'ready':
            name, detail = 'Ready', 'for ' + self.page_of_count(self.written)
            self.released = True
            self.query = 'ready'
        elif query == 'finishing':
            name, detail = 'Ready', 'after the last page'
        else:
            name, detail = 'Reply', 'unasked'
        self.put(self.answer_ss, es, self.out_ann, [3, [name + ': ' + detail, name]])
        self.answer = []

    def decode(self, ss, es, data):
        ptype, rxtx, pdata = data
        if ptype != 'DATA':
            return
        if rxtx == RX:
            self.to_module(pdata[0], ss, es)
        else:
            self.from_module(pdata[0], ss, es)

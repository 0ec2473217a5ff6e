#!/usr/bin/env python3
"""Writes the small Excel 97 (.xls) fixtures of the spreadsheet reader's tests, byte by byte:
a compound file (512-byte sectors, no mini stream) holding a BIFF8 workbook stream.

    import-basic.xls      two sheets: shared strings, numbers, RK values, dates and a date-time by
                          built-in and custom formats, an empty row, formula cells with cached
                          number, text, boolean and date results
    import-1904.xls       the 1904 date system: day 0, 43830 and a formula with a cached date
    import-encrypted.xls  a workbook protected by a password (FILEPASS record)
    import-encrypted.xlsx what Excel writes for a password-protected .xlsx: a compound file with the
                          streams EncryptionInfo and EncryptedPackage instead of a zip archive

Run it after a change:
    python3 tests/files/make_xls_fixtures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

SECTOR = 512
ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF


def dir_entry(name, kind, start, size, child=NOSTREAM, right=NOSTREAM):
    encoded = (name + '\0').encode('utf-16-le') if name else b''
    out = encoded.ljust(64, b'\0')
    out += struct.pack('<HBB', len(encoded), kind, 1)        # name length, type, colour black
    out += struct.pack('<III', NOSTREAM, right, child)       # left, right, child
    out += b'\0' * 16 + struct.pack('<I', 0) + b'\0' * 16    # class id, state, times
    out += struct.pack('<IQ', start, size)
    assert len(out) == 128
    return out


def compound_file(streams):
    """streams: [(name, bytes)] in the order of the red-black tree's right chain (sorted: shorter
    names first, then by upper-case name). Each stream is padded to at least 4096 bytes, so all
    live in the regular FAT."""
    padded = [(n, d + b'\0' * max(0, 4096 - len(d))) for n, d in streams]
    sectors_of = [(len(d) + SECTOR - 1) // SECTOR for _, d in padded]
    data_sectors = sum(sectors_of) + 1                       # + one directory sector
    fat_sectors = 1
    while (data_sectors + fat_sectors) > fat_sectors * (SECTOR // 4):
        fat_sectors += 1
    fat = [FATSECT] * fat_sectors
    first_dir = len(fat)
    fat.append(ENDOFCHAIN)
    starts = []
    for count in sectors_of:
        starts.append(len(fat))
        for i in range(count):
            fat.append(len(fat) + 1 if i + 1 < count else ENDOFCHAIN)
    fat += [FREESECT] * (fat_sectors * (SECTOR // 4) - len(fat))

    entries = [dir_entry('Root Entry', 5, ENDOFCHAIN, 0, child=1 if padded else NOSTREAM)]
    for i, ((name, _), start) in enumerate(zip(streams, starts)):
        right = i + 2 if i + 1 < len(streams) else NOSTREAM
        entries.append(dir_entry(name, 2, start, len(padded[i][1]), right=right))
    directory = b''.join(entries).ljust(SECTOR, b'\0')
    assert len(directory) == SECTOR

    header = bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16
    header += struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
    header += struct.pack('<IIIIIIIII', 0, fat_sectors, first_dir, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
    difat = list(range(fat_sectors)) + [FREESECT] * (109 - fat_sectors)
    header += struct.pack('<109I', *difat)
    assert len(header) == SECTOR

    body = struct.pack('<%dI' % len(fat), *fat) + directory
    for _, d in padded:
        body += d.ljust(((len(d) + SECTOR - 1) // SECTOR) * SECTOR, b'\0')
    return header + body


def record(kind, data=b''):
    return struct.pack('<HH', kind, len(data)) + data


def unicode_string(text, length_bytes=2):
    raw = text.encode('utf-16-le')
    size = struct.pack('<H', len(text)) if length_bytes == 2 else struct.pack('<B', len(text))
    return size + b'\x01' + raw


def bof(kind):
    return record(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06))


# Cell formats: XF 0 General, 1 a built-in date (14), 2 a built-in date and time (22), 3 the
# custom date code 164, 4 the Chinese-locale date id 31, 5 a time (20).
XF_FORMATS = [0, 14, 22, 164, 31, 20]
CUSTOM_FORMATS = {164: 'yyyy"年"m"月"d"日"'}


def xf(ifmt):
    # font 0, format, cell XF (not a style) with parent style 0, the rest zero.
    return record(0x00E0, struct.pack('<HHHBBBBIIH', 0, ifmt, 0x0001, 0x20, 0, 0, 0, 0, 0, 0))


def number(row, col, xf_index, value):
    return record(0x0203, struct.pack('<HHHd', row, col, xf_index, value))


def rk(row, col, xf_index, integer):
    return record(0x027E, struct.pack('<HHHI', row, col, xf_index, (integer << 2) | 0x02))


def label_sst(row, col, index, xf_index=0):
    return record(0x00FD, struct.pack('<HHHI', row, col, xf_index, index))


PTG_INT_42 = b'\x1E\x2A\x00'


def formula_number(row, col, xf_index, value):
    return record(0x0006, struct.pack('<HHHdHI', row, col, xf_index, value, 0, 0)
                  + struct.pack('<H', len(PTG_INT_42)) + PTG_INT_42)


def formula_special(row, col, kind, payload, xf_index=0):
    result = struct.pack('<BBBBHH', kind, 0, payload, 0, 0, 0xFFFF)
    return record(0x0006, struct.pack('<HHH', row, col, xf_index) + result + struct.pack('<HI', 0, 0)
                  + struct.pack('<H', len(PTG_INT_42)) + PTG_INT_42)


def formula_text(row, col, text):
    return formula_special(row, col, 0, 0) + record(0x0207, unicode_string(text))


def workbook(sheets, strings, date1904=False, password=False):
    """sheets: [(name, [cell records], last row + 1, last column + 1)]"""
    globals_head = bof(0x0005)
    if password:
        # RC4 encryption header: type, versions, salt, verifier and its hash.
        globals_head += record(0x002F, struct.pack('<HHH', 1, 1, 1) + bytes(range(48)))
    globals_head += record(0x0042, struct.pack('<H', 1200))
    globals_head += record(0x0022, struct.pack('<H', 1 if date1904 else 0))
    for ifmt, code in CUSTOM_FORMATS.items():
        globals_head += record(0x041E, struct.pack('<H', ifmt) + unicode_string(code))
    for ifmt in XF_FORMATS:
        globals_head += xf(ifmt)
    sst = struct.pack('<II', len(strings), len(strings)) + b''.join(unicode_string(s) for s in strings)
    tail = record(0x00FC, sst) + record(0x000A)

    sheet_streams = []
    for name, cells, rows, cols in sheets:
        body = bof(0x0010) + record(0x0200, struct.pack('<IIHHH', 0, rows, 0, cols, 0))
        body += b''.join(cells) + record(0x000A)
        sheet_streams.append(body)
    # The BOUNDSHEET records name each sheet stream's offset, so their size must be known first.
    bound_sizes = [len(record(0x0085, struct.pack('<IBB', 0, 0, 0) + unicode_string(n, 1))) for n, *_ in sheets]
    offset = len(globals_head) + sum(bound_sizes) + len(tail)
    bounds = b''
    for (name, *_), body in zip(sheets, sheet_streams):
        bounds += record(0x0085, struct.pack('<IBB', offset, 0, 0) + unicode_string(name, 1))
        offset += len(body)
    return globals_head + bounds + tail + b''.join(sheet_streams)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def main():
    strings = ['姓名', '手机号码', '登记日期', '费用', '公式', '张三', '李四', '备注', '时间']
    first = [
        label_sst(0, 0, 0), label_sst(0, 1, 1), label_sst(0, 2, 2), label_sst(0, 3, 3), label_sst(0, 4, 4),
        label_sst(0, 5, 7), label_sst(0, 6, 8),
        # row 2: text, an 11-digit number, a built-in date, a decimal, a formula with a number
        label_sst(1, 0, 5), number(1, 1, 0, 13800138000.0), number(1, 2, 1, 45292.0), number(1, 3, 0, 12.5),
        formula_number(1, 4, 0, 42.0), number(1, 5, 3, 45292.0), number(1, 6, 5, 0.5),
        # row 3: an RK integer, a date and time, a formula with text, a Chinese-locale date id
        label_sst(2, 0, 6), rk(2, 1, 0, 1234567), number(2, 2, 2, 45292.5), formula_text(2, 4, '甲乙'),
        number(2, 5, 4, 61.0),
        # row 4 stays empty; row 5: formulas with a boolean and a cached date
        formula_special(4, 0, 1, 1), formula_number(4, 2, 1, 45293.0),
    ]
    second = [label_sst(0, 0, 7), number(1, 0, 0, 0.1)]
    write('import-basic.xls', compound_file([('Workbook', workbook(
        [('客户', first, 5, 7), ('Sheet2', second, 2, 1)], strings))]))

    dates = [label_sst(0, 0, 2), number(1, 0, 1, 0.0), number(2, 0, 1, 43830.0), formula_number(3, 0, 1, 43830.0),
             number(4, 0, 2, 43830.75)]
    write('import-1904.xls', compound_file([('Workbook', workbook([('Sheet1', dates, 5, 1)], strings,
                                                                  date1904=True))]))

    write('import-encrypted.xls', compound_file([('Workbook', workbook(
        [('Sheet1', [label_sst(0, 0, 0)], 1, 1)], strings, password=True))]))

    write('import-encrypted.xlsx', compound_file([('EncryptionInfo', b'\x04\x00\x04\x00\x40\x00\x00\x00'),
                                                  ('EncryptedPackage', b'\x10' + b'\0' * 15)]))


if __name__ == '__main__':
    main()

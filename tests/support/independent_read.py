#!/usr/bin/env python3
"""Reads a file the program wrote with Python's own readers, which share no
code with the program's, and prints what they found as JSON (for the tests):

  independent_read.py packet FILE
      xml.etree over an XML data packet, decoded as the format says: the
      encoding the declaration names, Windows-1252 when it names none.
      {"fields": [FIELD attributes...], "params": {...}, "rows": [{...}, ...]}
  independent_read.py zip FILE
      zipfile over an archive: every member inflated and its CRC checked,
      each .xml and .rels member parsed by xml.etree.
      {"members": [names in order], "sha256": {name: digest of its bytes}}
  independent_read.py worksheet FILE
      struct over a Lotus 1-2-3 (.wk1) or Quattro Pro (.wq1) sheet: every
      record walked to EOF, labels decoded as code page 437 (a Quattro Pro
      label's length byte checked), formulas of one constant read.
      {"version": BOF version, "range": [col0, row0, col1, row1],
       "widths": {col: characters}, "labels": [[row, col, prefix, text], ...],
       "formulas": [[row, col, format byte, stored result, constant], ...]}
  independent_read.py dostext FILE
      a dot-matrix text file decoded as code page 850: pages split at form
      feeds, lines at CR LF (a bare LF or CR is an error).
      {"pages": [[line, ...], ...]}

Exit status 1 with the reason on stderr when the file cannot be read."""

import hashlib
import json
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile


def packet(path):
    data = open(path, "rb").read()
    declared = re.match(rb"<\?xml[^>]*\bencoding\s*=\s*[\"']([^\"']+)", data)
    bom = data.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff"))
    parser = ET.XMLParser() if declared or bom else ET.XMLParser(encoding="cp1252")
    parser.feed(data)
    root = parser.close()
    if root.tag != "DATAPACKET":
        raise ValueError("root element %s" % root.tag)
    params = root.find("METADATA/PARAMS")
    return {
        "fields": [dict(f.attrib) for f in root.findall("METADATA/FIELDS/FIELD")],
        "params": dict(params.attrib) if params is not None else {},
        "rows": [dict(r.attrib) for r in root.findall("ROWDATA/ROW")],
    }


def archive(path):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            raise ValueError("member %s cannot be read whole (CRC or header)" % bad)
        digests = {}
        for name in z.namelist():
            data = z.read(name)
            if name.endswith((".xml", ".rels")):
                ET.fromstring(data)
            digests[name] = hashlib.sha256(data).hexdigest()
        return {"members": z.namelist(), "sha256": digests}


def worksheet(path):
    data = open(path, "rb").read()
    at, found = 0, {"version": None, "range": None, "widths": {}, "labels": [], "formulas": []}
    ended = False
    while at < len(data):
        if at + 4 > len(data):
            raise ValueError("record header cut at %d" % at)
        code, length = struct.unpack_from("<HH", data, at)
        body = data[at + 4:at + 4 + length]
        if len(body) != length:
            raise ValueError("record 0x%04x cut at %d" % (code, at))
        if at == 0 and code != 0:
            raise ValueError("first record is 0x%04x, not BOF" % code)
        if code == 0x0000:
            found["version"] = struct.unpack("<H", body)[0]
        elif code == 0x0006:
            found["range"] = list(struct.unpack("<HHHH", body))
        elif code == 0x0008:
            col, width = struct.unpack("<HB", body)
            found["widths"][str(col)] = width
        elif code == 0x000F:
            fmt, col, row = struct.unpack_from("<BHH", body)
            if not body.endswith(b"\0"):
                raise ValueError("label at row %d col %d is not NUL-terminated" % (row, col))
            raw = body[5:-1]
            prefix, raw = raw[:1], raw[1:]
            if found["version"] == 0x5120:
                if not raw or raw[0] != len(raw) - 1:
                    raise ValueError("label at row %d col %d: length byte does not match" % (row, col))
                raw = raw[1:]
            found["labels"].append([row, col, prefix.decode("cp437"), raw.decode("cp437")])
        elif code == 0x0010:
            fmt, col, row, result, size = struct.unpack_from("<BHHdH", body)
            code_bytes = body[15:]
            if len(code_bytes) != size:
                raise ValueError("formula at row %d col %d: size %d, %d bytes" % (row, col, size, len(code_bytes)))
            if found["version"] == 0x5120:
                refs, ranges = struct.unpack_from("<HH", code_bytes)
                if refs != size or ranges != size:
                    raise ValueError("formula at row %d col %d refers to cells" % (row, col))
                code_bytes = code_bytes[4:]
            if len(code_bytes) != 10 or code_bytes[0] != 0 or code_bytes[9] != 3:
                raise ValueError("formula at row %d col %d is not one constant" % (row, col))
            found["formulas"].append([row, col, fmt, result, struct.unpack_from("<d", code_bytes, 1)[0]])
        elif code == 0x0001:
            ended = True
            at += 4 + length
            break
        at += 4 + length
    if not ended or at != len(data):
        raise ValueError("no EOF record at the end")
    return found


def dostext(path):
    data = open(path, "rb").read().decode("cp850")
    if not data.endswith("\f"):
        raise ValueError("the last page has no form feed")
    pages = []
    for page in data[:-1].split("\f"):
        if page.replace("\r\n", "").count("\n") or page.replace("\r\n", "").count("\r"):
            raise ValueError("a line does not end in CR LF")
        if page and not page.endswith("\r\n"):
            raise ValueError("a page's last line does not end in CR LF")
        pages.append(page.split("\r\n")[:-1] if page else [])
    return {"pages": pages}


READERS = {"packet": packet, "zip": archive, "worksheet": worksheet, "dostext": dostext}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in READERS:
        sys.exit("usage: independent_read.py packet|zip|worksheet|dostext FILE")
    try:
        found = READERS[sys.argv[1]](sys.argv[2])
    except Exception as e:  # the reason is the answer
        sys.stderr.write("%s: %s\n" % (type(e).__name__, e))
        sys.exit(1)
    json.dump(found, sys.stdout)


main()

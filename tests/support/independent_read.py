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

Exit status 1 with the reason on stderr when the file cannot be read."""

import hashlib
import json
import re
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


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("packet", "zip"):
        sys.exit("usage: independent_read.py packet|zip FILE")
    try:
        found = packet(sys.argv[2]) if sys.argv[1] == "packet" else archive(sys.argv[2])
    except Exception as e:  # the reason is the answer
        sys.stderr.write("%s: %s\n" % (type(e).__name__, e))
        sys.exit(1)
    json.dump(found, sys.stdout)


main()

#!/usr/bin/env python3
"""The reference of bench/sign-verify: signs or verifies a result file with the
runner's digests, in plain Python (hashlib and the standard XML parser).

The file is parsed whole (a file that is not well-formed fails) and its data
element's signature found in the tree. The digest is the SHA-1 over the
UTF-16LE code units of the data element as the runner serialises it (its lines
in the file, which the runner writes indented, one level less indented), with
the key's digest (32 hex digits of key 4 stretched) in place of the signature.
Signing writes the file with the new digest atomically (temporary file, flush,
rename), as the runner does.

    reference.py sign|verify <result file> <keys file>
"""

import hashlib
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ET

NAMESPACE = "{http://www.tidewell.example/2014}"
SIGNATURE = re.compile(r"(\n    <signature>)([0-9a-f]{40})(</signature>\n)")


def key_digest(key):
    # 16 bytes stretched over 200 rounds of SHA-1 from the key's UTF-16LE code units.
    block = hashlib.sha1(b"\0\0" + key.encode("utf-16-le")).digest()
    for _ in range(199):
        block = hashlib.sha1(b"\0\0" + block).digest()
    return block[:16].hex()


def data_digest(text, start, end, key_hex):
    # The element from "<data>" to "</data>" with the key's digest as its
    # signature, one level (two blanks) less indented.
    element = SIGNATURE.sub(lambda m: m.group(1) + key_hex + m.group(3), text[start:end], count=1)
    return hashlib.sha1(element.replace("\n  ", "\n").encode("utf-16-le")).hexdigest()


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("sign", "verify"):
        sys.exit("usage: reference.py sign|verify <result file> <keys file>")
    action, path, keys = sys.argv[1:]
    with open(keys, encoding="ascii") as f:
        key_hex = key_digest(f.read().split("\n")[2])
    with open(path, "rb") as f:
        raw = f.read()
    root = ET.fromstring(raw)
    stored = root.find(NAMESPACE + "data/" + NAMESPACE + "signature").text
    text = raw.decode("utf-8")
    start = text.index("\n  <data>") + 3
    end = text.index("\n  </data>", start) + len("\n  </data>")
    digest = data_digest(text, start, end, key_hex)
    if action == "verify":
        sys.exit(0 if digest == stored else 1)
    signed = SIGNATURE.sub(lambda m: m.group(1) + digest + m.group(3), text[:end], count=1) + text[end:]
    folder = os.path.dirname(os.path.abspath(path))
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".reference.")
    with os.fdopen(fd, "wb") as f:
        f.write(signed.encode("utf-8"))
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, path)


if __name__ == "__main__":
    main()

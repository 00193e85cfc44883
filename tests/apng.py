"""Reading an animated PNG's chunks for the recording tests: each CRC, the sequence numbers, the
frame count in acTL, and each frame's fcTL; PIL decodes the pictures."""
import struct
import sys
import zlib

try:
    from PIL import Image, ImageChops
except ImportError:
    sys.exit("FAIL: PIL is missing (Debian's python3-pil; scripts/test installs it)")


def chunks(data):
    """The PNG's chunks as (type, body), each CRC checked."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    at, out = 8, []
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        crc, = struct.unpack(">I", data[at + 8 + n:at + 12 + n])
        assert zlib.crc32(kind + body) == crc, f"the CRC of a {kind} chunk"
        out.append((kind.decode(), body))
        at += 12 + n
    return out


def controls(path):
    """Each frame's fcTL as a dict, after checking acTL and the sequence numbers."""
    found = chunks(open(path, "rb").read())
    kinds = [k for k, _ in found]
    assert kinds[0] == "IHDR" and kinds[-1] == "IEND", "IHDR first, IEND last"
    assert "acTL" in kinds and "IDAT" in kinds and "fcTL" in kinds, "not an animated PNG"
    assert kinds.index("acTL") < kinds.index("IDAT"), "acTL before the first IDAT"
    frames, plays = struct.unpack(">II", dict(found)["acTL"])
    assert plays == 0, "it loops for ever"
    sequence, out = 0, []
    for kind, body in found:
        if kind in ("fcTL", "fdAT"):
            number, = struct.unpack(">I", body[:4])
            assert number == sequence, f"{kind} numbered {number}, not {sequence}"
            sequence += 1
        if kind == "fcTL":
            _, w, h, x, y, num, den, dispose, blend = struct.unpack(">IIIIIHHBB", body)
            assert den == 1000 and dispose == 0 and blend == 0, "delays in ms, dispose none, blend source"
            out.append(dict(x=x, y=y, w=w, h=h, delay=num))
    assert frames == len(out), f"acTL says {frames} frames, there are {len(out)}"
    assert kinds.index("fcTL") < kinds.index("IDAT"), "the PNG's picture is the first frame"
    return out


def composed(path):
    """Each frame of the recording as PIL composes it on the canvas, in RGB."""
    image = Image.open(path)
    out = []
    for i in range(image.n_frames):
        image.seek(i)
        out.append(image.convert("RGB"))
    return out

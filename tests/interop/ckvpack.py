#!/usr/bin/env python3
"""A second, independent writer and reader of the viewer's block container (.ckv, .stm).

Written from the container format's description alone, with the Python standard library only, so that
interoperability tests can check that our C++ container and this one agree byte for byte on the format:

    python3 ckvpack.py pack IN OUT [--mode N] [--password P] [--secure] [--encoding E] [--reserve N] [--gap N]
    python3 ckvpack.py unpack IN OUT [--password P] [--secure] [--encoding E]
    python3 ckvpack.py selftest

Supported modes: 0 (no container), 1, 2, 5 (zlib) and 7, 8, 9 (bzip2). The PPM modes 3, 4 and 6 are not
implemented: pack refuses them and unpack reports a container in such a mode as unsupported.

With --secure the container password is the given text written twice in a row, as the viewer does for
secure text messages. Passwords are taken as the bytes of the command-line argument, or with --encoding as
the argument's text written in that code page (e.g. cp1252). --reserve and --gap write layouts the format
allows but a fresh container never has: reserved bytes after the header, and unused bytes after each block.

Exit codes: 0 success, 1 a container that cannot be read (wrong password, damaged, unsupported mode),
2 wrong usage or an input/output file error.
"""

import bz2
import os
import struct
import sys
import zlib

# --------------------------------------------------------------------------------------------------------
# CRC-32 of the container: reflected, polynomial 0xEDB88320, register starting at 0, no final complement.

_CRC_TABLE = []
for _n in range(256):
    _c = _n
    for _ in range(8):
        _c = (_c >> 1) ^ 0xEDB88320 if _c & 1 else _c >> 1
    _CRC_TABLE.append(_c)


def crc32_table(data, crc=0):
    """Byte-by-byte form; kept as the reference the fast form is checked against."""
    for b in data:
        crc = (crc >> 8) ^ _CRC_TABLE[(crc ^ b) & 0xFF]
    return crc


def crc32(data):
    # zlib's CRC inverts the register before and after; starting it at ~0 and inverting the result
    # cancels both inversions and gives the container's CRC at zlib's speed.
    return zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF


# --------------------------------------------------------------------------------------------------------
# RIPEMD-256 (two RIPEMD-128 lines that exchange one chaining word after each round).

_M32 = 0xFFFFFFFF

_R_LEFT = [
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8,
    3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12,
    1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2,
]
_R_RIGHT = [
    5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12,
    6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2,
    15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13,
    8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14,
]
_S_LEFT = [
    11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8,
    7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12,
    11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5,
    11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12,
]
_S_RIGHT = [
    8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6,
    9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11,
    9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5,
    15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8,
]
_K_LEFT = [0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC]
_K_RIGHT = [0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000]


def _rol(x, n):
    return ((x << n) | (x >> (32 - n))) & _M32


def _f(rnd, x, y, z):
    if rnd == 0:
        return x ^ y ^ z
    if rnd == 1:
        return (x & y) | (~x & z)
    if rnd == 2:
        return (x | (~y & _M32)) ^ z
    return (x & z) | (y & ~z)


def _ripemd256_compress(h, block):
    x = struct.unpack("<16I", block)
    a, b, c, d = h[0], h[1], h[2], h[3]
    aa, bb, cc, dd = h[4], h[5], h[6], h[7]
    for rnd in range(4):
        for i in range(16 * rnd, 16 * rnd + 16):
            t = _rol((a + _f(rnd, b, c, d) + x[_R_LEFT[i]] + _K_LEFT[rnd]) & _M32, _S_LEFT[i])
            a, d, c, b = d, c, b, t
            t = _rol((aa + _f(3 - rnd, bb, cc, dd) + x[_R_RIGHT[i]] + _K_RIGHT[rnd]) & _M32, _S_RIGHT[i])
            aa, dd, cc, bb = dd, cc, bb, t
        if rnd == 0:
            a, aa = aa, a
        elif rnd == 1:
            b, bb = bb, b
        elif rnd == 2:
            c, cc = cc, c
        else:
            d, dd = dd, d
    return [(v + w) & _M32 for v, w in zip(h, (a, b, c, d, aa, bb, cc, dd))]


def ripemd256(data):
    h = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567]
    data = bytes(data)
    bit_length = (8 * len(data)) & 0xFFFFFFFFFFFFFFFF
    padded = data + b"\x80" + b"\x00" * ((55 - len(data)) % 64) + struct.pack("<Q", bit_length)
    for off in range(0, len(padded), 64):
        h = _ripemd256_compress(h, padded[off:off + 64])
    return struct.pack("<8I", *h)


# --------------------------------------------------------------------------------------------------------
# Rijndael block cipher (AES rounds) with the container's key expansion.

def _xtime(b):
    b <<= 1
    return (b ^ 0x11B) if b & 0x100 else b


def _gmul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a = _xtime(a)
        b >>= 1
    return r


def _build_sbox():
    inv = [0] * 256
    for a in range(1, 256):
        for b in range(1, 256):
            if _gmul(a, b) == 1:
                inv[a] = b
                break
    sbox = []
    for a in range(256):
        x = inv[a]
        s = x
        for _ in range(4):
            x = ((x << 1) | (x >> 7)) & 0xFF
            s ^= x
        sbox.append(s ^ 0x63)
    return sbox


_SBOX = _build_sbox()
_INV_SBOX = [0] * 256
for _i, _s in enumerate(_SBOX):
    _INV_SBOX[_s] = _i


def _word(b0, b1, b2, b3):
    return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3


def _ror8(w):
    return ((w >> 8) | (w << 24)) & _M32


# Round tables: column words with the first state byte in the top 8 bits.
_TE0 = [_word(_gmul(s, 2), s, s, _gmul(s, 3)) for s in _SBOX]
_TE1 = [_ror8(w) for w in _TE0]
_TE2 = [_ror8(w) for w in _TE1]
_TE3 = [_ror8(w) for w in _TE2]
_TD0 = [_word(_gmul(s, 14), _gmul(s, 9), _gmul(s, 13), _gmul(s, 11)) for s in _INV_SBOX]
_TD1 = [_ror8(w) for w in _TD0]
_TD2 = [_ror8(w) for w in _TD1]
_TD3 = [_ror8(w) for w in _TD2]


def _sub_word(w):
    return _word(_SBOX[w >> 24], _SBOX[(w >> 16) & 0xFF], _SBOX[(w >> 8) & 0xFF], _SBOX[w & 0xFF])


def _rot_word(w):
    return ((w << 8) | (w >> 24)) & _M32


def _inv_mix_column(w):
    b = [(w >> 24) & 0xFF, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF]
    return _word(
        _gmul(b[0], 14) ^ _gmul(b[1], 11) ^ _gmul(b[2], 13) ^ _gmul(b[3], 9),
        _gmul(b[0], 9) ^ _gmul(b[1], 14) ^ _gmul(b[2], 11) ^ _gmul(b[3], 13),
        _gmul(b[0], 13) ^ _gmul(b[1], 9) ^ _gmul(b[2], 14) ^ _gmul(b[3], 11),
        _gmul(b[0], 11) ^ _gmul(b[1], 13) ^ _gmul(b[2], 9) ^ _gmul(b[3], 14),
    )


def expand_key(key):
    """Round-key words of the container's Rijndael for a key of 16, 24 or 32 bytes.

    For 16- and 24-byte keys this is the standard expansion. For 32-byte keys the format chains all seven
    words after the first before the extra SubWord step on word 4, and then chains words 5..7 again, so from
    word 12 on the words differ from the standard AES-256 schedule.
    """
    nk = len(key) // 4
    rounds = {4: 10, 6: 12, 8: 14}[nk]
    total = 4 * (rounds + 1)
    tk = list(struct.unpack(">%dI" % nk, key))
    w = tk[:total]
    rc = 1
    while len(w) < total:
        tk[0] ^= _sub_word(_rot_word(tk[nk - 1])) ^ (rc << 24)
        rc = _xtime(rc)
        if nk != 8:
            for j in range(1, nk):
                tk[j] ^= tk[j - 1]
        else:
            for j in range(1, 8):
                tk[j] ^= tk[j - 1]
            tk[4] ^= _sub_word(tk[3])
            for j in range(5, 8):
                tk[j] ^= tk[j - 1]
        w.extend(tk[:total - len(w)])
    return w, rounds


class Rijndael:
    """One block cipher under a fixed key: encrypt and decrypt 16-byte blocks."""

    def __init__(self, key):
        if len(key) not in (16, 24, 32):
            key = (bytes(key) + b"\x00" * 32)[:32]
        self.ek, self.rounds = expand_key(bytes(key))
        nr = self.rounds
        # Equivalent inverse cipher: the rounds in reverse, the inner round keys through InvMixColumns.
        dk = []
        for r in range(nr, -1, -1):
            words = self.ek[4 * r:4 * r + 4]
            if 0 < r < nr:
                words = [_inv_mix_column(x) for x in words]
            dk.extend(words)
        self.dk = dk

    def encrypt_block(self, block):
        ek = self.ek
        s0, s1, s2, s3 = struct.unpack(">4I", block)
        s0 ^= ek[0]
        s1 ^= ek[1]
        s2 ^= ek[2]
        s3 ^= ek[3]
        te0, te1, te2, te3 = _TE0, _TE1, _TE2, _TE3
        k = 4
        for _ in range(self.rounds - 1):
            t0 = te0[s0 >> 24] ^ te1[(s1 >> 16) & 255] ^ te2[(s2 >> 8) & 255] ^ te3[s3 & 255] ^ ek[k]
            t1 = te0[s1 >> 24] ^ te1[(s2 >> 16) & 255] ^ te2[(s3 >> 8) & 255] ^ te3[s0 & 255] ^ ek[k + 1]
            t2 = te0[s2 >> 24] ^ te1[(s3 >> 16) & 255] ^ te2[(s0 >> 8) & 255] ^ te3[s1 & 255] ^ ek[k + 2]
            t3 = te0[s3 >> 24] ^ te1[(s0 >> 16) & 255] ^ te2[(s1 >> 8) & 255] ^ te3[s2 & 255] ^ ek[k + 3]
            s0, s1, s2, s3 = t0, t1, t2, t3
            k += 4
        sb = _SBOX
        out = (
            _word(sb[s0 >> 24], sb[(s1 >> 16) & 255], sb[(s2 >> 8) & 255], sb[s3 & 255]) ^ ek[k],
            _word(sb[s1 >> 24], sb[(s2 >> 16) & 255], sb[(s3 >> 8) & 255], sb[s0 & 255]) ^ ek[k + 1],
            _word(sb[s2 >> 24], sb[(s3 >> 16) & 255], sb[(s0 >> 8) & 255], sb[s1 & 255]) ^ ek[k + 2],
            _word(sb[s3 >> 24], sb[(s0 >> 16) & 255], sb[(s1 >> 8) & 255], sb[s2 & 255]) ^ ek[k + 3],
        )
        return struct.pack(">4I", *out)

    def decrypt_block(self, block):
        dk = self.dk
        s0, s1, s2, s3 = struct.unpack(">4I", block)
        s0 ^= dk[0]
        s1 ^= dk[1]
        s2 ^= dk[2]
        s3 ^= dk[3]
        td0, td1, td2, td3 = _TD0, _TD1, _TD2, _TD3
        k = 4
        for _ in range(self.rounds - 1):
            t0 = td0[s0 >> 24] ^ td1[(s3 >> 16) & 255] ^ td2[(s2 >> 8) & 255] ^ td3[s1 & 255] ^ dk[k]
            t1 = td0[s1 >> 24] ^ td1[(s0 >> 16) & 255] ^ td2[(s3 >> 8) & 255] ^ td3[s2 & 255] ^ dk[k + 1]
            t2 = td0[s2 >> 24] ^ td1[(s1 >> 16) & 255] ^ td2[(s0 >> 8) & 255] ^ td3[s3 & 255] ^ dk[k + 2]
            t3 = td0[s3 >> 24] ^ td1[(s2 >> 16) & 255] ^ td2[(s1 >> 8) & 255] ^ td3[s0 & 255] ^ dk[k + 3]
            s0, s1, s2, s3 = t0, t1, t2, t3
            k += 4
        ib = _INV_SBOX
        out = (
            _word(ib[s0 >> 24], ib[(s3 >> 16) & 255], ib[(s2 >> 8) & 255], ib[s1 & 255]) ^ dk[k],
            _word(ib[s1 >> 24], ib[(s0 >> 16) & 255], ib[(s3 >> 8) & 255], ib[s2 & 255]) ^ dk[k + 1],
            _word(ib[s2 >> 24], ib[(s1 >> 16) & 255], ib[(s0 >> 8) & 255], ib[s3 & 255]) ^ dk[k + 2],
            _word(ib[s3 >> 24], ib[(s2 >> 16) & 255], ib[(s1 >> 8) & 255], ib[s0 & 255]) ^ dk[k + 3],
        )
        return struct.pack(">4I", *out)


# The constant block the initial vector is encrypted from.
V0 = bytes(16)


def _xor16(a, b):
    return (int.from_bytes(a, "big") ^ int.from_bytes(b, "big")).to_bytes(16, "big")


class ContainerCipher:
    """The password-keyed message cipher of the container.

    Key = RIPEMD-256 of the password bytes (32 bytes, 14 rounds); initial vector V = E(V0). Every message
    (the check block, each block's stored bytes) starts again from F = V. Full blocks: C = E(P xor F),
    F = C xor F. A final partial block is XORed with E(F), and F = E(F) xor F.
    """

    def __init__(self, password):
        if not password:
            raise ValueError("a cipher needs a non-empty password")
        self.block = Rijndael(ripemd256(password))
        self.iv = self.block.encrypt_block(V0)

    def encrypt(self, data):
        enc = self.block.encrypt_block
        f = self.iv
        out = []
        full = len(data) - len(data) % 16
        for off in range(0, full, 16):
            c = enc(_xor16(data[off:off + 16], f))
            out.append(c)
            f = _xor16(c, f)
        if full < len(data):
            b = enc(f)
            out.append(bytes(x ^ y for x, y in zip(data[full:], b)))
        return b"".join(out)

    def decrypt(self, data):
        dec = self.block.decrypt_block
        enc = self.block.encrypt_block
        f = self.iv
        out = []
        full = len(data) - len(data) % 16
        for off in range(0, full, 16):
            c = data[off:off + 16]
            out.append(_xor16(dec(c), f))
            f = _xor16(c, f)
        if full < len(data):
            b = enc(f)
            out.append(bytes(x ^ y for x, y in zip(data[full:], b)))
        return b"".join(out)


# --------------------------------------------------------------------------------------------------------
# Compression modes.

ZLIB_LEVEL = {1: 1, 2: 5, 5: 9}
BZIP2_LEVEL = {7: 2, 8: 6, 9: 9}
PPM_MODES = (3, 4, 6)


def block_size_for(mode):
    if mode in (1, 6, 7):
        return 524288
    if mode in (4, 5, 9):
        return 1572864
    return 1048576


class ContainerError(Exception):
    pass


def compress_block(data, mode):
    if not data:
        raise ContainerError("TECLStream.PrepareBufferForWriting - compression error in PrepareBuffer.")
    if mode in ZLIB_LEVEL:
        c = zlib.compressobj(ZLIB_LEVEL[mode], zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
        return c.compress(data) + c.flush(zlib.Z_FINISH)
    if mode in BZIP2_LEVEL:
        return bz2.compress(data, BZIP2_LEVEL[mode])
    if mode in PPM_MODES:
        raise ContainerError("compression mode %d (PPM) is not supported by this implementation" % mode)
    raise ContainerError("TECLStream.PrepareBufferForWriting - compression error in PrepareBuffer.")


def decompress_block(data, mode):
    """The block's plain bytes; a stream that does not reach its end marker is an error."""
    try:
        if mode in ZLIB_LEVEL:
            d = zlib.decompressobj()
            out = d.decompress(data) + d.flush()
            if not d.eof:
                raise ContainerError("truncated zlib stream")
            return out
        if mode in BZIP2_LEVEL:
            d = bz2.BZ2Decompressor()
            out = d.decompress(data)
            if not d.eof:
                raise ContainerError("truncated bzip2 stream")
            return out
    except (zlib.error, OSError, ValueError, ContainerError):
        raise ContainerError("TECLStream.LoadBlock - decompression error.")
    if mode in PPM_MODES:
        raise ContainerError("compression mode %d (PPM) is not supported by this implementation" % mode)
    raise ContainerError("TECLStream.LoadBlock - decompression error.")


# --------------------------------------------------------------------------------------------------------
# The container.

SIGNATURE = b"AACS"
HEADER_SIZE = 128
BLOCK_HEADER = struct.Struct("<iiIi")  # StoredSize, PlainSize, Crc, NextHeader
VERSION_BYTES = struct.pack("<f", 3.53)  # 85 EB 61 40
CHECK_PATTERN = bytes(range(100))


def build_header(mode, block_size, block_count, password, reserve_size=0):
    if password:
        protected = 1
        check_crc = crc32(CHECK_PATTERN)
        check_block = ContainerCipher(password).encrypt(CHECK_PATTERN)
    else:
        protected = 0
        check_crc = 0
        check_block = bytes(100)
    head = (SIGNATURE + struct.pack("<iIi", block_size, check_crc, block_count) + VERSION_BYTES
            + struct.pack("<BBBiB", mode, 0, protected, reserve_size, 0) + check_block)
    assert len(head) == HEADER_SIZE
    return head


def pack(content, mode, password, reserve=0, gap=0):
    """The container file's bytes for the given content, laid out as a fresh container is written:
    the header, then block after block, each right behind the previous one.

    reserve and gap write layouts the format allows but a fresh container never has, so readers can be
    checked on them: reserve bytes after the header, and gap bytes that belong to no block after every
    block (NextHeader points past them, as after a block that shrank in its slot)."""
    if mode == 0:
        return bytes(content)  # a mode-0 container has no header: the content is stored as it is
    if mode > 9:
        raise ContainerError("compression mode %d does not exist" % mode)
    block_size = block_size_for(mode)
    cipher = ContainerCipher(password) if password else None
    parts = [bytes((7 * i + 1) & 255 for i in range(reserve))]
    filler = bytes((13 * i + 5) & 255 for i in range(gap))
    pos = HEADER_SIZE + reserve
    count = 0
    for off in range(0, len(content), block_size):
        plain = content[off:off + block_size]
        stored = compress_block(plain, mode)
        if cipher:
            stored = cipher.encrypt(stored)
        nxt = pos + BLOCK_HEADER.size + len(stored) + gap
        parts.append(BLOCK_HEADER.pack(len(stored), len(plain), crc32(plain), nxt))
        parts.append(stored)
        parts.append(filler)
        pos = nxt
        count += 1
    return build_header(mode, block_size, count, password, reserve) + b"".join(parts)


def unpack(data, password):
    """The content of a container file's bytes (data without the container header is content as it is)."""
    if len(data) < HEADER_SIZE or data[:4] != SIGNATURE:
        return bytes(data)
    block_size, check_crc, block_count = struct.unpack_from("<iIi", data, 4)
    mode, _, protected, reserve_size = struct.unpack_from("<BBBi", data, 20)
    if mode == 0:
        return bytes(data)  # a header that names no compression: the whole file is the content
    if protected == 1:
        if not password:
            raise ContainerError("TECLStream.LoadHeaders - no password specified.")
        if crc32(ContainerCipher(password).decrypt(data[28:128])) != check_crc:
            raise ContainerError("TECLStream.LoadHeaders - invalid password.")
        cipher = ContainerCipher(password)
    else:
        cipher = None
    if block_size < 1 or block_count < 0 or reserve_size < 0:
        raise ContainerError("damaged container: impossible header values")
    out = []
    pos = HEADER_SIZE + reserve_size
    for i in range(block_count):
        if len(data) - pos < BLOCK_HEADER.size:
            # The chain ends early; readers of the format treat the blocks before it as the whole content.
            break
        stored_size, plain_size, crc, nxt = BLOCK_HEADER.unpack_from(data, pos)
        start = pos + BLOCK_HEADER.size
        if stored_size < 0 or start + stored_size > len(data):
            raise ContainerError("damaged container: block %d is cut short" % i)
        if nxt < start + stored_size:
            # The next header lies after this block's stored bytes; anything else could loop forever.
            raise ContainerError("damaged container: block %d points back into the chain" % i)
        if plain_size < 1 or plain_size > block_size or (i < block_count - 1 and plain_size != block_size):
            raise ContainerError("damaged container: block %d has plain size %d" % (i, plain_size))
        stored = data[start:start + stored_size]
        if cipher:
            stored = cipher.decrypt(stored)
        plain = decompress_block(stored, mode)
        if len(plain) != plain_size:
            raise ContainerError("TECLStream.LoadBlock - decompression error, invalid size.")
        if crc32(plain) != crc:
            raise ContainerError("TECLStream.LoadBlock - decompression crc error.")
        out.append(plain)
        pos = nxt
    return b"".join(out)


# --------------------------------------------------------------------------------------------------------
# Self-test of the building blocks against published values.

def selftest():
    failures = []

    def check(name, got, want):
        if got != want:
            failures.append("%s: got %s, want %s" % (name, got, want))

    check("crc abc", crc32(b"abc"), 0xCA6598D0)
    check("crc empty", crc32(b""), 0)
    sample = bytes(range(256)) * 3 + b"container"
    check("crc table", crc32_table(sample), crc32(sample))
    for text, digest in [
        (b"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"),
        (b"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"),
        (b"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"),
        (b"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"),
    ]:
        check("ripemd256 %r" % text[:16], ripemd256(text).hex(), digest)
    # The standard vectors for 16- and 24-byte keys, where the expansion is the standard one.
    for key, plain, cipher in [
        ("000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"),
        ("000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"),
    ]:
        r = Rijndael(bytes.fromhex(key))
        check("rijndael enc %d" % len(key), r.encrypt_block(bytes.fromhex(plain)).hex(), cipher)
        check("rijndael dec %d" % len(key), r.decrypt_block(bytes.fromhex(cipher)).hex(), plain)
    # 32-byte key: words 0..11 are the standard ones, word 12 is not.
    w, rounds = expand_key(bytes.fromhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"))
    check("expansion rounds", rounds, 14)
    check("expansion words 8..11", w[8:12], [0x9BA35411, 0x8E6925AF, 0xA51A8B5F, 0x2067FCDE])
    check("expansion word 12 differs", w[12] != 0xA8B09C1A, True)
    check("expansion word 12", w[12], 0xA8B09C1A ^ 0x2067FCDE)
    r = Rijndael(bytes(range(32)))
    blk = bytes(range(16, 32))
    check("rijndael 32 round trip", r.decrypt_block(r.encrypt_block(blk)), blk)
    c = ContainerCipher(b"two words")
    for n in (0, 1, 15, 16, 17, 100, 1000):
        msg = bytes((i * 37 + 11) & 255 for i in range(n))
        e = c.encrypt(msg)
        check("cipher length %d" % n, len(e), n)
        check("cipher round trip %d" % n, ContainerCipher(b"two words").decrypt(e), msg)
        if n >= 16:
            check("cipher hides %d" % n, e[:16] != msg[:16], True)
    check("version bytes", VERSION_BYTES.hex(), "85eb6140")
    for mode in (1, 2, 5, 7, 8, 9):
        for pw in (b"", b"pw"):
            content = b"".join(b"line %d\r\n" % (i * 7919 % 1000) for i in range(200000))
            check("round trip mode %d" % mode, unpack(pack(content, mode, pw), pw) == content, True)
    check("round trip with reserve and gaps", unpack(pack(content, 7, b"pw", 37, 5), b"pw") == content, True)
    if failures:
        for f in failures:
            print("FAIL " + f, file=sys.stderr)
        return 1
    print("selftest passed")
    return 0


# --------------------------------------------------------------------------------------------------------
# Command line.

USAGE = ("usage: ckvpack.py pack IN OUT [--mode N] [--password P] [--secure] [--encoding E]\n"
         "                         [--reserve N] [--gap N]\n"
         "       ckvpack.py unpack IN OUT [--password P] [--secure] [--encoding E]\n"
         "       ckvpack.py selftest\n")


def _parse(args, allow_pack_options):
    positional, secure = [], False
    opts = {"--mode": "3", "--password": None, "--encoding": None, "--reserve": "0", "--gap": "0"}
    pack_only = ("--mode", "--reserve", "--gap")
    i = 0
    while i < len(args):
        a = args[i]
        if a in opts and (a not in pack_only or allow_pack_options):
            if i + 1 >= len(args):
                raise ValueError("%s needs a value" % a)
            opts[a] = args[i + 1]
            i += 2
        elif a == "--secure":
            secure = True
            i += 1
        elif a.startswith("--"):
            raise ValueError("unknown option %s" % a)
        else:
            positional.append(a)
            i += 1
    if len(positional) != 2:
        raise ValueError("two file names are needed")
    password = opts["--password"] or ""
    if opts["--encoding"]:
        try:
            password = password.encode(opts["--encoding"])
        except (LookupError, UnicodeError) as e:
            raise ValueError("the password cannot be written in %s: %s" % (opts["--encoding"], e))
    else:
        password = os.fsencode(password)  # the argument's own bytes
    if secure:
        password = password + password
    try:
        numbers = {k: int(opts[k]) for k in pack_only}
    except ValueError:
        raise ValueError("--mode, --reserve and --gap take whole numbers")
    if numbers["--reserve"] < 0 or numbers["--gap"] < 0:
        raise ValueError("--reserve and --gap cannot be negative")
    return positional, numbers, password


def _write_file(name, data):
    # Written beside the target and renamed over it: a failure never leaves a half-written file.
    tmp = name + ".tmp%d" % os.getpid()
    try:
        with open(tmp, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, name)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def main(argv):
    if len(argv) == 1 and argv[0] == "selftest":
        return selftest()
    if not argv or argv[0] not in ("pack", "unpack"):
        sys.stderr.write(USAGE)
        return 2
    try:
        (src, dst), numbers, password = _parse(argv[1:], argv[0] == "pack")
        mode = numbers["--mode"]
    except ValueError as e:
        sys.stderr.write("ckvpack: %s\n%s" % (e, USAGE))
        return 2
    try:
        with open(src, "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("ckvpack: cannot read %s: %s\n" % (src, e.strerror))
        return 2
    try:
        if argv[0] == "pack":
            if mode in PPM_MODES:
                raise ContainerError("compression mode %d (PPM) is not supported by this implementation" % mode)
            if not 0 <= mode <= 9:
                raise ContainerError("compression mode %d does not exist" % mode)
            result = pack(data, mode, password, numbers["--reserve"], numbers["--gap"])
        else:
            result = unpack(data, password)
    except ContainerError as e:
        sys.stderr.write("ckvpack: %s\n" % e)
        return 1
    try:
        _write_file(dst, result)
    except OSError as e:
        sys.stderr.write("ckvpack: cannot write %s: %s\n" % (dst, e.strerror))
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

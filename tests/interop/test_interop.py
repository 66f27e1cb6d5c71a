#!/usr/bin/env python3
"""Interoperability of our container (kvdtool) with the independent Python container in ckvpack.py.

    python3 test_interop.py --kvdtool PATH --source-dir DIR [--zlib-version V] [unittest arguments]

Each direction is checked with the welcome sample and a generated document of several container blocks,
in every mode both implementations support (zlib 1, 2, 5 and bzip2 7, 8, 9), unprotected and protected.
"""

import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ckvpack  # noqa: E402

KVDTOOL = None
SOURCE_DIR = None
CPP_ZLIB_VERSION = None
MODES = (1, 2, 5, 7, 8, 9)
PASSWORD = "two words"
WORK = None
DOCS = {}


def run(args):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def kvdtool(*args):
    return run([KVDTOOL] + list(args))


def ckvpack_cli(*args):
    return run([sys.executable, os.path.join(HERE, "ckvpack.py")] + list(args))


def password_args(password, secure=False):
    args = ["--password", password] if password else []
    return args + (["--secure"] if secure else [])


def read(name):
    with open(name, "rb") as f:
        return f.read()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def generated_document():
    """A text-form document of about 1.7 MB: four blocks in the fast modes, two in the others, and a
    partial last block in every mode. Pseudo-random words keep it from compressing to almost nothing."""
    rnd = random.Random(13)
    words = ("container block stream cipher viewer document paragraph style text message secure "
             "compressed header password round key table level chain offset").split()
    records = [b"-8 1 3\r\n"]
    size = 0
    i = 0
    while size < 1700000:
        line = ("%d " % i + " ".join(rnd.choice(words) + str(rnd.randrange(1000)) for _ in range(12)))
        record = b"0 1 0 0 0 0\r\n" + line.encode() + b"\r\n"
        records.append(record)
        size += len(record)
        i += 1
    return b"".join(records)


def setUpModule():
    global WORK
    WORK = tempfile.TemporaryDirectory(prefix="kvd_interop_")
    DOCS["welcome"] = os.path.join(SOURCE_DIR, "examples", "welcome.kvd")
    DOCS["generated"] = os.path.join(WORK.name, "generated.kvd")
    write(DOCS["generated"], generated_document())
    assert len(read(DOCS["generated"])) > 3 * ckvpack.block_size_for(1)


def tearDownModule():
    WORK.cleanup()


def path(name):
    return os.path.join(WORK.name, name)


def block_headers(container):
    """(StoredSize, PlainSize, Crc, NextHeader) of every block, following the chain."""
    count = struct.unpack_from("<i", container, 12)[0]
    pos = 128 + struct.unpack_from("<i", container, 23)[0]
    headers = []
    for _ in range(count):
        h = ckvpack.BLOCK_HEADER.unpack_from(container, pos)
        headers.append(h)
        pos = h[3]
    return headers


class Selftest(unittest.TestCase):
    def test_building_blocks_match_published_values(self):
        r = ckvpack_cli("selftest")
        self.assertEqual(r.returncode, 0, r.stderr.decode())


class CkvpackToKvdtool(unittest.TestCase):
    """Containers written by ckvpack.py read through our C++ container as the source document reads."""

    def test_documents_read_as_their_source(self):
        for doc, source in DOCS.items():
            want = kvdtool("dump", source)
            self.assertEqual(want.returncode, 0, want.stderr.decode())
            want_text = kvdtool("text", source).stdout
            self.assertTrue(json.loads(want.stdout)["complete"])
            for mode in MODES:
                for password in ("", PASSWORD):
                    with self.subTest(doc=doc, mode=mode, protected=bool(password)):
                        out = path("%s_%d_%d.ckv" % (doc, mode, bool(password)))
                        r = ckvpack_cli("pack", source, out, "--mode", str(mode), *password_args(password))
                        self.assertEqual(r.returncode, 0, r.stderr.decode())
                        data = read(out)
                        self.assertEqual(data[:4], b"AACS")
                        self.assertEqual(data[20], mode)
                        blocks = block_headers(data)
                        if doc == "generated":
                            self.assertGreaterEqual(len(blocks), 2)
                        probe = kvdtool("probe", out)
                        self.assertEqual(probe.stdout.decode(), "protected\n" if password else "not protected\n")
                        got = kvdtool("dump", out, *password_args(password))
                        self.assertEqual(got.returncode, 0, got.stderr.decode())
                        self.assertEqual(got.stdout, want.stdout)
                        text = kvdtool("text", out, *password_args(password))
                        self.assertEqual(text.returncode, 0, text.stderr.decode())
                        self.assertEqual(text.stdout, want_text)

    def test_secure_message_opens_with_the_typed_text(self):
        source = DOCS["welcome"]
        want = kvdtool("text", source).stdout
        out = path("message.stm")
        r = ckvpack_cli("pack", source, out, "--mode", "8", "--password", "open sesame", "--secure")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        secure = kvdtool("text", out, "--password", "open sesame", "--secure")
        self.assertEqual(secure.returncode, 0, secure.stderr.decode())
        self.assertEqual(secure.stdout, want)
        # The container's own password is the text written twice.
        doubled = kvdtool("text", out, "--password", "open sesameopen sesame")
        self.assertEqual(doubled.stdout, want)
        single = kvdtool("text", out, "--password", "open sesame")
        self.assertNotEqual(single.returncode, 0)

    def test_empty_document_gives_a_container_without_blocks(self):
        empty = path("empty.kvd")
        write(empty, b"")
        out = path("empty.ckv")
        r = ckvpack_cli("pack", empty, out, "--mode", "2", "--password", PASSWORD)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(len(read(out)), 128)
        back = kvdtool("unpack", out, path("empty.back"), "--password", PASSWORD)
        self.assertEqual(back.returncode, 0, back.stderr.decode())
        self.assertEqual(read(path("empty.back")), b"")


    def test_layouts_a_fresh_container_never_has_are_read(self):
        """Reserved bytes after the header and unused bytes between blocks: readers follow ReserveSize and
        NextHeader instead of assuming blocks lie back to back."""
        source = DOCS["generated"]
        for mode, password, reserve, gap in [(1, "", 37, 5), (8, PASSWORD, 0, 300), (5, PASSWORD, 1000, 1)]:
            with self.subTest(mode=mode, reserve=reserve, gap=gap):
                out = path("layout.ckv")
                r = ckvpack_cli("pack", source, out, "--mode", str(mode), "--reserve", str(reserve),
                                "--gap", str(gap), *password_args(password))
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                back = kvdtool("unpack", out, path("layout.kvd"), *password_args(password))
                self.assertEqual(back.returncode, 0, back.stderr.decode())
                self.assertEqual(read(path("layout.kvd")), read(source))


class ReadersAgree(unittest.TestCase):
    """Both readers give the same content, or both refuse, for files a fresh container never is."""

    def test_special_and_damaged_files(self):
        packed = path("agree_src.ckv")
        self.assertEqual(kvdtool("pack", DOCS["generated"], packed, "--mode", "1").returncode, 0)
        data = read(packed)
        blocks = []
        pos = 128
        for h in block_headers(data):
            blocks.append(pos)
            pos = h[3]
        self.assertEqual(len(blocks), 4)
        mode0 = bytearray(data[:128])
        mode0[20] = 0
        mode12 = bytearray(data)
        mode12[20] = 12
        crc = bytearray(data)
        crc[blocks[1] + 8] ^= 1
        size = bytearray(data)
        struct.pack_into("<i", size, blocks[2] + 4, 524287)
        loop = bytearray(data)
        struct.pack_into("<i", loop, 12, 1000000)
        struct.pack_into("<i", loop, blocks[0] + 12, blocks[0])
        # Bytes that belong to no block, more than a whole block of them, between blocks 1 and 2.
        gap = 3 * 524288
        gapped = bytearray(data[:blocks[2]]) + bytes(gap) + data[blocks[2]:]
        for i in (1, 2, 3):
            at = blocks[i] + (gap if i >= 2 else 0) + 12
            struct.pack_into("<i", gapped, at, struct.unpack_from("<i", gapped, at)[0] + gap)
        cases = {
            # name: (file bytes, content both must give, or None when both must refuse)
            "a gap larger than a block between blocks": (bytes(gapped), read(DOCS["generated"])),
            "header with mode 0 is raw data": (bytes(mode0) + b"payload", bytes(mode0) + b"payload"),
            "127 bytes starting with the signature": (data[:127], data[:127]),
            "no signature": (b"AACT" + data[4:200], b"AACT" + data[4:200]),
            "chain cut inside the last block header": (data[:blocks[3] + 8], read(DOCS["generated"])[:3 * 524288]),
            "cut inside the last block's stored bytes": (data[:blocks[3] + 30], None),
            "cut inside a middle block": (data[:blocks[1] + 30], None),
            "mode 12": (bytes(mode12), None),
            "wrong block crc": (bytes(crc), None),
            "wrong plain size": (bytes(size), None),
            "a block header pointing back at itself": (bytes(loop), None),
        }
        for name, (content, want) in cases.items():
            with self.subTest(name):
                write(path("agree.ckv"), content)
                for f in ("agree.k", "agree.p"):
                    if os.path.exists(path(f)):
                        os.unlink(path(f))
                k = kvdtool("unpack", path("agree.ckv"), path("agree.k"))
                p = ckvpack_cli("unpack", path("agree.ckv"), path("agree.p"))
                if len(content) < 128 or content[:4] not in (b"AACS", b"EHFS"):
                    # No container header: both readers see raw data, but kvdtool unpack refuses to pass a
                    # copy off as an unpacked container.
                    self.assertEqual(p.returncode, 0, p.stderr.decode())
                    self.assertEqual(read(path("agree.p")), want)
                    self.assertNotEqual(k.returncode, 0)
                    self.assertIn(b"not a container", k.stderr)
                    self.assertFalse(os.path.exists(path("agree.k")))
                    self.assertEqual(kvdtool("probe", path("agree.ckv")).stdout, b"not a container\n")
                elif want is None:
                    self.assertNotEqual(k.returncode, 0, "kvdtool accepted it")
                    self.assertEqual(p.returncode, 1, "ckvpack accepted it")
                    self.assertFalse(os.path.exists(path("agree.k")) or os.path.exists(path("agree.p")))
                else:
                    self.assertEqual(k.returncode, 0, k.stderr.decode())
                    self.assertEqual(p.returncode, 0, p.stderr.decode())
                    self.assertEqual(read(path("agree.k")), want)
                    self.assertEqual(read(path("agree.p")), want)


class KvdtoolToCkvpack(unittest.TestCase):
    """Containers written by kvdtool pack read back by ckvpack.py byte for byte."""

    def test_unpack_gives_the_packed_bytes(self):
        empty = path("empty_source.kvd")
        write(empty, b"")
        for doc, source in list(DOCS.items()) + [("empty", empty)]:
            original = read(source)
            for mode in (0,) + MODES:
                for password in ("", PASSWORD):
                    with self.subTest(doc=doc, mode=mode, protected=bool(password)):
                        packed = path("k_%s_%d_%d.ckv" % (doc, mode, bool(password)))
                        back = path("k_%s_%d_%d.kvd" % (doc, mode, bool(password)))
                        r = kvdtool("pack", source, packed, "--mode", str(mode), *password_args(password))
                        self.assertEqual(r.returncode, 0, r.stderr.decode())
                        r = ckvpack_cli("unpack", packed, back, *password_args(password))
                        self.assertEqual(r.returncode, 0, r.stderr.decode())
                        self.assertEqual(read(back), original)

    def test_both_writers_agree_on_the_layout(self):
        """The 128-byte header (including the encrypted check block) and the block chain of a new container
        are fixed by the format; with the same zlib on both sides the whole files are identical."""
        source = DOCS["generated"]
        for mode in MODES:
            for password in ("", PASSWORD):
                with self.subTest(mode=mode, protected=bool(password)):
                    a, b = path("agree_cpp.ckv"), path("agree_py.ckv")
                    self.assertEqual(kvdtool("pack", source, a, "--mode", str(mode),
                                             *password_args(password)).returncode, 0)
                    self.assertEqual(ckvpack_cli("pack", source, b, "--mode", str(mode),
                                                 *password_args(password)).returncode, 0)
                    cpp, py = read(a), read(b)
                    self.assertEqual(cpp[:128].hex(), py[:128].hex())
                    hc, hp = block_headers(cpp), block_headers(py)
                    self.assertEqual([h[1:3] for h in hc], [h[1:3] for h in hp])  # PlainSize, Crc
                    self.assertEqual(hc[0][3], 128 + 16 + hc[0][0])
                    same_zlib = CPP_ZLIB_VERSION == zlib.ZLIB_RUNTIME_VERSION
                    if mode in ckvpack.BZIP2_LEVEL or same_zlib:
                        self.assertTrue(cpp == py, "the two writers' containers differ")

    def test_ppm_containers_are_reported_as_unsupported(self):
        packed = path("ppm.ckv")
        self.assertEqual(kvdtool("pack", DOCS["welcome"], packed, "--mode", "3").returncode, 0)
        r = ckvpack_cli("unpack", packed, path("ppm.kvd"))
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"PPM", r.stderr)
        self.assertFalse(os.path.exists(path("ppm.kvd")))


class WrongPassword(unittest.TestCase):
    """Both implementations refuse a wrong or missing password before any block is read."""

    def test_kvdtool_rejects_wrong_password_on_ckvpack_container(self):
        out = path("wrong_py.ckv")
        self.assertEqual(ckvpack_cli("pack", DOCS["generated"], out, "--mode", "1",
                                     "--password", PASSWORD).returncode, 0)
        for args, message in [(["--password", "two Words"], b"TECLStream.LoadHeaders - invalid password."),
                              (["--password", PASSWORD, "--secure"], b"TECLStream.LoadHeaders - invalid password."),
                              ([], b"TECLStream.LoadHeaders - no password specified.")]:
            with self.subTest(args=args):
                r = kvdtool("text", out, *args)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(message, r.stderr)
                self.assertEqual(r.stdout, b"")

    def test_ckvpack_rejects_wrong_password_on_kvdtool_container(self):
        for mode in (2, 9):
            with self.subTest(mode=mode):
                out = path("wrong_cpp_%d.ckv" % mode)
                self.assertEqual(kvdtool("pack", DOCS["welcome"], out, "--mode", str(mode),
                                         "--password", PASSWORD).returncode, 0)
                target = path("wrong_cpp_%d.kvd" % mode)
                for args, message in [(["--password", "two word"], b"invalid password"),
                                      (["--password", PASSWORD, "--secure"], b"invalid password"),
                                      ([], b"no password specified")]:
                    r = ckvpack_cli("unpack", out, target, *args)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(message, r.stderr)
                    self.assertFalse(os.path.exists(target))

    def test_ckvpack_rejects_a_damaged_block(self):
        out = path("damaged.ckv")
        self.assertEqual(kvdtool("pack", DOCS["generated"], out, "--mode", "7").returncode, 0)
        data = bytearray(read(out))
        data[128 + 16 + 40] ^= 0xFF
        write(out, bytes(data))
        r = ckvpack_cli("unpack", out, path("damaged.kvd"))
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"TECLStream.LoadBlock", r.stderr)
        self.assertFalse(os.path.exists(path("damaged.kvd")))


def main():
    global KVDTOOL, SOURCE_DIR, CPP_ZLIB_VERSION
    parser = argparse.ArgumentParser()
    parser.add_argument("--kvdtool", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--zlib-version", default="")
    args, rest = parser.parse_known_args()
    KVDTOOL, SOURCE_DIR, CPP_ZLIB_VERSION = args.kvdtool, args.source_dir, args.zlib_version
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

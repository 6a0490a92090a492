#!/usr/bin/env python3
"""Copies of real save states, each with a team abbreviation of its own.

    vary_teams.py TEAM1 COUNT DIR EXT STATE...

writes COUNT copies into DIR as gameNNNNN.EXT (the game number, and so the
output names, run through 00 to 99), taking the STATEs in turn. Every hundred
copies get another first team: TEAM1, found once in the save state's game
memory, becomes its first letter and two more (KAA, KAB, ...), so that up to
67,600 copies have output names of their own, as a season's games do. The
copy is repacked as the emulator packs it: a zlib FCEUX body and RetroArch's
RZIP chunks are compressed again, and their stated lengths set to match.
"""
import struct
import sys
import zlib
from pathlib import Path

RZIP = b"#RZIPv\x01#"
FCEUX = b"FCSX"
RAW_FCEUX_BODY = 0xFFFFFFFF


def inflate_rzip(data):
    chunk_size, total = struct.unpack_from("<IQ", data, 8)
    at, body = 20, bytearray()
    while at < len(data):
        (length,) = struct.unpack_from("<I", data, at)
        body += zlib.decompress(data[at + 4 : at + 4 + length])
        at += 4 + length
    if len(body) != total:
        sys.exit(f"vary_teams.py: an RZIP file of {len(body)} bytes that states {total}")
    return chunk_size, bytes(body)


def deflate_rzip(chunk_size, body):
    out = bytearray(RZIP + struct.pack("<IQ", chunk_size, len(body)))
    for at in range(0, len(body), chunk_size):
        chunk = zlib.compress(body[at : at + chunk_size])
        out += struct.pack("<I", len(chunk)) + chunk
    return bytes(out)


def unpack(data):
    """The bytes that hold the game memory, and how to pack them again."""
    if data.startswith(RZIP):
        chunk_size, body = inflate_rzip(data)
        inner, pack = unpack(body)
        return inner, lambda b: deflate_rzip(chunk_size, pack(b))
    if data.startswith(FCEUX):
        (compressed,) = struct.unpack_from("<I", data, 12)
        if compressed != RAW_FCEUX_BODY:
            header = data[:12]

            def deflate_fceux(body):
                packed = zlib.compress(body)
                return header + struct.pack("<I", len(packed)) + packed

            return zlib.decompress(data[16 : 16 + compressed]), deflate_fceux
    return data, lambda b: b


def main():
    if len(sys.argv) < 6:
        sys.exit("usage: " + __doc__.strip().splitlines()[2].strip())
    team, count, folder, ext = sys.argv[1].encode(), int(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    states = []
    for path in sys.argv[5:]:
        memory, pack = unpack(Path(path).read_bytes())
        if len(team) != 3 or memory.count(team) != 1:
            sys.exit(f"vary_teams.py: {path} does not hold {sys.argv[1]} once")
        states.append((memory, pack))
    for i in range(count):
        memory, pack = states[i % len(states)]
        variant = i // 100
        name = team[:1] + bytes([65 + variant // 26 % 26, 65 + variant % 26])
        (folder / f"game{i:05d}.{ext}").write_bytes(pack(memory.replace(team, name)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Works out the stored Twofish vectors of block_cipher_test.cpp apart from the C++ code.

The published algorithm, written plainly from its definition, with the two deviations the stored
databases use switchable: no one-bit rotations in the round, odd subkeys ROL(A + (B >> 1), 9).
With both switched off it prints the published vectors, which checks the script itself.
"""

QT = [[[0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4],
       [0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD],
       [0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1],
       [0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA]],
      [[0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5],
       [0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8],
       [0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF],
       [0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA]]]
MDS = [[0x01, 0xEF, 0x5B, 0x5B], [0x5B, 0xEF, 0xEF, 0x01], [0xEF, 0x5B, 0x01, 0xEF], [0xEF, 0x01, 0xEF, 0x5B]]
RS = [[0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E], [0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5],
      [0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19], [0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03]]
M32 = 0xFFFFFFFF


def rol(x, n):
    return ((x << n) | (x >> (32 - n))) & M32


def ror(x, n):
    return ((x >> n) | (x << (32 - n))) & M32


def gf(a, b, poly):
    r = 0
    while b:
        if b & 1:
            r ^= a
        b >>= 1
        a <<= 1
        if a & 0x100:
            a ^= poly
    return r


def q(which, x):
    t = QT[which]
    ror4 = lambda v: ((v >> 1) | (v << 3)) & 15
    a, b = x >> 4, x & 15
    a, b = a ^ b, (a ^ ror4(b) ^ (8 * a)) & 15
    a, b = t[0][a], t[1][b]
    a, b = a ^ b, (a ^ ror4(b) ^ (8 * a)) & 15
    return 16 * t[3][b] + t[2][a]


def h(x, l, k):
    y = [(x >> (8 * j)) & 255 for j in range(4)]
    byte = lambda w, j: (l[w] >> (8 * j)) & 255
    if k == 4:
        y = [q(1, y[0]) ^ byte(3, 0), q(0, y[1]) ^ byte(3, 1), q(0, y[2]) ^ byte(3, 2), q(1, y[3]) ^ byte(3, 3)]
    if k >= 3:
        y = [q(1, y[0]) ^ byte(2, 0), q(1, y[1]) ^ byte(2, 1), q(0, y[2]) ^ byte(2, 2), q(0, y[3]) ^ byte(2, 3)]
    y = [q(1, q(0, q(0, y[0]) ^ byte(1, 0)) ^ byte(0, 0)),
         q(0, q(0, q(1, y[1]) ^ byte(1, 1)) ^ byte(0, 1)),
         q(1, q(1, q(0, y[2]) ^ byte(1, 2)) ^ byte(0, 2)),
         q(0, q(1, q(1, y[3]) ^ byte(1, 3)) ^ byte(0, 3))]
    z = 0
    for i in range(4):
        zi = 0
        for j in range(4):
            zi ^= gf(MDS[i][j], y[j], 0x169)
        z |= zi << (8 * i)
    return z


def twofish(key, plain, rotations, standard_odd_subkeys):
    n = 16 if len(key) <= 16 else 24 if len(key) <= 24 else 32
    key = key + bytes(n - len(key))
    k = n // 8
    m = [int.from_bytes(key[4 * i:4 * i + 4], 'little') for i in range(2 * k)]
    me, mo = m[0::2], m[1::2]
    s = []
    for i in range(k):
        word = 0
        for r in range(4):
            v = 0
            for c in range(8):
                v ^= gf(RS[r][c], key[8 * i + c], 0x14D)
            word |= v << (8 * r)
        s.append(word)
    s.reverse()
    sub = []
    for i in range(20):
        a = h(2 * i * 0x01010101, me, k)
        b = rol(h((2 * i + 1) * 0x01010101, mo, k), 8)
        odd = (a + 2 * b) if standard_odd_subkeys else (a + (b >> 1))
        sub += [(a + b) & M32, rol(odd & M32, 9)]
    x = [int.from_bytes(plain[4 * i:4 * i + 4], 'little') ^ sub[i] for i in range(4)]
    for r in range(16):
        t0, t1 = h(x[0], s, k), h(rol(x[1], 8), s, k)
        f0, f1 = (t0 + t1 + sub[2 * r + 8]) & M32, (t0 + 2 * t1 + sub[2 * r + 9]) & M32
        if rotations:
            x[2], x[3] = ror(x[2] ^ f0, 1), rol(x[3], 1) ^ f1
        else:
            x[2], x[3] = x[2] ^ f0, x[3] ^ f1
        if r < 15:
            x = [x[2], x[3], x[0], x[1]]
    return b''.join((x[i] ^ sub[4 + i]).to_bytes(4, 'little') for i in range(4))


if __name__ == '__main__':
    print('published, zero key/block:', twofish(bytes(16), bytes(16), True, True).hex())
    plain = bytes(range(16))
    for key in (bytes.fromhex('0123456789abcdeffedcba9876543210'), bytes(range(24)), bytes(range(32))):
        print(key.hex(), twofish(key, plain, False, False).hex())

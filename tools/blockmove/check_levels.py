#!/usr/bin/env python3
"""Independent check of the Block Move level table (standard library only).

It shares no code with blockmove_check: the board is a grid of letters (one letter per
block, '.' for a free cell), and each par is proven by a breadth-first search over those
grids that stops at the first grid whose key block stands in the last two columns.

usage: check_levels.py [levels.txt]     exit status 0 when every rule holds
"""
import os
import sys
import time
from collections import Counter

PACK_SIZES = [50, 123, 150, 165, 93]
SMALL = {0: {0, 1, 2, 3, 4, 5, 6, 8, 14, 17, 18, 20, 21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35},
         1: {8, 14, 17, 18, 21, 51, 54, 55, 57, 58, 59, 60}}
KEY_ROW_ONE = {(0, 26), (1, 14)}
# pack: (par lo, hi), horizontal, vertical, total, median par
RANGES = {0: ((5, 10), (2, 7), (2, 7), (6, 11), 8),
          1: ((6, 12), (2, 9), (2, 8), (7, 14), 9),
          2: ((7, 13), (3, 7), (2, 7), (7, 12), 9),
          3: ((7, 15), (2, 10), (2, 8), (7, 14), 12),
          4: ((10, 17), (3, 9), (3, 9), (7, 14), 14)}
PAR_COUNTS = {0: {5: 3, 6: 3, 7: 16, 8: 14, 9: 11, 10: 3},
              1: {6: 2, 7: 20, 8: 34, 9: 45, 10: 20, 11: 1, 12: 1},
              2: {7: 9, 8: 36, 9: 40, 10: 27, 11: 5, 12: 17, 13: 16},
              3: {7: 2, 9: 1, 10: 19, 11: 22, 12: 42, 13: 34, 14: 28, 15: 17},
              4: {10: 4, 11: 9, 12: 18, 13: 13, 14: 8, 15: 14, 16: 16, 17: 11}}
# Share of 3-long blocks: pack 0 about 17 % (rounds to 17), the others 25 to 31 %.
LONG_SHARE = {0: (16.5, 17.5), 1: (25, 31), 2: (25, 31), 3: (25, 31), 4: (25, 31)}
FIXED = """
0 0 5 5 2222 10,6,8,23 22 17,13
0 26 5 9 2322223 5,1,11,13,16,18,22 22 15,4
0 49 6 6 22222 14,24,28,31,4 22232 6,1,2,27,16
1 0 6 9 22222 12,3,18,28,31 23223 1,20,27,10,17
1 122 6 10 2222 12,3,25,27 22322 2,14,15,10,29
2 0 6 10 22222 12,1,7,20,28 32233 24,26,9,10,11
2 129 6 12 2233 14,3,19,34 2223 6,26,21,22
2 149 6 12 22222 14,4,7,21,34 2232223 6,13,26,3,27,10,23
3 0 6 11 23222 12,2,22,30,34 22233 20,9,21,10,11
3 164 6 14 232222 12,2,9,19,30,33 222322 18,8,26,22,5,29
4 0 6 10 22322 12,2,8,20,27 22233 0,19,26,10,23
4 92 6 15 222222 12,3,10,21,25,30 222222 18,2,14,9,27,17
"""
FREE = ord('.')


def cells_of(horizontal, length, ref, n):
    """Cells a block covers, or None when any of them is off the board."""
    row, col = divmod(ref, n)
    if not 0 <= ref < n * n:
        return None
    start = (col if horizontal else row) - (1 if length == 3 else 0)
    if start < 0 or start + length > n:
        return None
    if horizontal:
        return [row * n + start + k for k in range(length)]
    return [(start + k) * n + col for k in range(length)]


def least_moves(n, blocks, grid, limit=60):
    """Breadth-first search over letter grids; blocks = [(letter, horizontal, length)]."""
    key = blocks[0][0]
    row_end = (grid.find(key) // n + 1) * n    # one past the key row's last cell

    def key_can_exit(g):
        # The last move of any solution slides the key block to the wall, so a grid one move
        # from solved is one whose key row is free from the key block to the wall.
        tail = g.find(key) + 2
        return g[tail:row_end] == b'.' * (row_end - tail)

    if grid[row_end - 1] == key:
        return 0
    seen = {grid}
    frontier = [grid]
    step_of = [(letter, 1 if horizontal else n, length, horizontal) for letter, horizontal, length in blocks]
    for depth in range(1, limit + 1):
        if any(key_can_exit(g) for g in frontier):
            return depth
        nxt = []
        for g in frontier:
            for letter, step, length, horizontal in step_of:
                first = g.find(letter)
                last = first + step * (length - 1)
                before = first % n if horizontal else first // n   # cells up to the wall
                after = (n - 1 - last % n) if horizontal else (n - 1 - last // n)
                for direction, room, edge in ((-1, before, first), (1, after, last)):
                    for k in range(1, room + 1):
                        if g[edge + direction * step * k] != FREE:
                            break
                        # k times: fill the next cell ahead, free the last cell behind
                        b = bytearray(g)
                        ahead, behind = edge, (last if direction < 0 else first)
                        for _ in range(k):
                            ahead += direction * step
                            b[ahead] = letter
                            b[behind] = FREE
                            behind += direction * step
                        h = bytes(b)
                        if h not in seen:
                            seen.add(h)
                            nxt.append(h)
        if not nxt:
            return None
        frontier = nxt
    return None


def parse(text):
    records, errors = [], []
    for no, raw in enumerate(text.splitlines(), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        f = line.split()
        try:
            if len(f) != 8:
                raise ValueError('expected 8 fields')
            rec = dict(pack=int(f[0]), level=int(f[1]), grid=int(f[2]), par=int(f[3]),
                       hl=f[4], hr=[int(x) for x in f[5].split(',')],
                       vl=f[6], vr=[int(x) for x in f[7].split(',')], line=no, text=line)
            if len(rec['hl']) != len(rec['hr']) or len(rec['vl']) != len(rec['vr']):
                raise ValueError('one reference cell per block')
            records.append(rec)
        except ValueError as e:
            errors.append('line %d: %s' % (no, e))
    return records, errors


def check(records, solve=True):
    faults = []
    seen_layouts = {}
    places = [(r['pack'], r['level']) for r in records]
    if places != [(p, l) for p in range(5) for l in range(PACK_SIZES[p])]:
        faults.append('records are not packs 0-4 with levels 0..size-1 in order')
    for r in records:
        p, l, n = r['pack'], r['level'], r['grid']
        tag = 'pack %d level %d: ' % (p, l)
        if p not in RANGES:
            faults.append(tag + 'bad pack')
            continue
        par_r, h_r, v_r, t_r, _ = RANGES[p]
        want_n = 5 if l in SMALL.get(p, ()) else 6
        if n != want_n:
            faults.append(tag + 'grid %d, want %d' % (n, want_n))
            continue
        h, v = len(r['hl']), len(r['vl'])
        if not (2 <= h <= 10 and 2 <= v <= 9):
            faults.append(tag + 'length strings too short or long')
        for what, count, (lo, hi) in (('horizontal', h, h_r), ('vertical', v, v_r), ('total', h + v, t_r)):
            if not lo <= count <= hi:
                faults.append(tag + '%s count %d outside %d-%d' % (what, count, lo, hi))
        if not par_r[0] <= r['par'] <= par_r[1]:
            faults.append(tag + 'par outside the pack range')
        if set(r['hl'] + r['vl']) - set('23'):
            faults.append(tag + 'block length other than 2 or 3')
            continue
        if r['hl'][0] != '2':
            faults.append(tag + 'key block not 2 long')
        board = bytearray(b'.' * (n * n))
        blocks, ok = [], True
        block_defs = [(True, int(c), ref) for c, ref in zip(r['hl'], r['hr'])] + \
                     [(False, int(c), ref) for c, ref in zip(r['vl'], r['vr'])]
        for i, (horizontal, length, ref) in enumerate(block_defs):
            cells = cells_of(horizontal, length, ref, n)
            if cells is None:
                faults.append(tag + 'block %d leaves the board' % i)
                ok = False
                continue
            letter = ord('A') + i
            for c in cells:
                if board[c] != FREE:
                    faults.append(tag + 'block %d overlaps another at cell %d' % (i, c))
                    ok = False
                board[c] = letter
            blocks.append((letter, horizontal, length))
        if not ok:
            continue
        key_row = bytes(board).find(ord('A')) // n
        want_row = 1 if (p, l) in KEY_ROW_ONE else 2
        if key_row != want_row:
            faults.append(tag + 'key block on row %d, want %d' % (key_row, want_row))
        # Layout identity ignores block order (the key block stays apart).
        shape = (n, block_defs[0], tuple(sorted(block_defs[1:])))
        if shape in seen_layouts:
            faults.append(tag + 'same layout as pack %d level %d' % seen_layouts[shape])
        seen_layouts.setdefault(shape, (p, l))
        if solve:
            least = least_moves(n, blocks, bytes(board))
            if least != r['par']:
                faults.append(tag + 'par %d, least moves %s' % (r['par'], least))
    for p in range(5):
        mine = [r for r in records if r['pack'] == p]
        if not mine:
            continue
        par_r, h_r, v_r, t_r, median = RANGES[p]
        pars = Counter(r['par'] for r in mine)
        if dict(pars) != PAR_COUNTS[p]:
            faults.append('pack %d: par counts %s, want %s' % (p, dict(sorted(pars.items())), PAR_COUNTS[p]))
        ordered = sorted(r['par'] for r in mine)
        if ordered[len(ordered) // 2] != median or ordered[(len(ordered) - 1) // 2] != median:
            faults.append('pack %d: median par is not %d' % (p, median))
        for what, values, want in (('horizontal', [len(r['hl']) for r in mine], h_r),
                                   ('vertical', [len(r['vl']) for r in mine], v_r),
                                   ('total', [len(r['hl']) + len(r['vl']) for r in mine], t_r)):
            if (min(values), max(values)) != want:
                faults.append('pack %d: %s counts span %d-%d, want %d-%d' % ((p, what, min(values), max(values)) + want))
        lengths = ''.join(r['hl'] + r['vl'] for r in mine)
        pct = 100.0 * lengths.count('3') / len(lengths)
        lo, hi = LONG_SHARE[p]
        if not lo <= pct <= hi:
            faults.append('pack %d: %.2f %% of blocks are 3 long, want %g-%g' % (p, pct, lo, hi))
    by_place = {(r['pack'], r['level']): r['text'].split() for r in records}
    for line in FIXED.strip().splitlines():
        f = line.split()
        if by_place.get((int(f[0]), int(f[1]))) != f:
            faults.append('pack %s level %s: not the fixed record %s' % (f[0], f[1], line))
    return faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    path = argv[1] if len(argv) > 1 else os.path.join(here, '..', '..', 'game', 'blockmove', 'levels.txt')
    start = time.monotonic()
    try:
        with open(path, encoding='ascii') as fh:
            text = fh.read()
    except (OSError, UnicodeDecodeError) as e:
        print('cannot read %s: %s' % (path, e))
        return 2
    records, faults = parse(text)
    faults += check(records)
    for f in faults:
        print('FAULT', f)
    print('%d records, %d faults, %.1f s' % (len(records), len(faults), time.monotonic() - start))
    return 0 if not faults else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))

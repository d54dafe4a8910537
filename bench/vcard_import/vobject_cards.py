#!/usr/bin/python3
"""The outside side of bench/vcard_import.
write <file> <count>: writes <count> cards with python3-vobject (names repeat every 2,000 cards so
that the bench's stored contacts find their pairs).
read <file>: reads the file with python3-vobject, touching every field of every card, and prints
"<cards> <seconds>" (the reading only, not the interpreter's start)."""
import sys
import time

import vobject

FIRST = ['Anna', 'Ben', 'Çelik', 'Dörte', 'Émile', 'Frank', 'Gül', 'Hana', 'Ivan', 'Jürgen']
LAST = ['Miller', 'Smith', 'Novák', 'García', 'Okafor', 'Lindqvist', 'Tanaka', 'Rossi', 'Øberg']


def write(path, count):
    out = []
    for i in range(count):
        k = i % 2000
        c = vobject.vCard()
        given, family = '%s %d' % (FIRST[k % len(FIRST)], k), LAST[k % len(LAST)]
        c.add('n').value = vobject.vcard.Name(family=family, given=given)
        c.add('fn').value = given + ' ' + family
        c.add('org').value = ['Company %d' % (k % 50), 'Unit']
        c.add('title').value = 'Title %d' % i
        for value, types in (('+1 555 %04d' % i, ['CELL']), ('+1 556 %04d' % i, ['WORK', 'VOICE']),
                             ('+1 557 %04d' % i, ['HOME', 'VOICE'])):
            tel = c.add('tel')
            tel.value = value
            tel.type_param = types
        mail = c.add('email')
        mail.value = 'person%d@example.com' % i
        mail.type_param = ['INTERNET', 'HOME']
        adr = c.add('adr')
        adr.value = vobject.vcard.Address(street='%d Main Street' % i, city='Springfield', code='%05d' % i,
                                          country='USA')
        adr.type_param = 'HOME'
        c.add('bday').value = '19%02d-%02d-%02d' % (i % 100, i % 12 + 1, i % 28 + 1)
        c.add('note').value = 'Note of card %d, with a comma; and a semicolon\nand a second line' % i
        c.add('url').value = 'https://example.com/%d' % i
        out.append(c.serialize())
    with open(path, 'w', encoding='utf-8', newline='') as f:
        f.write(''.join(out))


def read(path):
    text = open(path, encoding='utf-8').read()
    start = time.perf_counter()
    cards = 0
    for card in vobject.readComponents(text):
        for line in card.lines():
            line.value
            line.params
        cards += 1
    print(cards, time.perf_counter() - start)


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], int(sys.argv[3]))
    else:
        read(sys.argv[2])

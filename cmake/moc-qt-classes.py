#!/usr/bin/env python3
"""Writes the Qt classes that have Q_OBJECT or Q_GADGET as bare declarations
moc can read in place of Qt's headers (see cmake/Tavrolin.cmake).

moc, given a header, learns from the headers it includes which classes are
QObjects or gadgets; a signal or property with a pointer to one gets its
type registered. Reading Qt's own headers for that cost seconds per header;
this list, made once per configuration, tells moc the same in a few lines.
    moc-qt-classes.py OUTPUT QT_INCLUDE_ROOT
"""
import os
import re
import sys

out, root = sys.argv[1], sys.argv[2]
# "class Q_WIDGETS_EXPORT QLabel : public QFrame" ... "{" ... Q_OBJECT
head = re.compile(r'^class\s+(?:Q_\w+_EXPORT\s+)?(Q\w+)\s*(?:final\s*)?(?::\s*public\s+([\w:]+)[^;{]*)?\{',
                  re.M)
macro = re.compile(r'\b(Q_OBJECT|Q_GADGET)\b')
classes = {}
for module in sorted(os.listdir(root)):
    folder = os.path.join(root, module)
    if not module.startswith('Qt') or not os.path.isdir(folder):
        continue
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.h') or name.endswith('_p.h'):
            continue
        with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for m in head.finditer(text):
            # The macro opens the class body; look only at its first lines.
            body = text[m.end():m.end() + 400]
            k = macro.search(body)
            if not k or '\n}' in body[:k.start()]:
                continue
            classes.setdefault(m.group(1), (m.group(2), k.group(1)))

lines = ['// Made by cmake/moc-qt-classes.py from the Qt headers: only for moc.']
for name in sorted(classes):
    base, kind = classes[name]
    if kind == 'Q_OBJECT':
        lines.append(f"class {name} : public {base} {{ Q_OBJECT }};" if base else f"class {name} {{ Q_OBJECT }};")
    else:
        lines.append(f'class {name} {{ Q_GADGET }};')
text = '\n'.join(lines) + '\n'
if not os.path.exists(out) or open(out).read() != text:
    with open(out, 'w') as f:
        f.write(text)

#!/usr/bin/env python3
"""Finds windows that write a row back from plain controls with an UPDATE of their own.

A window that reads a row into plain controls (line edits, memos, combos,
check boxes) and writes the controls back by key with a hand-made
`UPDATE ... SET` overwrites whatever another station saved meanwhile: the
controls hold the copy read when the window opened. Such a write goes
through the dataset layer (a db::DataSet's post writes only what changed
and refuses a change over another station's), or through the stale-checked
write for direct actions.

A fault, in C++ sources outside data/, platform/db, tests, benchmarks and
fuzz targets: a statement whose text (its string literals joined) is an
`UPDATE <table> SET ...`, not a dataset's modify statement, with a value of
its SET bound from a control (text(), toPlainText(), currentText(),
isChecked(), date(), ...) in the same function: by name (setParam("X", ...)
or {"X", ...}), or through a variable when the names are not written out.

A write whose function first runs the stale check (db::checkShownRow, or
a function of the same file that runs it) is routed.

A place whose write is sound for another reason (a new value chosen right
then, not a copy read earlier) is listed in ALLOWED with its reason and a
text of its statement.

Usage: check-writes.py [root]        check the tree (default: the repository)
       check-writes.py --self-test   copy the tree, plant each fault in a copy
                                     of a real file and check that it is found
Prints each fault as file:line and exits 1 when there is one.
"""
import importlib.util
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_carga = importlib.util.spec_from_file_location("check_keys", os.path.join(HERE, "check-keys.py"))
keys = importlib.util.module_from_spec(_carga)
_carga.loader.exec_module(keys)

# The dataset layer and the shared rules write rows by key themselves.
LAYER = ("data/", "platform/db/")

# (file, text of the statement, reason).
ALLOWED = [
    ("clinical_documents/BancoImagensArquivos.cpp", "UPDATE IMAGENS SET SELECIONADO = :SELECIONADO",
     "the one flag a click on its check box sets, to the state the user chose by that click; no copy of the row is written back"),
    ("administration/MudarDados.cpp", "UPDATE USUARIOS SET HTML = :HTML",
     "the logged user's own start page and password, changed only by that user in this dialog; the password is typed anew"),
]

UPDATE = re.compile(r'^\s*UPDATE\s+"?[A-Za-z0-9_$]+"?\s+(?:(?:AS\s+)?[A-Za-z0-9_$]+\s+)?SET\b(?P<sets>.*?)(?:\bWHERE\b|$)',
                    re.IGNORECASE | re.DOTALL)
SET_PARAM = re.compile(r'=\s*:([A-Za-z0-9_$]+)')
CONTROL = re.compile(r'->\s*(?:text|toPlainText|toHtml|currentText|currentIndex|currentData|isChecked|checkState'
                     r'|date|dateTime|time)\s*\(\s*\)')
BY_NAME = re.compile(r'(?:setParam\s*\(|\{)\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*"([A-Za-z0-9_$]+)"\s*\)?\s*,')
BY_VARIABLE = re.compile(r'setParam\s*\(\s*[A-Za-z_][A-Za-z0-9_]*\s*,')
MODIFY = re.compile(r'setModifySql\s*\(|modifySql\s*\(\s*\)')
# The stale-checked write: the row read again under lock and compared with
# what the window showed before the UPDATE (db::checkShownRow).
CHECKED = "checkShownRow"
DEFINITION = re.compile(r'\b([A-Za-z_][A-Za-z0-9_]*)\s*\([^;{}]*\)\s*(?:const\s*)?\{')


def checking_functions(text):
    """The functions of the file that run the stale check themselves: a call
    of one stands for the check."""
    names = {CHECKED}
    for m in DEFINITION.finditer(text):
        close = text.find("\n}", m.end())
        body = text[m.end():close if close >= 0 else len(text)]
        if CHECKED + "(" in body.replace(" ", ""):
            names.add(m.group(1))
    return names


def allowed(path, text):
    return any(path == f and t in text for f, t, _ in ALLOWED)


def check(root):
    faults = []
    for path in sorted(keys.sources(root)):
        if not path.endswith((".cpp", ".cc")) or path.startswith(LAYER):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if not re.search(r"UPDATE", text, re.IGNORECASE):
            continue
        statements = keys.cpp_statements(text)
        checks = None
        for k, (start, end, code, joined, where) in enumerate(statements):
            m = UPDATE.search(joined)
            if not m or MODIFY.search(code) or allowed(path, text[start:end]):
                continue
            columns = {p.upper() for p in SET_PARAM.findall(m.group("sets"))}
            if not columns:
                continue
            # The rest of the function: up to the next closing brace at the line's start.
            close = text.find("\n}", end)
            close = len(text) if close < 0 else close
            region = [(s, e) for s, e, _, _, _ in statements[k:] if s < close]
            from_control = False
            by_variable = False
            any_control = False
            for s, e in region:
                piece = text[s:e]
                has_control = CONTROL.search(keys.cpp_scan(piece)[0]) is not None
                for n in BY_NAME.finditer(piece):
                    if n.group(1).upper() in columns:
                        # The value bound with this name: up to the call's or pair's end.
                        rest = piece[n.end():]
                        depth, value = 0, ""
                        for ch in rest:
                            if ch in "([{":
                                depth += 1
                            elif ch in ")]}":
                                if depth == 0:
                                    break
                                depth -= 1
                            value += ch
                        if CONTROL.search(value):
                            from_control = True
                by_variable = by_variable or BY_VARIABLE.search(piece) is not None
                any_control = any_control or has_control
            # Names not written out: a control read anywhere in the rest of the function.
            if by_variable and any_control:
                from_control = True
            if from_control:
                if checks is None:
                    checks = checking_functions(keys.cpp_scan(text)[0])
                routed = any(re.search(r"\b" + re.escape(n) + r"\s*\(", keys.cpp_scan(text[s:e])[0]) for s, e in region for n in checks)
                if routed:
                    continue
                line = keys.line_of(text, where[0][1] if where else start)
                faults.append(f"{path}:{line}: a row written back from the window's controls by an UPDATE of its own: "
                              "post it through a db::DataSet (or the stale-checked write)")
    return faults


# Each planted fault: (file, text to replace, replacement, where it must be
# found). The text must be in the file, so the plant follows the real code.
PLANTS = [
    # The referral form's save as it was: every control written back by key.
    ("clinical_documents/xTipoTransporteREG.cpp",
     "bool TForm3::Grava()\n{",
     "bool TForm3::Grava()\n{\n"
     "    QStringList sets;\n"
     "    for (const QString& c : tipoTransporteColunas()) sets << c + QStringLiteral(\" = :\") + c;\n"
     "    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);\n"
     "    q.setSql(QStringLiteral(\"UPDATE CPSOBS SET \") + sets.join(QStringLiteral(\", \")) +\n"
     "             QStringLiteral(\", FTRANSPORTE = :FTRANSPORTE WHERE CODIGOCPS = :CPS\"));\n"
     "    for (const QString& c : tipoTransporteColunas()) {\n"
     "        const QString t = campo(c)->text().trimmed();\n"
     "        q.setParam(c, tipoTransporteTexto(t));\n"
     "    }\n"
     "    q.setParam(QStringLiteral(\"CPS\"), m_cps);\n"
     "    q.execSQL();\n",
     "clinical_documents/xTipoTransporteREG.cpp"),
    # The report form without its stale check.
    ("lookups/FormSQL.cpp",
     "    if (m_modo == Modo::Editando) formSqlConfere(m_banco, m_tr, m_mostradoRelatorio, formSqlColunasRelatorio(ui.get()));\n",
     "",
     "lookups/FormSQL.cpp"),
    # A value bound by name from a control.
    ("administration/MudarDados.cpp",
     "void TMudarDados::Cancela()\n{",
     "void TMudarDados::Cancela()\n{\n"
     "    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);\n"
     "    q.setSql(QStringLiteral(\"UPDATE USUARIOS SET NOME = :NOME WHERE CODIGO = :CODIGO\"));\n"
     "    q.setParam(QStringLiteral(\"NOME\"), w_Html->text());\n"
     "    q.setParam(QStringLiteral(\"CODIGO\"), usuario());\n"
     "    q.execSQL();\n",
     "administration/MudarDados.cpp"),
]


def self_test():
    root = os.path.join(HERE, "..")
    base = check(root)
    if base:
        print("self-test: the tree itself has faults; fix them first:", *base, sep="\n  ")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as copy:
        for path in keys.sources(root):
            os.makedirs(os.path.join(copy, os.path.dirname(path)), exist_ok=True)
            shutil.copyfile(os.path.join(root, path), os.path.join(copy, path))
        for path, old, new, expected in PLANTS:
            target = os.path.join(copy, path)
            with open(target, encoding="utf-8") as f:
                original = f.read()
            if original.count(old) != 1:
                print(f"self-test: the text to plant in {path} is gone or repeated: {old}")
                failed += 1
                continue
            with open(target, "w", encoding="utf-8") as f:
                f.write(original.replace(old, new))
            found = [x for x in check(copy) if x.startswith(expected + ":")]
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
            if not found:
                print(f"self-test: not found: {new} in {path}")
                failed += 1
    if failed:
        print(f"self-test failed: {failed} of {len(PLANTS)} planted faults not found")
        return 1
    print(f"self-test passed: {len(PLANTS)} planted faults were found, the tree has none")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(HERE, "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} window(s) write a row back from plain controls around the dataset layer (see docs/ARCHITECTURE.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Finds product code that makes or finds a row from a generator's current value.

Every station draws from the same generators, so a generator's current value
is as often another station's number (stored, about to be, or never) as this
one's. A key is drawn at the insert; "the row just saved" is the key the
insert drew or got back; "the newest row" is the highest key saved.

Faults, in C++ sources and SQL scripts outside tests, benchmarks and fuzz
targets:
  - GEN_ID(x, 0), in any statement text (finding a row by it, or adding 1
    to it as the next key). A statement is read whole: the string literals
    of one C++ statement joined (adjacent literals, the lines of a
    QStringList), an SQL script's text across its lines;
  - a generator's current value read by the database layer: every
    currentValue(...) call, whatever its argument, and nextValue(x, n)
    with an increment that is not a nonzero number written out (a zero, or
    a variable that may hold one), across the lines of the call;
  - the next-key preview ProximoCodigo(...) put into a field that no dataset
    of that file (or, for the shared rules of data/, of the catalogue) draws
    at the insert (generatorField OnPost or OnServer), or used anywhere but as
    the value of a field (a parameter, a statement, a variable), or with a
    generator name that is not written out. An OnPost dataset draws the key
    at the post whatever the field shows; with OnServer the table's trigger
    draws it, so where the trigger keeps a key it is given (IF NEW.x IS
    NULL, read from schema/) the file (for data/, any file of data/) must
    clear the preview before the post, or be listed in SENT_EMPTY.

A place that reads a current value for another purpose than a key is listed
in ALLOWED with its reason and the text of its line.

Usage: check-keys.py [root]        check the tree (default: the repository)
       check-keys.py --self-test   copy the tree, plant each fault in a copy
                                   of a real file and check that it is found
Prints each fault as file:line and exits 1 when there is one.
"""
import os
import re
import shutil
import sys
import tempfile

SKIP_DIRS = {".git", "build", "build-bench", "build-fuzz", "cmake", "docs", "figuras", "scripts", ".ci",
             "bench", "fuzz", "tests"}
SUFFIXES = (".h", ".cpp", ".hpp", ".cc", ".sql")

# (file, text the line holds, reason): current values read for no key.
ALLOWED = [
    ("data/Navegacao.cpp", "banco->currentValue(gerador)",
     "the next-key preview itself, whose callers are checked, and whether a counter is in use (a yes or no, never a key)"),
]
# (file, field): OnServer previews whose insert does not send the field, so
# the trigger draws whatever the window showed.
SENT_EMPTY = [
    ("billing_reports/ControleRecibos.cpp", "INDICE"),
    ("physician_record/Cad_Fisioterar.cpp", "NUMERO"),
    ("authorizations/SolicitaInter.cpp", "NUMERO"),
]
# The database layer defines and rewrites these.
LAYER = ("platform/db/",)

GEN_ZERO = re.compile(r'GEN_ID\s*\(\s*[^,()]+,\s*0\s*\)', re.IGNORECASE)
CURRENT = re.compile(r'(?:->|\.)\s*currentValue\s*\(')
NEXT_CALL = re.compile(r'\bnextValue\s*\(')
NONZERO = re.compile(r'^\s*-?\s*[1-9][0-9]*\s*$')
PREVIEW = re.compile(r'\bProximoCodigo\s*\(')
PREVIEW_NAME = re.compile(r'\bProximoCodigo\s*\(\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*"([A-Za-z0-9_$]+)"')
# The value of a field: regra::poe(ds, "F", ...), solicitaPoe(ds, "F", ...), field->setValue(...).
AS_FIELD = re.compile(r'(?:\b\w*[Pp]oe\s*\(\s*[^,]+,\s*"\w+"\s*,|->\s*setValue\s*\()\s*(?:static_cast<[^>]+>\s*\(|\w+\s*\()?\s*ProximoCodigo\s*\(')
# generatorField = {"FIELD", "GEN", n, ...Apply::OnPost} (OnServer too).
GEN_FIELD = re.compile(
    r'generatorField\s*=\s*\{\s*(?:QStringLiteral\s*\(\s*)?"?[^,]*?"?\)?\s*,\s*(?:QStringLiteral\s*\(\s*)?"([A-Za-z0-9_$]+)"[^}]*?Apply::(OnPost|OnServer)',
    re.DOTALL)
# Catalogue entries of data/: "TABLE", "KEY", "GEN", Chave::Servidor|Programa.
CATALOG = re.compile(r'"[A-Za-z0-9_$]+"\s*,\s*"[A-Za-z0-9_$]+"\s*,\s*"([A-Za-z0-9_$]+)"\s*,\s*Chave::(Servidor|Programa)')
# The field a preview goes into.
PREVIEW_FIELD = re.compile(r'(?:[Pp]oe\s*\(\s*[^,]+,\s*"(\w+)"|fieldByName\s*\(\s*QStringLiteral\s*\(\s*"(\w+)"\s*\)\s*\)\s*->\s*setValue)')
# A trigger's draw: NEW.F = GEN_ID(G, n).
TRIGGER_DRAW = re.compile(r'NEW\.(\w+)\s*=\s*GEN_ID\s*\(\s*(\w+)\s*,', re.IGNORECASE)


def sources(root):
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root).replace(os.sep, "/")
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        if rel == ".":
            continue
        for name in files:
            if name.endswith(SUFFIXES):
                yield (rel + "/" + name)


def drawn_in(text):
    """Generator -> how a dataset of the text draws it (OnPost, OnServer)."""
    found = {}
    for m in GEN_FIELD.finditer(text):
        found.setdefault(m.group(1).upper(), set()).add(m.group(2))
    return found


def merge(a, b):
    out = {k: set(v) for k, v in a.items()}
    for k, v in b.items():
        out.setdefault(k, set()).update(v)
    return out


def keeping_triggers(root):
    """Generators whose insert trigger keeps a key it is given (or that no
    trigger draws): a preview the insert sends is stored as the key."""
    draws, keeps = set(), set()
    for base, dirs, files in os.walk(os.path.join(root, "schema")):
        for name in files:
            if not name.endswith(".sql"):
                continue
            with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            for i, line in enumerate(lines):
                for m in TRIGGER_DRAW.finditer(line):
                    gen, col = m.group(2).upper(), m.group(1).upper()
                    draws.add(gen)
                    before = " ".join(lines[max(0, i - 2):i + 1]).upper()
                    if re.search(r'IF\s*\(\s*NEW\.' + col + r'\s+IS\s+NULL', before):
                        keeps.add(gen)
    return draws, keeps


def clears(text, field):
    return re.search(r'fieldByName\s*\(\s*QStringLiteral\s*\(\s*"' + field + r'"\s*\)\s*\)\s*->\s*clear\s*\(\s*\)'
                     r'|campo\s*\([^,]+,\s*"' + field + r'"\s*\)\s*->\s*clear\s*\(\s*\)'
                     r'|poe\s*\([^,]+,\s*"' + field + r'"\s*,\s*QVariant\s*\(\s*\)\s*\)', text) is not None


def allowed(path, line):
    return any(path == f and t in line for f, t, _ in ALLOWED)


CPP_TOKENS = re.compile(
    r'//[^\n]*'
    r'|/\*.*?(?:\*/|\Z)'
    r'|(?<![A-Za-z0-9_])(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r'|"(?P<text>(?:\\.|[^"\\\n])*)"'
    r"|(?<![A-Za-z0-9_])'(?:\\.|[^'\\\n])*'",
    re.DOTALL)


def cpp_scan(text):
    """The text with comments and string literals blanked (lengths and line
    breaks kept; a literal keeps its quotes), and the literals as (start,
    end, content)."""
    code = []
    literals = []
    last = 0
    for m in CPP_TOKENS.finditer(text):
        code.append(text[last:m.start()])
        token = m.group(0)
        blanked = re.sub(r"[^\n]", " ", token)
        if m.group("raw") is not None or m.group("text") is not None:
            literals.append((m.start(), m.end(), m.group("raw") if m.group("raw") is not None else m.group("text")))
            blanked = '"' + blanked[1:-1] + '"'
        code.append(blanked)
        last = m.end()
    code.append(text[last:])
    return "".join(code), literals


def cpp_statements(text):
    """Each C++ statement (up to a ';' outside literals and comments) as its
    start and end in the text, its code and the joined text of its literals
    with, for each literal, where it starts in the joined text and the file."""
    code, literals = cpp_scan(text)
    out = []
    start = 0
    k = 0
    for end in [m.start() for m in re.finditer(";", code)] + [len(code)]:
        joined, where = "", []
        while k < len(literals) and literals[k][0] < end:
            if literals[k][0] >= start:
                where.append((len(joined), literals[k][0] + 1))
                joined += literals[k][2]
            k += 1
        out.append((start, end, code[start:end], joined, where))
        start = end + 1
    return out


def call_arguments(code, open_paren):
    """The arguments of the call whose '(' is at open_paren, split at the
    commas outside parentheses, braces and brackets."""
    depth, args, current = 0, [], ""
    for ch in code[open_paren + 1:]:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                args.append(current)
                return args
            depth -= 1
        if ch == "," and depth == 0:
            args.append(current)
            current = ""
            continue
        current += ch
    return args


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check(root):
    faults = []
    texts = {}
    for path in sorted(sources(root)):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
    catalog = {}
    data_text = ""
    for path, text in texts.items():
        if path.startswith("data/"):
            for m in CATALOG.finditer(text):
                catalog.setdefault(m.group(1).upper(), set()).add("OnPost" if m.group(2) == "Programa" else "OnServer")
            catalog = merge(catalog, drawn_in(text))
            data_text += text + "\n"
    trigger_draws, trigger_keeps = keeping_triggers(root)
    for path, text in texts.items():
        in_data = path.startswith("data/")
        drawn = merge(drawn_in(text), catalog) if in_data else drawn_in(text)
        in_layer = path.startswith(LAYER)
        lines = text.splitlines()
        if path.endswith(".sql"):
            sql = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.DOTALL)
            sql = re.sub(r"--[^\n]*", "", sql)
            for m in GEN_ZERO.finditer(sql):
                number = line_of(sql, m.start())
                if not allowed(path, lines[number - 1]):
                    faults.append(f"{path}:{number}: GEN_ID(x, 0) in a statement: another station's number as often as this one's")
        elif re.search(r"GEN_ID|currentValue|nextValue", text, re.IGNORECASE):
            for start, end, code, joined, where in cpp_statements(text):
                whole = text[start:end]
                if allowed(path, whole):
                    continue
                for m in GEN_ZERO.finditer(joined):
                    at = max((f for j, f in where if j <= m.start()), default=start)
                    faults.append(f"{path}:{line_of(text, at)}: GEN_ID(x, 0) in a statement: "
                                  "another station's number as often as this one's")
                if in_layer:
                    continue
                for m in CURRENT.finditer(code):
                    faults.append(f"{path}:{line_of(text, start + m.start())}: a generator's current value read: "
                                  "draw the key at the insert")
                for m in NEXT_CALL.finditer(code):
                    args = call_arguments(text[start:end], m.end() - 1)
                    if len(args) >= 2 and not NONZERO.match(args[1]):
                        faults.append(f"{path}:{line_of(text, start + m.start())}: nextValue(x, {args[1].strip()}) may read "
                                      "the current value: draw the key at the insert with a nonzero increment")
        for number, line in enumerate(lines, 1):
            code = line.split("//", 1)[0] if not path.endswith(".sql") else line.split("--", 1)[0]
            where = f"{path}:{number}"
            if allowed(path, line):
                continue
            if PREVIEW.search(code) and not path.endswith(".h") and not re.search(r'^\s*double\s+ProximoCodigo\s*\(', code):
                name = PREVIEW_NAME.search(code)
                if not AS_FIELD.search(code):
                    faults.append(f"{where}: a next-key preview used beyond a field's shown value")
                elif not name:
                    faults.append(f"{where}: a next-key preview of a generator not written out")
                elif name.group(1).upper() not in drawn:
                    faults.append(f"{where}: a next-key preview of {name.group(1)} kept as the key: "
                                  "no dataset here draws it at the insert")
                elif "OnPost" not in drawn[name.group(1).upper()]:
                    gen = name.group(1).upper()
                    f = PREVIEW_FIELD.search(code)
                    field = (f.group(1) or f.group(2)) if f else ""
                    kept = gen in trigger_keeps or gen not in trigger_draws
                    if kept and not clears(data_text if in_data else text, field) and (path, field) not in SENT_EMPTY:
                        faults.append(f"{where}: a next-key preview of {name.group(1)} in {field or '?'} kept as the key: "
                                      "the table's trigger keeps a key it is given and nothing clears the preview")
    return faults


# Each planted fault: (file, text to replace, replacement, where it must be
# found). The text must be in the file, so the plant follows the real code.
PLANTS = [
    ("physician_record/Cad_Admissao.cpp",
     'mostra(QStringLiteral("WHERE A.INDICE = ( SELECT MAX(INDICE) FROM ADMISSAOMEDICA )"));',
     'mostra(QStringLiteral("WHERE A.INDICE = ( SELECT GEN_ID(GEN_ADMISSAOMEDICA, 0) FROM RDB$DATABASE )"));',
     "physician_record/Cad_Admissao.cpp"),
    ("administration/Cad_Usuario.cpp",
     'regra::poe(&ds, "CODIGO", ProximoCodigo(QStringLiteral("GEN_USUARIO")));',
     'regra::poe(&ds, "CODIGO", SGBD()->Fatura->currentValue(QStringLiteral("GEN_USUARIO")) + 1);',
     "administration/Cad_Usuario.cpp"),
    # The users' dataset no longer draws its key: the preview becomes the key.
    ("administration/Cad_Usuario.cpp",
     'Usuarios->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_USUARIO"), 1, db::DataSet::GeneratorField::Apply::OnPost};',
     "",
     "administration/Cad_Usuario.cpp"),
    ("attendance/Cad_CPSBuscas.cpp",
     'if (proprio) q.setParam(QStringLiteral("CODIGOPAC"), registrado.first());',
     'if (proprio) q.setParam(QStringLiteral("CODIGOPAC"), ProximoCodigo(QStringLiteral("GEN_CODIGOPAC")) - 1);',
     "attendance/Cad_CPSBuscas.cpp"),
    # The professionals' rules no longer clear the number shown: the server keeps it.
    ("data/RegrasMedicos.cpp",
     'if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("A_MEDICOS"))->clear();',
     "",
     "data/RegrasCadastro.cpp"),
    ("physician_record/Cad_Admissao.cpp",
     'const QVariantList chave = ds.insertedKey();',
     'const QVariantList chave{QVariant(SGBD()->Fatura->nextValue(QStringLiteral("GEN_ADMISSAOMEDICA"), 0))};',
     "physician_record/Cad_Admissao.cpp"),
    # GEN_ID(x, 0) split over two string lines, and over two lines of a list.
    ("physician_record/Cad_Admissao.cpp",
     'mostra(QStringLiteral("WHERE A.INDICE = ( SELECT MAX(INDICE) FROM ADMISSAOMEDICA )"));',
     'mostra(QStringLiteral("WHERE A.INDICE = ( SELECT GEN_ID(GEN_ADMISSAOMEDICA,"\n'
     '                             " 0) FROM RDB$DATABASE )"));',
     "physician_record/Cad_Admissao.cpp"),
    ("physician_record/Cad_Admissao.cpp",
     'mostra(QStringLiteral("WHERE A.INDICE = ( SELECT MAX(INDICE) FROM ADMISSAOMEDICA )"));',
     'mostra(QStringList{QStringLiteral("WHERE A.INDICE = ( SELECT GEN_ID(GEN_ADMISSAOMEDICA,"),\n'
     '                             QStringLiteral("0) FROM RDB$DATABASE )")}.join(QLatin1Char(\' \')));',
     "physician_record/Cad_Admissao.cpp"),
    # The current value read through a variable, and through a zero kept in one.
    ("administration/Cad_Usuario.cpp",
     'regra::poe(&ds, "CODIGO", ProximoCodigo(QStringLiteral("GEN_USUARIO")));',
     'const QString gerador = QStringLiteral("GEN_USUARIO");\n'
     '        regra::poe(&ds, "CODIGO", SGBD()->Fatura->currentValue(gerador) + 1);',
     "administration/Cad_Usuario.cpp"),
    ("physician_record/Cad_Admissao.cpp",
     'const QVariantList chave = ds.insertedKey();',
     'const int passo = 0;\n'
     '    const QVariantList chave{QVariant(SGBD()->Fatura->nextValue(QStringLiteral("GEN_ADMISSAOMEDICA"),\n'
     '                                                               passo))};',
     "physician_record/Cad_Admissao.cpp"),
    # A window's read of a generator's current value for something other
    # than a key is a GEN_ID(x, 0) read all the same.
    ("attendance/Cad_CPSGuia.cpp",
     'if (n.grupo == grupo) protegida = GeradorEmUso(QLatin1String(n.gerador), SGBD()->Fatura);',
     'if (n.grupo == grupo) {\n'
     '            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);\n'
     '            q.setSql(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(n.gerador)));\n'
     '            q.open();\n'
     '            protegida = q.field(0)->asLargeInt() > 1;\n'
     '        }',
     "attendance/Cad_CPSGuia.cpp"),
]


def self_test():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    base = check(root)
    if base:
        print("self-test: the tree itself has faults; fix them first:", *base, sep="\n  ")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as copy:
        for path in sources(root):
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
                print(f"self-test: not found: {new or 'removed: ' + old} in {path}")
                failed += 1
    if failed:
        print(f"self-test failed: {failed} of {len(PLANTS)} planted faults not found")
        return 1
    print(f"self-test passed: {len(PLANTS)} planted faults were found, the tree has none")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} place(s) make or find a row from a generator's current value (see docs/ARCHITECTURE.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that every print form of the tree is registered, once.

A print form is a class or struct of a header that has a member function
giving a report::Document (Prepara(), Documento() ...) or handing out its
report::Report (a ticket printed straight away), a function of a header
giving a document that lays a report out itself, or a window's member that
builds its own print's report. The registrations are
the bodies of the functions that take a report::FormRegistry& (each
directory's registerForms): a form is registered when its class is named in
one of them. Every name is registered once: the registry refuses a second
registration of a name.

Usage: check-forms.py [root]       check the tree (default: the repository)
       check-forms.py --self-test  check that a form class no registration
                                   names, and a name registered twice, are
                                   found
Prints each fault as file:line and exits 1 when there is one.
"""
import os
import re
import sys
import tempfile

SKIP_DIRS = {".git", "cmake", "docs", "figuras", "scripts", ".ci", "tests", "bench", "fuzz", "schema"}
# Classes that lay reports out for others, not forms of their own, and the
# report layer itself.
NOT_FORMS = {"platform/report"}
# One pass over the code's literals and comments, so that a quote inside a
# character literal or a comment does not start a string.
TOKEN = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)
CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::([^{;]*))?\{")
DOCUMENT_MEMBER = re.compile(r"(?:^|[\s;{}])(?:report::)?Document\s+\w+\s*\(")
# A member handing out the report it lays out (printed straight to the
# printer, say, a queue ticket): the class is a form too.
REPORT_MEMBER = re.compile(r"(?:^|[\s;{}])(?:std::unique_ptr<\s*(?:report::)?Report\s*>|(?:report::)?Report\s*[&*])\s*(\w+)\s*\(")
# A function of a header, outside every class, giving a document: a form
# laid out by a function of its own (the risk classification sheets).
FREE_DOCUMENT = re.compile(r"(?:^|[\s;{}])(?:report::)?Document\s+(\w+)\s*\(")
DEFINES_DOCUMENT = re.compile(r"(?:^|[\s;{}])(?:report::)?Document\s+(?:(\w+)::)?(\w+)\s*\(")
WINDOWS = {"QWidget", "QDialog", "QFrame", "QMainWindow", "QMdiSubWindow"}
GENERIC = {"Documento", "Prepara", "layout", "Relatorio", "Documentos"}
REGISTRY_FUNCTION = re.compile(r"\b\w+(?:::\w+)*\s*\(\s*(?:report::)?FormRegistry\s*&\s*\w+\s*\)\s*\{")
ADD = re.compile(r'\.add\(\s*QStringLiteral\(\s*"([^"]+)"\s*\)')


def files(root, ext):
    for base, dirs, names in os.walk(root):
        rel = os.path.relpath(base, root)
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        if rel == "." or any(rel.replace(os.sep, "/").startswith(n) for n in NOT_FORMS):
            continue
        for name in names:
            if name.endswith(ext):
                yield os.path.join(rel, name).replace(os.sep, "/")


def blank(text, strings):
    """The text with comments blanked, and strings too when `strings` is
    true (else kept, for the names add() registers); character literals are
    blanked. Offsets and line numbers stay."""
    def sub(m):
        t = m.group(0)
        if t.startswith(("//", "/*")) or t.startswith("'") or strings:
            return re.sub(r"[^\n]", " ", t)
        return t
    return TOKEN.sub(sub, text)


def body(text, start):
    """The text from the brace at `start` to its match."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
    return text[start:]


def form_classes(root):
    """{class: "file:line"} of the print forms: the classes with a member
    giving a Document, and those derived from one. A class others derive
    from is their common part; each derived one is a form of its own."""
    declares, bases, where, reporters, free = set(), {}, {}, {}, {}
    for path in files(root, ".h"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = blank(f.read(), strings=True)
        for m in CLASS.finditer(text):
            name = m.group(1)
            where.setdefault(name, f"{path}:{text.count(chr(10), 0, m.start()) + 1}")
            bases.setdefault(name, set()).update(re.findall(r"(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(2) or ""))
            # Only the class's own members: nested classes' bodies are blanked.
            inner = body(text, m.end() - 1)[1:-1]
            for n in CLASS.finditer(inner):
                nb = body(inner, n.end() - 1)
                inner = inner.replace(nb, " " * len(nb), 1)
            if DOCUMENT_MEMBER.search(inner):
                declares.add(name)
            # A window laying a report out itself (its own print, in a
            # member of its own): that member is the form.
            for r in REPORT_MEMBER.finditer(inner):
                if r.group(1) not in GENERIC:
                    reporters.setdefault(name, []).append((r.group(1), where[name]))
        # The header with every class body blanked: what is left at
        # namespace scope.
        fora = text
        for m in CLASS.finditer(text):
            b = body(text, m.end() - 1)
            fora = fora.replace(b, re.sub(r"[^\n]", " ", b), 1)
        for m in FREE_DOCUMENT.finditer(fora):
            if m.group(1) not in GENERIC:
                free.setdefault(m.group(1), f"{path}:{fora.count(chr(10), 0, m.start(1)) + 1}")

    # Windows hand out the documents of the forms they print (each form a
    # class of its own); they are not forms themselves.
    def is_window(name, seen=()):
        return name in WINDOWS or any(b not in seen and is_window(b, seen + (name,)) for b in bases.get(name, ()))

    def is_form(name, seen=()):
        return name in declares or any(b not in seen and is_form(b, seen + (name,)) for b in bases.get(name, ()))

    derived = {b for n in bases for b in bases[n]}
    forms = {n: where[n] for n in where if n not in derived and (is_form(n) or n in reporters) and not is_window(n)}
    for n, members in reporters.items():
        if is_window(n):
            for member, at in members:
                forms.setdefault(member, at)
    # A function that only joins the documents of other forms (the front
    # and the back of a sheet) lays nothing out: those forms are checked.
    joins = composites(root)
    for n, at in free.items():
        if n not in joins:
            forms.setdefault(n, at)
    return forms


LAYS_OUT = re.compile(r"\bReport\s+\w+\s*[;({]|\bReport>|\baddBand\s*\(")


def composites(root):
    """The names of the functions of the sources giving a Document that lay
    no report out of their own."""
    out = set()
    for path in files(root, ".cpp"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = blank(f.read(), strings=True)
        for m in re.finditer(r"(?:^|[\s;{}])(?:report::)?Document\s+(?:\w+::)*(\w+)\s*\([^;{]*\)\s*(?:const\s*)?\{", code):
            if not LAYS_OUT.search(body(code, m.end() - 1)):
                out.add(m.group(1))
    return out


def registrations(root):
    """The code of every file that registers forms (its helpers beside the
    registration functions included), and the names each add() registers
    with where."""
    codes, names = [], []
    for path in files(root, ".cpp"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            source = f.read()
        raw = blank(source, strings=False)
        code = blank(source, strings=True)
        found = list(REGISTRY_FUNCTION.finditer(code))
        if not found:
            continue
        codes.append(code)
        for m in found:
            start = m.end() - 1
            for a in ADD.finditer(raw, start, start + len(body(code, start))):
                names.append((a.group(1), f"{path}:{raw.count(chr(10), 0, a.start()) + 1}"))
    return codes, names


def composers(root):
    """(names, code) of each source that lays documents out: the class or
    function names it defines giving a Document, and its code."""
    out = []
    for path in files(root, ".cpp"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = blank(f.read(), strings=True)
        # A free function's name counts, not the members' common names.
        names = {m.group(1) or m.group(2) for m in DEFINES_DOCUMENT.finditer(code)
                 if m.group(1) or m.group(2) not in GENERIC}
        if names:
            out.append((names, code))
    return out


def check(root):
    faults = []
    bodies, names = registrations(root)
    named = set()
    for b in bodies:
        named.update(re.findall(r"\b\w+\b", b))
    # A form laid out by a composite the registration names (the sheets of a
    # record joined into one document, a front and its back) is named
    # through the composite's own source.
    pending = composers(root)
    grew = True
    while grew:
        grew = False
        for entry in list(pending):
            if entry[0] & named:
                named.update(re.findall(r"\b\w+\b", entry[1]))
                pending.remove(entry)
                grew = True
    for cls, where in sorted(form_classes(root).items()):
        if cls not in named:
            faults.append(f"{where}: print form {cls} is not registered (no file of registerForms names it)")
    seen = {}
    for name, where in names:
        if name in seen:
            faults.append(f"{where}: form \"{name}\" registered again (first at {seen[name]}); the registry refuses it")
        else:
            seen[name] = where
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "prints"))
        with open(os.path.join(root, "prints/Fichas.h"), "w") as f:
            f.write("#pragma once\nnamespace report { struct Document; }\n"
                    "class TFichaA { public: report::Document Prepara(); };\n"
                    "// class TComentario { report::Document Prepara(); };\n"
                    "class TFichaSolta {\npublic:\n    report::Document Documento() const;\n};\n"
                    "class TBase { public: report::Document Documento(); };\n"
                    "class TFichaB : public TBase {};\n"
                    "class TFichaC : public QObject, public TBase {};\n"
                    "class TJanela : public QWidget { struct Linha { int x(); }; report::Document* d; };\n"
                    "class TJanelaBase : public QDialog {};\n"
                    "class TJanelaComImpressao : public TJanelaBase { report::Document Documento(); };\n")
        with open(os.path.join(root, "prints/Pares.h"), "w") as f:
            f.write("class TFrente { public: report::Document Documento(); };\n"
                    "class TVerso { public: report::Document Documento(); };\n"
                    "class TAvulsa { public: report::Document Documento(); };\n")
        with open(os.path.join(root, "prints/Pares.cpp"), "w") as f:
            f.write("report::Document Par() { TFrente a; TVerso b; return junta(a.Documento(), b.Documento()); }\n")
        with open(os.path.join(root, "prints/Outro.cpp"), "w") as f:
            f.write("report::Document Solta() { TAvulsa a; return a.Documento(); }\n")
        # A sheet laid out by a function of its own, and one that only joins
        # two forms; a ticket printed straight from its report; a window
        # laying its own print out.
        with open(os.path.join(root, "prints/Funcoes.h"), "w") as f:
            f.write("#pragma once\nnamespace fichas {\nreport::Document FichaRisco(int cps);\n"
                    "report::Document FrenteVerso(int cps);\n}\n"
                    "class TSenha {\npublic:\n    report::Report& relatorio();\n};\n"
                    "class TQuadro : public QWidget {\n    std::unique_ptr<report::Report> montaReceita();\n};\n")
        with open(os.path.join(root, "prints/Funcoes.cpp"), "w") as f:
            f.write("report::Document fichas::FichaRisco(int cps)\n{\n    report::Report r;\n    r.addBand(Detail, 5);\n    return r.layout();\n}\n"
                    "report::Document fichas::FrenteVerso(int cps)\n{\n    report::Document d = FichaRisco(cps);\n    return d;\n}\n")
        with open(os.path.join(root, "prints/Formularios.cpp"), "w") as f:
            f.write('void registerForms(report::FormRegistry& registro)\n{\n'
                    '    registro.add(QStringLiteral("FichaA"), [](const QVariantMap&) { TFichaA f; return f.Prepara(); });\n'
                    '    // TFichaSolta and TFichaC are named only in a comment\n'
                    '    registro.add(QStringLiteral("FichaB"), [](const QVariantMap&) { TFichaB f; return f.Documento(); });\n'
                    '    registro.add(QStringLiteral("Par"), [](const QVariantMap&) { return Par(); });\n'
                    '    registro.add(QStringLiteral("FichaA"), [](const QVariantMap&) { TFichaA f; return f.Prepara(); });\n'
                    '}\n')
        faults = check(root)
    want = [("prints/Fichas.h:5", "TFichaSolta is not registered"),
            ("prints/Fichas.h:11", "TFichaC is not registered"),
            ("prints/Pares.h:3", "TAvulsa is not registered"),
            ("prints/Funcoes.h:3", "FichaRisco is not registered"),
            ("prints/Funcoes.h:6", "TSenha is not registered"),
            ("prints/Funcoes.h:10", "montaReceita is not registered"),
            ("prints/Formularios.cpp:7", '"FichaA" registered again')]
    found = all(any(w in x and t in x for x in faults) for w, t in want)
    if not found or len(faults) != len(want):
        print("self-test failed; found:", *faults, sep="\n  ")
        return 1
    print("self-test passed: unregistered form classes and functions and a name registered twice were found")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for x in faults:
        print(x)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes tiss/LimitesTISS.cpp, the longest text each element of a TISS
message takes, from the regulator's schemas (the maxLength facets of their
simple types, 3.05.00 and 3.04.01, which must agree).

  scripts/tiss-limites.py PASTA_XSD           writes the file
  scripts/tiss-limites.py PASTA_XSD --check   fails when the file differs

An element name that takes two lengths in different places is kept by its
parent element's name; where the parent cannot be told from the schema the
longer length is kept, so no valid text is ever refused."""
import collections
import os
import sys
import xml.etree.ElementTree as ET

X = '{http://www.w3.org/2001/XMLSchema}'
VERSOES = ('V3_05_00', 'V3_04_01')
SAIDA = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tiss', 'LimitesTISS.cpp')


def local(nome):
    return nome.split(':', 1)[1] if nome and ':' in nome else nome


def limites(pasta, versao):
    arquivos = ['tissSimpleTypes', 'tissComplexTypes', 'tissGuias', 'tiss', 'tissWebServices']
    raizes = [ET.parse(os.path.join(pasta, a + versao + '.xsd')).getroot() for a in arquivos]
    simples = {s.get('name'): s for r in raizes for s in r.findall(X + 'simpleType')}

    def comprimento(no, vistos=()):
        facet = no.find('.//' + X + 'maxLength')
        if facet is not None:
            return int(facet.get('value'))
        r = no.find(X + 'restriction')
        base = local(r.get('base')) if r is not None else None
        if base in simples and base not in vistos:
            return comprimento(simples[base], vistos + (base,))
        return None

    achados = []                          # (context, element, length)
    por_tipo = collections.defaultdict(set)   # complex type -> element names of that type
    derivados = collections.defaultdict(set)  # complex type -> types extending it

    def percorre(no, contexto):
        for e in no:
            if e.tag == X + 'element':
                nome = e.get('name') or local(e.get('ref'))
                tipo = local(e.get('type'))
                if tipo:
                    por_tipo[tipo].add(nome)
                n = comprimento(simples[tipo]) if tipo in simples else None
                interno = e.find(X + 'simpleType')
                if interno is not None:
                    n = comprimento(interno)
                if n is not None and contexto is not None:
                    achados.append((contexto, nome, n))
                anonimo = e.find(X + 'complexType')
                if anonimo is not None:
                    percorre(anonimo, ('elemento', nome))
            elif e.tag in (X + t for t in ('complexContent', 'extension', 'sequence', 'choice', 'all', 'restriction', 'group')):
                if e.tag == X + 'extension' and contexto and contexto[0] == 'tipo' and e.get('base'):
                    derivados[local(e.get('base'))].add(contexto[1])
                percorre(e, contexto)

    for r in raizes:
        for c in r.findall(X + 'complexType'):
            percorre(c, ('tipo', c.get('name')))
        for e in r.findall(X + 'element'):
            percorre([e], None)

    def pais(contexto, vistos=()):
        if contexto[0] == 'elemento':
            return {contexto[1]}
        saida = set(por_tipo.get(contexto[1], ()))
        for d in derivados.get(contexto[1], ()):
            if d not in vistos:
                saida |= pais(('tipo', d), vistos + (d,))
        return saida

    por_nome = collections.defaultdict(set)
    for _, nome, n in achados:
        por_nome[nome].add(n)
    simples_nome = {nome: max(ns) for nome, ns in por_nome.items()}
    por_pai = collections.defaultdict(set)
    for contexto, nome, n in achados:
        if len(por_nome[nome]) > 1:
            for p in pais(contexto):
                por_pai[(p, nome)].add(n)
    # A parent under which the name still takes two lengths keeps the longer.
    return simples_nome, {k: max(v) for k, v in por_pai.items()}


def texto(pasta):
    tabelas = [limites(pasta, v) for v in VERSOES]
    if any(t != tabelas[0] for t in tabelas[1:]):
        sys.exit('the schema versions disagree on the lengths: one table cannot serve both')
    por_nome, por_pai = tabelas[0]
    linhas = [
        '// Written by scripts/tiss-limites.py from the regulator\'s schemas (the',
        '// maxLength facets of 3.05.00 and 3.04.01, which agree): do not edit by hand.',
        '#include "tiss/LimitesTISS.h"',
        '',
        '#include <QtCore/QHash>',
        '#include <QtCore/QPair>',
        '',
        'namespace tiss {',
        '',
        'int comprimentoMaximo(const QString& pai, const QString& elemento)',
        '{',
        '    static const QHash<QPair<QString, QString>, int> porPai = {',
    ]
    linhas += ['        {{QStringLiteral("%s"), QStringLiteral("%s")}, %d},' % (p, e, n) for (p, e), n in sorted(por_pai.items())]
    linhas += ['    };',
               '    // The longest text of each name; a name that takes another under',
               '    // some parents is told by its parent (porPai) first.',
               '    struct Limite {',
               '        int maximo;',
               '        bool porPai;',
               '    };',
               '    static const QHash<QString, Limite> porNome = {']
    ambiguos = {e for (_, e) in por_pai}
    linhas += ['        {QStringLiteral("%s"), {%d, %s}},' % (e, n, 'true' if e in ambiguos else 'false') for e, n in sorted(por_nome.items())]
    linhas += [
        '    };',
        '    const auto n = porNome.constFind(elemento);',
        '    if (n == porNome.constEnd()) return 0;',
        '    if (!n->porPai) return n->maximo;',
        '    return porPai.value(qMakePair(pai, elemento), n->maximo);',
        '}',
        '',
        '}  // namespace tiss',
        '',
    ]
    return '\n'.join(linhas)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    novo = texto(sys.argv[1])
    if '--check' in sys.argv[2:]:
        atual = open(SAIDA, encoding='utf-8').read() if os.path.exists(SAIDA) else ''
        if atual != novo:
            sys.exit('tiss/LimitesTISS.cpp differs from the schemas: run scripts/tiss-limites.py ' + sys.argv[1])
        print('tiss/LimitesTISS.cpp agrees with the schemas')
        return
    with open(SAIDA, 'w', encoding='utf-8') as f:
        f.write(novo)


if __name__ == '__main__':
    main()

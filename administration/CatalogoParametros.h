#pragma once
// The catalogue of company parameters the program knows: each entry's key,
// default, group and description, in the order "Recuperar Parametros"
// registers them (three lists, one after the other). The data lives in
// schema/parametros/catalogo.tsv and is compiled in.
#include <QtCore/QList>
#include <QtCore/QString>

struct EntradaParametro {
    QChar lista;   // 'A', 'B' or 'C' (the company's), 'U' (a user's)
    QString parametro;
    QString valor;   // "S"/"N", another default, empty, or "XXX" (deletes the key)
    QString grupo;
    QString descricao;
};

const QList<EntradaParametro>& CatalogoParametros();
// The three lists, in the order a recovery runs them.
QList<EntradaParametro> ParametrosComuns();
QList<EntradaParametro> ParametrosKorvantelo2();
QList<EntradaParametro> ParametrosVantelo();
// The catalogue of each user's parameters.
QList<EntradaParametro> ParametrosUsuario();

#pragma once
// What the catalogue of the shared data module says about its datasets.
#include <QtCore/QList>
#include <QtCore/QString>

#include "platform/db/Field.h"

// The table an editable dataset of the shared data module reads and writes,
// as its definition names it ("Acesso" gives "ACESSOSM"); empty for a name
// the catalogue does not hold or a dataset with no table of its own.
QString TabelaDoCatalogo(const QString& dataSet);

// A field a read query of the shared data module declares: its kind, its
// text size (0 for other kinds or a text of no stated size) and whether it
// is required.
struct CampoDeclarado {
    QString nome;
    db::FieldType tipo = db::FieldType::Unknown;
    int tamanho = 0;
    bool obrigatorio = false;
};

// The declared fields of a read query, in order; empty for a query that
// declares none (its columns are read by name).
QList<CampoDeclarado> CamposDeclaradosConsulta(const QString& consulta);

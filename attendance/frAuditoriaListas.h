#pragma once
// The fixed code lists of the account audit: service type letters and
// mat/med categories, with the entry each list shows and the kind an
// adjustment item is called by.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace auditoria {

struct Codigo {
    QString codigo;    // the letter of SERVICOS.A_TIPO or the 8 digits of MATMED.A_CODAMB
    QString entrada;   // "B-Consultas", "72140011 Medicamento"
    QString tipoItem;  // "Consultas", "Medicamento"
};

// The 17 service types in the order of the lists (T before S).
const QList<Codigo>& tiposServico();
// The 7 mat/med categories.
const QList<Codigo>& categoriasMatMed();
// The kind of an adjustment item: by its type letter, else by its category.
QString tipoItem(const QString& letra, const QString& categoria);
// The codes of the lists as a quoted SQL list ('A','B'); a code that is not
// one of the lists' is left out, so only the program's own codes reach SQL.
QString listaSql(const QStringList& codigos);

}  // namespace auditoria

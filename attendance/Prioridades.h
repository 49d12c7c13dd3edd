#pragma once
// The priority groups of a patient (CPS1.PRIORIDADE): the value stored and
// the label shown, kept together so that every list shows the label of the
// value that is really stored.
#include <QtCore/QString>
#include <vector>

struct Prioridade {
    QString valor;
    QString rotulo;
};

// In order of precedence in the waiting lists.
const std::vector<Prioridade>& Prioridades();
// The label of a stored value; an unknown value is shown as it is.
QString RotuloPrioridade(const QString& valor);
// A SQL CASE over `coluna` giving the label of each known value (the stored
// text otherwise); the labels are constants of the program, never user input.
QString CasePrioridadeSql(const QString& coluna);
// A SQL CASE over `coluna` giving the rank of the value in the table, 99 for
// an unknown value and NULL for none, to order a list NULLS LAST.
QString OrdemPrioridadeSql(const QString& coluna);

#pragma once
// "Ficha de Gastos do Paciente": the fixed-width text of what the stock
// issued and took back in the audit's selection, product by product in four
// sections by product class; over every attendance it sets the consumption,
// at the last purchase price, against what the accounts charged. The text is
// printed by "Ficha de Gastos" and again, as typed, by "Resumo de Consumo".
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

namespace auditoria {

// What the text says of the selection beside the two item lists.
struct CabecalhoFicha {
    bool todasContas = false;
    QString atendimento, paciente, medico, convenio, cid;
    QDateTime admissao;
    QDate inicio, fim;
};

// The report's lines. The issue and return lists are walked from their
// first row (their controls disabled meanwhile) and left on it.
QStringList textoFichaGastos(db::Query& saidas, db::Query& devolucoes, const CabecalhoFicha& cab);

// The print forms of a text: "Ficha de Gastos" (TFicha_Gastos) and
// "Resumo de Consumo" (TRelAuditoria), headed by the company.
std::unique_ptr<report::Report> formFichaGastos(const QString& texto, const QString& usuario);
std::unique_ptr<report::Report> formRelAuditoria(const QString& texto, const QString& usuario);

// "#,##0.00" as the system prints amounts.
QString formataValor(double v);

}  // namespace auditoria

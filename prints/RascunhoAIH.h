#pragma once
// The AIH mirror of one presentation (and optionally one treatment) of an
// admission: the AIH record kept for it, the patient, the billed procedures
// with their professionals and values, the special materials, the secondary
// diagnoses and the total. Billing checks an AIH on it before closing it.
#include <QtCore/QString>
#include <QtCore/QVector>
#include <optional>

#include "platform/report/Document.h"

namespace espelho {

// What the two answers select. `tratamento` is empty for every treatment.
struct Filtro {
    QString apresentacao;         // MMYYYY
    QString tratamento;           // digits or empty
    bool procedimentosPorTratamento = false;  // "0" filters procedures too
    bool materiaisPorTratamento = false;      // only a treatment after "0"
};

// The answers as typed: presentation MM/YYYY and treatment (a number, "*"
// or blank for all). A treatment that is not a number gives no filter.
std::optional<Filtro> filtro(const QString& apresentacao, const QString& tratamento);

struct Linha {
    QString grupo, codigo, nome, medico, cns, cbo, cobrar;
    QString cnpjFornecedor, cnpjFabricante, anvisa;
    double quantidade = 0;
    double valor = 0;
};

QVector<Linha> procedimentos(qint64 cps, const Filtro& f);
QVector<Linha> materiais(qint64 cps, const Filtro& f);
// The billed value of the listed procedures and materials, each line rounded to cents.
double total(const QVector<Linha>& procs, const QVector<Linha>& mats);

// Marks the account item of the attendance's main procedure (CPS1 GRUPOSUS
// and PRINCIPAL) with PRINCIPAL "S" and clears the mark on the others, in
// one transaction.
void marcaPrincipal(qint64 cps);

// The texts of the AIH codes; empty for a code outside the tables.
QString carater(const QString& codigo);
QString identificacao(const QString& codigo);
QString tipoDocumento(const QString& codigo);
QString motivoSaida(const QString& codigo);
QString clinica(const QString& codigo);

}  // namespace espelho

class TRascunho_AIH {
public:
    QString apresentacao;  // MMYYYY
    QString tratamento;
    QString w_Ala, w_Leito;
    qint64 codigoCps = 0;
    // Set when the attendance has no AIH record for the presentation and treatment.
    bool semAIH = false;

    report::Document Documento();
};

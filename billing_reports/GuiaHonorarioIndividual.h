#pragma once
// The individual fee guide of an admission ("GUIA DE HONORÁRIO INDIVIDUAL"):
// the fee items of the marked treatments, one guide per professional, in the
// numbered boxes of the TISS layout, with the insurer's own rules for the
// guide number, the executant's code and the code of each line.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <map>
#include <memory>

#include "billing_reports/CodigosTiss.h"

namespace db {
class Query;
}
namespace report {
class Band;
struct Document;
class Report;
}

// The body both fee guides share: the boxes, the item line and the running
// total; the attendance's guide and the admission's differ in the boxes
// of the contractors, the guide numbers and a few line rules.
class TFichaHonorarioTiss : public QObject {
    Q_OBJECT
public:
    ~TFichaHonorarioTiss() override;

    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();

protected:
    // `ambulatorio`: the guide of an attendance (CPS2), else of an admission (INTER3).
    TFichaHonorarioTiss(bool ambulatorio, QObject* parent);
    // The fee items, under the column names of the attendance's items.
    db::Query* m_itens = nullptr;
    // The account part whose accommodation the admission's guide shows.
    db::Query* m_acomodacao = nullptr;
    // The attendance's guide: boxes 10 to 12 as the opener wrote them.
    QString m_cnpj2, m_cnes, m_razaoSocial;

private:
    void monta();
    // The professional of the current item, read once per professional.
    struct Profissional {
        QString nome, conselho, numero, uf, cpf, unimed, especialidade;
    };
    const Profissional& profissional(int codigo);
    QString grau(const QString& codigo);
    QString codigoLinha();
    QString descricaoLinha();
    QString numeroGuia();

    bool m_ambulatorio;
    std::unique_ptr<report::Report> m_relatorio;
    std::map<int, Profissional> m_profissionais;
    std::map<QString, QString> m_graus, m_especialidades;
    codtiss::TabelasTiss m_tabelas;
    codtiss::Convenio m_convenio;
    bool m_lancaAux = false;
    // The running total of each professional's guide and the professional
    // of the last line printed (the page footer shows that guide's total).
    std::map<int, double> m_total;
    int m_ultimoMedico = 0;
};

class TFicha_TISS_HonoIndividualInt : public TFichaHonorarioTiss {
    Q_OBJECT
public:
    explicit TFicha_TISS_HonoIndividualInt(QObject* parent = nullptr);
    ~TFicha_TISS_HonoIndividualInt() override;

    db::Query* Inter3 = nullptr;   // the fee items
    db::Query* Inter2 = nullptr;   // the accommodation of the account part

    // The items of the marked treatments of the attendance charged as the
    // condition line says, of one professional (0: of all).
    void Prepara(int atendimento, const QList<int>& tratamentos, int profissional, const QString& condicaoCobranca);
    // The account part whose accommodation the guide shows.
    void Acomodacao(int atendimento, int tratamento);
};

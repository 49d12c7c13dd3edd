#pragma once
// The TISS internment request guide ("GUIA DE SOLICITAÇAO" / "DE
// INTERNAÇÃO", or "DE PRORROGAÇÃO DE INTERNAÇÃO" for an extension) of an
// authorisation request (SOLICITAGUIA): the beneficiary, the requesting
// professional, the contractor, the admission asked for, its diagnoses,
// the requested procedures (SOLICITAGUIA2) with their TISS tables, the
// requested OPM items (SOLICITAGUIAMM) and the physician's signature.
// One instance serves every opener for the run: each print takes the flags,
// texts and signature its opener set and then forgets them, so the next
// print starts from the layout's defaults.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_TissSolInternacao : public QObject {
    Q_OBJECT
public:
    explicit TFicha_TissSolInternacao(QObject* parent = nullptr);
    ~TFicha_TissSolInternacao() override;

    // The request and its patient; the opener's request line selects it.
    db::Query* Solicitacao = nullptr;
    // The requesting physician's signature over field 52; null prints none.
    QImage Assinatura;
    // The contractor left blank (fields 12, 13, 14, 20 and 21).
    bool emBranco = false;
    // Another company's identification put into the contractor's texts.
    bool MudarEmpresa = false;
    // Field 13, field 12 (a leading "*" marks a text typed for this print),
    // field 21 and field 20.
    QString nomecontratadosol, w_CNPJ, nomeprestador, cnpj;
    // Field 45: the probable admission date.
    QString w_DataFat;

    report::Report& QuickRep() { return *m_relatorio; }
    // The guide of the request `numero`.
    report::Document Documento(int numero);
    // The guide of the attendance the shared data module stands on, with
    // an empty request part and a tall procedure area to fill by hand.
    report::Document DocumentoAtendimento();

    // The procedure lines of the last print: table, code, description, quantity.
    struct Procedimento {
        QString tipo, tabela, codigo, descricao, quantidade;
    };
    const std::vector<Procedimento>& procedimentos() const { return m_proc; }

private:
    report::Document imprime(int numero, bool atendimento);
    QString s(const char* nome) const;   // a column of the request
    QString a(const char* nome) const;   // a column of the attendance

    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<db::Query> m_linhasQ;
    // Per print.
    QVariantMap m_sol, m_cps, m_conv, m_solicitante;
    std::vector<Procedimento> m_proc;
    std::vector<QStringList> m_opm;
    const Procedimento* m_linha = nullptr;
    QString m_titulo2, m_titulo3, m_plano, m_tipoInternacao, m_carteira, m_validade, m_nome;
    QString m_cnpj12, m_nome13, m_cnpj20, m_nome21;
    bool m_cnes = true, m_atendimento = false;
    QImage m_assinatura, m_logoConvenio, m_logoEmpresa;
};

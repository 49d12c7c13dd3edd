#pragma once
// The other-expenses guide of an attendance ("Guia de Outras Despesas"):
// the rates, rentals, gases and daily rates of the account and its
// materials, medicines and special materials, each line with its TISS
// expense code, table and item code, and the totals by expense code. Two
// layouts: the TISS 3 annex and the earlier guide. The opener names the
// attendance and which items go on it; every print reads everything anew.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>
#include <vector>

#include "billing_reports/CodigosTiss.h"

namespace db {
class Query;
}
namespace report {
class ImageItem;
struct Document;
class Report;
}

class TFicha_TISS_Despesas : public QObject {
    Q_OBJECT
public:
    enum class Layout { v3_00_01, Tiss2 };
    // The layout of an insurer's TISS version: "4.01.00" and the TISS 3
    // versions take the annex, any other the earlier guide.
    static Layout layoutDaVersao(const QString& versao);
    // "TFicha_TISS_Despesas_TISS_03_00_01", "TFicha_TISS_Despesas".
    static QString nomeLayout(Layout l);

    explicit TFicha_TISS_Despesas(Layout layout, QObject* parent = nullptr);
    ~TFicha_TISS_Despesas() override;

    Layout layout() const { return m_layout; }

    int atendimento = 0;
    // Which items: the charged ones (the usual guide), or the items one
    // professional does not charge (`medicoNaoCobrado`), whose materials
    // go on it only all together (`todosMatMed`, ImprimirMatMedNaoCobrado).
    int medicoNaoCobrado = 0;
    bool todosMatMed = false;

    // Lays the guide out. An item the insurer cannot take refuses the
    // print (its message shown) and gives an empty document.
    report::Document Documento();
    bool recusado() const { return m_recusado; }

    // Read by the tests: the totals of the last print.
    struct Totais {
        double gases = 0, med = 0, mat = 0, opme = 0, taxas = 0, alugueis = 0, diarias = 0, filme = 0;
    };
    const Totais& totais() const { return m_tot; }

private:
    struct Linha {
        QString cd, data, horaIni, horaFim, tabela, codigo, qtde, unidade, fator, unitario, total, anvisa, descricao;
    };
    void monta();
    void calcula();
    void leServicos();
    void leMatMed();
    QString c(const char* nome) const;   // a column of the attendance

    Layout m_layout;
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<db::Query> m_linhasQ;

    // Per print.
    QVariantMap m_cab;
    codtiss::Convenio m_conv;
    codtiss::TabelasTiss m_tabelas;
    Totais m_tot;
    std::vector<Linha> m_linhas;
    const Linha* m_linha = nullptr;
    bool m_filme = false, m_recusado = false, m_mostraCnpj = true;
    QString m_guia, m_cnpj, m_filmeMediservice;
    QImage m_logoConvenio, m_logoEmpresa;
    report::ImageItem *m_imLogoConv = nullptr, *m_imLogoEmp = nullptr;
};

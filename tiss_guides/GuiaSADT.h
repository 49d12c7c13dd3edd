#pragma once
// The SP/SADT guide of an attendance (the TISS "GUIA DE SERVIÇO
// PROFISSIONAL/SERVIÇO AUXILIAR DE DIAGNÓSTICO E TERAPIA - SP/SADT") in the
// layout of the insurer's TISS version. The opener chooses the layout,
// names the attendance and how its items are filtered (all bound), and
// prints, previews or exports the form; every print reads everything anew,
// so a kept form shows only the attendance of its last print.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "billing_reports/CodigosTiss.h"
#include "tiss_guides/RegrasGuiasTiss.h"

namespace db {
class Query;
}
namespace report {
class Band;
class ImageItem;
struct Document;
class Report;
}

// Which items the guide takes (the attendance window's choices). Charge
// marks and the professional are bound to the statements.
struct FiltroGuiaSADT {
    int medico = 0;                 // 0: every professional
    // Charge marks of the items printed; `semMarca` takes the items without one.
    QStringList cobrar{QStringLiteral("S")};
    bool semMarca = true;
    bool valorMinimo = false;       // only items of 0.01 or more
    bool todosItens = false;        // no charge filter at all
    // Materials and medicines: none, the charged ones, all.
    enum class MatMed { Nenhum, Cobrados, Todos } matMed = MatMed::Cobrados;
};

class TFichaTissSADT : public QObject {
    Q_OBJECT
public:
    enum class Layout { v4_01_00, v3_00_01, Tiss2 };
    // The layout of an insurer's TISS version (CONVENIO.VERSAO_SCHEMA).
    static Layout layoutDaVersao(const QString& versao);
    // The form's name as the system knows it ("TFichaTissSADT_04_01_00"...).
    static QString nomeLayout(Layout l);

    explicit TFichaTissSADT(Layout layout, QObject* parent = nullptr);
    ~TFichaTissSADT() override;

    Layout layout() const { return m_layout; }

    // The attendance and what of it goes on the guide.
    int atendimento = 0;
    FiltroGuiaSADT filtro;
    // The professional whose guide it is (the filtered one, else the
    // attendance's responsible professional); 0 takes CPS1.MEDRESP.
    int w_MedResp = 0;
    // The company stamp under field 66 (the signature question).
    bool assinatura = false;
    // The guide printed for an authorisation request may leave its executed
    // lines out (the totals stay).
    bool semExecutados = false;

    // Lays the guide out: reads the attendance, its items, requests and
    // professionals, computes the totals and the pages.
    report::Document Documento();
    bool exportPdf(const QString& arquivo, QString* erro = nullptr);
    int paginas() const { return m_plano.paginas; }

    // Read by the tests: the category totals of the last print.
    struct Totais {
        double hon = 0, tax = 0, mat = 0, opme = 0, med = 0, gases = 0, diarias = 0, filme = 0;
        double geral() const { return hon + tax + mat + opme + med + diarias + gases; }
    };
    const Totais& totais() const { return m_tot; }

private:
    struct ItemGuia {
        int indice = 0, codigoServ = 0, medico = 0;
        QString tipo, pacote, tabPadraoTiss, nome, codigoAmb, codigoAmb1, dhe, via, tecnica, senha, especialidade, cobrar, grau;
        QDateTime data, hora, horaSaida;
        double quantidade = 0, valor = 0, filme = 0;
        // Computed once: the line's cells and height.
        QString tabela, codigo, descricao, fator, unitario, total, horaIni, horaFim, letraVia;
        double altura = 0;
        int pagina = 0;
        // What the team is grouped by, as stored: no type or professional
        // leaves the item out of the team; a degree or specialty is null or
        // its text without the blanks after it.
        bool semTipo = false, semMedico = false;
        std::optional<QString> grauLido, especialidadeLida;
    };
    struct Pedido {
        QString tabela, codigo, nome, qtdeSol, qtdeAut;
    };
    struct Profissional {
        QString grau, operadora, nome, conselho, numero, uf, cbo;
    };
    // The parameters the executed lines follow, read once a guide rather
    // than once a line.
    struct ParametrosLinha {
        QString camed;
        bool lancaAux = false, impAux = false, viaCbhpm = false, naoMostraVia = false, perfilA = false, perfilB = false,
             filme = false, horaCps = false;
    };

    void monta();
    void cabecalho(report::Report& r);
    void pedidosEExecutante(report::Report& r);
    void linhas(report::Report& r);
    void rodape(report::Report& r);

    void reinicia();
    void leAtendimento();
    void leItens();
    void leMatMed();
    void lePedidos();
    void leProfissionais();
    void leImagens();
    void cabecalhoPorGuia();
    void preparaLinha(ItemGuia& i, const ParametrosLinha& par);
    void planeja();
    QString totalDaPagina(int caixa) const;
    static std::vector<std::pair<double, double>> colunasLinha(double largura);

    QString h(const char* nome) const;          // a column of the attendance
    QString cv(const char* nome) const;         // a column of the insurer
    int tipoConvenio() const { return m_tipo; }
    bool bradesco() const { return m_tipo == 2 || m_tipo == 18; }
    bool unimed() const { return m_tipo == 3 || m_tipo == 19 || m_tipo == 27; }
    bool modoPagina() const;
    int pagina() const;

    Layout m_layout;
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<db::Query> m_paginasQ, m_vagasQ;

    // Per print.
    QVariantMap m_cab, m_conv;
    int m_tipo = 0;
    Totais m_tot;
    std::vector<ItemGuia> m_itens;          // every item of the filter
    std::vector<int> m_impressos;       // indices of the printed lines, in order
    std::vector<std::vector<int>> m_porPagina;
    std::vector<Pedido> m_pedidos;
    std::vector<Profissional> m_equipe;
    Profissional m_exec;                // the oldest layout's executing professional
    std::vector<QDate> m_series;
    regrastiss::PlanoPaginas m_plano;
    QString m_guia, m_cnpjSol, m_razaoSol, m_medicoSol, m_conselhoSol, m_cboSol, m_cid, m_cnpjExec, m_nomeExec, m_rn;
    QImage m_carimbo, m_assinaturaSol, m_logoEmpresa, m_logoConvenio;
    bool m_ocultaLogo = false;
    // Looked up once a print: the billed code of a procedure code, the TISS
    // tables, the height of a description.
    QString faturado(const QString& codigo);
    std::map<QString, QString> m_faturados;
    codtiss::TabelasTiss m_tabelasTiss;
    std::map<QString, double> m_alturas;
    report::ImageItem *m_imLogoConv = nullptr, *m_imLogoEmp = nullptr, *m_imAssSol = nullptr, *m_imCarimbo = nullptr;
    const ItemGuia* m_linha = nullptr;   // the executed line being printed
    int paginaDoDetalhe() const;
};

#pragma once
// What the two layouts of the production and fee report (by professional,
// xRelHonorarioGeral, and by date, xRelHonorarioGeral1) share: the query
// over the fee procedure HONORARIO, the company heading, the columns of the
// line with its status markers and its film line, the page footer, the
// settings read at the start, the insurer's tax rates of a row, the status
// totals, and the procedure and department summaries under each
// professional.
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "billing_reports/HonorarioValores.h"

namespace db {
class Query;
}
namespace report {
class Band;
class Item;
class Report;
}

namespace honorario {

// The SQL lines of the report's query over HONORARIO(:CONSULTA, :HONGLOSA);
// the by-date layout has 17 (WHERE at 15, ORDER BY at 16), the fee report
// 18 (WHERE at 15, ORDER BY at 17).
QStringList sqlRelatorio(bool porData);

// A row of the report's query as the value routines read it.
Item itemDaLinha(const db::Query& q);

// The insurer's tax rates of the row, in the order IRRF, PIS, ISS, COFINS,
// CSL; an empty rate stays empty.
Aliquotas aliquotasDaLinha(const db::Query& q);

// The running procedure and department summaries of a professional.
struct Resumos {
    struct Procedimento {
        QString nome;
        double quantidade = 0, honGeral = 0, valorHon = 0;
    };
    QStringList codigos;                    // first-seen order
    QMap<QString, Procedimento> procedimentos;
    QStringList deptos;
    QMap<QString, std::pair<double, double>> porDepto;   // received, general fee
    void limpa() { *this = Resumos(); }
};

// A column of the line: its key, title, x and width (mm), right-aligned.
struct Coluna {
    const char* chave;
    const char* titulo;
    double x, w;
    bool direita;
};

class FormaHonorario {
public:
    virtual ~FormaHonorario();
    FormaHonorario(const FormaHonorario&) = delete;
    FormaHonorario& operator=(const FormaHonorario&) = delete;

    db::Query* CPS = nullptr;
    report::Report& relatorio() { return *m_rel; }

    // Set by the run of the production dialog.
    QString w_Titulo = QStringLiteral("Honorários Médicos");
    QString w_DataInicial, w_DataFinal;
    QString w_Conta1, w_Conta2;
    QStringList w_Titulo1;   // filter description
    QStringList w_Obs;
    bool pularPagina = false;

    // "Honorários Médicos Resumido" (any title but the two full ones).
    bool resumido() const;

protected:
    FormaHonorario(bool porData, std::span<const Coluna> colunas, double largura);

    // Builders: a fixed caption, and a value the hooks write (kept by key).
    report::Item& rotulo(report::Band& b, const QString& chave, const QString& texto, double x, double y, double w, double h,
                         bool negrito = false, bool direita = false);
    report::Item& valor(report::Band& b, const QString& chave, double x, double y, double w, double h, bool direita = true,
                        bool negrito = false);
    QString& texto(const QString& chave);
    report::Item& item(const QString& chave);
    const Coluna& col(const char* chave) const;

    // The company's name, tax number, address, city, telephone, e-mail and logo.
    void montaEmpresa(report::Band& cab);
    // The column titles and the line's values under them, the two status
    // markers at the right and the denial reason on a second row; the
    // columns named in `quebra` wrap their text.
    void montaColunas(report::Band& titulo, report::Band& det, std::initializer_list<const char*> quebra);
    // "Filme:" and the film part of the line under its columns.
    report::Band& montaFilme(report::Band& det);
    // The silver page footer: maker, date, time, user, form name, page.
    void montaRodape(const QString& forma);

    // Report start: the company parameters named, the workstation's
    // settings, the heading company and texts, the running values shared by
    // both layouts; opens the query on its first row.
    void inicioComum(std::initializer_list<const char*> parametros);
    QString par(const char* nome) const;

    // Professional header: the heading of the professional, and the status
    // totals and the attendance count start again.
    void cabecalhoProfissionalComum();

    // The film part's texts of the current row.
    void textosFilme();
    // The denial reason on the line's second row, when `mostra`.
    void motivoGlosa(bool mostra);
    // Paints the markers of the line and returns them: purple denied, red
    // finally denied, green paid, blue sent, white nothing; w_Status a
    // rectangle when green, else a circle; w_status2 a circle when blue,
    // else a rectangle.
    std::pair<Marca, Marca> marcaStatus();
    // The line into the professional's sent and received totals (its share
    // `parte`), denied and finally denied (its procedure denial).
    void somaStatus(Marca s, Marca s2, double parte);
    // The line's procedure and department into the summaries.
    void somaResumos(double codigocps);
    // The summaries' text (empty when none is asked for), then emptied.
    QString textoResumos(bool porData);

    static void mostraItens(report::Band& b, bool mostra);
    static double arred(double v);

    std::unique_ptr<report::Report> m_rel;
    std::unique_ptr<db::Query> m_consulta;
    std::span<const Coluna> m_colunas;
    double m_largura;
    QMap<QString, report::Item*> m_i;
    QMap<QString, QString> m_par;

    // Settings read at the start.
    bool m_resumoProc = false, m_resumoDepto = false, m_filmeSimples = false;
    bool m_colunasValor = true;   // TIPORELHON and HONOINT of the company

    // The current row.
    Item m_item;
    Valores m_val;
    bool m_filmeVisivel = false;
    bool m_mostraMotivo = false;

    // Running values of the professional.
    double cpsAnterior = -1;
    int ordemAtendimento = 0;
    Impostos impostosProfissional{};
    double totalFaturado = 0, totalEnviado = 0, totalGlosado = 0, totalGlosaDefinitiva = 0, totalRecebido = 0;
    Resumos m_resumos;
};

}  // namespace honorario

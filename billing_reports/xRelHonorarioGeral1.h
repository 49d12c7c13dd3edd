#pragma once
// The production and fee report laid out by date (A4 landscape): the same
// fee items as "Honorários Médicos", ordered by professional name and
// date, one group (the professional) with his totals, taxes, net and status
// totals. When the workstation asks for it (user.ini [main] exportatxt=1)
// every generation also writes the items into a "¬"-delimited text file.
#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "billing_reports/HonorarioValores.h"
#include "billing_reports/xRelHonorarioGeral.h"

namespace db {
class Query;
}
namespace report {
class Band;
class Item;
class Report;
struct Document;
}

namespace honorario {

// The heading line of the export file.
QString cabecalhoExportacao();
// One item line of the export: 18 fields joined by "¬", nothing escaped.
QString linhaExportacao(const db::Query& q, const Valores& v);
// The export file of this workstation: user.ini [main] exportatxtarquivo,
// else relatorio.txt in the user's documents folder.
QString arquivoExportacao();
// Writes the lines, CR LF ended, in the workstation's 8-bit code page,
// replacing the file, readable and writable by its owner only. Throws
// std::runtime_error naming the file when it cannot be written.
void gravaExportacao(const QString& arquivo, const QStringList& linhas);

}  // namespace honorario

class TRelHonorarioGeral1 {
public:
    TRelHonorarioGeral1();
    ~TRelHonorarioGeral1();
    TRelHonorarioGeral1(const TRelHonorarioGeral1&) = delete;
    TRelHonorarioGeral1& operator=(const TRelHonorarioGeral1&) = delete;

    db::Query* CPS = nullptr;
    report::Report& relatorio() { return *m_rel; }
    report::Document gera();

    QString w_Titulo = QStringLiteral("Honorários Médicos");
    QString w_DataInicial, w_DataFinal, w_Conta1, w_Conta2;
    QStringList w_Titulo1;
    QStringList w_Obs;
    bool pularPagina = false;
    bool resumido() const;

private:
    void monta();
    void inicio();
    bool detalhe();
    bool rodape(report::Band& b);
    QString par(const char* nome) const;

    std::unique_ptr<report::Report> m_rel;
    std::unique_ptr<db::Query> m_consulta;
    QMap<QString, report::Item*> m_i;
    QMap<QString, QString> m_par;
    bool m_exporta = false, m_filmeSimples = false, m_colunasValor = true, m_resumoProc = false, m_resumoDepto = false;
    QStringList m_exportacao;

    honorario::Item m_item;
    honorario::Valores m_val;
    bool m_filmeVisivel = false, m_mostraMotivo = false;
    double cpsAnterior = -1;
    int ordemAtendimento = 0;
    honorario::Impostos impostosProfissional{};
    double totalHonorarioProfissional = 0;
    double totalFaturado = 0, totalEnviado = 0, totalGlosado = 0, totalGlosaDefinitiva = 0, totalRecebido = 0;
    double m_valorGeral = 0, m_retencaoGeral = 0, m_glosaGeral = 0, m_honGeral = 0, m_filmeMed = 0;
    honorario::Resumos m_resumos;
    QString m_textoResumos;
};

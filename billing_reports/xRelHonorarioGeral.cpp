#include "billing_reports/xRelHonorarioGeral.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <cmath>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace honorario {

QStringList sqlRelatorio(bool porData)
{
    const QString junta = porData ? QStringLiteral("LEFT") : QStringLiteral("INNER");
    QStringList l{
        QStringLiteral("SELECT HONORARIO.*, SERVICOS.A_NOME AS PROCEDIMENTO, SERVICOS.A_TIPO AS TIPOSERVICO, MATMED.A_NOME AS MATMED,"),
        QStringLiteral("CONVENIO.A_NOME AS CONVENIO1, CONVENIO.CNPJ, CONVENIO.H_IRRF, CONVENIO.H_PIS, CONVENIO.H_COFINS, CONVENIO.H_CLS, "
                       "CONVENIO.H_ISS,"),
        QStringLiteral("CONVENIO.IMPOSTOMEDICO, CONVENIO.PACOTE, CONVENIO.IMPOSTONAFONTE, MEDICOS.A_NOME AS MEDICO, MEDICOS.EMPRESA AS EMPRESA1,"),
        QStringLiteral("MEDICOS.UFCREMEB, MEDICOS.A_CREMEB, MEDICOS.TIPOCONSELHO, MEDICOS.NAOMOSTRAHONZERO, MEDICOS.GRUPOPERC, MEDICOS.A_GRUPOM,"),
        QStringLiteral("ESPECIALIDADE.NOME, FECHAMENTO.OBSERVACAO, FECHAMENTO.NOTAFISCAL, FECHAMENTO.PAGMEDICO AS DATAPAGMEDICO,"),
        QStringLiteral("MOTIVOGLOSA.A_NOME AS MOTIVOGLOSA, PACIENTE.A_NOME AS PACIENTE,"),
        QStringLiteral("CASE WHEN TRIM(COALESCE(PACIENTE.A_CPF, '')) <> '' THEN TRIM(PACIENTE.A_CPF) WHEN TRIM(COALESCE(PACIENTE.CERTIDAONASC, "
                       "'')) <> '' THEN TRIM(PACIENTE.CERTIDAONASC) ELSE PACIENTE.IDENTIDADE END AS DOCUMENTO,"),
        QStringLiteral("CASE WHEN TRIM(COALESCE(PACIENTE.A_CPF, '')) <> '' THEN 'CPF' WHEN TRIM(COALESCE(PACIENTE.CERTIDAONASC, '')) <> '' "
                       "THEN 'CERTIDÃO DE NASCIMENTO' ELSE 'RG' END AS TIPO_DOCUMENTO"),
        QStringLiteral("FROM HONORARIO(:CONSULTA, :HONGLOSA)"),
        QStringLiteral("LEFT JOIN SERVICOS ON (HONORARIO.DHE IS DISTINCT FROM 'M' AND SERVICOS.CODIGOSERV = HONORARIO.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MATMED ON (HONORARIO.DHE = 'M' AND MATMED.CODIGOMM = HONORARIO.CODIGOSERV)"),
        junta + QStringLiteral(" JOIN CONVENIO ON (CONVENIO.CONVENIO = HONORARIO.CONVENIO) ") + junta
            + QStringLiteral(" JOIN MEDICOS ON (MEDICOS.A_MEDICOS = HONORARIO.A_MEDICOS) ") + junta
            + QStringLiteral(" JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = MEDICOS.ESPECIAL) LEFT JOIN FECHAMENTO ON "
                             "(FECHAMENTO.SEQUENCIA = HONORARIO.FATURA)"),
        QStringLiteral("LEFT JOIN MOTIVOGLOSA ON (HONORARIO.GLOSATIPO=MOTIVOGLOSA.CODIGO) ") + junta
            + QStringLiteral(" JOIN PACIENTE ON (PACIENTE.CODIGOPAC=HONORARIO.CODIGOPAC)"),
        QString(),
        QString(),
        QString(),
    };
    if (porData) {
        l << QStringLiteral("ORDER BY MEDICOS.A_NOME, HONORARIO.DATA, HONORARIO.CODIGOCPS, HONORARIO.TRATAMENTO, HONORARIO.DHE DESC");
    } else {
        l << QString()
          << QStringLiteral("ORDER BY HONORARIO.A_MEDICOS, HONORARIO.EMPRESA, HONORARIO.TIPO, HONORARIO.CONVENIO,HONORARIO.CODIGOCPS, "
                            "HONORARIO.TRATAMENTO, HONORARIO.DHE DESC, HONORARIO.DATA");
    }
    return l;
}

Item itemDaLinha(const db::Query& q)
{
    const auto t = [&q](const char* n) { return q.fieldByName(QLatin1String(n))->asString(); };
    const auto f = [&q](const char* n) { return q.fieldByName(QLatin1String(n))->asFloat(); };
    Item i;
    i.tipo = t("TIPO");
    i.procedimento = t("PROCEDIMENTO");
    i.matmed = t("MATMED");
    i.cobrar = t("COBRAR");
    i.codigoAmb = t("CODIGOAMB");
    i.codigoAmb1 = t("CODIGOAMB1");
    i.glosaDefinitiva = t("GLOSADEFINITIVA");
    i.observacao = t("OBSERVACAO");
    i.valor = f("VALOR");
    i.filme = f("A_FILME");
    i.procMed = f("PROCMED");
    i.filmeMed = f("FILMEMED");
    i.glosa = f("GLOSA");
    i.glosaTotal = f("GLOSATOTAL");
    i.glosaMed = f("GLOSAMED");
    i.quantidade = f("QUANTIDADE");
    i.custoOperacional = f("CUSTOOPERACIONAL");
    i.fatura = f("FATURA");
    i.pagoMedico = !q.fieldByName(QLatin1String("DATAPAGMEDICO"))->isNull();
    i.recebido = !q.fieldByName(QLatin1String("DATARECEBIMENTO"))->isNull();
    return i;
}

void gravaHonorarioAnual(const QList<LinhaAnual>& linhas)
{
    if (linhas.isEmpty()) return;
    db::Transaction tr(SGBD()->Fatura);
    db::Query q(SGBD()->Fatura, &tr);
    q.setSql(QStringLiteral("UPDATE OR INSERT INTO HONORARIOANO (PROFISSIONAL, ANO, MES, VALOR) VALUES (:PROFISSIONAL, :ANO, :MES, :VALOR) "
                            "MATCHING (PROFISSIONAL, ANO, MES)"));
    try {
        for (const LinhaAnual& l : linhas) {
            q.setParam(QStringLiteral("PROFISSIONAL"), l.profissional);
            q.setParam(QStringLiteral("ANO"), l.ano);
            q.setParam(QStringLiteral("MES"), l.mes);
            q.setParam(QStringLiteral("VALOR"), core::Arredonda(l.valor, 2));
            q.execSQL();
        }
        tr.commit();
    } catch (...) {
        if (tr.inTransaction()) tr.rollback();
        throw;
    }
}

}  // namespace honorario

namespace {

using honorario::moeda;
using honorario::total;

double relHonR(double v) { return core::Arredonda(v, 2); }

constexpr double kRelHonFonte = 6.5;

report::Font relHonFonte(bool negrito = false) { return report::Font(QStringLiteral("Arial"), kRelHonFonte, negrito); }

QString relHonTexto(const db::Query& q, const char* campo) { return q.fieldByName(QLatin1String(campo))->asString(); }

// Columns of the line (x, width), left to right.
struct RelHonColuna {
    const char* chave;
    const char* titulo;
    double x, w;
    bool direita;
};
constexpr RelHonColuna kRelHonColunas[] = {
    {"Ord", "Ord", 0, 4, true},           {"Data", "Data", 6, 12, false},      {"Hora", "Hora", 18, 8, false},
    {"CPS", "C.P.S", 26, 12, false},      {"Tipo", "Tipo", 38, 5, false},      {"Paciente", "Paciente", 43, 31, false},
    {"Codigo", "Codigo", 74, 13, false},  {"Procedimento", "Procedimento", 87, 31, false},
    {"Qtde", "Qtde", 118, 7, true},       {"Total", "Total", 125, 15, true},   {"Ret", "Ret.", 140, 14, true},
    {"Glosa", "Glosa", 154, 13, true},    {"Honor", "Honor.", 167, 16, true},
};
const RelHonColuna& relHonCol(const char* chave)
{
    for (const RelHonColuna& c : kRelHonColunas)
        if (qstrcmp(c.chave, chave) == 0) return c;
    return kRelHonColunas[0];
}

}  // namespace

TRelHonorarioGeral::TRelHonorarioGeral() : m_rel(std::make_unique<report::Report>()), m_consulta(std::make_unique<db::Query>())
{
    CPS = m_consulta.get();
    CPS->setDatabase(SGBD()->Fatura);
    CPS->setTransaction(SGBD()->TransFatura);
    CPS->setSql(honorario::sqlRelatorio(false));
    monta();
}

TRelHonorarioGeral::~TRelHonorarioGeral() = default;

bool TRelHonorarioGeral::resumido() const
{
    return w_Titulo != QStringLiteral("Honorários Médicos") && w_Titulo != QStringLiteral("Pagamento de Médicos");
}

QString TRelHonorarioGeral::par(const char* nome) const { return m_par.value(QString::fromUtf8(nome)); }

void TRelHonorarioGeral::convenioAtual(int convenio)
{
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    if (c->isEmpty() || c->fieldByName(QStringLiteral("CONVENIO"))->asInteger() != convenio)
        c->locate(QStringLiteral("CONVENIO"), {convenio});
    x_tipoConvenio = c->fieldByName(QStringLiteral("CONVENIO"))->asInteger() == convenio
                         ? c->fieldByName(QStringLiteral("PACOTE"))->asString()
                         : QString();
}

void TRelHonorarioGeral::monta()
{
    report::Report& r = *m_rel;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(CPS);
    const double L = 190;

    // Heading: the company, the title and the choices; once per professional.
    report::Band& cab = r.addBand(report::BandType::PageHeader, 36);
    cab.beforePrint = [this](report::Band&) {
        if (!m_cabecalho) return false;
        m_cabecalho = false;
        return true;
    };
    const auto rotulo = [this](report::Band& b, const QString& chave, const QString& texto, double x, double y, double w, double h,
                               bool negrito = false, bool direita = false) -> report::Item& {
        report::Item& it = b.addLabel(x, y, w, h, texto, relHonFonte(negrito));
        if (direita) it.setAlign(report::Align::Right);
        if (!chave.isEmpty()) m_i.insert(chave, &it);
        return it;
    };
    // A value the hooks write: the item's own text, read when it prints.
    const auto valor = [this](report::Band& b, const QString& chave, double x, double y, double w, double h, bool direita = true,
                              bool negrito = false) -> report::Item& {
        report::Item& it = b.addLabel(x, y, w, h, QString(), relHonFonte(negrito));
        if (direita) it.setAlign(report::Align::Right);
        m_i.insert(chave, &it);
        return it;
    };
    valor(cab, QStringLiteral("RazaoSocial"), 0, 0, 150, 5, false, true).font.size = 10;
    rotulo(cab, {}, QStringLiteral("CNPJ:"), 0, 5, 12, 3.5);
    valor(cab, QStringLiteral("CNPJ"), 12, 5, 50, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Endereço:"), 0, 8.5, 12, 3.5);
    valor(cab, QStringLiteral("Endereco"), 12, 8.5, 110, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Cidade..:"), 0, 12, 12, 3.5);
    valor(cab, QStringLiteral("Cidade"), 12, 12, 60, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Telefone:"), 75, 12, 12, 3.5);
    valor(cab, QStringLiteral("Telefone"), 87, 12, 35, 3.5, false);
    rotulo(cab, {}, QStringLiteral("E-mail..:"), 0, 15.5, 12, 3.5);
    valor(cab, QStringLiteral("Email"), 12, 15.5, 110, 3.5, false);
    cab.addImage(160, 0, 30, 15, QImage());
    valor(cab, QStringLiteral("w_Titulo"), 0, 19.5, L, 5, false, true).setAlign(report::Align::Center).font.size = 10;
    rotulo(cab, {}, QStringLiteral("Data:"), 0, 25, 8, 3.5, true);
    rotulo(cab, {}, QStringLiteral("de"), 8, 25, 4, 3.5);
    valor(cab, QStringLiteral("w_DataInicial"), 12, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 34, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_DataFinal"), 39, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Convênio(s):"), 64, 25, 16, 3.5, true);
    rotulo(cab, {}, QStringLiteral("de"), 80, 25, 4, 3.5);
    valor(cab, QStringLiteral("w_Conta1"), 84, 25, 10, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 94, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_Conta2"), 99, 25, 12, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Tipo de Data:"), 114, 25, 17, 3.5, true);
    valor(cab, QStringLiteral("w_TipoData"), 131, 25, 59, 3.5, false);
    valor(cab, QStringLiteral("w_Usuario"), 0, 28.5, 60, 3.5, false);
    valor(cab, QStringLiteral("w_DescCobrar"), 60, 28.5, 50, 3.5, false);
    valor(cab, QStringLiteral("w_FiltroAvancado"), 110, 28.5, 80, 3.5, false);
    report::Item& filtro = cab.addMemo(0, 32, L, 3.5, [this] { return w_Titulo1.join(QLatin1Char(' ')); });
    filtro.setFont(relHonFonte());
    cab.autoStretch = true;

    // Column titles, every page.
    report::Band& titulo = r.addBand(report::BandType::ColumnHeader, 4.5);
    for (const RelHonColuna& c : kRelHonColunas)
        rotulo(titulo, QStringLiteral("t_") + QLatin1String(c.chave), QString::fromUtf8(c.titulo), c.x, 0.5, c.w, 3.5, true, c.direita);
    titulo.addShape(0, 4.2, L, 0.1, report::ShapeType::HorizontalLine);

    // Professional.
    report::Band& g1 = r.addGroupHeader(9, QStringLiteral("A_MEDICOS"));
    g1.beforePrint = [this](report::Band& b) {
        b.forceNewPage = pularPagina;
        cabecalhoProfissional();
        return true;
    };
    rotulo(g1, {}, QStringLiteral("Profissional:"), 0, 1, 17, 3.5, true);
    valor(g1, QStringLiteral("w_Medicos"), 17, 1, 80, 3.5, false, true);
    valor(g1, QStringLiteral("NOME"), 100, 1, 50, 3.5, false);
    rotulo(g1, {}, QStringLiteral("Cons. Prof.:"), 0, 5, 15, 3.5);
    valor(g1, QStringLiteral("A_CREMEB"), 15, 5, 25, 3.5, false);
    rotulo(g1, {}, QStringLiteral("UF:"), 42, 5, 5, 3.5);
    valor(g1, QStringLiteral("UFCREMEB"), 47, 5, 10, 3.5, false);
    rotulo(g1, {}, QStringLiteral("PJ:"), 60, 5, 5, 3.5);
    valor(g1, QStringLiteral("EMPRESA1"), 65, 5, 100, 3.5, false);

    // Company unit or business unit.
    report::Band& g2 = r.addGroupHeader(4.5, [this]() -> QVariant {
        return CPS->fieldByName(m_porUnidadeNegocio ? QStringLiteral("UNIDADENEGOCIO") : QStringLiteral("EMPRESA"))->value();
    });
    g2.beforePrint = [this](report::Band&) {
        cabecalhoUnidade();
        return par("NãoExibirUnidadeRelHono") != QLatin1String("S");
    };
    valor(g2, QStringLiteral("w_Unidade"), 0, 0.5, 120, 3.5, false, true);

    // Fee type.
    report::Band& g3 = r.addGroupHeader(4.5, QStringLiteral("TIPO"));
    g3.beforePrint = [this](report::Band& b) {
        cabecalhoTipo();
        b.height = m_i[QStringLiteral("QRLabel71")]->text.isEmpty() ? 4.5 : 9;
        return true;
    };
    valor(g3, QStringLiteral("TIPO"), 0, 0.5, 90, 3.5, false, true);
    valor(g3, QStringLiteral("qrImposto"), 95, 0.5, 95, 3.5, false);
    valor(g3, QStringLiteral("QRLabel71"), 0, 4.5, L, 3.5, false).font.italic = true;

    // Insurer.
    report::Band& g4 = r.addGroupHeader(4.5, QStringLiteral("CONVENIO"));
    g4.beforePrint = [this](report::Band&) {
        cabecalhoConvenio();
        return !resumido();
    };
    rotulo(g4, {}, QStringLiteral("Convênio:"), 5, 0.5, 13, 3.5, true);
    valor(g4, QStringLiteral("w_Convenio"), 18, 0.5, 120, 3.5, false, true);

    // The line.
    report::Band& det = r.addBand(report::BandType::Detail, 4);
    m_detalhe = &det;
    det.autoStretch = true;
    det.beforePrint = [this](report::Band& b) {
        const bool mostra = detalhe();
        b.height = m_mostraMotivo ? 8 : 4;
        return mostra;
    };
    for (const RelHonColuna& c : kRelHonColunas) {
        report::Item& it = valor(det, QStringLiteral("d_") + QLatin1String(c.chave), c.x, 0.3, c.w, 3.5, c.direita);
        // Long names wrap inside their column and the line grows.
        if (qstrcmp(c.chave, "Paciente") == 0 || qstrcmp(c.chave, "Procedimento") == 0) it.setWordWrap(true);
    }
    auto& s1 = det.addShape(184, 0.5, 2.8, 2.8, report::ShapeType::Rectangle);
    auto& s2 = det.addShape(187.2, 0.5, 2.8, 2.8, report::ShapeType::Rectangle);
    m_i.insert(QStringLiteral("w_Status"), &s1);
    m_i.insert(QStringLiteral("w_status2"), &s2);
    rotulo(det, QStringLiteral("l_Glosa"), QStringLiteral("Glosa:"), 87, 4.2, 9, 3.5, true);
    valor(det, QStringLiteral("MOTIVOGLOSA"), 96, 4.2, 94, 3.5, false);

    // The film part of the line.
    report::Band& filme = det.addChild(4);
    filme.beforePrint = [this](report::Band&) { return banda_filme(); };
    rotulo(filme, {}, QStringLiteral("Filme:"), relHonCol("Procedimento").x, 0.3, 20, 3.5, true);
    valor(filme, QStringLiteral("f_Total"), relHonCol("Total").x, 0.3, relHonCol("Total").w, 3.5);
    valor(filme, QStringLiteral("f_Ret"), relHonCol("Ret").x, 0.3, relHonCol("Ret").w, 3.5);
    valor(filme, QStringLiteral("f_Glosa"), relHonCol("Glosa").x, 0.3, relHonCol("Glosa").w, 3.5);
    valor(filme, QStringLiteral("f_Honor"), relHonCol("Honor").x, 0.3, relHonCol("Honor").w, 3.5);

    // A row of sums under the columns and a row of taxes beneath it.
    const auto linhaSomas = [&](report::Band& b, const QString& p, const QString& legenda) {
        rotulo(b, p + QStringLiteral("Legenda"), legenda, relHonCol("Codigo").x, 0.5, 31, 3.5, true);
        for (const char* c : {"Qtde", "Total", "Ret", "Glosa", "Honor"})
            valor(b, p + QLatin1String(c), relHonCol(c).x, 0.5, relHonCol(c).w, 3.5, true, true);
        b.addShape(relHonCol("Qtde").x, 0.2, L - relHonCol("Qtde").x, 0.1, report::ShapeType::HorizontalLine);
    };
    const auto linhaImpostos = [&](report::Band& b, const QString& p, double y, const QString& legendaTotal) {
        const char* nomes[] = {"I.R.R.F.", "PIS", "COFINS", "ISS", "CSL"};
        const char* chaves[] = {"IRRF", "PIS", "Cofins", "ISS", "CLS"};
        for (int k = 0; k < 5; ++k) {
            rotulo(b, p + QStringLiteral("c_") + QLatin1String(chaves[k]), QLatin1String(nomes[k]), k * 24.0, y, 10, 3.5, true);
            valor(b, p + QLatin1String(chaves[k]), k * 24.0 + 9, y, 14, 3.5);
        }
        rotulo(b, p + QStringLiteral("c_TotalImposto"), legendaTotal, 120, y, 27, 3.5, true);
        valor(b, p + QStringLiteral("TotalImposto"), 147, y, 16, 3.5);
        rotulo(b, p + QStringLiteral("c_Liquido"), QStringLiteral("Líquido a Receber:"), 120, y + 3.7, 27, 3.5, true);
        valor(b, p + QStringLiteral("Liquido"), 147, y + 3.7, 20, 3.5, true, true);
    };

    // Insurer footer.
    report::Band& f4 = r.addGroupFooter(g4, 5);
    f4.beforePrint = [this](report::Band& b) { return rodapeConvenio(b); };
    linhaSomas(f4, QStringLiteral("conv_"), QStringLiteral("Total Convênio:"));
    valor(f4, QStringLiteral("conv_Nome"), 0, 0.5, 74, 3.5, false, true);
    linhaImpostos(f4, QStringLiteral("conv_"), 4.5, QStringLiteral("Total de Imposto(C):"));

    // Type footer.
    report::Band& f3 = r.addGroupFooter(g3, 5);
    f3.beforePrint = [this](report::Band& b) { return rodapeTipo(b); };
    linhaSomas(f3, QStringLiteral("tipo_"), QStringLiteral("Total por Grupo:"));
    linhaImpostos(f3, QStringLiteral("tipo_"), 4.5, QStringLiteral("Total de Imposto(G):"));

    // Unit footer.
    report::Band& f2 = r.addGroupFooter(g2, 5);
    f2.beforePrint = [this](report::Band& b) { return rodapeUnidade(b); };
    linhaSomas(f2, QStringLiteral("und_"), QStringLiteral("Total da Unidade:"));
    linhaImpostos(f2, QStringLiteral("und_"), 4.5, QStringLiteral("Total de Imposto(U):"));

    // Professional footer.
    report::Band& f1 = r.addGroupFooter(g1, 30);
    f1.beforePrint = [this](report::Band& b) { return rodapeProfissional(b); };
    linhaSomas(f1, QStringLiteral("med_"), QStringLiteral("Total do Médico:"));
    rotulo(f1, QStringLiteral("c_FilmeHon"), QStringLiteral("Total Hon. Filme:"), 0, 4.5, 22, 3.5, true);
    valor(f1, QStringLiteral("QRExpr17"), 22, 4.5, 16, 3.5);
    rotulo(f1, QStringLiteral("c_FilmeBruto"), QStringLiteral("Total Bruto Filme:"), 40, 4.5, 23, 3.5, true);
    valor(f1, QStringLiteral("QRExpr37"), 63, 4.5, 16, 3.5);
    rotulo(f1, QStringLiteral("c_DescontoCC"), QStringLiteral("Desconto Taxa CC:"), 120, 4.5, 27, 3.5, true);
    valor(f1, QStringLiteral("w_DescontoCC"), 147, 4.5, 16, 3.5);
    linhaImpostos(f1, QStringLiteral("med_"), 8.5, QStringLiteral("Total de Imposto(M):"));
    const char* status[] = {"Faturado", "Enviado", "Glosado", "Glosa Definitiva", "Recebido"};
    for (int k = 0; k < 5; ++k) {
        rotulo(f1, QStringLiteral("c_w_%1").arg(k + 1), QLatin1String(status[k]), k * 30.0, 16.5, 20, 3.5, true);
        valor(f1, QStringLiteral("w_%1").arg(k + 1), k * 30.0 + 20, 16.5, 10, 3.5);
        m_i[QStringLiteral("w_%1").arg(k + 1)]->rect.setWidth(10);
    }
    for (int k = 0; k < 5; ++k) {
        m_i[QStringLiteral("c_w_%1").arg(k + 1)]->rect = QRectF(k * 38.0, 16.5, 20, 3.5);
        m_i[QStringLiteral("w_%1").arg(k + 1)]->rect = QRectF(k * 38.0 + 20, 16.5, 17, 3.5);
    }
    rotulo(f1, {}, QStringLiteral("% Glosado"), 0, 20.5, 15, 3.5, true);
    valor(f1, QStringLiteral("QRExpr23"), 15, 20.5, 12, 3.5);
    valor(f1, QStringLiteral("QRLabel70"), 30, 20.5, 160, 3.5, false);
    report::Item& obs = f1.addMemo(0, 24.5, L, 3.5, [this] { return w_Obs.join(QLatin1Char('\n')); });
    obs.setFont(relHonFonte());

    // Summaries and split tables under the professional.
    report::Band& resumo = f1.addChild(4);
    resumo.autoStretch = true;
    resumo.beforePrint = [this](report::Band&) {
        m_textoResumos = resumosTexto();
        return !m_textoResumos.isEmpty();
    };
    report::Item& memoResumo = resumo.addMemo(0, 0, L, 3.5, [this] { return m_textoResumos; });
    memoResumo.setFont(report::Font(QStringLiteral("Courier New"), 7));
    report::Band& rateio = resumo.addChild(4);
    rateio.autoStretch = true;
    rateio.beforePrint = [this](report::Band&) {
        m_textoRateio = rateioTexto();
        return !m_textoRateio.isEmpty();
    };
    report::Item& memoRateio = rateio.addMemo(0, 0, L, 3.5, [this] { return m_textoRateio; });
    memoRateio.setFont(report::Font(QStringLiteral("Courier New"), 7));

    // Grand total.
    report::Band& soma = r.addBand(report::BandType::Summary, 6);
    soma.beforePrint = [this](report::Band&) {
        m_i[QStringLiteral("w_TotalGeralHon")]->text = moeda(x_TotalGeralHon);
        m_i[QStringLiteral("ger_Total")]->text = moeda(m_somas[0].valorGeral);
        return par("HonMostraTotal") == QLatin1String("S");
    };
    rotulo(soma, {}, QStringLiteral("Total Geral:"), relHonCol("Codigo").x, 1, 31, 3.5, true);
    valor(soma, QStringLiteral("ger_Total"), relHonCol("Total").x, 1, relHonCol("Total").w, 3.5, true, true);
    valor(soma, QStringLiteral("w_TotalGeralHon"), relHonCol("Honor").x, 1, relHonCol("Honor").w, 3.5, true, true);

    // Page footer.
    report::Band& rod = r.addBand(report::BandType::PageFooter, 8);
    rod.addShape(0, 0, L, 8, report::ShapeType::Rectangle).background = QColor(192, 192, 192);
    rotulo(rod, {}, QStringLiteral("Brenvoldt"), 1, 0.5, 40, 3.5, true);
    rotulo(rod, {}, QStringLiteral("www.brenvoldt.com.br"), 1, 4, 40, 3.5);
    rod.addSystemData(45, 0.5, 30, 3.5, report::SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).setFont(relHonFonte());
    rod.addSystemData(45, 4, 30, 3.5, report::SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).setFont(relHonFonte());
    valor(rod, QStringLiteral("Usuario"), 78, 0.5, 60, 3.5, false);
    rotulo(rod, {}, QStringLiteral("RelHonorarioGeral"), 78, 4, 40, 3.5);
    rotulo(rod, {}, QStringLiteral("Página:"), 160, 2, 12, 3.5, true);
    rod.addSystemData(172, 2, 17, 3.5, report::SystemData::PageNumber).setFont(relHonFonte());
}

report::Document TRelHonorarioGeral::gera()
{
    inicio();
    report::Document doc = m_rel->layout();
    // The yearly record of this generation replaces that of an earlier one.
    honorario::gravaHonorarioAnual(m_anual);
    m_anual.clear();
    CPS->close();
    return doc;
}

void TRelHonorarioGeral::inicio()
{
    m_par.clear();
    for (const char* n : {"ImpCartaoCredito", "HonMostraTotalCPSSempre", "HonorarioMostraDetalheGrupo", "HonorarioFaturadoTotal",
                          "ValorRecebidoExtenso", "mostrafilmehonmed", "OcultaTotalFilmeSeMedZero", "EscondeTotalConvHonor",
                          "ExibirMotivoGlosa", "HonMostraTotal", "honorarioporunidadenegocio", "NãoExibirUnidadeRelHono",
                          "colunaGlosaMed"})
        m_par.insert(QString::fromUtf8(n), LeParametro(QString::fromUtf8(n)));
    const auto ini = [](const char* chave) {
        const QString k = QLatin1String(chave);
        const QString c = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("honorario"), k, QStringLiteral("0"))
                                              : QStringLiteral("0");
        const QString u = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("honorario"), k, QStringLiteral("0"))
                                               : QStringLiteral("0");
        return c == QLatin1String("1") || u == QLatin1String("1");
    };
    m_resumoProc = ini("resumoprocedimento");
    m_resumoDepto = ini("resumodepartamento");
    m_filmeSimples = Arquivos::IniConfig
                     && Arquivos::IniConfig->readString(QStringLiteral("honorario"), QStringLiteral("filmesimples")) == QLatin1String("1");
    m_porUnidadeNegocio = par("honorarioporunidadenegocio") == QLatin1String("S");

    // The company of the heading and its choices.
    db::DataSet* e = DadosEmpresa()->Empresas;
    if (!e->active()) e->open();
    const auto emp = [e](const char* c) { return e->fieldByName(QLatin1String(c))->asString(); };
    m_colunasValor = emp("TIPORELHON") == QLatin1String("S") && emp("HONOINT") == QLatin1String("S");
    {
        db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
        n.setSql(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS"));
        n.open();
        m_empresas = n.field(0)->asInteger();
    }
    m_i[QStringLiteral("RazaoSocial")]->text = emp("RAZAOSOCIAL");
    m_i[QStringLiteral("CNPJ")]->text = emp("CNPJ");
    m_i[QStringLiteral("Endereco")]->text = emp("ENDERECO");
    m_i[QStringLiteral("Cidade")]->text = emp("CIDADE");
    m_i[QStringLiteral("Telefone")]->text = emp("TELEFONE");
    m_i[QStringLiteral("Email")]->text = emp("EMAIL");
    for (const auto& band : {m_rel->band(report::BandType::PageHeader)})
        for (const auto& it : band->items())
            if (it->kind() == report::ItemKind::Image)
                static_cast<report::ImageItem*>(it.get())->image = QImage::fromData(e->fieldByName(QStringLiteral("LOGO"))->value().toByteArray());
    m_i[QStringLiteral("w_Titulo")]->text = w_Titulo;
    m_i[QStringLiteral("w_DataInicial")]->text = w_DataInicial;
    m_i[QStringLiteral("w_DataFinal")]->text = w_DataFinal;
    m_i[QStringLiteral("w_Conta1")]->text = w_Conta1;
    m_i[QStringLiteral("w_Conta2")]->text = w_Conta2;
    m_i[QStringLiteral("w_TipoData")]->text = w_TipoData;
    m_i[QStringLiteral("w_Usuario")]->text = w_Usuario;
    if (w_DescCobrar != QStringLiteral("Desconsiderar cobrar não")) w_DescCobrar.clear();
    m_i[QStringLiteral("w_DescCobrar")]->text = w_DescCobrar;
    m_i[QStringLiteral("w_FiltroAvancado")]->text = w_FiltroAvancado;
    db::DataSet* v = DadosUsuarios()->Vendedor;
    m_i[QStringLiteral("Usuario")]->text = v && v->active() && !v->isEmpty() ? v->fieldByName(QStringLiteral("A_NOME"))->asString() : QString();

    // Summary mode hides the column titles of the line; the hidden
    // retention hides the columns of what the institution keeps.
    const bool res = resumido();
    for (const char* c : {"Ord", "Data", "Hora", "CPS", "Tipo", "Paciente", "Codigo", "Procedimento"})
        m_i[QStringLiteral("t_") + QLatin1String(c)]->visible = !res;
    for (const char* p : {"conv_", "tipo_", "und_", "med_"}) {
        m_i[QLatin1String(p) + QStringLiteral("Ret")]->visible = !ocultarretencao;
        m_i[QLatin1String(p) + QStringLiteral("Total")]->visible = !ocultarretencao;
    }
    m_i[QStringLiteral("t_Ret")]->visible = !ocultarretencao;
    m_i[QStringLiteral("t_Total")]->visible = !ocultarretencao;
    m_i[QStringLiteral("d_Ret")]->visible = !ocultarretencao;
    m_i[QStringLiteral("d_Total")]->visible = !ocultarretencao;
    m_i[QStringLiteral("c_w_1")]->visible = !ocultarretencao;
    m_i[QStringLiteral("w_1")]->visible = !ocultarretencao;
    m_i[QStringLiteral("conv_c_ISS")]->visible = !res;
    m_i[QStringLiteral("conv_c_PIS")]->visible = !res;
    m_i[QStringLiteral("conv_Legenda")]->visible = !res;
    m_i[QStringLiteral("conv_Nome")]->visible = res;
    m_i[QStringLiteral("t_Ret")]->text = m_filmeSimples ? QStringLiteral("R. Filme") : QStringLiteral("Ret.");
    m_i[QStringLiteral("t_Glosa")]->text = m_filmeSimples ? QStringLiteral("Líquido") : QStringLiteral("Glosa");

    // Running values.
    x_TotalGeralHon = t_TotalGrupo = totalHonorarioUnidade = totalGlosaProfissional = xTotallMedico = xTotalMedicoBruto = 0;
    totalImpostoProfissional = ValorAbater1 = ValorAbater2 = ValorAbater3 = 0;
    x_TotalCartao = x_TotalCPSHon = t_Honconvenio = x_HonConvenio = x_GlosaTotalConv = x_TotalGrupo = totalAnterior = 0;
    x_TotalGeralRetencao = totalImpostoUnidade = 0;
    totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
    cpsAnterior = -1;
    dataAnterior = QDateTime();
    ordemAtendimento = 0;
    impostosConvenio = impostosTipo = impostosUnidade = impostosProfissional = honorario::Impostos{};
    rateioPorGrupo = true;
    m_cabecalho = true;
    m_resumos.limpa();
    m_anual.clear();
    for (Somas& s : m_somas) s = Somas();
    x_tipoConvenio.clear();
    if (!CPS->active()) CPS->open();
    CPS->first();
}

void TRelHonorarioGeral::cabecalhoProfissional()
{
    m_i[QStringLiteral("w_Medicos")]->text = relHonTexto(*CPS, "A_MEDICOS") + QStringLiteral(" - ") + relHonTexto(*CPS, "MEDICO");
    for (const char* c : {"NOME", "A_CREMEB", "UFCREMEB", "EMPRESA1"}) m_i[QLatin1String(c)]->text = relHonTexto(*CPS, c);
    x_TotalCartao = totalImpostoProfissional = totalGlosaProfissional = x_TotalGeralRetencao = 0;
    totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
    cpsAnterior = -1;
    ordemAtendimento = 0;
    rateioPorGrupo = !relHonTexto(*CPS, "GRUPOPERC").isEmpty();
    m_medicoGrupo = CPS->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    m_grupoMedico = relHonTexto(*CPS, "A_GRUPOM");
    m_somas[0] = Somas();
    m_somas[1] = m_somas[2] = m_somas[3] = Somas();
}

void TRelHonorarioGeral::cabecalhoUnidade()
{
    QString nome;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    if (m_porUnidadeNegocio) {
        q.setSql(QStringLiteral("SELECT NOME FROM UNIDADENEGOCIO WHERE CODIGO = :EMPRESA"));
        q.setParam(QStringLiteral("EMPRESA"), CPS->fieldByName(QStringLiteral("UNIDADENEGOCIO"))->value());
    } else {
        q.setSql(QStringLiteral("SELECT NOME FROM UNIDADE WHERE CODIGO = :EMPRESA"));
        q.setParam(QStringLiteral("EMPRESA"), CPS->fieldByName(QStringLiteral("EMPRESA"))->value());
    }
    q.open();
    if (!q.eof()) nome = q.field(0)->asString();
    m_i[QStringLiteral("w_Unidade")]->text = nome;
    totalHonorarioUnidade = totalImpostoUnidade = 0;
    m_somas[1] = Somas();
}

void TRelHonorarioGeral::cabecalhoTipo()
{
    x_TotalGrupo = 0;
    cpsAnterior = -1;
    const QString tipo = relHonTexto(*CPS, "TIPO");
    convenioAtual(CPS->fieldByName(QStringLiteral("CONVENIO"))->asInteger());
    const double fonte = CPS->fieldByName(QStringLiteral("IMPOSTONAFONTE"))->asFloat();
    m_i[QStringLiteral("TIPO")]->text = tipo;
    m_i[QStringLiteral("qrImposto")]->text =
        fonte != 0 ? QStringLiteral("Impostos descontados na fonte: ") + moeda(fonte) + QStringLiteral("%") : QString();
    QString explica;
    if (tipo.startsWith(QLatin1String("5")))
        explica = QStringLiteral("Cobranças realizadas pelo próprio Profissional, por cooperativa ou descontos de Honorários já Recebidos "
                                 "antecipadamente");
    if (par("HonorarioMostraDetalheGrupo") == QLatin1String("S")) {
        if (tipo.startsWith(QLatin1String("1")))
            explica = QStringLiteral("Honorário cobrado pelo prestador do serviço (Hospital/Clínica)");
        else if (tipo.startsWith(QLatin1String("3")))
            explica = QStringLiteral("O médico cobra diretamente do convênio");
        else if (tipo.startsWith(QLatin1String("6")))
            explica = QStringLiteral("Médico recebe valor do plantão");
    }
    m_i[QStringLiteral("QRLabel71")]->text = explica;
    m_somas[2] = Somas();
}

void TRelHonorarioGeral::cabecalhoConvenio()
{
    cpsAnterior = -1;
    x_HonConvenio = t_Honconvenio = x_GlosaTotalConv = 0;
    m_i[QStringLiteral("w_Convenio")]->text = relHonTexto(*CPS, "CONVENIO") + QStringLiteral(" - ") + relHonTexto(*CPS, "CONVENIO1");
    m_somas[3] = Somas();
}

bool TRelHonorarioGeral::detalhe()
{
    const db::Query& q = *CPS;
    m_item = honorario::itemDaLinha(q);
    honorario::Contexto ctx;
    ctx.descCobrar = !w_DescCobrar.isEmpty();
    ctx.zerarBrutoNaoCobrado = ChaveInstalacao(QStringLiteral("ZerarBrutoNaoCobrado"));
    const int convenio = q.fieldByName(QStringLiteral("CONVENIO"))->asInteger();
    convenioAtual(convenio);
    ctx.convenioD = x_tipoConvenio == QLatin1String("D");
    if (honorario::precisaFilmeTabela(m_item)) {
        // The film share the professional's fee table would give.
        db::Query h(SGBD()->Fatura, SGBD()->TransFatura);
        h.setSql(QStringLiteral("SELECT FILMEMED FROM HONMEDICO(:CONVENIO, :MEDICO, :CODIGO, :VALOR, :FILME, 0, 0, 'N', :PLANO, :UNIDADE, "
                                ":QUANTIDADE, :DATA)"));
        h.setParam(QStringLiteral("CONVENIO"), convenio);
        h.setParam(QStringLiteral("MEDICO"), q.fieldByName(QStringLiteral("A_MEDICOS"))->value());
        h.setParam(QStringLiteral("CODIGO"), m_item.codigoAmb);
        h.setParam(QStringLiteral("VALOR"), m_item.valor);
        h.setParam(QStringLiteral("FILME"), m_item.filme);
        h.setParam(QStringLiteral("PLANO"), q.fieldByName(QStringLiteral("CODIGOPLA"))->value());
        h.setParam(QStringLiteral("UNIDADE"), q.fieldByName(QStringLiteral("UNIDADENEGOCIO"))->value());
        h.setParam(QStringLiteral("QUANTIDADE"), q.fieldByName(QStringLiteral("QUANTIDADE"))->value());
        h.setParam(QStringLiteral("DATA"), q.fieldByName(QStringLiteral("A_DATAFAT"))->value());
        h.open();
        ctx.filmeMedTabela = h.eof() ? 0.0 : h.field(0)->asFloat();
    }
    m_val = honorario::calcula(m_item, ctx);
    m_hon = honorario::honorarioDaLinha(m_item, m_val);
    m_impostoMedico = relHonTexto(q, "IMPOSTOMEDICO") == QLatin1String("S");
    const char* aliq[] = {"H_IRRF", "H_PIS", "H_ISS", "H_COFINS", "H_CLS"};
    for (int k = 0; k < 5; ++k) {
        db::Field* f = q.fieldByName(QLatin1String(aliq[k]));
        m_aliquotas[k] = f->isNull() ? std::optional<double>() : std::optional<double>(f->asFloat());
    }
    const bool semCobrar = honorario::naoCobrado(m_item, ctx);
    const double codigocps = q.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    m_primeiraDoAtendimento = codigocps != cpsAnterior;
    const QDateTime data = q.fieldByName(QStringLiteral("DATA"))->asDateTime();
    m_mostraData = data != dataAnterior;
    if (m_mostraData) dataAnterior = data;

    // The group sums count every row, shown or not.
    for (Somas& s : m_somas) {
        s.quantidade += m_item.quantidade;
        s.valorTotal += relHonR(m_val.valorTotal);
        s.valorGeral += relHonR(m_val.valorGeral);
        s.retencaoTotal += relHonR(m_val.retencaoTotal);
        s.retencaoGeral += relHonR(m_val.retencaoGeral);
        s.glosaTotal += relHonR(m_item.glosaTotal);
        s.glosaGeral += relHonR(m_val.glosaGeral);
        s.glosaMed += relHonR(m_item.glosaMed);
        s.filmeMed += relHonR(m_item.filmeMed);
        s.aFilme += relHonR(m_item.filme);
        s.honGeral += relHonR(m_val.honGeral);
    }
    m_dataFatGrupo = q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();

    const auto d = [this](const char* c) -> QString& { return m_i[QStringLiteral("d_") + QLatin1String(c)]->text; };
    if (m_primeiraDoAtendimento) {
        ++ordemAtendimento;
        x_TotalCPSHon = 0;
        const QString cartao = par("ImpCartaoCredito");
        if (!cartao.isEmpty() && cartao != QLatin1String("0")) {
            db::Query rec(SGBD()->Fatura, SGBD()->TransFatura);
            rec.setSql(QStringLiteral("SELECT SUM(VALOR) FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO IS NULL OR EXCLUIDO <> 'S') AND "
                                      "SUBSTRING(COALESCE(FORMAP, '1') FROM 1 FOR 1) NOT IN ('1', '2', 'I', 'Z')"));
            rec.setParam(QStringLiteral("CPS"), codigocps);
            rec.open();
            if (!rec.eof() && !rec.field(0)->isNull())
                x_TotalCartao += relHonR(rec.field(0)->asFloat() * QLocale::c().toDouble(cartao.trimmed().replace(QLatin1Char(','), QLatin1Char('.'))) / 100);
        }
    }
    d("Ord") = m_primeiraDoAtendimento ? QString::number(ordemAtendimento) : QString();
    d("Paciente") = m_primeiraDoAtendimento ? relHonTexto(q, "PACIENTE") : QString();
    d("CPS") = m_primeiraDoAtendimento ? relHonTexto(q, "CODIGOCPS") : QString();
    d("Tipo") = m_primeiraDoAtendimento ? relHonTexto(q, "CODIGOPLA") : QString();
    d("Data") = m_mostraData ? data.toString(QStringLiteral("dd/MM/yy")) : QString();
    d("Hora") = m_primeiraDoAtendimento ? q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("HH:mm"))
                : m_mostraData           ? q.fieldByName(QStringLiteral("HORA"))->asDateTime().toString(QStringLiteral("HH:mm"))
                                         : QString();
    d("Codigo") = m_val.codigoAmb;
    d("Procedimento") = m_val.nomeServico;
    d("Qtde") = QString::number(m_item.quantidade, 'f', 0);
    d("Total") = m_filmeSimples ? moeda(m_val.valorBruto) : moeda(m_item.valor);
    d("Ret") = m_filmeSimples ? moeda(m_val.retencaoFilme) : moeda(m_val.retencao);
    d("Glosa") = m_filmeSimples ? moeda(m_val.valorTotal)
                 : par("colunaGlosaMed") == QLatin1String("S") ? moeda(m_item.glosaMed) : moeda(m_val.glosaProc);
    cpsAnterior = codigocps;

    // Status markers.
    QColor status = Qt::white;
    if (m_item.glosaDefinitiva != QLatin1String("S") && m_val.glosaProc > 0)
        status = QColor(128, 0, 128);
    else if (m_item.glosaDefinitiva == QLatin1String("S") && m_item.glosaTotal > 0)
        status = Qt::red;
    else if (m_item.pagoMedico || m_item.recebido)
        status = Qt::green;
    else if (m_item.fatura != 0)
        status = Qt::blue;
    const bool negado = status == QColor(128, 0, 128) || status == QColor(Qt::red);
    QColor status2 = Qt::white;
    if (negado && m_item.procMed + m_item.filmeMed > 0) status2 = m_item.fatura != 0 ? QColor(Qt::green) : QColor(Qt::blue);
    auto* s1 = static_cast<report::ShapeItem*>(m_i[QStringLiteral("w_Status")]);
    auto* s2 = static_cast<report::ShapeItem*>(m_i[QStringLiteral("w_status2")]);
    s1->background = status;
    s2->background = status2;
    s1->shape = status == QColor(Qt::green) ? report::ShapeType::Rectangle : report::ShapeType::Ellipse;
    s2->shape = status2 == QColor(Qt::blue) ? report::ShapeType::Ellipse : report::ShapeType::Rectangle;

    // The professional's status totals.
    if (!(m_item.tipo.left(1) > QLatin1String("4"))) {
        const double parte = m_item.procMed + m_item.filmeMed;
        totalFaturado += par("HonorarioFaturadoTotal") == QLatin1String("S") ? parte : m_val.valorGeral;
        if (status == QColor(Qt::blue) || status2 == QColor(Qt::blue)) totalEnviado += parte;
        if (status == QColor(Qt::green) || status2 == QColor(Qt::green)) totalRecebido += parte;
        if (status == QColor(128, 0, 128)) totalGlosado += m_val.glosaProc;
        if (status == QColor(Qt::red)) totalGlosaDefinitiva += m_val.glosaProc;
    }

    // Summaries.
    if (m_resumoProc) {
        const QString codigo = m_item.codigoAmb;
        if (!m_resumos.procedimentos.contains(codigo)) {
            m_resumos.codigos << codigo;
            m_resumos.procedimentos[codigo].nome = m_val.nomeServico;
        }
        auto& p = m_resumos.procedimentos[codigo];
        p.quantidade += m_item.quantidade;
        p.honGeral += relHonR(m_val.honGeral);
        p.valorHon += relHonR(m_val.valorHon);
    }
    if (m_resumoDepto) {
        db::Query dep(SGBD()->Fatura, SGBD()->TransFatura);
        dep.setSql(QStringLiteral("SELECT DEPTO.NOME FROM CPS1 INNER JOIN USUARIOS ON (USUARIOS.CODIGO = CPS1.CODIGO) INNER JOIN DEPTO ON "
                                  "(DEPTO.DEPTO = USUARIOS.DEPTO) WHERE CODIGOCPS = :CODIGOCPS"));
        dep.setParam(QStringLiteral("CODIGOCPS"), codigocps);
        dep.open();
        if (!dep.eof() && !dep.field(0)->asString().isEmpty()) {
            const QString nome = dep.field(0)->asString();
            if (!m_resumos.porDepto.contains(nome)) m_resumos.deptos << nome;
            m_resumos.porDepto[nome].first += relHonR(m_val.recebido);
            m_resumos.porDepto[nome].second += relHonR(m_val.honGeral);
        }
    }

    // Value columns and what is not charged.
    if (semCobrar && m_item.cobrar == QLatin1String("N")) {
        const double v = relHonR(m_item.valor);
        ValorAbater1 += v;
        ValorAbater2 += v;
        ValorAbater3 += v;
        xTotalMedicoBruto += v;
    } else {
        xTotalMedicoBruto += relHonR(m_item.valor);
    }

    // The line's fee.
    d("Honor") = moeda(m_hon.valor);
    if (!semCobrar) {
        if (m_hon.somaTotais) {
            x_TotalCPSHon += relHonR(m_hon.valor);
            totalHonorarioUnidade += relHonR(m_hon.valor);
            x_HonConvenio += relHonR(m_hon.valor);
            xTotallMedico += relHonR(m_hon.valor);
        }
        if (m_hon.somaBruto) t_Honconvenio += relHonR(m_item.valor);
    }
    x_GlosaTotalConv += relHonR(m_val.glosaProc);
    if (!m_impostoMedico && m_hon.impostos) honorario::somaImpostos(m_aliquotas, m_val.procMedLinha, impostosConvenio);
    totalGlosaProfissional += relHonR(m_val.glosaProc);
    x_TotalGeralRetencao += relHonR(m_val.retencao);

    // The film part: taxes always, totals when its line shows.
    m_filmeVisivel = !(par("mostrafilmehonmed") == QLatin1String("N") || resumido())
                     && (m_item.filmeMed != 0 || m_val.glosaFilme != 0) && !semCobrar;
    if (!m_impostoMedico) honorario::somaImpostos(m_aliquotas, m_item.filmeMed, impostosConvenio);
    if (m_filmeVisivel) {
        t_Honconvenio += m_item.filme;
        xTotalMedicoBruto += relHonR(m_item.filme);
        x_HonConvenio += m_item.filmeMed;
        totalHonorarioUnidade += m_item.filmeMed;
        xTotallMedico += m_item.filmeMed;
        x_GlosaTotalConv += relHonR(m_val.glosaFilme);
    }
    totalGlosaProfissional += relHonR(m_val.glosaFilme);
    m_i[QStringLiteral("f_Total")]->text = moeda(m_item.filme);
    m_i[QStringLiteral("f_Ret")]->text = moeda(m_val.retencaoFilme);
    m_i[QStringLiteral("f_Glosa")]->text = moeda(m_val.glosaFilme);
    m_i[QStringLiteral("f_Honor")]->text = moeda(m_item.filmeMed);

    // The denial reason on a second row.
    const QString motivo = relHonTexto(q, "MOTIVOGLOSA");
    const QString exibe = par("ExibirMotivoGlosa");
    m_mostraMotivo = (exibe == QLatin1String("S") || exibe.isEmpty()) && !motivo.isEmpty() && relHonR(m_val.glosaProc) > 0;
    m_i[QStringLiteral("l_Glosa")]->visible = m_mostraMotivo;
    m_i[QStringLiteral("MOTIVOGLOSA")]->text = m_mostraMotivo ? motivo : QString();

    if (semCobrar) return false;
    if (resumido()) return false;
    if (relHonTexto(q, "NAOMOSTRAHONZERO") == QLatin1String("S") && m_item.procMed == 0 && m_val.glosaProc == 0) return false;
    return true;
}

bool TRelHonorarioGeral::banda_filme() { return m_filmeVisivel; }

bool TRelHonorarioGeral::rodapeConvenio(report::Band& b)
{
    const Somas& s = m_somas[3];
    const auto t = [this](const QString& k) -> QString& { return m_i[k]->text; };
    double bruto;
    if (ValorAbater1 <= 0) {
        bruto = t_Honconvenio;
        m_i[QStringLiteral("conv_Total")]->visible = !ocultarretencao;
    } else {
        bruto = t_Honconvenio - ValorAbater1;
    }
    t_TotalGrupo += bruto;
    ValorAbater1 = 0;
    t(QStringLiteral("conv_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("conv_Total")) = moeda(bruto);
    t(QStringLiteral("conv_Ret")) = moeda(s.retencaoTotal);
    t(QStringLiteral("conv_Glosa")) = moeda(x_GlosaTotalConv);
    t(QStringLiteral("conv_Honor")) = moeda(x_HonConvenio);
    t(QStringLiteral("conv_Nome")) = relHonTexto(*CPS, "CONVENIO") + QStringLiteral(" - ") + relHonTexto(*CPS, "CONVENIO1");
    const double imposto = total(impostosConvenio);
    const bool comImposto = imposto != 0;
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) t(QStringLiteral("conv_") + QLatin1String(chaves[k])) = moeda(impostosConvenio[k]);
    t(QStringLiteral("conv_TotalImposto")) = moeda(imposto);
    t(QStringLiteral("conv_Liquido")) = moeda(x_HonConvenio - imposto);
    if (comImposto) {
        for (int k = 0; k < 5; ++k) impostosTipo[k] += impostosConvenio[k];
        totalImpostoUnidade += imposto;
        totalImpostoProfissional += imposto;
    }
    for (const char* c : {"IRRF", "PIS", "ISS", "Cofins", "CLS", "TotalImposto", "Liquido", "c_IRRF", "c_PIS", "c_ISS", "c_Cofins",
                          "c_CLS", "c_TotalImposto", "c_Liquido"})
        m_i[QStringLiteral("conv_") + QLatin1String(c)]->visible = comImposto;
    if (comImposto) {
        m_i[QStringLiteral("conv_c_ISS")]->visible = !resumido();
        m_i[QStringLiteral("conv_c_PIS")]->visible = !resumido();
    }
    b.height = comImposto ? 12.5 : 5;
    x_TotalGrupo += x_HonConvenio;
    totalAnterior = x_HonConvenio;
    if (par("EscondeTotalConvHonor") == QLatin1String("S")) m_i[QStringLiteral("conv_Total")]->visible = false;
    impostosConvenio = honorario::Impostos{};
    return true;
}

bool TRelHonorarioGeral::rodapeTipo(report::Band& b)
{
    const Somas& s = m_somas[2];
    const auto t = [this](const QString& k) -> QString& { return m_i[k]->text; };
    const double imposto = total(impostosTipo);
    const bool comImposto = imposto != 0;
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) t(QStringLiteral("tipo_") + QLatin1String(chaves[k])) = moeda(impostosTipo[k]);
    if (comImposto)
        for (int k = 0; k < 5; ++k) impostosUnidade[k] += impostosTipo[k];
    for (const char* c : {"IRRF", "PIS", "ISS", "Cofins", "CLS", "TotalImposto", "Liquido", "c_IRRF", "c_PIS", "c_ISS", "c_Cofins",
                          "c_CLS", "c_TotalImposto", "c_Liquido"})
        m_i[QStringLiteral("tipo_") + QLatin1String(c)]->visible = comImposto;
    t(QStringLiteral("tipo_TotalImposto")) = moeda(imposto);
    t(QStringLiteral("tipo_Honor")) = moeda(x_TotalGrupo);
    const bool repete = relHonR(totalAnterior) == relHonR(x_TotalGrupo);
    totalAnterior = x_TotalGrupo;
    const double bruto = ValorAbater2 <= 0 ? t_TotalGrupo : t_TotalGrupo - ValorAbater2;
    ValorAbater2 = 0;
    t(QStringLiteral("tipo_Total")) = moeda(bruto);
    t(QStringLiteral("tipo_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("tipo_Ret")) = moeda(s.retencaoTotal);
    t(QStringLiteral("tipo_Glosa")) = moeda(s.glosaTotal);
    t(QStringLiteral("tipo_Liquido")) = moeda(x_TotalGrupo - imposto);
    b.height = comImposto ? 12.5 : 5;
    t_TotalGrupo = 0;
    impostosTipo = honorario::Impostos{};
    // A type of one insurer repeats the insurer's footer.
    return !repete;
}

bool TRelHonorarioGeral::rodapeUnidade(report::Band& b)
{
    const Somas& s = m_somas[1];
    const auto t = [this](const QString& k) -> QString& { return m_i[k]->text; };
    const double imposto = total(impostosUnidade);
    const bool comImposto = imposto != 0;
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) t(QStringLiteral("und_") + QLatin1String(chaves[k])) = moeda(impostosUnidade[k]);
    if (comImposto)
        for (int k = 0; k < 5; ++k) impostosProfissional[k] += impostosUnidade[k];
    for (const char* c : {"IRRF", "PIS", "ISS", "Cofins", "CLS", "TotalImposto", "Liquido", "c_IRRF", "c_PIS", "c_ISS", "c_Cofins",
                          "c_CLS", "c_TotalImposto", "c_Liquido"})
        m_i[QStringLiteral("und_") + QLatin1String(c)]->visible = comImposto;
    t(QStringLiteral("und_TotalImposto")) = moeda(totalImpostoUnidade);
    t(QStringLiteral("und_Liquido")) = moeda(totalHonorarioUnidade - totalImpostoUnidade);
    b.height = comImposto ? 12.5 : 5;
    const bool repete = relHonR(totalAnterior) == relHonR(totalHonorarioUnidade);
    totalAnterior = 0;
    m_i[QStringLiteral("und_Total")]->visible = ValorAbater3 <= 0 && !ocultarretencao;
    ValorAbater3 = 0;
    t(QStringLiteral("und_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("und_Total")) = moeda(s.valorTotal);
    t(QStringLiteral("und_Ret")) = moeda(s.retencaoGeral);
    t(QStringLiteral("und_Glosa")) = moeda(s.glosaGeral);
    t(QStringLiteral("und_Honor")) = moeda(totalHonorarioUnidade);
    // Passed on to the professional: counted once.
    impostosUnidade = honorario::Impostos{};
    if (par("NãoExibirUnidadeRelHono") == QLatin1String("S")) return false;
    return !repete;
}

bool TRelHonorarioGeral::rodapeProfissional(report::Band& b)
{
    const Somas& s = m_somas[0];
    const auto t = [this](const QString& k) -> QString& { return m_i[k]->text; };
    t(QStringLiteral("med_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("med_Total")) = moeda(xTotalMedicoBruto - x_TotalCartao);
    t(QStringLiteral("med_Ret")) = moeda(x_TotalGeralRetencao);
    t(QStringLiteral("med_Glosa")) = moeda(totalGlosaProfissional);
    t(QStringLiteral("med_Honor")) = moeda(xTotallMedico - x_TotalCartao);
    m_i[QStringLiteral("c_DescontoCC")]->visible = x_TotalCartao != 0;
    m_i[QStringLiteral("w_DescontoCC")]->visible = x_TotalCartao != 0;
    t(QStringLiteral("w_DescontoCC")) = moeda(x_TotalCartao);
    m_i[QStringLiteral("c_FilmeHon")]->visible = m_i[QStringLiteral("QRExpr17")]->visible = s.filmeMed > 0;
    m_i[QStringLiteral("c_FilmeBruto")]->visible = m_i[QStringLiteral("QRExpr37")]->visible = s.aFilme > 0;
    t(QStringLiteral("QRExpr17")) = moeda(s.filmeMed);
    t(QStringLiteral("QRExpr37")) = moeda(s.aFilme);
    const bool comImposto = total(impostosProfissional) > 0.01 && totalImpostoProfissional > 0.01;
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) t(QStringLiteral("med_") + QLatin1String(chaves[k])) = moeda(impostosProfissional[k]);
    for (const char* c : {"IRRF", "PIS", "ISS", "Cofins", "CLS", "TotalImposto", "Liquido", "c_IRRF", "c_PIS", "c_ISS", "c_Cofins",
                          "c_CLS", "c_TotalImposto", "c_Liquido"})
        m_i[QStringLiteral("med_") + QLatin1String(c)]->visible = comImposto;
    const double liquido = xTotallMedico - totalImpostoProfissional - x_TotalCartao;
    t(QStringLiteral("med_TotalImposto")) = moeda(totalImpostoProfissional);
    t(QStringLiteral("med_Liquido")) = moeda(liquido);
    if (ChaveInstalacao(QStringLiteral("GravarHonorarioAnual")) && Sessao().UsuarioEmUso == QLatin1String("1") && m_dataFatGrupo.isValid())
        m_anual << honorario::LinhaAnual{m_medicoGrupo, m_dataFatGrupo.date().year(), m_dataFatGrupo.date().month(), relHonR(liquido)};
    t(QStringLiteral("w_1")) = moeda(totalFaturado);
    t(QStringLiteral("w_2")) = moeda(totalEnviado);
    t(QStringLiteral("w_3")) = moeda(totalGlosado);
    t(QStringLiteral("w_4")) = moeda(totalGlosaDefinitiva);
    t(QStringLiteral("w_5")) = moeda(totalRecebido);
    x_TotalGeralHon += liquido;
    t(QStringLiteral("QRExpr23")) = s.valorGeral != 0
                                        ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(s.glosaGeral * 100 / s.valorGeral, 'f', 1)
                                              + QStringLiteral("%")
                                        : QString();
    t(QStringLiteral("QRLabel70")) =
        par("ValorRecebidoExtenso") == QLatin1String("S") && totalRecebido != 0
            ? QStringLiteral("Valor Recebido: ") + core::ValorExtenso(QStringLiteral("REAL"), QStringLiteral("REAIS"), totalRecebido - x_TotalCartao)
            : QString();
    b.height = 28;
    // After the footer: the next professional starts from nothing and
    // gets the company heading again.
    xTotallMedico = xTotalMedicoBruto = 0;
    impostosConvenio = impostosTipo = impostosUnidade = impostosProfissional = honorario::Impostos{};
    m_cabecalho = true;
    return true;
}

QString TRelHonorarioGeral::resumosTexto()
{
    QStringList l;
    using core::AlinhaDireita;
    using core::CompletaEspacos;
    if (m_resumoProc && !m_resumos.codigos.isEmpty()) {
        l << QString() << QString();
        l << CompletaEspacos(QStringLiteral("Cód. AMB"), 10) + CompletaEspacos(QStringLiteral("Procedimento/Serviço"), 30)
                 + AlinhaDireita(QStringLiteral("Qtde"), 10) + AlinhaDireita(QStringLiteral("HM Interno"), 10)
                 + AlinhaDireita(QStringLiteral("HM Total"), 10);
        l << QString(70, QLatin1Char('='));
        double g = 0, h = 0;
        for (const QString& c : m_resumos.codigos) {
            const auto& p = m_resumos.procedimentos[c];
            l << CompletaEspacos(c, 10) + CompletaEspacos(p.nome, 30) + AlinhaDireita(QString::number(p.quantidade, 'f', 0), 10)
                     + AlinhaDireita(moeda(p.honGeral), 10) + AlinhaDireita(moeda(p.valorHon), 10);
            g += p.honGeral;
            h += p.valorHon;
        }
        l << QString(70, QLatin1Char('='));
        l << QStringLiteral("Total c/ Impostos:") + AlinhaDireita(moeda(g), 42) + AlinhaDireita(moeda(h), 10);
    }
    if (m_resumoDepto && !m_resumos.deptos.isEmpty()) {
        l << QString() << QString();
        l << CompletaEspacos(QStringLiteral("Departamento"), 40) + AlinhaDireita(QStringLiteral("Recebido"), 10)
                 + AlinhaDireita(QStringLiteral("Valor"), 10);
        l << QString(60, QLatin1Char('='));
        double r = 0, v = 0;
        for (const QString& d : m_resumos.deptos) {
            const auto& p = m_resumos.porDepto[d];
            l << CompletaEspacos(d, 40) + AlinhaDireita(moeda(p.first), 10) + AlinhaDireita(moeda(p.second), 10);
            r += p.first;
            v += p.second;
        }
        l << QString(60, QLatin1Char('='));
        l << AlinhaDireita(moeda(r), 50) + AlinhaDireita(moeda(v), 10);
    }
    m_resumos.limpa();
    return l.join(QLatin1Char('\n'));
}

QString TRelHonorarioGeral::rateioTexto()
{
    using core::AlinhaDireita;
    using core::CompletaEspacos;
    const double valorTotal = m_somas[0].honGeral;
    struct Membro {
        QString codigo, nome;
        double perc, valor;
    };
    QList<Membro> membros;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    if (rateioPorGrupo && !m_grupoMedico.isEmpty()) {
        q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, GRUPOPERC FROM MEDICOS WHERE A_GRUPOM = :GRUPO and Grupoperc > 0 ORDER BY "
                                "MEDICOS.A_NOME"));
        q.setParam(QStringLiteral("GRUPO"), m_grupoMedico.toInt());
    } else {
        q.setSql(QStringLiteral("select defprofrateio.parceiro, medicos.a_nome, defprofrateio.porcentagem from defprofrateio inner join "
                                "medicos on (medicos.a_medicos = defprofrateio.parceiro) where datainicio <= :data1 and datafinal >= "
                                ":data2 and defprofrateio.a_medicos = :a_medicos"));
        q.setParam(QStringLiteral("data1"), periodo1);
        q.setParam(QStringLiteral("data2"), periodo2);
        q.setParam(QStringLiteral("a_medicos"), m_medicoGrupo);
    }
    for (q.open(); !q.eof(); q.next()) {
        const double perc = q.field(2)->asFloat();
        membros << Membro{q.field(0)->asString(), q.field(1)->asString(), perc, perc * valorTotal / 100};
    }
    if (membros.isEmpty()) return QString();
    QStringList l{QString(), QString()};
    l << CompletaEspacos(QStringLiteral("Cód"), 5) + CompletaEspacos(QStringLiteral("Médico"), 40) + AlinhaDireita(QStringLiteral("Perc."), 5)
             + AlinhaDireita(QStringLiteral("Valor"), 10);
    l << QString(60, QLatin1Char('='));
    double soma = 0;
    for (const Membro& m : membros) {
        l << AlinhaDireita(m.codigo, 4) + QStringLiteral(" ") + CompletaEspacos(m.nome, 40)
                 + AlinhaDireita(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.perc, 'g', 4) + QStringLiteral("%"), 5)
                 + AlinhaDireita(moeda(m.valor), 10);
        soma += relHonR(m.valor);
    }
    l << QString(60, QLatin1Char('='));
    l << AlinhaDireita(moeda(soma), 60);
    return l.join(QLatin1Char('\n'));
}

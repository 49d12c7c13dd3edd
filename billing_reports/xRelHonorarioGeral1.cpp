/*
 * Prints one fee line per row under each professional and, when the workstation asks, copies the
 * same rows to a delimited text file. monta wires the bands at construction; gera resets the
 * running values through inicio, and the layout then calls detalhe for a row and rodape at the end
 * of a professional. detalhe fills the named text items and adds to sums that rodape prints and
 * clears, so the rows of one professional must arrive together. Export lines gather in memory
 * during the layout and are written by the summary band's callback.
 */
#include "billing_reports/xRelHonorarioGeral1.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringEncoder>
#include <QtCore/QVariant>
#include <stdexcept>

#include "data/ArquivosValores.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace honorario {

// The order is tied to linhaExportacao: both have 18 fields, so a column added or moved here must
// change there at the same place.
QString cabecalhoExportacao()
{
    return QStringLiteral("Cód Médico¬Médico¬Empresa¬Tipo¬Cód Convenio¬Convênio¬Data¬Hora¬CPS¬Atend¬Paciente¬Cód AMB¬"
                          "Procedimento/Serv.¬Quantidade¬Total¬Retencao¬Glosa¬Honorario");
}

// Joins fields of the current row with amounts computed earlier in v, so q must still stand on the
// row that v was computed from.
QString linhaExportacao(const db::Query& q, const Valores& v)
{
    const auto t = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
    // The 'f' form with no decimals writes 12345678 in full, where the default form would give
    // 1.23457e+07. A null gives an empty field, which keeps it apart from a real 0.
    const auto inteiro = [&q](const char* c) {
        db::Field* f = q.fieldByName(QLatin1String(c));
        return f->isNull() ? QString() : QString::number(f->asFloat(), 'f', 0);
    };
    const auto quando = [&q](const char* c, const char* forma) {
        db::Field* f = q.fieldByName(QLatin1String(c));
        return f->isNull() ? QString() : f->asDateTime().toString(QLatin1String(forma));
    };
    QStringList campos{inteiro("A_MEDICOS"),
                       t("MEDICO"),
                       t("NOME"),
                       t("TIPO"),
                       inteiro("CONVENIO"),
                       t("CONVENIO1"),
                       quando("DATA", "dd/MM/yyyy"),
                       quando("HORA", "HH:mm"),
                       inteiro("CODIGOCPS"),
                       inteiro("CODIGOPLA"),
                       t("PACIENTE"),
                       t("CODIGOAMB"),
                       v.nomeServico,
                       inteiro("QUANTIDADE"),
                       moeda(q.fieldByName(QStringLiteral("VALOR"))->asFloat()),
                       moeda(v.retencaoTotal),
                       moeda(q.fieldByName(QStringLiteral("GLOSAMED"))->asFloat()),
                       moeda(v.valorHon)};
    return campos.join(QStringLiteral("¬"));
}

QString arquivoExportacao()
{
    const QString escolhido = Arquivos::IniUsuario
                                  ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("exportatxtarquivo")).trimmed()
                                  : QString();
    if (!escolhido.isEmpty()) return escolhido;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("relatorio.txt"));
}

void gravaExportacao(const QString& arquivo, const QStringList& linhas)
{
    // In Latin-1 the separator ¬ and the Portuguese accents take one byte each; a program that
    // reads the file must expect that encoding.
    QStringEncoder codigo(QStringConverter::Latin1);
    QByteArray bytes;
    for (const QString& l : linhas) {
        bytes += codigo.encode(l);
        bytes += "\r\n";
    }
    // QSaveFile fills a temporary file and puts it in place only at commit, so a failure in an
    // earlier step leaves the previous export as it was. Permissions are set before commit so that
    // the new file gets its final name already restricted.
    QSaveFile f(arquivo);
    // Patient names and fees: the owner alone reads the file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()).toStdString());
}

}  // namespace honorario

namespace {

using honorario::moeda;

// Key, title, left edge and width of each column; the last ends at 247 + 18 = 265, inside the
// width of 277 given to the base class. The key links the rest: col("Total") places the footer
// amount, d_Total names the line's text.
constexpr honorario::Coluna kRelHon1Colunas[] = {
    {"Ord", "Ord", 0, 5, true},           {"Data", "Data", 7, 13, false},         {"Hora", "Hora", 20, 9, false},
    {"CPS", "C.P.S", 29, 13, false},      {"Tipo", "Tipo", 42, 6, false},         {"Paciente", "Paciente", 48, 45, false},
    {"Convenio", "Convênio", 93, 30, false}, {"Codigo", "Cod. AMB", 123, 15, false}, {"Procedimento", "Procedimento/Serv.", 138, 50, false},
    {"Qtde", "Qtde", 188, 8, true},       {"Total", "Total", 196, 17, true},     {"Ret", "Retencao", 213, 17, true},
    {"Glosa", "Glosa", 230, 17, true},    {"Honor", "Honor.", 247, 18, true},
};

bool relHon1Exporta()
{
    return Arquivos::IniUsuario
           && Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("exportatxt"), QStringLiteral("0")) == QLatin1String("1");
}

}  // namespace

TRelHonorarioGeral1::TRelHonorarioGeral1() : FormaHonorario(true, kRelHon1Colunas, 277) { monta(); }

TRelHonorarioGeral1::~TRelHonorarioGeral1() = default;

void TRelHonorarioGeral1::monta()
{
    report::Report& r = *m_rel;
    const double L = m_largura;

    report::Band& cab = r.addBand(report::BandType::PageHeader, 30);
    cab.autoStretch = true;
    montaEmpresa(cab);
    rotulo(cab, {}, QStringLiteral("Data:"), 0, 25, 8, 3.5, true);
    valor(cab, QStringLiteral("w_DataInicial"), 8, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 30, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_DataFinal"), 35, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Convênio(s):"), 60, 25, 16, 3.5, true);
    valor(cab, QStringLiteral("w_Conta1"), 76, 25, 10, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 86, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_Conta2"), 91, 25, 12, 3.5, false);
    report::Item& filtro = cab.addMemo(105, 25, L - 105, 3.5, [this] { return w_Titulo1.join(QLatin1Char(' ')); });
    filtro.setFont(report::Font(QStringLiteral("Arial"), 6.5));

    report::Band& titulo = r.addBand(report::BandType::ColumnHeader, 4.5);

    report::Band& g1 = r.addGroupHeader(5, QStringLiteral("A_MEDICOS"));
    g1.beforePrint = [this](report::Band& b) {
        b.forceNewPage = pularPagina;
        cabecalhoProfissionalComum();
        return true;
    };
    rotulo(g1, {}, QStringLiteral("Profissional:"), 0, 1, 17, 3.5, true);
    valor(g1, QStringLiteral("w_Medicos"), 17, 1, 90, 3.5, false, true);
    valor(g1, QStringLiteral("NOME"), 110, 1, 50, 3.5, false);
    rotulo(g1, {}, QStringLiteral("CRM:"), 162, 1, 7, 3.5);
    valor(g1, QStringLiteral("A_CREMEB"), 169, 1, 20, 3.5, false);
    rotulo(g1, {}, QStringLiteral("UF:"), 190, 1, 5, 3.5);
    valor(g1, QStringLiteral("UFCREMEB"), 195, 1, 8, 3.5, false);
    rotulo(g1, {}, QStringLiteral("PJ:"), 205, 1, 5, 3.5);
    valor(g1, QStringLiteral("EMPRESA1"), 210, 1, 67, 3.5, false);

    // The line under the column titles.
    report::Band& det = r.addBand(report::BandType::Detail, 4);
    montaColunas(titulo, det, {"Paciente", "Procedimento", "Convenio"});

    det.autoStretch = true;
    // detalhe must run first, because it works out the row that the height and the film band
    // depend on. The height is set in both cases: the band is reused, and would otherwise stay at
    // 8 after a line with a reason.
    det.beforePrint = [this](report::Band& b) {
        const bool mostra = detalhe();
        b.height = m_mostraMotivo ? 8 : 4;
        return mostra;
    };

    report::Band& filme = montaFilme(det);
    filme.beforePrint = [this](report::Band&) { return m_filmeVisivel; };

    report::Band& f1 = r.addGroupFooter(g1, 22);
    f1.beforePrint = [this](report::Band& b) { return rodape(b); };
    rotulo(f1, {}, QStringLiteral("Total do Médico:"), col("Procedimento").x, 0.5, 40, 3.5, true);
    for (const char* c : {"Total", "Ret", "Glosa", "Honor"})
        valor(f1, QStringLiteral("med_") + QLatin1String(c), col(c).x, 0.5, col(c).w, 3.5, true, true);
    f1.addShape(col("Qtde").x, 0.2, L - col("Qtde").x, 0.1, report::ShapeType::HorizontalLine);
    rotulo(f1, QStringLiteral("c_Filme"), QStringLiteral("Total Filme:"), 0, 4.5, 16, 3.5, true);
    valor(f1, QStringLiteral("med_Filme"), 16, 4.5, 18, 3.5);
    // Labels and keys pair by position, so the label CSL belongs to the key CLS, by which rodape
    // finds the item. At 30 apart the fifth pair starts at 120 and its amount ends at 147, left of
    // the tax total at 160.
    const char* nomes[] = {"I.R.R.F.", "PIS", "COFINS", "ISS", "CSL"};
    const char* chaves[] = {"IRRF", "PIS", "Cofins", "ISS", "CLS"};
    for (int k = 0; k < 5; ++k) {
        rotulo(f1, QStringLiteral("c_") + QLatin1String(chaves[k]), QLatin1String(nomes[k]), k * 30.0, 8.5, 11, 3.5, true);
        valor(f1, QStringLiteral("wwww_") + QLatin1String(chaves[k]), k * 30.0 + 11, 8.5, 16, 3.5);
    }
    rotulo(f1, QStringLiteral("c_TotalImposto"), QStringLiteral("Total de Imposto:"), 160, 8.5, 27, 3.5, true);
    valor(f1, QStringLiteral("wwww_TotalImposto"), 187, 8.5, 18, 3.5);
    rotulo(f1, QStringLiteral("c_Liquido"), QStringLiteral("Líquido a Receber:"), 210, 8.5, 27, 3.5, true);
    valor(f1, QStringLiteral("wwww_LiquidoC"), 237, 8.5, 20, 3.5, true, true);
    // The printed order is not the numeric order of the keys: Recebido takes w_5, Glosado w_3 and
    // Glosa Definitiva w_4, and rodape fills them by those numbers.
    const char* status[] = {"Faturado", "Enviado", "Recebido", "Glosado", "Glosa Definitiva"};
    const char* statusChave[] = {"w_1", "w_2", "w_5", "w_3", "w_4"};
    for (int k = 0; k < 5; ++k) {
        rotulo(f1, {}, QLatin1String(status[k]), k * 45.0, 12.5, 22, 3.5, true);
        valor(f1, QLatin1String(statusChave[k]), k * 45.0 + 22, 12.5, 18, 3.5);
    }
    report::Item& obs = f1.addMemo(0, 16.5, L, 3.5, [this] { return w_Obs.join(QLatin1Char('\n')); });
    obs.setFont(report::Font(QStringLiteral("Arial"), 6.5));

    // The procedure and department summaries of the professional.
    report::Band& resumo = f1.addChild(4);
    resumo.autoStretch = true;
    // The child band comes after its footer, so it finds the text that rodape has just built for
    // the same professional; an empty text leaves the band out.
    resumo.beforePrint = [this](report::Band&) { return !m_textoResumos.isEmpty(); };
    resumo.addMemo(0, 0, L, 3.5, [this] { return m_textoResumos; }).setFont(report::Font(QStringLiteral("Courier New"), 7));

    // The end of the generation writes the export.
    report::Band& fim = r.addBand(report::BandType::Summary, 0.1);
    // Returning false prints nothing: the band is only a hook after the last row. Both conditions
    // are needed, since a setting turned on halfway through finds m_exporta false and so does not
    // write a file that lacks its heading and first items.
    fim.beforePrint = [this](report::Band&) {
        if (relHon1Exporta() && m_exporta) honorario::gravaExportacao(honorario::arquivoExportacao(), m_exportacao);
        m_exportacao.clear();
        return false;
    };

    montaRodape(QStringLiteral("RelHonorarioGeral1"));
}

report::Document TRelHonorarioGeral1::gera()
{
    inicio();
    report::Document doc = m_rel->layout();
    CPS->close();
    return doc;
}

void TRelHonorarioGeral1::inicio()
{
    inicioComum({"mostrafilmehonmed"});
    m_exporta = relHon1Exporta();
    m_exportacao.clear();
    if (m_exporta) m_exportacao << honorario::cabecalhoExportacao();
    // These titles change together with the amounts detalhe puts under them: in simple film mode
    // the columns carry retencaoFilme and liquidoFilme.
    texto(QStringLiteral("t_Ret")) = m_filmeSimples ? QStringLiteral("R. Filme") : QStringLiteral("Retencao");
    texto(QStringLiteral("t_Glosa")) = m_filmeSimples ? QStringLiteral("Líquido") : QStringLiteral("Glosa");
    // Summary mode keeps the lines but not their column titles.
    const bool res = resumido();
    // Visibility is assigned both ways, not just switched off, so a full run after a summary run
    // on the same form gets its titles back.
    for (const char* c : {"Ord", "Data", "Hora", "CPS", "Tipo", "Paciente", "Codigo", "Procedimento", "Qtde"})
        item(QStringLiteral("t_") + QLatin1String(c)).visible = !res;
    for (const char* c : {"t_Ret", "t_Total", "d_Ret", "d_Total", "f_Ret", "f_Total", "med_Total", "med_Ret"})
        item(QLatin1String(c)).visible = m_colunasValor;

    // rodape leaves these sums at zero, but a run broken off between a line and its footer would
    // not.
    totalHonorarioProfissional = 0;
    m_valorGeral = m_retencaoGeral = m_glosaGeral = m_honGeral = m_filmeMed = 0;
    m_textoResumos.clear();
}

// Besides filling the texts it adds the row to the running sums, so a second call for the same row
// would count it twice.
bool TRelHonorarioGeral1::detalhe()
{
    const db::Query& q = *CPS;
    m_item = honorario::itemDaLinha(q);
    m_val = honorario::calculaPorData(m_item);
    const auto t = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
    const auto d = [this](const char* c) -> QString& { return texto(QStringLiteral("d_") + QLatin1String(c)); };
    const double codigocps = q.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    // An attendance starts when CODIGOCPS differs from the line before. For codes 70, 70, 71 the
    // second line leaves number, date and patient blank and the third takes the next number; a 70
    // coming back after 71 counts as a new start.
    const bool primeira = codigocps != cpsAnterior;
    if (primeira) ++ordemAtendimento;
    d("Ord") = primeira ? QString::number(ordemAtendimento) : QString();
    d("Data") = primeira ? q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yy")) : QString();
    d("Hora") = primeira ? q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("HH:mm")) : QString();
    d("CPS") = primeira ? t("CODIGOCPS") : QString();
    d("Tipo") = primeira ? t("CODIGOPLA") : QString();
    d("Paciente") = primeira ? t("PACIENTE") : QString();
    d("Convenio") = t("CONVENIO1");
    d("Codigo") = m_item.codigoAmb;
    d("Procedimento") = m_val.nomeServico;
    d("Qtde") = QString::number(m_item.quantidade, 'f', 0);
    d("Total") = m_filmeSimples ? moeda(m_val.valorTotal) : moeda(m_item.valor);
    d("Ret") = m_filmeSimples ? moeda(m_val.retencaoFilme) : moeda(m_val.retencao);
    d("Glosa") = m_filmeSimples ? moeda(m_val.liquidoFilme) : moeda(m_val.glosaProc);
    // Under N the column shows valorHon; otherwise it shows the procedure's share alone, as the
    // film's share has a line of its own.
    d("Honor") = par("mostrafilmehonmed") == QLatin1String("N") ? moeda(m_val.valorHon) : moeda(m_item.procMed);
    cpsAnterior = codigocps;
    // The film line: not under "mostrafilmehonmed" N nor in summary mode;
    // else when it carries a share or a denial.
    m_filmeVisivel = par("mostrafilmehonmed") != QLatin1String("N") && !resumido() && (m_item.filmeMed != 0 || m_val.glosaFilme != 0);
    textosFilme();
    // A reason needs a denied amount as well as a text: MOTIVOGLOSA on a line with glosaProc 0 is
    // not shown.
    motivoGlosa(!t("MOTIVOGLOSA").isEmpty() && m_val.glosaProc > 0);

    // Taxes on the professional's share, procedure and film.
    const honorario::Aliquotas a = honorario::aliquotasDaLinha(q);
    // The rates come from the row itself, so lines with different rates are each taxed at their
    // own before adding up.
    honorario::somaImpostos(a, m_item.procMed, impostosProfissional);
    honorario::somaImpostos(a, m_item.filmeMed, impostosProfissional);
    // arred is applied to each line's amount and not to the sum; moving it could change the
    // footer. The same amounts go into m_honGeral: this total feeds the net, the other the column
    // total.
    totalHonorarioProfissional += arred(m_val.honGeral);
    m_valorGeral += arred(m_val.valorGeral);
    m_retencaoGeral += arred(m_val.retencaoGeral);
    m_glosaGeral += arred(m_val.glosaGeral);
    m_honGeral += arred(m_val.honGeral);
    m_filmeMed += arred(m_item.filmeMed);

    // Status markers, read as in the fee report; every line counts.
    const auto [status, status2] = marcaStatus();
    const double parte = m_item.procMed + m_item.filmeMed;
    // A line counts here whatever its status, and somaStatus then gets the same share. With shares
    // of 100 and 40, the second denied, Faturado still shows 140.
    totalFaturado += parte;
    somaStatus(status, status2, parte);
    somaResumos(codigocps);
    if (m_exporta && relHon1Exporta()) m_exportacao << honorario::linhaExportacao(q, m_val);
    return true;
}

// Formats one professional's sums and then clears them; the resets must stay last, because the net
// and the column totals are read from those sums.
bool TRelHonorarioGeral1::rodape(report::Band&)
{
    const auto t = [this](const QString& k) -> QString& { return texto(k); };
    t(QStringLiteral("med_Total")) = moeda(m_valorGeral);
    t(QStringLiteral("med_Ret")) = moeda(m_retencaoGeral);
    t(QStringLiteral("med_Glosa")) = moeda(m_glosaGeral);
    t(QStringLiteral("med_Honor")) = moeda(m_honGeral);
    item(QStringLiteral("c_Filme")).visible = item(QStringLiteral("med_Filme")).visible = m_filmeMed > 0;
    t(QStringLiteral("med_Filme")) = moeda(m_filmeMed);
    const double imposto = honorario::total(impostosProfissional);
    // A total of up to one cent counts as no tax: the labels are hidden and the amounts, net
    // included, left blank. With fees of 1000.00 and taxes of 61.50 the net is 938.50.
    const bool comImposto = imposto > 0.01;
    // Here the position also picks the tax in impostosProfissional, so this order must follow that
    // array. The list in monta is ordered differently because it only places the items; the two
    // meet through the key.
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) {
        t(QStringLiteral("wwww_") + QLatin1String(chaves[k])) = comImposto ? moeda(impostosProfissional[k]) : QString();
        item(QStringLiteral("c_") + QLatin1String(chaves[k])).visible = comImposto;
    }
    for (const char* c : {"c_TotalImposto", "c_Liquido"}) item(QLatin1String(c)).visible = comImposto;
    t(QStringLiteral("wwww_TotalImposto")) = comImposto ? moeda(imposto) : QString();
    t(QStringLiteral("wwww_LiquidoC")) = comImposto ? moeda(totalHonorarioProfissional - imposto) : QString();
    t(QStringLiteral("w_1")) = moeda(totalFaturado);
    t(QStringLiteral("w_2")) = moeda(totalEnviado);
    t(QStringLiteral("w_3")) = moeda(totalGlosado);
    t(QStringLiteral("w_4")) = moeda(totalGlosaDefinitiva);
    t(QStringLiteral("w_5")) = moeda(totalRecebido);
    // The summaries of this professional (child band), then emptied.
    m_textoResumos = textoResumos(true);
    // The next professional starts from nothing.
    impostosProfissional = honorario::Impostos{};
    totalHonorarioProfissional = 0;
    m_valorGeral = m_retencaoGeral = m_glosaGeral = m_honGeral = m_filmeMed = 0;
    return true;
}

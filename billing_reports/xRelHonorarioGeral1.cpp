#include "billing_reports/xRelHonorarioGeral1.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringEncoder>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <stdexcept>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace honorario {

QString cabecalhoExportacao()
{
    return QStringLiteral("Cód Médico¬Médico¬Empresa¬Tipo¬Cód Convenio¬Convênio¬Data¬Hora¬CPS¬Atend¬Paciente¬Cód AMB¬"
                          "Procedimento/Serv.¬Quantidade¬Total¬Retencao¬Glosa¬Honorario");
}

QString linhaExportacao(const db::Query& q, const Valores& v)
{
    const auto t = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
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
    QStringEncoder codigo(QStringConverter::Latin1);
    QByteArray bytes;
    for (const QString& l : linhas) {
        bytes += codigo.encode(l);
        bytes += "\r\n";
    }
    QSaveFile f(arquivo);
    // Patient names and fees: the owner alone reads the file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()).toStdString());
}

}  // namespace honorario

namespace {

using honorario::moeda;

double relHon1R(double v) { return core::Arredonda(v, 2); }

report::Font relHon1Fonte(bool negrito = false) { return report::Font(QStringLiteral("Arial"), 6.5, negrito); }

struct RelHon1Coluna {
    const char* chave;
    const char* titulo;
    double x, w;
    bool direita;
};
constexpr RelHon1Coluna kRelHon1Colunas[] = {
    {"Ord", "Ord", 0, 5, true},           {"Data", "Data", 7, 13, false},         {"Hora", "Hora", 20, 9, false},
    {"CPS", "C.P.S", 29, 13, false},      {"Tipo", "Tipo", 42, 6, false},         {"Paciente", "Paciente", 48, 45, false},
    {"Convenio", "Convênio", 93, 30, false}, {"Codigo", "Cod. AMB", 123, 15, false}, {"Procedimento", "Procedimento/Serv.", 138, 50, false},
    {"Qtde", "Qtde", 188, 8, true},       {"Total", "Total", 196, 17, true},     {"Ret", "Retencao", 213, 17, true},
    {"Glosa", "Glosa", 230, 17, true},    {"Honor", "Honor.", 247, 18, true},
};
const RelHon1Coluna& relHon1Col(const char* chave)
{
    for (const RelHon1Coluna& c : kRelHon1Colunas)
        if (qstrcmp(c.chave, chave) == 0) return c;
    return kRelHon1Colunas[0];
}

bool relHon1Exporta()
{
    return Arquivos::IniUsuario
           && Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("exportatxt"), QStringLiteral("0")) == QLatin1String("1");
}

}  // namespace

TRelHonorarioGeral1::TRelHonorarioGeral1() : m_rel(std::make_unique<report::Report>()), m_consulta(std::make_unique<db::Query>())
{
    CPS = m_consulta.get();
    CPS->setDatabase(SGBD()->Fatura);
    CPS->setTransaction(SGBD()->TransFatura);
    CPS->setSql(honorario::sqlRelatorio(true));
    monta();
}

TRelHonorarioGeral1::~TRelHonorarioGeral1() = default;

bool TRelHonorarioGeral1::resumido() const
{
    return w_Titulo != QStringLiteral("Honorários Médicos") && w_Titulo != QStringLiteral("Pagamento de Médicos");
}

QString TRelHonorarioGeral1::par(const char* nome) const { return m_par.value(QLatin1String(nome)); }

void TRelHonorarioGeral1::monta()
{
    report::Report& r = *m_rel;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    r.setDataSet(CPS);
    const double L = 277;
    const auto rotulo = [this](report::Band& b, const QString& chave, const QString& texto, double x, double y, double w, double h,
                               bool negrito = false, bool direita = false) -> report::Item& {
        report::Item& it = b.addLabel(x, y, w, h, texto, relHon1Fonte(negrito));
        if (direita) it.setAlign(report::Align::Right);
        if (!chave.isEmpty()) m_i.insert(chave, &it);
        return it;
    };
    const auto valor = [this](report::Band& b, const QString& chave, double x, double y, double w, double h, bool direita = true,
                              bool negrito = false) -> report::Item& {
        report::Item& it = b.addLabel(x, y, w, h, QString(), relHon1Fonte(negrito));
        if (direita) it.setAlign(report::Align::Right);
        m_i.insert(chave, &it);
        return it;
    };

    report::Band& cab = r.addBand(report::BandType::PageHeader, 30);
    cab.autoStretch = true;
    valor(cab, QStringLiteral("RazaoSocial"), 0, 0, 200, 5, false, true).font.size = 10;
    rotulo(cab, {}, QStringLiteral("CNPJ:"), 0, 5, 12, 3.5);
    valor(cab, QStringLiteral("CNPJ"), 12, 5, 50, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Endereço:"), 0, 8.5, 12, 3.5);
    valor(cab, QStringLiteral("Endereco"), 12, 8.5, 120, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Cidade..:"), 0, 12, 12, 3.5);
    valor(cab, QStringLiteral("Cidade"), 12, 12, 60, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Telefone:"), 75, 12, 12, 3.5);
    valor(cab, QStringLiteral("Telefone"), 87, 12, 35, 3.5, false);
    rotulo(cab, {}, QStringLiteral("E-mail..:"), 0, 15.5, 12, 3.5);
    valor(cab, QStringLiteral("Email"), 12, 15.5, 120, 3.5, false);
    m_i.insert(QStringLiteral("Logo"), &cab.addImage(245, 0, 32, 15, QImage()));
    valor(cab, QStringLiteral("w_Titulo"), 0, 19.5, L, 5, false, true).setAlign(report::Align::Center).font.size = 10;
    rotulo(cab, {}, QStringLiteral("Data:"), 0, 25, 8, 3.5, true);
    valor(cab, QStringLiteral("w_DataInicial"), 8, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 30, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_DataFinal"), 35, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Convênio(s):"), 60, 25, 16, 3.5, true);
    valor(cab, QStringLiteral("w_Conta1"), 76, 25, 10, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 86, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_Conta2"), 91, 25, 12, 3.5, false);
    report::Item& filtro = cab.addMemo(105, 25, L - 105, 3.5, [this] { return w_Titulo1.join(QLatin1Char(' ')); });
    filtro.setFont(relHon1Fonte());

    report::Band& titulo = r.addBand(report::BandType::ColumnHeader, 4.5);
    for (const RelHon1Coluna& c : kRelHon1Colunas)
        rotulo(titulo, QStringLiteral("t_") + QLatin1String(c.chave), QString::fromUtf8(c.titulo), c.x, 0.5, c.w, 3.5, true, c.direita);
    titulo.addShape(0, 4.2, L, 0.1, report::ShapeType::HorizontalLine);

    report::Band& g1 = r.addGroupHeader(5, QStringLiteral("A_MEDICOS"));
    g1.beforePrint = [this](report::Band& b) {
        b.forceNewPage = pularPagina;
        const auto t = [this](const char* c) { return CPS->fieldByName(QLatin1String(c))->asString(); };
        m_i[QStringLiteral("w_Medicos")]->text = t("A_MEDICOS") + QStringLiteral(" - ") + t("MEDICO");
        for (const char* c : {"NOME", "A_CREMEB", "UFCREMEB", "EMPRESA1"}) m_i[QLatin1String(c)]->text = t(c);
        totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
        cpsAnterior = -1;
        ordemAtendimento = 0;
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

    report::Band& det = r.addBand(report::BandType::Detail, 4);
    det.autoStretch = true;
    det.beforePrint = [this](report::Band& b) {
        const bool mostra = detalhe();
        b.height = m_mostraMotivo ? 8 : 4;
        return mostra;
    };
    for (const RelHon1Coluna& c : kRelHon1Colunas) {
        report::Item& it = valor(det, QStringLiteral("d_") + QLatin1String(c.chave), c.x, 0.3, c.w, 3.5, c.direita);
        // Long names wrap inside their column and the line grows.
        if (qstrcmp(c.chave, "Paciente") == 0 || qstrcmp(c.chave, "Procedimento") == 0 || qstrcmp(c.chave, "Convenio") == 0) it.setWordWrap(true);
    }
    m_i.insert(QStringLiteral("w_Status"), &det.addShape(268, 0.5, 2.8, 2.8, report::ShapeType::Rectangle));
    m_i.insert(QStringLiteral("w_status2"), &det.addShape(272, 0.5, 2.8, 2.8, report::ShapeType::Rectangle));
    rotulo(det, QStringLiteral("l_Glosa"), QStringLiteral("Glosa:"), 138, 4.2, 9, 3.5, true);
    valor(det, QStringLiteral("MOTIVOGLOSA"), 147, 4.2, 130, 3.5, false);

    report::Band& filme = det.addChild(4);
    filme.beforePrint = [this](report::Band&) { return m_filmeVisivel; };
    rotulo(filme, {}, QStringLiteral("Filme:"), relHon1Col("Procedimento").x, 0.3, 20, 3.5, true);
    for (const char* c : {"Total", "Ret", "Glosa", "Honor"})
        valor(filme, QStringLiteral("f_") + QLatin1String(c), relHon1Col(c).x, 0.3, relHon1Col(c).w, 3.5);

    report::Band& f1 = r.addGroupFooter(g1, 22);
    f1.beforePrint = [this](report::Band& b) { return rodape(b); };
    rotulo(f1, {}, QStringLiteral("Total do Médico:"), relHon1Col("Procedimento").x, 0.5, 40, 3.5, true);
    for (const char* c : {"Total", "Ret", "Glosa", "Honor"})
        valor(f1, QStringLiteral("med_") + QLatin1String(c), relHon1Col(c).x, 0.5, relHon1Col(c).w, 3.5, true, true);
    f1.addShape(relHon1Col("Qtde").x, 0.2, L - relHon1Col("Qtde").x, 0.1, report::ShapeType::HorizontalLine);
    rotulo(f1, QStringLiteral("c_Filme"), QStringLiteral("Total Filme:"), 0, 4.5, 16, 3.5, true);
    valor(f1, QStringLiteral("med_Filme"), 16, 4.5, 18, 3.5);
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
    const char* status[] = {"Faturado", "Enviado", "Recebido", "Glosado", "Glosa Definitiva"};
    const char* statusChave[] = {"w_1", "w_2", "w_5", "w_3", "w_4"};
    for (int k = 0; k < 5; ++k) {
        rotulo(f1, {}, QLatin1String(status[k]), k * 45.0, 12.5, 22, 3.5, true);
        valor(f1, QLatin1String(statusChave[k]), k * 45.0 + 22, 12.5, 18, 3.5);
    }
    report::Item& obs = f1.addMemo(0, 16.5, L, 3.5, [this] { return w_Obs.join(QLatin1Char('\n')); });
    obs.setFont(relHon1Fonte());

    report::Band& resumo = f1.addChild(4);
    resumo.autoStretch = true;
    resumo.beforePrint = [this](report::Band&) { return !m_textoResumos.isEmpty(); };
    resumo.addMemo(0, 0, L, 3.5, [this] { return m_textoResumos; }).setFont(report::Font(QStringLiteral("Courier New"), 7));

    // The end of the generation writes the export.
    report::Band& fim = r.addBand(report::BandType::Summary, 0.1);
    fim.beforePrint = [this](report::Band&) {
        if (relHon1Exporta() && m_exporta) honorario::gravaExportacao(honorario::arquivoExportacao(), m_exportacao);
        m_exportacao.clear();
        return false;
    };

    report::Band& rod = r.addBand(report::BandType::PageFooter, 8);
    rod.addShape(0, 0, L, 8, report::ShapeType::Rectangle).background = QColor(192, 192, 192);
    rotulo(rod, {}, QStringLiteral("Brenvoldt"), 1, 0.5, 40, 3.5, true);
    rotulo(rod, {}, QStringLiteral("www.brenvoldt.com.br"), 1, 4, 40, 3.5);
    rod.addSystemData(60, 0.5, 30, 3.5, report::SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).setFont(relHon1Fonte());
    rod.addSystemData(60, 4, 30, 3.5, report::SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).setFont(relHon1Fonte());
    valor(rod, QStringLiteral("Usuario"), 100, 0.5, 80, 3.5, false);
    rotulo(rod, {}, QStringLiteral("RelHonorarioGeral1"), 100, 4, 40, 3.5);
    rotulo(rod, {}, QStringLiteral("Página:"), 245, 2, 12, 3.5, true);
    rod.addSystemData(257, 2, 17, 3.5, report::SystemData::PageNumber).setFont(relHon1Fonte());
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
    m_par.clear();
    m_par.insert(QStringLiteral("mostrafilmehonmed"), LeParametro(QStringLiteral("mostrafilmehonmed")));
    m_exporta = relHon1Exporta();
    m_exportacao.clear();
    if (m_exporta) m_exportacao << honorario::cabecalhoExportacao();
    const auto ini = [](const char* chave) {
        const QString k = QLatin1String(chave);
        return (Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("honorario"), k) == QLatin1String("1"))
               || (Arquivos::IniUsuario && Arquivos::IniUsuario->readString(QStringLiteral("honorario"), k) == QLatin1String("1"));
    };
    m_resumoProc = ini("resumoprocedimento");
    m_resumoDepto = ini("resumodepartamento");
    m_filmeSimples = Arquivos::IniConfig
                     && Arquivos::IniConfig->readString(QStringLiteral("honorario"), QStringLiteral("filmesimples")) == QLatin1String("1");
    m_i[QStringLiteral("t_Ret")]->text = m_filmeSimples ? QStringLiteral("R. Filme") : QStringLiteral("Retencao");
    m_i[QStringLiteral("t_Glosa")]->text = m_filmeSimples ? QStringLiteral("Líquido") : QStringLiteral("Glosa");

    db::DataSet* e = DadosEmpresa()->Empresas;
    if (!e->active()) e->open();
    const auto emp = [e](const char* c) { return e->fieldByName(QLatin1String(c))->asString(); };
    m_colunasValor = emp("TIPORELHON") == QLatin1String("S") && emp("HONOINT") == QLatin1String("S");
    m_i[QStringLiteral("RazaoSocial")]->text = emp("RAZAOSOCIAL");
    m_i[QStringLiteral("CNPJ")]->text = emp("CNPJ");
    m_i[QStringLiteral("Endereco")]->text = emp("ENDERECO");
    m_i[QStringLiteral("Cidade")]->text = emp("CIDADE");
    m_i[QStringLiteral("Telefone")]->text = emp("TELEFONE");
    m_i[QStringLiteral("Email")]->text = emp("EMAIL");
    static_cast<report::ImageItem*>(m_i[QStringLiteral("Logo")])->image =
        QImage::fromData(e->fieldByName(QStringLiteral("LOGO"))->value().toByteArray());
    m_i[QStringLiteral("w_Titulo")]->text = w_Titulo;
    m_i[QStringLiteral("w_DataInicial")]->text = w_DataInicial;
    m_i[QStringLiteral("w_DataFinal")]->text = w_DataFinal;
    m_i[QStringLiteral("w_Conta1")]->text = w_Conta1;
    m_i[QStringLiteral("w_Conta2")]->text = w_Conta2;
    db::DataSet* v = DadosUsuarios()->Vendedor;
    m_i[QStringLiteral("Usuario")]->text = v && v->active() && !v->isEmpty() ? v->fieldByName(QStringLiteral("A_NOME"))->asString() : QString();
    const bool res = resumido();
    for (const char* c : {"Ord", "Data", "Hora", "CPS", "Tipo", "Paciente", "Codigo", "Procedimento", "Qtde"})
        m_i[QStringLiteral("t_") + QLatin1String(c)]->visible = !res;
    for (const char* c : {"t_Ret", "t_Total", "d_Ret", "d_Total", "f_Ret", "f_Total", "med_Total", "med_Ret"})
        m_i[QLatin1String(c)]->visible = m_colunasValor;

    cpsAnterior = -1;
    ordemAtendimento = 0;
    impostosProfissional = honorario::Impostos{};
    totalHonorarioProfissional = 0;
    totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
    m_valorGeral = m_retencaoGeral = m_glosaGeral = m_honGeral = m_filmeMed = 0;
    m_resumos.limpa();
    m_textoResumos.clear();
    if (!CPS->active()) CPS->open();
    CPS->first();
}

bool TRelHonorarioGeral1::detalhe()
{
    const db::Query& q = *CPS;
    m_item = honorario::itemDaLinha(q);
    m_val = honorario::calculaPorData(m_item);
    const auto t = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
    const auto d = [this](const char* c) -> QString& { return m_i[QStringLiteral("d_") + QLatin1String(c)]->text; };
    const double codigocps = q.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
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
    d("Honor") = par("mostrafilmehonmed") == QLatin1String("N") ? moeda(m_val.valorHon) : moeda(m_item.procMed);
    cpsAnterior = codigocps;
    m_filmeVisivel = m_item.filme > 0 && par("mostrafilmehonmed") != QLatin1String("N") && !resumido();
    m_i[QStringLiteral("f_Total")]->text = moeda(m_item.filme);
    m_i[QStringLiteral("f_Ret")]->text = moeda(m_val.retencaoFilme);
    m_i[QStringLiteral("f_Glosa")]->text = moeda(m_val.glosaFilme);
    m_i[QStringLiteral("f_Honor")]->text = moeda(m_item.filmeMed);
    const QString motivo = t("MOTIVOGLOSA");
    m_mostraMotivo = !motivo.isEmpty() && m_val.glosaProc > 0;
    m_i[QStringLiteral("l_Glosa")]->visible = m_mostraMotivo;
    m_i[QStringLiteral("MOTIVOGLOSA")]->text = m_mostraMotivo ? motivo : QString();

    // Taxes on the professional's share, procedure and film.
    honorario::Aliquotas a{};
    const char* aliq[] = {"H_IRRF", "H_PIS", "H_ISS", "H_COFINS", "H_CLS"};
    for (int k = 0; k < 5; ++k) {
        db::Field* f = q.fieldByName(QLatin1String(aliq[k]));
        a[k] = f->isNull() ? std::optional<double>() : std::optional<double>(f->asFloat());
    }
    honorario::somaImpostos(a, m_item.procMed, impostosProfissional);
    honorario::somaImpostos(a, m_item.filmeMed, impostosProfissional);
    totalHonorarioProfissional += relHon1R(m_val.honGeral);
    m_valorGeral += relHon1R(m_val.valorGeral);
    m_retencaoGeral += relHon1R(m_val.retencaoGeral);
    m_glosaGeral += relHon1R(m_val.glosaGeral);
    m_honGeral += relHon1R(m_val.honGeral);
    m_filmeMed += relHon1R(m_item.filmeMed);

    // Status markers and totals.
    QColor status = Qt::white;
    if (m_item.glosaDefinitiva != QLatin1String("S")) {
        if (m_val.glosaProc > 0) status = QColor(128, 0, 128);
        else if (m_item.pagoMedico) status = Qt::green;
        else if (m_item.fatura != 0) status = Qt::blue;
    } else {
        if (m_item.glosaTotal > 0) status = Qt::red;
        else if (m_item.fatura < 1) status = Qt::blue;
        else status = Qt::green;
    }
    const bool negado = status == QColor(128, 0, 128) || status == QColor(Qt::red);
    QColor status2 = Qt::white;
    if (negado && m_item.procMed + m_item.filmeMed > 0) status2 = m_item.fatura != 0 ? QColor(Qt::green) : QColor(Qt::blue);
    static_cast<report::ShapeItem*>(m_i[QStringLiteral("w_Status")])->background = status;
    static_cast<report::ShapeItem*>(m_i[QStringLiteral("w_status2")])->background = status2;
    const double parte = m_item.procMed + m_item.filmeMed;
    totalFaturado += parte;
    if (status == QColor(Qt::blue) || status2 == QColor(Qt::blue)) totalEnviado += parte;
    if (status == QColor(Qt::green) || status2 == QColor(Qt::green)) totalRecebido += parte;
    if (status == QColor(128, 0, 128)) totalGlosado += m_val.glosaProc;
    if (status == QColor(Qt::red)) totalGlosaDefinitiva += m_val.glosaProc;

    if (m_resumoProc) {
        if (!m_resumos.procedimentos.contains(m_item.codigoAmb)) {
            m_resumos.codigos << m_item.codigoAmb;
            m_resumos.procedimentos[m_item.codigoAmb].nome = m_val.nomeServico;
        }
        auto& p = m_resumos.procedimentos[m_item.codigoAmb];
        p.quantidade += m_item.quantidade;
        p.honGeral += relHon1R(m_val.honGeral);
        p.valorHon += relHon1R(m_val.valorHon);
    }
    if (m_exporta && relHon1Exporta()) m_exportacao << honorario::linhaExportacao(q, m_val);
    return !resumido();
}

bool TRelHonorarioGeral1::rodape(report::Band&)
{
    const auto t = [this](const QString& k) -> QString& { return m_i[k]->text; };
    t(QStringLiteral("med_Total")) = moeda(m_valorGeral);
    t(QStringLiteral("med_Ret")) = moeda(m_retencaoGeral);
    t(QStringLiteral("med_Glosa")) = moeda(m_glosaGeral);
    t(QStringLiteral("med_Honor")) = moeda(m_honGeral);
    m_i[QStringLiteral("c_Filme")]->visible = m_i[QStringLiteral("med_Filme")]->visible = m_filmeMed > 0;
    t(QStringLiteral("med_Filme")) = moeda(m_filmeMed);
    const double imposto = honorario::total(impostosProfissional);
    const bool comImposto = imposto > 0.01;
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) {
        t(QStringLiteral("wwww_") + QLatin1String(chaves[k])) = comImposto ? moeda(impostosProfissional[k]) : QString();
        m_i[QStringLiteral("c_") + QLatin1String(chaves[k])]->visible = comImposto;
    }
    for (const char* c : {"c_TotalImposto", "c_Liquido"}) m_i[QLatin1String(c)]->visible = comImposto;
    t(QStringLiteral("wwww_TotalImposto")) = comImposto ? moeda(imposto) : QString();
    t(QStringLiteral("wwww_LiquidoC")) = comImposto ? moeda(totalHonorarioProfissional - imposto) : QString();
    t(QStringLiteral("w_1")) = moeda(totalFaturado);
    t(QStringLiteral("w_2")) = moeda(totalEnviado);
    t(QStringLiteral("w_3")) = moeda(totalGlosado);
    t(QStringLiteral("w_4")) = moeda(totalGlosaDefinitiva);
    t(QStringLiteral("w_5")) = moeda(totalRecebido);
    // The procedure summary of this professional (child band).
    QStringList l;
    if (m_resumoProc && !m_resumos.codigos.isEmpty()) {
        using core::AlinhaDireita;
        using core::CompletaEspacos;
        l << QString() << QString()
          << CompletaEspacos(QStringLiteral("Cód. AMB"), 10) + CompletaEspacos(QStringLiteral("Procedimento/Serviço"), 30)
                 + AlinhaDireita(QStringLiteral("Qtde"), 10) + AlinhaDireita(QStringLiteral("Honorário"), 10)
                 + AlinhaDireita(QStringLiteral("Total"), 10)
          << QString(70, QLatin1Char('='));
        double g = 0, h = 0;
        for (const QString& c : m_resumos.codigos) {
            const auto& p = m_resumos.procedimentos[c];
            l << CompletaEspacos(c, 10) + CompletaEspacos(p.nome, 30) + AlinhaDireita(QString::number(p.quantidade, 'f', 0), 10)
                     + AlinhaDireita(moeda(p.honGeral), 10) + AlinhaDireita(moeda(p.valorHon), 10);
            g += p.honGeral;
            h += p.valorHon;
        }
        l << QString(70, QLatin1Char('=')) << AlinhaDireita(moeda(g), 60) + AlinhaDireita(moeda(h), 10);
    }
    m_textoResumos = l.join(QLatin1Char('\n'));
    m_resumos.limpa();
    // The next professional starts from nothing.
    impostosProfissional = honorario::Impostos{};
    totalHonorarioProfissional = 0;
    m_valorGeral = m_retencaoGeral = m_glosaGeral = m_honGeral = m_filmeMed = 0;
    return true;
}

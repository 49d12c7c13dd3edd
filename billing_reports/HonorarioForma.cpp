/*
 * Builds and fills the parts shared by two forms of a doctors' fee report, one by date on
 * landscape A4 and one by doctor on portrait A4. The constructor ties the report to the query CPS;
 * the monta functions then lay out the bands and register each item that changes under a text key
 * in m_i. inicioComum writes through those keys, so the layout must be complete before it runs; it
 * also reads the settings, clears the totals and opens the query. For each row, m_item and m_val
 * must be set before the film, status and summary functions, which read them. The summaries gather
 * in m_resumos until textoResumos turns them into text and empties them.
 */
#include "billing_reports/HonorarioForma.h"

#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace honorario {

// Returns the statement as a list of lines, so a line can be replaced by its index. Entries 13 to
// 15 are blank and stand after the last join, where a WHERE clause is valid; the form by doctor
// has one more blank at 16, before its ORDER BY at 17. Adding or removing an entry above them
// shifts these positions.
QStringList sqlRelatorio(bool porData)
{
    // LEFT keeps a fee whose insurer, doctor, specialty or patient has no record, with those
    // columns null; INNER drops the row. The joins to SERVICOS, MATMED, FECHAMENTO and MOTIVOGLOSA
    // stay LEFT in both forms, because a row may have no match there.
    const QString junta = porData ? QStringLiteral("LEFT") : QStringLiteral("INNER");
    // DHE decides which table names the item: 'M' looks in MATMED and anything else in SERVICOS.
    // IS DISTINCT FROM makes a null DHE count as a service, where a plain <> would match nothing.
    // DOCUMENTO takes the first that is not blank of CPF and birth certificate, else the identity
    // card, and TIPO_DOCUMENTO repeats the same tests so that label and number agree.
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
        // This order keeps the rows of one doctor together, then those of one company, type,
        // insurer and attendance within it. Groups that break on these fields rely on it.
        l << QString()
          << QStringLiteral("ORDER BY HONORARIO.A_MEDICOS, HONORARIO.EMPRESA, HONORARIO.TIPO, HONORARIO.CONVENIO,HONORARIO.CODIGOCPS, "
                            "HONORARIO.TRATAMENTO, HONORARIO.DHE DESC, HONORARIO.DATA");
    }
    return l;
}

// Copies the current row of the query into a plain Item, so the calculations need no access to the
// database. Each field is looked up by name and must therefore be in the select list of
// sqlRelatorio.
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
    // Only the presence of the date counts, not its value. DATAPAGMEDICO comes through the LEFT
    // JOIN to FECHAMENTO, so a fee with no matching closing reads as not paid to the doctor.
    i.pagoMedico = !q.fieldByName(QLatin1String("DATAPAGMEDICO"))->isNull();
    i.recebido = !q.fieldByName(QLatin1String("DATARECEBIMENTO"))->isNull();
    return i;
}

// Reads the insurer's five tax rates. A null field becomes an empty optional, which keeps "no rate
// given" apart from a rate of 0.
Aliquotas aliquotasDaLinha(const db::Query& q)
{
    Aliquotas a{};
    // The position in this list is the index in Aliquotas: 0 is IRRF, 1 PIS, 2 ISS, 3 COFINS and 4
    // CLS. It differs from the order of the columns in the statement, so code that indexes the
    // rates must follow this one.
    const char* campos[] = {"H_IRRF", "H_PIS", "H_ISS", "H_COFINS", "H_CLS"};
    for (size_t k = 0; k < a.size(); ++k) {
        db::Field* f = q.fieldByName(QLatin1String(campos[k]));
        a[k] = f->isNull() ? std::optional<double>() : std::optional<double>(f->asFloat());
    }
    return a;
}

namespace {

constexpr double kFormaFonte = 6.5;

report::Font formaFonte(bool negrito = false) { return report::Font(QStringLiteral("Arial"), kFormaFonte, negrito); }

// A setting of section "honorario" that is on in config.ini or in user.ini.
bool formaIniLigada(const char* chave, bool tambemUsuario)
{
    const QString k = QLatin1String(chave);
    // A null file counts as off, as does a missing key or any value other than exactly "1".
    const auto le = [&k](os::IniFile* ini) {
        return ini && ini->readString(QStringLiteral("honorario"), k, QStringLiteral("0")) == QLatin1String("1");
    };
    return le(Arquivos::IniConfig.get()) || (tambemUsuario && le(Arquivos::IniUsuario.get()));
}

}  // namespace

// CPS is a plain pointer to the query that m_consulta owns, so it must not be deleted or used
// after the form is gone. The query is only prepared here; its parameters CONSULTA and HONGLOSA
// have to be bound before inicioComum opens it.
FormaHonorario::FormaHonorario(bool porData, std::span<const Coluna> colunas, double largura)
    : m_rel(std::make_unique<report::Report>()), m_consulta(std::make_unique<db::Query>()), m_colunas(colunas), m_largura(largura)
{
    CPS = m_consulta.get();
    CPS->setDatabase(SGBD()->Fatura);
    CPS->setTransaction(SGBD()->TransFatura);
    CPS->setSql(sqlRelatorio(porData));
    m_rel->title = QStringLiteral("Relatório do Morquin");
    m_rel->setPage(report::Paper::A4, porData ? report::Orientation::Landscape : report::Orientation::Portrait, {10, 10, 10, 10});
    m_rel->setDataSet(CPS);
}

FormaHonorario::~FormaHonorario() = default;

// The title text works as a switch: any title other than these two, an empty one included, gives
// the summarised form. Rewording either title where it is set without changing it here would
// change the report's behaviour.
bool FormaHonorario::resumido() const
{
    return w_Titulo != QStringLiteral("Honorários Médicos") && w_Titulo != QStringLiteral("Pagamento de Médicos");
}

// Serves the company parameters that inicioComum loaded. A name left out of the list given to
// inicioComum yields an empty string, not a read from the database.
QString FormaHonorario::par(const char* nome) const { return m_par.value(QString::fromUtf8(nome)); }

double FormaHonorario::arred(double v) { return core::Arredonda(v, 2); }

// Adds a fixed text to the band. With an empty key the item is not registered and can't be reached
// later through item; a key used twice leaves only the newer item reachable.
report::Item& FormaHonorario::rotulo(report::Band& b, const QString& chave, const QString& texto, double x, double y, double w, double h,
                                     bool negrito, bool direita)
{
    report::Item& it = b.addLabel(x, y, w, h, texto, formaFonte(negrito));
    if (direita) it.setAlign(report::Align::Right);
    if (!chave.isEmpty()) m_i.insert(chave, &it);
    return it;
}

// Adds an item with no text, to be filled through texto under its key once the data is known.
report::Item& FormaHonorario::valor(report::Band& b, const QString& chave, double x, double y, double w, double h, bool direita,
                                    bool negrito)
{
    report::Item& it = b.addLabel(x, y, w, h, QString(), formaFonte(negrito));
    if (direita) it.setAlign(report::Align::Right);
    m_i.insert(chave, &it);
    return it;
}

// The key must already have been registered while the bands were built, since the pointer found is
// dereferenced at once.
report::Item& FormaHonorario::item(const QString& chave) { return *m_i.value(chave); }

// Gives a reference to the item's own text, so assigning to the result changes what is printed.
QString& FormaHonorario::texto(const QString& chave) { return item(chave).text; }

// Finds a column by its key. An unknown key gives the first column, so a form without that column
// still gets a position; the list must hold at least one column.
const Coluna& FormaHonorario::col(const char* chave) const
{
    for (const Coluna& c : m_colunas)
        if (qstrcmp(c.chave, chave) == 0) return c;
    return m_colunas.front();
}

// Switches the items and leaves the band's own settings alone. It overrides every item's
// visibility, so an item hidden on its own has to be hidden again after a call with true.
void FormaHonorario::mostraItens(report::Band& b, bool mostra)
{
    for (const auto& it : b.items()) it->visible = mostra;
}

// Lays out the heading and registers the keys that inicioComum fills, among them the logo and the
// title. The name stops 40 short of the right edge and the logo takes the last 30: with a width of
// 190 the name ends at 150 and the logo starts at 160.
void FormaHonorario::montaEmpresa(report::Band& cab)
{
    const double L = m_largura;
    valor(cab, QStringLiteral("RazaoSocial"), 0, 0, L - 40, 5, false, true).font.size = 10;
    rotulo(cab, {}, QStringLiteral("CNPJ:"), 0, 5, 12, 3.5);
    valor(cab, QStringLiteral("CNPJ"), 12, 5, 50, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Endereço:"), 0, 8.5, 12, 3.5);
    valor(cab, QStringLiteral("Endereco"), 12, 8.5, 115, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Cidade..:"), 0, 12, 12, 3.5);
    valor(cab, QStringLiteral("Cidade"), 12, 12, 60, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Telefone:"), 75, 12, 12, 3.5);
    valor(cab, QStringLiteral("Telefone"), 87, 12, 35, 3.5, false);
    rotulo(cab, {}, QStringLiteral("E-mail..:"), 0, 15.5, 12, 3.5);
    valor(cab, QStringLiteral("Email"), 12, 15.5, 115, 3.5, false);
    m_i.insert(QStringLiteral("Logo"), &cab.addImage(L - 30, 0, 30, 15, QImage()));
    valor(cab, QStringLiteral("w_Titulo"), 0, 19.5, L, 5, false, true).setAlign(report::Align::Center).font.size = 10;
}

// Builds the titles and the detail line from the same column list, which keeps each value under
// its title. The prefixes t_ and d_ keep the two items of one column apart in m_i. quebra names
// the columns whose text may wrap.
void FormaHonorario::montaColunas(report::Band& titulo, report::Band& det, std::initializer_list<const char*> quebra)
{
    // The company's colour behind the column titles, when it has one.
    m_i.insert(QStringLiteral("CorTitulo"), &titulo.addShape(0, 0, m_largura, 4.5, report::ShapeType::Rectangle, 0));
    for (const Coluna& c : m_colunas)
        rotulo(titulo, QStringLiteral("t_") + QLatin1String(c.chave), QString::fromUtf8(c.titulo), c.x, 0.5, c.w, 3.5, true, c.direita);
    titulo.addShape(0, 4.2, m_largura, 0.1, report::ShapeType::HorizontalLine);
    for (const Coluna& c : m_colunas) {
        report::Item& it = valor(det, QStringLiteral("d_") + QLatin1String(c.chave), c.x, 0.3, c.w, 3.5, c.direita);
        // Long names wrap inside their column and the line grows.
        for (const char* q : quebra)
            if (qstrcmp(c.chave, q) == 0) it.setWordWrap(true);
    }
    // The two status marks sit side by side at the right edge: with a width of 190 they cover 184
    // to 186.8 and 187.2 to 190. A column that reaches into the last 6 would run under them.
    m_i.insert(QStringLiteral("w_Status"), &det.addShape(m_largura - 6, 0.5, 2.8, 2.8, report::ShapeType::Rectangle));
    m_i.insert(QStringLiteral("w_status2"), &det.addShape(m_largura - 2.8, 0.5, 2.8, 2.8, report::ShapeType::Rectangle));
    // The reason for a denial goes on a second row, starting below the procedure column and
    // running to the right edge. motivoGlosa decides for each row whether it shows.
    const double x = col("Procedimento").x;
    rotulo(det, QStringLiteral("l_Glosa"), QStringLiteral("Glosa:"), x, 4.2, 9, 3.5, true);
    valor(det, QStringLiteral("MOTIVOGLOSA"), x + 9, 4.2, m_largura - x - 9, 3.5, false);
}

// Adds a child band under the detail for the film amounts, each placed at the column whose key it
// shares, so the film lines up with the procedure above it. The band is returned so that the
// caller can control when it prints; textosFilme fills it and needs it built first.
report::Band& FormaHonorario::montaFilme(report::Band& det)
{
    report::Band& filme = det.addChild(4);
    rotulo(filme, {}, QStringLiteral("Filme:"), col("Procedimento").x, 0.3, 20, 3.5, true);
    for (const char* c : {"Total", "Ret", "Glosa", "Honor"})
        valor(filme, QStringLiteral("f_") + QLatin1String(c), col(c).x, 0.3, col(c).w, 3.5);
    return filme;
}

// Builds the page footer. The background shape spans the whole band and is registered as
// CorRodape, which inicioComum colours, so a form that calls inicioComum needs this footer.
void FormaHonorario::montaRodape(const QString& forma)
{
    const double L = m_largura;
    report::Band& rod = m_rel->addBand(report::BandType::PageFooter, 8);
    m_i.insert(QStringLiteral("CorRodape"), &rod.addShape(0, 0, L, 8, report::ShapeType::Rectangle));
    rotulo(rod, {}, QStringLiteral("Brenvoldt"), 1, 0.5, 40, 3.5, true);
    rotulo(rod, {}, QStringLiteral("www.brenvoldt.com.br"), 1, 4, 40, 3.5);
    rod.addSystemData(45, 0.5, 30, 3.5, report::SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).setFont(formaFonte());
    rod.addSystemData(45, 4, 30, 3.5, report::SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).setFont(formaFonte());
    valor(rod, QStringLiteral("Usuario"), 78, 0.5, 60, 3.5, false);
    rotulo(rod, {}, forma, 78, 4, 40, 3.5);
    rotulo(rod, {}, QStringLiteral("Página:"), L - 30, 2, 12, 3.5, true);
    rod.addSystemData(L - 18, 2, 17, 3.5, report::SystemData::PageNumber).setFont(formaFonte());
}

// Prepares one print: reads the named parameters afresh, fills the heading, resets what an earlier
// print left and places the query on its first row. Besides the keys of the shared bands, it
// writes w_DataInicial, w_DataFinal, w_Conta1 and w_Conta2, which the form must have registered.
void FormaHonorario::inicioComum(std::initializer_list<const char*> parametros)
{
    m_par.clear();
    for (const char* n : parametros) m_par.insert(QString::fromUtf8(n), LeParametro(QString::fromUtf8(n)));
    m_resumoProc = formaIniLigada("resumoprocedimento", true);
    m_resumoDepto = formaIniLigada("resumodepartamento", true);
    // This setting is read from config.ini alone; the two before it can also be turned on in
    // user.ini.
    m_filmeSimples = formaIniLigada("filmesimples", false);

    // The company of the heading and its choices.
    db::DataSet* e = DadosEmpresa()->Empresas;
    // Opens the company data if needed but does not move in it: the heading uses the row it is on.
    if (!e->active()) e->open();
    const auto emp = [e](const char* c) { return core::TextoImpresso(QLatin1String(c), e->fieldByName(QLatin1String(c))->asString()); };
    // Both company fields must be "S"; one alone leaves the option off.
    m_colunasValor = emp("TIPORELHON") == QLatin1String("S") && emp("HONOINT") == QLatin1String("S");
    texto(QStringLiteral("RazaoSocial")) = emp("RAZAOSOCIAL");
    texto(QStringLiteral("CNPJ")) = emp("CNPJ");
    texto(QStringLiteral("Endereco")) = emp("ENDERECO");
    texto(QStringLiteral("Cidade")) = emp("CIDADE");
    texto(QStringLiteral("Telefone")) = emp("TELEFONE");
    texto(QStringLiteral("Email")) = emp("EMAIL");
    // The report colour of the company (a colour number): behind the column
    // titles and the page footer; without one the titles stay on white and
    // the footer silver.
    bool corOk = false;
    const QString corTexto = emp("CORRELATORIO").trimmed();
    // An empty text skips the conversion and leaves corOk false, so it ends like an unreadable
    // one: with an invalid colour, which the lines below test through isValid.
    QColor cor = corTexto.isEmpty() ? QColor() : ui::colorFromString(corTexto, &corOk);
    if (!corOk) cor = QColor();
    report::Item& fundoTitulo = item(QStringLiteral("CorTitulo"));
    fundoTitulo.visible = cor.isValid();
    fundoTitulo.background = fundoTitulo.color = cor;
    report::Item& fundoRodape = item(QStringLiteral("CorRodape"));
    fundoRodape.background = cor.isValid() ? cor : QColor(192, 192, 192);
    fundoRodape.color = QColor(Qt::black);
    // The cast is unchecked and relies on montaEmpresa having stored an image item under this key.
    // An empty LOGO field gives a null image.
    static_cast<report::ImageItem&>(item(QStringLiteral("Logo"))).image =
        QImage::fromData(e->fieldByName(QStringLiteral("LOGO"))->value().toByteArray());
    texto(QStringLiteral("w_Titulo")) = w_Titulo;
    texto(QStringLiteral("w_DataInicial")) = w_DataInicial;
    texto(QStringLiteral("w_DataFinal")) = w_DataFinal;
    texto(QStringLiteral("w_Conta1")) = w_Conta1;
    texto(QStringLiteral("w_Conta2")) = w_Conta2;
    db::DataSet* v = DadosUsuarios()->Vendedor;
    // The name is read only from an open user table that has a row; otherwise the footer leaves
    // the user blank.
    texto(QStringLiteral("Usuario")) = v && v->active() && !v->isEmpty() ? v->fieldByName(QStringLiteral("A_NOME"))->asString() : QString();

    // Without these resets a second print from the same object would add to the sums of the first.
    cpsAnterior = -1;
    ordemAtendimento = 0;
    impostosProfissional = Impostos{};
    totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
    m_resumos.limpa();
    // A query that is already open is only rewound, not run again. After a change to its text or
    // parameters it must be closed first, or the old rows print.
    if (!CPS->active()) CPS->open();
    CPS->first();
}

// Fills the heading of a professional from the current row and starts the totals again from zero.
// The previous professional's totals must therefore be printed before this runs.
void FormaHonorario::cabecalhoProfissionalComum()
{
    const auto t = [this](const char* c) { return CPS->fieldByName(QLatin1String(c))->asString(); };
    texto(QStringLiteral("w_Medicos")) = t("A_MEDICOS") + QStringLiteral(" - ") + t("MEDICO");
    for (const char* c : {"NOME", "A_CREMEB", "UFCREMEB", "EMPRESA1"}) texto(QLatin1String(c)) = t(c);
    totalFaturado = totalEnviado = totalGlosado = totalGlosaDefinitiva = totalRecebido = 0;
    cpsAnterior = -1;
    ordemAtendimento = 0;
}

// The total and the fee come straight from the row, while the retention and the denied part come
// from the calculation in m_val; both must belong to the current row.
void FormaHonorario::textosFilme()
{
    texto(QStringLiteral("f_Total")) = moeda(m_item.filme);
    texto(QStringLiteral("f_Ret")) = moeda(m_val.retencaoFilme);
    texto(QStringLiteral("f_Glosa")) = moeda(m_val.glosaFilme);
    texto(QStringLiteral("f_Honor")) = moeda(m_item.filmeMed);
}

// Shows or clears the reason for a denial. The label is hidden but the value is only emptied, so
// the text of an earlier row can't remain on a line without a reason.
void FormaHonorario::motivoGlosa(bool mostra)
{
    m_mostraMotivo = mostra;
    item(QStringLiteral("l_Glosa")).visible = mostra;
    texto(QStringLiteral("MOTIVOGLOSA")) = mostra ? CPS->fieldByName(QStringLiteral("MOTIVOGLOSA"))->asString() : QString();
}

namespace {

// Gives the fill colour of a mark; a line with no mark falls out of the switch to white.
QColor formaCor(Marca m)
{
    switch (m) {
    case Marca::Glosada: return QColor(128, 0, 128);
    case Marca::GlosaDefinitiva: return QColor(Qt::red);
    case Marca::Paga: return QColor(Qt::green);
    case Marca::Enviada: return QColor(Qt::blue);
    case Marca::Nenhuma: break;
    }
    return QColor(Qt::white);
}

// A denial shows through the fill as well as the colour, so a grey print
// tells it apart: hatched diagonally while it may still be recovered,
// cross-hatched once final.
report::BrushStyle formaPincel(Marca m)
{
    if (m == Marca::Glosada) return report::BrushStyle::BDiagonal;
    if (m == Marca::GlosaDefinitiva) return report::BrushStyle::Cross;
    return report::BrushStyle::Solid;
}

}  // namespace

// Sets both status marks for the current row and returns them for somaStatus. The items are reused
// from row to row, so colour, fill and shape are all set each time. The second mark depends on the
// first.
std::pair<Marca, Marca> FormaHonorario::marcaStatus()
{
    const Marca s = marcaDaLinha(m_item, m_val);
    const Marca s2 = segundaMarca(s, m_item);
    auto& m1 = static_cast<report::ShapeItem&>(item(QStringLiteral("w_Status")));
    auto& m2 = static_cast<report::ShapeItem&>(item(QStringLiteral("w_status2")));
    m1.background = formaCor(s);
    m2.background = formaCor(s2);
    m1.brush = formaPincel(s);
    m2.brush = formaPincel(s2);
    // Paid is a rectangle and sent an ellipse in either position, which tells these two solid
    // fills apart in a grey print. For the other marks the first position draws an ellipse and the
    // second a rectangle.
    m1.shape = s == Marca::Paga ? report::ShapeType::Rectangle : report::ShapeType::Ellipse;
    m2.shape = s2 == Marca::Enviada ? report::ShapeType::Ellipse : report::ShapeType::Rectangle;
    return {s, s2};
}

// Adds one row to the professional's totals. Sent and received accept either mark, so a row marked
// as both adds to both. Denials look at the first mark alone and add the denied amount instead of
// parte: with Glosada and Enviada, parte 100 and glosaProc 30, totalEnviado grows by 100 and
// totalGlosado by 30.
void FormaHonorario::somaStatus(Marca s, Marca s2, double parte)
{
    if (s == Marca::Enviada || s2 == Marca::Enviada) totalEnviado += parte;
    if (s == Marca::Paga || s2 == Marca::Paga) totalRecebido += parte;
    if (s == Marca::Glosada) totalGlosado += m_val.glosaProc;
    if (s == Marca::GlosaDefinitiva) totalGlosaDefinitiva += m_val.glosaProc;
}

// Adds the current row to the summaries that are switched on. Amounts are rounded to cents before
// they are added, so a sum matches the rounded lines: two fees of 10.004 give 20.00, not 20.008.
void FormaHonorario::somaResumos(double codigocps)
{
    if (m_resumoProc) {
        const QString codigo = m_item.codigoAmb;
        // codigos keeps the order in which codes first appear, which is the order of printing. The
        // test has to come before the entry is created by the square brackets, or the code would
        // never be listed. The name stays that of the first row with the code.
        if (!m_resumos.procedimentos.contains(codigo)) {
            m_resumos.codigos << codigo;
            m_resumos.procedimentos[codigo].nome = m_val.nomeServico;
        }
        auto& p = m_resumos.procedimentos[codigo];
        p.quantidade += m_item.quantidade;
        p.honGeral += arred(m_val.honGeral);
        p.valorHon += arred(m_val.valorHon);
    }
    if (m_resumoDepto) {
        // The department of the user who registered the attendance.
        db::Query dep(SGBD()->Fatura, SGBD()->TransFatura);
        dep.setSql(QStringLiteral("SELECT DEPTO.NOME FROM CPS1 INNER JOIN USUARIOS ON (USUARIOS.CODIGO = CPS1.CODIGO) INNER JOIN DEPTO ON "
                                  "(DEPTO.DEPTO = USUARIOS.DEPTO) WHERE CODIGOCPS = :CODIGOCPS"));
        dep.setParam(QStringLiteral("CODIGOCPS"), codigocps);
        dep.open();
        // An attendance with no user, no department or an unnamed department is left out, so this
        // summary can add up to less than the report.
        if (!dep.eof() && !dep.field(0)->asString().isEmpty()) {
            const QString nome = dep.field(0)->asString();
            // As with the codes above, the name must be listed before the next line creates its
            // entry.
            if (!m_resumos.porDepto.contains(nome)) m_resumos.deptos << nome;
            m_resumos.porDepto[nome].first += arred(m_val.recebido);
            m_resumos.porDepto[nome].second += arred(m_val.honGeral);
        }
    }
}

// Turns the gathered summaries into lines of text and then empties them, so a second call returns
// an empty string until more rows are added. Columns are aligned by counting characters and need a
// fixed-pitch font to line up. porData changes only the headings and the total line.
QString FormaHonorario::textoResumos(bool porData)
{
    using core::AlinhaDireita;
    using core::CompletaEspacos;
    QStringList l;
    if (m_resumoProc && !m_resumos.codigos.isEmpty()) {
        l << QString() << QString();
        l << CompletaEspacos(QStringLiteral("Cód. AMB"), 10) + CompletaEspacos(QStringLiteral("Procedimento/Serviço"), 30)
                 + AlinhaDireita(QStringLiteral("Qtde"), 10)
                 + AlinhaDireita(porData ? QStringLiteral("Honorário") : QStringLiteral("HM Interno"), 10)
                 + AlinhaDireita(porData ? QStringLiteral("Total") : QStringLiteral("HM Total"), 10);
        // The rule is as long as the five columns together: 10 + 30 + 10 + 10 + 10 = 70.
        l << QString(70, QLatin1Char('='));
        double g = 0, h = 0;
        for (const QString& c : m_resumos.codigos) {
            const auto& p = m_resumos.procedimentos[c];
            // The quantity prints without decimals, although the sum itself may hold a fraction.
            l << CompletaEspacos(c, 10) + CompletaEspacos(p.nome, 30) + AlinhaDireita(QString::number(p.quantidade, 'f', 0), 10)
                     + AlinhaDireita(moeda(p.honGeral), 10) + AlinhaDireita(moeda(p.valorHon), 10);
            g += p.honGeral;
            h += p.valorHon;
        }
        l << QString(70, QLatin1Char('='));
        // Both variants fill 60 characters, so the first total ends under the fourth column: the
        // label has 18 characters and the amount takes the other 42. The second total fills the
        // last 10.
        l << (porData ? AlinhaDireita(moeda(g), 60) : QStringLiteral("Total c/ Impostos:") + AlinhaDireita(moeda(g), 42))
                 + AlinhaDireita(moeda(h), 10);
    }
    if (m_resumoDepto && !m_resumos.deptos.isEmpty()) {
        l << QString() << QString();
        l << CompletaEspacos(QStringLiteral("Departamento"), 40) + AlinhaDireita(QStringLiteral("Recebido"), 10)
                 + AlinhaDireita(QStringLiteral("Valor"), 10);
        // The widths here are 40 + 10 + 10 = 60; the total line pads the received sum to 50 to end
        // under its column.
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

}  // namespace honorario

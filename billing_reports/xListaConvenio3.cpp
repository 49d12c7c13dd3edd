/*
 * Builds the one-insurer summary sheet and fills it from three queries. The constructor lays out
 * the bands once and gives most items a function instead of a text, so the queries are read only
 * when the report is laid out. That fixes the order in Documento(): set the insurer, open
 * Convenio, stop if it has no row, open the two lists, lay out, close. Specialties and services
 * meet in w_EspServ(), which walks both queries and has colunasEspServ() set them side by side as
 * fixed-width text.
 */
#include "billing_reports/xListaConvenio3.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <algorithm>

#include "billing_reports/Impressos.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"

using impresso::campo;

namespace {

// A stored note (rich or plain text) as the HTML a rich-text item prints.
QString listaConv3Html(const QString& guardado)
{
    // Blank notes leave early because QTextDocument::toHtml() returns a complete HTML page even
    // for an empty document, so the result would not be empty.
    if (guardado.trimmed().isEmpty()) return {};
    QTextDocument doc;
    text::rtfToDocument(guardado, &doc);
    return doc.toHtml();
}

// Only the exact text "S" gives SIM. An empty field, "N" or a lower-case "s" gives NÃO, so a flag
// that was not filled in reads as a no on the sheet.
QString listaConv3SimNao(db::Query* q, const char* nome)
{
    return campo(q, nome) == QLatin1String("S") ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}

// The parts that are filled, joined by ", ": an insurer without a fee table
// prints nothing rather than a lone comma.
QString listaConv3Junta(const QString& a, const QString& b)
{
    // "Tabela A" and "Real" give "Tabela A, Real"; "" and "Real" give just "Real"; two empty parts
    // leave the list empty, and join() then returns an empty string.
    QStringList partes;
    for (const QString& p : {a, b})
        if (!p.isEmpty()) partes << p;
    return partes.join(QStringLiteral(", "));
}

// The company's report colour (EMPRESAS.CORRELATORIO, a number kept as
// text); light grey when it is empty or no number.
QColor listaConv3CorRodape()
{
    const QString texto = campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO");
    // `ok` starts false because an empty text skips the conversion; the return line then falls to
    // the grey without a test of its own.
    bool ok = false;
    const QColor cor = texto.isEmpty() ? QColor() : ui::colorFromString(texto, &ok);
    return ok && cor.isValid() ? cor : QColor(0xE4, 0xE4, 0xE4);
}

}  // namespace

// The layout is built once and reused for each insurer. The text functions handed to the items
// capture `this` or pointers by value, since they run after the constructor's locals are gone. The
// helpers titulo, rotulo and valor capture locals by reference and may only be called in here.
TListaConvenio3::TListaConvenio3(QObject* owner) : QObject(owner), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(QStringLiteral("ListaConvenio3"));
    TSGBD* s = SGBD();
    Convenio = new db::Query(s->Fatura, s->TransFatura, this);
    // TABELAHON is joined three times and MOEDAS four times, once per role, so the aliases are
    // what tells the columns apart: A_NOME1 is the fee currency, A_NOME2 the tax table's, A_NOME3
    // the exams' and A_NOME4 the X-rays'. The joins are outer joins because an insurer with one of
    // these codes unset must still return its row; otherwise Documento() would take it for
    // missing.
    Convenio->setSql(QStringList{
        QStringLiteral("SELECT Convenio.CONVENIO, Convenio.A_NOME, Convenio.CODCRED, Convenio.REVISAO, Convenio.AMBULATORIO, Convenio.EMERGENCIA,"),
        QStringLiteral("Convenio.INTERNAMENTO, Convenio.CONSULTA, Convenio.CONSULTA1, Convenio.FILME, TabHon.DESCRICAO, MoeHon.A_NOME AS A_NOME1,"),
        QStringLiteral("TabTaxa.DESCRICAO AS DESCRICAO1, MoeTaxa.A_NOME AS A_NOME2, MoeExame.A_NOME AS A_NOME3, MoeRx.A_NOME AS A_NOME4,"),
        QStringLiteral("TabHier.DESCRICAO AS NOMEHIREARQUIZADA, Convenio.TABCBHPM, Convenio.MATMEDOBS, Convenio.CODMAT, Convenio.CODESP,"),
        QStringLiteral("Convenio.CODCONTR, Convenio.CODMED, Convenio.CODEMERG, Convenio.CODORTPROT, Convenio.NOTAFISCAL, Convenio.IRRF, Convenio.ANS,"),
        QStringLiteral("Convenio.LIMITEENVIOFATURA, Convenio.DIAENTREGA, Convenio.DIAENTREGA1, Convenio.ENDERECO1, Convenio.BAIRRO1, Convenio.CIDADE1,"),
        QStringLiteral("Convenio.UF1, Convenio.CEP1, Convenio.LIMITERECEBFATURA, Convenio.DATACONTRATOINI, Convenio.DATAPROXIMANEGOC,"),
        QStringLiteral("Convenio.DATACONTRATOFIM, Convenio.DIASGLOSA, Convenio.PREVPAGTOGLOSA, Convenio.OBSERVACAO"),
        QStringLiteral("FROM CONVENIO Convenio"),
        QStringLiteral("LEFT OUTER JOIN TABELAHON TabHon ON (TabHon.NUMERO = Convenio.TABHON)"),
        QStringLiteral("LEFT OUTER JOIN TABELAHON TabTaxa ON (TabTaxa.NUMERO = Convenio.TABTAXA)"),
        QStringLiteral("LEFT OUTER JOIN TABELAHON TabHier ON (TabHier.NUMERO = Convenio.TABCBHPM)"),
        QStringLiteral("LEFT OUTER JOIN MOEDAS MoeHon ON (MoeHon.A_CODMOE = Convenio.MOETABHON)"),
        QStringLiteral("LEFT OUTER JOIN MOEDAS MoeTaxa ON (MoeTaxa.A_CODMOE = Convenio.MOETABTAXA)"),
        QStringLiteral("LEFT OUTER JOIN MOEDAS MoeExame ON (MoeExame.A_CODMOE = Convenio.MOETABEXAME)"),
        QStringLiteral("LEFT OUTER JOIN MOEDAS MoeRx ON (MoeRx.A_CODMOE = Convenio.MOETABRX)"),
        QStringLiteral("WHERE Convenio.CONVENIO = :W_CONVENIO")});
    // A service row without a name of its own shows the code range it covers.
    Servicos = new db::Query(s->Fatura, s->TransFatura, this);
    // With codes 100 and 200 a nameless service reads "100 a 200"; with a null second code, or 100
    // twice, it reads "100". NULLIF turns a blank name into null so that COALESCE moves on to the
    // codes.
    Servicos->setSql(QStringList{
        QStringLiteral("SELECT COALESCE(NULLIF(TRIM(SERVICO), ''), TRIM(CODIGOAMB1) || IIF(CODIGOAMB2 IS NULL OR CODIGOAMB2 = CODIGOAMB1, '',"),
        QStringLiteral("' a ' || TRIM(CODIGOAMB2))) AS SERVICO, AUTORIZA"), QStringLiteral("FROM ServConvenio "),
        QStringLiteral("WHERE ServConvenio.CONVENIO = :CONVENIO"), QStringLiteral("ORDER BY INDICE")});
    Especialidade = new db::Query(s->Fatura, s->TransFatura, this);
    // The inner join drops a specialty whose code has no row in ESPECIALIDADE, since it would have
    // no name to print or to sort by.
    Especialidade->setSql(QStringList{
        QStringLiteral("SELECT EspecConvenio.ESPECIALIDADE, EspecConvenio.CODIGOAMB, Especialidade.NOME"),
        QStringLiteral("FROM EspecConvenio EspecConvenio"),
        QStringLiteral("INNER JOIN ESPECIALIDADE Especialidade ON ( EspecConvenio.ESPECIALIDADE = Especialidade.CODESP)"),
        QStringLiteral("WHERE EspecConvenio.CONVENIO = :CONVENIO"), QStringLiteral("ORDER BY Especialidade.NOME"), QStringLiteral("ASC")});
    // A bare pointer: m_relatorio keeps the ownership, so `ficha.relatorio` is valid only as long
    // as this object lives.
    ficha.relatorio = m_relatorio.get();
    w_Rodape1 = QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar");
    w_Rodape2 = QString();

    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Resumo Geral para Cobrança / Atendimento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Convenio);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const Font pequena(QStringLiteral("Arial"), 7);
    // The pointer is taken once, here, and copied into `emp`; the fields behind it are read at
    // each layout, so edited company data shows on the next sheet. The footer colour differs:
    // listaConv3CorRodape() asks DadosEmpresa() again each time.
    db::DataSet* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    const auto emp = [empresa](const char* c) { return campo(empresa, c); };

    // ---- page header: the company and the title
    Band& cab = r.addBand(BandType::PageHeader, 30);
    if (empresa) cab.addDbImage(0, 0, 28, 20, QStringLiteral("LOGO"), empresa);
    cab.addExpression(30, 0, L - 30, 6, [emp] { return emp("RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 12, true);
    cab.addExpression(30, 7, L - 30, 4, [emp] { return QStringLiteral("Endereço: ") + emp("ENDERECO"); }).font = normal;
    cab.addExpression(30, 11, 90, 4, [emp] { return QStringLiteral("Cidade..: ") + emp("CIDADE"); }).font = normal;
    cab.addExpression(122, 11, L - 122, 4, [emp] { return QStringLiteral("CNPJ: ") + emp("CNPJ"); }).font = normal;
    // Down to the title: a long e-mail address takes a second line.
    cab.addExpression(30, 15, 90, 7, [emp] { return QStringLiteral("E-mail..: ") + emp("EMAIL"); }).font = normal;
    cab.addExpression(122, 15, L - 122, 4, [emp] { return QStringLiteral("Telefone: ") + emp("TELEFONE"); }).font = normal;
    cab.addLabel(0, 22, L, 6, QStringLiteral("Resumo Geral para Cobrança / Atendimento"), Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Center;
    cab.addShape(0, 29, L, 0.3, ShapeType::HorizontalLine);

    // ---- the insurer
    Band& det = r.addBand(BandType::Detail, 150);
    det.autoStretch = true;
    const auto titulo = [&det, L](double y, const QString& texto) {
        Item& t = det.addLabel(0, y, L, 5, texto, Font(QStringLiteral("Arial"), 9, true));
        t.background = QColor(0xDD, 0xE4, 0xEE);
    };
    const auto rotulo = [&det, &negrito](double x, double y, double w, const QString& texto) { det.addLabel(x, y, w, 4.5, texto, negrito); };
    const auto valor = [&det, &normal](double x, double y, double w, std::function<QString()> f) {
        det.addExpression(x, y, w, 4.5, std::move(f)).font = normal;
    };
    // The closures keep `c` as a bare pointer. That works for string literals, which live as long
    // as the program; a name built at run time would be gone by the time of the layout.
    const auto coluna = [this](const char* c) { return [this, c] { return campo(Convenio, c); }; };
    const auto dataCol = [this](const char* c) { return [this, c] { return impresso::data(Convenio, c, "dd/MM/yyyy"); }; };

    det.addExpression(0, 0, L - 45, 8, [this] { return campo(Convenio, "CONVENIO") + QStringLiteral(" - ") + campo(Convenio, "A_NOME"); }).font =
        Font(QStringLiteral("Arial"), 14, true);
    det.addExpression(L - 45, 1, 45, 6, coluna("CODCRED")).setFont(Font(QStringLiteral("Arial"), 11, true)).align = Align::Right;

    titulo(10, QStringLiteral("Tabelas e Moedas utilizadas para Cobrança"));
    rotulo(0, 16, 24, QStringLiteral("Honorários:"));
    // Evaluated per layout, so the choice follows the current insurer. A TABCBHPM of 0 means no
    // hierarchical table and falls through to the fee table and its currency, either of which may
    // be empty.
    valor(24, 16, L - 24, [this] {
        // An insurer billed by a hierarchical table shows that table alone.
        const double hierarquica = impresso::numero(Convenio, "TABCBHPM");
        if (hierarquica != 0) return campo(Convenio, "NOMEHIREARQUIZADA");
        return listaConv3Junta(campo(Convenio, "DESCRICAO"), campo(Convenio, "A_NOME1"));
    });
    rotulo(0, 21, 24, QStringLiteral("Tabela Taxa:"));
    valor(24, 21, L - 24, [this] {
        // The note in brackets is added outside the join, so it prints even when both the table
        // and the currency are empty.
        return listaConv3Junta(campo(Convenio, "DESCRICAO1"), campo(Convenio, "A_NOME2")) + QStringLiteral(" (Conf. Tab. Anexo )");
    });
    rotulo(0, 26, 32, QStringLiteral("Moeda p/ Exames:"));
    valor(32, 26, 68, coluna("A_NOME3"));
    rotulo(100, 26, 36, QStringLiteral("Moeda p/ Radiologia:"));
    valor(136, 26, L - 136, coluna("A_NOME4"));
    rotulo(0, 31, 12, QStringLiteral("Filme:"));
    valor(12, 31, 28, [this] { return impresso::moeda(impresso::numero(Convenio, "FILME")); });
    rotulo(42, 31, 34, QStringLiteral("Periodo de Revisão:"));
    valor(76, 31, 18, coluna("REVISAO"));
    rotulo(100, 31, 10, QStringLiteral("AMB:"));
    valor(110, 31, 12, coluna("AMBULATORIO"));
    rotulo(124, 31, 10, QStringLiteral("EMG:"));
    valor(134, 31, 12, coluna("EMERGENCIA"));
    rotulo(148, 31, 8, QStringLiteral("INT:"));
    valor(156, 31, 12, coluna("INTERNAMENTO"));
    rotulo(0, 36, 20, QStringLiteral("Consultas"));
    rotulo(24, 36, 22, QStringLiteral("Ambulatório:"));
    valor(46, 36, 30, [this] { return impresso::moeda(impresso::numero(Convenio, "CONSULTA")); });
    rotulo(100, 36, 22, QStringLiteral("Emergência:"));
    valor(122, 36, 30, [this] { return impresso::moeda(impresso::numero(Convenio, "CONSULTA1")); });

    titulo(42, QStringLiteral("Materiais Especiais, Materiais Descartáveis e Medicamentos"));
    // A fixed box: a long note is cut at its bottom, as on the form.
    det.addRichText(0, 48, L, 12, [this] { return listaConv3Html(campo(Convenio, "MATMEDOBS")); });
    rotulo(0, 61, 18, QStringLiteral("Material:"));
    valor(18, 61, 42, coluna("CODMAT"));
    rotulo(64, 61, 26, QStringLiteral("Mat. Especial:"));
    valor(90, 61, 36, coluna("CODESP"));
    rotulo(130, 61, 20, QStringLiteral("Contraste:"));
    valor(150, 61, L - 150, coluna("CODCONTR"));
    rotulo(0, 66, 24, QStringLiteral("Medicamento:"));
    valor(24, 66, 36, coluna("CODMED"));
    rotulo(64, 66, 22, QStringLiteral("Cons. Emg.:"));
    valor(86, 66, 40, coluna("CODEMERG"));
    rotulo(130, 66, 20, QStringLiteral("Ort. Prot.:"));
    valor(150, 66, L - 150, coluna("CODORTPROT"));

    titulo(72, QStringLiteral("F A T U R A M E N T O"));
    rotulo(0, 78, 32, QStringLiteral("Emitir Nota Fiscal"));
    valor(32, 78, 14, [this] { return listaConv3SimNao(Convenio, "NOTAFISCAL"); });
    rotulo(64, 78, 16, QStringLiteral("I.R.R.F."));
    valor(80, 78, 14, [this] { return listaConv3SimNao(Convenio, "IRRF"); });
    rotulo(130, 78, 10, QStringLiteral("ANS"));
    valor(140, 78, 14, [this] { return listaConv3SimNao(Convenio, "ANS"); });
    rotulo(0, 83, 42, QStringLiteral("Dia de Entrega da Fatura"));
    valor(42, 83, 58, coluna("LIMITEENVIOFATURA"));
    rotulo(100, 83, 32, QStringLiteral("Dias preferênciais"));
    valor(132, 83, 14, coluna("DIAENTREGA"));
    det.addLabel(146, 83, 6, 4.5, QStringLiteral("e"), normal);
    valor(152, 83, 14, coluna("DIAENTREGA1"));
    rotulo(0, 88, 18, QStringLiteral("Endereço"));
    valor(18, 88, 92, coluna("ENDERECO1"));
    rotulo(112, 88, 14, QStringLiteral("Bairro:"));
    valor(126, 88, L - 126, coluna("BAIRRO1"));
    rotulo(0, 93, 14, QStringLiteral("Cidade:"));
    valor(18, 93, 70, coluna("CIDADE1"));
    rotulo(90, 93, 8, QStringLiteral("UF:"));
    valor(98, 93, 10, coluna("UF1"));
    rotulo(112, 93, 14, QStringLiteral("C.E.P.:"));
    valor(126, 93, 30, coluna("CEP1"));
    rotulo(0, 98, 38, QStringLiteral("Prazo para Pagamento"));
    valor(38, 98, L - 38, coluna("LIMITERECEBFATURA"));
    rotulo(0, 103, 32, QStringLiteral("Datas do Contrato"));
    rotulo(32, 103, 20, QStringLiteral("Assinatura:"));
    valor(52, 103, 22, dataCol("DATACONTRATOINI"));
    rotulo(76, 103, 30, QStringLiteral("Próx Negociação:"));
    valor(106, 103, 22, dataCol("DATAPROXIMANEGOC"));
    rotulo(130, 103, 30, QStringLiteral("Termino Contrato:"));
    valor(160, 103, L - 160, dataCol("DATACONTRATOFIM"));
    rotulo(0, 108, 30, QStringLiteral("Recurso de Glosa"));
    valor(30, 108, 60, coluna("DIASGLOSA"));
    rotulo(92, 108, 44, QStringLiteral("Prazo de Pagto. de Glosa"));
    valor(136, 108, L - 136, coluna("PREVPAGTOGLOSA"));

    titulo(114, QStringLiteral("Campos Obrigatórios no atendimento"));
    // Read at layout time: the opener has to fill `ficha.camposObrigatorios` before it calls
    // Documento(), one entry per printed line.
    det.addMemo(0, 120, L, 9, [this] { return ficha.camposObrigatorios.join(QLatin1Char('\n')); }).font = normal;
    // Replaces the 150 given when the band was added. The memo above ends at 120 + 9 = 129, so 130
    // closes the band just under it, and autoStretch is on for a longer list.
    det.height = 130;

    // ---- observations, as long as they are
    Band& obs = det.addChild(14);
    obs.autoStretch = true;
    Item& tObs = obs.addLabel(0, 1, L, 5, QStringLiteral("Observações"), negrito);
    tObs.background = QColor(0xDD, 0xE4, 0xEE);
    obs.addRichText(0, 7, L, 6, [this] { return listaConv3Html(campo(Convenio, "OBSERVACAO")); });

    // ---- the authorised specialties and services side by side
    Band& sum = r.addBand(BandType::Summary, 16);
    sum.autoStretch = true;
    const Font mono(QStringLiteral("Courier New"), 8);
    // The headings over the memo's columns: 50 and 41 characters of its font.
    const double passo = metrics::textWidth(QString(50, QLatin1Char('M')), mono);
    const double servico = metrics::textWidth(QString(41, QLatin1Char('M')), mono);
    Item& tEsp = sum.addLabel(0, 2, passo, 5, QStringLiteral("Especialidades Autorizadas"), negrito);
    tEsp.background = QColor(0xDD, 0xE4, 0xEE);
    Item& tServ = sum.addLabel(passo, 2, servico, 5, QStringLiteral("Serviços"), negrito);
    tServ.background = QColor(0xDD, 0xE4, 0xEE);
    Item& tAut = sum.addLabel(passo + servico, 2, 12, 5, QStringLiteral("Aut."), negrito);
    tAut.background = QColor(0xDD, 0xE4, 0xEE);
    sum.addMemo(0, 8, L, 6, [this] { return w_EspServ(); }).font = mono;

    // ---- page footer
    Band& rod = r.addBand(BandType::PageFooter, 13);
    Item& fundo = rod.addLabel(0, 0, L, 13, QString());
    // Sets the colour whenever the footer prints, so a changed CORRELATORIO needs no rebuilt
    // report. The reference to `fundo` outlives the constructor because the item belongs to the
    // report, not to this scope. Returning true lets the band print.
    rod.beforePrint = [&fundo](Band&) {
        fundo.background = listaConv3CorRodape();
        return true;
    };
    rod.addSystemData(1, 1, 40, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(42, 1, 40, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addExpression(84, 1, 70, 4, [] { return NomeUsuarioLogado(); }).font = pequena;
    SystemDataItem& pagina = rod.addSystemData(L - 31, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    rod.addLabel(1, 5, 40, 3.5, QStringLiteral("ListaConvenio3"), Font(QStringLiteral("Arial"), 5));
    rod.addExpression(42, 5, L - 43, 3.5, [this] { return w_Rodape1; }).font = pequena;
    rod.addExpression(42, 8.5, L - 43, 3.5, [this] { return w_Rodape2; }).font = pequena;
}

// Defined here because the header only forward-declares report::Report, and unique_ptr needs the
// complete type to delete it.
TListaConvenio3::~TListaConvenio3() = default;

QStringList TListaConvenio3::colunasEspServ(const QStringList& especialidades, const QVector<QPair<QString, QString>>& servicos)
{
    QStringList linhas;
    for (const QString& e : especialidades) linhas << core::CompletaEspacos(e, 50);
    for (int j = 0; j < servicos.size(); ++j) {
        const QString servico = core::CompletaEspacos(servicos[j].first, 40) + QLatin1Char(' ') + servicos[j].second;
        if (j < linhas.size()) linhas[j] += servico;
        else linhas << QString(50, QLatin1Char(' ')) + servico;
    }
    return linhas;
}

// Needs both queries open, so it works only within Documento(). It starts each walk with first(),
// which lets the memo ask for its text more than once. Though const, it moves the cursors and
// leaves both queries at their end.
QString TListaConvenio3::w_EspServ() const
{
    QStringList especialidades;
    for (Especialidade->first(); !Especialidade->eof(); Especialidade->next()) especialidades << campo(Especialidade, "NOME");
    QVector<QPair<QString, QString>> servicos;
    for (Servicos->first(); !Servicos->eof(); Servicos->next()) servicos.append({campo(Servicos, "SERVICO"), campo(Servicos, "AUTORIZA")});
    return colunasEspServ(especialidades, servicos).join(QLatin1Char('\n'));
}

report::Document TListaConvenio3::Documento()
{
    // The instance is reused, so a query may still be open on an earlier insurer; closing comes
    // before the new parameters are set.
    for (db::Query* q : {Convenio, Servicos, Especialidade}) q->close();
    Convenio->setParam(QStringLiteral("W_CONVENIO"), ficha.W_CONVENIO);
    Convenio->open();
    // Closes the three queries on each way out from here: the early return, the normal one, or an
    // exception from open() or layout(). On a normal return the document is built before this
    // destructor runs, so the layout still reads open queries.
    struct Fecha {
        TListaConvenio3* f;
        ~Fecha()
        {
            for (db::Query* q : {f->Convenio, f->Servicos, f->Especialidade}) q->close();
        }
    } fecha{this};
    // Nothing prints for an insurer that does not exist.
    if (Convenio->isEmpty()) return {};
    for (db::Query* q : {Servicos, Especialidade}) {
        // The key comes from the row just read, not from `ficha`, so both lists belong to the
        // insurer that is printed.
        q->setParam(QStringLiteral("CONVENIO"), Convenio->fieldByName(QStringLiteral("CONVENIO"))->value());
        q->open();
    }
    return m_relatorio->layout();
}

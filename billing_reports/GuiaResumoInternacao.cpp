/*
 * Builds the hospitalisation summary guide as a landscape A4 report fed by two stored-procedure
 * queries, one for the header and totals and one for the body rows. The constructor creates the
 * queries and has monta place the bands, whose values are mostly lambdas that read the queries'
 * current rows at layout time. The guiaresumo functions turn billing options into texts for the
 * parameters that Prepara sets on both queries. Prepara has to come before Documento, which
 * reopens the queries, moves the shared insurer query to the guide's insurer and runs the layout.
 * That insurer row then feeds the guide number and the team members' codes.
 */
#include "billing_reports/GuiaResumoInternacao.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

#include "billing_reports/GuiasTissInternacao.h"
#include "billing_reports/Impressos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// Compares the whole title, with or without the continuation suffix, so "Identificação da Equipe
// (Continuação)" passes for "Identificação da Equipe" but a title with another ending does not.
bool guiaResumoSecao(const QString& tipo, const char* secao)
{
    const QString s = QString::fromUtf8(secao);
    return tipo == s || tipo == s + QStringLiteral(" (Continuação)");
}

}  // namespace

namespace guiaresumo {

// The tests run from the general case to the special ones. With a CPF that was found and an empty
// unimed, types 3 and 19 return the empty text and the field prints blank, while type 27 falls
// back to codigoOperadora.
QString codigoEquipe(const QString& cpf, const QString& codigoOperadora, int tipoConvenio, bool achado, const QString& unimed)
{
    if (cpf.isEmpty() || !achado) return codigoOperadora;
    if (tipoConvenio == 3 || tipoConvenio == 19) return unimed;
    if (tipoConvenio == 27 && !unimed.isEmpty()) return unimed;
    return codigoOperadora;
}

// The text is spliced into the procedure's SQL, and as just integers enter it, it needs no
// quoting.
QString consulta(int atendimento, const QList<int>& tratamentos)
{
    QString lista;
    // Each number brings its own trailing comma, and the closing 0 completes the list. Without
    // that 0, {1,2} would end in "1,2,)", and an empty list would give "in ()"; as it stands, an
    // empty list gives "in (0)".
    for (const int t : tratamentos) lista += QString::number(t) + QLatin1Char(',');
    return QStringLiteral("Where codigocps = ") + QString::number(atendimento) + QStringLiteral(" and tratamento in (") + lista +
           QStringLiteral("0)");
}

// An unrecognised charge text, including an empty one, keeps the starting "S".
QString flag(const QString& cobranca, bool imprimeProcCobrarH, int tipoConvenio)
{
    QString f = QStringLiteral("S");
    if (cobranca == QStringLiteral("Não")) f = QStringLiteral("N");
    else if (cobranca == QStringLiteral("Hon.")) f = QStringLiteral("H");
    else if (cobranca == QStringLiteral("Bloq.")) f = QStringLiteral("B");
    // Tested last so that it overrides the letter chosen above: "Bloq." with the option on and
    // insurer type 3 gives "T", not "B".
    if (imprimeProcCobrarH && tipoConvenio == 3) f = QStringLiteral("T");
    return f;
}

// Each branch of the charge test starts the text with its own "where", so the later conditions can
// be appended with a leading "and". The three named charge choices set no condition on the value;
// the fallback is the one that drops items valued at zero.
QString filtro(const OpcoesConta& o)
{
    QString f;
    if (o.cobranca == QStringLiteral("Não")) f = QStringLiteral("where ( cps.COBRAR = 'N' )");
    else if (o.cobranca == QStringLiteral("Hon.")) f = QStringLiteral("where ( cps.COBRAR = 'H' )");
    else if (o.cobranca == QStringLiteral("Bloq.")) f = QStringLiteral("where ( cps.COBRAR = 'B' )");
    else f = QStringLiteral("where cps.valor > 0");
    // Only the letters of the window's own list reach the text.
    for (const QChar c : o.classesDesmarcadas)
        if (QLatin1String(ClassesConta).contains(c)) f += QStringLiteral(" and Servicos.a_tipo <> '") + c + QStringLiteral("' ");
    // Date and time are stored in separate columns, so they are added into one moment before the
    // comparison; comparing them separately would drop early hours of later days. The text puts
    // the month first, so 5 March begins with 03/05. The start is cut to the minute and the end
    // keeps its seconds: a period from 08:30:45 to 10:15:30 also takes in an item posted at
    // 08:30:10.
    if (!o.tudo)
        f += QStringLiteral(" and Cast(CPS.DATA as Date) + Cast(CPS.HORA as Time)  BETWEEN '") +
             o.inicio.toString(QStringLiteral("MM/dd/yyyy hh:mm")) + QStringLiteral("'") + QStringLiteral("and '") +
             o.fim.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QStringLiteral("'");
    return f;
}

}  // namespace guiaresumo

TGuiaResumoInternacao::TGuiaResumoInternacao(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(QStringLiteral("TGuiaResumoInternacao"));
    TSGBD* s = SGBD();
    Tiss_internacao = new db::Query(s->Fatura, s->TransFatura, this);
    Tiss_internacao->setSql(QStringLiteral("select * from Tiss_Internacao(:consulta,:empresa, :flag, :filtro)"));
    Tiss_internacao_item = new db::Query(s->Fatura, s->TransFatura, this);
    // The report opens its groups on changes of PAGINA and TIPO, so the rows have to arrive page
    // by page and section by section. In another order the same page or section would be opened
    // more than once.
    Tiss_internacao_item->setSql(
        QStringList{QStringLiteral("select * from Tiss_internacao_item(:consulta,:empresa, :flag, :filtro, :condensa, :profissional)"),
                    QStringLiteral("order by pagina, tipoordem, qtdeproc")});
    // Comes after both queries exist, because monta copies their pointers into its lambdas; called
    // earlier, it would store the null pointers the members start with.
    monta();
}

// Defaulted here and not in the header because the header just forward-declares report::Report,
// and unique_ptr needs the complete type to delete it.
TGuiaResumoInternacao::~TGuiaResumoInternacao() = default;

// Leaves both queries closed with their new parameters; the rows are read when Documento opens
// them. Both queries get the same selection, so that the totals of the header and the rows of the
// body describe the same items.
void TGuiaResumoInternacao::Prepara(const QString& consulta, int empresa, const QString& flag, const QString& filtro, bool condensa,
                                    bool profissional)
{
    for (db::Query* q : {Tiss_internacao, Tiss_internacao_item}) {
        q->close();
        q->setParam(QStringLiteral("consulta"), consulta);
        q->setParam(QStringLiteral("empresa"), QString::number(empresa));
        q->setParam(QStringLiteral("flag"), flag);
        q->setParam(QStringLiteral("filtro"), filtro);
    }
    // These two parameters appear in the item query's SQL alone, which is why they are set outside
    // the loop.
    Tiss_internacao_item->setParam(QStringLiteral("condensa"), condensa ? QStringLiteral("S") : QStringLiteral("N"));
    Tiss_internacao_item->setParam(QStringLiteral("profissional"), profissional ? QStringLiteral("S") : QStringLiteral("N"));
}

// Collects the inputs for NumeroGuiaResumo from the insurer's row, two settings, the header row
// and the current attendance. It is evaluated during layout, so it depends on Documento having
// opened the header query and moved the insurer query first.
QString TGuiaResumoInternacao::campo02() const
{
    db::Query* conv = DadosConvenios()->Convenio;
    GuiaResumoDados d;
    d.tipoConvenio = campo(conv, "FROMCONVENIO").toInt();
    d.numeraGuiaIntUnimed = LeParametro(QStringLiteral("NumeraGuiaIntUnimed"));
    d.imprimiParcela = LeParametro(QStringLiteral("ImprimiParcela")) == QStringLiteral("S");
    d.codCred = campo(conv, "CODCRED");
    d.guiaAtendimento = campo(Tiss_internacao, "A_GUIA");
    d.codigoCps = campo(DadosAtendimento()->CPS1, "CODIGOCPS");
    d.parcela = campo(Tiss_internacao, "PARCELA");
    return NumeroGuiaResumo(d);
}

// Looks the professional up by the CPF of the current item row and leaves the choice of code to
// guiaresumo::codigoEquipe. It runs one database query for each call with a CPF, so it should stay
// out of columns that print on rows of other sections.
QString TGuiaResumoInternacao::cpfEquipe() const
{
    const QString cpf = campo(Tiss_internacao_item, "EQUIPCPF_64");
    const QString codigo = campo(Tiss_internacao_item, "EQUIPCODOPER_59");
    // Gives the same answer codigoEquipe would give for an empty CPF, but without a trip to the
    // database.
    if (cpf.isEmpty()) return codigo;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT A_CPF, CREMEB2 AS A_CREMEB, UFCREMEB, UNIMED FROM MEDICOS"), QStringLiteral("WHERE A_CPF = :CPF")});
    q.setParam(QStringLiteral("CPF"), cpf);
    q.open();
    const bool achado = !q.eof();
    // Trimming makes a code of blanks count as empty, which decides the result for insurer type
    // 27. The column is read just when a row was found.
    const QString unimed = achado ? campo(&q, "UNIMED").trimmed() : QString();
    q.close();
    return guiaresumo::codigoEquipe(cpf, codigo, campo(DadosConvenios()->Convenio, "FROMCONVENIO").toInt(), achado, unimed);
}

// The header query opens first because its CONVENIO decides which insurer row the layout will
// read. Closing before opening makes a second call fetch the rows again with the parameters then
// in force.
report::Document TGuiaResumoInternacao::Documento()
{
    Tiss_internacao->close();
    Tiss_internacao->open();
    // The guide's insurer: its type and codes number the guide.
    db::Query* conv = DadosConvenios()->Convenio;
    const QString convenio = campo(Tiss_internacao, "CONVENIO");
    // A header without an insurer leaves the shared query where it is, and so does one whose
    // insurer is already current. When the query does move, it is not moved back afterwards, so
    // other readers of DadosConvenios see the new row.
    if (!convenio.isEmpty() && campo(conv, "CONVENIO") != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio.toInt()});
    Tiss_internacao_item->close();
    Tiss_internacao_item->open();
    return m_relatorio->layout();
}

// Runs once, from the constructor, when no query is open. Anything that depends on data therefore
// goes into a lambda, and those lambdas capture pointers by value because the locals of this
// method are gone when the layout calls them.
void TGuiaResumoInternacao::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Landscape, {3, 4, 10, 10});
    // The report steps through the item query. The header query is not stepped through; its fields
    // are read from its current row wherever they appear.
    r.setDataSet(Tiss_internacao_item);
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 6);
    const Font valor(QStringLiteral("Arial"), 8, true);
    const Font titulo(QStringLiteral("Arial"), 11, true);
    db::Query* h = Tiss_internacao;

    // The guide's header, first page only: rows of framed boxes, a caption
    // over its value, under the section titles of the form.
    Band& cab = r.addBand(BandType::Title, 0);
    cab.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    cab.addDbImage(0, 1, 30, 8, QStringLiteral("LOGOMARCA"), DadosConvenios()->Convenio);
    cab.addDbImage(L - 30, 1, 30, 8, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    cab.addLabel(0, 2, L, 6, QStringLiteral("GUIA DE RESUMO DE INTERNAÇÃO"), titulo).align = Align::Center;
    cab.addLabel(L - 90, 2, 10, 4, QStringLiteral("2- Nº"), rotulo);
    cab.addExpression(L - 80, 2, 48, 5, [this] { return campo02(); }).font = valor;
    cab.addExpression(L - 30, 9, 30, 3.5, [h] { return campo(h, "CODIGOCPS"); }).setFont(rotulo).setAlign(Align::Right);
    using Valor = std::function<QString()>;
    // Makes the value function for one header column: as text when no format is given, through
    // impresso::data when there is one. Just the pointer c is stored, so callers must pass text
    // that outlives the report, as the string literals below do.
    const auto de = [h](const char* c, const char* formato = nullptr) -> Valor {
        return [h, c, formato] { return formato ? impresso::data(h, c, formato) : campo(h, c); };
    };
    const double alto = 5.8;
    double y = 12.5;
    // Draws one row of boxes at y and moves y below it. The two lists are walked in step and the
    // iterator over the values has no end check, so there must be a value for each caption.
    const auto fila = [&](std::initializer_list<std::pair<double, const char*>> larguras, std::initializer_list<Valor> valores) {
        double x = 0;
        auto v = valores.begin();
        size_t k = 0;
        for (const auto& [w, legenda] : larguras) {
            // The last box ignores its given width and takes what remains, which is why the rows
            // end with a 0. In the first row the other widths add up to 36+48+40+50+40 = 214, so
            // the last box is L - 214 wide.
            const double largura = ++k == larguras.size() ? L - x : w;
            cab.addLabel(x, y, largura, alto, QString()).setFrame(Frame::box(0.2));
            cab.addLabel(x + 0.5, y + 0.1, largura - 1, 2.6, QString::fromUtf8(legenda), rotulo).setFit(Fit::Clip);
            // The value starts 2.5 below the top of the box and is 5.8 - 2.6 = 3.2 high, so it
            // ends at 5.7, just inside the frame.
            cab.addExpression(x + 0.5, y + 2.5, largura - 1, alto - 2.6, *v++).font = valor;
            x += largura;
        }
        // A row takes 5.8 + 0.3 = 6.1: the first starts at 12.5, so the section title after it
        // lands at 18.6.
        y += alto + 0.3;
    };
    const auto titulo_ = [&](const char* texto) {
        cab.addLabel(0, y, L, 2.6, QString::fromUtf8(texto), Font(QStringLiteral("Arial"), 6.5, true));
        y += 2.7;
    };
    // Writes a legend just below the last row without moving y, so that two legends can share a
    // line. The caller adds the height itself.
    const auto nota = [&](double x, double w, const char* texto) {
        cab.addLabel(x, y - 0.2, w, 2.6, QString::fromUtf8(texto), rotulo);
    };
    fila({{36, "1- Registro ANS"}, {48, "3-Nº Guia de Solicitação"}, {40, "4 -Data da Autorização"}, {50, "5 -Senha"},
          {40, "6 -Data Validade da Senha"}, {0, "7 -Data de Emissão da Guia"}},
         {de("REGANS_01"), de("GUIASOL_03"), de("AUT_04", "dd/MM/yyyy"), de("SENHA_05"), de("SENHAVAL_06", "dd/MM/yyyy"),
          de("EMISSAO_07", "dd/MM/yyyy")});
    titulo_("Dados do beneficiário");
    fila({{50, "8 -Número da Carteira"}, {56, "9 -Plano"}, {34, "10 -Validade da Carteira"}, {102, "11 -Nome"},
          {0, "12 -Nº do Cartão Nacional de Saúde"}},
         {de("CARTEIRA_08"), de("PLANO_09"), de("CARTEIRAVAL_10", "dd/MM/yyyy"), de("NOME_11"), de("CNS_12")});
    titulo_("Dados do Contratado Executante");
    fila({{60, "13 -Código na Operadora / CNPJ "}, {170, "14 -Nome do Contratado"}, {0, "15 - Código CNES"}},
         {de("IDPRESTADOR_13"), de("NOMEPRESTADOR_14"), de("CNES_15")});
    fila({{16, "16. T.L."}, {120, "17-18-19 Logradouro - Número - Complemento"}, {62, "20-Município"}, {14, "21-UF"}, {30, "22-Código IBGE"},
          {0, "23-CEP"}},
         {de("TIPOLOG_16"),
          [h] {
              // The comma appears just when there is a number: "Rua A" and "12" give "Rua A, 12",
              // and without a number the street stands alone. The local name hides
              // impresso::numero inside this lambda.
              const QString numero = campo(h, "NUMERO_18");
              return numero.isEmpty() ? campo(h, "LOG_17") : campo(h, "LOG_17") + QStringLiteral(", ") + numero;
          },
          de("MUNICIPIO_20"), de("UF_21"), de("CODIBGE_22"), de("CEP_23")});
    titulo_("Dados da Internação");
    // Field 29 prints a constant 1, which the legend below explains as "Hospitalar"; it is not
    // read from the query.
    fila({{40, "24 -Carácter da Internação"}, {40, "25-Tipo Acomodação Autorizada"}, {48, "26-Data/Hora da Internação"},
          {48, "27-Data/Hora da Saída Internação"}, {72, "28-Tipo Internação"}, {0, "29-Regime de Internação"}},
         {de("CARATERINT_24"), de("TIPOACOMODACAO_25"), de("DATAINICIO_26", "dd/MM/yyyy hh:mm"), de("DATASAIDA_27", "dd/MM/yyyy hh:mm"),
          de("TIPOINT_28"), [] { return QStringLiteral("1"); }});
    nota(0.5, 40, "E - Eletiva      U - Urgência");
    // Placed under the box of field 28, which starts at 40+40+48+48 = 176, plus the 0.5 inset that
    // captions have. Changing the widths of that row means moving this legend too.
    nota(176.5, 71, "1-Clinica  2-Cirúrgica  3-Obstétrica  4- Pediátrica  5-Psiquiátrica");
    // Opens a second legend line for the right-aligned text; the same step after it clears that
    // line before the frame of field 30.
    y += 2.1;
    cab.addLabel(L - 62, y - 0.2, 62, 2.6, QStringLiteral("1 - Hospitalar  2 - Hospital-dia  3 - Domiciliar"), rotulo).align = Align::Right;
    y += 2.1;
    // Field 30: an "X" in the box of the kind of obstetric admission.
    const char* obstetricos[][2] = {{"Em gestação", "EMGESTACAO_30A"},
                                    {"Aborto", "ABORTO_30B"},
                                    {"Transtorno materno relacionado à gravidez", "TRANSTORNO_30C"},
                                    {"Complicação no puerpério", "PUERPERIO_30D"},
                                    {"Atendimento ao RN na sala de parto", "ATNDRNPARTO_30E"},
                                    {"Complicação neonatal", "COMPLNEONATAL_30F"},
                                    {"Baixo peso < 2,5 kg", "BXPESO_30G"},
                                    {"Parto cesáreo", "CESARIO_30H"},
                                    {"Parto Normal", "NORMAL_30I"}};
    // The captions in this box may wrap: they start at 2.8 and are 5.4 high, ending at 8.2 within
    // a frame of 5.8 + 2.5 = 8.3.
    const double altoObstetrico = alto + 2.5;
    cab.addLabel(0, y, L, altoObstetrico, QString()).setFrame(Frame::box(0.2));
    cab.addLabel(0.5, y + 0.1, L - 1, 2.6, QStringLiteral("30-Se Internação Obstétrica"), rotulo);
    const double w9 = L / 9;
    for (int k = 0; k < 9; ++k) {
        const double x = k * w9 + 1;
        cab.addLabel(x, y + 2.8, 3, 3, QString()).setFrame(Frame::box(0.2));
        // The lambda keeps this copied pointer to the literal, because the obstetricos array
        // itself no longer exists when the layout runs.
        const char* coluna = obstetricos[k][1];
        cab.addExpression(x, y + 2.7, 3, 3.2, [h, coluna] { return campo(h, coluna); }).setFont(valor).setAlign(Align::Center);
        cab.addLabel(x + 3.5, y + 2.8, w9 - 5, 5.4, QString::fromUtf8(obstetricos[k][0]), rotulo).setWordWrap();
    }
    y += altoObstetrico + 0.3;
    // The neonatal death's two boxes under their common caption.
    cab.addLabel(36.5, y, 72, 2.6, QStringLiteral("32-Se óbito neonatal"), rotulo);
    // Makes room for the shared caption, which starts at 36.5 and is 72 wide to span the two
    // neonatal boxes of 36 that follow the first box of 36.
    y += 2.6;
    fila({{36, "31-Se Óbito em Mulher"}, {36, "Qtde óbito neonatal precoce"}, {36, "Qtde óbito neonatal tardio"}, {40, "33 - Nº Decl. Nasc. Vivos"},
          {42, "34 - Qtde. Nasc. Vivos a Termo"}, {38, "35 - Qtde. Nasc. Mortos"}, {0, "36-Qtde. Nasc. Vivos Prematuro"}},
         {de("OBITOMULHER_31"), de("OBITONEONATALPREC_32A"), de("OBITONEONATALTARD_32B"), de("DECLVIVO_33"), de("QTDEVIVO_34"),
          de("QTDEMORTO_35"), de("QTDEPREMATURO_36")});
    nota(0.5, 140, "1-Grávida  2-até 42 dias após término gestação  3-de 43 dias a 12 meses após término gestação");
    y += 2.1;
    titulo_("Dados da Saída de Internação");
    fila({{28, "37-Cid 10 Principal"}, {22, "38-Cid 10 (2)"}, {22, "39-Cid 10 (3)"}, {22, "40-Cid 10 (4)"}, {68, "41-Indicador de Acidente"},
          {30, "42-Motivo Saida"}, {30, "43-Cid 10 Obito"}, {0, "44-Declaração de Obito"}},
         {de("CIDPRIN_37"), de("CIDSEC_38"), de("CIDTERC_39"), de("CIDQUA_40"), de("INDICADORACID_41"), de("MOTIVOSAIDA_42"), de("CIDOBITO_43"),
          de("DECLARACAOOBITO_44")});
    // Sits under field 41, whose box starts at 28+22+22+22 = 94.
    nota(94.5, 140, "0 - Acidente ou doença relacionado ao trabalho  1 - Trânsito   2 - Outros ");
    y += 2.1;
    // The band was created with height 0 and gets its height from where y ended, so adding a row
    // above enlarges it without further change.
    cab.height = y + 0.5;

    // A new page for every page number of the body; each section with its caption line.
    Band& pagina = r.addGroupHeader(0, QStringLiteral("PAGINA"));
    // Page 1 of the body stays below the header on the first sheet; PAGINA 2 and above start a new
    // sheet. The page breaks therefore follow the numbers in the rows, not the space left on the
    // paper.
    pagina.beforePrint = [this](Band& b) {
        b.forceNewPage = campo(Tiss_internacao_item, "PAGINA").toInt() > 1;
        return true;
    };
    Band& secao = r.addGroupHeader(5, QStringLiteral("TIPO"));
    secao.addExpression(0, 0.5, L, 4.5, [this] { return campo(Tiss_internacao_item, "TIPO"); }).font = Font(QStringLiteral("Arial"), 8, true);
    Band& legendas = secao.addChild(4);
    // The captions are one text whose runs of spaces put them over the columns. That works because
    // Courier New gives each character the same width; another font, or edited spacing, shifts the
    // captions off their columns. A section that matches none of the tests gets an empty line.
    legendas.addExpression(0, 0, L, 3.5, [this] {
                 const QString tipo = campo(Tiss_internacao_item, "TIPO");
                 if (guiaResumoSecao(tipo, "Procedimentos e Exames Realizados"))
                     return QStringLiteral("45-Data 46 -Hora Inicial 47-Hora Final 48-Tabela 49-Código do Procedimento  50-Descrição"
                                           "                                                                                       51-Qtde 52-Via "
                                           "53-Tec 54-%Red. / Acresc. 55-Valor Unitário-R$  56-Valor Total-R$");
                 if (guiaResumoSecao(tipo, "Identificação da Equipe"))
                     return QStringLiteral("57-Seq.Ref  58-Gr.Part.  59-Código na Operadora/CPF   60-Nome do Profissional"
                                           "                                          61-Conselho prof.          62-Número Conselho"
                                           "            63-UF                  64-CPF");
                 if (tipo == QStringLiteral("OPM Utilizados"))
                     return QStringLiteral("65-Tabela  66-Código OPM            67-Descrição OPM"
                                           "                                                                68-Qtde.     69-Código de Barras"
                                           "           70-Valor Unitário R$       71-Valor Total R$");
                 return QString();
             })
        .font = Font(QStringLiteral("Courier New"), 5);

    // One line per row, its fields by its section.
    Band& det = r.addBand(BandType::Detail, 4);
    // A long procedure or material description takes more lines.
    det.autoStretch = true;
    const Font linha(QStringLiteral("Arial"), 7);
    enum Secao { Proc, Equipe, Opm };
    // The columns of the three sections lie on top of one another in a single detail band, and the
    // row's TIPO decides which of them show text. At x = 7, for example, a procedure row prints
    // its date and an OPM row its table, while a team row leaves both blank.
    const auto coluna = [&](Secao s, double x, double w, std::function<QString()> f, bool direita = false) {
        Item& i = det.addExpression(x, 0, w, 4, [this, s, f = std::move(f)] {
            const QString tipo = campo(Tiss_internacao_item, "TIPO");
            const bool dela = s == Proc     ? guiaResumoSecao(tipo, "Procedimentos e Exames Realizados")
                              : s == Equipe ? guiaResumoSecao(tipo, "Identificação da Equipe")
                                            : tipo == QStringLiteral("OPM Utilizados");
            // For a row of another section f is not called at all, which keeps the lookup in
            // cpfEquipe to team rows.
            return dela ? f() : QString();
        });
        i.font = linha;
        if (direita) i.align = Align::Right;
    };
    db::Query* q = Tiss_internacao_item;
    const auto texto = [q](const char* c) { return [q, c] { return campo(q, c); }; };
    const auto dinheiro = [q](const char* c) { return [q, c] { return moeda(numero(q, c)); }; };
    coluna(Proc, 0, 6, texto("QTDEPROC"));
    coluna(Proc, 7, 14, [q] { return impresso::data(q, "PROCDATA_45"); });
    coluna(Proc, 22, 10, [q] { return impresso::data(q, "PROCHORAINI_46", "hh:mm"); });
    coluna(Proc, 33, 10, [q] { return impresso::data(q, "PROCHORAFIM_47", "hh:mm"); });
    coluna(Proc, 44, 8, texto("PROCTABELA_48"));
    // The code the insurer bills the procedure under.
    coluna(Proc, 53, 20, [q] {
        const QString codigo = campo(q, "PROCCODIGOPROC_49");
        // An empty code skips the lookup, and a code for which no alias comes back is printed as
        // it stands.
        const QString apelido = codigo.isEmpty() ? QString() : PrecoProcedimento().ApelidoProc(codigo);
        return apelido.isEmpty() ? codigo : apelido;
    });
    coluna(Proc, 74, 110, texto("PROCDESCRICAO_50"));
    coluna(Proc, 185, 10, texto("PROCQTDE_51"), true);
    coluna(Proc, 197, 7, texto("PROCVIA_52"));
    coluna(Proc, 205, 7, texto("PROCTEC_53"));
    // QString::number writes a point whatever the locale, so the decimal comma is put in by hand:
    // 12.5 prints as "12,50".
    coluna(Proc, 213, 14, [q] { return QString::number(numero(q, "PROCREDACR_54"), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); },
           true);
    coluna(Proc, 228, 22, dinheiro("PROCUNITARIO_55"), true);
    // The last column of a section runs to the right edge, hence the widths L - 251 here, L - 227
    // for the team and L - 236 for OPM. A change to its x has to be made in the width as well.
    coluna(Proc, 251, L - 251, dinheiro("PROCTOTAL_56"), true);
    coluna(Equipe, 0, 14, texto("EQUIPSEQ_57"));
    coluna(Equipe, 15, 14, texto("EQUIPGRAU_58"));
    coluna(Equipe, 30, 35, [this] { return cpfEquipe(); });
    coluna(Equipe, 66, 90, texto("EQUIPNOME_60"));
    coluna(Equipe, 157, 25, texto("EQUIPTIPOCRM_61"));
    coluna(Equipe, 183, 30, texto("EQUIPCRM_62"));
    coluna(Equipe, 214, 12, texto("EQUIPUF_63"));
    coluna(Equipe, 227, L - 227, texto("EQUIPCPF_64"));
    coluna(Opm, 0, 6, texto("QTDEOPM"));
    coluna(Opm, 7, 10, texto("OPMTABELA_65"));
    coluna(Opm, 18, 28, texto("OPMCODOPM_66"));
    coluna(Opm, 47, 110, texto("OPMDESCRICAO_67"));
    coluna(Opm, 158, 14, texto("OPMQTDE_68"), true);
    coluna(Opm, 174, 30, texto("OPMBARRA_69"));
    coluna(Opm, 205, 30, dinheiro("OPMUNITARIO_70"), true);
    coluna(Opm, 236, L - 236, dinheiro("OPMTOTAL_71"), true);

    // Every page ends with the kind of billing and the totals of the guide.
    Band& rod = r.addBand(BandType::PageFooter, 20);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The kind of billing: its mark beside "Total" for "T", beside "Parcial" for anything else.
    rod.addLabel(0, 1, 30, 3.5, QStringLiteral("73-Tipo de Faturamento"), rotulo);
    rod.addLabel(1, 5, 9, 3.5, QStringLiteral("Total"), rotulo);
    rod.addLabel(16, 5, 11, 3.5, QStringLiteral("Parcial"), rotulo);
    rod.addExpression(10, 5, 4, 3.5, [h] { const QString t = campo(h, "TIPOFAT_73"); return t == QLatin1String("T") ? t : QString(); }).font = valor;
    // Complements the expression before it, so at most one mark prints; an empty TIPOFAT_73 leaves
    // both places blank.
    rod.addExpression(27, 5, 4, 3.5, [h] { const QString t = campo(h, "TIPOFAT_73"); return t == QLatin1String("T") ? QString() : t; }).font = valor;
    struct Total {
        const char* legenda;
        const char* coluna;
    };
    const Total totais[] = {{"74-Total Procedimentos R$", "TOTALPROC_74"}, {"75-Total Diárias R$", "TOTALDIARIA_75"},
                            {"76-Taxas e Alugueis R$", "TOTALTAXAALUG_76"}, {"77-Total de Materiais", "TOTALMAT_77"},
                            {"78-Total de Medicamentos", "TOTALMED_78"},     {"79-Gases Medicinais", "TOTALGAS_79"}};
    // The first 40 units belong to the billing kind and the rest is split into seven equal slots:
    // six for the totals in the loop and the seventh, at 40 + 6 * tw, for the grand total.
    const double tw = (L - 40) / 7;
    for (int k = 0; k < 6; ++k) {
        rod.addLabel(40 + k * tw, 1, tw - 2, 3.5, QString::fromUtf8(totais[k].legenda), rotulo).align = Align::Right;
        const char* col = totais[k].coluna;
        Item& v = rod.addExpression(40 + k * tw, 5, tw - 2, 4.5, [h, col] { return moeda(numero(h, col)); });
        v.font = valor;
        v.align = Align::Right;
    }
    // The caption changes its field number from 80 to 72 after the first page, while the amount
    // below it stays the same. Capturing r by reference holds after monta returns because it
    // refers to the report owned by m_relatorio, not to a local.
    Item& rotuloGeral = rod.addExpression(40 + 6 * tw, 1, tw - 2, 3.5, [&r] {
        return r.pageNumber() == 1 ? QStringLiteral("80-Tota Geral R$") : QStringLiteral("72-Tota Geral R$");
    });
    rotuloGeral.font = rotulo;
    rotuloGeral.align = Align::Right;
    Item& geral = rod.addExpression(40 + 6 * tw, 5, tw - 2, 4.5, [h] { return moeda(numero(h, "TOTALGERAL_80")); });
    geral.font = valor;
    geral.align = Align::Right;
    // The observation box from the second page on.
    Item& obs = rod.addLabel(0, 10.5, L / 2 - 1, 9, QString());
    obs.setFrame(Frame::box(0.2));
    // Runs before the footer prints on a page and decides there whether the box shows: hidden on
    // page 1, visible from page 2. The lambda keeps a reference to the item, so that item must
    // stay in the band, at the same address, as long as the report lives.
    rod.beforePrint = [&r, &obs](Band&) {
        obs.visible = r.pageNumber() > 1;
        return true;
    };
    // Follows the same page rule as the box; a label could not, since its text is fixed when the
    // band is built.
    rod.addExpression(0.5, 11, L / 2 - 2, 3.5, [&r] { return r.pageNumber() == 1 ? QString() : QStringLiteral("81-Observação"); }).font = rotulo;
    rod.addLabel(L / 2, 11, L / 4, 3.5, QStringLiteral("82-Data da Assinatura do Contratado"), rotulo);
    rod.addLabel(3 * L / 4, 11, L / 4, 3.5, QStringLiteral("83-Data e Assinatura dos(s) Auditores(es) da Operadora"), rotulo);
    // Just the slashes are printed, leaving the dates to be written by hand.
    rod.addLabel(L / 2, 15, L / 4, 3.5, QStringLiteral("       /       /"), rotulo);
    rod.addLabel(3 * L / 4, 15, L / 4, 3.5, QStringLiteral("       /       /"), rotulo);
}

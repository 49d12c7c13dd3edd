/*
 * Composes the printed receipt and the promissory note and lays them out as report documents. The
 * `recibos` functions build the sentences from plain arguments; the two Prepara methods gather the
 * data, call them and place the results in bands. Part of the data comes from fields the caller
 * fills in beforehand, part from shared datasets (company, insurer, user, patient, CPS1) read at
 * whatever row they stand on, so those must be positioned first. The only write to the database is
 * in MarcaConta, which DepoisDeImprimir calls after printing and which closes and reopens CPS1.
 */
#include "billing_reports/RelReciboC.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using namespace report;

namespace {

// Indexed by month number minus one, so an invalid date, whose month is 0, has to be ruled out
// before the lookup. The literals hold accents in UTF-8, hence fromUtf8 wherever they are read.
const char* const relReciboMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The day words of the note's body, as the printed note has always read them.
const char* const relReciboDias[] = {"um ",           "dois ",          "três ",         "quatro ",       "cinco ",
                                     "seis ",         "sete ",          "oito ",         "nove ",         "dez ",
                                     "onze ",         "doze ",          "treze ",        "quatroze ",     "quinze ",
                                     "dezeseis ",     "dezessete",      "dezoito ",      "dezenove ",     "vinte ",
                                     "vinte e um",    "vinte e dois ",  "vinte e três ", "vinte e quatro", "vinte e cinco ",
                                     "vinte e seis ", "vinte e sete ",  "vinte e oito ", "vinte e nove ", "trinta ",
                                     "trinta e um "};

// Columns come back as text, numeric ones included, which is why callers that need a number apply
// toInt to the result.
QString relReciboCampo(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome)); }

// The locale is fixed, so the system's settings do not change the print: 1234.5 gives "1.234,50".
QString relReciboMoeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The company's heading of a copy: name, document, address, city, e-mail.
void relReciboCabecalho(Band& b, double largura, const QString& titulo)
{
    db::Query* e = DadosEmpresa()->Empresas;
    // The name leaves the rightmost 60 units to the CNPJ and the telephone, stacked there at
    // heights 0 and 4.
    b.addLabel(0, 0, largura - 60, 7, relReciboCampo(e, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 14, true));
    b.addLabel(largura - 60, 0, 60, 4, QStringLiteral("CNPJ: ") + relReciboCampo(e, "CNPJ"), Font(QStringLiteral("Arial"), 8))
        .setAlign(Align::Right);
    b.addLabel(largura - 60, 4, 60, 4, QStringLiteral("Telefone: ") + relReciboCampo(e, "TELEFONE"), Font(QStringLiteral("Arial"), 8))
        .setAlign(Align::Right);
    const Font courier(QStringLiteral("Courier New"), 9);
    b.addLabel(0, 8, largura, 4, QStringLiteral("Endereço: ") + relReciboCampo(e, "ENDERECO"), courier);
    b.addLabel(0, 12, largura / 2, 4, QStringLiteral("Cidade..: ") + relReciboCampo(e, "CIDADE"), courier);
    // Down to the rule: a long e-mail address takes a second line.
    b.addLabel(largura / 2, 12, largura / 2, 5, QStringLiteral("E-mail..: ") + relReciboCampo(e, "EMAIL"), courier);
    // The title below this rule ends at height 25 (18 plus 7). A band that uses this heading must
    // be taller than that and start its own full-width content lower, as the receipt does at 26.
    b.addShape(0, 17, largura, 1, ShapeType::HorizontalLine, 0.5);
    b.addLabel(0, 18, largura, 7, titulo, Font(QStringLiteral("Arial"), 15, true)).setAlign(Align::Center).setColor(QColor(0, 0, 128));
}

// The principal procedure's name by the insurer's fee table, else its rate table.
QString relReciboProcedimento(const QString& principal)
{
    // Without a principal code there is nothing to look up, and no query is run.
    if (principal.isEmpty()) return QString();
    db::Query* conv = DadosConvenios()->Convenio;
    // TABHON is tried first and the first table holding the code wins, so a code present in both
    // takes its name from TABHON. A blank table column searches for table 0, because toInt gives 0
    // for text that is not a number.
    for (const char* tabela : {"TABHON", "TABTAXA"}) {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT A_CODAMB, A_NOME, TABELA FROM SERVICOS"), QStringLiteral("WHERE A_CODAMB = :CODAMB"),
                             QStringLiteral("AND TABELA = :TABELA")});
        q.setParam(QStringLiteral("CODAMB"), principal);
        q.setParam(QStringLiteral("TABELA"), relReciboCampo(conv, tabela).toInt());
        q.open();
        if (!q.isEmpty()) return q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    }
    return QString();
}

QString relReciboProfissional(int medico)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.open();
    // A number with no row gives an empty name; the receipt then prints its label alone. A blank
    // MEDRESP arrives here as 0.
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

namespace recibos {

QString LocalData(const QString& cidade, const QDate& dia)
{
    // Besides leaving the date out, this keeps the month lookup below from using index -1.
    if (!dia.isValid()) return cidade;
    return cidade + QStringLiteral(", ") + QString::number(dia.day()) + QStringLiteral(" de ") +
           QString::fromUtf8(relReciboMeses[dia.month() - 1]) + QStringLiteral(" de ") + QString::number(dia.year());
}

QString FormataCpfNota(const QString& documento)
{
    // The length is counted on the text as given, so a CPF that already has its punctuation (14
    // characters) passes through unchanged.
    if (documento.size() != 11) return documento;
    return documento.mid(0, 3) + u'.' + documento.mid(3, 3) + u'.' + documento.mid(6, 3) + u'-' + documento.mid(9, 2);
}

QString AnoPorExtenso(int ano)
{
    // The amount-in-words routine writes the numbers in capitals without
    // accents; the note writes them in lower case, "três" accented.
    QString texto = core::ValorExtenso(QString(), QString(), ano).simplified().toLower();
    // The word boundaries limit the accent to the whole word, and the static expression is
    // compiled just once.
    static const QRegularExpression tres(QStringLiteral("\\btres\\b"));
    return texto.replace(tres, QStringLiteral("três"));
}

QString TextoNota(const QDate& vencimento, const QString& razaoSocial, const QString& cnpj, double valor, const QString& cidade)
{
    // The day and month tables below need a valid date; without one the note's body stays blank.
    if (!vencimento.isValid()) return QString();
    QString extenso = core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), valor).toLower();
    // The words arrive in capitals, so they are lowered as a whole and the first letter is raised
    // again. The test protects the index when the words are empty.
    if (!extenso.isEmpty()) extenso[0] = extenso[0].toUpper();
    return QStringLiteral("Aos(s) ") + QString::fromUtf8(relReciboDias[vencimento.day() - 1]) + QStringLiteral(" de ") +
           QString::fromUtf8(relReciboMeses[vencimento.month() - 1]) + QStringLiteral(" de ") + AnoPorExtenso(vencimento.year()) +
           QStringLiteral(", pagarei por esta única via de NOTA PROMISSÓRIA a(o) ") + razaoSocial + QStringLiteral(", CNPJ ") + cnpj +
           QStringLiteral(" ou à sua ordem, a quantia de ") + extenso + QStringLiteral(" em moeda corrente deste país, pagável em ") + cidade;
}

QString VencimentoNota(const QDate& emissao)
{
    // Thirty calendar days, not one month: an issue on 31 January 2021 falls due on 2 March 2021.
    // An invalid issue date stays invalid through addDays and is caught by the next test.
    const QDate v = emissao.addDays(30);
    if (!v.isValid()) return QString();
    return QString::number(v.day()) + QStringLiteral(" de ") + QString::fromUtf8(relReciboMeses[v.month() - 1]) + QStringLiteral(" de ") +
           QString::number(v.year());
}

QString EnderecoNota(const QString& endereco, const QString& bairro, const QString& cidade, const QString& uf, const QString& cep)
{
    // Separators are written even around empty parts, and only the district and the city are
    // trimmed.
    return endereco + QStringLiteral(", ") + bairro.trimmed() + QStringLiteral(", ") + cidade.trimmed() + QStringLiteral("/") + uf +
           QStringLiteral(" CEP:") + cep;
}

QString DocumentoRecibo(const QString& cpfCnpj)
{
    // The blanks are removed for the test and the count only; the returned text carries the
    // document as stored. The comma belongs to the result, so a payer without a document leaves no
    // stray punctuation in the sentence.
    const QString doc = cpfCnpj.trimmed();
    if (doc.isEmpty()) return QString();
    return (doc.size() <= 11 ? QStringLiteral(", CPF: ") : QStringLiteral(", CNPJ: ")) + cpfCnpj;
}

QString TextoReciboC(const QString& pagador, const QString& documento, bool paraTitular, double valor, const QString& extenso,
                     const QString& referente, bool totalAtendimento)
{
    // The parenthesis opened here before the amount in words is closed by each of the three
    // returns below. With the holder as payer a comma precedes the amount: "Recebemos de X, a
    // importância de R$ 150,00 (".
    const QString inicio = QStringLiteral("Recebemos de ") + pagador + documento +
                           (paraTitular ? QStringLiteral(", a importância de R$ ") : QStringLiteral(" a importância de R$ ")) +
                           relReciboMoeda(valor) + QStringLiteral(" (") + extenso;
    if (!totalAtendimento) return inicio + QStringLiteral(") , referente a ") + referente;
    // The whole attendance: a receipt that names nothing was for the material used.
    if (!referente.trimmed().isEmpty()) return inicio + QStringLiteral("), referente a ") + referente;
    return inicio + (paraTitular ? QStringLiteral("), referente a material utilizado ") : QStringLiteral("), referente a material utilizado"));
}

void MarcaConta(const QString& sql)
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    // The number is taken before the dataset is closed, since it is needed both for the update and
    // to find the row again. With CPS1 closed, empty or without a number, nothing is run or
    // committed.
    const QVariant codigo = cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->value() : QVariant();
    if (codigo.isNull()) return;
    cps1->close();
    db::Query q;
    NaPrincipal(q);
    // The statement must contain the parameter :CPS, which limits the change to the current
    // account.
    q.setSql(sql);
    q.setParam(QStringLiteral("CPS"), codigo.toInt());
    q.execSQL();
    // The commit comes before the reopening, so CPS1 is read again with the change already in
    // place.
    SGBD()->TransFatura->commitRetaining();
    cps1->open();
    // Reopening may land on another row; the locate restores the attendance that callers were
    // working on.
    if (cps1->fieldByName(QStringLiteral("CODIGOCPS"))->value() != codigo) cps1->locate(QStringLiteral("CODIGOCPS"), {codigo});
}

}  // namespace recibos

// ---------------------------------------------------------------- TRelReciboC

report::Document TRelReciboC::Prepara()
{
    db::Query rel;
    NaPrincipal(rel);
    rel.setSql(QStringList{QStringLiteral("SELECT * FROM RECIBO"), QStringLiteral("WHERE INDICE = :INDICE")});
    rel.setParam(QStringLiteral("INDICE"), Indice);
    rel.open();
    db::Query* cps1 = DadosAtendimento()->CPS1;
    // With this key the receipt states the net total of the attendance and takes its reference
    // from the RECIBO row. Without it, it states the sum of the rows and uses the Referente field.
    const bool total = ChaveInstalacao(QStringLiteral("ReciboTotalAtendimento"));
    const bool paraTitular = LeParametro(QStringLiteral("ReciboparaTitular")) == QLatin1String("S");
    Val = 0;
    // Each row is rounded before it is added, so the sum matches the amounts as shown in cents:
    // two rows of 10.004 give 20.00, not 20.01.
    for (rel.first(); !rel.eof(); rel.next()) Val += core::Arredonda(rel.fieldByName(QStringLiteral("VALOR"))->asFloat(), 2);
    // The loop leaves the query past its last row; REFERENTE, DATA, CPS and A_NOME are read
    // further down from the first.
    rel.first();
    const double liquido = core::Arredonda(cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("LIQUIDO"))->asFloat() : 0, 2);
    // Val keeps the sum of the rows even when the net total is what gets printed.
    const double valor = total ? liquido : Val;
    // Overwrites whatever the caller had put in Importancia, so the words always match the figure
    // printed beside them.
    Importancia = core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), valor);
    const QString d = recibos::DocumentoRecibo(CpfCnpj);
    Resumo = recibos::TextoReciboC(paraTitular ? Titular : NomePaciente, d, paraTitular, valor, Importancia,
                                   total ? relReciboCampo(&rel, "REFERENTE") : Referente, total);
    // With the payer removed, the text would not say who was treated, so the row's patient is
    // added on a new line ("\r").
    if (NomePaciente.trimmed().isEmpty())
        Resumo += (paraTitular ? QStringLiteral("\rPrestada ao paciente ") : QStringLiteral("\rPrestada a(o) paciente ")) + wNomePaciente;
    // The procedure is named only on receipts by row; the one for the whole attendance leaves it
    // out.
    if (!total) Resumo += QStringLiteral(", procedimento: ") + relReciboProcedimento(relReciboCampo(cps1, "PRINCIPAL"));

    // The receipt carries the row's own date, so a reprint keeps it; today's date serves only when
    // the row was not found.
    const QString local = recibos::LocalData(relReciboCampo(DadosEmpresa()->Empresas, "CIDADE"),
                                             rel.isEmpty() ? QDate::currentDate() : rel.fieldByName(QStringLiteral("DATA"))->asDateTime().date());
    const QString profissional = relReciboProfissional(relReciboCampo(cps1, "MEDRESP").toInt());
    const QString usuario = relReciboCampo(DadosUsuarios()->Vendedor, "A_NOME");
    const bool cnpjAssina = LeParametro(QStringLiteral("ReciboCNPJ")) == QLatin1String("S");
    const bool refEmerg = LeParametro(QStringLiteral("RefEmerg")) == QLatin1String("S");
    // Stays invalid when CPS1 has no row, and the label is then printed without a date.
    const QDate atendimento = cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date() : QDate();

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Recibo");
    r->setPage(Paper::A4, Orientation::Portrait, {8, 10, 14, 8});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font caixa(QStringLiteral("Arial"), 11, true);
    // The copies form a chain: the first is the title band and each later one is a child of the
    // one before, so they print in order down the sheet. Three bands of 92 take 276 units of
    // height, so making one taller can push the last copy off the page.
    std::vector<Band*> copias{&r->addBand(BandType::Title, 92)};
    while (copias.size() < 3) copias.push_back(&copias.back()->addChild(92));
    for (size_t i = 0; i < copias.size(); ++i) {
        Band& b = *copias[i];
        // The third copy keeps its fixed form.
        const bool terceira = i == 2;
        relReciboCabecalho(b, L, QStringLiteral("R  E  C  I  B  O"));
        b.addLabel(0, 19, 70, 4, QStringLiteral("Impresso em- Data/Horário: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                   Font(QStringLiteral("Arial"), 7));
        // The third copy bears the mark on every print, the first two only when SegundaVia is set.
        if (terceira || SegundaVia) b.addLabel(L - 30, 19, 30, 4, QStringLiteral("2ª VIA"), Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Right);
        b.addLabel(0, 26, 40, 6, QStringLiteral("Nº ") + QString::number(Indice), caixa).setFrame(Frame::box());
        b.addLabel(45, 26, 60, 6, QStringLiteral("Atendimento: ") + relReciboCampo(&rel, "CPS"), f);
        b.addLabel(L - 50, 26, 50, 6, QStringLiteral("Valor R$ ") + relReciboMoeda(valor), caixa).setFrame(Frame::box()).setAlign(Align::Right);
        b.addLabel(0, 33, 80, 4, QStringLiteral("Data do Atendimento: ") + (atendimento.isValid() ? atendimento.toString(QStringLiteral("dd/MM/yyyy")) : QString()), f);
        b.addLabel(80, 33, L - 80, 4,
                   QStringLiteral("Convênio: ") + relReciboCampo(DadosConvenios()->Convenio, "CONVENIO") + QStringLiteral(" ") +
                       relReciboCampo(DadosConvenios()->Convenio, "A_NOME"),
                   f);
        b.addMemo(0, 38, L, 17, Resumo).font = Font(QStringLiteral("Arial"), 10);
        // On a receipt for the whole attendance the first two copies leave out the professional;
        // the third names him regardless.
        if (terceira || !total) b.addLabel(0, 56, L / 2, 4, QStringLiteral("Profissional: ") + profissional, f);
        b.addLabel(L / 2, 56, L / 2, 4, local, f).setAlign(Align::Right);
        b.addShape(0, 62, L / 2 - 2, 24, ShapeType::Rectangle);
        b.addShape(L / 2 + 2, 62, L / 2 - 2, 24, ShapeType::Rectangle);
        b.addShape(L / 2 + 10, 78, L / 2 - 18, 1, ShapeType::HorizontalLine);
        // ReciboCNPJ puts the company's name under the signature line of the first two copies. The
        // third is signed by the current user whatever the parameter says.
        b.addLabel(L / 2 + 2, 80, L / 2 - 2, 4, !terceira && cnpjAssina ? relReciboCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL") : usuario, f)
            .setAlign(Align::Center);
        // RefEmerg adds a second signature line, in the left box, for the name stored in the
        // receipt's row.
        if (!terceira && refEmerg) {
            b.addShape(8, 78, L / 2 - 18, 1, ShapeType::HorizontalLine);
            b.addLabel(0, 80, L / 2 - 2, 4, relReciboCampo(&rel, "A_NOME"), f).setAlign(Align::Center);
        }
        // A thin rule below the boxes, which end at 86, separates this copy from the next.
        b.addShape(0, 89, L, 1, ShapeType::HorizontalLine, 0.2);
    }
    return r->layout();
}

void TRelReciboC::DepoisDeImprimir()
{
    // The update goes to the current row of CPS1, not to the row in Indice, so CPS1 must still
    // stand on the printed attendance when this is called.
    if (LeParametro(QStringLiteral("TravarCPSaposImpRecibo")) == QLatin1String("S"))
        recibos::MarcaConta(QStringLiteral("UPDATE CPS1 SET CONFERIDO = '1' WHERE CODIGOCPS = :CPS"));
}

// ---------------------------------------------------------------- TNotaPromissoria

report::Document TNotaPromissoria::Prepara()
{
    db::Query* e = DadosEmpresa()->Empresas;
    // The same 30 days are counted in VencimentoNota, which prints the due date at the top of the
    // note. Change both together, or the heading and the body will show different dates.
    const QDate vencimento = Data.date().addDays(30);
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Nota Promissória");
    r->setPage(Paper::A4, Orientation::Portrait, {12, 10, 14, 15});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 9, true);
    // Room for the shared heading, which ends at 25; the note itself goes in the child band below.
    Band& titulo = r->addBand(BandType::Title, 28);
    relReciboCabecalho(titulo, L, QStringLiteral("NOTA PROMISSÓRIA"));
    Band& b = titulo.addChild(100);
    b.addShape(0, 0, L, 96, ShapeType::Rectangle);
    b.addLabel(4, 4, 10, 5, QStringLiteral("Nº"), f);
    b.addLabel(14, 4, 30, 5, w_CPS, n);
    b.addLabel(48, 4, 25, 5, QStringLiteral("Vencimento "), f);
    b.addLabel(73, 4, 70, 5, recibos::VencimentoNota(Data.date()), n);
    b.addLabel(L - 50, 4, 10, 5, QStringLiteral("R$"), f);
    b.addLabel(L - 40, 4, 36, 5, relReciboMoeda(Val), n).setAlign(Align::Right);
    // TextoNota gives an empty text when Data is not set, so the frame prints without its body.
    b.addMemo(4, 14, L - 8, 26,
              recibos::TextoNota(vencimento, relReciboCampo(e, "RAZAOSOCIAL"), relReciboCampo(e, "CNPJ"), Val, relReciboCampo(e, "CIDADE")))
        .font = f;
    b.addLabel(4, 44, 25, 5, QStringLiteral("EMITENTE"), f);
    b.addLabel(30, 44, L - 34, 5, W_EMITENTE, n);
    b.addLabel(4, 52, 25, 5, QStringLiteral("CPF/CNPJ"), f);
    // Printed exactly as the caller left it, so any punctuation must already be in w_CPF.
    b.addLabel(30, 52, 60, 5, w_CPF, n);
    b.addLabel(L - 90, 52, 40, 5, QStringLiteral("DATA DA EMISSÃO:"), f);
    b.addLabel(L - 50, 52, 46, 5, Data.toString(QStringLiteral("dd/MM/yyyy")), n);
    b.addLabel(4, 60, 25, 5, QStringLiteral("ENDEREÇO"), f);
    db::Query* p = DadosPacientes()->Paciente;
    // The address comes from the current row of the patient dataset, while the issuer's name and
    // document come from the fields above; the caller must keep them on the same person.
    b.addLabel(30, 60, L - 34, 5,
               recibos::EnderecoNota(relReciboCampo(p, "ENDERECO"), relReciboCampo(p, "BAIRRO"), relReciboCampo(p, "CIDADE"), relReciboCampo(p, "UF"),
                                     relReciboCampo(p, "CEP")),
               n);
    b.addLabel(0, 86, L, 5, QStringLiteral("ASSINATURA DO EMITENTE"), f).setAlign(Align::Center);
    return r->layout();
}

/*
 * Builds a two-page A4 sheet as two report objects whose layout is fixed in their constructors,
 * while the printed data is read by lambdas when the report is laid out. Documento() of either
 * page opens its queries and moves the shared insurer and company datasets in Prepara, lays the
 * report out, then closes a query in Termina. The lambdas keep raw pointers to the shared patient,
 * attendance and company queries, so those must outlive the pages, and the current attendance must
 * be in place before Documento() is called. The last function joins both results into one job.
 */
#include "clinical_documents/xFicha_Referencia.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <functional>

#include "clinical_documents/FormularioPapel.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using receita::campo;

// Shared by both pages; page two appends more columns to it, so it must end without a comma. The
// two EXAME columns would share a name in the result, hence the alias on the CPSOBS one: EXAME is
// the attendance's. The unqualified columns must exist in just one of the two joined tables.
const QString kReferenciaSelect = QStringLiteral(
    "SELECT C1.CODIGOCPS, C1.EXAME, C1.ATENDIMENTO, FPESO, MEDICAMENTOEMUSO, ANTIBIOTICOEMUSO, FPAS , FPAD, FPAM, FFC, "
    "FFR, FTEMP, FSATURACAO, FO2, FHGT, fDESTINOREGULACAO, CG_SINTOMA AS EVOLUCAO, CPSOBS.EXAME AS EXAMES_RESULTADO");

// A stored text (the record keeps rich text) as plain lines for a memo.
QString referenciaTexto(db::Query* ds, const char* nome) { return text::plainTextOf(campo(ds, nome)); }

report::Font referenciaFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// The company header both pages share, with the patient's box on page one.
void referenciaCabecalho(report::Report& r, bool comPaciente)
{
    using namespace report;
    // Taken from the page as it stands, so setPage must run before this function.
    const double largura = r.page().bodyWidth();
    db::Query* e = DadosEmpresa()->Empresas;
    // Millimetres are tight here: the patient's box starts at 34 and is 9 high, ending at 43 of
    // 44; without it the closing rule sits at 33 of 34. Anything added below needs a taller band.
    Band& cab = r.addBand(BandType::PageHeader, comPaciente ? 44 : 34);
    cab.addDbImage(0, 0, 25, 20, QStringLiteral("LOGO"), e);
    cab.addExpression(28, 0, largura - 28, 6, [e] { return campo(e, "RAZAOSOCIAL"); }).font = referenciaFonte(11, true);
    // The inner lambda copies `rotulo` and `valor` because it runs at layout, long after this
    // function has returned; `cab` can be held by reference since `linha` is used only while the
    // header is built.
    const auto linha = [&cab](double y, const QString& rotulo, std::function<QString()> valor) {
        cab.addExpression(28, y, 120, 4, [rotulo, valor] { return rotulo + QLatin1Char(' ') + valor(); }).font = referenciaFonte(8);
    };
    linha(6, QStringLiteral("Endereço:"), [] { return receita::enderecoEmpresa(); });
    linha(10, QStringLiteral("Cidade..:"), [e] { return campo(e, "CIDADE"); });
    linha(14, QStringLiteral("CNPJ:"), [e] { return campo(e, "CNPJ"); });
    linha(18, QStringLiteral("E-mail..:"), [e] { return campo(e, "EMAIL"); });
    linha(22, QStringLiteral("Telefone:"), [e] { return campo(e, "TELEFONE"); });
    Item& titulo = cab.addLabel(0, 27, largura, 6, QStringLiteral("Ficha de Referência"), referenciaFonte(13, true));
    titulo.align = Align::Center;
    // Page two ends its header with a rule here, so it reads nothing from the patient dataset.
    if (!comPaciente) {
        cab.addShape(0, 33, largura, 0.3, ShapeType::HorizontalLine);
        return;
    }
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    cab.addShape(0, 34, largura, 9, ShapeType::Rectangle);
    cab.addLabel(1, 34.5, 20, 3, QStringLiteral("PACIENTE"), referenciaFonte(6, true));
    cab.addExpression(1, 38, 110, 4, [pac] { return campo(pac, "A_NOME"); }).font = referenciaFonte(9, true);
    cab.addLabel(115, 34.5, 20, 3, QStringLiteral("CNS"), referenciaFonte(6, true));
    cab.addExpression(115, 38, 40, 4, [pac] { return campo(pac, "MATRICULA"); }).font = referenciaFonte(9);
    cab.addLabel(158, 34.5, 25, 3, QStringLiteral("Atendimento"), referenciaFonte(6, true));
    cab.addExpression(158, 38, largura - 158, 4, [cps] { return campo(cps, "CODIGOCPS"); }).font = referenciaFonte(9);
}

// A section: a heading and a memo that grows with its text.
report::Band& referenciaSecao(report::Band& mae, double largura, const QString& titulo, std::function<QString()> texto)
{
    using namespace report;
    // Hung below `mae` and returned so that the caller can hang the next section from it; this
    // chain is what sets the order of the sections, and a long text pushes down the ones after it.
    Band& b = mae.addChild(12);
    b.autoStretch = true;
    b.addLabel(0, 1, largura, 4, titulo, referenciaFonte(9, true));
    b.addMemo(0, 6, largura, 5, std::move(texto)).font = referenciaFonte(8);
    return b;
}

// Stands the shared insurer (and its own company, when it has one) on the attendance's.
void referenciaConvenio()
{
    // The dataset is shared, so it is opened only when nobody has done so yet.
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    const QVariant convenio = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value();
    // With no matching insurer the company dataset is not moved, and the header prints the company
    // it already stands on.
    if (!DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio})) return;
    db::Field* empresa = DadosConvenios()->Convenio->findField(QStringLiteral("EMPRESA"));
    // An insurer with a null or zero EMPRESA has no company of its own and keeps the current one.
    // Otherwise the shared cursor is moved, and it stays there, because the header expressions
    // read that row later, during layout.
    if (empresa && !empresa->isNull() && empresa->asInteger() > 0 && DadosEmpresa()->Empresas->active())
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {empresa->asInteger()});
}

}  // namespace

// Runs once per object: it writes the SQL and places the bands without opening a query. What
// changes between attendances is read through lambdas, so the same object can print another one
// after a new Prepara.
TFichaReferencia::TFichaReferencia(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    CPSOBS = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    CPSOBS->setSql(QStringList{kReferenciaSelect, QStringLiteral("FROM CPSOBS"),
                               QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=CPSOBS.CODIGOCPS)"),
                               QStringLiteral("WHERE C1.CODIGOCPS = :CODIGOCPS")});
    Evolucao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The position of the strings matters: counting from zero, the WHERE is element 3, which
    // kLinhaCondicaoEvolucao names and Prepara replaces. A string added or joined before it must
    // change that constant too.
    Evolucao->setSql(QStringList{
        QStringLiteral("select EVOLUCAOENF.CODIGOCPS, EVOLUCAOENF.DATAHORA, EVOLUCAOENF.CONTEUDO, EVOLUCAOENF.EVOLUCAO, "
                       "EVOLUCAOENF.IMPRESSO, CPS1.CONVENIO, Paciente.A_NOME, Paciente.NASC"),
        QStringLiteral("from EVOLUCAOENF EvolucaoEnf INNER JOIN CPS1 Cps1 ON ( CPS1.CODIGOCPS = EvolucaoEnf.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON ( Paciente.CODIGOPAC = CPS1.CODIGOPAC )"),
        QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS AND EvolucaoEnf.TIPO = :TIPO "),
        QStringLiteral("ORDER BY EVOLUCAOENF.DATAHORA"), QStringLiteral("ASC")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Referência");
    // Set before any width is asked for, as the header and the boxes below are measured from the
    // body width.
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double largura = r.page().bodyWidth();
    referenciaCabecalho(r, true);

    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* obs = CPSOBS;
    Band& topo = r.addBand(BandType::Title, 46);
    // A box 9 high with a small caption over its value. Rows start at 0 and 9 so their borders
    // meet, and the last box of a row takes whatever width remains.
    const auto caixa = [&topo](double x, double y, double w, const QString& rotulo, std::function<QString()> valor) {
        topo.addShape(x, y, w, 9, ShapeType::Rectangle);
        topo.addLabel(x + 1, y + 0.5, w - 2, 3, rotulo, referenciaFonte(6, true));
        topo.addExpression(x + 1, y + 4, w - 2, 4, std::move(valor)).font = referenciaFonte(8);
    };
    caixa(0, 0, 80, QStringLiteral("MÃE"), [pac] { return campo(pac, "MAE"); });
    caixa(80, 0, 40, QStringLiteral("DATA DE NASCIMENTO"),
          [pac] { return receita::campoData(pac, "NASC").date().toString(QStringLiteral("dd/MM/yyyy")); });
    // Read through `this` at layout, since the age is not worked out until Prepara; a copy taken
    // here would print 0.
    caixa(120, 0, 20, QStringLiteral("IDADE"), [this] { return QString::number(w_Idade); });
    caixa(140, 0, largura - 140, QStringLiteral("SEXO NO NASCIMENTO"), [pac] { return campo(pac, "SEXO"); });
    caixa(0, 9, 50, QStringLiteral("ESTADO REFERÊNCIA"), [pac] { return campo(pac, "UF"); });
    // The day of printing, not a stored date: a reprint on another day shows another value.
    caixa(50, 9, 45, QStringLiteral("DATA DA ATUALIZAÇÃO"),
          [] { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); });
    caixa(95, 9, 55, QStringLiteral("UNIDADE DE ORIGEM"), [] { return campo(DadosEmpresa()->Empresas, "APELIDO"); });
    caixa(150, 9, largura - 150, QStringLiteral("Data de Admissão"),
          [cps] { return receita::campoData(cps, "A_DATAFAT").date().toString(QStringLiteral("dd/MM/yyyy")); });
    topo.addLabel(0, 19, largura, 4, QStringLiteral("OBS:na ausência da etiqueta preencha todos os dados manualmente"),
                  referenciaFonte(7));
    topo.addLabel(0, 24, 95, 4, QStringLiteral("Horário de chegada da ambulância:") + QStringLiteral(" ____:____"),
                  referenciaFonte(8));
    topo.addLabel(96, 24, 95, 4, QStringLiteral("Horário de chegada da ambulância:") + QStringLiteral(" ____:____"),
                  referenciaFonte(8));
    topo.addLabel(0, 29, 95, 4, QStringLiteral("Data do encaminhamento:") + QStringLiteral(" ____/____/______"),
                  referenciaFonte(8));
    topo.addLabel(96, 29, 60, 4, QStringLiteral("Horário:") + QStringLiteral(" ____:____"), referenciaFonte(8));
    topo.addShape(0, 35, largura, 0.3, ShapeType::HorizontalLine);
    // The heading stays in this fixed band and its text goes into a child band of its own, which
    // can stretch without moving the boxes above.
    topo.addLabel(0, 36, largura, 4, QStringLiteral("  História da Admissão"), referenciaFonte(9, true));
    Band& historia = topo.addChild(7);
    historia.autoStretch = true;
    historia.addMemo(0, 0, largura, 6, [obs] { return referenciaTexto(obs, "ATENDIMENTO"); }).font = referenciaFonte(8);
    // Walks the whole result and joins the evolutions in date order, one below the other. Starting
    // from first() lets the memo be evaluated again although the loop leaves the cursor at the
    // end.
    Band& evolucao = referenciaSecao(historia, largura, QStringLiteral("  Evolução"), [this] {
        QStringList linhas;
        if (!Evolucao->active()) return QString();
        for (Evolucao->first(); !Evolucao->eof(); Evolucao->next()) linhas << referenciaTexto(Evolucao, "CONTEUDO");
        return linhas.join(QLatin1Char('\n'));
    });
    // This is the attendance's EXAME; the column of the same name in CPSOBS comes under the alias
    // EXAMES_RESULTADO.
    Band& exame = referenciaSecao(evolucao, largura, QStringLiteral("Exame Fisico"), [obs] { return referenciaTexto(obs, "EXAME"); });
    Band& vitais = exame.addChild(20);
    vitais.addLabel(0, 1, largura, 4, QStringLiteral("Dados Vitais"), referenciaFonte(9, true));
    const struct {
        const char* rotulo;
        const char* coluna;
    } sinais[] = {{"PAS:", "FPAS"}, {"PAD:", "FPAD"}, {"PAM:", "FPAM"}, {"FC:", "FFC"},  {"FR:", "FFR"},
                  {"Temp:", "FTEMP"}, {"Saturação:", "FSATURACAO"}, {"O2:", "FO2"}, {"HGT:", "FHGT"}, {"PESO:", "FPESO"}};
    // Two rows of five cells, filled left to right: i = 7 ("O2:") gives column 2 and y = 6 + 1 * 6
    // = 12. The bound 10 must follow the size of the table, and a third row would need a band
    // taller than 20.
    for (int i = 0; i < 10; ++i) {
        // Decoded as UTF-8 because "Saturação:" is not plain ASCII.
        const QString rotulo = QString::fromUtf8(sinais[i].rotulo);
        // The lambda keeps this pointer after the local table is gone, which holds because it
        // points to a string literal.
        const char* coluna = sinais[i].coluna;
        vitais.addExpression((i % 5) * (largura / 5), 6 + (i / 5) * 6, largura / 5, 5,
                             [obs, rotulo, coluna] { return rotulo + QLatin1Char(' ') + campo(obs, coluna); })
            .font = referenciaFonte(8);
    }
    // MemoExames is filled by Prepara from a query of its own, so no dataset is read here at
    // layout.
    referenciaSecao(vitais, largura, QStringLiteral("  Exames "), [this] { return MemoExames; });
    formulariopapel::rodape(r, QStringLiteral("Ficha_Referencia"), false);
}

// Defined here, where report::Report is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it. The report goes before the queries, which are deleted as
// children by the QObject base.
TFichaReferencia::~TFichaReferencia() = default;

// Loads what the lambdas will read. The patient is set from the attendance first, because the age
// at the end is computed from the patient's birth date.
void TFichaReferencia::Prepara()
{
    TDados& d = *Dados();
    const int cps = receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS");
    d.FixaPaciente(campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    // The referral dialog selects no evolution: opened with no kind, the section prints empty.
    Evolucao->close();
    // The condition is rewritten on every run, in both cases, so a narrowing left by an earlier
    // print does not survive a key back at 0. It must come before the parameters, as :evolucao
    // exists only in the narrowed form.
    Evolucao->setSqlLine(kLinhaCondicaoEvolucao, chaveEvolucao > 0 ? QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS AND EvolucaoEnf.TIPO = :TIPO "
                                                                                     "and evolucaoenf.evolucao = :evolucao")
                                                                   : QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS AND EvolucaoEnf.TIPO = :TIPO "));
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), cps);
    // With no key the null TIPO is what empties the section: in SQL a comparison with NULL is
    // never true, so the query opens with no rows.
    Evolucao->setParam(QStringLiteral("TIPO"), chaveEvolucao > 0 ? QVariant(tipoEvolucao) : QVariant());
    if (chaveEvolucao > 0) Evolucao->setParam(QStringLiteral("evolucao"), chaveEvolucao);
    Evolucao->open();
    // Termina leaves this query open, so it is closed here before it takes the new attendance
    // number.
    CPSOBS->close();
    CPSOBS->setParam(QStringLiteral("CODIGOCPS"), cps);
    CPSOBS->open();

    QStringList exames;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT DATAUSER1, PROCEDIMENTO FROM CPS6 WHERE CODIGOCPS6 = :CPS ORDER BY SEQUENCIA"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    // A row with an invalid date still gives a line, starting with " - ", since Qt formats an
    // invalid date as empty text.
    for (; !q.eof(); q.next())
        exames << receita::campoData(&q, "DATAUSER1").date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                      campo(&q, "PROCEDIMENTO");
    MemoExames = exames.join(QLatin1Char('\n'));

    // Must precede the layout, as the company header prints the row this leaves current.
    referenciaConvenio();
    // The age on the admission date, not today, so a later reprint shows the same number.
    w_Idade = core::CalculaIdade(receita::campoData(DadosPacientes()->Paciente, "NASC").date(), receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT").date());
}

// Closes the evolutions alone; CPSOBS keeps its row until the next Prepara.
void TFichaReferencia::Termina() { Evolucao->close(); }

// The layout has to sit between the two calls: the lambdas read the open queries while it runs,
// and the evolution section turns empty once Termina has closed its query.
report::Document TFichaReferencia::Documento()
{
    Prepara();
    report::Document doc = m_relatorio->layout();
    Termina();
    return doc;
}

// Same scheme as page one, with a CPSOBS query of its own, so neither page disturbs the other's
// cursor.
TFichaReferencia2::TFichaReferencia2(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    CPSOBS = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    CPSOBS->setSql(QStringList{kReferenciaSelect + QStringLiteral(", C1.DIAGNOSTICO, C1.TRATAMENTO, FTRANSPORTE, FSOLICITADOREGULACAO"),
                               QStringLiteral("FROM CPSOBS"),
                               QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=CPSOBS.CODIGOCPS)"),
                               QStringLiteral("WHERE C1.CODIGOCPS = :CODIGOCPS")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Referência");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double largura = r.page().bodyWidth();
    const double meia = largura / 2;
    referenciaCabecalho(r, false);
    db::Query* obs = CPSOBS;

    // Two headed memos side by side in one stretching band; the left one is 2 narrower than its
    // half to leave a gap between the texts. The column names are kept as pointers, so pass string
    // literals.
    const auto par = [meia](Band& b, const QString& t1, const char* c1, const QString& t2, const char* c2, db::Query* ds) {
        b.autoStretch = true;
        b.addLabel(0, 1, meia - 2, 4, t1, referenciaFonte(9, true));
        b.addMemo(0, 6, meia - 2, 5, [ds, c1] { return referenciaTexto(ds, c1); }).font = referenciaFonte(8);
        b.addLabel(meia, 1, meia, 4, t2, referenciaFonte(9, true));
        b.addMemo(meia, 6, meia, 5, [ds, c2] { return referenciaTexto(ds, c2); }).font = referenciaFonte(8);
    };
    Band& diag = r.addBand(BandType::Title, 12);
    par(diag, QStringLiteral("  Suspeita Diagóostica"), "DIAGNOSTICO", QStringLiteral("Conduta Terapêutico"), "TRATAMENTO", obs);
    // Hung from `diag`, and the signature band from this one, so both move down when the texts
    // above them grow.
    Band& emUso = diag.addChild(12);
    par(emUso, QStringLiteral(" Antibioticos em uso"), "ANTIBIOTICOEMUSO", QStringLiteral("Medicamentos em Uso"),
        "MEDICAMENTOEMUSO", obs);

    Band& assinatura = emUso.addChild(70);
    const auto dado = [&assinatura, obs](double y, const QString& rotulo, const char* coluna) {
        assinatura.addLabel(0, y, 60, 4, rotulo, referenciaFonte(8, true));
        assinatura.addExpression(60, y, 120, 4, [obs, coluna] { return campo(obs, coluna); }).font = referenciaFonte(8);
    };
    dado(2, QStringLiteral("Tipo de Transporte"), "FTRANSPORTE");
    dado(7, QStringLiteral("Solicitação da Regulação 1"), "FDESTINOREGULACAO");
    dado(12, QStringLiteral("Solicitação da Regulação 2"), "FSOLICITADOREGULACAO");
    // Created empty and filled by beforePrint, which keeps a reference to it; the item must
    // therefore stay at the same address for the life of the report. At meia - 30 and 60 wide it
    // is centred on the page.
    ImageItem& imagem = assinatura.addImage(meia - 30, 18, 60, 18, QImage());
    assinatura.addShape(meia - 45, 37, 90, 0.3, ShapeType::HorizontalLine);
    Item& medico = assinatura.addExpression(meia - 45, 38, 90, 4, [this] { return w_Medico; });
    medico.font = referenciaFonte(8, true);
    medico.align = Align::Center;
    Item& cremeb = assinatura.addExpression(meia - 45, 42, 90, 4, [this] { return w_Cremeb; });
    cremeb.font = referenciaFonte(8);
    cremeb.align = Align::Center;
    Item& contra = assinatura.addLabel(0, 52, largura, 6, QStringLiteral("CONTRA - REFERÊNCIA"), referenciaFonte(11, true));
    contra.align = Align::Center;
    assinatura.addShape(0, 59, largura, 10, ShapeType::Rectangle);
    // ChildBand3BeforePrint: the signature block of the professional linked to the user.
    assinatura.beforePrint = [this, &imagem](report::Band&) {
        // The captions and the empty image are set first, so that a user with no linked
        // professional gets them and not the name and signature of an earlier print.
        w_Medico = QStringLiteral("Nome do Medico");
        w_Cremeb = QStringLiteral("Cremeb/UF");
        imagem.image = QImage();
        // Looked up when the band prints, so the signature follows the user logged in at that
        // moment, not when the form was created.
        const receita::Profissional p = receita::leProfissional(receita::medicoLogado());
        if (p.achado) {
            w_Medico = p.nome;
            w_Cremeb = QStringLiteral("CRM: ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
            imagem.image = receita::assinatura(p.codigo);
        }
        // A professional may be found without a stored signature; the image is then hidden while
        // the name and registration still print.
        imagem.visible = !imagem.image.isNull();
        return true;
    };
    formulariopapel::rodape(r, QStringLiteral("Ficha_Referencia2"), false);
}

TFichaReferencia2::~TFichaReferencia2() = default;

// Needs no patient, since this page prints none. The company is located again so that the page
// also has the right header when printed without page one.
void TFichaReferencia2::Prepara()
{
    CPSOBS->close();
    CPSOBS->setParam(QStringLiteral("CODIGOCPS"), receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    CPSOBS->open();
    referenciaConvenio();
}

// Closing CPSOBS makes the next print read the attendance afresh.
void TFichaReferencia2::Termina() { CPSOBS->close(); }

report::Document TFichaReferencia2::Documento()
{
    Prepara();
    report::Document doc = m_relatorio->layout();
    Termina();
    return doc;
}

namespace referencia {

// Page one is prepared, laid out and ended before page two starts, so the two runs never overlap
// on the shared datasets. The duplex mark goes on the joined document, to put both pages on one
// sheet.
report::Document documento(TFichaReferencia& pagina1, TFichaReferencia2& pagina2)
{
    report::Document doc = pagina1.Documento();
    doc.append(pagina2.Documento());
    doc.duplex = true;
    return doc;
}

}  // namespace referencia

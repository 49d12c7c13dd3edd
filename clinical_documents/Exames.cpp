/*
 * Builds the printed request for the exams and procedures of one attendance, then previews, prints
 * or exports it. The attendance, prescription, type, physician and signature are set on the shared
 * form first. Preview, Print and exportaPdf then go through monta, which positions the shared
 * attendance, patient and insurer data, opens its own query of requested services and puts the
 * bands over it. Header texts are fixed while the report is built, but group and detail texts are
 * read row by row, so that query has to stay open until the layout is done.
 */
#include "clinical_documents/Exames.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;

// The signing physician's name and council line; defaults when unknown.
struct ExamesMedico {
    QString nome = QStringLiteral("Nome do Medico");
    QString conselho = QStringLiteral("Cremeb/UF");
};

// Looks the code up as a whole number, dropping any fraction. A row that is found replaces both
// defaults, even when its fields are empty.
ExamesMedico examesMedico(double codigo)
{
    ExamesMedico m;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS"));
    q.setParam(QStringLiteral("A_MEDICOS"), static_cast<qint64>(codigo));
    q.open();
    if (!q.isEmpty()) {
        m.nome = q.fieldByName(QStringLiteral("A_NOME"))->asString();
        m.conselho = QStringLiteral("CRM: ") + q.fieldByName(QStringLiteral("A_CREMEB"))->asString() + QStringLiteral(" / ") +
                     q.fieldByName(QStringLiteral("UFCREMEB"))->asString();
    }
    return m;
}

}  // namespace

TExames::TExames() = default;
TExames::~TExames() = default;

TExames& Exames()
{
    // Created on the first call and never deleted, so what a caller sets stays in force for the
    // next report until it is set again.
    static TExames* forma = new TExames;
    return *forma;
}

QString TExames::NomeGrupo(const QString& tipo)
{
    static const QHash<QString, QString> grupos{
        {QStringLiteral("A"), QStringLiteral("Aparelhos Especiais (Eletro)")},
        {QStringLiteral("B"), QStringLiteral("Consultas Especialista")},
        {QStringLiteral("C"), QStringLiteral("Procedimentos Especiais")},
        {QStringLiteral("E"), QStringLiteral("Exame Laboratório")},
        {QStringLiteral("H"), QStringLiteral("Honorário Médico")},
        {QStringLiteral("M"), QStringLiteral("Mamografia")},
        {QStringLiteral("N"), QStringLiteral("Nebulização")},
        {QStringLiteral("O"), QStringLiteral("Hemoterapia")},
        {QStringLiteral("P"), QStringLiteral("Exames Especiais")},
        {QStringLiteral("Q"), QStringLiteral("Tomografia/Resonância")},
        {QStringLiteral("R"), QStringLiteral("Raio-X")},
        {QStringLiteral("S"), QStringLiteral("Fisioterapia")},
        {QStringLiteral("U"), QStringLiteral("Ultrasom")},
    };
    // Codes match without surrounding spaces but with their case: "E " gives Exame Laboratório,
    // while "e" or an unknown code gives an empty title.
    return grupos.value(tipo.trimmed());
}

// Zeros fill the number up to 12 digits, so 4567 is encoded as 000000004567.
QString TExames::codigoBarras() const { return core::PreencheZeros(NUMCPS, 12); }

std::unique_ptr<report::Report> TExames::monta()
{
    using namespace report;
    TDados* d = Dados();
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // An attendance already shown (perhaps being edited in the record) stays as it is.
    const bool jaPosicionado = cps->active() && !cps->isEmpty() &&
                               cps->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat() == NUMCPS;
    if (!jaPosicionado) {
        cps->close();
        cps->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=") + QString::number(static_cast<qint64>(NUMCPS)));
        cps->open();
    }
    // Needs CPS1 on its row already, as the patient is chosen by the CODIGOPAC found there.
    d->FixaPaciente(campo(cps, "CODIGOPAC"));
    db::Query* paciente = DadosPacientes()->Paciente;
    db::Query* convenio = DadosConvenios()->Convenio;
    if (convenio->active()) convenio->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});

    // Each call replaces the query, and the bands keep a plain pointer to it. A report from an
    // earlier call therefore has to be laid out before monta runs again.
    CPS6 = std::make_unique<db::Query>();
    NaPrincipal(*CPS6);
    // The prescription and the kind are bound: they are never part of the text.
    QStringList sql{QStringLiteral("SELECT CPS6.CODIGOCPS6, CPS6.QTDE, Servicos.A_NOME, SERVICOS.A_TIPO, "
                                   "COALESCE(SERVICOS.GRUPOSUS,'00')||SERVICOS.A_CODAMB AS CODIGOPROCEDIMENTO, CPS6.JUSTIFICATIVA"),
                    QStringLiteral("FROM CPS6 Cps6"),
                    QStringLiteral("INNER JOIN SERVICOS Servicos ON  (Servicos.CODIGOSERV=Cps6.CODIGOSERV)  "),
                    QStringLiteral("WHERE CODIGOCPS6 = :CODIGOCPS"),
                    QStringLiteral("ORDER BY Servicos.A_TIPO, CPS6.SEQUENCIA")};
    // This replaces the whole line, so it comes before the type filter, which appends to it. With
    // NotaMed 15 and Tipo E both conditions apply; with 0 and T only the attendance limits the
    // rows.
    if (NotaMed > 0) sql[3] = QStringLiteral("WHERE (CPS6.CODIGOCPS6=:CODIGOCPS) AND CPS6.PRESCRICAO=:PRESCRICAO");
    if (Tipo != QLatin1String("T")) sql[3] += QStringLiteral(" AND SERVICOS.A_TIPO=CAST(:TIPO AS VARCHAR(30))");
    CPS6->setSql(sql);
    CPS6->setParam(QStringLiteral("CODIGOCPS"), static_cast<qint64>(NUMCPS));
    if (NotaMed > 0) CPS6->setParam(QStringLiteral("PRESCRICAO"), static_cast<qint64>(NotaMed));
    // The value is cut to the 30 characters that the CAST allows.
    if (Tipo != QLatin1String("T")) CPS6->setParam(QStringLiteral("TIPO"), Tipo.left(30));
    CPS6->open();
    db::Query* pedidos = CPS6.get();

    const QDate nasc = receita::campoData(paciente, "NASC").date();
    // The age counts to the attendance's date, so a reprint years later shows the same age; today
    // serves only when that date is not valid. Without a valid birth date the age stays blank.
    const QDate referencia = receita::campoData(cps, "A_DATAFAT").date();
    const QString idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, referencia.isValid() ? referencia : QDate::currentDate()))
                                         : QString();
    const QString nome = campo(paciente, "APELIDO").isEmpty() ? campo(paciente, "A_NOME") : campo(paciente, "APELIDO");
    const QString tipoatend = receita::campoInteiro(cps, "CODIGOPLA") == 2 ? QStringLiteral("Emergência") : QStringLiteral("Eletivo");
    const ExamesMedico medico = examesMedico(MedRespon);

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Solicitação de Exames, Procedimentos");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r->setDataSet(pedidos);
    // A4 is 210 mm wide and the side margins take 20, which leaves 190. The right-hand labels at
    // 125 with a width of 65 end exactly there.
    const double largura = r->page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 8);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& titulo = r->addBand(BandType::PageHeader, 74);
    receita::cabecalhoEmpresa(titulo, largura);
    titulo.addLabel(0, 25, 120, 7, QStringLiteral("Solicitação de Exames, Procedimentos"), Font(QStringLiteral("Arial"), 13, true));
    titulo.addLabel(125, 25, 60, 5, QStringLiteral("Atendimento: ") + campo(cps, "CODIGOCPS"), negrito);
    titulo.addBarcode(125, 31, 65, 12, BarcodeType::Code128, codigoBarras());
    titulo.addLabel(0, 34, 120, 5, QStringLiteral("Nome.......: ") + nome, negrito);
    titulo.addLabel(0, 39, 120, 5, QStringLiteral("Convênio...: ") + campo(convenio, "A_NOME"), normal);
    titulo.addLabel(0, 44, 50, 5, QStringLiteral("Idade: ") + idade, normal);
    const QDateTime n = receita::campoData(paciente, "NASC");
    titulo.addLabel(50, 44, 70, 5, QStringLiteral("Dt Nasc....: ") + (n.isValid() ? n.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                    normal);
    titulo.addLabel(125, 44, 65, 5, QStringLiteral("CID..: ") + campo(cps, "A_CID"), normal);
    titulo.addLabel(0, 49, 120, 5, QStringLiteral("Responsável: ") + campo(paciente, "SEGURADO"), normal);
    titulo.addLabel(0, 54, 120, 5, QStringLiteral("Mãe: ") + campo(paciente, "MAE"), normal);
    titulo.addLabel(125, 49, 65, 5, QStringLiteral("Cod. Paciente: ") + campo(cps, "CODIGOPAC"), normal);
    titulo.addLabel(125, 54, 65, 5, QStringLiteral("Tipo: ") + tipoatend, normal);
    titulo.addShape(0, 61, largura, 0.3, ShapeType::HorizontalLine);
    titulo.addLabel(0, 63, 30, 5, QStringLiteral("Codigo"), negrito);
    titulo.addLabel(32, 63, largura - 32, 5, QStringLiteral("Descrição do Procedimento"), negrito);
    titulo.addShape(0, 69, largura, 0.3, ShapeType::HorizontalLine);

    // A group starts when A_TIPO changes, which works because the query sorts by A_TIPO first;
    // under another order the same title would come up again.
    Band& grupo = r->addGroupHeader(7, QStringLiteral("A_TIPO"));
    grupo.addExpression(0, 1, largura, 5, [pedidos] { return NomeGrupo(campo(pedidos, "A_TIPO")); }).font = negrito;

    Band& detalhe = r->addBand(BandType::Detail, 6);
    detalhe.addExpression(0, 0, 30, 5, [pedidos] { return campo(pedidos, "CODIGOPROCEDIMENTO"); }).font = normal;
    detalhe.addExpression(32, 0, largura - 32, 5, [pedidos] { return campo(pedidos, "A_NOME"); }).font = normal;
    Band& justificativa = detalhe.addChild(8);
    justificativa.autoStretch = true;
    // Returning false leaves the band out, so a service without a justification takes only the
    // height of its detail line.
    justificativa.beforePrint = [pedidos](Band&) { return !campo(pedidos, "JUSTIFICATIVA").isEmpty(); };
    justificativa.addRichText(32, 0, largura - 32, 6, [pedidos] { return receita::rtfParaHtml(campo(pedidos, "JUSTIFICATIVA")); });

    Band& assinatura = r->addBand(BandType::Summary, 40);
    // Without an image the line, name and council number still print, with the space above them
    // left free. Image and line share the centre 95, half of 190: 60 + 35 and 50 + 45.
    if (!Assinatura.isNull()) assinatura.addImage(60, 2, 70, 20, Assinatura).keepAspect = true;
    assinatura.addShape(50, 24, 90, 0.3, ShapeType::HorizontalLine);
    assinatura.addLabel(50, 25, 90, 5, medico.nome, negrito).align = Align::Center;
    assinatura.addLabel(50, 30, 90, 5, medico.conselho, normal).align = Align::Center;

    Band& rodape = r->addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    // Time and date are taken once, while the report is built, so its pages show the same ones.
    rodape.addLabel(0, 1, 45, 4, QStringLiteral("Horário: ") + QTime::currentTime().toString(QStringLiteral("hh:mm")), pequena);
    rodape.addLabel(45, 1, 45, 4, QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), pequena);
    rodape.addSystemData(90, 1, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(140, 1, largura - 140, 4, QStringLiteral("xExames"), pequena).align = Align::Right;
    return r;
}

void TExames::Preview()
{
    auto r = monta();
    receita::mostra(r->layout(), false);
}

void TExames::Print()
{
    auto r = monta();
    receita::mostra(r->layout(), true);
}

bool TExames::exportaPdf(const QString& arquivo, QString* erro)
{
    // Uses the same bands as Preview and Print, so the three outputs cannot differ in content. The
    // result and the error text are those of exportPdf.
    auto r = monta();
    return r->exportPdf(arquivo, erro);
}

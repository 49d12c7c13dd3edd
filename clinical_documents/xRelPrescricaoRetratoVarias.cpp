/*
 * Lays out the printed prescriptions of an attendance one after the other. The constructor
 * declares the queries and bands once; Documento opens Prescricoes and runs the layout, whose
 * beforePrint callbacks fetch what each band shows. Within a prescription their order matters:
 * detalheAntes reloads NotaMed and resets the staff list, pacienteAntes derives bed and age from
 * that row, itemAntes collects staff codes item by item, and rodapeItensAntes settles the list and
 * the picture. NotaMed, ListaEnfermagem and m_listados are shared by these callbacks and hold one
 * prescription at a time.
 */
#include "clinical_documents/xRelPrescricaoRetratoVarias.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <functional>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace prescricaoretrato {

namespace {

// The hour of a text such as "7", "07" or "07:30"; -1 when it is none.
int prescricaoRetratoHora(const QString& texto)
{
    // "07:30" is cut at the colon and gives 7; "24" parses but lies outside 0 to 23 and gives -1;
    // an empty text fails toInt and gives -1 too. The minutes are dropped unchecked.
    bool ok = false;
    const int h = texto.trimmed().section(QLatin1Char(':'), 0, 0).toInt(&ok);
    return ok && h >= 0 && h < 24 ? h : -1;
}

}  // namespace

// With "", "25" and "08:00" the first two give -1 and the result is 8. Midnight counts as filled:
// "00:00" gives 0, which is why the test is >= 0.
int horaInicial(const QString& daPrescricao, const QString& daEmpresa, const QString& daConfiguracao)
{
    for (const QString& t : {daPrescricao, daEmpresa, daConfiguracao}) {
        const int h = prescricaoRetratoHora(t);
        if (h >= 0) return h;
    }
    return 10;
}

// Expects a start from 0 to 23, as horaInicial returns. From 10 the labels run 10 to 22, then 00
// to 08; from 7 they run 07 to 23, then 01, 03 and 05.
QStringList rotulosHoras(int inicio)
{
    QStringList r;
    for (int i = 0; i < 12; ++i) r << QStringLiteral("%1").arg((inicio + 2 * i) % 24, 2, 10, QLatin1Char('0'));
    return r;
}

}  // namespace prescricaoretrato

namespace {

using receita::campo;

report::Font prescricaoRetratoFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

constexpr double kPrescricaoRetratoDescricao = 82;   // width of the item column, mm

}  // namespace

TRelPrescricaoRetratoVarias::TRelPrescricaoRetratoVarias(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Prescricoes = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Prescriptions with the same DATAHORA are ordered by A_NOTAMED, so their sequence is the same
    // on each run.
    Prescricoes->setSql(QStringList{QStringLiteral("select a_notamed,datahora from notamed where codigocps = :codigocps"),
                                    QStringLiteral("and impresso = 'S'"), QStringLiteral("order by datahora, a_notamed")});
    m_fonte = new db::DataSource(Prescricoes, this);
    CPS = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The parameter bears the name of the master's A_NOTAMED column, so the link to m_fonte can
    // fill it from the current prescription.
    CPS->setSql(QStringLiteral("select tipo, descricao, qx1, qx2, qx3, qx4, qx5, qx6, qx7, qx8, qx9, qx10, qx11, qx12 "
                               "from prescricao (:a_notamed)"));
    CPS->setMasterSource(m_fonte);
    NotaMed = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Because the joins are inner, a prescription lacking its physician, attendance or patient row
    // returns nothing here. No master source is set: detalheAntes passes the key by hand.
    NotaMed->setSql(QStringList{
        QStringLiteral("SELECT Notamed.A_NOTAMED, Notamed.DATAHORA, Notamed.A_MEDICOS, Notamed.CODIGO, Notamed.CODIGOCPS, Notamed.EVOLUCAO, "
                       "Notamed.REPOUSO, Cps1.A_DATAFAT, Cps1.CODIGOPAC, CPS1.CODIGOPLA, CPS1.CONVENIO, Paciente.A_NOME, "
                       "Paciente.NASC, Medicos.UFCREMEB, Medicos.A_CREMEB, Medicos.A_NOME AS MEDICO, Medicos.TITULOPRESC, NotaMed.HORAINICIO"),
        QStringLiteral("FROM NOTAMED Notamed"), QStringLiteral("INNER JOIN MEDICOS Medicos ON ( NotaMed.A_MEDICOS = Medicos.A_MEDICOS)"),
        QStringLiteral("INNER JOIN CPS1 Cps1 ON  (Notamed.CODIGOCPS = Cps1.CODIGOCPS) "),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON  (Cps1.CODIGOPAC = Paciente.CODIGOPAC) "),
        QStringLiteral("WHERE NotaMed.A_NOTAMED = :A_NOTAMED")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prescrição Médica");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    r.setDataSet(Prescricoes);
    const double L = r.page().bodyWidth();

    Band& cab = r.addBand(BandType::PageHeader, 30);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, QStringLiteral("Prescrição Médica"), prescricaoRetratoFonte(12, true)).align = Align::Center;

    Band& det = r.addBand(BandType::Detail, 7);
    // The bands chained below read NotaMed, so it has to be reloaded here, before they are
    // prepared.
    det.beforePrint = [this](Band&) {
        detalheAntes();
        return true;
    };
    det.addShape(0, 0.5, L, 0.3, ShapeType::HorizontalLine);
    det.addExpression(0, 1.5, 80, 5, [this] { return QStringLiteral("Prescrição: ") + campo(Prescricoes, "A_NOTAMED"); }).font =
        prescricaoRetratoFonte(10, true);
    det.addExpression(90, 1.5, L - 90, 5, [this] {
           return QStringLiteral("Data: ") + receita::campoData(Prescricoes, "DATAHORA").toString(QStringLiteral("dd/MM/yyyy hh:mm"));
       }).font = prescricaoRetratoFonte(10, true);

    // The patient and the physician's evolution.
    Band& pac = det.addChild(22);
    // The evolution has no fixed length: the band grows with the rich text that starts at 15 mm,
    // and the bands chained to it move down.
    pac.autoStretch = true;
    pac.beforePrint = [this](Band&) {
        pacienteAntes();
        return true;
    };
    // The helper holds pac by reference and is used only inside the constructor. The expressions
    // given to it outlive it in the band, so they capture no local variable.
    const auto dado = [&pac](double x, double y, double w, std::function<QString()> f) {
        pac.addExpression(x, y, w, 4.5, std::move(f)).font = prescricaoRetratoFonte(8);
    };
    dado(0, 0, 110, [this] { return QStringLiteral("Nome: ") + campo(NotaMed, "A_NOME"); });
    dado(112, 0, 30, [this] { return QStringLiteral("Idade: ") + w_Idade; });
    dado(144, 0, L - 144, [this] {
        return QStringLiteral("Nasc: ") + receita::campoData(NotaMed, "NASC").date().toString(QStringLiteral("dd/MM/yyyy"));
    });
    // Reads the shared Convenio query at the row where it stands, so it relies on pacienteAntes
    // having located the right one.
    dado(0, 5, 80, [] { return QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "A_NOME"); });
    dado(82, 5, 40, [this] { return QStringLiteral("Prontuário ") + campo(NotaMed, "CODIGOCPS"); });
    dado(124, 5, L - 124, [this] { return QStringLiteral("Ala/Leito: ") + w_Leito; });
    pac.addLabel(0, 10.5, 60, 4.5, QStringLiteral("Atendimento Médico:"), prescricaoRetratoFonte(8, true));
    pac.addRichText(0, 15, L, 6, [this] { return receita::rtfParaHtml(campo(NotaMed, "EVOLUCAO")); });

    Band& repouso = pac.addChild(6);
    repouso.addExpression(0, 0.5, L, 4.5, [this] { return campo(NotaMed, "REPOUSO"); }).font = prescricaoRetratoFonte(8, true);

    // Column headers, the hours from the prescription's start.
    Band& colunas = repouso.addChild(6);
    // The labels are worked out here and not in the constructor because HORAINICIO can differ
    // between prescriptions. A null IniConfig counts as an empty text, which leaves horaInicial
    // its default of 10 when the other two give no hour.
    colunas.beforePrint = [this](Band&) {
        rotulos = prescricaoretrato::rotulosHoras(prescricaoretrato::horaInicial(
            campo(NotaMed, "HORAINICIO"), LeParametro(QStringLiteral("inicioprescricao")),
            Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio")) : QString()));
        return true;
    };
    // What the item column leaves is split in twelve: a body of 194 mm gives (194 - 82) / 12,
    // about 9.33 mm each. The item cells use the same figure, which keeps the codes under their
    // hours.
    const double larguraHora = (L - kPrescricaoRetratoDescricao) / 12;
    colunas.addLabel(0, 0.5, kPrescricaoRetratoDescricao, 5, QStringLiteral("Descrição"), prescricaoRetratoFonte(8, true))
        .setFrame(Frame::box(0.2));
    for (int i = 0; i < 12; ++i) {
        // value(i) gives an empty string when rotulos has no entry i, so a label read before the
        // list is filled is blank.
        Item& h = colunas.addExpression(kPrescricaoRetratoDescricao + i * larguraHora, 0.5, larguraHora, 5,
                                        [this, i] { return rotulos.value(i); });
        h.font = prescricaoRetratoFonte(8, true);
        h.align = Align::Center;
        h.frame = Frame::box(0.2);
    }

    // The items, under their group.
    Band& itens = r.addSubDetail(5, CPS);
    itens.beforePrint = [this](Band&) {
        itemAntes();
        return true;
    };
    Band& grupo = r.addSubDetailHeader(itens, 5);
    grupo.addExpression(0, 0.5, L, 4.5, [this] { return campo(CPS, "TIPO"); }).font = prescricaoRetratoFonte(8, true);
    // A long item takes the lines it needs; its row grows.
    itens.autoStretch = true;
    Item& desc = itens.addDbText(0, 0, kPrescricaoRetratoDescricao, 5, QStringLiteral("DESCRICAO"), CPS);
    desc.wordWrap = true;
    desc.font = prescricaoRetratoFonte(8);
    desc.frame = Frame::box(0.2);
    for (int i = 0; i < 12; ++i) {
        // Cell i shows QX(i + 1): with the columns starting at 10, QX3 stands under 14.
        Item& q = itens.addDbText(kPrescricaoRetratoDescricao + i * larguraHora, 0, larguraHora, 5,
                                  QStringLiteral("QX%1").arg(i + 1), CPS);
        q.font = prescricaoRetratoFonte(7);
        q.align = Align::Center;
        q.frame = Frame::box(0.2);
    }

    // The physician, the initials and who scheduled.
    Band& fim = r.addSubDetailFooter(itens, 30);
    fim.autoStretch = true;
    // Placed after the items, so the staff list is complete by now; the callback must settle list
    // and picture before the memo and the image are drawn.
    fim.beforePrint = [this](Band&) {
        rodapeItensAntes();
        return true;
    };
    fim.addExpression(0, 2, 100, 4.5, [this] { return campo(NotaMed, "MEDICO"); }).font = prescricaoRetratoFonte(9, true);
    fim.addExpression(0, 7, 100, 4.5, [this] {
           return QStringLiteral("CRM: ") + campo(NotaMed, "A_CREMEB") + QStringLiteral("/") + campo(NotaMed, "UFCREMEB");
       }).font = prescricaoRetratoFonte(8);
    // The address is kept because Documento and rodapeItensAntes change the picture and its
    // visibility later; it is valid only as long as the report that holds the band.
    m_imagem = &fim.addImage(110, 1, 40, 14, QImage());
    fim.addMemo(0, 16, L, 12, [this] { return ListaEnfermagem.join(QLatin1Char('\n')); }).font = prescricaoRetratoFonte(8);

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.beforePrint = [](Band& b) {
        // Looked up when the footer prints, so the colour follows the company row of that moment
        // and not the one at construction.
        const QColor cor = ui::colorFromString(campo(DadosEmpresa()->Empresas, "CORRELATORIO"));
        for (const auto& item : b.items()) item->background = cor;
        return true;
    };
    const Font pequena = prescricaoRetratoFonte(7);
    // The quotes mark literal text in the format; without them letters such as the H of "Horário"
    // would be taken for time fields.
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(31, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(62, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addExpression(88, 1, 60, 4, [] { return campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    rodape.addLabel(L - 45, 1, 45, 4, QStringLiteral("RelPrescricaoRetratoVarias"), prescricaoRetratoFonte(5)).align = Align::Right;
}

// Defined here because the header only declares report::Report, and the unique_ptr needs the
// complete type to delete it.
TRelPrescricaoRetratoVarias::~TRelPrescricaoRetratoVarias()
{
    // The items go after their master's source: cut them from it first.
    CPS->setMasterSource(nullptr);
}

void TRelPrescricaoRetratoVarias::detalheAntes()
{
    // These two lines are the heading of the staff list; rodapeItensAntes relies on there being
    // exactly two of them to recognise an empty list.
    ListaEnfermagem = QStringList{QStringLiteral("Cód. Aprazador"), QString(53, QLatin1Char('-'))};
    m_listados.clear();
    NotaMed->close();
    NotaMed->setParam(QStringLiteral("A_NOTAMED"), Prescricoes->fieldByName(QStringLiteral("A_NOTAMED"))->value());
    NotaMed->open();
}

// Needs the NotaMed row loaded by detalheAntes. Its results are w_Leito, w_Idade and the position
// of the Convenio query, which the fields of the patient band read afterwards.
void TRelPrescricaoRetratoVarias::pacienteAntes()
{
    if (campo(NotaMed, "CODIGOPLA") == QLatin1String("2")) {
        w_Leito = QStringLiteral("Emergência");
    } else {
        // The newest bed period begun by the prescription's time; without one the label keeps its text.
        db::Query inter4(SGBD()->Fatura, SGBD()->TransFatura);
        inter4.setSql(QStringList{QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                                  QStringLiteral("Inter4.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"),
                                  QStringLiteral("FROM INTER4 Inter4"), QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                                  QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                                  QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and inter4.data <= :data"),
                                  QStringLiteral("ORDER BY Inter4.data desc, Inter4.DATAFIM DESC, Inter4.HORAFIM"), QStringLiteral("DESC")});
        inter4.setParam(QStringLiteral("CODIGOCPS"), NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        // With bed periods begun on the 1st and the 5th, a prescription of the 3rd gets the first
        // one, so an old prescription printed again does not show a later bed.
        inter4.setParam(QStringLiteral("data"), Prescricoes->fieldByName(QStringLiteral("DATAHORA"))->value());
        inter4.open();
        if (!inter4.isEmpty() && receita::campoInteiro(&inter4, "LEITO") != 0)
            w_Leito = campo(&inter4, "ALA") + QStringLiteral(",") + campo(&inter4, "NOMELEITO");
    }
    db::Query* conv = DadosConvenios()->Convenio;
    // This query is shared through DadosConvenios: it is opened only when closed, stays open, and
    // its current row is moved.
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {NotaMed->fieldByName(QStringLiteral("CONVENIO"))->value()});
    const QDate nasc = receita::campoData(NotaMed, "NASC").date();
    // The age is counted at the attendance's A_DATAFAT, and at today only when that date is
    // invalid, so a later printing gives the same age. An invalid birth date leaves the age empty.
    const QDate dia = receita::campoData(NotaMed, "A_DATAFAT").date();
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, dia.isValid() ? dia : QDate::currentDate())) : QString();
}

void TRelPrescricaoRetratoVarias::itemAntes()
{
    for (int i = 1; i <= 12; ++i) {
        // The Latin-1 name is a temporary that lives until the end of this statement, long enough
        // for the call.
        const int codigo = receita::campoInteiro(CPS, QStringLiteral("QX%1").arg(i).toLatin1().constData());
        // An item with codes 5, 5, 0 and 8 adds lines for 5 and 8; a later item with 8 adds none.
        // The set spans the whole prescription, so a user is queried once in it.
        if (codigo == 0 || m_listados.contains(codigo)) continue;
        m_listados.insert(codigo);
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("select a_nome, MATRICULA from usuarios where codigo = :CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), codigo);
        u.open();
        ListaEnfermagem << QString::number(codigo) + QStringLiteral(" - ") + campo(&u, "A_NOME") + QStringLiteral(" COREN: ") +
                               campo(&u, "MATRICULA");
    }
}

void TRelPrescricaoRetratoVarias::rodapeItensAntes()
{
    // Two lines or fewer means that no item had a staff code, so the heading is dropped as well.
    if (ListaEnfermagem.size() <= 2) ListaEnfermagem.clear();
    m_listados.clear();
    // Each prescription carries its own physician's initials, or none.
    const QImage rubrica = receita::assinatura(receita::campoInteiro(NotaMed, "A_MEDICOS"), QStringLiteral("RUBRICA"));
    Assinatura = rubrica;
    AssinaturaHabilitada = !rubrica.isNull();
    m_imagem->image = Assinatura;
    m_imagem->visible = AssinaturaHabilitada;
}

report::Document TRelPrescricaoRetratoVarias::Documento(int codigocps)
{
    Prescricoes->close();
    Prescricoes->setParam(QStringLiteral("codigocps"), codigocps);
    Prescricoes->open();
    // The opener's picture is only the starting state: rodapeItensAntes replaces both the item and
    // Assinatura, so after a run the member holds the picture of the last prescription's
    // physician.
    if (m_imagem) {
        m_imagem->image = Assinatura;
        m_imagem->visible = AssinaturaHabilitada;
    }
    report::Document doc = m_relatorio->layout();
    // Closed only after the layout, because the bands and callbacks read the current row of
    // Prescricoes while it runs.
    Prescricoes->close();
    return doc;
}

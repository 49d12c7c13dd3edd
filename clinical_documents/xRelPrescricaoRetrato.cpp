/*
 * Lays out a prescription as a sheet with its items down the left, twelve hour columns beside them
 * and a closing legend of the users whose codes stand in those columns. SelecionaPrescricao stores
 * the number and Documento does the rest: it reads the header through NotaMed, prepares the hours,
 * colour, bed and age, then runs a fresh report over the rows of CPS. The legend is gathered while
 * the item rows are laid out and printed by the summary after them, so its list and the set of
 * codes already seen are reset on every call.
 */
#include "clinical_documents/xRelPrescricaoRetrato.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

report::Font relPrescRetratoFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// The title row and the item rows both start their hour columns here, which keeps them lined up.
constexpr double kRelPrescRetratoDescricao = 94;   // width of the item column, mm

}  // namespace

TRelPrescricaoRetrato::TRelPrescricaoRetrato(QObject* parent) : QObject(parent)
{
    CPS = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // A selectable procedure supplies the rows. There is no ORDER BY, so the headings by TIPO rely
    // on it returning the items of one type together.
    CPS->setSql(QStringLiteral("select tipo, descricao, qx1, qx2, qx3, qx4, qx5, qx6, qx7, qx8, qx9, qx10, qx11, qx12, suspenso "
                               "from prescricao (:prescricao)"));
    NotaMed = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The inner joins mean that a note lacking its doctor, attendance or patient returns no row at
    // all. Both names are called A_NOME in their tables, so the doctor's is renamed A_NOME1.
    NotaMed->setSql(QStringList{
        QStringLiteral("SELECT NotaMed.A_NOTAMED, NotaMed.DATAHORA, NotaMed.A_MEDICOS, NotaMed.CODIGO, NotaMed.CODIGOCPS, NotaMed.EVOLUCAO, "
                       "NotaMed.REPOUSO, NotaMed.ISOLAMENTO, CPS1.A_DATAFAT, CPS1.CODIGOPAC, CPS1.CONVENIO, CPS1.CODIGOPLA, "),
        QStringLiteral("PACIENTE.A_NOME, PACIENTE.NASC, MEDICOS.UFCREMEB, MEDICOS.A_CREMEB, MEDICOS.A_NOME AS A_NOME1, MEDICOS.TITULOPRESC, "
                       "NotaMed.HORAINICIO, ESPECIALIDADE.NOME AS ESPECIALIDADE FROM NOTAMED NotaMed"),
        QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = NotaMed.A_MEDICOS) INNER JOIN CPS1 ON (CPS1.CODIGOCPS = NotaMed.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        // An attendance without a specialty (an admission, say) still prints its header.
        QStringLiteral("LEFT JOIN ESPECIALIDADE ON (CPS1.ESPECIALIDADE = ESPECIALIDADE.CODESP)"),
        QStringLiteral("WHERE NotaMed.A_NOTAMED = :PRESCRICAO")});
}

// Fetches nothing: the number waits in the parameter until Documento reads it back.
void TRelPrescricaoRetrato::SelecionaPrescricao(int numero)
{
    CPS->close();
    CPS->setParam(QStringLiteral("prescricao"), numero);
}

report::Document TRelPrescricaoRetrato::Documento()
{
    using namespace report;
    using receita::campo;
    NotaMed->close();
    // The header takes its number from the items' query, so the two cannot be of different
    // prescriptions. SelecionaPrescricao must therefore have run.
    NotaMed->setParam(QStringLiteral("PRESCRICAO"), CPS->param(QStringLiteral("prescricao")));
    NotaMed->open();
    db::Query* empresa = DadosEmpresa()->Empresas;
    // Opened only if it is closed, and left open afterwards.
    if (!empresa->active()) empresa->open();

    // The hour headers, the legend's head and the company's colour.
    Horas.clear();
    // With desativahora set the list stays empty, and the hour columns print their boxes without
    // titles.
    if (!desativahora) {
        const QString configuracao =
            Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio")) : QString();
        // HoraInicial receives three sources for the first hour, namely the note, the system
        // parameter and the configuration file, and chooses among them. The interval flag is on
        // for "1" alone, blanks around it ignored.
        Horas = fichaprescricao::TitulosHoras(
            fichaprescricao::HoraInicial(campo(NotaMed, "HORAINICIO"), LeParametro(QStringLiteral("inicioprescricao")), configuracao),
            LeParametro(QStringLiteral("intervaloprescricao")).trimmed() == QLatin1String("1"), false);
    }
    // Exactly two head lines: the summary takes a list of no more than two as an empty legend.
    ListaEnfermagem = QStringList{QStringLiteral("Cód. Aprazador"), QString(53, QLatin1Char('-'))};
    m_listados.clear();
    // The company's report colour: an integer colour value ($00BBGGRR); another text stops the print.
    const QString corTexto = campo(empresa, "CORRELATORIO");
    // An empty option leaves the colour invalid instead of black. Red is the low byte, so 255
    // means pure red.
    const QColor cor = corTexto.isEmpty() ? QColor() : ui::colorFromString(QString::number(receita::inteiroDaOpcao(corTexto, 0)));

    // Ward and bed.
    w_Leito.clear();
    // A CODIGOPLA of 1 or 2 prints "Emergência" with no search for a bed; from 3 on the bed is
    // looked up.
    if (receita::campoInteiro(NotaMed, "CODIGOPLA") < 3) {
        w_Leito = QStringLiteral("Emergência");
    } else if (!NotaMed->isEmpty()) {
        // The latest bed entry on or before the prescription's day, so a reprint shows the bed of
        // that time and not today's. With entries on the 1st and the 5th, a prescription of the
        // 3rd gets the one of the 1st.
        db::Query inter4(SGBD()->Fatura, SGBD()->TransFatura);
        inter4.setSql(QStringList{QStringLiteral("SELECT FIRST 1 Inter4.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO FROM INTER4 Inter4"),
                                  QStringLiteral("LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA) LEFT JOIN LEITOS Leitos ON (Leitos.LEITO = Inter4.LEITO)"),
                                  QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and INTER4.DATA <= :DATA"),
                                  QStringLiteral("ORDER BY Inter4.data desc, Inter4.DATAFIM desc, Inter4.HORAFIM desc")});
        inter4.setParam(QStringLiteral("CODIGOCPS"), receita::campoInteiro(NotaMed, "CODIGOCPS"));
        inter4.setParam(QStringLiteral("DATA"), receita::campoData(NotaMed, "DATAHORA").date());
        inter4.open();
        // A LEITO of zero counts as no bed, and w_Leito stays empty as cleared above.
        if (!inter4.isEmpty() && receita::campoInteiro(&inter4, "LEITO") != 0)
            w_Leito = campo(&inter4, "ALA") + QStringLiteral(",") + campo(&inter4, "NOMELEITO");
    }
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // Moves the cursor of the convênio dataset, from which the header takes A_NOME further down.
    conv->locate(QStringLiteral("CONVENIO"), {NotaMed->isEmpty() ? QVariant() : NotaMed->fieldByName(QStringLiteral("CONVENIO"))->value()});
    const QDate nasc = receita::campoData(NotaMed, "NASC").date();
    const QDate dia = receita::campoData(NotaMed, "A_DATAFAT").date();
    // The age is taken on A_DATAFAT, with today as the fallback; without a birth date it stays
    // empty.
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, dia.isValid() ? dia : QDate::currentDate())) : QString();

    // Local to the call, so the item pointers kept by the callbacks below serve only until the
    // layout is done.
    Report r;
    r.title = QStringLiteral("Prescrição Médica");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    r.setDataSet(CPS);
    const double L = r.page().bodyWidth();

    Band& titulo = r.addBand(BandType::Title, 52);
    titulo.autoStretch = true;
    receita::cabecalhoEmpresa(titulo, 142);
    titulo.addLabel(144, 0, L - 144, 6, QStringLiteral("Prescrição Médica"), relPrescRetratoFonte(12, true)).align = Align::Center;
    titulo.addLabel(144, 7, L - 144, 6, campo(NotaMed, "A_NOTAMED"), relPrescRetratoFonte(12, true)).align = Align::Center;
    // The bars carry no caption because the number is already printed above them.
    titulo.addBarcode(148, 13, L - 152, 9, BarcodeType::Code128, campo(NotaMed, "A_NOTAMED")).showText = false;
    // These are fixed texts, read at this moment, so NotaMed has to be open and w_Leito and
    // w_Idade filled before the title is built.
    const auto dado = [&titulo](double x, double y, double w, const QString& t) {
        titulo.addLabel(x, y, w, 4.5, t, relPrescRetratoFonte(8));
    };
    dado(0, 25, 60, QStringLiteral("Atendimento ") + campo(NotaMed, "CODIGOCPS"));
    dado(62, 25, 60, QStringLiteral("Prontuário ") + campo(NotaMed, "CODIGOPAC"));
    titulo.addSystemData(L - 30, 25, 30, 4.5, SystemData::PageNumber, QStringLiteral("Página: %1")).align = Align::Right;
    dado(0, 30, 120, QStringLiteral("Nome: ") + campo(NotaMed, "A_NOME"));
    dado(122, 30, L - 122, QStringLiteral("Nasc: ") + receita::campoData(NotaMed, "NASC").toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral("   Idade: ") + w_Idade);
    dado(0, 35, 120, QStringLiteral("Ala/Leito: ") + w_Leito + QStringLiteral("   ") + campo(NotaMed, "ESPECIALIDADE"));
    dado(122, 35, L - 122, QStringLiteral("Convênio: ") + campo(conv, "A_NOME"));
    titulo.addLabel(0, 40.5, 20, 4.5, QStringLiteral("Evolução:"), relPrescRetratoFonte(8, true));
    titulo.addMemo(20, 40.5, L - 20, 4.5, campo(NotaMed, "EVOLUCAO")).font = relPrescRetratoFonte(8);
    // As a child of the title it follows EVOLUCAO however far that text stretches.
    Band& filho = titulo.addChild(5);
    filho.addLabel(0, 0.3, 100, 4.5, campo(NotaMed, "REPOUSO"), relPrescRetratoFonte(8, true));
    if (!campo(NotaMed, "ISOLAMENTO").isEmpty()) filho.addLabel(102, 0.3, L - 102, 4.5, campo(NotaMed, "ISOLAMENTO"), relPrescRetratoFonte(8, true));

    // Once, before the first item: the column titles.
    const double larguraHora = (L - kRelPrescRetratoDescricao) / 12;
    // A constant key never changes, so the group never breaks. It is added before the TIPO group
    // to be the outer of the two.
    Band& colunas = r.addGroupHeader(6, [] { return QVariant(1); });
    Item& descricao = colunas.addLabel(0, 0.5, kRelPrescRetratoDescricao, 5, QStringLiteral("Descrição"), relPrescRetratoFonte(8, true));
    descricao.frame = Frame::box(0.2);
    descricao.background = cor;
    for (int i = 0; i < 12; ++i) {
        Item& h = colunas.addLabel(kRelPrescRetratoDescricao + i * larguraHora, 0.5, larguraHora, 5, Horas.value(i), relPrescRetratoFonte(8, true));
        h.align = Align::Center;
        h.frame = Frame::box(0.2);
        h.background = cor;
    }
    Band& grupo = r.addGroupHeader(5, QStringLiteral("TIPO"));
    grupo.addDbText(0, 0.5, L, 4.5, QStringLiteral("TIPO")).font = relPrescRetratoFonte(8, true);

    Band& detalhe = r.addBand(BandType::Detail, 5);
    detalhe.autoStretch = true;
    Item& desc = detalhe.addDbMemo(0, 0, kRelPrescRetratoDescricao, 5, QStringLiteral("DESCRICAO"));
    desc.frame = Frame::box(0.2);
    for (int i = 0; i < 12; ++i) {
        // The fields are numbered from 1, the columns from 0: QX1 stands at 94 and QX12 ends at
        // the right edge.
        Item& q = detalhe.addDbText(kRelPrescRetratoDescricao + i * larguraHora, 0, larguraHora, 5, QStringLiteral("QX%1").arg(i + 1));
        q.font = relPrescRetratoFonte(7);
        q.align = Align::Center;
        q.frame = Frame::box(0.2);
    }
    Item* descPtr = &desc;
    // Runs for each item row before it prints, collecting the new codes for the legend and setting
    // the look of the description.
    detalhe.beforePrint = [this, descPtr](Band&) {
        for (int i = 1; i <= 12; ++i) {
            // The temporary behind constData() lasts until the end of this statement, long enough
            // for the call.
            const int codigo = receita::campoInteiro(CPS, QStringLiteral("QX%1").arg(i).toLatin1().constData());
            // Zero means nobody is marked at that hour. A code already listed is skipped, so 7, 7
            // and 9 in one row cost two look-ups and give two legend lines.
            if (codigo == 0 || m_listados.contains(codigo)) continue;
            m_listados.insert(codigo);
            db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
            u.setSql(QStringLiteral("select a_nome from usuarios where codigo = :CODIGO"));
            u.setParam(QStringLiteral("CODIGO"), codigo);
            u.open();
            ListaEnfermagem << QString::number(codigo) + QStringLiteral(" - ") + receita::campo(&u, "A_NOME");
        }
        const bool suspenso = receita::campo(CPS, "SUSPENSO") == QLatin1String("S");
        // The one item serves all rows, so font and colour are set anew each time; otherwise the
        // strike-out and red of a suspended item would carry over to the next.
        descPtr->font = relPrescRetratoFonte(8);
        descPtr->font.strikeOut = suspenso;
        descPtr->color = suspenso ? QColor(Qt::red) : QColor(Qt::black);
        return true;
    };

    Band& sumario = r.addBand(BandType::Summary, 34);
    sumario.autoStretch = true;
    sumario.beforePrint = [this](Band&) {
        // No code was met, so the head lines go too and the legend prints empty.
        if (ListaEnfermagem.size() <= 2) ListaEnfermagem.clear();
        return true;
    };
    sumario.addLabel(0, 2, 100, 4.5, campo(NotaMed, "A_NOME1"), relPrescRetratoFonte(9, true));
    sumario.addLabel(0, 7, 100, 4.5, QStringLiteral("CRM: ") + campo(NotaMed, "A_CREMEB") + QStringLiteral(" / ") + campo(NotaMed, "UFCREMEB"),
                     relPrescRetratoFonte(8));
    // The signature needs both the switch and an image.
    if (AssinaturaHabilitada && !Assinatura.isNull()) sumario.addImage(110, 0, 50, 15, Assinatura);
    // A lambda because the list is filled during the layout; a text taken now would hold just the
    // two head lines.
    sumario.addMemo(0, 16, L, 12, [this] { return ListaEnfermagem.join(QLatin1Char('\n')); }).font = relPrescRetratoFonte(7);

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena = relPrescRetratoFonte(7);
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(31, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(62, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(L - 45, 1, 45, 4, QStringLiteral("RelPrescricaoRetrato"), relPrescRetratoFonte(5)).align = Align::Right;
    // Colours the items present at this point, so anything new in the footer must be added above.
    for (const auto& item : rodape.items()) item->background = cor;

    // Reopened so that the layout starts at the first row, with the number now in the parameter.
    CPS->close();
    CPS->open();
    // The callbacks run in here and read CPS, which therefore closes only afterwards.
    Document doc = r.layout();
    CPS->close();
    NotaMed->close();
    return doc;
}
